/*
 * Lays the stage cards out on a strip and scrolls it by writing the strip's anchored x. Init makes
 * or reuses the cards and places them; Setup must follow, since it picks the opening card and
 * brings the cells' visibility in line with shown_. From then on pos holds the scroll position:
 * drags change it directly, while a release or an arrow goes through ScrollToIndex, whose glide
 * Update plays. UpdateScroll carries pos to the strip and reports a change of index.
 */
#include "ui/stage/StagePicker2.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/RectTransform.h"
#include "game/PlayFront.h"
#include "support/EzLerp.h"
#include "ui/stage/StageScript.h"

using engine::Vec2;

float StagePicker2::CardX(int k) const {
    return stageSections[static_cast<size_t>(k)]->rTRN->anchoredPosition.x;
}

// With a view 1000 wide and cards of 860, margin is 70 and cards stand 895 apart; card 2 is at
// 1860, so the strip rests at -1790.
float StagePicker2::RestPosition(int k) const {
    return margin - CardX(k);
}

void StagePicker2::FitCard() {
    const auto* view = gameObject()->GetComponent<engine::RectTransform>();
    const engine::Rect r = view->rect();
    const float h = r.height * 0.96f;
    // A view of 2000 by 1000 gives a height of 960 and a width of 710.4, as the proportion limits
    // it before the 0.86 share does.
    cardSize = Vec2{std::min(r.width * 0.86f, h * 0.74f), h};
}

void StagePicker2::DestroyCards() {
    engine::Scene& scene = *gameObject()->scene();
    for (StageScript* card : stageSections) {
        // Switched off first, so that an old card is out of sight whenever the scene gets round to
        // removing it.
        card->gameObject()->SetActive(false);
        scene.Destroy(card->gameObject());
    }
    stageSections.clear();
}

void StagePicker2::Init() {
    PlayFront* play = PlayFront::instance.Need();
    if (!play || !rTRN || !cardTemplate) {
        DestroyCards();
        return;
    }
    const std::vector<Stage> stages = play->GetStages();
    const int n = static_cast<int>(stages.size());
    // Must be read before FitCard overwrites cardSize, or a changed view would go unnoticed and
    // cards of the old size would be kept.
    const Vec2 lastSize = cardSize;
    FitCard();
    // The cards of the last showing are set up again when as many of the same size are wanted.
    const bool keepCards = static_cast<int>(stageSections.size()) == n && cardSize == lastSize;
    if (!keepCards) DestroyCards();
    const float W = gameObject()->GetComponent<engine::RectTransform>()->rect().width;
    const float w = cardSize.x;
    margin = (W - w) / 2;
    // Margins at both ends, the cards, and half a margin between neighbours: three cards of 860
    // with margin 70 make 2790.
    rTRN->sizeDelta.x = 2 * margin + static_cast<float>(n) * w +
                        static_cast<float>(std::max(n - 1, 0)) * margin / 2;
    // Canvas units per screen pixel. This is the view's width over the screen's only when the
    // view spans the screen; in the portrait column of a wide window it does not, and the strip
    // must still follow the finger.
    const engine::Canvas* canvas = rTRN->canvas();
    scale = canvas && canvas->scaleFactor() > 0
                ? 1.0f / canvas->scaleFactor()
                : W / static_cast<float>(std::max(engine::Screen::width(), 1));
    const std::vector<Theme>& themes = play->themes();
    std::vector<StageCardView> views = play->OpenStageCards(stages);
    for (int k = 0; k < n; ++k) {
        const Stage& stage = stages[static_cast<size_t>(k)];
        StageScript* card = keepCards ? stageSections[static_cast<size_t>(k)]
                                      : cardTemplate(rTRN->transform(), cardSize);
        card->gameObject()->SetName("stage" + std::to_string(k));
        const bool inRange =
            stage.theme_index >= 0 && stage.theme_index < static_cast<int>(themes.size());
        const Theme theme = inRange ? themes[static_cast<size_t>(stage.theme_index)]
                                    : (themes.empty() ? Theme{} : themes.front());
        StageCardView& view = views[static_cast<size_t>(k)];
        card->Setup(k + 1, stage.title, theme, stage, view.levels);
        if (!keepCards) stageSections.push_back(card);
        card->rTRN->anchoredPosition.x = (w + margin / 2) * static_cast<float>(k) + margin;
        // Comes after Setup, because the lock text reads the required score from the stage that
        // Setup stores in the card.
        card->Init(view.locked);
    }
}

