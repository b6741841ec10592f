/*
 * Shows a short message on a canvas of its own and fades it in and out. Show sets the text and
 * starts the sequence "Toast", in which Run updates the opacity and position each frame and hides
 * the panel at the end. Hide stops that same sequence by its name.
 */
#include "ads/ToastView.h"

#include <algorithm>

#include "ads/ShellArt.h"
#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "support/SafeZone.h"

namespace ads {

ToastView::~ToastView() {
    instance.Release(this);
}

void ToastView::Awake() {
    instance.Claim(this);
}

ToastView* ToastView::Build(engine::Scene& s) {
    engine::GameObject* root = s.CreateObject("Toast Canvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* view = root->AddComponent<ToastView>();
    view->panel = art::Node(s, "Toast", root, {0.5f, 0.0f}, {0, kLift}, {920, 130});
    auto* img = view->panel->AddComponent<engine::Image>();
    img->color = engine::Color{0.1f, 0.08f, 0.06f, 0.82f};
    img->cornerRadius = 65;
    img->raycastTarget = false;
    view->group = view->panel->AddComponent<engine::CanvasGroup>();
    view->group->blocksRaycasts = false;
    view->label = art::Label(s, view->panel, "", 48, art::kCream, {0.5f, 0.5f}, {0, 2}, {860, 110});
    view->panel->SetActive(false);
    return view;
}

void ToastView::Show(const std::string& text, float seconds) {
    text_ = text;
    label->text = text;
    panel->SetActive(true);
    Place();
    engine::Log::InfoParts("toast: ", text);
    StartSequence("Toast", Run(seconds));
}

// The reserved strip can change while a toast is up, so Run calls this every frame. With 75 units
// reserved the toast's middle stands at 340 + 75 = 415.
void ToastView::Place() {
    if (auto* r = panel ? panel->GetComponent<engine::RectTransform>() : nullptr)
        r->anchoredPosition.y = kLift + SafeZone::reservedBottom;
}

void ToastView::Hide() {
    // Stopped before the panel is hidden, so that no Run is left working on a hidden toast.
    StopSequence("Toast");
    panel->SetActive(false);
}

bool ToastView::showing() const {
    return panel && panel->activeSelf();
}

engine::Sequence ToastView::Run(float seconds) {
    // A quick fade at both ends, inside the toast's own time.
    const float fade = std::min(0.15f, seconds / 4);
    const float start = engine::Time::unscaledTime();
    for (;;) {
        const float t = engine::Time::unscaledTime() - start;
        if (t >= seconds) break;
        // Opacity follows the nearer end: a 2 second toast has a fade of 0.15, so it is at 0.5 at
        // 0.075 s and again at 1.925 s. A 0.4 second toast fades over 0.1. The lower bound on the
        // divisor matters for extremely short times.
        group->alpha = std::clamp(std::min(t, seconds - t) / std::max(fade, 1e-3f), 0.0f, 1.0f);
        Place();
        co_await engine::NextFrame();
    }
    panel->SetActive(false);
}

}  // namespace ads
