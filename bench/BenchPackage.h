#pragma once
// A package folder for a benchmark, made as the build makes the shipped one: the database
// built from content/, the sound clips and the textures. Removed afterwards.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "data/ContentBuilder.h"
#include "records/GameGlobals.h"
#include "records/LevelData.h"
#include "records/RecordJson.h"
#include "session/GameSession.h"
#include "support/Assets.h"
#include "tests/TempFolder.h"
#include "tools/SolutionTool.h"

struct BenchPackage {
    std::string dir;
    BenchPackage() {
        namespace fs = std::filesystem;
        dir = testfolders::NewTempFolder("zandor-bench");
        fs::create_directories(dir + "/package");
        std::string error;
        SolutionTool::BuildPackage(std::string(ZANDOR_SOURCE_DIR) + "/content", dir + "/package",
                                   &error);
        Assets::WriteAssetFiles(dir + "/package", &error);
    }
    ~BenchPackage() { std::filesystem::remove_all(dir); }
    BenchPackage(const BenchPackage&) = delete;
    BenchPackage& operator=(const BenchPackage&) = delete;

    // A headless game on this package with preferences in memory; nullptr with *error.
    std::unique_ptr<GameSession> Session(std::string* error, int width = 1080,
                                         int height = 1920) const {
        SessionOptions o;
        o.packageDir = dir + "/package";
        o.dataDir = dir + "/data";
        o.width = width;
        o.height = height;
        o.volatilePreferences = true;
        return GameSession::Create(o, error);
    }
};

// The test fixture with three balls and one obstacle of every kind, on a grid full of sand.
inline LevelData EveryObstacleFullGrid() {
    std::ifstream in(std::string(ZANDOR_FIXTURES_DIR) + "/levels/every_obstacle.json");
    std::stringstream text;
    text << in.rdbuf();
    LevelData level;
    RecordJson::FromJson(text.str(), &level);
    level.soilItems.assign(GameGlobals::soilColumns * GameGlobals::soilRows, true);
    return level;
}
