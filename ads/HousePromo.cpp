/*
 * Chooses what the house adverts promote and words it. Next alternates between a stage looked up
 * in the running game and the hint replay, and each Promo is a snapshot of the score and threshold
 * at that moment. Holders of a Promo can ask Outdated whether the live score has since overtaken
 * it.
 */
#include "ads/HousePromo.h"

#include "ads/ShellArt.h"
#include "game/PlayFront.h"

namespace ads {

// One counter for all callers of Next, so a banner turn also moves on what the next card or
// interstitial will show.
int HousePromo::turn = 0;

std::optional<Promo> HousePromo::LockedStage() {
    // The shell runs without play in its own tests.
    PlayFront* play = PlayFront::instance;
    if (!play) return std::nullopt;
    for (const Stage& stage : play->GetStages()) {
        // A stage the score has already opened is not worth promoting, even before its
        // first level is marked unlocked.
        if (stage.required_score_to_unlock <= play->score() || !play->IsStageLocked(stage.id))
            continue;
        Promo p;
        p.kind = Promo::Kind::LockedStage;
        p.stageTitle = art::L(stage.title);
        p.threshold = stage.required_score_to_unlock;
        p.score = play->score();
        const auto& themes = play->themes();
        // With an index outside the themes the promotion is still made, with a null picture and
        // the default colour.
        if (stage.theme_index >= 0 && stage.theme_index < static_cast<int>(themes.size())) {
            p.picture = themes[stage.theme_index].illustration;
            p.color = themes[stage.theme_index].stageColor;
        }
        return p;
    }
    return std::nullopt;
}

Promo HousePromo::HintReplay() {
    return Promo{};
}

Promo HousePromo::Next() {
    // Even counts (0, 2, 4) try the stage, odd ones give the hint. The count advances even when no
    // stage is found, and that turn falls through to the hint.
    if (turn++ % 2 == 0)
        if (auto stage = LockedStage()) return *stage;
    return HintReplay();
}

// Compares with the live score, not the one stored in the promotion. A hint promotion never goes
// out of date, and without play nothing does.
bool HousePromo::Outdated(const Promo& p) {
    const PlayFront* play = PlayFront::instance;
    return p.kind == Promo::Kind::LockedStage && play && play->score() >= p.threshold;
}

std::string Promo::Headline() const {
    return kind == Kind::LockedStage ? stageTitle : art::L("Stuck on a level?");
}

std::string Promo::Line() const {
    if (kind == Kind::LockedStage)
        return art::Format(art::L("Opens at {0} solved levels"), {std::to_string(threshold)});
    return art::L("The hint button replays the way, stroke by stroke");
}

std::string Promo::BannerText() const {
    if (kind == Kind::LockedStage)
        return art::Format(art::L("{0} opens at {1} solved levels"),
                           {stageTitle, std::to_string(threshold)});
    return art::L("Stuck? The hint button shows the way");
}

}  // namespace ads
