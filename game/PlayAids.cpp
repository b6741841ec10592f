// What play offers beyond the bare rules: stars of a solve and the hints they earn, undo of
// the last stroke, the "try again" prompt of a lost level and the nudge of a stuck one, the first
// level's teaching hand.
#include <algorithm>

#include "actors/BallScript.h"
#include "actors/BombScript.h"
#include "actors/ObstacleScript.h"
#include "actors/SolutionScript.h"
#include "data/LocalDB.h"
#include "data/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/platform/Preferences.h"
#include "game/GameHaptics.h"
#include "game/GameManager.h"
#include "game/StarTally.h"
#include "records/Layers.h"
#include "support/GameSettings.h"
#include "support/PrefabManager.h"

using engine::Log;
using engine::Vec2;
using engine::Vec3;

namespace {
// Player's running total of stars collected for the first time on any level.
constexpr const char* kStarsEarnedKey = "starsEarned";
// A ball or obstacle slower than this (units/s) is at rest for the lost-level prompt.
constexpr float kRestSpeed = 0.5f;
// A ball slower than this has come to rest, whatever its own motion flag says (units/s).
constexpr float kBallCreep = 0.15f;
// A ball this far outside the field has left it for good.
constexpr float kFieldMargin = 4.0f;
// A ball within this distance of where it started still lies in its start hole (the hole's
// radius): it has not been dug for yet.
constexpr float kStartHoleReach = 3.0f;

bool OffField(Vec3 p) {
    return p.y < -kFieldMargin || p.x < -kFieldMargin ||
           p.x > GameGlobals::fieldWidth + kFieldMargin;
}
}  // namespace

// ---- stars ----

int GameManager::StarsAvailable() const {
    if (!inPlay.levelData) return 0;
    const auto n =
        std::count_if(inPlay.levelData->obstacles.begin(), inPlay.levelData->obstacles.end(),
                      [](const Obstacle& o) { return o.type == ObstacleType::Star; });
    return std::min(static_cast<int>(n), StarTally::kMaxStarsPerLevel);
}

void GameManager::StarCollected(engine::GameObject* star) {
    ++attempt.starsCollected;
    if (!star) return;
    const Vec3 at = star->transform()->position();
    if (const Prefab* burst = PrefabManager::instance->getPrefab("StarParty"))
        inPlay.levelObjects.push_back(Instantiate(*burst, at));
    if (ScreenHost* host = ScreenHost::instance) host->StarTaken(at);
}

void GameManager::BallPopped(BallScript* ball, engine::Vec3 at) {
    Log::Info("ball popped");
    ++attempt.wrongDeliveries;
    GameHaptics::Play(GameHaptics::kWrongBasket);
    if (const Prefab* puff = PrefabManager::instance->getPrefab("PopParty"))
        inPlay.levelObjects.push_back(Instantiate(*puff, at));
    if (replay.isRecordingSolution)
        AppendEventEntry(SolutionPlayback(PlaybackItem::ball, ball->index, engine::ToVec2(at), 0,
                                          PlaybackAction::Pop));
}

void GameManager::SwitchPressed(ObstacleScript* switchObstacle) {
    Log::Info("switch pressed");
    GameHaptics::Play(GameHaptics::kBallHome);
    if (!replay.isRecordingSolution || !switchObstacle) return;
    const engine::Vec3 at = switchObstacle->transform()->position();
    AppendEventEntry(SolutionPlayback(PlaybackItem::obstacle, switchObstacle->index,
                                      engine::ToVec2(at), 0, PlaybackAction::Press));
}

void GameManager::RecordSolveStars(int level_id) {
    const int stars =
        attempt.hintUsedThisAttempt ? 0 : std::min(attempt.starsCollected, StarsAvailable());
    lastSolveStars = stars;
    lastSolveNewStars = 0;
    const auto stats = localDB->GetLevelStats(level_id);
    // A stored rating outside what the level holds (an edited or damaged file) counts as the
    // nearest possible one: it must never turn into stars never collected.
    const int best = stats ? std::clamp(stats->stars, 0, StarsAvailable()) : 0;
    if (stars <= best) return;
    localDB->SetLevelStars(level_id, stars);
    lastSolveNewStars = stars - best;
    AwardNewStars(lastSolveNewStars);
}

