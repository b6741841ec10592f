#include "tools/SolutionTool.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>
#include <utility>

#include "actors/BallScript.h"
#include "data/ContentBuilder.h"
#include "data/LocalDB.h"
#include "engine/core/Time.h"
#include "game/AutoplayBot.h"
#include "game/GameManager.h"
#include "records/JsonDepth.h"
#include "records/RecordJson.h"
#include "records/RecordLimits.h"
#include "session/GameSession.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using engine::Vec2;

namespace {

// Returns false so that a caller can report and leave in one statement; a null error pointer just
// drops the text.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

bool ReadSeconds(const Json& object, const char* key, float* out, std::string* error) {
    const auto it = object.find(key);
    // A missing key is no error and leaves *out alone, so the default from StrokeScript stands.
    if (it == object.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0)
        return Fail(error, std::string("\"") + key + "\" must be a number of 0 or more");
    *out = it->get<float>();
    return true;
}

// On false *out may already hold the rejected point, so callers must not use it.
bool ReadPoint(const Json& p, Vec2* out) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return false;
    *out = Vec2{p[0].get<float>(), p[1].get<float>()};
    // A point the recorded solution could not hold would make a record no level may read, and
    // a finger sent that far would trace it for ever.
    return std::isfinite(out->x) && std::isfinite(out->y) && RecordLimits::InsideX(out->x) &&
           RecordLimits::InsideY(out->y);
}

// Messages count strokes and points from 0, as in "stroke 2 point 0 must be [x, y]". On failure
// *out may be half filled; Parse then throws it away.
bool ReadStroke(const Json& s, size_t index, StrokeScript::Stroke* out, std::string* error) {
    const std::string where = "stroke " + std::to_string(index);
    if (!s.is_object()) return Fail(error, where + " must be an object");
    const auto points = s.find("points");
    if (points == s.end() || !points->is_array() || points->empty())
        return Fail(error, where + " needs a non-empty \"points\" list");
    for (size_t k = 0; k < points->size(); ++k) {
        Vec2 p;
        if (!ReadPoint((*points)[k], &p))
            return Fail(error, where + " point " + std::to_string(k) + " must be [x, y]");
        out->points.push_back(p);
    }
    std::string why;
    if (!ReadSeconds(s, "wait", &out->wait, &why)) return Fail(error, where + ": " + why);
    return true;
}

// Whether the level now in play is level_id (an unknown id falls back to level 1000).
bool IsInPlay(GameManager& gm, int level_id) {
    return gm.inPlay.levelData && gm.inPlay.levelData->level_id == level_id;
}

// Where the balls that are not home yet are, for an author whose strokes fell short.
std::string BallsOut(GameManager& gm) {
    std::ostringstream out;
    out.precision(3);
    for (engine::GameObject* obj : gm.inPlay.levelObjects) {
        const BallScript* ball = obj->GetComponent<BallScript>();
        if (!ball || ball->inBasket) continue;
        const engine::Vec3 p = obj->transform()->position();
        out << "; ball " << ball->index << " at (" << p.x << ", " << p.y << ")";
    }
    return out.str();
}

// Why a play that did not complete fell short: how many balls are out, and where.
std::string StillOut(GameManager& gm) {
    std::ostringstream why;
    why << gm.attempt.ballsLeft << " of " << gm.inPlay.totalBalls << " balls still out"
        << BallsOut(gm);
    return why.str();
}

// Stars of the level in play, and how many of them a ball has taken (a taken star is switched
// off).
std::pair<int, int> CountStars(GameManager& gm) {
    int all = 0, taken = 0;
    for (engine::GameObject* obj : gm.inPlay.levelObjects) {
        if (obj->name() != "Star") continue;
        ++all;
        if (!obj->activeSelf()) ++taken;
    }
    return {all, taken};
}

std::string ReplayState(GameManager& gm) {
    std::ostringstream out;
    const int sections = gm.inPlay.levelData
                             ? static_cast<int>(gm.inPlay.levelData->solution.sectionList.size())
                             : 0;
    out << gm.attempt.ballsLeft << " of " << gm.inPlay.totalBalls << " balls left; ";
    if (!gm.replay.isShowingSolution) {
        out << "replay over";
    } else {
        out << "replay in section " << gm.replay.cursor.solutionSectionIndex + 1 << " of "
            << sections;
        if (gm.dragList())
            out << ", drag point " << gm.replay.cursor.solutionDragIndex << " of "
                << gm.dragList()->size();
    }
    return out.str();
}

}  // namespace