void StagePicker2::Setup() {
    if (stageSections.empty()) return;
    if (PlayFront* play = PlayFront::instance.Need()) {
        // Stage ids count from 1 and cards from 0, so a focusStage of 4 opens card 3. When no id
        // is found the previous index stays.
        const int s = focusStage > 0 ? focusStage : play->GetStageIDforLevel(play->level_id());
        if (s > 0) index = s - 1;
    }
    focusStage = 0;
    // A stage id beyond the cards (a gap in the catalogue) must not index past the list.
    index = std::clamp(index, 0, static_cast<int>(stageSections.size()) - 1);
    pos = rTRN->anchoredPosition;
    pos.x = RestPosition(index);
    rTRN->anchoredPosition = pos;
    UpdateButtons();
    lastIndex = index;
    aimPosX = pos.x;
    // ShowCards skips cards whose flag already matches, so cells and flags are both reset to
    // hidden before it decides anew.
    for (StageScript* card : stageSections) card->HideNow();
    shown_.assign(stageSections.size(), false);
    ShowCards(true);
}

bool StagePicker2::WholeOnScreen(int k) const {
    Vec2 c[4];
    stageSections[static_cast<size_t>(k)]->rTRN->GetScreenCorners(c);
    const float w = static_cast<float>(engine::Screen::width());
    // Half a pixel of slack on each side keeps rounding from making a card that just fits count as
    // cut off. Only the horizontal extent is tested.
    for (const Vec2& p : c)
        if (p.x < -0.5f || p.x > w + 0.5f) return false;
    return true;
}

void StagePicker2::ShowCards(bool now) {
    shown_.resize(stageSections.size(), false);
    for (int k = 0; k < static_cast<int>(stageSections.size()); ++k) {
        // In a wide window the neighbours stand whole beside the centred card; bare, they
        // would look unfinished.
        const bool want = k == index || WholeOnScreen(k);
        if (want == shown_[static_cast<size_t>(k)]) continue;
        shown_[static_cast<size_t>(k)] = want;
        StageScript* card = stageSections[static_cast<size_t>(k)];
        if (want)
            now ? card->ShowNow() : card->Show();
        else
            now ? card->HideNow() : card->Hide();
    }
}

void StagePicker2::OnBeginDrag(const engine::PointerEventData&) {
    // While free is false Update leaves pos alone, so a glide still running cannot pull against
    // the finger.
    free = false;
    speedX = 0;
    UpdateScroll();
}

void StagePicker2::OnDrag(const engine::PointerEventData& e) {
    free = false;
    // A running average that leans on earlier events, so one jerky last movement does not decide
    // where the strip lands.
    speedX = 0.7f * speedX + 0.3f * e.delta.x * scale;
    pos.x += scale * e.delta.x;
    UpdateScroll();
}

void StagePicker2::OnEndDrag(const engine::PointerEventData&) {
    free = true;
    int target = index;
    float best = 10000;
    for (int k = 0; k < static_cast<int>(stageSections.size()); ++k) {
        // The distance from card k's rest position to where the strip would drift. With cards 895
        // apart, pos.x 0 and speedX -40, the drift is -520: card 0 is 520 away and card 1 only
        // 375, so card 1 wins.
        const float d = std::fabs(CardX(k) - margin + pos.x + speedFactor * speedX);
        if (d < best) {
            best = d;
            target = k;
        }
    }
    ScrollToIndex(target);
}

void StagePicker2::ScrollToIndex(int toIndex) {
    index = toIndex;
    fromPosX = pos.x;
    fromTime = engine::Time::time();
    aimPosX = stageSections.empty() ? pos.x : RestPosition(index);
    // Longer ways take more time, but far less than in proportion: 100 units take 0.3 s and 400
    // take 0.4 s.
    scrollDuration = 0.2f + 0.01f * std::sqrt(std::fabs(fromPosX - aimPosX));
    free = true;
}

void StagePicker2::Update() {
    if (!free) return;
    const float t = engine::Time::time() - fromTime;
    if (t < scrollDuration) {
        pos.x = EzLerp::EaseOutCubic(fromPosX, aimPosX, t, scrollDuration);
        UpdateScroll();
    } else {
        pos.x = aimPosX;
        UpdateButtons();
    }
}

void StagePicker2::UpdateScroll() {
    if (rTRN) rTRN->anchoredPosition = pos;
    if (!stageSections.empty()) ShowCards(false);
    // lastIndex makes this fire once per change of index, though UpdateScroll runs on every drag
    // event and glide frame.
    if (index != lastIndex && !stageSections.empty()) {
        lastIndex = index;
        engine::Log::InfoParts("stage card shown: ", index + 1);
        if (onIndexShown) onIndexShown();
    }
}

void StagePicker2::LeftButtonTapped() {
    index = std::max(0, index - 1);
    ScrollToIndex(index);
    // Refreshes the arrows and dots at the tap, without waiting for the glide to end.
    UpdateButtons();
}

void StagePicker2::RightButtonTapped() {
    index = std::min(static_cast<int>(stageSections.size()) - 1, index + 1);
    ScrollToIndex(index);
    UpdateButtons();
}

void StagePicker2::UpdateButtons() {
    const int n = static_cast<int>(stageSections.size());
    if (rightButton) rightButton->SetActive(index < n - 1);
    if (leftButton) leftButton->SetActive(index > 0);
    if (closeButton) closeButton->SetActive(true);
    if (onIndexShown) onIndexShown();
}
