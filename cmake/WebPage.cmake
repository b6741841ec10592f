# The browser build's program and its page. The program is zandor.js + zandor.wasm with its
# files in zandor.data (the start's part of the package made by the desktop build, the cut
# fonts, the benchmark's level) and the rest of the package in zandor-later.pack;
# scripts/web-site puts them together with the page into build/<preset>/site.
set(web_fonts ${CMAKE_BINARY_DIR}/fonts)
# Debian's python, which has fontTools (python3-fonttools); a python of one's own may not.
set(ZANDOR_WEB_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with fontTools")
file(GLOB_RECURSE web_font_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json)
add_custom_command(
  OUTPUT ${web_fonts}/default.ttf ${web_fonts}/fallback.ttf ${web_fonts}/cjk-0.ttf
  COMMAND ${ZANDOR_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/web-fonts ${web_fonts} ${CMAKE_SOURCE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web-fonts ${web_font_inputs}
  COMMENT "Cutting the fonts to the characters the game writes")
add_custom_target(zandor_web_fonts DEPENDS ${web_fonts}/default.ttf)

# The package split in two: what the start needs, preloaded with the program, and the rest,
# fetched by the page after the first frame.
set(web_first_package ${CMAKE_BINARY_DIR}/package-first)
add_custom_command(
  OUTPUT ${web_first_package}/LocalDB006.db ${CMAKE_BINARY_DIR}/zandor-later.pack
  COMMAND ${ZANDOR_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/web-package ${ZANDOR_PACKAGE_DIR}
          ${web_first_package} ${CMAKE_BINARY_DIR}/zandor-later.pack
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web-package ${ZANDOR_PACKAGE_DIR}/LocalDB006.db
          ${ZANDOR_PACKAGE_DIR}/sounds/music_theme.pcm ${ZANDOR_PACKAGE_DIR}/textures/sand0.tex
          ${ZANDOR_PACKAGE_DIR}/ThemePack.json
  COMMENT "Splitting the package into the start's part and the rest")
add_custom_target(zandor_web_package DEPENDS ${web_first_package}/LocalDB006.db)

option(ZANDOR_WEB_ASYNCIFY "Run the main loop as a loop that yields with Asyncify" OFF)

add_executable(zandor ${CMAKE_SOURCE_DIR}/web/WebMain.cpp ${CMAKE_SOURCE_DIR}/web/WebHooks.cpp)
target_link_libraries(zandor PRIVATE zandor_app)
add_dependencies(zandor zandor_web_fonts zandor_web_package)
set(web_page ${CMAKE_SOURCE_DIR}/web/page)
target_link_options(zandor PRIVATE
  -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  # SDL's audio resumes the browser's audio context at the first gesture through these (read
  # from a file: their names begin with "$", which the shell would take).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_page}/library-functions.json
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','stringToUTF8']"
  "SHELL:--pre-js ${web_page}/pre.js"
  # (SHELL: keeps CMake from merging the repeated option)
  "SHELL:--preload-file ${web_first_package}@/package"
  "SHELL:--preload-file ${web_fonts}@/fonts"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/fixtures/levels/every_obstacle.json@/bench/every_obstacle.json")
if(ZANDOR_WEB_ASYNCIFY)
  target_compile_definitions(zandor PRIVATE ZANDOR_WEB_ASYNCIFY=1)
  target_link_options(zandor PRIVATE -sASYNCIFY=1)
endif()
set_property(TARGET zandor APPEND PROPERTY LINK_DEPENDS ${web_page}/pre.js
             ${web_fonts}/default.ttf ${web_first_package}/LocalDB006.db)
# Every build: the page's own files change without the program being linked again.
add_custom_target(zandor_site ALL
  COMMAND ${ZANDOR_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/web-site ${CMAKE_BINARY_DIR}
          ${ZANDOR_NATIVE_BUILD_DIR}/dist/icons ${web_page}
  DEPENDS zandor
  COMMENT "Putting the page together")
