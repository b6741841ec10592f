// The game runs from its package folder alone: whatever it needs at start must be in there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPackage = fs::path(ZANDOR_BINARY_DIR) / "package";

// A copy of the built package in a fresh temporary folder, removed with the object.
struct PackageCopy {
    fs::path root;
    PackageCopy() {
        std::string pattern = (fs::temp_directory_path() / "zandor-pkg-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::copy(kPackage, root / "package", fs::copy_options::recursive);
    }
    ~PackageCopy() { fs::remove_all(root); }
    std::string Run(const std::string& args, int* exitCode) const {
        const ProgramResult r =
            RunCapturing(std::string(ZANDOR_BINARY_DIR) + "/zandor --package-dir " +
                         (root / "package").string() + " --data-dir " + (root / "data").string() +
                         " " + args);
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
    int code = 0;
    const std::string out = copy.Run("--headless --level 1000 --seconds 1", &code);
    EXPECT_NE(code, 0) << out;
    EXPECT_NE(out.find(themes.string()), std::string::npos) << out;
}

}  // namespace
