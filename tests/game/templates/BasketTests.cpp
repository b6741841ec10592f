// The basket's glow: its half-second gate and its two phases, frame by frame at 60 fps.
#include "tests/game/templates/ActorTestKit.h"

using engine::Color;
using BallColor = BallItem::BallColor;

namespace {

const Color kSrc{0.1f, 0.2f, 0.3f, 1};
// Expected peak of the Green basket's glow. The components are 176/255, 240/255 and 192/255, hence
// the long decimals.
const Color kDst{0.6901961f, 0.9411765f, 0.7529412f, 1};

class BasketTest : public ActorTest {
  protected:
    // A basket showing `material`, as level construction gives it the ball's, past the
    // first half second of the game (the gate starts closed).
    BasketScript* ReadyBasket(engine::MaterialPtr material) {
        BasketScript* basket = MakeBasket({20, 20}, BallColor::Green);
        basket->rend->SetMaterial(material);
        // 40 frames are about 0.67 s, which takes the clock past the half-second gate, so the next
        // HiliteBasket call is accepted.
        Frames(40);
        return basket;
    }
    static engine::MaterialPtr Material() {
        auto m = std::make_shared<engine::Material>("BallGreen", engine::ShaderKind::Sphere);
        m->SetColor("_EmissionColor", kSrc);
        return m;
    }
    static Color Emission(BasketScript* b) {
        return b->rend->material()->GetColor("_EmissionColor");
    }
};

// Alpha is left out because the glow writes 0 there while both colour constants carry 1.
void ExpectRgbNear(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
}

struct GateCase {
    std::vector<int> framesBetween;  // frames between consecutive calls at 60 fps
    int glows;
};

class BasketGate : public BasketTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(BasketGate, GlowsAtMostTwiceASecond) {
    BasketScript* basket = ReadyBasket(Material());
    int glows = 0;
    // Taken before the first call, so that an accepted first call already shows up as a change of
    // lastHit.
    float last = basket->lastHit;
    basket->HiliteBasket();
    for (int gap : GetParam().framesBetween) {
        // Judges the call made before this gap. The last call has no gap after it and is judged
        // below the loop.
        if (basket->lastHit != last) ++glows, last = basket->lastHit;
        Frames(gap);
        basket->HiliteBasket();
    }
    if (basket->lastHit != last) ++glows;
    EXPECT_EQ(glows, GetParam().glows);
}

// In {29, 2} the second call comes at 0.48 s and is refused, the third at 31 frames, 0.52 s, and
// is accepted. A refused call must therefore leave lastHit alone, or the third would be only 2
// frames late.
INSTANTIATE_TEST_SUITE_P(Gaps, BasketGate,
                         ::testing::Values(GateCase{{12}, 1},     // 0.2 s apart
                                           GateCase{{36}, 2},     // 0.6 s apart
                                           GateCase{{29, 2}, 2},  // 0.48 s, then 0.52 s
                                           GateCase{{6, 6, 6}, 1}));

TEST_F(BasketTest, ClosedDuringTheFirstHalfSecond) {
    BasketScript* basket = MakeBasket({20, 20}, BallColor::Green);
    Frames(20);
    basket->HiliteBasket();
    EXPECT_EQ(basket->lastHit, 0);
}

TEST_F(BasketTest, PhaseOneWritesFiveColoursThenPhaseTwoStartsAtTheGlowColour) {
    BasketScript* basket = ReadyBasket(Material());
    basket->HiliteBasket();
    for (int k = 0; k < 5; ++k) {
        // Colour k belongs to time k/60 of a 0.08 s phase. At k = 4 the fraction is 0.83 and at k
        // = 5 it would pass 1, so five colours fit. Colour 0 is read before any frame runs, so
        // HiliteBasket itself must write it.
        const float f = (k / 60.0f) / 0.08f;
        ExpectRgbNear(Emission(basket), kSrc + (kDst - kSrc) * f, "frame " + std::to_string(k));
        EXPECT_EQ(Emission(basket).a, 0);
        Frames(1);
    }
    ExpectRgbNear(Emission(basket), kDst, "first colour of phase 2");
}

TEST_F(BasketTest, PhaseTwoFadesBackAndEnds) {
    BasketScript* basket = ReadyBasket(Material());
    basket->HiliteBasket();
    Frames(5 + 17);  // phase 2 lasts 0.3 s, 18 frames; this is its 18th colour
    const float range = kDst.r - kSrc.r;
    // The 18th colour is 17/18 of the way back, leaving 1/18 of the range: about 0.1 + 0.59 / 18 =
    // 0.133 in red.
    EXPECT_NEAR(Emission(basket).r, kSrc.r + range / 18, range * 0.01f);
    Frames(3);
    EXPECT_FALSE(basket->IsSequenceRunning("Glow"));
    // The tolerance of one fade step lets the last written colour stop just short of the source.
    EXPECT_NEAR(Emission(basket).r, kSrc.r, range / 18 + 1e-5f);
}

TEST_F(BasketTest, GlowLeavesTheBallsSharedMaterialAlone) {
    engine::MaterialPtr ballMaterial = Material();
    BasketScript* basket = ReadyBasket(ballMaterial);
    basket->HiliteBasket();
    Frames(3);
    // The glow has to write to the renderer's own material. Writing to the one passed in would
    // light up whatever else shares it.
    EXPECT_EQ(ballMaterial->GetColor("_EmissionColor"), kSrc);
    EXPECT_NE(Emission(basket), kSrc);
}

TEST_F(BasketTest, ARestartedGlowBeginsAgainFromPhaseOne) {
    BasketScript* basket = ReadyBasket(Material());
    basket->HiliteBasket();
    Frames(31);  // 0.52 s: the first glow is over
    basket->HiliteBasket();
    ExpectRgbNear(Emission(basket), kSrc, "restart");
    Frames(1);
    // One frame is 0.0167 / 0.08 = 0.21 of phase one, the same second colour as in a first glow.
    ExpectRgbNear(Emission(basket), kSrc + (kDst - kSrc) * (1 / 60.0f / 0.08f), "second frame");
}

}  // namespace
