/*
 * Builds the launcher scene in code and keeps the chosen start level in the preferences. Build
 * creates the camera, the canvas and the controls, and stores the ones needed later in the picker
 * on the canvas object. Start then fills them from the saved values, without triggering a write.
 * From there each slider change passes through SetLevel, which saves at once, so the two buttons
 * have no level to hand over and just load the main scene.
 */
#include "ui/launcher/LevelPicker.h"

#include "data/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Render.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Text.h"
#include "support/Assets.h"
#include "ui/UIManager.h"
#include "ui/stage/StageArt.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

std::string L(const std::string& key) {
    return LocalizationManager::GetLocalizedValue(key, key);
}

engine::Button* PillButton(engine::Transform* parent, const std::string& name,
                           const std::string& caption, Vec2 pos, Color color) {
    using namespace StageArt;
    GameObject* o = Node(parent, name, {0.5f, 0.5f}, pos, {600, 170});
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    // Half the height of 170, which makes the short ends full half circles.
    img->cornerRadius = 85;
    img->shading = 0.12f;
    img->shadow = true;
    auto* b = o->AddComponent<engine::Button>();
    engine::Text* t = Label(o->transform(), caption, 78, kCream, {0.5f, 0.5f}, {0, 4}, {540, 150});
    t->outlineWidth = 4;
    t->outlineColor = kInk;
    return b;
}

}  // namespace

