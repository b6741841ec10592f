/*
 * Reads a JSON script of timed steps and plays it into a scene as pointer and key events. Load and
 * Parse check the whole script and sort it by time before anything plays. Feed is then called once
 * per frame, ahead of the scene's own frame: it moves on the gestures in progress and afterwards
 * starts the steps that have come due. Gestures in progress refer to their step by index, so the
 * step list must stay unchanged while a script plays. Pictures, state dumps and quitting are left
 * to the caller, through callbacks and a flag.
 */
#include "app/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/RectTransform.h"
#include "game/GameManager.h"
#include "records/JsonDepth.h"

using engine::Vec2;
using Json = nlohmann::json;

namespace {
constexpr int kFinger = 0;  // the mouse's finger: scripts play as the pointer would

// A string is kept as a button name and looked up only when the step plays, since the button may
// not exist yet. An array must hold exactly two numbers. On false the point is left as it was.
bool ParsePoint(const Json& j, ScriptedInput::Point* p) {
    if (j.is_string()) {
        p->where = j.get<std::string>();
        return true;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        p->where = Vec2{j[0].get<float>(), j[1].get<float>()};
        return true;
    }
    return false;
}

// Depth-first in drawing order; the last match is the one in front.
void Collect(engine::GameObject* o, const std::string& name, engine::Button** found) {
    // An inactive object hides its whole subtree from the search.
    if (!o->activeInHierarchy()) return;
    // A button that cannot be pressed does not replace an earlier match of the same name.
    if (o->name() == name)
        if (auto* b = o->GetComponent<engine::Button>(); b && b->IsInteractable()) *found = b;
    for (engine::Transform* c : o->transform()->children()) Collect(c->gameObject(), name, found);
}
}  // namespace

// Returns 0 for an unknown name. Feed also uses 0 for "no key to release", so a code added here
// must not be 0.
int ScriptedInput::KeyCode(const std::string& name) {
    if (name == "Escape") return 41;  // SDL_SCANCODE_ESCAPE
    if (name == "Back") return 270;   // SDL_SCANCODE_AC_BACK
    return 0;
}

// On failure the output may already hold the steps before the bad one, so use it only when this
// returns true.
bool ScriptedInput::Parse(const std::string& text, std::vector<Step>* steps, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Parsing, and moving the steps out, recurse once per level of nesting.
    if (!json_depth::TextWithin(text))
        return fail("the input script nests deeper than " + std::to_string(json_depth::kMaxDepth) +
                    " levels");
    // With exceptions switched off, bad JSON comes back as a discarded value, tested on the next
    // line.
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return fail("the input script is not valid JSON");
    const Json* list = &parsed;
    // Both a bare array and an object with a "steps" array are accepted.
    if (parsed.is_object() && parsed.contains("steps")) list = &parsed["steps"];
    const Json& doc = *list;
    if (!doc.is_array()) return fail("the input script must be an array of steps");
    steps->clear();
    steps->reserve(doc.size());
    auto seconds = [](const Json& v, double* out) {
        if (!v.is_number()) return false;
        *out = v.get<double>();
        return std::isfinite(*out);
    };
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& j = doc[i];
        const std::string where = "input step " + std::to_string(i + 1);
        double at = 0;
        // The tests run in this order because indexing a const JSON object by a key it lacks is
        // undefined; contains() has to come first.
        if (!j.is_object() || !j.contains("at") || !seconds(j["at"], &at) || at < 0 ||
            at > kLatestStep)
            return fail(where + ": needs \"at\" with a game time in seconds, from 0 to " +
                        std::to_string(static_cast<int>(kLatestStep)));
        Step s;
        s.at = static_cast<float>(at);
        if (j.contains("seconds")) {
            double d = 0;
            // Zero is refused because Advance divides by this duration. The value is checked for
            // every kind of step, but only a drag uses it.
            if (!seconds(j["seconds"], &d) || d <= 0 || d > kLongestDrag)
                return fail(where + ": \"seconds\" must be a positive number up to " +
                            std::to_string(static_cast<int>(kLongestDrag)));
            s.seconds = static_cast<float>(d);
        }
        if (j.contains("units")) {
            if (j["units"] != "field" && j["units"] != "pixels")
                return fail(where + ": \"units\" is \"pixels\" or \"field\"");
            s.fieldUnits = j["units"] == "field";
        }
        // The first key found in this chain decides the kind: a step with both "tap" and "key" is
        // a tap.
        if (j.contains("tap")) {
            s.kind = Step::Kind::Tap;
            Point p;
            if (!ParsePoint(j["tap"], &p))
                return fail(where + ": \"tap\" takes a button name or [x, y]");
            s.points.push_back(p);
        } else if (j.contains("drag")) {
            s.kind = Step::Kind::Drag;
            if (!j["drag"].is_array() || j["drag"].size() < 2)
                return fail(where + ": \"drag\" takes two or more points");
            for (const Json& pt : j["drag"]) {
                Point p;
                if (!ParsePoint(pt, &p))
                    return fail(where + ": a drag point is [x, y] or a button name");
                s.points.push_back(p);
            }
        } else if (j.contains("key")) {
            s.kind = Step::Kind::Key;
            // A value that is not a string becomes "", which KeyCode maps to 0, so the one test
            // below refuses both cases.
            s.keyName = j["key"].is_string() ? j["key"].get<std::string>() : "";
            s.keyCode = KeyCode(s.keyName);
            if (!s.keyCode) return fail(where + ": \"key\" is \"Escape\" or \"Back\"");
        } else if (j.contains("screenshot")) {
            s.kind = Step::Kind::Screenshot;
            if (!j["screenshot"].is_string())
                return fail(where + ": \"screenshot\" takes a file name");
            s.file = j["screenshot"].get<std::string>();
        } else if (j.contains("state")) {
            s.kind = Step::Kind::State;
            if (!j["state"].is_string()) return fail(where + ": \"state\" takes a file name");
            s.file = j["state"].get<std::string>();
        } else if (j.contains("quit")) {
            // The presence of the key is enough; its value is not read.
            s.kind = Step::Kind::Quit;
        } else {
            return fail(where + ": needs one of tap, drag, key, screenshot, state, quit");
        }
        steps->push_back(std::move(s));
    }
    // Feed stops at the first step not yet due, so the list must ascend in time. The stable sort
    // keeps steps with equal times in the order of the script.
    std::stable_sort(steps->begin(), steps->end(),
                     [](const Step& a, const Step& b) { return a.at < b.at; });
    return true;
}

