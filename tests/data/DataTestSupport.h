#pragma once
// Shared by the data tests: temporary folders, databases built from a content folder, a score
// keeper that counts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../TempFolder.h"
#include "data/ContentBuilder.h"
#include "data/IScoreKeeper.h"
#include "data/LocalDB.h"
#include "records/GameGlobals.h"

namespace datatest {

namespace fs = std::filesystem;

inline const std::string kFixtureContent = std::string(ZANDOR_FIXTURES_DIR) + "/content";
inline const std::string kShippedContent = std::string(ZANDOR_SOURCE_DIR) + "/content";

// Each test's own folder, removed with everything in it when the test ends.
class TempDir : public testfolders::TempFolder {
  public:
    TempDir() : TempFolder("zandor-data") {}
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds `contentDir` into packageDir/LocalDB006.db and returns its path.
inline std::string BuildShipped(const std::string& packageDir,
                                const std::string& contentDir = kFixtureContent) {
    const std::string path = packageDir + "/" + GameGlobals::local_db;
    std::string error;
    EXPECT_TRUE(ContentBuilder::BuildDatabase(contentDir, path, &error)) << error;
    return path;
}

class CountingScoreKeeper : public IScoreKeeper {
  public:
    int score = 0;
    int LevelSolved() override { return ++score; }
};

// A package folder with the fixture catalogue and a fresh writable folder, opened once.
class DbTest : public testing::Test {
  protected:
    void SetUp() override {
        packageDir = dir.File("package");
        writableDir = dir.File("data");
        BuildShipped(packageDir);
        db = OpenDb();
        ASSERT_TRUE(db);
    }

    std::unique_ptr<LocalDB> OpenDb() {
        std::string error;
        auto opened = LocalDB::Open(packageDir, writableDir, GameGlobals::local_db, "0", &error);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void;
        // SetUp does the asserting.
        EXPECT_TRUE(opened) << error;
        if (opened) opened->SetScoreKeeper(&keeper);
        return opened;
    }

    std::string WritablePath() const { return writableDir + "/" + GameGlobals::local_db; }

    // Members are destroyed in reverse order: db closes first, while the keeper it points to and
    // the folder holding its file still exist.
    TempDir dir;
    std::string packageDir;
    std::string writableDir;
    CountingScoreKeeper keeper;
    std::unique_ptr<LocalDB> db;
};

}  // namespace datatest
