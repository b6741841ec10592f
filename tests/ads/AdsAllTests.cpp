/*
 * Plays the advertising layer against a scripted SDK and checks when interstitials, banners and
 * rewarded videos are requested, shown or replaced by house adverts. AdsTest supplies the SDK, the
 * wall clock and the collected events; AdsRun builds a scene over them and ticks it once, which
 * already triggers the first requests. Interstitial pacing follows `wall`, while the load timer
 * and the video throttle follow scene ticks. A test therefore moves `wall` or calls RunSeconds,
 * depending on which of the two it means to advance.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>

#include "AdsTestRig.h"

using ads::AdsAll;
using ads::AdsNetwork;

namespace {

// ---- interstitial pacing ----

struct Chance {
    int run;    // 0: the app's first run; 1: a later start of the app
    double at;  // wall seconds after the run's start
    bool fill;  // the SDK has an interstitial loaded
    bool network;
    bool house;         // the house interstitial can be shown
    const char* shown;  // the value logged under "ShowInterstitial"; null: no chance taken
    double clockAfter;  // lastInterstitialTime afterwards, relative to the run's start
};

struct PacingCase {
    const char* name;
    std::vector<Chance> chances;
};

class PacingTest : public AdsTest, public ::testing::WithParamInterface<PacingCase> {
  protected:
    // The availability callback reads this through `this` at call time, so each chance can change
    // it without installing the callback again.
    bool house_ = false;
    int houseShows_ = 0;
};

// Replays one row's chances in order. A new run number builds a new AdsRun over the same
// preferences store, so whatever an earlier run saved there is seen by the later one.
TEST_P(PacingTest, ChancesFollowTheClock) {
    std::optional<AdsRun> run;
    int current = -1;
    double runStart = 0;
    for (const Chance& c : GetParam().chances) {
        SCOPED_TRACE(testing::Message() << "run " << c.run << " at +" << c.at);
        if (c.run != current) {
            // The old run has to go before the next is built: its destructor clears the shared
            // pacingClock, which would take the new run's clock away.
            run.reset();
            // The gap is far longer than either wait. A refusal early in the next run therefore
            // shows that waiting counts from that run's start, not from the last show of the run
            // before.
            wall += 10000;
            runStart = wall;
            run.emplace(sdk, wall);
            run->all->houseInterstitialAvailable = [&] { return house_; };
            run->all->showHouseInterstitial = [&] { ++houseShows_; };
            current = c.run;
        }
        sdk.fill.interstitial = c.fill;
        sdk.network = c.network;
        house_ = c.house;
        // A fresh load so that `fill` decides whether one is ready.
        run->net->RequestInterstitial(ads::InterstitialPlacement::TopPrice);
        // Set from the run's start, not added to the previous chance, so the times in a row are
        // absolute within their run.
        wall = runStart + c.at;
        const int shows = sdk.interstitialShows;
        const size_t logged = events.size();
        run->all->ShowInterstitial();
        if (c.shown) {
            ASSERT_EQ(events.size(), logged + 1);
            EXPECT_EQ(events.back(), (AnalyticsEvent{"Internstital", "ShowInterstitial", c.shown}));
            EXPECT_EQ(sdk.interstitialShows - shows,
                      std::string(c.shown) == "ScriptedAdapter" ? 1 : 0);
            // Once a chance is taken the flag is down, and the wait drops from 60 s to 35 s for
            // this run and later ones.
            EXPECT_FALSE(AdsAll::FirstInterstitialFlag());
        } else {
            EXPECT_EQ(events.size(), logged);
            EXPECT_EQ(sdk.interstitialShows, shows);
        }
        EXPECT_DOUBLE_EQ(run->all->lastInterstitialTime - runStart, c.clockAfter);
    }
}

// In the first row +80 is refused because only 20 s have passed since +60, and +95 is taken at
// exactly 35 s. In the second row the chance at +61 shows nothing yet moves the clock, so +90 is
// refused after 29 s; at +170 both adverts are available and the SDK's wins over the house one. In
// the third row no chance is taken in run 0, so run 1 still has to wait 60 s and +40 is refused.
INSTANTIATE_TEST_SUITE_P(
    Ads, PacingTest,
    ::testing::Values(PacingCase{"FirstRunWaitsSixtyThenThirtyFive",
                                 {{0, 30, true, true, false, nullptr, 0},
                                  {0, 60, true, true, false, "ScriptedAdapter", 60},
                                  {0, 80, true, true, false, nullptr, 60},
                                  {0, 95, true, true, false, "ScriptedAdapter", 95},
                                  // A later start waits 35 s from its start, no longer 60.
                                  {1, 30, true, true, false, nullptr, 0},
                                  {1, 35, true, true, false, "ScriptedAdapter", 35}}},
                      PacingCase{"ChanceWithoutAdvertStillMovesTheClock",
                                 {{0, 61, false, true, false, "NoAds_HasWify", 61},
                                  {0, 90, true, true, false, nullptr, 61},
                                  {0, 96, false, false, false, "NoAds_NoWify", 96},
                                  {0, 131, false, true, true, "InterMyAds", 131},
                                  {0, 170, true, true, true, "ScriptedAdapter", 170}}},
                      PacingCase{"FirstFlagSurvivesRunsWithoutATakenChance",
                                 {{0, 59, true, true, false, nullptr, 0},
                                  {1, 40, true, true, false, nullptr, 0},
                                  {1, 60, true, true, false, "ScriptedAdapter", 60}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pacing once followed the wall clock: set back an hour, it kept every advert away for the
// session. Its own clock is the system's monotonic one, whatever the wall clock says.
TEST(AdsPacingClock, IsTheMonotonicClock) {
    // The test reads the real clock, so no override may be left installed; AdsRun clears its own
    // when it is destroyed.
    ASSERT_FALSE(AdsAll::pacingClock);
    using namespace std::chrono;
    const double steady = duration<double>(steady_clock::now().time_since_epoch()).count();
    const double wallNow = duration<double>(system_clock::now().time_since_epoch()).count();
    const double now = AdsAll::Now();
    EXPECT_NEAR(now, steady, 60);
    // If the two clocks happened to read alike, the check above would pass for either of them and
    // prove nothing.
    EXPECT_GT(std::abs(now - wallNow), 3600) << "the two clocks must be told apart";
}

TEST_F(AdsTest, HouseInterstitialIsShownWhenTheSdkHasNone) {
    AdsRun run(sdk, wall);
    int house = 0;
    run.all->houseInterstitialAvailable = [] { return true; };
    run.all->showHouseInterstitial = [&] { ++house; };
    sdk.fill.interstitial = false;
    // The run's start has already made a request with the default fill. This one, made after fill
    // went false, decides that the SDK has nothing to show.
    run.net->RequestInterstitial(ads::InterstitialPlacement::Plain);
    wall += 61;
    run.all->ShowInterstitial();
    EXPECT_EQ(house, 1);
}

TEST_F(AdsTest, FrequencyAndRemovalFlagGateTheChance) {
    AdsRun run(sdk, wall);
    run.all->interstitialFrequency = 2;
    wall += 100;
    run.all->ShowInterstitial();  // first of two chances needed
    EXPECT_EQ(sdk.interstitialShows, 0);
    EXPECT_EQ(run.all->interstitialOpportunityCount, 1);
    // Comes at the same wall time as the first call and still goes through, so a chance that is
    // only counted does not move the pacing clock.
    run.all->ShowInterstitial();
    EXPECT_EQ(sdk.interstitialShows, 1);
    EXPECT_EQ(run.all->interstitialOpportunityCount, 0);

    run.all->interstitialFrequency = 0;
    run.all->_removeFullScreenIn1Section = true;
    // The earlier advert has been shown, so a new one is loaded; what holds it back below is then
    // the removal flag, not an empty slot.
    run.net->RequestInterstitial(ads::InterstitialPlacement::Plain);
    wall += 100;
    const size_t logged = events.size();
    run.all->ShowInterstitial();
    // Taken (the clock moves) but nothing shown and nothing logged.
    EXPECT_EQ(sdk.interstitialShows, 1);
    EXPECT_EQ(events.size(), logged);
    EXPECT_DOUBLE_EQ(run.all->lastInterstitialTime, wall);
}

// ---- loading ----

TEST_F(AdsTest, StartRequestsBannerAndMidPriceInterstitialWithoutPersonalData) {
    AdsRun run(sdk, wall);
    EXPECT_TRUE(sdk.initialized);
    EXPECT_TRUE(sdk.bannerShown);  // at the end of the first frame
    ASSERT_EQ(sdk.CountLoads("banner"), 1);
    EXPECT_TRUE(sdk.LastLoad("banner")->request.keywords.empty());
    ASSERT_EQ(sdk.CountLoads("interstitial"), 1);
    const auto* inter = sdk.LastLoad("interstitial");
    EXPECT_EQ(inter->placement,
              AdsNetwork::PlacementId(ads::InterstitialPlacement::MidPrice, false));
    EXPECT_EQ(inter->request.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(inter->request.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
    EXPECT_FALSE(inter->request.tagForChildDirectedTreatment);
    EXPECT_EQ(inter->request.testDevices, std::vector<std::string>{ads::kEmulatorTestDevice});
    // The rig turns preloadVideo off, so the start asks for no video.
    EXPECT_EQ(sdk.CountLoads("video"), 0);
}

TEST_F(AdsTest, HouseBannerStandsInWhenTheBannerFails) {
    // Set before the run is built, because the banner is already requested while AdsRun is being
    // constructed.
    sdk.fill.banner = false;
    AdsRun run(sdk, wall);
    EXPECT_TRUE(run.houseBanner);
    sdk.fill.banner = true;
    run.net->RequestBanner();
    EXPECT_FALSE(run.houseBanner);
    EXPECT_EQ(run.net->BannerHeightPixels(), sdk.bannerHeight);
}

TEST_F(AdsTest, LoadTimerRotatesPlacementsAndShowResetsTheRotation) {
    using P = ads::InterstitialPlacement;
    sdk.fill.interstitial = false;
    AdsRun run(sdk, wall);
    auto last = [&] { return sdk.LastLoad("interstitial")->placement; };
    auto id = [](P p) { return AdsNetwork::PlacementId(p, false); };
    // The start has already asked for MidPrice, so the timer begins at TopPrice; the fourth entry
    // shows the rotation wrapping round.
    const P expected[] = {P::TopPrice, P::MidPrice, P::Plain, P::TopPrice};
    for (P p : expected) {
        const int before = sdk.CountLoads("interstitial");
        // The steps of 0.25 s add up exactly in a float: 79 ticks here and one more below, so the
        // request must fall on the tick that reaches 20 s.
        run.RunSeconds(19.75f);
        EXPECT_EQ(sdk.CountLoads("interstitial"), before);  // not before 20 s
        run.RunSeconds(0.25f);
        ASSERT_EQ(sdk.CountLoads("interstitial"), before + 1);
        EXPECT_EQ(last(), id(p));
    }
    // A loaded advert is not replaced by the timer.
    sdk.fill.interstitial = true;
    run.RunSeconds(20);
    EXPECT_EQ(last(), id(P::MidPrice));
    const int loaded = sdk.CountLoads("interstitial");
    run.RunSeconds(20);
    EXPECT_EQ(sdk.CountLoads("interstitial"), loaded);
    // A show sends the next request to the top-price placement.
    wall += 100;
    // The last timed request was MidPrice, so without the reset to index 0 the next one would be
    // Plain.
    run.all->ShowInterstitial();
    EXPECT_EQ(sdk.interstitialShows, 1);
    EXPECT_EQ(run.all->_indexrequest, 0);
    run.RunSeconds(20);
    EXPECT_EQ(last(), id(P::TopPrice));
}

TEST_F(AdsTest, NewInterstitialReplacesOneStillLoading) {
    // Leaves the start's MidPrice load pending, so the Plain request arrives while another is
    // still under way.
    sdk.loadsFinishAtOnce = false;
    AdsRun run(sdk, wall);
    run.net->RequestInterstitial(ads::InterstitialPlacement::Plain);
    sdk.FinishLoads();
    EXPECT_TRUE(run.net->IsInterstitialLoaded());
    EXPECT_EQ(sdk.LastLoad("interstitial")->placement,
              AdsNetwork::PlacementId(ads::InterstitialPlacement::Plain, false));
}

// ---- rewarded video ----

TEST_F(AdsTest, NoVideoShowsTipAndRequestsAtMostEverySevenSeconds) {
    sdk.fill.video = false;
    AdsRun run(sdk, wall);
    struct Tap {
        float after;  // game seconds since the previous tap
        // Video loads in total up to and including this tap, not the number it caused.
        int requests;
    };
    // Counted from the first tap's request, the taps fall at 0, 3, 6.75, 7.25 and 8.25 s. The
    // third is still inside the 7 s, the fourth asks again, and the fifth comes only 1 s after
    // that.
    const Tap taps[] = {{0, 1}, {3, 1}, {3.75f, 1}, {0.5f, 2}, {1, 2}};
    int n = 0;
    for (const Tap& t : taps) {
        SCOPED_TRACE(testing::Message() << "tap " << n);
        run.RunSeconds(t.after);
        run.all->ShowVideo([] { FAIL() << "no video was shown"; });
        ++n;
        EXPECT_EQ(run.tips.size(), static_cast<size_t>(n));
        EXPECT_EQ(run.tips.back(), "No Video available! Check Wifi");
        EXPECT_EQ(run.tipSeconds, 2);
        EXPECT_EQ(sdk.CountLoads("video"), t.requests);
    }
    EXPECT_EQ(sdk.LastLoad("video")->placement, AdsNetwork::RewardedPlacementId(false));
}

TEST_F(AdsTest, WatchedVideoStartsTheReplayAtTheEndOfTheFrame) {
    AdsRun run(sdk, wall);
    run.all->RequestVideo();
    int watched = 0;
    run.all->ShowVideo([&] { ++watched; });
    EXPECT_EQ(sdk.videoShows, 1);
    EXPECT_TRUE(run.tips.empty());

    // The reward arrives during this frame's updates: nothing runs until the frame is over.
    struct Rewarder : engine::Behaviour {
        ads::ScriptedAds* sdk = nullptr;
        int* watched = nullptr;
        // Starts at -1 so that an Update that never ran is not mistaken for one that saw 0.
        int seenInFrame = -1;
        void Update() override {
            if (!sdk) return;
            sdk->WatchVideoToTheEnd();
            seenInFrame = *watched;
            // Makes the reward a single shot, since later ticks return at the null check.
            sdk = nullptr;
        }
    };
    auto* r = run.scene().CreateObject("Rewarder")->AddComponent<Rewarder>();
    r->sdk = &sdk;
    r->watched = &watched;
    run.scene().Tick(1.0f / 60);
    EXPECT_EQ(r->seenInFrame, 0);
    EXPECT_EQ(watched, 1);
    EXPECT_TRUE(run.net->_isReceiveReward);
    // Closing asked for the next video at once, past the 7-second throttle.
    EXPECT_EQ(sdk.CountLoads("video"), 2);
    // Further frames must not run the callback a second time.
    run.RunSeconds(1);
    EXPECT_EQ(watched, 1);
}

TEST_F(AdsTest, VideoClosedEarlyGivesNothingAndRequestsTheNextAtOnce) {
    AdsRun run(sdk, wall);
    run.all->RequestVideo();
    int watched = 0;
    run.all->ShowVideo([&] { ++watched; });
    run.scene().Tick(1.0f / 60);
    sdk.CloseVideoEarly();
    // One load came from RequestVideo and one from closing, with a single frame between them, so
    // closing does not wait for the throttle.
    EXPECT_EQ(sdk.CountLoads("video"), 2);
    run.RunSeconds(1);
    EXPECT_EQ(watched, 0);
    EXPECT_FALSE(run.net->_isReceiveReward);
    // The next one is there to watch.
    run.all->ShowVideo([&] { ++watched; });
    sdk.WatchVideoToTheEnd();
    // The callback runs only at the end of a frame, so the reward needs this tick to be counted.
    run.scene().Tick(1.0f / 60);
    EXPECT_EQ(watched, 1);
}

}  // namespace