bool ScriptedInput::Load(const std::string& path, std::vector<Step>* steps, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read the input script " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), steps, error)) {
        // Parse sets the error on each of its failures, so the path can simply be put in front of
        // it.
        if (error) *error = path + ": " + *error;
        return false;
    }
    return true;
}

// One result is carried through all canvases, so a match in a later canvas replaces one from an
// earlier canvas. The position is the centre of the button's rectangle in screen coordinates,
// written only on success.
bool ScriptedInput::FindButton(engine::Scene& scene, const std::string& name, Vec2* pos) {
    engine::Button* found = nullptr;
    for (engine::Canvas* c : engine::Canvas::CanvasesOf(scene))
        Collect(c->gameObject(), name, &found);
    if (!found) return false;
    auto* r = found->gameObject()->GetComponent<engine::RectTransform>();
    if (!r) return false;
    *pos = r->localToScreen().Apply(r->rect().center());
    return true;
}

// All points are fixed when the step starts; a drag does not follow a button that moves
// afterwards. On false the path may be partly filled, and Feed drops it.
bool ScriptedInput::Resolve(engine::Scene& scene, const Step& s, std::vector<Vec2>* path) {
    const float h = static_cast<float>(engine::Screen::height());
    for (const Point& p : s.points) {
        Vec2 screen;
        if (const auto* name = std::get_if<std::string>(&p.where)) {
            if (!FindButton(scene, *name, &screen)) {
                engine::Log::ErrorParts("input: no button named \"", *name, "\" on screen at ",
                                        s.at, " s");
                return false;
            }
        } else {
            const Vec2 v = std::get<Vec2>(p.where);
            // Field units go through the game's own mapping. Pixel points count y from the top,
            // while input counts it from the bottom: with a height of 1920, y = 100 becomes 1820.
            if (s.fieldUnits)
                screen = GameManager::instance ? GameManager::instance->WorldToScreen(v) : v;
            else
                screen = Vec2{v.x, h - v.y};
        }
        path->push_back(screen);
    }
    return true;
}

