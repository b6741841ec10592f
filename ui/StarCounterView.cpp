/*
 * Shows the collected stars of a level as "taken/available" and lets each new star fly from the
 * field to the counter. Update keeps shown_ plus the stars in flight equal to PlayFront's count.
 * Fly starts a flight, Flight moves the star frame by frame, and Land counts it, plays a chime and
 * starts the pop.
 */
#include "ui/StarCounterView.h"

#include <algorithm>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "support/Assets.h"
#include "support/EzLerp.h"
#include "support/GameSettings.h"
#include "ui/GameView.h"
#include "ui/IconArt.h"
#include "ui/UIArt.h"
#include "ui/UIManager.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace UIArt;

namespace {
// The level's name moves up this far while the counter shows under it.
constexpr float kNameLift = 26;
// The 60 high pill is centred here, so it spans -70 to -10, below the lifted name.
constexpr float kCounterY = -40;
}  // namespace

StarCounterView::~StarCounterView() {
    instance.Release(this);
}

void StarCounterView::Awake() {
    instance.Claim(this);
    if (counter) counter->SetActive(false);
}

void StarCounterView::Update() {
    PlayFront* play = PlayFront::instance;
    // Zero also covers a missing PlayFront, so `play` is not null after the early return below.
    const int available =
        play && UIManager::state_ == GameState::gameView ? play->StarsAvailable() : 0;
    const bool show = available > 0;
    if (counter && counter->activeSelf() != show) counter->SetActive(show);
    if (levelLabel) levelLabel->anchoredPosition.y = show ? kNameLift : 0;
    if (!show) {
        DropFlights();
        shown_ = 0;
        return;
    }
    // A restart or an undo gives stars back: the counter follows at once.
    const int taken = play->StarsTaken();
    if (taken < shown_ + flying()) {
        DropFlights();
        shown_ = taken;
    } else if (taken > shown_ + flying()) {
        // Stars without a flight count at once: with 3 taken and one flying this shows 2, and the
        // landing makes it 3.
        shown_ = taken - flying();
    }
    if (count) count->text = std::to_string(shown_) + "/" + std::to_string(available);
}

void StarCounterView::Fly(engine::Vec3 world) {
    engine::Camera* cam = engine::Camera::main();
    // A star that cannot fly is not lost: Update adds it to the number itself.
    if (!counter || !counter->activeInHierarchy() || !cam) return;
    auto* rect = counter->GetComponent<engine::RectTransform>();
    const engine::Vec3 screen = cam->WorldToScreenPoint(world);
    const Vec2 from = rect->localToScreen().Inverse().Apply(Vec2{screen.x, screen.y});
    GameObject* star =
        Icon(*gameObject()->scene(), counter, "star", Vec2{0.5f, 0.5f}, from, 96, kStarGold)
            ->gameObject();
    star->SetName("Flying Star");
    flights_.push_back(star);
    // The star's address makes the name unique, so stars flying together have separate sequences.
    StartSequence("Flight " + std::to_string(reinterpret_cast<std::uintptr_t>(star)),
                  Flight(star, from));
}

engine::Sequence StarCounterView::Flight(GameObject* star, Vec2 from) {
    auto* r = star->GetComponent<engine::RectTransform>();
    // Up and over in a curve: the control point lies above the start, beside the counter.
    const Vec2 to{-70, 0};
    const Vec2 bend{from.x * 0.3f + to.x * 0.7f, from.y * 0.2f + to.y * 0.8f - 160};
    float t = 0;
    while (t < kFlightSeconds) {
        // DropFlights may have destroyed the star during the last wait, so this test must come
        // before `r` is touched.
        if (std::find(flights_.begin(), flights_.end(), star) == flights_.end()) co_return;
        const float k = EzLerp::EaseInOutCubic(0, 1, t, kFlightSeconds);
        // Two nested blends give a quadratic curve: k = 0.5 yields a quarter of the start, half
        // the bend and a quarter of the end.
        const Vec2 a = from + (bend - from) * k, b = bend + (to - bend) * k;
        r->anchoredPosition = a + (b - a) * k;
        const float size = 96 - 40 * k;
        r->sizeDelta = Vec2{size, size};
        co_await engine::EndOfFrame();
        t = std::min(kFlightSeconds, t + engine::Time::fixedDeltaTime());
    }
    Land(star);
}

void StarCounterView::Land(GameObject* star) {
    const auto it = std::find(flights_.begin(), flights_.end(), star);
    if (it == flights_.end()) return;
    // Removing the flight and raising shown_ in the same call keeps their sum unchanged, so Update
    // sees no difference.
    flights_.erase(it);
    star->SetActive(false);
    gameObject()->scene()->Destroy(star);
    ++shown_;
    if (sound && GameSettings::soundOn && !chimes.empty()) {
        // The first star plays clip 0, and stars beyond the last clip repeat it.
        sound->clip = chimes[std::min<size_t>(shown_ - 1, chimes.size() - 1)];
        sound->Play();
    }
    StartSequence("Pop", Pop());
}

engine::Sequence StarCounterView::Pop() {
    float t = 0;
    constexpr float kPop = 0.3f;
    while (t < kPop) {
        const float s = EzLerp::EaseOutBounce(1.35f, 1, t, kPop);
        if (counter) counter->transform()->SetLocalScale({s, s, 1});
        co_await engine::EndOfFrame();
        t = std::min(kPop, t + engine::Time::fixedDeltaTime());
    }
    // The loop ends before drawing the final step, so the exact scale is set here.
    if (counter) counter->transform()->SetLocalScale({1, 1, 1});
}

void StarCounterView::DropFlights() {
    for (GameObject* star : flights_) {
        star->SetActive(false);
        gameObject()->scene()->Destroy(star);
    }
    flights_.clear();
}

void BuildStarCounter(engine::Scene& s, GameView& view) {
    if (!view.levelLabel) return;
    GameObject* bar = view.levelLabel->transform()->parent()->gameObject();
    auto* label = view.levelLabel->gameObject()->GetComponent<engine::RectTransform>();
    GameObject* pill = Node(s, "Star Counter", bar, Vec2{0.5f, 0.5f},
                            Vec2{label ? label->anchoredPosition.x : 0, kCounterY}, Vec2{200, 60});
    auto* back = pill->AddComponent<engine::Image>();
    back->color = Color{0.1f, 0.08f, 0.06f, 0.55f};
    back->cornerRadius = 30;
    back->raycastTarget = false;
    Icon(s, pill, "star", Vec2{0.5f, 0.5f}, Vec2{-70, 0}, 52, kStarGold);
    // The script sits on the bar because it has to keep updating while the pill is switched off,
    // or it could never show it again.
    auto* script = bar->AddComponent<StarCounterView>();
    script->counter = pill;
    script->count = Label(s, pill, "0/0", 42, kCream, Vec2{0.5f, 0.5f}, Vec2{22, 2}, Vec2{130, 56});
    script->count->shadow = false;
    script->levelLabel = label;
    script->sound = pill->AddComponent<engine::AudioSource>();
    for (int k = 0; k < 3; ++k)
        script->chimes.push_back(Assets::Clip("star_fill_" + std::to_string(k)));
}
