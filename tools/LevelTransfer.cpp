/*
 * Turns a stored level into a share code, and a share code into a pair of JSON files for a new
 * level. Export reads the level from a database file, checks it against the level rules and
 * encodes it. Import hands the code to ImportLevelCode, runs the session until a verdict arrives,
 * then reads the accepted level back from the session's database and writes its level and solution
 * files. Both report failure through Fail, which tolerates a null error pointer.
 */
#include "tools/LevelTransfer.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/LocalDB.h"
#include "engine/platform/FileWrite.h"
#include "game/GameManager.h"
#include "records/LevelRules.h"
#include "records/RecordJson.h"
#include "session/GameSession.h"
#include "tools/SolutionTool.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// The sort order after the last level of `stage` among content's level files.
float NextSortOrder(const std::string& contentDir, int stage) {
    // Starting at -1 makes the first level of a stage get 0; existing orders 3 and 7 give 8. A
    // folder that cannot be opened also gives 0, as the error code yields an empty iteration.
    float last = -1;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(fs::path(contentDir) / "levels", ec)) {
        std::ifstream in(f.path());
        // With exceptions off, malformed JSON comes back as a discarded value, which is not an
        // object and is skipped below.
        const Json doc = Json::parse(in, nullptr, false);
        if (!doc.is_object() || doc.value("stage_id", 0) != stage) continue;
        last = std::max(last, doc.value("sort_order", 0.0f));
    }
    return last + 1;
}

std::string LevelFileText(int id, int stage, float sortOrder, const std::string& stamp,
                          LevelData level) {
    level.level_id = id;
    // The solution goes into its own file, so it is cleared here; level is a by-value copy, and
    // the caller's solution survives for that second file.
    level.solution = Solution{};
    Json doc;
    doc["id"] = id;
    doc["stage_id"] = stage;
    doc["sort_order"] = sortOrder;
    doc["creator"] = 0;
    doc["last_change"] = stamp;
    doc["state"] = 2;
    doc["uploaded"] = 1;
    // Parsed again so that the level is nested as an object and not stored as a quoted string.
    doc["leveldata"] = Json::parse(RecordJson::ToJson(level));
    return doc.dump(2) + "\n";
}

}  // namespace

bool LevelTransfer::Export(const std::string& dbPath, int level_id, std::string* code,
                           std::string* error) {
    auto db = LocalDB::OpenFile(dbPath, "0", error);
    if (!db) return false;
    const auto row = db->GetLevelForID(level_id);
    if (!row) return Fail(error, "there is no level " + std::to_string(level_id));
    SharedLevel shared;
    Level served;
    shared.level = db->GetLevelDataForID(level_id, &served);
    if (served.id != level_id)
        return Fail(error, "level " + std::to_string(level_id) + " cannot be read");
    if (const auto stage = db->GetStageForID(row->stage_id))
        shared.theme_index = stage->theme_index;
    // An own level's theme overrides the one taken from its stage.
    if (const auto own = db->GetOwnLevel(level_id)) shared.theme_index = own->theme_index;
    shared.level.level_id = 0;
    std::string why;
    if (!LevelRules::Check(shared.level, true, &why))
        return Fail(error, "level " + std::to_string(level_id) + " cannot be shared: " + why);
    *code = ShareCode::Encode(shared);
    return true;
}

bool LevelTransfer::Import(GameSession& session, const std::string& code,
                           const std::string& contentDir, int id, int stage, ImportResult* result,
                           std::string* error) {
    const fs::path levelFile = fs::path(contentDir) / "levels" / (std::to_string(id) + ".json");
    const fs::path solutionFile =
        fs::path(contentDir) / "solutions" / (std::to_string(id) + ".json");
    std::error_code ec;
    if (fs::exists(levelFile, ec) || fs::exists(solutionFile, ec))
        return Fail(error, "level " + std::to_string(id) + " already exists in " + contentDir);
    bool over = false;
    ImportResult verdict;
    // A refused code reports at once, from inside the call.
    ImportLevelCode(code, [&](const ImportResult& r) {
        verdict = r;
        over = true;
    });
    // A verdict given during the call skips the run; otherwise the session must advance for the
    // callback to fire, for at most 600 seconds.
    if (!over) {
        const float bound = 600.0f;
        session.RunUntil([&] { return over; }, bound);
    }
    *result = verdict;
    if (!over) return Fail(error, "the check did not end");
    if (verdict.refusal != ShareCode::Refusal::None) return Fail(error, verdict.message);
    // The level as the game stored it, with the proof its check replayed.
    LocalDB& db = *session.gm().localDB;
    const LevelData level = db.GetLevelDataForID(verdict.level_id);
    const std::string stamp = db.GetVersion("catalogue");
    const std::string levelText =
        LevelFileText(id, stage, NextSortOrder(contentDir, stage), stamp, level);
    const std::string solutionText = SolutionTool::SolutionFileText(id, stamp, level.solution);
    std::string reason;
    // If the level file fails, the solution file is not attempted. Either failure removes both, so
    // no half-imported level remains; neither existed at the check above, so no earlier content is
    // lost.
    if (!engine::WriteWholeFile(levelFile.string(), levelText, &reason) ||
        !engine::WriteWholeFile(solutionFile.string(), solutionText, &reason)) {
        fs::remove(levelFile, ec);
        fs::remove(solutionFile, ec);
        return Fail(error, reason);
    }
    return true;
}