// Moves one gesture on to the time `now`. A drag runs at constant speed along its whole length:
// through (0,0), (100,0), (100,100) in 2 s the length is 200, so after 1.5 s the goal is 150. The
// first leg uses up 100, and the remaining 50 of the second leg's 100 put the finger at (100,50).
void ScriptedInput::Advance(engine::Scene& scene, Active& a, float now, bool* finished) {
    engine::Input& input = scene.input();
    const Step& s = steps_[a.step];
    if (s.kind == Step::Kind::Tap) {
        // Down in one frame, up in the next: a press and release the widgets see as a click.
        input.PointerUp(kFinger, a.path[0]);
        *finished = true;
        return;
    }
    float total = 0;
    for (size_t i = 1; i < a.path.size(); ++i) total += (a.path[i] - a.path[i - 1]).Length();
    // The clamp makes a late frame end exactly on the last point.
    const float f = std::clamp((now - a.start) / s.seconds, 0.0f, 1.0f);
    const float goal = f * total;
    // Every corner passed since the last frame is a move of its own: the finger goes round it.
    Vec2 pos = a.path.back();
    float along = 0;
    for (size_t i = 1; i < a.path.size(); ++i) {
        const float len = (a.path[i] - a.path[i - 1]).Length();
        // Two equal points in a row give a leg of length zero; the test on len below avoids
        // dividing by it.
        if (goal <= along + len) {
            pos = a.path[i - 1] +
                  (a.path[i] - a.path[i - 1]) * (len > 0 ? (goal - along) / len : 0.0f);
            break;
        }
        along += len;
        // The strict bounds report a corner once: one that was exactly reached last frame equals
        // `travelled` and is not sent again.
        if (along > a.travelled && along < goal) input.PointerMove(kFinger, a.path[i]);
    }
    a.travelled = goal;
    input.PointerMove(kFinger, pos);
    if (f >= 1) {
        input.PointerUp(kFinger, pos);
        *finished = true;
    }
}

// The order matters: releases and moves come before new presses. A tap started in this call is
// therefore released in the next one, leaving a frame in between in which the widgets see it held.
void ScriptedInput::Feed(engine::Scene& scene, float now) {
    engine::Input& input = scene.input();
    if (keyUpPending_) {
        input.SetKeyDown(keyUpPending_, false);
        keyUpPending_ = 0;
    }
    // One pass that keeps the unfinished in order: many steps at one time cost linear time.
    size_t kept = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        bool finished = false;
        Advance(scene, active_[i], now, &finished);
        if (finished) continue;
        // The test avoids moving an element onto itself, which could lose its path.
        if (kept != i) active_[kept] = std::move(active_[i]);
        ++kept;
    }
    active_.resize(kept);
    // The tolerance absorbs rounding in the summed frame times: a step at 2.0 still starts when
    // the clock reads 1.99995.
    while (next_ < steps_.size() && steps_[next_].at <= now + 1e-4f) {
        const Step& s = steps_[next_];
        switch (s.kind) {
            case Step::Kind::Tap:
            case Step::Kind::Drag: {
                std::vector<Vec2> path;
                if (!Resolve(scene, s, &path)) {
                    // A step whose button is missing is counted and passed over, not tried again
                    // in later frames.
                    ++failures_;
                    break;
                }
                engine::Log::InfoParts("input: ", s.kind == Step::Kind::Tap ? "tap" : "drag",
                                       " at ", s.at, " s");
                input.PointerDown(kFinger, path[0]);
                // The drag is timed from this frame, not from the step's own time, so one that
                // starts late still takes its full duration.
                active_.push_back(Active{next_, now, std::move(path)});
                break;
            }
            case Step::Kind::Key:
                engine::Log::InfoParts("input: key ", s.keyName, " at ", s.at, " s");
                input.SetKeyDown(s.keyCode, true);
                keyUpPending_ = s.keyCode;
                break;
            case Step::Kind::Screenshot:
                if (onScreenshot) onScreenshot(s.file);
                break;
            case Step::Kind::State:
                // The runner writes the state at once, before this frame runs, but queues a
                // screenshot until the frame has been drawn.
                if (onState) onState(s.file);
                break;
            case Step::Kind::Quit:
                engine::Log::InfoParts("input: quit at ", s.at, " s");
                // Only raises the flag; other steps due in this pass still start, and the caller
                // has to ask for the flag and stop.
                quit_ = true;
                break;
        }
        ++next_;
    }
}

bool ScriptedInput::done() const {
    return next_ >= steps_.size() && active_.empty();
}

// Looks at every step because the last to start need not be the last to end: a 5 s drag at 1 s
// outlasts a tap at 3 s, giving 6. Without steps the result is 0.
float ScriptedInput::lastStepTime() const {
    float t = 0;
    for (const Step& s : steps_)
        t = std::max(t, s.at + (s.kind == Step::Kind::Drag ? s.seconds : 0));
    return t;
}
