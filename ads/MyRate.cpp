/*
 * Asks the player for a star rating and remembers the answer in the preferences. WillAsk decides
 * from the stored rating, the number of refusals and the solved levels; Ask resets the panel and
 * shows it. From there a star stores the rating and starts the "Thanks" sequence, which closes the
 * panel, while NOT NOW stores a refusal and a quiet period. Both answers feed back into the next
 * WillAsk.
 */
#include "ads/MyRate.h"

#include "ads/ShellArt.h"
#include "ads/ShellSeams.h"
#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/core/Scene.h"
#include "engine/platform/Preferences.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"

namespace ads {

using engine::GameObject;
using engine::Vec2;

MyRate::~MyRate() {
    instance.Release(this);
    RatingPrompt::instance.Release(this);
}

// The prompt interface is claimed only by the object that holds the main slot, so the two never
// point to different objects.
void MyRate::Awake() {
    if (!instance.Claim(this)) return;
    RatingPrompt::instance.Claim(this);
}

MyRate* MyRate::Build(engine::Scene& s, GameObject* canvasRoot) {
    GameObject* o = art::Fill(s, "My Rate", canvasRoot);
    auto* rate = o->AddComponent<MyRate>();
    rate->root = art::Fill(s, "Backdrop", o);
    rate->root->AddComponent<engine::Image>()->color = engine::Color{0.08f, 0.06f, 0.05f, 0.45f};
    GameObject* card = art::Node(s, "Card", rate->root, {0.5f, 0.5f}, {0, -40}, {880, 560});
    art::Card(card, art::kCard, 64);
    rate->title = art::Title(s, card, art::L("Enjoying Zandor?"), 80, art::kOrange, {0.5f, 1},
                             {0, -90}, {800, 110});
    rate->body = art::Label(s, card, art::L("Tap a star to rate it"), 44, art::kInk, {0.5f, 1},
                            {0, -180}, {780, 64});
    for (int i = 0; i < 5; ++i) {
        // Five stars 150 apart around the card's centre: i = 0 sits at -300, i = 2 at 0 and i = 4
        // at 300.
        GameObject* b = art::Node(s, "star" + std::to_string(i + 1), card, {0.5f, 0.5f},
                                  {(i - 2) * 150.0f, -20}, {138, 138});
        auto* star = b->AddComponent<art::StarShape>();
        rate->stars[i] = star;
        rate->starButtons[i] = b->AddComponent<engine::Button>();
        rate->starButtons[i]->targetGraphic = star;
        // The listener needs its own copy of the number, since i has moved on by the time a star
        // is tapped.
        const int n = i + 1;
        rate->starButtons[i]->onClick.AddListener([rate, n] { rate->DidTapStarButton(n); });
    }
    rate->notNowButton = art::Pill(s, card, "notnow", {0.5f, 0}, {0, 95}, {420, 120}, art::kTeal,
                                   art::L("NOT NOW"), 50);
    rate->notNowButton->onClick.AddListener([rate] { rate->NotNow(); });
    rate->UpdateStars();
    rate->root->SetActive(false);
    return rate;
}

// Only reads, so it can be called ahead of Ask to learn the answer. One stored rating ends the
// asking, and so does reaching kMaxDeclines. The first limit is strict: at exactly kFirstSolves
// levels it does not ask yet.
bool MyRate::WillAsk(int solvedLevels) {
    const engine::Preferences& p = engine::Preferences::Shared();
    return p.GetInt(kRatingKey, 0) == 0 && p.GetInt(kDeclinesKey, 0) < kMaxDeclines &&
           solvedLevels > kFirstSolves && solvedLevels >= p.GetInt(kQuietUntilKey, 0);
}

bool MyRate::showing() const {
    return root && root->activeSelf();
}

bool MyRate::Ask(int solvedLevels) {
    if (!WillAsk(solvedLevels) || showing()) return false;
    // Kept for NotNow, which counts the quiet period from the level count at which the question
    // was put.
    askedAt = solvedLevels;
    // A thanks sequence still running would hide the newly opened panel when it ends. The texts
    // and the button it changed are put back below.
    StopSequence("Thanks");
    rating = 0;
    UpdateStars();
    title->text = art::L("Enjoying Zandor?");
    body->text = art::L("Tap a star to rate it");
    for (engine::Button* b : starButtons) b->interactable = true;
    notNowButton->gameObject()->SetActive(true);
    root->SetActive(true);
    ++timesShown;
    engine::Log::Info("rating prompt shown");
    return true;
}

void MyRate::DidTapStarButton(int n) {
    // Taps during the thanks are ignored, so the first star chosen stands.
    if (!showing() || IsSequenceRunning("Thanks")) return;
    rating = n;
    UpdateStars();
    // Stored before the thanks begin, so the rating is kept even if the sequence never finishes.
    // As n is 1 to 5, the value is never the 0 that means unrated.
    engine::Preferences::Shared().SetInt(kRatingKey, n);
    engine::Log::InfoParts("rated ", n, " stars");
    StartSequence("Thanks", ThankAndHide());
}

void MyRate::NotNow() {
    if (!showing()) return;
    engine::Preferences& p = engine::Preferences::Shared();
    // The saturating sum stops at the largest int. A plain one could overflow, and a negative
    // count would pass the checks in WillAsk again.
    p.SetInt(kDeclinesKey, engine::SaturatingAdd(p.GetInt(kDeclinesKey, 0), 1));
    // WillAsk allows the count stored here, hence the extra 1. If asked at 20 with a quiet period
    // of 10, 31 is stored: 21 to 30 stay quiet and 31 may ask.
    p.SetInt(kQuietUntilKey, engine::SaturatingAdd(askedAt, kQuietLevels + 1));
    root->SetActive(false);
}

// Paints all five from `rating`: with 3, the stars at k = 0, 1 and 2 turn gold and the others
// pale. A rating of 0 leaves none gold.
void MyRate::UpdateStars() {
    for (int k = 0; k < 5; ++k) {
        stars[k]->color = rating >= k + 1 ? art::kGold : engine::Color{0.93f, 0.86f, 0.74f, 1};
        stars[k]->rim = rating >= k + 1 ? engine::Color{0.62f, 0.38f, 0.05f, 1}
                                        : engine::Color{0.72f, 0.6f, 0.45f, 1};
    }
}

// With NOT NOW hidden and star taps ignored, the panel closes by this timer. It runs in real time,
// so a stopped game clock cannot leave the panel open.
engine::Sequence MyRate::ThankAndHide() {
    title->text = art::L("Thank you!");
    body->text = "";
    notNowButton->gameObject()->SetActive(false);
    co_await engine::RealSeconds(1.2f);
    root->SetActive(false);
}

}  // namespace ads
