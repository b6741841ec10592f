# The browser build's libraries: static wasm builds of Debian's sources in one prefix
# (scripts/build-web-deps), presented under the target names the desktop build finds them by.
set(ZANDOR_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Prefix holding the wasm builds of the libraries")
set(web_lib ${ZANDOR_WEB_PREFIX}/lib)
set(web_inc ${ZANDOR_WEB_PREFIX}/include)
if(NOT EXISTS ${web_lib}/libSDL2.a OR NOT EXISTS ${web_lib}/libz.a)
  message(FATAL_ERROR "no wasm libraries in ${ZANDOR_WEB_PREFIX}: run scripts/build-web-deps")
endif()

function(zandor_web_target name)
  cmake_parse_arguments(T "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${T_LIBS})
    list(APPEND libs ${web_lib}/lib${l}.a)
  endforeach()
  target_link_libraries(${name} INTERFACE ${libs})
  target_include_directories(${name} SYSTEM INTERFACE ${web_inc} ${T_INCLUDES})
endfunction()

zandor_web_target(box2d::box2d LIBS box2d)
zandor_web_target(SQLiteCpp LIBS SQLiteCpp sqlite3)
zandor_web_target(nlohmann_json::nlohmann_json)
zandor_web_target(ZLIB::ZLIB LIBS z)
zandor_web_target(PkgConfig::POLYCLIPPING LIBS polyclipping)
zandor_web_target(PkgConfig::SDL2 LIBS SDL2 INCLUDES ${web_inc}/SDL2)
zandor_web_target(PkgConfig::SDL2_MIXER LIBS SDL2_mixer INCLUDES ${web_inc}/SDL2)
zandor_web_target(PkgConfig::SDL2_TTF LIBS SDL2_ttf harfbuzz freetype z INCLUDES ${web_inc}/SDL2)
zandor_web_target(PkgConfig::EPOXY)
zandor_web_target(PkgConfig::STB)
zandor_web_target(GTest::gtest LIBS gtest)
zandor_web_target(GTest::gmock LIBS gmock)
zandor_web_target(GTest::gtest_main LIBS gtest_main)

# SQLiteCpp and Clipper report errors by throwing, and the game catches them.
# Clang 14 takes the coroutine TS types for C++20 coroutines and says so at every one.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/web/Libcxx13.h")
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# The test programs that need no window, sound device or child process run under node, with
# the real file system (the fixtures, content/ and the desktop build's package) and the label
# "node". What a program's tests need beyond that is filtered out here, by test suite.
set(ZANDOR_NODE_TESTS engine support records data terrain actors game ui session tools)
# What the browser has not, by test: a GL context for drawing, a sound device (SDL has no
# audio thread there), a program folder (SDL gives "/" under node), child processes, file
# locks between processes, and FIFOs.
set(node_filter_engine "-GLRenderTest.*:AntialiasingTest.*:Render/SandBatchTest.*:SdlAudioTest.*"
    ":PathsTest.ThePackageIsBesideTheProgramElseInTheInstalledDataFolder"
    ":PreferencesTest.WriteIsCommittedBeforeSetReturns:InstanceLockTest.*:*Fifo*")
set(node_filter_data "-Cases/ProvisionKeepsProgressTest.*:*Fifo*"
    ":ProvisionTest.TemporaryCopiesOfDeadProcessesAreRemoved"
    ":StatsTest.SolveWaitsForALockHeldElsewhereAndIsTriedAgain")
set(node_filter_session "-PackageSource.AFolderServesRegularFilesOnlyAndNothingOutsideIt")
function(zandor_node_tests name dir lib srcs)
  if(NOT srcs OR NOT dir IN_LIST ZANDOR_NODE_TESTS)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${lib} GTest::gtest GTest::gmock GTest::gtest_main)
  target_link_options(${name} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  target_compile_options(${name} PRIVATE "SHELL:-include ${CMAKE_SOURCE_DIR}/web/NodeTests.h")
  target_compile_definitions(${name} PRIVATE
    ZANDOR_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    ZANDOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZANDOR_BINARY_DIR="${ZANDOR_NATIVE_BUILD_DIR}")
  string(REPLACE ";" "" filter "${node_filter_${dir}}")
  if(NOT filter)
    set(filter "*")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 TEST_FILTER "${filter}"
                       PROPERTIES LABELS node ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()
