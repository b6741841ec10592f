#pragma once
// Recording a level's solution from scripted strokes, and checking a recorded hint by letting
// the autoplay bot replay it: the core of the level tool's "record" and "verify", shared with
// the tests and the benchmarks. Everything runs headless through a GameSession.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "records/Solution.h"

class GameSession;
class LocalDB;

// The finger strokes that solve a level, as stored in content/strokes/<id>.json.
struct StrokeScript {
    struct Stroke {
        std::vector<engine::Vec2> points;  // world units; down at the first, up at the last
        float wait = 1.0f;                 // game seconds of play after the lift
    };
    float startWait = 0;    // game seconds of play before the first stroke
    float speed = 45.0f;    // finger speed, world units per second
    float timeout = 30.0f;  // game seconds after the last stroke for the last ball to arrive
    std::vector<Stroke> strokes;

    // Reads {"startWait", "speed", "timeout", "strokes": [{"points": [[x, y], ...], "wait"}]};
    // only "strokes" is required; every point lies within RecordLimits' range. False, with
    // *error saying where, for anything else.
    static bool Parse(const std::string& json, StrokeScript* out, std::string* error);
};

class SolutionTool {
  public:
    struct Recording {
        bool ok = false;
        Solution solution;    // the recorded solution; when not ok, what was recorded so far
        int strokesUsed = 0;  // strokes fed before the last ball came home
        float gameSeconds = 0;
        int stars = 0;       // stars in the level
        int starsTaken = 0;  // stars a ball picked up on the way
        std::string error;   // why not ok
    };
    struct Verdict {
        bool completed = false;
        float gameSeconds = 0;  // game time from the start of the replay
        std::string why;        // why not completed
        int stars = 0;          // stars in the level (PlayDigs)
        int starsTaken = 0;     // stars a ball took before the level completed (PlayDigs)
    };

    // A fresh headless session over packageDir with the writable folder dataDir and preferences
    // in memory, on a screen of width x height pixels (the shape decides how much sand a tall
    // screen adds); nullptr with *error when it cannot start.
    static std::unique_ptr<GameSession> OpenSession(const std::string& packageDir,
                                                    const std::string& dataDir, std::string* error,
                                                    int width = 1080, int height = 1920);
    // Enters level_id, starts the recorder and feeds the strokes until the last ball is home
    // (which ends the recording and stores it in the session's database).
    static Recording Record(GameSession& session, int level_id, const StrokeScript& script);
    // Enters level_id and lets the bot replay its recorded hint until the level completes or
    // boundSeconds of game time have passed.
    static Verdict Verify(GameSession& session, int level_id, float boundSeconds);
    // Enters level_id and plays what a player who has not read the level would: one straight
    // dig from each ball's start to its basket, in ball order. Completed when that solves it
    // within boundSeconds after the last dig.
    static Verdict PlayNaive(GameSession& session, int level_id, float boundSeconds);
    // Enters level_id and digs the strokes in order (world units, a short pause after each),
    // then plays until the level completes, every ball not home has lain still for a while (it
    // will not move again unaided), or boundSeconds after the last dig pass.
    static Verdict PlayDigs(GameSession& session, int level_id,
                            const std::vector<std::vector<engine::Vec2>>& digs, float boundSeconds);
    // Every live level of every live stage, in running order.
    static std::vector<int> StageLevels(LocalDB& db);
    // The text of content/solutions/<id>.json: one recorded step per line.
    // True when the game would read `solution` back (RecordLimits: sections, steps, drag
    // points, positions); false with *why naming the limit it passes.
    static bool WithinRecordLimits(const Solution& solution, std::string* why);
    static std::string SolutionFileText(int level_id, const std::string& last_change,
                                        const Solution& solution);
};
