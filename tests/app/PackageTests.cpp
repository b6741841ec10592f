// The game runs from its package folder alone: whatever it needs at start must be in there.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "../TempFolder.h"
#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// The folder the build fills. Tests that remove or replace files do so in a PackageCopy, so this
// one stays whole.
const fs::path kPackage = fs::path(ZANDOR_BINARY_DIR) / "package";

// A copy of the built package in a fresh temporary folder, removed with the object.
struct PackageCopy {
    // Parent of package and of the data folder that Run names, so removing root clears both.
    fs::path root;
    PackageCopy() {
        root = testfolders::NewTempFolder("zandor-pkg");
        // The recursive option brings the subfolders along, such as sounds and textures.
        fs::copy(kPackage, root / "package", fs::copy_options::recursive);
    }
    ~PackageCopy() { fs::remove_all(root); }
    // Runs the built program on this copy with args added last. The output is returned and the
    // exit code goes through exitCode, -1 if the run did not end normally.
    std::string Run(const std::string& args, int* exitCode) const {
        const ProgramResult r = RunCapturing(
            "timeout 60 " + std::string(ZANDOR_BINARY_DIR) + "/zandor --package-dir " +
            (root / "package").string() + " --data-dir " + (root / "data").string() + " " + args);
        *exitCode = r.exitCode;
        return r.out;
    }
};

TEST(Package, HoldsTheThemesTheGamePlaysWith) {
    ASSERT_TRUE(fs::is_regular_file(kPackage / "ThemePack.json"));
    PackageCopy copy;
    int code = -1;
    const std::string out = copy.Run("--headless --level 1000 --autoplay", &code);
    EXPECT_EQ(code, 0) << out;
}

TEST(Package, WithoutItsThemePackTheGameStopsNamingTheFile) {
    PackageCopy copy;
    const fs::path themes = copy.root / "package" / "ThemePack.json";
    fs::remove(themes);
    // Starts at 0, the value the check below refuses, while tests that want success start at -1.
    int code = 0;
    const std::string out = copy.Run("--headless --level 1000 --seconds 1", &code);
    EXPECT_NE(code, 0) << out;
    EXPECT_NE(out.find(themes.string()), std::string::npos) << out;
}

TEST(Package, AFifoInThePackageIsAMissingFileAndNeverBlocksTheStart) {
    // A FIFO once blocked the start for ever; `timeout` turns a block into exit 124.
    struct Case {
        const char* name;
        bool starts;  // sounds and textures have a fallback; the database and themes do not
    } cases[] = {{"LocalDB006.db", false},
                 {"ThemePack.json", false},
                 {"sounds/goal.pcm", true},
                 {"textures/sand0.tex", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so that just one file is a FIFO at a time.
        PackageCopy copy;
        const fs::path file = copy.root / "package" / c.name;
        // mkfifo fails on a name that exists, so the regular file has to go first.
        fs::remove(file);
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        int code = -1;
        const std::string out = copy.Run("--headless --level 1000 --seconds 1", &code);
        // Checked apart from the cases below: 124 is also non-zero, so a blocked run would pass
        // for a refused start.
        EXPECT_NE(code, 124) << "blocked on the FIFO";
        if (c.starts) {
            EXPECT_EQ(code, 0) << out;
        } else {
            EXPECT_NE(code, 0) << out;
            EXPECT_NE(out.find(file.string()), std::string::npos) << out;
        }
    }
}

TEST(Install, VersionIsTheProjectsAndTheInstalledGameFindsItsPackage) {
    const ProgramResult version =
        RunCapturing(std::string(ZANDOR_BINARY_DIR) + "/zandor --version");
    EXPECT_EQ(version.exitCode, 0);
    // regex_match covers the whole output, standard error included, so an extra line or a suffix
    // after the third number fails.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("zandor [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;

    PackageCopy scratch;  // only for its temporary folder
    const fs::path prefix = scratch.root / "usr";
    const ProgramResult install = RunCapturing("cmake --install " + std::string(ZANDOR_BINARY_DIR) +
                                               " --prefix " + prefix.string());
    // Nothing after this makes sense without the installed tree, so a failure ends the test here.
    ASSERT_EQ(install.exitCode, 0) << install.out;
    for (const char* file :
         {"games/zandor", "games/zandor-levels", "share/games/zandor/LocalDB006.db",
          "share/games/zandor/ThemePack.json", "share/applications/io.github.zandor.Zandor.desktop",
          "share/metainfo/io.github.zandor.Zandor.metainfo.xml",
          "share/icons/hicolor/512x512/apps/io.github.zandor.Zandor.png",
          "share/icons/hicolor/64x64/apps/io.github.zandor.Zandor.png",
          "share/man/man6/zandor.6.gz", "share/doc/zandor/copyright"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    // No --package-dir: the installed program looks in the data folder of its prefix.
    const ProgramResult run =
        RunCapturing((prefix / "games/zandor").string() + " --data-dir " +
                     (scratch.root / "data").string() + " --headless --level 1000 --autoplay");
    EXPECT_EQ(run.exitCode, 0) << run.out;
}

TEST(Install, TheManualPageDescribesEveryOptionOfTheHelp) {
    const ProgramResult help = RunCapturing(std::string(ZANDOR_BINARY_DIR) + "/zandor --help");
    ASSERT_EQ(help.exitCode, 0);
    std::ifstream in(std::string(ZANDOR_SOURCE_DIR) + "/dist/zandor.6");
    // If the page cannot be opened this is empty, and each option of the help is then reported as
    // missing.
    const std::string source(std::istreambuf_iterator<char>(in), {});
    // The page writes every dash of an option as "\-".
    std::string page;
    // Drops a backslash only before a dash: \-\-size becomes --size, while a backslash before
    // another character stays.
    for (size_t k = 0; k < source.size(); ++k)
        if (!(source[k] == '\\' && k + 1 < source.size() && source[k + 1] == '-'))
            page += source[k];
    const std::regex option("--[a-z-]+");
    int options = 0;
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it) {
        ++options;
        EXPECT_NE(page.find(it->str()), std::string::npos) << it->str() << " is not in zandor(6)";
    }
    // Keeps an empty help text from passing with nothing checked. Repeated names count too, so 11
    // matches are enough.
    EXPECT_GT(options, 10) << help.out;
}

// Both tools must be installed, as a command the shell cannot find gives a non-zero exit code.
TEST(Install, DesktopEntryAndMetainfoPassTheirValidators) {
    const std::string dist = std::string(ZANDOR_SOURCE_DIR) + "/dist/";
    const ProgramResult desktop =
        RunCapturing("desktop-file-validate " + dist + "io.github.zandor.Zandor.desktop");
    EXPECT_EQ(desktop.exitCode, 0) << desktop.out;
    // The entry must pass without a printed word, so a warning fails the test too.
    EXPECT_EQ(desktop.out, "");
    const ProgramResult meta =
        RunCapturing("appstreamcli validate --no-net " + std::string(ZANDOR_BINARY_DIR) +
                     "/dist/io.github.zandor.Zandor.metainfo.xml");
    EXPECT_EQ(meta.exitCode, 0) << meta.out;
}

}  // namespace
