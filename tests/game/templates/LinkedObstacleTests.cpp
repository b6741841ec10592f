// Spikes, switches and gates: what pops a ball and what does not, what presses a switch, which
// gates it opens, that open and pressed stay so, their sounds, and the channel look.
#include "actors/LinkedObstacles.h"
#include "tests/game/templates/ActorTestKit.h"

using engine::Vec2;
using engine::Vec3;
using namespace LinkedObstacles;

namespace {

// Puts strips, plates and gates into a live physics scene, drops balls, boxes and iron balls on
// them, and reads the outcome from the scripts, the host's lists of popped balls and pressed
// switches, and the played clips. Make hands a piece its data in an Obstacle before the scene
// moves; Steps and Frames then let time pass, and the checks follow. Switches and gates are tied
// together by channel number alone, so a test links two of them by giving both the same one.
class LinkedObstacleTest : public ActorTest {
  protected:
    // The step counts in the tests rely on this pull. At 30 a fall of 6 units takes about sqrt(2 *
    // 6 / 30) = 0.63 s; with a much weaker one a test could end before its ball has landed.
    LinkedObstacleTest() { scene.physics().SetGravity({0, -30}); }

    // Builds an obstacle as level construction does: rotation at creation, then Setup.
    template <typename Script>
    Script* Make(ObstacleType type, Vec2 pos, float length = 6, int channel = 0, float rotation = 0,
                 int index = 0) {
        const Prefab* p = TemplateRegistry::Find(std::string(ObstacleTemplateName(type)));
        EXPECT_NE(p, nullptr);
        engine::GameObject* obj = Instantiate(*p, {pos.x, pos.y, KindOf(type)->depth},
                                              {0, 0, rotation}, obstacles->transform());
        Obstacle o;
        o.type = type;
        o.pos = pos;
        o.length = length;
        o.rotation = rotation;
        // The channel travels in the height field, as a whole number stored in a float. It may lie
        // past the last channel: one test passes 3 and expects channel 1.
        o.height = static_cast<float>(channel);
        auto* script = obj->GetComponent<Script>();
        EXPECT_NE(script, nullptr);
        script->Setup(o, index);
        PlaceObstacle(obj, o);
        return script;
    }
    // Matches the start of the clip name, so clips that share a prefix are counted together. The
    // count runs from the start of the test, which lets a repeated check show that no further
    // sound was made.
    static int PlayedCount(const std::string& prefix) {
        int n = 0;
        for (const auto& p : Played()) n += StartsWith(p.clip, prefix) ? 1 : 0;
        return n;
    }
};

// ---- spikes ----

TEST_F(LinkedObstacleTest, ABallFallingOntoASpikePopsOnceWithItsSound) {
    auto* spike = Make<SpikeScript>(ObstacleType::Spike, {20, 20}, 8);
    BallScript* ball = MakeBall({20, 26});
    Steps(60);
    // A popped ball is switched off, not destroyed, so the pointer can still be handed to PopBall
    // below.
    EXPECT_FALSE(ball->gameObject()->activeSelf());
    ASSERT_EQ(host.popped.size(), 1u);
    EXPECT_EQ(host.popped[0], ball);
    EXPECT_EQ(PlayedCount("ball_pop"), 1);
    // A second touch of a ball already gone changes nothing.
    spike->PopBall(ball);
    EXPECT_EQ(host.popped.size(), 1u);
    EXPECT_EQ(PlayedCount("ball_pop"), 1);
}

TEST_F(LinkedObstacleTest, ABallThatStaysClearOfTheTeethIsNotPopped) {
    // The strip's teeth reach 1.1 from its middle; a ball resting on a floor 0.6 beyond them
    // and rolling along beside it never touches.
    Make<SpikeScript>(ObstacleType::Spike, {20, 20}, 12, 0, 90);
    Block({25, 10}, {20, 1}, "soil", Layers::soil);
    BallScript* ball = MakeBall({23.3f, 12});
    Steps(120);
    EXPECT_TRUE(ball->gameObject()->activeSelf());
    EXPECT_TRUE(host.popped.empty());
}

TEST_F(LinkedObstacleTest, ABoxOnTheSpikesCoversThemForTheBallThatFollows) {
    Make<SpikeScript>(ObstacleType::Spike, {20, 20}, 8);
    engine::GameObject* box = MakeObstacle(ObstacleType::Box, {20, 24})->gameObject();
    Steps(60);
    EXPECT_TRUE(box->activeSelf()) << "boxes are not popped";
    BallScript* ball = MakeBall({20, 32});
    Steps(90);
    EXPECT_TRUE(ball->gameObject()->activeSelf()) << "the ball lies on the box";
    EXPECT_TRUE(host.popped.empty());
    // Lying on the teeth, the ball's middle would be at about 20 + 1.1 + 1.4 = 22.5. A height over
    // 24 therefore means that the box is between them.
    EXPECT_GT(ball->transform()->position().y, 24);
}

TEST_F(LinkedObstacleTest, TheTeethFollowTheLength) {
    auto* shortStrip = Make<SpikeScript>(ObstacleType::Spike, {10, 20}, 3);
    auto* longStrip = Make<SpikeScript>(ObstacleType::Spike, {30, 20}, 9);
    ASSERT_TRUE(shortStrip->teeth && longStrip->teeth);
    // Compared by pointer: strips of different length must not share one mesh, or one would show
    // the other's teeth.
    EXPECT_NE(shortStrip->teeth->mesh, longStrip->teeth->mesh);
    // The collider takes the length too, so the part that pops is as long as the part that is
    // drawn.
    EXPECT_EQ(longStrip->gameObject()->GetComponent<engine::BoxCollider2D>()->size().x, 9);
}

// ---- switches and gates ----

TEST_F(LinkedObstacleTest, ABallRollingOverASwitchOpensTheGatesOfItsChannelOnly) {
    // Index 3 and channel 1 differ, so a host that was given the channel in place of the index
    // would fail the check below.
    auto* sw = Make<SwitchScript>(ObstacleType::Switch, {20, 30}, 6, 1, 0, 3);
    auto* same = Make<GateScript>(ObstacleType::Gate, {10, 12}, 8, 1);
    auto* sameToo = Make<GateScript>(ObstacleType::Gate, {30, 12}, 8, 3);  // 3 wraps to 1
    auto* other = Make<GateScript>(ObstacleType::Gate, {20, 12}, 8, 0);
    BallScript* ball = MakeBall({20, 36});
    Steps(30);
    EXPECT_TRUE(sw->pressed());
    EXPECT_TRUE(same->open());
    EXPECT_TRUE(sameToo->open());
    EXPECT_FALSE(other->open());
    ASSERT_EQ(host.pressed.size(), 1u);
    EXPECT_EQ(host.pressed[0]->index, 3);
    EXPECT_EQ(PlayedCount("switch_click"), 1);
    // One sound for each gate that opened; the gate on channel 0 adds none.
    EXPECT_EQ(PlayedCount("gate_open"), 2);
    (void)ball;
}

TEST_F(LinkedObstacleTest, AClosedGateHoldsABallAndAnOpenOneLetsItThrough) {
    auto* gate = Make<GateScript>(ObstacleType::Gate, {20, 20}, 8);
    BallScript* ball = MakeBall({20, 24});
    Steps(90);
    // The gate's middle plus 1.9 for half the bars and the ball's radius, which makes 21.9.
    EXPECT_NEAR(ball->transform()->position().y, 20 + 0.5f + 1.4f, 0.2f) << "resting on it";
    // Opened directly, with no switch in the scene, so this covers the gate's own part alone.
    gate->Open();
    Steps(60);
    EXPECT_LT(ball->transform()->position().y, 15) << "fallen through where the bars were";
    // The bars slide into the post and the slide goes off when it has arrived.
    Frames(40);
    // The slide is off while open() still holds: the gate's state must not be read from whether
    // the slide is active.
    EXPECT_FALSE(gate->slide->activeSelf());
    EXPECT_TRUE(gate->open());
}

TEST_F(LinkedObstacleTest, OnlyMovingBodiesPressAndAPressedSwitchStaysPressed) {
    auto* sw = Make<SwitchScript>(ObstacleType::Switch, {20, 30});
    // Switch and gate both take the default channel 0, so this gate would open on a false press.
    auto* gate = Make<GateScript>(ObstacleType::Gate, {20, 10}, 8);
    // Fixed things over the plate: a wall under its middle, spikes across its right edge.
    Block({20, 28.9f}, {8, 1}, "wall", Layers::obstacle);
    Make<SpikeScript>(ObstacleType::Spike, {22.6f, 31}, 4, 0, 90);
    Steps(30);
    EXPECT_FALSE(sw->pressed());
    EXPECT_FALSE(gate->open());
    // An iron ball dropped onto it presses it as a ball would.
    MakeObstacle(ObstacleType::IronBall, {19, 38});
    Steps(60);
    EXPECT_TRUE(sw->pressed());
    EXPECT_TRUE(gate->open());
    EXPECT_FALSE(sw->Press()) << "pressed once, for good";
    // The refused Press must not reach the host either.
    EXPECT_EQ(host.pressed.size(), 1u);
}

TEST_F(LinkedObstacleTest, APausedBodyOnThePlateWaitsForTheRecordedPress) {
    auto* sw = Make<SwitchScript>(ObstacleType::Switch, {20, 30});
    BallScript* ball = MakeBall({20, 30});
    // Paused before the first step, so the plate never meets it as a moving body.
    ball->Pause();
    Steps(5);
    EXPECT_FALSE(sw->pressed());
    // A direct call works whatever lies on the plate, and its true result marks the first press.
    EXPECT_TRUE(sw->Press());
    EXPECT_TRUE(sw->pressed());
}

TEST_F(LinkedObstacleTest, SwitchAndGatesShowTheirChannelByShapeAndTint) {
    auto* sw = Make<SwitchScript>(ObstacleType::Switch, {20, 30}, 6, 1);
    auto* gate = Make<GateScript>(ObstacleType::Gate, {20, 10}, 8, 1);
    auto* plain = Make<GateScript>(ObstacleType::Gate, {20, 50}, 8, 0);
    // Looks for the mark on the root, then one level down, and no deeper. Without a mark it
    // reports a failure and returns null, so the comparison that follows fails as well instead of
    // crashing.
    auto texOf = [](engine::GameObject* root) {
        engine::Transform* mark = root->transform()->Find("Mark");
        if (!mark) {
            for (engine::Transform* c : root->transform()->children())
                if ((mark = c->Find("Mark"))) break;
        }
        EXPECT_NE(mark, nullptr);
        return mark ? mark->gameObject()
                          ->GetComponent<engine::MeshRenderer>()
                          ->material()
                          ->GetTexture("_MainTex")
                    : nullptr;
    };
    // Textures are compared by pointer, which needs ColourSymbols to give back the same texture
    // whenever it is asked for the same symbol.
    EXPECT_EQ(texOf(sw->capUp), ColourSymbols::Texture(ChannelSymbol(1)));
    EXPECT_EQ(texOf(gate->gameObject()->transform()->Find("Post")->gameObject()),
              ColourSymbols::Texture(ChannelSymbol(1)));
    EXPECT_EQ(texOf(plain->gameObject()->transform()->Find("Post")->gameObject()),
              ColourSymbols::Texture(ChannelSymbol(0)));
    EXPECT_NE(ChannelSymbol(0), ChannelSymbol(1));
    // Runs to kChannelCount, so a channel added later is checked against the ball colours too.
    for (int c = 0; c < kChannelCount; ++c)
        for (BallItem::BallColor b :
             {BallItem::BallColor::Green, BallItem::BallColor::Yellow, BallItem::BallColor::Blue})
            EXPECT_NE(ChannelSymbol(c), SymbolFor(b)) << "a channel must not read as a ball colour";
    auto tintOf = [](engine::GameObject* bars) {
        return bars->transform()
            ->Find("Tint")
            ->gameObject()
            ->GetComponent<engine::MeshRenderer>()
            ->material()
            ->GetColor("_Color");
    };
    EXPECT_EQ(tintOf(gate->bars).r, ChannelColor(1).r);
    EXPECT_EQ(tintOf(plain->bars).r, ChannelColor(0).r);
}

}  // namespace
