/*
 * Builds a full-screen panel once and reuses it for every showing. Show takes the next promotion,
 * fills the card and notes the time; from then on Update compares the clock with closableAfter and
 * unlocks the two buttons. Both buttons lead to Close, which checks the time again itself, hides
 * the panel and then runs the caller's callback. Only the backdrop under the view is switched on
 * and off, so its active state is the record of whether the advert is showing.
 */
#include "ads/InterMyAds.h"

#include <algorithm>
#include <cmath>

#include "ads/ShellArt.h"
#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"

namespace ads {

using engine::GameObject;
using engine::Vec2;

InterMyAds::~InterMyAds() {
    instance.Release(this);
}

void InterMyAds::Awake() {
    instance.Claim(this);
}

InterMyAds* InterMyAds::Build(engine::Scene& s, GameObject* canvasRoot) {
    GameObject* o = art::Fill(s, "Inter My Ads", canvasRoot);
    auto* view = o->AddComponent<InterMyAds>();
    view->root = art::Fill(s, "Backdrop", o);
    auto* dim = view->root->AddComponent<engine::Image>();
    dim->color = art::kDim;  // also keeps fingers off the field and the buttons below

    view->card = art::Node(s, "Card", view->root, {0.5f, 0.5f}, {0, 20}, {900, 1320});
    art::Card(view->card, art::kCard, 70);
    art::Label(s, view->card, art::L("FROM ZANDOR"), 34, engine::Color{0.6f, 0.45f, 0.3f, 1},
               {0.5f, 1}, {0, -60}, {600, 50});

    GameObject* frame = art::Node(s, "Frame", view->card, {0.5f, 0.5f}, {0, 230}, {600, 600});
    view->disc = art::Card(frame, art::kOrange, 60);
    GameObject* pic = art::Node(s, "Picture", frame, {0.5f, 0.5f}, {}, {570, 570});
    view->picture = pic->AddComponent<engine::Image>();
    view->picture->preserveAspect = true;
    view->picture->raycastTarget = false;
    art::HintMark(s, frame, 520, art::kCream);

    view->headline =
        art::Title(s, view->card, "", 86, art::kOrange, {0.5f, 0.5f}, {0, -150}, {820, 120});
    view->line = art::Label(s, view->card, "", 46, art::kInk, {0.5f, 0.5f}, {0, -250}, {780, 130});
    view->line->wrap = true;

    view->progress = art::Node(s, "Progress", view->card, {0.5f, 0.5f}, {0, -345}, {640, 44});
    auto* track = view->progress->AddComponent<engine::Image>();
    track->color = engine::Color{0.85f, 0.75f, 0.6f, 1};
    track->cornerRadius = 22;
    track->raycastTarget = false;
    GameObject* fill = s.CreateObject("Fill", view->progress->transform());
    view->progressFill = fill->AddComponent<engine::RectTransform>();
    view->progressFill->anchorMin = Vec2{0, 0};
    view->progressFill->anchorMax = Vec2{0.5f, 1};
    // No extra size beyond the anchors, so the bar's right edge sits exactly at anchorMax.x; Fill
    // moves that one value to show progress.
    view->progressFill->sizeDelta = Vec2{};
    auto* fi = fill->AddComponent<engine::Image>();
    fi->color = art::kTeal;
    fi->cornerRadius = 22;
    fi->raycastTarget = false;
    view->progressText =
        art::Label(s, view->card, "", 36, art::kInk, {0.5f, 0.5f}, {0, -405}, {640, 50});

    view->okButton = art::Pill(s, view->card, "gotit", {0.5f, 0}, {0, 130}, {520, 160}, art::kTeal,
                               art::L("GOT IT"), 66);
    // The listeners hold a plain pointer to the view. The buttons sit in the view's own subtree.
    view->okButton->onClick.AddListener([view] { view->Close(); });
    view->closeButton = art::CloseButton(s, view->card, {1, 1}, {-70, -70}, 100);
    view->closeButton->onClick.AddListener([view] { view->Close(); });
    // The button's parts are found by their object names. If there is no "Icon", closeIcon stays
    // null and Update writes the cross as text instead.
    for (engine::Transform* ch : view->closeButton->gameObject()->transform()->children()) {
        if (ch->gameObject()->name() == "Label")
            view->closeCaption = ch->gameObject()->GetComponent<engine::Text>();
        if (ch->gameObject()->name() == "Icon") view->closeIcon = ch->gameObject();
    }
    view->root->SetActive(false);
    return view;
}

bool InterMyAds::CanShow() const {
    return root && !showing();
}

bool InterMyAds::showing() const {
    return root && root->activeSelf();
}

// False while hidden, so a stray Close does nothing. Real time is used, so the wait also runs out
// while the game's time scale is zero.
bool InterMyAds::closable() const {
    return showing() && engine::Time::unscaledTime() - shownAt_ >= closableAfter;
}

void InterMyAds::Fill(const Promo& p) {
    promo = p;
    const bool stage = p.kind == Promo::Kind::LockedStage && p.picture;
    picture->gameObject()->SetActive(stage);
    picture->sprite = p.picture;
    disc->color = stage ? art::kCream : art::kOrange;
    // No pointer to the hint mark is kept; it is switched through its name. It and the stage
    // picture share the frame, and exactly one of them is meant to be seen.
    for (engine::Transform* ch : disc->gameObject()->transform()->children())
        if (ch->gameObject()->name() == "Mark") ch->gameObject()->SetActive(!stage);
    headline->text = p.Headline();
    line->text = p.Line();
    // The bar depends on the threshold, not on the picture. Requiring it to be above 0 also keeps
    // the division below valid.
    const bool bar = p.kind == Promo::Kind::LockedStage && p.threshold > 0;
    progress->SetActive(bar);
    progressText->gameObject()->SetActive(bar);
    if (bar) {
        // The filled share is the score over the threshold: 30 of 40 gives 0.75. At score 0 the
        // lower limit of 0.04 still leaves a sliver of colour, and a score past the threshold
        // stops at the full width.
        progressFill->anchorMax =
            Vec2{std::clamp(static_cast<float>(p.score) / p.threshold, 0.04f, 1.0f), 1};
        progressText->text = art::Format(art::L("{0} solved so far"), {std::to_string(p.score)});
    }
}

// A call while the advert is already up is dropped whole: its onClosed is never stored or run, and
// the callback of the first call stays in place.
void InterMyAds::Show(std::function<void()> onClosed) {
    if (!CanShow()) return;
    onClosed_ = std::move(onClosed);
    Fill(HousePromo::Next());
    root->SetActive(true);
    shownAt_ = engine::Time::unscaledTime();
    engine::Log::Info("house interstitial shown");
    // Sets the buttons and the caption at once, so the first frame does not show the state left
    // from the last closing.
    Update();
}

void InterMyAds::Close() {
    if (!closable()) return;
    root->SetActive(false);
    // The callback is moved out and run after the panel is hidden, so it may itself call Show:
    // CanShow is true again by then, and the new callback lands in a member this call no longer
    // touches. An empty callback is skipped.
    if (auto done = std::move(onClosed_)) done();
}

void InterMyAds::Update() {
    if (!showing()) return;
    const float left = closableAfter - (engine::Time::unscaledTime() - shownAt_);
    const bool open = left <= 0;
    closeButton->interactable = open;
    okButton->interactable = open;
    // Until it can be closed the button counts the seconds down instead of its cross.
    if (closeIcon) closeIcon->SetActive(open);
    // Rounded up, so 1.2 seconds left reads "2" and 0.3 reads "1"; "0" never appears, because the
    // button is open by then.
    closeCaption->text =
        open ? (closeIcon ? "" : "\xC3\x97") : std::to_string(static_cast<int>(std::ceil(left)));
}

}  // namespace ads
