/*
 * Runs a countdown panel in place of a rewarded video. Play stores the two callbacks and shows the
 * panel, Update counts down and Refresh redraws the number, caption and bar. Both ways out,
 * running down in Update and Close from the button or the back key, go through Finish, which hides
 * the panel and makes the calls.
 */
#include "ads/VideoStandIn.h"

#include <algorithm>
#include <cmath>

#include "ads/ShellArt.h"
#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"

namespace ads {

using engine::GameObject;
using engine::Vec2;

VideoStandIn::~VideoStandIn() {
    instance.Release(this);
}

void VideoStandIn::Awake() {
    instance.Claim(this);
}

VideoStandIn* VideoStandIn::Build(engine::Scene& s, GameObject* canvasRoot) {
    GameObject* o = art::Fill(s, "Video Stand-in", canvasRoot);
    auto* v = o->AddComponent<VideoStandIn>();
    // The component sits on the outer object and only this child is shown and hidden, so hiding
    // the panel does not switch off the component itself.
    v->root = art::Fill(s, "Backdrop", o);
    v->root->AddComponent<engine::Image>()->color = engine::Color{0.05f, 0.04f, 0.03f, 0.86f};

    GameObject* card = art::Node(s, "Card", v->root, {0.5f, 0.5f}, {0, 0}, {900, 1100});
    art::Card(card, art::kCard, 70);
    GameObject* chip = art::Node(s, "Chip", card, {0.5f, 1}, {-20, -95}, {560, 100});
    auto* chipImg = art::Card(chip, art::kInk, 50);
    chipImg->shadow = false;
    // The caption keeps clear of the chip's round ends: long translations shrink inside it.
    art::Label(s, chip, art::L("REWARDED VIDEO"), 52, art::kGold, {0.5f, 0.5f}, {0, 2}, {480, 80});
    art::Label(s, card, art::L("Stand-in: no real advert on this computer"), 36,
               engine::Color{0.55f, 0.4f, 0.28f, 1}, {0.5f, 1}, {0, -190}, {800, 60});

    GameObject* ring = art::Node(s, "Ring", card, {0.5f, 0.5f}, {0, 90}, {380, 380});
    art::Card(ring, art::kTeal, 190);
    GameObject* inner = art::Node(s, "Inner", ring, {0.5f, 0.5f}, {}, {320, 320});
    auto* innerImg = art::Card(inner, engine::Color{0.13f, 0.52f, 0.56f, 1}, 160);
    innerImg->shadow = false;
    // The "5" is a placeholder: Play calls Refresh, which writes the real number.
    v->count = art::Title(s, ring, "5", 230, art::kCream, {0.5f, 0.5f}, {0, 10}, {300, 300});

    GameObject* bar = art::Node(s, "Bar", card, {0.5f, 0.5f}, {0, -190}, {680, 40});
    auto* track = bar->AddComponent<engine::Image>();
    track->color = engine::Color{0.85f, 0.75f, 0.6f, 1};
    track->cornerRadius = 20;
    GameObject* fill = s.CreateObject("Fill", bar->transform());
    v->barFill = fill->AddComponent<engine::RectTransform>();
    // With no size of its own, the fill is exactly as wide as the gap between its anchors. It
    // starts empty, and Refresh moves just the right anchor.
    v->barFill->anchorMin = Vec2{0, 0};
    v->barFill->anchorMax = Vec2{0, 1};
    v->barFill->sizeDelta = Vec2{};
    auto* fi = fill->AddComponent<engine::Image>();
    fi->color = art::kOrange;
    fi->cornerRadius = 20;

    v->caption = art::Label(s, card, "", 46, art::kInk, {0.5f, 0.5f}, {0, -290}, {800, 70});
    art::Label(s, card, art::L("Close now and there is no hint"), 34,
               engine::Color{0.55f, 0.4f, 0.28f, 1}, {0.5f, 0}, {0, 90}, {800, 60});
    v->closeButton = art::CloseButton(s, card, {1, 1}, {-70, -70}, 100);
    v->closeButton->onClick.AddListener([v] { v->Close(); });
    v->root->SetActive(false);
    return v;
}

bool VideoStandIn::playing() const {
    return root && root->activeSelf();
}

void VideoStandIn::Play(std::function<void()> onRewarded, std::function<void()> onClosed) {
    // A call during playback is dropped whole: its callbacks are neither stored nor called, and
    // the running video keeps its own.
    if (playing()) return;
    onRewarded_ = std::move(onRewarded);
    onClosed_ = std::move(onClosed);
    left_ = seconds;
    root->SetActive(true);
    engine::Log::Info("rewarded video stand-in started");
    Refresh();
}

void VideoStandIn::Close() {
    // Does nothing once the video has ended, so onClosed runs at most once for each Play.
    if (!playing()) return;
    engine::Log::Info("rewarded video stand-in closed early");
    Finish(false);
}

void VideoStandIn::Finish(bool rewarded) {
    root->SetActive(false);
    // The panel is hidden and the callbacks are taken out before either is called, so a callback
    // may call Play again: playing() is already false and the new callbacks are not wiped
    // afterwards. The reward goes first, then the close, which follows in both cases.
    auto reward = std::move(onRewarded_);
    auto closed = std::move(onClosed_);
    // A moved-from std::function has no guaranteed state, so both are emptied explicitly.
    onRewarded_ = onClosed_ = nullptr;
    if (rewarded && reward) reward();
    if (closed) closed();
}

void VideoStandIn::Update() {
    if (!playing()) return;
    left_ -= engine::Time::deltaTime();
    if (left_ <= 0) {
        engine::Log::Info("rewarded video stand-in watched");
        Finish(true);
        // The video is over, and a callback may even have started the next one, so this frame must
        // not go on to redraw.
        return;
    }
    Refresh();
}

void VideoStandIn::Refresh() {
    // Rounded up, so 4.2 seconds left reads 5 and the last second reads 1; Update ends the video
    // before a 0 could appear.
    const int whole = static_cast<int>(std::ceil(left_));
    count->text = std::to_string(whole);
    caption->text = art::Format(art::L("Hint replay in {0} s"), {std::to_string(whole)});
    // With 2 of 5 seconds left the anchor is at 0.6, which fills 408 of the bar's 680 units.
    barFill->anchorMax = Vec2{std::clamp(1 - left_ / seconds, 0.0f, 1.0f), 1};
}

}  // namespace ads
