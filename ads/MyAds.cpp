/*
 * Shows one of two prebuilt cards, a wide one in the middle or a tall one at the right edge, and
 * takes it away again. The whole life of a showing is the single sequence "Appear": optional
 * delay, filling, slide, rest and hiding. Show and ShowDelay restart that sequence, and HideAll
 * stops it and hides both cards. Taps, the close buttons and the check in Update all end in
 * HideAll.
 */
#include "ads/MyAds.h"

#include <algorithm>

#include "ads/ShellArt.h"
#include "ads/ShellSeams.h"
#include "engine/core/Current.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/ScreenHost.h"
#include "support/EzLerp.h"

namespace ads {

using engine::GameObject;
using engine::Vec2;

// The object may be registered under two names, its own and the CrossPromotion interface, and both
// must let go of it before it is gone.
MyAds::~MyAds() {
    instance.Release(this);
    CrossPromotion::instance.Release(this);
}

void MyAds::Awake() {
    // An object that fails to claim the first slot leaves the second alone too, so both keep
    // pointing to the same one.
    if (!instance.Claim(this)) return;
    CrossPromotion::instance.Claim(this);
}

namespace {

// One card: a picture tile, a headline and a line, with a small close button.
MyAds::Card MakeCard(engine::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor,
                     Vec2 pos, Vec2 size, bool tall, MyAds* owner,
                     const std::function<void()>& tapped) {
    // `tall` picks the layout: picture above the text, or picture at the left with the text beside
    // it. For the wide card of 880 the tile's centre is at -440 + 125 = -315. The card is returned
    // hidden, and `tapped` fires for the card as a whole.
    MyAds::Card c;
    c.root = art::Node(s, name, parent, anchor, pos, size);
    art::Card(c.root, art::kCard, 48);
    c.group = c.root->AddComponent<engine::CanvasGroup>();
    auto* button = c.root->AddComponent<engine::Button>();
    button->pressedScale = 0.97f;
    button->onClick.AddListener(tapped);
    const Vec2 tileSize = tall ? Vec2{200, 170} : Vec2{190, 190};
    const Vec2 tilePos = tall ? Vec2{0, 105} : Vec2{-size.x / 2 + 125, 0};
    GameObject* tile = art::Node(s, "Tile", c.root, {0.5f, 0.5f}, tilePos, tileSize);
    c.tile = art::Card(tile, art::kOrange, 30);
    c.tile->shadow = false;
    c.tile->raycastTarget = false;
    GameObject* pic = art::Node(s, "Picture", tile, {0.5f, 0.5f}, {}, tileSize - Vec2{16, 16});
    c.picture = pic->AddComponent<engine::Image>();
    c.picture->preserveAspect = true;
    c.picture->raycastTarget = false;
    c.mark = art::HintMark(s, tile, std::min(tileSize.x, tileSize.y), art::kCream);
    if (tall) {
        c.headline = art::Title(s, c.root, "", 44, art::kOrange, {0.5f, 0.5f}, {0, -20}, {270, 60});
        c.line = art::Label(s, c.root, "", 30, art::kInk, {0.5f, 0.5f}, {0, -105}, {260, 110});
    } else {
        c.headline =
            art::Title(s, c.root, "", 60, art::kOrange, {0.5f, 0.5f}, {110, 40}, {560, 80});
        c.line = art::Label(s, c.root, "", 38, art::kInk, {0.5f, 0.5f}, {110, -45}, {560, 90});
    }
    c.line->wrap = true;
    c.headline->alignment = engine::TextAnchor::MiddleCenter;
    engine::Button* close = art::CloseButton(s, c.root, {1, 1}, {-16, -16}, 76);
    close->onClick.AddListener([owner] { owner->HideAll(); });
    art::Label(s, c.root, "ZANDOR", 20, engine::Color{0.6f, 0.45f, 0.3f, 0.9f}, {1, 0}, {-75, 22},
               {110, 28});
    c.root->SetActive(false);
    return c;
}

}  // namespace

// The parent object stays active while the cards are hidden, so it can go on running the sequence
// and Update.
MyAds* MyAds::Build(engine::Scene& s, GameObject* canvasRoot) {
    GameObject* o = art::Fill(s, "My Ads", canvasRoot);
    auto* ads = o->AddComponent<MyAds>();
    auto tapped = [ads] { ads->Tapped(); };
    ads->main = MakeCard(s, o, "myads", {0.5f, 0.5f}, {0, -520}, {880, 250}, false, ads, tapped);
    ads->right =
        MakeCard(s, o, "myads_right", {1, 0.5f}, {-205, -40}, {300, 430}, true, ads, tapped);
    return ads;
}

void MyAds::Fill(Card& card, const Promo& p) {
    const bool stage = p.kind == Promo::Kind::LockedStage && p.picture;
    card.picture->gameObject()->SetActive(stage);
    card.picture->sprite = p.picture;
    card.mark->SetActive(!stage);
    card.tile->color = stage ? art::kCream : art::kOrange;
    card.headline->text = p.Headline();
    card.line->text = p.Line();
}

// The old sequence has to stop first: left running, its own timer would hide the card the new one
// has just shown.
void MyAds::Show(Placement p) {
    StopSequence("Appear");
    StartSequence("Appear", Appear(p, 0));
}

void MyAds::ShowDelay(Placement p) {
    StopSequence("Appear");
    StartSequence("Appear", Appear(p, showDelaySeconds));
}

// Stopping the sequence also cancels a ShowDelay that is still waiting; otherwise its card would
// come up after the caller had asked for none.
void MyAds::HideAll() {
    StopSequence("Appear");
    main.root->SetActive(false);
    right.root->SetActive(false);
}

bool MyAds::showing() const {
    return main.root->activeSelf() || right.root->activeSelf();
}

engine::Sequence MyAds::Appear(Placement p, float delay) {
    // The promotion is taken only after the wait, so a delayed card that is cancelled uses up no
    // turn, and the score shown is the current one.
    if (delay > 0) co_await engine::Seconds(delay);
    main.root->SetActive(false);
    right.root->SetActive(false);
    placement = p;
    promo = HousePromo::Next();
    Card& card = p == _SHOW_MIDLE_RIGHT ? right : main;
    Fill(card, promo);
    card.root->SetActive(true);
    auto* r = card.root->GetComponent<engine::RectTransform>();
    const Vec2 rest = r->anchoredPosition;
    // Slides in from the side it sits at (from below for the middle card).
    const Vec2 from = p == _SHOW_MIDLE_RIGHT ? rest + Vec2{360, 0} : rest - Vec2{0, 120};
    // The card fades in over the first half of the slide: at 0.075 s alpha is 0.5, from 0.15 s on
    // it is 1. The position goes on easing until 0.3 s.
    for (float t = 0; t < 0.3f; t += engine::Time::deltaTime()) {
        const float k = EzLerp::EaseOutCubic(0, 1, t, 0.3f);
        r->anchoredPosition = from + (rest - from) * k;
        card.group->alpha = std::min(1.0f, t / 0.15f);
        co_await engine::NextFrame();
    }
    // The loop's last step falls somewhat before 0.3 s, so the end position and full alpha are set
    // outright.
    r->anchoredPosition = rest;
    card.group->alpha = 1;
    co_await engine::Seconds(autoHideSeconds);
    card.root->SetActive(false);
}

void MyAds::Tapped() {
    // Judged by the kind alone, so a stage card without a picture also opens the stage screen. A
    // tap on a hint card only closes it.
    const bool stage = promo.kind == Promo::Kind::LockedStage;
    HideAll();
    if (stage && ScreenHost::instance) ScreenHost::instance->StateDidChange(GameState::stageView);
}

void MyAds::Update() {
    // Not over play, and not over the settings panel, whose buttons the card would cover.
    if (!showing() || !ScreenHost::instance) return;
    // The state is polled, so no screen has to tell the card. A delayed card still waiting does
    // not count as showing; it is caught by the first Update after it appears.
    const GameState state = ScreenHost::instance->state();
    if (state == GameState::gameView || state == GameState::settingsView) HideAll();
}

}  // namespace ads
