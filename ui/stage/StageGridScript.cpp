/*
 * Fills the stage list with sections and then sets its height from them. OnEnable calls Populate,
 * which asks PlayFront for the stages and themes, makes a section for each stage through
 * sectionTemplate, and adds up the sections' heights, gaps and padding.
 */
#include "ui/stage/StageGridScript.h"

#include "engine/core/Log.h"
#include "engine/widgets/LayoutGroup.h"
#include "engine/widgets/RectTransform.h"
#include "game/PlayFront.h"
#include "game/ThemePack.h"
#include "ui/stage/StageSectionScript.h"

void StageGridScript::OnEnable() {
    if (!populated) Populate();
}

void StageGridScript::Populate() {
    PlayFront* play = PlayFront::instance.Need();
    if (!play || !sectionTemplate) return;
    // Set only once the game and the template are there, so an enable that comes too early leaves
    // the list to be filled by a later one.
    populated = true;
    const std::vector<Theme>& themes = play->themes();
    int k = 0;
    for (const Stage& stage : play->GetStages()) {
        StageSectionScript* section = sectionTemplate(transform());
        section->gameObject()->SetName("stage" + std::to_string(k));
        Theme theme = themes.empty() ? Theme{} : themes.front();
        if (stage.theme_index >= static_cast<int>(themes.size()) || stage.theme_index < 0)
            engine::Log::Info("theme index was out of range");
        else
            theme = themes[static_cast<size_t>(stage.theme_index)];
        section->Setup(stage.id, k + 1, stage.title, theme, stage);
        ++k;
    }
    // The list is as tall as its sections, so that it can be scrolled to its end.
    auto* self = gameObject()->GetComponent<engine::RectTransform>();
    auto* layout = gameObject()->GetComponent<engine::LayoutGroup>();
    if (!self || !layout) return;
    float h = layout->padding.z + layout->padding.w;
    int shown = 0;
    for (engine::Transform* ch : transform()->children())
        if (auto* r = ch->gameObject()->GetComponent<engine::RectTransform>()) {
            h += r->sizeDelta.y;
            ++shown;
        }
    // Gaps lie only between sections: two of height 600 with spacing 36 and padding 24 and 60 give
    // 1320.
    if (shown > 1) h += layout->spacing * static_cast<float>(shown - 1);
    self->sizeDelta.y = h;
}
