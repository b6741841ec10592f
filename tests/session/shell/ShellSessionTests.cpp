// The publisher shell inside a whole game: the hint paid by a video, the banner's slot, the
// analytics file, the panels above the heads-up display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ads/AdsAll.h"
#include "ads/AdsNetwork.h"
#include "ads/HouseBanner.h"
#include "ads/InterMyAds.h"
#include "ads/MyAds.h"
#include "ads/MyRate.h"
#include "ads/ScriptedAds.h"
#include "ads/ShellArt.h"
#include "ads/ShellSeams.h"
#include "ads/ToastView.h"
#include "ads/VideoStandIn.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Render.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "support/SafeZone.h"
#include "tests/session/play/GameTestSupport.h"
#include "ui/GameView.h"
#include "ui/LevelCompleteView.h"
#include "ui/SettingsView.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;

// Base of the shell tests. The scripted ad SDK belongs to the fixture and not to the session, so
// its switches and counters outlive a session.reset() inside a test. Tests that need an ad kind to
// be missing set sdk.fill before StartShell, because the shell already makes requests while it
// starts.
class ShellSessionTest : public gametest::GameFixture {
  protected:
    // Leaves the shell options in the fixture's configure hook before StartGame, so the hook has
    // to be set first. It may be called again in the same test once the session has been reset;
    // both sessions then talk to the same sdk object.
    void StartShell(int width = 1080, int height = 1920) {
        configure = [this](SessionOptions& o) {
            o.publisherShell = true;
            o.adsSdk = &sdk;
        };
        StartGame({}, width, height);
    }
    // Reads the whole file afresh on each call, one entry per line. A file that cannot be opened
    // gives an empty vector instead of an error, so callers assert that there are lines before
    // they use back().
    std::vector<std::string> AnalyticsLines() {
        std::ifstream in(fs::path(tmp_.path()) / "data" / "analytics.jsonl");
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    ads::ScriptedAds sdk;
};

// With no video to be had, each tap on the hint button still tells the player why nothing happens,
// but the network is asked again only when enough time has passed since the last request.
TEST_F(ShellSessionTest, HintWithoutCreditOrVideoShowsTheTipAndAsksAtMostEverySevenSeconds) {
    sdk.fill.video = false;
    StartShell();
    session->EnterLevel(1000);
    // Taking away exactly what the player has leaves zero credits whatever the starting amount is,
    // so the hint has to go through the video.
    gm().playerData->AddSolutions(-gm().playerData->solutions);
    session->RunSeconds(8);  // past the request made at start
    // Counted as a difference from here, since the start of the shell has already asked for a
    // video.
    const int before = sdk.CountLoads("video");
    gm().HintButtonTapped();
    ASSERT_TRUE(ads::ToastView::instance);
    EXPECT_TRUE(ads::ToastView::instance->showing());
    EXPECT_EQ(ads::ToastView::instance->text(), "No Video available! Check Wifi");
    EXPECT_EQ(sdk.CountLoads("video"), before + 1);
    // Three seconds after the last request is inside the seven, so the second tap must leave the
    // count at before + 1.
    session->RunSeconds(3);
    gm().HintButtonTapped();
    EXPECT_EQ(sdk.CountLoads("video"), before + 1);
    EXPECT_FALSE(gm().replay.isShowingSolution);
    // The toast hides itself after its two seconds.
    session->RunSeconds(2.1f);
    EXPECT_FALSE(ads::ToastView::instance->showing());
    EXPECT_EQ(gm().playerData->solutions, 0);
}

// Runs the same hint twice, first with the video closed early and then with it watched to the end,
// so the replay can only come from the reward. The count of video requests also shows that a new
// one is asked for as soon as one closes.
TEST_F(ShellSessionTest, WatchedVideoStartsTheReplayAndAnEarlyCloseDoesNot) {
    StartShell();
    session->EnterLevel(1000);
    gm().playerData->AddSolutions(-gm().playerData->solutions);
    ASSERT_EQ(sdk.CountLoads("video"), 1) << "the first video is asked for at start";

    gm().HintButtonTapped();
    ASSERT_EQ(sdk.videoShows, 1);
    // An early close carries no reward. The half second that follows gives a wrongly granted
    // replay time to start before the check.
    sdk.CloseVideoEarly();
    session->RunSeconds(0.5f);
    EXPECT_FALSE(gm().replay.isShowingSolution);
    EXPECT_EQ(sdk.CountLoads("video"), 2) << "the next video is asked for at once";

    engine::LogCapture log;
    gm().HintButtonTapped();
    ASSERT_EQ(sdk.videoShows, 2);
    sdk.WatchVideoToTheEnd();
    // The reward is not acted on inside the SDK's callback: right after the call nothing has
    // changed, and the replay begins with the next frame. Code that reacts to a watched video has
    // to allow for that frame.
    EXPECT_FALSE(gm().replay.isShowingSolution) << "nothing before the frame is over";
    session->Frame();
    EXPECT_TRUE(gm().replay.isShowingSolution);
    EXPECT_TRUE(gm().physicsPaused);
    EXPECT_EQ(gm().playerData->solutions, 0) << "a video costs no credit";
    EXPECT_EQ(ui().solutionsText, "") << "paid for by the video: the badge shows a tick";
    const auto lines = AnalyticsLines();
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // written. The Help event must be the last line at this point.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(R"("name":"Level","parameter":"Help")"), std::string::npos)
        << lines.back();
}

// Plays one level to its end twice, with a writable analytics file and then with one that cannot
// be written, and expects the same course of play both times.
TEST_F(ShellSessionTest, CompletionWritesTheMaxlevelLineAndABrokenFileStopsNothing) {
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "analytics file unwritable" : "analytics file fine");
        // The old session has to be gone before its data folder is deleted and a new one started
        // in the same place. In the first pass there is none yet and the call does nothing.
        session.reset();
        const fs::path data = fs::path(tmp_.path()) / "data";
        fs::remove_all(data);
        // A folder where the file should be makes opening it for writing fail for privileged users
        // too, which taking away permission bits would not do.
        if (broken) fs::create_directories(data / "analytics.jsonl");  // a folder in its place
        // Created before the session starts, so the count of exactly one covers everything logged
        // from the start to the completion of the level: the failure is reported, but not over and
        // over.
        engine::LogCapture log;
        StartShell();
        session->EnterLevel(1000);
        session->StartAutoplay();
        ASSERT_TRUE(session->RunUntil([&] { return session->levelCompleted(); }, 90));
        if (broken) {
            EXPECT_EQ(log.Count("analytics: cannot write"), 1);
            EXPECT_TRUE(fs::is_directory(data / "analytics.jsonl"));
        } else {
            const auto lines = AnalyticsLines();
            ASSERT_FALSE(lines.empty());
            EXPECT_NE(lines.back().find(R"("name":"Level","parameter":"Maxlevel","value":"2")"),
                      std::string::npos)
                << lines.back();
        }
        // Play goes on to the next level either way.
        ui().NextLevelTapped();
        session->Frame();
        EXPECT_EQ(UIManager::state_, GameState::gameView);
        EXPECT_NE(gm().playerData->level_id, 1000);
    }
}