void GameManager::AwardNewStars(int newStars) {
    if (newStars <= 0) return;
    // A negative stored total would pay out the hints of stars never earned.
    const int before = std::max(0, prefs_->GetInt(kStarsEarnedKey, 0));
    const int after = engine::SaturatingAdd(before, newStars);
    prefs_->SetInt(kStarsEarnedKey, after);
    const int hints = after / kStarsPerHint - before / kStarsPerHint;
    if (hints <= 0) return;
    playerData->AddSolutions(hints);
    Log::InfoParts("hint earned by stars: ", after);
    if (ScreenHost::instance) {
        ScreenHost::instance->UpdateSolutions(playerData->solutions);
        ScreenHost::instance->ShowToast(
            LocalizationManager::GetLocalizedValue("HINT EARNED", std::string("HINT EARNED")),
            2.5f);
    }
}

// ---- undo ----

void GameManager::ResetAttempt() {
    attempt.starsCollected = 0;
    attempt.hintUsedThisAttempt = false;
    attempt.wrongDeliveries = 0;
    attempt.undosUsed = 0;
    attempt.heavyNear.clear();
    attempt.heavyCheckAt = -1;
    for (std::size_t i = 0; i < undoDepth_; ++i) undoStack_[i].Clear();
    undoDepth_ = 0;
    attempt.lostLevel.Reset();
    if (ScreenHost::instance) ScreenHost::instance->SetLostPrompt(LostLevelWatch::Prompt::none);
}

void GameManager::PushUndoSnapshot() {
    if (undoStack_.size() < static_cast<std::size_t>(kUndosPerAttempt))
        undoStack_.resize(kUndosPerAttempt);
    if (undoDepth_ == undoStack_.size()) {
        // Full: the oldest goes, its buffers are reused for the newest.
        std::rotate(undoStack_.begin(), undoStack_.begin() + 1, undoStack_.end());
        --undoDepth_;
    }
    undoStack_[undoDepth_].scene = gameObject()->scene();
    undoStack_[undoDepth_++].Capture(
        inPlay.levelObjects, {attempt.ballsLeft, attempt.starsCollected, attempt.wrongDeliveries});
}

bool GameManager::CanUndo() const {
    if (replay.isShowingSolution || replay.isRecordingSolution || attempt.touchingFingers > 0)
        return false;
    if (!ScreenHost::instance || ScreenHost::instance->state() != GameState::gameView) return false;
    return undoDepth_ > 0 && attempt.undosUsed < kUndosPerAttempt && attempt.ballsLeft > 0;
}

bool GameManager::UndoLastStroke() {
    if (!CanUndo()) return false;
    LevelSnapshot& snap = undoStack_[--undoDepth_];
    const LevelSnapshot::Counters c = snap.Restore(inPlay.levelObjects);
    snap.Clear();
    attempt.ballsLeft = c.ballsLeft;
    attempt.starsCollected = c.starsCollected;
    attempt.wrongDeliveries = c.wrongDeliveries;
    ++attempt.undosUsed;
    attempt.lostLevel.Reset();
    if (ScreenHost::instance) ScreenHost::instance->SetLostPrompt(LostLevelWatch::Prompt::none);
    Log::InfoParts("undo stroke, left: ", undosLeft());
    return true;
}

// ---- lost level ----

