#pragma once
// Scripted input for `zandor --input FILE`: taps, drags and key presses at given game times,
// fed through the same input path as a finger or a keyboard. The file is a JSON array of steps
// (or an object with a "steps" array):
//
//   {"at": 1.5, "tap": "stages"}                 the named button (the one in front)
//   {"at": 2, "tap": [540, 960]}                 a screen pixel, from the top-left corner
//   {"at": 3, "drag": [[500, 900], [100, 900]], "seconds": 0.3}
//   {"at": 3, "drag": [[20, 56], [20, 12]], "units": "field", "seconds": 1}
//   {"at": 5, "key": "Escape"}                   "Escape" or "Back" (the phone's back key)
//   {"at": 6, "screenshot": "shot.png"}          the frame at that time, as a PNG
//   {"at": 7, "state": "state.json"}             the screen, level and texts (app/StateDump.h)
//   {"at": 9, "quit": true}                      ends the run
//
// Drag points are screen pixels from the top-left (y down), or field units (x 0..40, y 0..80
// up) with "units": "field"; a point may also be a button name. A drag lasts "seconds"
// (default 0.3), one move per frame.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Scene;
}

class ScriptedInput {
  public:
    struct Point {
        std::variant<engine::Vec2, std::string> where;  // pixels/field units, or a button
    };
    struct Step {
        enum class Kind { Tap, Drag, Key, Screenshot, State, Quit };
        float at = 0;
        Kind kind = Kind::Tap;
        std::vector<Point> points;  // one for a tap
        bool fieldUnits = false;
        float seconds = 0.3f;
        int keyCode = 0;
        std::string keyName, file;
    };

    // Step times past a day of game time, or drags longer than an hour, are mistakes: a run
    // would wait for them for ever.
    static constexpr double kLatestStep = 86400;
    static constexpr double kLongestDrag = 3600;

    // False with *error naming the step that is malformed: a time that is not a finite number
    // in range, a script nested deeper than json_depth::kMaxDepth.
    static bool Parse(const std::string& json, std::vector<Step>* steps, std::string* error);
    static bool Load(const std::string& path, std::vector<Step>* steps, std::string* error);
    // The key code the input source reports for a key name, 0 for an unknown name.
    static int KeyCode(const std::string& name);

    explicit ScriptedInput(std::vector<Step> steps) : steps_(std::move(steps)) {}

    // Before each frame at game time `now`: queues the events that are due.
    void Feed(engine::Scene& scene, float now);
    bool done() const;
    const std::vector<Step>& steps() const { return steps_; }
    float lastStepTime() const;
    bool quitRequested() const { return quit_; }
    // Steps that could not be carried out (a button that was not on screen).
    int failures() const { return failures_; }
    // Asked for a screenshot of the frame about to run; the runner writes it.
    std::function<void(const std::string& file)> onScreenshot;
    // Asked to write down the state of the game as it is now.
    std::function<void(const std::string& file)> onState;

    // The screen pixel (y up) of the centre of the visible, interactable button named `name`
    // that is in front; false when there is none.
    static bool FindButton(engine::Scene& scene, const std::string& name, engine::Vec2* pos);

  private:
    struct Active {
        size_t step;
        float start;
        std::vector<engine::Vec2> path;  // screen pixels, y up
        int phase = 0;                   // tap: 0 down sent, then up
        float travelled = 0;             // drag: pixels along the path sent so far
    };
    bool Resolve(engine::Scene& scene, const Step& s, std::vector<engine::Vec2>* path);
    void Advance(engine::Scene& scene, Active& a, float now, bool* finished);
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::vector<Active> active_;
    int failures_ = 0;
    bool quit_ = false;
    int keyUpPending_ = 0;
};