// Window size in pixels, width first.
struct Shape {
    int w, h;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class BannerSlotTest : public ShellSessionTest, public ::testing::WithParamInterface<Shape> {};

// In these windows, all taller than wide, the banner lies along the bottom edge and the camera
// gets the rest. The test follows the same height from the ad SDK through the camera's viewport to
// the canvas's safe zone.
TEST_P(BannerSlotTest, FieldAndSafeZoneEndAboveTheBanner) {
    const Shape s = GetParam();
    StartShell(s.w, s.h);
    session->EnterLevel(1000);
    session->Frame();
    const int banner = ads::AdsNetwork::Instance->BannerHeightPixels();
    EXPECT_EQ(banner, sdk.bannerHeight);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_TRUE(cam);
    // The viewport starts where the banner ends and is shorter by the same amount, so the two
    // together fill the window's height.
    EXPECT_NEAR(cam->pixelOrigin().y, banner, 0.5f);
    EXPECT_NEAR(cam->pixelSize().y, s.h - banner, 0.5f);
    // The field's bottom corners sit on the banner's top edge and inside the screen's width.
    for (float x : {0.0f, 40.0f}) {
        // World x runs from 0 to 40 across the field, so these two points are its bottom corners.
        const engine::Vec2 p = gm().WorldToScreen(engine::Vec2{x, 0});
        EXPECT_NEAR(p.y, banner, 1.0f) << "x " << x;
        EXPECT_GE(p.x, -0.5f);
        EXPECT_LE(p.x, s.w + 0.5f);
    }
    // A finger at a screen point finds the world point drawn there.
    const engine::Vec2 mid = gm().WorldToScreen(engine::Vec2{20, 30});
    // The round trip would miss by the banner's height if only one of the two conversions took the
    // raised viewport into account.
    const engine::Vec2 back = gm().ScreenToWorld(mid);
    EXPECT_NEAR(back.x, 20, 0.01f);
    EXPECT_NEAR(back.y, 30, 0.01f);
    // The safe zone is kept in canvas units and the banner in pixels, hence the division: a banner
    // of 150 pixels at a scale of 1.5 would reserve 100 units.
    const float scale = engine::Canvas::CanvasesOf(session->scene()).front()->scaleFactor();
    EXPECT_NEAR(SafeZone::reservedBottom, banner / scale, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BannerSlotTest,
                         ::testing::Values(Shape{1080, 1920}, Shape{1080, 2340}, Shape{1200, 1600},
                                           Shape{900, 1000}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite; joining the sides as in 1080x1920 meets
                             // both rules.
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

// Windows wider than tall. The field leaves free columns at its sides here, so the banner needs no
// strip at the bottom.
class LandscapeSlotTest : public ShellSessionTest, public ::testing::WithParamInterface<Shape> {};

// Screen box of a widget, in pixels.
struct PixelBox {
    // In pixels with y growing upwards, so bottom is the smaller of the two heights.
    float left, right, bottom, top;
};
// Starts from the first corner and widens the box over all four, so the result does not depend on
// the order in which the corners come. The object must have a RectTransform.
PixelBox BoxOf(engine::GameObject* obj) {
    engine::Vec2 c[4];
    obj->GetComponent<engine::RectTransform>()->GetScreenCorners(c);
    PixelBox b{c[0].x, c[0].x, c[0].y, c[0].y};
    for (const engine::Vec2& p : c) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y);
        b.top = std::max(b.top, p.y);
    }
    return b;
}

// Gathers the visible widgets below t, parents before children. An inactive object ends the walk
// for its whole subtree, while an active one without image or text is only passed through, so
// plain containers do not count as covering anything.
void CollectDrawn(engine::Transform* t, std::vector<engine::GameObject*>* out) {
    engine::GameObject* obj = t->gameObject();
    if (!obj->activeInHierarchy()) return;
    if (obj->GetComponent<engine::RectTransform>() &&
        (obj->GetComponent<engine::Image>() || obj->GetComponent<engine::Text>()))
        out->push_back(obj);
    for (engine::Transform* child : t->children()) CollectDrawn(child, out);
}

// Checks each window with the network's banner and with the house banner, as both have to keep to
// the same column beside the field.
TEST_P(LandscapeSlotTest, FieldTakesTheWholeHeightWithBannerAndBarBesideIt) {
    const Shape s = GetParam();
    for (const bool houseBanner : {false, true}) {
        SCOPED_TRACE(houseBanner ? "house banner" : "network banner");
        // Without a fill from the network the shell shows its own banner, which is a real widget
        // whose box can be measured.
        sdk.fill.banner = !houseBanner;
        StartShell(s.w, s.h);
        session->EnterLevel(1000);
        session->RunSeconds(0.5f);
        engine::Camera* cam = engine::Camera::main();
        ASSERT_TRUE(cam);
        EXPECT_NEAR(cam->pixelOrigin().y, 0, 0.5f);
        EXPECT_NEAR(cam->pixelSize().y, s.h, 0.5f);
        EXPECT_NEAR(SafeZone::reservedBottom, 0, 0.01f);
        // The field is a 9:16 column of the window's whole height, centred.
        const engine::Vec2 lo = gm().WorldToScreen(engine::Vec2{0, 0});
        const engine::Vec2 hi = gm().WorldToScreen(engine::Vec2{40, 0});
        EXPECT_NEAR(lo.y, 0, 1.0f);
        // For 1280x720 the field is 720 * 9 / 16 = 405 pixels wide, with a tolerance of 14.4.
        // Centred, it runs from 437.5 to 842.5, and those two add up to the window's width, which
        // is what the next check relies on.
        EXPECT_NEAR(hi.x - lo.x, s.h * 9.0f / 16, 0.02f * s.h);
        EXPECT_NEAR(lo.x + hi.x, s.w, 2.0f);
        // The banner is given the column right of the field.
        const int side = SafeZone::SideColumnPixels(s.w, s.h);
        // The column is as wide as SafeZone says and flush with the right edge of the window. Its
        // left edge is a whole pixel while the field's edge can be a fraction, so the comparison
        // below allows one pixel.
        EXPECT_EQ(sdk.bannerLeft, s.w - side);
        EXPECT_EQ(sdk.bannerWidth, side);
        EXPECT_GE(static_cast<float>(sdk.bannerLeft), hi.x - 1);
        if (houseBanner) {
            // Looks only at the direct children of each canvas. The pointer stays null if no house
            // banner is there, which the assertion catches before it is used.
            ads::HouseBanner* banner = nullptr;
            for (engine::Canvas* c : engine::Canvas::CanvasesOf(session->scene()))
                for (engine::Transform* t : c->transform()->children())
                    if (auto* b = t->gameObject()->GetComponent<ads::HouseBanner>()) banner = b;
            ASSERT_TRUE(banner && banner->shown());
            const PixelBox b = BoxOf(banner->gameObject());
            EXPECT_GE(b.left, hi.x - 1);
            EXPECT_NEAR(b.right, s.w, 1.0f);
            EXPECT_NEAR(b.bottom, 0, 1.0f);
        }
        // Every widget of the play bar stands beside the field, none over it.
        std::vector<engine::GameObject*> bar;
        for (engine::Transform* t : GameView::instance->container->transform()->children())
            if (t->gameObject()->name() == "Top Bar") CollectDrawn(t, &bar);
        // The loop below would pass on an empty list, so this makes sure that the bar was found
        // and really has widgets to check.
        ASSERT_GE(bar.size(), 6u);
        for (engine::GameObject* w : bar) {
            const PixelBox b = BoxOf(w);
            // A widget has to end at or before the field's left edge or begin at or after its
            // right edge; touching the edge is allowed.
            EXPECT_TRUE(b.right <= lo.x || b.left >= hi.x)
                << w->name() << " spans " << b.left << ".." << b.right << " over the field " << lo.x
                << ".." << hi.x;
            EXPECT_GE(b.left, 0);
            EXPECT_LE(b.right, s.w);
        }
        // A finger at a screen point still finds the world point drawn there.
        const engine::Vec2 mid = gm().WorldToScreen(engine::Vec2{20, 30});
        const engine::Vec2 back = gm().ScreenToWorld(mid);
        EXPECT_NEAR(back.x, 20, 0.01f);
        EXPECT_NEAR(back.y, 30, 0.01f);
        // Ends this session so that the second pass can start one with the other kind of banner.
        session.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LandscapeSlotTest,
                         ::testing::Values(Shape{1280, 720}, Shape{1920, 1080}, Shape{1600, 1200}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

// Takes portrait and landscape windows alike, since the banner changes place between them and the
// toast has to keep clear of it in both.
class ToastPlaceTest : public ShellSessionTest, public ::testing::WithParamInterface<Shape> {};

// A toast on the stage screen (what a tap on a locked cell says) stands clear of the banner
// and of the row of arrows just above it, at every shape.
TEST_P(ToastPlaceTest, TheToastStandsClearOfTheBannerAndTheArrowRow) {
    const Shape s = GetParam();
    sdk.fill.banner = false;  // the house banner, drawn where the banner's slot is
    StartShell(s.w, s.h);
    UIManager::StateDidChange_(GameState::stageView);
    session->RunSeconds(1.0f);
    ads::ToastView::instance->Show("Solve 1-1 first", 2.5f);
    // Well inside the 2.5 seconds the toast was given, so its panel is still up when it is
    // measured.
    session->RunSeconds(0.3f);
    const PixelBox toast = BoxOf(ads::ToastView::instance->panel);
    // Everything the toast must not touch: the house banner first, then the arrows.
    std::vector<engine::GameObject*> near;
    for (engine::Canvas* c : engine::Canvas::CanvasesOf(session->scene()))
        for (engine::Transform* t : c->transform()->children())
            if (t->gameObject()->GetComponent<ads::HouseBanner>() && t->gameObject()->activeSelf())
                near.push_back(t->gameObject());
    // Exactly one entry at this stage means that reaching two later proves at least one arrow was
    // found.
    ASSERT_EQ(near.size(), 1u) << "the house banner shows";
    // The lambda calls itself for the children, which needs a named std::function captured by
    // reference. Inactive objects are skipped with everything below them, so arrows of hidden
    // screens are not measured.
    std::function<void(engine::Transform*)> arrows = [&](engine::Transform* t) {
        engine::GameObject* o = t->gameObject();
        if (!o->activeInHierarchy()) return;
        if (o->GetComponent<engine::Button>() && (o->name() == "left" || o->name() == "right"))
            near.push_back(o);
        for (engine::Transform* c : t->children()) arrows(c);
    };
    arrows(ui().gameObject()->transform());
    ASSERT_GE(near.size(), 2u) << "an arrow of the stage strip is looked at";
    for (engine::GameObject* o : near) {
        const PixelBox b = BoxOf(o);
        // Two upright boxes are apart as soon as there is a gap along one axis, and edges that
        // just meet count as apart. A toast from 200 to 260 passes over a banner from 0 to 150
        // because 200 >= 150, wherever the two lie sideways.
        const bool apart = toast.bottom >= b.top || b.bottom >= toast.top ||
                           toast.right <= b.left || b.right <= toast.left;
        EXPECT_TRUE(apart) << "the toast (" << toast.bottom << ".." << toast.top << ") covers the "
                           << o->name() << " (" << b.bottom << ".." << b.top << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ToastPlaceTest,
                         ::testing::Values(Shape{1080, 1920}, Shape{1080, 2340}, Shape{1200, 1600},
                                           Shape{1280, 720}, Shape{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

// Taps the same point with the panel up and with the panel gone. The second tap shows that the
// first one was stopped by the panel and did not simply miss the button.
TEST_F(ShellSessionTest, HouseInterstitialTakesTheFingerFromTheButtonsBelowUntilClosed) {
    sdk.fill.interstitial = false;
    StartShell();
    session->EnterLevel(1000);
    ads::InterMyAds* house = ads::InterMyAds::instance;
    ASSERT_TRUE(house);
    house->Show();
    session->Frame();
    // The hint button of the heads-up display lies under the panel.
    const int credits = gm().playerData->solutions;
    ASSERT_TRUE(GameView::instance && GameView::instance->solutionButton);
    const engine::Vec2 at = GameView::instance->solutionButton->gameObject()
                                ->GetComponent<engine::RectTransform>()
                                ->screenPosition();
    // Press and release each get a frame of their own, so the widgets see them as two separate
    // events.
    auto tap = [&](engine::Vec2 p) {
        session->scene().input().PointerDown(0, p);
        session->Frame();
        session->scene().input().PointerUp(0, p);
        session->Frame();
    };
    tap(at);
    // Neither a credit spent nor a replay started: the tap had no effect below the panel.
    EXPECT_EQ(gm().playerData->solutions, credits);
    EXPECT_FALSE(gm().replay.isShowingSolution);
    // Not closable for two seconds.
    house->Close();
    EXPECT_TRUE(house->showing());
    session->RunSeconds(2.05f);
    house->Close();
    EXPECT_FALSE(house->showing());
    tap(at);
    EXPECT_TRUE(gm().replay.isShowingSolution) << "with the panel gone the button answers again";
}

}  // namespace

namespace {

// Drives the rating prompt through a table of completions without playing them: the solved levels
// and the running level number are set by hand before the completion panel is shown. The rows
// build on each other, since solved levels, declines and the rating carry over from one to the
// next.
TEST_F(ShellSessionTest, RatingIsAskedOnEveryFifthRunningLevelUntilAnswered) {
    StartShell();
    session->EnterLevel(1000);
    ads::MyRate* rate = ads::MyRate::instance;
    ASSERT_TRUE(rate && LevelCompleteView::instance);
    // Level ids in stage order, so that the first n entries stand for a player who has solved n
    // levels.
    std::vector<int> catalogue;
    for (const Stage& stage : gm().localDB->GetStages())
        for (const Level& level : gm().localDB->GetStageLevels(stage.id))
            catalogue.push_back(level.id);
    struct Step {
        int play;            // running level number just solved
        int solved;          // levels the player has solved by then
        const char* answer;  // what the player does with the prompt: "later", "rate", ""
        bool asked;
    };
    // The running number has to be a multiple of five, and after a decline more than 20 further
    // solves are needed. Declined at 5 solved, the prompt stays away at 25 (25 - 5 = 20) and
    // returns at 26. The solved column must not fall from row to row, as nothing here takes a
    // solve back.
    const Step steps[] = {
        {5, 1, "", false},  // the first completion is too soon, whatever level it was
        {4, 4, "", false},
        {5, 5, "later", true},
        {6, 6, "", false},
        // Quiet for the 20 solves after "not now", however far apart the levels opened lie.
        {10, 6, "", false},
        {35, 12, "", false},
        {50, 25, "", false},
        {55, 26, "rate", true},
        {60, 30, "", false},  // rated: never again
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(testing::Message() << "level " << st.play << ", " << st.solved << " solved");
        ASSERT_LE(static_cast<size_t>(st.solved), catalogue.size());
        // Marks the earlier levels as solved again in each row. A repeated solve does not raise
        // the number, as the next assertion confirms: going from 4 to 5 adds one.
        for (int k = 0; k < st.solved; ++k) gm().localDB->DidSolveLevel(catalogue[k]);
        ASSERT_EQ(gm().localDB->GetNumberOfSolvedLevels(), st.solved);
        gm().inPlay._CurrentLevelPlay = st.play;
        LevelCompleteView::instance->Show(1000, 0, st.solved);
        // 0.9 and then 1.2 seconds after the panel appears lie on either side of the one-second
        // delay.
        session->RunSeconds(0.9f);
        EXPECT_FALSE(rate->showing()) << "asked one second after the panel";
        session->RunSeconds(0.3f);
        EXPECT_EQ(rate->showing(), st.asked);
        if (std::string(st.answer) == "later") rate->NotNow();
        if (std::string(st.answer) == "rate") rate->DidTapStarButton(4);
        session->RunSeconds(1.5f);
        EXPECT_FALSE(rate->showing());
    }
    // The last answer given is on record: four stars, and one decline from the single "later" row.
    EXPECT_EQ(engine::Preferences::Shared().GetInt(ads::MyRate::kRatingKey), 4);
    EXPECT_EQ(engine::Preferences::Shared().GetInt(ads::MyRate::kDeclinesKey), 1);
}

// Calls Ask directly with the number of solved levels. After the decline at 5, 25 is refused and
// 26 accepted; the second decline then stops the prompt even at 100. The count of declines is read
// from the preferences, which is how it lasts from one run to the next.
TEST_F(ShellSessionTest, TwoDeclinesStopTheRatingPromptAcrossRuns) {
    StartShell();
    ads::MyRate* rate = ads::MyRate::instance;
    ASSERT_TRUE(rate->Ask(5));
    rate->NotNow();
    EXPECT_FALSE(rate->Ask(25));
    ASSERT_TRUE(rate->Ask(26));
    rate->NotNow();
    EXPECT_FALSE(rate->Ask(100));
    EXPECT_FALSE(rate->showing());
    // The stars fill up to the one tapped.
    engine::Preferences::Shared().SetInt(ads::MyRate::kDeclinesKey, 0);
    ASSERT_TRUE(rate->Ask(100));
    rate->DidTapStarButton(3);
    // The tap counts stars from one and the array from zero, so a tap on 3 must light entries 0, 1
    // and 2. A lit star is recognised by its low blue value.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(rate->stars[k]->color.b < 0.5f, k < 3) << "star " << k + 1;
}

}  // namespace

namespace {

// Takes the house card through its ways of appearing, at once or after a delay, and of leaving: on
// request, on entering a level, by its own timer and when settings open.
TEST_F(ShellSessionTest, HouseCardShowsAtItsPlacementsAndNeverStaysOverPlay) {
    StartShell();
    ads::MyAds* card = ads::MyAds::instance;
    ASSERT_TRUE(card);
    // The static CrossPromotion requests below reach the card through this pointer, so it must be
    // the same object.
    ASSERT_EQ(CrossPromotion::instance, card);
    CrossPromotion::RequestShow(CrossPromotion::Placement::_SHOW_MIDLE_MAIN);
    session->Frame();
    EXPECT_TRUE(card->main.root->activeSelf());
    EXPECT_FALSE(card->right.root->activeSelf());
    CrossPromotion::RequestHideAll();
    EXPECT_FALSE(card->showing());

    CrossPromotion::RequestShowDelay(CrossPromotion::Placement::_SHOW_MIDLE_RIGHT);
    // Nine tenths of the delay and then two more bring the total to 1.1 times the delay, just past
    // the moment the card is due.
    session->RunSeconds(card->showDelaySeconds * 0.9f);
    EXPECT_FALSE(card->showing()) << "not before its delay";
    session->RunSeconds(card->showDelaySeconds * 0.2f);
    EXPECT_TRUE(card->right.root->activeSelf());
    // Entering a level takes it away.
    session->EnterLevel(1000);
    EXPECT_FALSE(card->showing());
    // And it goes by itself after a while.
    ui().BackButtonTapped();
    card->Show(CrossPromotion::Placement::_SHOW_MIDLE_MAIN);
    session->RunSeconds(1);
    EXPECT_TRUE(card->showing());
    // Together with the second before it, this passes the card's own time limit.
    session->RunSeconds(card->autoHideSeconds);
    EXPECT_FALSE(card->showing());
    // Opening settings on the title takes it away too, and a delayed one does not come in over
    // the panel: the card would cover the panel's buttons on a portrait screen.
    for (bool delayed : {false, true}) {
        SCOPED_TRACE(delayed ? "delayed" : "shown");
        UIManager::StateDidChange_(GameState::mainView);
        if (delayed)
            CrossPromotion::RequestShowDelay(CrossPromotion::Placement::_SHOW_MIDLE_RIGHT);
        else
            CrossPromotion::RequestShow(CrossPromotion::Placement::_SHOW_MIDLE_RIGHT);
        // A delayed card is still waiting after 0.1 seconds, so settings open while its request is
        // pending.
        session->RunSeconds(delayed ? 0.1f : 1.5f);
        UIManager::StateDidChange_(GameState::settingsView);
        // Longer than the delay, so a request that had survived the opening of settings would have
        // shown itself by now.
        session->RunSeconds(card->showDelaySeconds + 0.5f);
        EXPECT_FALSE(card->showing());
        // Closes the panel so that the next pass can begin on the title again.
        SettingsView::instance->Close();
        session->Frame();
    }
}

}  // namespace

namespace {

// The desktop stand-in, as the program uses it.
class DesktopStandInTest : public gametest::GameFixture {
  protected:
    // Starts the game first, because AdsAll::Instance is used right after it, then replaces the
    // clock and the analytics sink. Events sent during the start are therefore not in shown or
    // replays.
    void Start(bool fill) {
        configure = [fill](SessionOptions& o) {
            o.publisherShell = true;
            o.adsFill = fill;
        };
        StartGame();
        // Interstitials are paced by wall, which moves only when a test adds to it; running the
        // session does not advance it. Setting the last interstitial to the same value makes the
        // waiting time begin now.
        ads::AdsAll::pacingClock = [this] { return wall; };
        ads::AdsAll::Instance->lastInterstitialTime = wall;
        Analytics::SetSink(
            [this](const std::string& e, const std::string& p, const std::string& v) {
                // Compared letter for letter with the event's name as it is sent; any other
                // spelling would leave shown empty.
                if (e == "Internstital") shown.push_back(p + "=" + v);
                if (e == "Level" && p == "Help") ++replays;
            });
    }
    double wall = 5000;
    std::vector<std::string> shown;
    int replays = 0;
};

TEST_F(DesktopStandInTest, CountdownGrantsTheHintOnlyWhenItRunsOut) {
    Start(true);
    session->EnterLevel(1000);
    gm().playerData->AddSolutions(-gm().playerData->solutions);
    session->RunSeconds(1);  // the video asked for at start has loaded
    ads::VideoStandIn* video = ads::VideoStandIn::instance;
    ASSERT_TRUE(video);

    gm().HintButtonTapped();
    ASSERT_TRUE(video->playing());
    // 4.8 seconds and then 5.1 in all lie on either side of the end of the countdown.
    session->RunSeconds(4.8f);
    EXPECT_TRUE(video->playing());
    EXPECT_FALSE(gm().replay.isShowingSolution);
    session->RunSeconds(0.3f);
    EXPECT_FALSE(video->playing());
    EXPECT_TRUE(gm().replay.isShowingSolution) << "the reward starts the hint replay";
    EXPECT_EQ(replays, 1);

    // A new visit of the level: its hint is to be paid for again.
    session->EnterLevel(1000);
    session->RunSeconds(1);  // the next video, asked for when this one closed
    gm().HintButtonTapped();
    ASSERT_TRUE(video->playing());
    session->RunSeconds(2);
    video->Close();
    // Seven seconds since the video began, so the countdown would have run out by now if closing
    // had not ended it. The reward must not arrive late.
    session->RunSeconds(5);
    EXPECT_FALSE(gm().replay.isShowingSolution);
    EXPECT_EQ(replays, 1) << "closed early: no reward";
}

TEST_F(DesktopStandInTest, InterstitialIsTheHouseOneWithFillOrWithout) {
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "fill" : "no fill");
        session.reset();
        // The list belongs to the fixture and outlives the session, so entries from the first pass
        // have to go before the second.
        shown.clear();
        Start(fill);
        session->EnterLevel(1000);
        session->RunSeconds(1);
        // Sets the pacing clock 61 seconds past the time recorded in Start, which makes an
        // interstitial due on the tap that follows.
        wall += 61;
        ui().NextLevelTapped();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], fill ? "ShowInterstitial=DesktopHouseInterstitial"
                                 : "ShowInterstitial=InterMyAds");
        ASSERT_TRUE(ads::InterMyAds::instance->showing());
        // Past the two seconds during which the panel refuses to close.
        session->RunSeconds(2.1f);
        ads::InterMyAds::instance->Close();
        EXPECT_FALSE(ads::InterMyAds::instance->showing());
        EXPECT_EQ(UIManager::state_, GameState::gameView) << "play went on to the next level";
        if (!fill) {
            // Without fill the video path shows the tip.
            gm().playerData->AddSolutions(-gm().playerData->solutions);
            session->RunSeconds(8);
            gm().HintButtonTapped();
            EXPECT_EQ(ads::ToastView::instance->text(), "No Video available! Check Wifi");
            EXPECT_FALSE(ads::VideoStandIn::instance->playing());
        }
    }
}

}  // namespace

namespace {

TEST_F(ShellSessionTest, TheHouseBannerNeverPromotesAStageThatHasOpened) {
    sdk.fill.banner = false;
    StartShell();
    engine::GameObject* o = session->scene().Find("Publisher Canvas/House Banner");
    ASSERT_TRUE(o);
    auto* banner = o->GetComponent<ads::HouseBanner>();
    ASSERT_TRUE(banner);
    // The strip takes turns between its promotions, so the test waits until one for a locked stage
    // comes round.
    ASSERT_TRUE(session->RunUntil(
        [&] { return banner->shown() && banner->promo.kind == ads::Promo::Kind::LockedStage; },
        30));
    // A copy, since the banner's promo changes later while the test still needs the old title.
    const std::string opened = banner->promo.stageTitle;
    // An empty title would be found in any text and make the searches below meaningless.
    ASSERT_FALSE(opened.empty());
    EXPECT_NE(banner->text->text.find(opened), std::string::npos);

    // The solve that opens it happens mid-turn; the strip moves on at the next frame.
    gm().playerData->SetScore(banner->promo.threshold);
    session->Frame();
    EXPECT_EQ(banner->text->text.find(opened), std::string::npos) << banner->text->text;
    // Long enough to let the strip move on through further turns, none of which may bring the
    // opened stage back.
    session->RunSeconds(30);
    EXPECT_EQ(banner->text->text.find(opened), std::string::npos) << banner->text->text;
}

// The key belongs to whatever lies in front. A panel that may not close yet still keeps the key
// from the screens below it.
TEST_F(ShellSessionTest, BackKeyGoesToThePanelInFrontFirst) {
    StartShell();
    session->EnterLevel(1000);
    auto press = [&] {
        session->scene().input().SetKeyDown(41, true);  // Escape
        session->Frame();
        session->scene().input().SetKeyDown(41, false);
        session->Frame();
    };
    ads::InterMyAds* house = ads::InterMyAds::instance;
    house->Show();
    press();
    EXPECT_TRUE(house->showing()) << "not closable yet";
    EXPECT_EQ(UIManager::state_, GameState::gameView) << "the screens below never saw the key";
    session->RunSeconds(2.1f);
    press();
    EXPECT_FALSE(house->showing());
    EXPECT_EQ(UIManager::state_, GameState::gameView);

    // The back key counts as "not now" on the rating prompt, so it adds one to the stored
    // declines.
    ASSERT_TRUE(ads::MyRate::instance->Ask(5));
    press();
    EXPECT_FALSE(ads::MyRate::instance->showing());
    EXPECT_EQ(engine::Preferences::Shared().GetInt(ads::MyRate::kDeclinesKey), 1);
    EXPECT_EQ(UIManager::state_, GameState::gameView);
    // With nothing in front the key is the screens' again.
    press();
    EXPECT_NE(UIManager::state_, GameState::gameView);
}

}  // namespace