LostLevelWatch::Situation GameManager::LostSituation() const {
    LostLevelWatch::Situation s;
    s.playing = inPlay.levelData && attempt.ballsLeft > 0 && !replay.isShowingSolution &&
                !replay.isRecordingSolution && ScreenHost::instance &&
                ScreenHost::instance->state() == GameState::gameView &&
                inPlay.lastLevel_id != mainMenuLevelID;
    if (!s.playing) return s;
    s.fingerDown = attempt.touchingFingers > 0;
    s.wrongBasket = attempt.wrongDeliveries > 0;
    for (engine::GameObject* obj : inPlay.levelObjects) {
        // Most of a level is its two hundred sand pieces, which hold none of these; every frame
        // of play asks.
        if (obj->layer() == Layers::soil || !obj->activeInHierarchy()) continue;
        if (auto* ball = obj->GetComponent<BallScript>()) {
            const Vec3 p = ball->transform()->position();
            if (OffField(p)) {
                s.ballOffField = true;
            } else if (ball->isMoving ||
                       (ball->rigidbody && ball->rigidbody->velocity().Length() > kBallCreep)) {
                // A ball creeping too slowly to count as set going again is still on its way.
                s.somethingMoves = true;
            } else if (!ball->inBasket) {
                s.ballShortOfHome = true;
                const Vec2 start = ball->ballItem.startPos;
                if ((Vec2{p.x, p.y} - start).Length() <= kStartHoleReach) s.ballInStartHole = true;
            }
        } else if (auto* bomb = obj->GetComponent<BombScript>(); bomb && bomb->aboutToExplode) {
            s.somethingMoves = true;
        } else if (obj->GetComponent<ObstacleScript>()) {
            // A trap door's body is its door's, one level down.
            auto* rb = obj->GetComponentInChildren<engine::Rigidbody2D>();
            if (rb && rb->simulated() && rb->velocity().Length() > kRestSpeed &&
                !OffField(rb->transform()->position()))
                s.somethingMoves = true;
        }
    }
    return s;
}

void GameManager::WatchForLostLevel(float dt) {
    if (!attempt.lostLevel.Step(LostSituation(), dt) || !ScreenHost::instance) return;
    if (attempt.lostLevel.prompt() == LostLevelWatch::Prompt::lost)
        Log::Info("level lost, try again");
    if (attempt.lostLevel.prompt() == LostLevelWatch::Prompt::stuck)
        Log::Info("stuck, undo or restart");
    ScreenHost::instance->SetLostPrompt(attempt.lostLevel.prompt());
}

// ---- tutorial hand ----

// The player's first level: level 1000 before any level has been solved.
bool GameManager::WantsTutorial() const {
    return inPlay.levelData && playerData && inPlay.lastLevel_id == GameGlobals::first_level_id &&
           playerData->score == 0;
}

void GameManager::BeginTutorial() {
    attempt.tutorial.Stop();
    attempt.tutorialSection = -1;
    attempt.tutorialPathShown = false;
    if (!WantsTutorial()) return;
    for (const SolutionSection& section : inPlay.levelData->solution.sectionList) {
        ++attempt.tutorialSection;
        if (section.dragList.size() < 2) continue;
        std::vector<Vec2> path;
        path.reserve(section.dragList.size());
        for (const DragPos& d : section.dragList) path.push_back(d.ToVector2());
        attempt.tutorial.Begin(std::move(path));
        return;
    }
    attempt.tutorialSection = -1;
}

void GameManager::StepTutorial(float dt) {
    if (!attempt.tutorial.active()) return;
    const bool playing =
        ScreenHost::instance && ScreenHost::instance->state() == GameState::gameView &&
        attempt.ballsLeft > 0 && !replay.isShowingSolution && !replay.isRecordingSolution;
    if (!playing && attempt.ballsLeft == 0) attempt.tutorial.Stop();
    attempt.tutorial.Step(dt, playing && attempt.touchingFingers == 0);
    // The way itself is drawn with the hint's arrow while the hand traces it.
    if (solutionArrow && attempt.tutorialSection >= 0 &&
        attempt.tutorial.visible() != attempt.tutorialPathShown) {
        attempt.tutorialPathShown = attempt.tutorial.visible();
        const auto& sections = inPlay.levelData->solution.sectionList;
        if (attempt.tutorialPathShown &&
            attempt.tutorialSection < static_cast<int>(sections.size()))
            solutionArrow->UpdateArrow1(
                sections[static_cast<size_t>(attempt.tutorialSection)].dragList, 0);
        else
            solutionArrow->CleanUp();
    }
    if (!tutHand || (GameSettings::handOverlay && attempt.touchingFingers > 0)) return;
    // The picture's fingertip, not its middle, is on the traced point.
    const Vec2 p = attempt.tutorial.position() + Vec2{0.35f, -2.8f};
    tutHand->transform()->SetPosition(attempt.tutorial.visible() ? Vec3{p.x, p.y, -1.5f}
                                                                 : Vec3{-3000, 0, 0});
}