bool StrokeScript::Parse(const std::string& json, StrokeScript* out, std::string* error) {
    if (!json_depth::TextWithin(json)) return Fail(error, "nested too deeply");
    const Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded()) return Fail(error, "not valid JSON");
    if (!doc.is_object()) return Fail(error, "expected an object");
    StrokeScript script;
    if (!ReadSeconds(doc, "startWait", &script.startWait, error) ||
        !ReadSeconds(doc, "speed", &script.speed, error) ||
        !ReadSeconds(doc, "timeout", &script.timeout, error))
        return false;
    if (script.speed <= 0) return Fail(error, "\"speed\" must be above 0");
    const auto strokes = doc.find("strokes");
    if (strokes == doc.end() || !strokes->is_array() || strokes->empty())
        return Fail(error, "needs a non-empty \"strokes\" list");
    for (size_t i = 0; i < strokes->size(); ++i) {
        StrokeScript::Stroke stroke;
        if (!ReadStroke((*strokes)[i], i, &stroke, error)) return false;
        script.strokes.push_back(std::move(stroke));
    }
    *out = std::move(script);
    return true;
}

bool SolutionTool::WithinRecordLimits(const Solution& solution, std::string* why) {
    Solution readBack;
    return RecordJson::FromJson(RecordJson::ToJson(solution), &readBack, why);
}

std::unique_ptr<GameSession> SolutionTool::OpenSession(const std::string& packageDir,
                                                       const std::string& dataDir,
                                                       std::string* error, int width, int height) {
    SessionOptions o;
    o.width = width;
    o.height = height;
    o.packageDir = packageDir;
    o.dataDir = dataDir;
    o.volatilePreferences = true;
    o.headless = true;
    return GameSession::Create(o, error);
}

SolutionTool::Recording SolutionTool::Record(GameSession& s, int level_id,
                                             const StrokeScript& script) {
    Recording r;
    GameManager& gm = s.gm();
    // The recorder starts before the first physics step, so the settling of the level is part
    // of the first section just as it is part of the replay.
    s.ui().LevelCellTapped(level_id);
    // As at the end of the frame of a real tap: the title level's bodies go before any step.
    s.scene().FlushDestroyed();
    if (!IsInPlay(gm, level_id)) {
        r.error = "level " + std::to_string(level_id) + " is not in the catalogue";
        return r;
    }
    const float t0 = engine::Time::time();
    gm.BeginRecordSolution();
    // The end of the recording rebuilds the level, so the stars are counted while it runs.
    auto done = [&] {
        if (!gm.replay.isRecordingSolution) return true;
        std::tie(r.stars, r.starsTaken) = CountStars(gm);
        return false;
    };
    s.RunUntil(done, script.startWait);
    for (const StrokeScript::Stroke& stroke : script.strokes) {
        if (done()) break;
        s.Stroke(stroke.points, script.speed);
        ++r.strokesUsed;
        s.RunUntil(done, stroke.wait);
    }
    const bool home = s.RunUntil(done, script.timeout);
    r.gameSeconds = engine::Time::time() - t0;
    if (!home) {
        std::ostringstream why;
        why << gm.attempt.ballsLeft << " of " << gm.inPlay.totalBalls << " balls still out "
            << script.timeout << " s after the last stroke" << BallsOut(gm);
        r.error = why.str();
        r.solution = gm.inPlay.levelData->solution;
        return r;
    }
    r.ok = true;
    r.solution = gm.inPlay.levelData->solution;
    return r;
}

SolutionTool::Verdict SolutionTool::Verify(GameSession& s, int level_id, float boundSeconds) {
    Verdict v;
    GameManager& gm = s.gm();
    s.EnterLevel(level_id);
    if (!IsInPlay(gm, level_id)) {
        v.why = "not in the catalogue";
        return v;
    }
    if (gm.inPlay.levelData->solution.sectionList.empty()) {
        v.why = "no recorded solution";
        return v;
    }
    const float t0 = engine::Time::time();
    AutoplayBot& bot = s.StartAutoplay();
    v.completed = s.RunUntil([&] { return s.levelCompleted(); }, boundSeconds);
    v.gameSeconds = engine::Time::time() - t0;
    // A session that verifies level after level must not keep an old bot pressing.
    s.scene().Destroy(bot.gameObject());
    s.Frame();
    if (!v.completed) {
        std::ostringstream why;
        why << "not completed within " << boundSeconds << " s (" << ReplayState(gm) << ")";
        v.why = why.str();
    }
    return v;
}

