#pragma once
// A package folder for a benchmark, made as the build makes the shipped one: the database
// built from content/, the sound clips and the textures. Removed when the run ends.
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

// The package is the same for every benchmark and takes seconds to make, far longer than most
// benchmarks measure; the library calls each benchmark several times while it calibrates. So it
// is made once per run and shared, while each BenchPackage has a player's folder of its own: a
// game's saves and statistics never carry from one benchmark into the next.
inline const std::string& SharedBenchPackageDir() {
    static const testfolders::TempFolder folder("zandor-bench-package");
    static const std::string dir = [] {
        const std::string package = folder.File("package");
        std::filesystem::create_directories(package);
        std::string error;
        ContentBuilder::BuildPackage(std::string(ZANDOR_SOURCE_DIR) + "/content", package, &error);
        Assets::WriteAssetFiles(package, &error);
        return package;
    }();
    return dir;
}

struct BenchPackage {
    std::string dir;  // this one's own folder, with the player's data in data/
    std::string packageDir;
    BenchPackage()
        : dir(testfolders::NewTempFolder("zandor-bench")), packageDir(SharedBenchPackageDir()) {}
    ~BenchPackage() { std::filesystem::remove_all(dir); }
    BenchPackage(const BenchPackage&) = delete;
    BenchPackage& operator=(const BenchPackage&) = delete;

    // A headless game on this package with preferences in memory; nullptr with *error.
    std::unique_ptr<GameSession> Session(std::string* error, int width = 1080,
                                         int height = 1920) const {
        SessionOptions o;
        o.packageDir = packageDir;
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
