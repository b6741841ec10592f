/*
 * Builds a real package in a temporary folder, adds test levels to its database and opens a
 * headless game on it. A test calls StartGame with its levels, then drives `session` and looks at
 * the result through gm(), ui() and the component queries. The package must be complete before the
 * session is created, since the session is opened on that folder. TearDown ends the session before
 * the audio backend and the folder go away.
 */
#pragma once
// Runs the real game headless for gameplay tests: a package folder built from content/ plus
// fixture levels, a fresh writable folder, in-memory preferences, and a GameSession.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/ContentBuilder.h"
#include "data/LocalDB.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "records/RecordJson.h"
#include "session/GameSession.h"
#include "terrain/Poly.h"
#include "tests/TempFolder.h"
#include "ui/UIManager.h"

namespace gametest {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so the caller has to notice the failure.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Uses EXPECT because ASSERT cannot return from a function with a result. A bad fixture marks the
// test failed, yet the level is still returned.
inline LevelData FixtureLevel(const std::string& name) {
    LevelData level;
    std::string error;
    const std::string path = std::string(ZANDOR_FIXTURES_DIR) + "/levels/" + name + ".json";
    EXPECT_TRUE(RecordJson::FromJson(ReadText(path), &level, &error)) << path << ": " << error;
    return level;
}

struct ExtraLevel {
    int id;
    LevelData data;
    float sortOrder = 100;
    int stage = 1;
};

// A game session over the shipped content with `extra` levels added to the catalogue.
class GameFixture : public ::testing::Test {
  protected:
    // `configure` has to be set before this call. The ASSERTs leave just this function, not the
    // test that called it.
    void StartGame(const std::vector<ExtraLevel>& extra = {}, int width = 1080, int height = 1920) {
        const std::string package = tmp_.path() + "/package";
        fs::create_directories(package);
        std::string error;
        const std::string db = package + "/" + GameGlobals::local_db;
        ASSERT_TRUE(ContentBuilder::BuildPackage(std::string(ZANDOR_SOURCE_DIR) + "/content",
                                                 package, &error))
            << error;
        {
            // The database handle lives in its own block, so it is released before the session
            // opens the same package.
            auto local = LocalDB::OpenFile(db, "0", &error);
            ASSERT_TRUE(local) << error;
            for (const ExtraLevel& e : extra) {
                LevelData d = e.data;
                // The given id replaces the one in the fixture, so one fixture can serve under
                // several ids.
                d.level_id = e.id;
                local->UpdateLevel(e.id, e.stage, e.sortOrder, 0, "2026-12-22 00:00:00", 2,
                                   RecordJson::ToJson(d), 1);
            }
        }
        SessionOptions o;
        o.packageDir = package;
        o.dataDir = tmp_.path() + "/data";
        o.width = width;
        o.height = height;
        o.volatilePreferences = true;
        // Runs after the defaults are filled in, so a test can override them.
        if (configure) configure(o);
        session = GameSession::Create(o, &error);
        ASSERT_TRUE(session) << error;
    }
    void TearDown() override {
        session.reset();
        engine::Audio::SetBackend(nullptr);
    }

    GameManager& gm() { return session->gm(); }
    UIManager& ui() { return session->ui(); }

    std::vector<Zandor::Poly*> LivePieces() {
        std::vector<Zandor::Poly*> out;
        // Pieces that are switched off stay in levelObjects, so the active flag decides what
        // counts as sand.
        for (engine::GameObject* o : gm().inPlay.levelObjects)
            if (auto* p = o->GetComponent<Zandor::Poly>(); p && o->activeSelf()) out.push_back(p);
        return out;
    }
    float SandArea() {
        float a = 0;
        for (Zandor::Poly* p : LivePieces()) a += p->area;
        return a;
    }
    template <typename T>
    std::vector<T*> LevelComponents() {
        // Unlike LivePieces this keeps objects that are switched off, so a test can still find a
        // popped ball.
        std::vector<T*> out;
        for (engine::GameObject* o : gm().inPlay.levelObjects)
            if (auto* c = o->GetComponent<T>()) out.push_back(c);
        return out;
    }

    // Declared before `session`: members are destroyed in reverse order, so the folder outlives
    // the game that writes to it.
    testfolders::TempFolder tmp_{"zandor-game"};
    std::unique_ptr<GameSession> session;
    // Adjusts the session's options before StartGame creates it.
    std::function<void(SessionOptions&)> configure;
};

}  // namespace gametest