SolutionTool::Verdict SolutionTool::PlayNaive(GameSession& s, int level_id, float boundSeconds) {
    // The balls drop into their start holes first, as they do before a player's first touch.
    constexpr float kSettle = 0.5f;
    constexpr float kBetweenDigs = 0.25f;
    Verdict v;
    GameManager& gm = s.gm();
    s.EnterLevel(level_id);
    if (!IsInPlay(gm, level_id)) {
        v.why = "not in the catalogue";
        return v;
    }
    const float t0 = engine::Time::time();
    auto done = [&] { return s.levelCompleted(); };
    s.RunUntil(done, kSettle);
    const std::vector<BallItem> balls = gm.inPlay.levelData->ballItems;
    for (const BallItem& ball : balls) {
        if (done()) break;
        // The basket's clearing sits 0.85 above its position; dig into its middle.
        s.Stroke({ball.startPos, ball.basketPos + Vec2{0, 0.85f}});
        s.RunUntil(done, kBetweenDigs);
    }
    v.completed = s.RunUntil(done, boundSeconds);
    v.gameSeconds = engine::Time::time() - t0;
    if (!v.completed) v.why = StillOut(gm);
    return v;
}

namespace {

// Whether every ball that is not home lies still (or has left the field for good).
bool BallsAtRest(GameManager& gm) {
    constexpr float kStill = 0.2f;
    for (engine::GameObject* obj : gm.inPlay.levelObjects) {
        const BallScript* ball = obj->GetComponent<BallScript>();
        if (!ball || ball->inBasket) continue;
        if (obj->transform()->position().y < -10.0f) continue;
        if (ball->vel.LengthSquared() > kStill * kStill) return false;
    }
    return true;
}

}  // namespace

SolutionTool::Verdict SolutionTool::PlayDigs(GameSession& s, int level_id,
                                             const std::vector<std::vector<Vec2>>& digs,
                                             float boundSeconds) {
    constexpr float kSettle = 0.5f;
    constexpr float kBetweenDigs = 0.1f;
    // A ball can pause at the top of a bounce or on a door that is still swinging.
    constexpr float kRestSeconds = 2.0f;
    Verdict v;
    GameManager& gm = s.gm();
    s.EnterLevel(level_id);
    if (!IsInPlay(gm, level_id)) {
        v.why = "not in the catalogue";
        return v;
    }
    const float t0 = engine::Time::time();
    bool completed = false;
    // Stars are counted while the level runs: completing it rebuilds the level.
    auto done = [&] {
        if (completed || s.levelCompleted()) return completed = true;
        std::tie(v.stars, v.starsTaken) = CountStars(gm);
        return false;
    };
    s.RunUntil(done, kSettle);
    for (const std::vector<Vec2>& dig : digs) {
        if (done()) break;
        s.Stroke(dig);
        s.RunUntil(done, kBetweenDigs);
    }
    float still = 0;
    s.RunUntil(
        [&] {
            if (done()) return true;
            still = BallsAtRest(gm) ? still + GameSession::kFrame : 0.0f;
            return still >= kRestSeconds;
        },
        boundSeconds);
    v.completed = completed;
    v.gameSeconds = engine::Time::time() - t0;
    if (!v.completed) v.why = StillOut(gm);
    return v;
}

// The order is the database's, stage by stage, not by id: levels 1000 and 1003 in the first stage
// and 1001 in the second give 1000, 1003, 1001.
std::vector<int> SolutionTool::StageLevels(LocalDB& db) {
    std::vector<int> ids;
    for (const Stage& stage : db.GetStages())
        for (const Level& level : db.GetStageLevels(stage.id)) ids.push_back(level.id);
    return ids;
}

std::string SolutionTool::SolutionFileText(int level_id, const std::string& last_change,
                                           const Solution& solution) {
    // The record's JSON is parsed back so that the layout can be set by hand, with each frame on a
    // line of its own; the ordered type keeps the keys in the order they were written.
    const Json sol = Json::parse(RecordJson::ToJson(solution));
    std::ostringstream out;
    // Dumping last_change as JSON adds the quotes and escapes whatever needs it.
    out << "{\n  \"level_id\": " << level_id << ",\n  \"last_change\": " << Json(last_change).dump()
        << ",\n  \"uploaded\": 1,\n  \"solution\": {\"sectionList\": [";
    // Lookups on a const object do not create missing keys, so the record's JSON must hold
    // "sectionList", and each section its "playbackFrames" and "dragList".
    const Json& sections = sol["sectionList"];
    for (size_t i = 0; i < sections.size(); ++i) {
        const Json& frames = sections[i]["playbackFrames"];
        // The comma goes in front of every entry but the first, so none trails at the end of a
        // list, which JSON would not allow.
        out << (i ? "," : "") << "\n    {\"playbackFrames\": [";
        for (size_t k = 0; k < frames.size(); ++k)
            out << (k ? "," : "") << "\n      " << frames[k].dump();
        out << (frames.empty() ? "" : "\n     ")
            << "],\n     \"dragList\": " << sections[i]["dragList"].dump() << "}";
    }
    // With no sections at all this still closes an empty list, and the text remains valid JSON.
    out << "\n  ]}\n}\n";
    return out.str();
}