LevelPicker* LevelPicker::Build(engine::Scene& s) {
    using namespace StageArt;
    GameObject* camObj = s.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->backgroundColor = Color{0.20f, 0.13f, 0.09f, 1};
    // The camera is registered as the main one before any of the canvas is created.
    engine::Camera::SetMain(cam);

    GameObject* root = s.CreateObject("Canvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    // The picker shares the canvas object with the canvas it scales in Update, and every control
    // built below hangs under that object.
    auto* picker = root->AddComponent<LevelPicker>();
    picker->canvas = canvas;

    GameObject* bg = s.CreateObject("Background", root->transform());
    bg->AddComponent<engine::RectTransform>()->Stretch();
    auto* bgImg = bg->AddComponent<engine::Image>();
    bgImg->sprite = Assets::Texture("background0");
    // The background is stretched over the whole canvas, so it is kept out of hit testing and
    // takes no clicks.
    bgImg->raycastTarget = false;

    engine::Image* panel = Panel(root->transform(), "Panel", {0.5f, 0.5f}, {}, {920, 1240},
                                 Color{1.0f, 0.95f, 0.85f, 0.97f}, 80);
    panel->shadow = true;
    panel->shadowSoftness = 30;
    panel->shading = 0.05f;
    engine::Transform* p = panel->transform();
    engine::Text* title = Label(p, "ZANDOR", 170, kOrange, {0.5f, 1}, {0, -150}, {860, 220});
    title->outlineWidth = 9;
    title->outlineColor = kInk;
    // Left empty here; UpdateTexts fills it once Start runs. The level label below is filled by
    // Start too.
    picker->versionLabel = Label(p, "", 40, kInk, {0.5f, 1}, {0, -280}, {800, 60});
    picker->versionLabel->shadow = false;

    engine::Text* caption = Label(p, L("Start level"), 50, kInk, {0.5f, 0.5f}, {0, 190}, {800, 80});
    caption->shadow = false;
    picker->label = Label(p, "", 96, kCream, {0.5f, 0.5f}, {0, 90}, {800, 130});
    picker->label->outlineWidth = 6;
    picker->label->outlineColor = kInk;

    GameObject* sliderObj = Node(p, "slider", {0.5f, 0.5f}, {0, -40}, {720, 44});
    auto* track = sliderObj->AddComponent<engine::Image>();
    track->color = Color{kInk.r, kInk.g, kInk.b, 0.35f};
    track->cornerRadius = 22;
    auto* slider = sliderObj->AddComponent<engine::Slider>();
    GameObject* fill = Node(sliderObj->transform(), "Fill", {0, 0}, {}, {0, 0});
    auto* fillImg = fill->AddComponent<engine::Image>();
    fillImg->color = kOrange;
    fillImg->cornerRadius = 22;
    // The fill lies over the track, so it lets pointer hits through to the slider's track.
    fillImg->raycastTarget = false;
    GameObject* handle = Node(sliderObj->transform(), "Handle", {0, 0}, {}, {96, 52});
    auto* handleImg = handle->AddComponent<engine::Image>();
    handleImg->color = kCream;
    handleImg->cornerRadius = 48;
    handleImg->shadow = true;
    handleImg->shading = 0.1f;
    slider->fillRect = fill->GetComponent<engine::RectTransform>();
    slider->handleRect = handle->GetComponent<engine::RectTransform>();
    // Keeps the value on whole levels, so the cast to int in SetLevel drops no fraction.
    slider->wholeNumbers = true;
    // The listener ignores the value it is passed, because SetLevel reads the slider itself. It is
    // attached before Start sets the saved level, which is why Start has to use the call that does
    // not notify.
    slider->onValueChanged.AddListener([picker](float) { picker->SetLevel(); });
    picker->slider = slider;

    picker->playButton = PillButton(p, "play", L("PLAY"), {0, -250}, kOrange);
    picker->playButton->onClick.AddListener([picker] { picker->PlayButtonTapped(); });
    picker->videoButton = PillButton(p, "video", L("VIDEO"), {0, -450}, kTeal);
    picker->videoButton->onClick.AddListener([picker] { picker->VideoButtonTapped(); });
    return picker;
}

// Shows the saved choice. It relies on Build having set the slider and labels, though each one is
// checked, so a picker without them still loads its values.
void LevelPicker::Start() {
    engine::Log::Info("LevelPicker Start");
    engine::Preferences& prefs = engine::Preferences::Shared();
    // A first run has no saved level and starts at 1.
    const int v = prefs.GetInt("level", 1);
    (void)prefs.GetInt("bestLevel", v);
    // The range comes first: a value set before it would be clamped to the old range. Setting
    // it is not a choice of the player, so nothing is written.
    if (slider) {
        slider->minValue = 1;
        slider->maxValue = 20;
        // A notifying set would call SetLevel, and with a saved level of 1 that would also reset
        // the saved ratio, ranks and stage just by opening the launcher.
        slider->SetValueWithoutNotify(static_cast<float>(v));
    }
    if (label) label->text = "Level " + std::to_string(v);
    successRatio = prefs.GetFloat("successRatio", 0.6f);
    UpdateTexts();
}

// The match value is worked out again on every update, so a resized or rotated screen is followed
// without a resize event.
void LevelPicker::Update() {
    if (canvas)
        canvas->matchWidthOrHeight =
            UIManager::CanvasMatchFor(engine::Screen::width(), engine::Screen::height());
}

void LevelPicker::UpdateTexts() {
    if (versionLabel)
        versionLabel->text =
            engine::Application::productName() + " v" + engine::Application::version();
}

// Saves and shows the slider's level. Without a slider it acts as if level 1 had been chosen,
// including the reset that belongs to it.
void LevelPicker::SetLevel() {
    const int v = slider ? static_cast<int>(slider->value()) : 1;
    engine::Log::InfoParts("LevelPicker SetLevel: ", v);
    engine::Preferences& prefs = engine::Preferences::Shared();
    prefs.SetInt("level", v);
    if (label) label->text = "level " + std::to_string(v);
    // Level 1 means starting over, any other level keeps the rest of the progress. Moving to 7
    // writes only "level" = 7; moving back to 1 also puts the ratio back to 0.6 and both rank
    // values and the stage index to 0.
    if (v != 1) return;
    successRatio = 0.6f;
    prefs.SetFloat("successRatio", 0.6f);
    prefs.SetInt("RankLevel", 0);
    prefs.SetInt("RankScore", 0);
    prefs.SetInt("stageIndex", 0);
    UpdateTexts();
}

// Nothing is saved here: a moved slider has already written its level, and an untouched one leaves
// the preferences as they were.
void LevelPicker::PlayButtonTapped() {
    engine::Application::LoadScene("Main");
}

void LevelPicker::VideoButtonTapped() {
    // The flag is written before the scene load is requested, so it is in place by the time the
    // main scene starts.
    engine::Preferences::Shared().SetInt("videoRecording", 1);
    engine::Application::LoadScene("Main");
}
