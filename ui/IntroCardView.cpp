#include "ui/IntroCardView.h"

#include "engine/core/Scene.h"
#include "engine/platform/Preferences.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "ui/GameView.h"
#include "ui/IntroCards.h"
#include "ui/LevelPlateScript.h"
#include "ui/UIArt.h"
#include "ui/UIManager.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace UIArt;

bool IntroCardView::enabled = false;

IntroCardView::~IntroCardView() {
    instance.Release(this);
}

void IntroCardView::Awake() {
    instance.Claim(this);
    ViewScript::Awake();
}

void IntroCardView::Update() {
    PlayFront* play = PlayFront::instance;
    const LevelData* level = play ? play->levelInPlay() : nullptr;
    if (UIManager::state_ != GameState::gameView || !level) {
        if (isShown()) Hide();
        checkedLevel_ = nullptr;
        return;
    }
    if (!enabled || isShown() || play->IsReplaying()) return;
    if (checkedLevel_ == level && checkedLevelId_ == play->levelInPlayId()) return;
    checkedLevel_ = level;
    checkedLevelId_ = play->levelInPlayId();
    const std::vector<ObstacleType> kinds = KindsToIntroduce(*level, engine::Preferences::Shared());
    if (!kinds.empty()) ShowKind(kinds.front());
}

void IntroCardView::ShowKind(ObstacleType type) {
    const IntroCard* card = IntroCardFor(type);
    if (!card) return;
    showing_ = type;
    if (picture) picture->sprite = IntroPicture(type);
    if (line) line->text = L(card->textKey);
    // The card takes the first touch, so nothing sends the plate away early: it would run its
    // whole greeting behind the veil, a second name under the top bar's.
    if (GameView::instance && GameView::instance->levelPlate)
        GameView::instance->levelPlate->Drop();
    Show();
}

void IntroCardView::OKButtonTapped() {
    if (!isShown()) return;
    engine::Preferences::Shared().SetInt(IntroSeenKey(showing_), 1);
    Hide();
    // The same level may bring another new kind: look again next frame.
    checkedLevel_ = nullptr;
}

void BuildIntroCardView(engine::Scene& s, GameObject* safe) {
    GameObject* holder = Fill(s, "Intro Card View", safe);
    GameObject* c = Fill(s, "Intro Card Content", holder);
    auto* view = holder->AddComponent<IntroCardView>();
    view->container = c;
    // The veil keeps fingers off the field while the card is up.
    GameObject* veil = s.CreateObject("Veil", c->transform());
    auto* vr = veil->AddComponent<engine::RectTransform>();
    vr->Stretch();
    vr->SetOffsetMin(Vec2{-4000, -4000});
    vr->SetOffsetMax(Vec2{4000, 4000});
    veil->AddComponent<engine::Image>()->color = Color{0.08f, 0.05f, 0.03f, 0.5f};
    // From the top: the picture, the line in the room between it and the button (in every
    // language the line shrinks to fit that room rather than run into the picture), the button.
    GameObject* panel = Node(s, "Panel", c, Vec2{0.5f, 0.5f}, Vec2{0, 20}, Vec2{860, 1100});
    Panel(s, panel, 80);
    GameObject* pic = Node(s, "Picture", panel, Vec2{0.5f, 1}, Vec2{0, -300}, Vec2{520, 520});
    view->picture = pic->AddComponent<engine::Image>();
    view->picture->raycastTarget = false;
    view->line = Label(s, panel, "", 54, kInk, Vec2{0.5f, 0}, Vec2{0, 385}, Vec2{760, 270});
    view->line->wrap = true;
    view->line->bestFit = true;
    view->line->minSize = 34;
    view->line->shadow = false;
    view->okButton = PillButton(s, panel, "intro_ok", Vec2{0.5f, 0}, Vec2{0, 140}, Vec2{480, 160},
                                kGreen, "check", L("GOT IT"), 60);
    ViewScript::Wire(view->okButton, [view] { view->OKButtonTapped(); });
}
