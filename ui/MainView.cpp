/*
 * Lays the title screen's buttons and logo words over moving objects of the game world. During a
 * frame the objects call the Update methods, which project them to the canvas and mark the widget
 * as carried. LateUpdate then puts unmarked widgets at their resting places and clears the marks,
 * so an object has to report again in each frame, before LateUpdate, to keep its widget.
 */
#include "ui/MainView.h"

#include <cmath>

#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/Render.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "ui/UIManager.h"

using engine::Vec2;
using engine::Vec3;

// One object fills three slots, its own and those of its two interfaces, so each slot claimed in
// Awake is released here.
MainView::~MainView() {
    instance.Release(this);
    LogoView::instance.Release(this);
    HeavyButtonHost::instance.Release(this);
}

void MainView::Awake() {
    instance.Claim(this);
    LogoView::instance.Claim(this);
    HeavyButtonHost::instance.Claim(this);
    ViewScript::Awake();
}

void MainView::Start() {
    Show();
}

namespace {
float CanvasScale() {
    UIManager* ui = UIManager::instance;
    return ui && ui->canvas ? ui->canvas->scaleFactor() : 1.0f;
}
}  // namespace

// Screen pixels are divided by the canvas scale to get canvas units from the bottom left corner,
// hence the zero anchors. At scale 2, the screen point (600, 400) becomes (300, 200). A
// worldSize.x of 0 leaves the widget's size as it was.
void MainView::Follow(engine::RectTransform* widget, engine::GameObject* obj, Vec2 worldSize) {
    engine::Camera* cam = engine::Camera::main();
    if (!widget || !obj || !cam) return;
    const float s = CanvasScale();
    const Vec3 p = obj->transform()->position();
    const Vec3 screen = cam->WorldToScreenPoint(Vec3{p.x, p.y, 0});
    widget->anchorMin = widget->anchorMax = Vec2{0, 0};
    widget->anchoredPosition = Vec2{screen.x / s, screen.y / s};
    widget->transform()->SetLocalEulerAngles(Vec3{0, 0, obj->transform()->eulerAngles().z});
    if (worldSize.x > 0) {
        // The widget covers the object whatever the screen's shape: its size is the object's
        // size on screen.
        const Vec3 a =
            cam->WorldToScreenPoint(Vec3{p.x - worldSize.x / 2, p.y - worldSize.y / 2, 0});
        const Vec3 b =
            cam->WorldToScreenPoint(Vec3{p.x + worldSize.x / 2, p.y + worldSize.y / 2, 0});
        widget->sizeDelta = Vec2{std::fabs(b.x - a.x) / s, std::fabs(b.y - a.y) / s};
    }
}

void MainView::UpdateButton(engine::GameObject* gameObj, int index) {
    if (index < 0 || index >= static_cast<int>(buttons.size())) return;
    // The bar's length excludes its round ends: length 3 with radius 0.5 gives a size of 4 by 1.
    // An object without a HeavyButtonScript keeps the size at zero, so only position and rotation
    // follow.
    Vec2 size;
    if (auto* bar = gameObj->GetComponent<HeavyButtonScript>())
        size = Vec2{bar->obstacle.length + 2 * bar->obstacle.radius, 2 * bar->obstacle.radius};
    auto* rect = buttons[index]->gameObject()->GetComponent<engine::RectTransform>();
    Follow(rect, gameObj, size);
    if (carried_.size() < buttons.size()) carried_.resize(buttons.size(), false);
    // A bar that has left the screen leaves its button behind at its resting place: the title
    // never loses its play button.
    UIManager* ui = UIManager::instance;
    // Without a canvas the limit is so large that only the lower and left edges count.
    const Vec2 canvas = ui && ui->canvas ? ui->canvas->size() : Vec2{1e9f, 1e9f};
    const Vec2 p = rect->anchoredPosition;
    // Only the widget's anchored point is tested, edges included, so a bar partly off the screen
    // still carries its button.
    carried_[index] = p.x >= 0 && p.y >= 0 && p.x <= canvas.x && p.y <= canvas.y;
}

engine::Color MainView::GetButtonColor(int index) {
    if (index < 0 || index >= static_cast<int>(buttons.size())) return engine::Color{1, 1, 1, 1};
    auto* img = buttons[index]->gameObject()->GetComponent<engine::Image>();
    return img ? img->color : engine::Color{1, 1, 1, 1};
}

void MainView::UpdateLogoZan(engine::GameObject* gameObj) {
    // At scale 1 the word covers 13 by 5 world units, at 0.5 it covers 6.5 by 2.5. While no
    // resting width is set, a width of 0 tells Follow to leave the size alone.
    const Vec3 s = gameObj->transform()->localScale();
    Follow(logo_zan, gameObj, Vec2{logoRestSize.x > 0 ? 13.0f * s.x : 0, 5.0f * s.y});
    zanCarried_ = true;
}

void MainView::UpdateLogoDor(engine::GameObject* gameObj) {
    const Vec3 s = gameObj->transform()->localScale();
    Follow(logo_dor, gameObj, Vec2{logoRestSize.x > 0 ? 13.0f * s.x : 0, 5.0f * s.y});
    dorCarried_ = true;
}

void MainView::LateUpdate() {
    // Widgets nothing carried this frame stand at their resting places in the column.
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->column || !ui->canvas) return;
    const Vec2 canvasSize = ui->canvas->size();
    const Vec2 centre = canvasSize * 0.5f;
    // Undoes what Follow changed: anchors, position, size and tilt. On a 1080 by 1920 canvas, a
    // resting place of (0, -200) becomes (540, 760).
    auto rest = [&](engine::RectTransform* r, Vec2 pos, Vec2 size) {
        if (!r) return;
        r->anchorMin = r->anchorMax = Vec2{0, 0};
        r->anchoredPosition = centre + pos;
        r->sizeDelta = size;
        r->transform()->SetLocalEulerAngles(Vec3{});
    };
    carried_.resize(buttons.size(), false);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!carried_[i] && i < restPositions.size())
            rest(buttons[i]->gameObject()->GetComponent<engine::RectTransform>(), restPositions[i],
                 restSizes[i]);
        // Cleared even for a button without a resting place, so that a mark counts for one frame
        // only.
        carried_[i] = false;
    }
    if (!zanCarried_) rest(logo_zan, logoZanRest, logoRestSize);
    if (!dorCarried_) rest(logo_dor, logoDorRest, logoRestSize);
    zanCarried_ = dorCarried_ = false;
}

void MainView::BackKeyPressed() {
    if (!engine::Application::canQuit()) return;
    engine::Log::Info("back on the title screen: leaving the game");
    // Only raises a flag; the quitting itself is left to whoever reads it.
    if (UIManager* ui = UIManager::instance.Need()) ui->quitRequested = true;
}
