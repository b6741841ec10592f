// The templates as the level and its actors expect them: names, parts, layers, bodies and the
// geometry the clearing cuts bound; and the tuning at work (a ball settling in its basket, a
// bomb settling in its hole, a trap door swinging open).
#include <algorithm>
#include <cmath>

#include "actors/PartyEffect.h"
#include "game/templates/TemplateParts.h"
#include "game/templates/Tuning.h"
#include "tests/game/templates/ActorTestKit.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using BodyType = engine::Rigidbody2D::BodyType;

namespace {

// Spawns templates by their registered names and checks the parts, tags, layers and sizes that
// other code looks up, then lets some of them move to see that the tuning values work together.
// The tests that let things fall or swing set Tuning::kGravity themselves before the first step.
// The fixture adds nothing of its own; it gives the parameterised suites a common base.
class TemplateTest : public ActorTest {};

TEST_F(TemplateTest, EveryNameTheGameAsksForIsRegistered) {
    std::vector<std::string> names{"Poly", "Ball", "Basket", "GoalParty", "Explosion", "BombParty"};
    // Casts each number from 0 up to the type, so the enum has to run without gaps and a new kind
    // needs a template to pass.
    for (int t = 0; t < kObstacleTypeCount; ++t)
        names.emplace_back(ObstacleTemplateName(static_cast<ObstacleType>(t)));
    for (const std::string& name : names) {
        const Prefab* p = TemplateRegistry::Find(name);
        ASSERT_NE(p, nullptr) << name;
        GameObject* obj = Spawn(name, {10, 10, 4});
        ASSERT_NE(obj, nullptr) << name;
        EXPECT_EQ(obj->transform()->position(), (Vec3{10, 10, 4})) << name;
    }
}

struct ObstacleShape {
    ObstacleType type;
    const char* tag;
    int layer;
    int bodyType;  // -1: no body of its own
};

class ObstacleTemplate : public TemplateTest,
                         public ::testing::WithParamInterface<ObstacleShape> {};

TEST_P(ObstacleTemplate, CarriesItsScriptTagLayerAndBody) {
    const ObstacleShape& c = GetParam();
    GameObject* obj = Spawn(std::string(ObstacleTemplateName(c.type)), {20, 40, 4});
    EXPECT_NE(obj->GetComponent<ObstacleScript>(), nullptr);
    EXPECT_EQ(obj->tag(), c.tag);
    EXPECT_EQ(obj->layer(), c.layer);
    auto* rb = obj->GetComponent<engine::Rigidbody2D>();
    // The object's own body is meant, not one on a child.
    ASSERT_EQ(rb != nullptr, c.bodyType >= 0);
    if (rb) {
        EXPECT_EQ(static_cast<int>(rb->bodyType()), c.bodyType);
    }
}

// Kept as an int so that a case can hold either a body type or -1 for none.
constexpr int kDynamic = static_cast<int>(BodyType::Dynamic);

// The trap door has -1 although it moves, because its body is on the child door. The star sits on
// the trigger layer, which balls meet and obstacles do not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ObstacleTemplate,
    ::testing::Values(ObstacleShape{ObstacleType::Wall, "wall", Layers::obstacle, -1},
                      ObstacleShape{ObstacleType::Box, "wood", Layers::obstacle, kDynamic},
                      ObstacleShape{ObstacleType::IronBall, "stone", Layers::obstacle, kDynamic},
                      ObstacleShape{ObstacleType::Board, "wood", Layers::obstacle, kDynamic},
                      ObstacleShape{ObstacleType::Trapdoor, "wood", Layers::obstacle, -1},
                      ObstacleShape{ObstacleType::Peg, "stone", Layers::obstacle, -1},
                      ObstacleShape{ObstacleType::CutHole, "Untagged", Layers::obstacle, -1},
                      ObstacleShape{ObstacleType::Bomb, "stone", Layers::obstacle, kDynamic},
                      ObstacleShape{ObstacleType::Star, "Untagged", Layers::trigger, -1},
                      ObstacleShape{ObstacleType::HeavyButton, "wood", Layers::obstacle, kDynamic},
                      ObstacleShape{ObstacleType::Logo_zan, "wood", Layers::obstacle, kDynamic},
                      ObstacleShape{ObstacleType::Logo_dor, "wood", Layers::obstacle, kDynamic}));

TEST_F(TemplateTest, PartsLevelConstructionReaches) {
    EXPECT_NE(Spawn("Wall", {})->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_NE(Spawn("Board", {})->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_NE(Spawn("Logo_zan", {})->GetComponent<engine::PolygonCollider2D>(), nullptr);
    // Reached by position, so the door has to stay the template's first child.
    GameObject* door = Spawn("Trapdoor", {})->transform()->GetChild(0)->gameObject();
    EXPECT_NE(door->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_NE(door->GetComponent<engine::HingeJoint2D>(), nullptr);
    EXPECT_EQ(door->GetComponent<engine::Rigidbody2D>()->bodyType(), BodyType::Dynamic);
    GameObject* bomb = Spawn("Bomb", {});
    EXPECT_NE(bomb->GetComponent<ObstacleScript>(), nullptr);
    // Stops the test when the script is missing, since the next line reads through it.
    ASSERT_NE(bomb->GetComponent<BombScript>(), nullptr);
    EXPECT_EQ(bomb->GetComponent<BombScript>()->renderer->materials.size(), 2u);
    EXPECT_TRUE(Spawn("Star", {})->GetComponent<engine::Collider2D>()->isTrigger());
}

TEST_F(TemplateTest, BasketCupHoldsTheBallAndLeadsToItsScript) {
    GameObject* basket = Spawn("Basket", {20, 20, 2});
    EXPECT_EQ(basket->layer(), Layers::basket);
    GameObject* cup = basket->transform()->GetChild(0)->gameObject();
    // The cup needs a layer other than the basket's: balls ignore the basket layer and collide
    // with this one, so the ball is held by the cup alone.
    EXPECT_EQ(cup->layer(), Layers::basket_ball);
    EXPECT_NE(cup->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_NE(cup->GetComponent<engine::Collider2D>(), nullptr);
    // A ball touches the cup's collider, so the search upwards from there has to end at the
    // basket's script.
    EXPECT_EQ(cup->GetComponentInParent<BasketScript>(), basket->GetComponent<BasketScript>());
    EXPECT_EQ(basket->GetComponent<BasketScript>()->rend,
              cup->GetComponent<engine::MeshRenderer>());
}

TEST_F(TemplateTest, SizesFitTheHolesTheLevelCuts) {
    // Each radius has to stay below that of the hole cut for it, or the body would start out stuck
    // in the soil.
    EXPECT_LT(Spawn("IronBall", {})->GetComponent<engine::CircleCollider2D>()->radius(), 2.4f);
    EXPECT_LT(Spawn("Bomb", {})->GetComponent<engine::CircleCollider2D>()->radius(), 3.1f);
    EXPECT_LT(Spawn("Ball", {})->GetComponent<engine::CircleCollider2D>()->radius(), 3.0f);
    GameObject* board = Spawn("Board", {20, 20, 4});
    // The template is one unit long, so the x scale is the board's length: a scale of 8 gives
    // bounds 8 wide.
    board->transform()->SetLocalScale({8, 1, 1});
    Steps(1);
    const auto [lo, hi] = board->GetComponent<engine::Collider2D>()->bounds();
    EXPECT_NEAR(hi.x - lo.x, 8, 0.05f);
    EXPECT_LT(hi.y - lo.y, 1.4f);
    // The cup stays inside its clearing hole: radius 3.5 around (0, 0.85).
    for (const auto& part : TemplateParts::CupParts())
        for (Vec2 p : part) EXPECT_LT(engine::Distance(p, Vec2{0, 0.85f}), 3.5f);
}

TEST_F(TemplateTest, TrapDoorRunsBackFromTheHingeAndSwingsDownWhenFree) {
    scene.physics().SetGravity(Tuning::kGravity);
    TrapDoorScript* trap = MakeObstacle<TrapDoorScript>(ObstacleType::Trapdoor, {20, 40}, 0, 6);
    Steps(1);
    const auto [lo, hi] = trap->door->GetComponent<engine::Collider2D>()->bounds();
    // The middle is at 20 and the length is 6, so the closed door spans 17 to 23, with the hinge
    // at the right end.
    EXPECT_NEAR(lo.x, 17, 0.05f);
    EXPECT_NEAR(hi.x, 23, 0.05f);
    float lowest = lo.y;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // The lowest point over the whole swing is kept, because the door may already be on its
        // way up again at the last step.
        lowest = std::min(lowest, trap->door->GetComponent<engine::Collider2D>()->bounds().first.y);
    }
    // Hanging straight down, the door would reach 40 - 6 = 34, so a value under 35 means it came
    // close to upright.
    EXPECT_LT(lowest, 35);  // swung down to hang from the hinge, 6 long
    EXPECT_NEAR(engine::Distance(trap->transform()->position(), Vec3{23, 40, 4}), 0, 1e-4f);
    const Vec3 doorAt = trap->door->transform()->position();
    // The door's own origin lies at the hinge, so it must hardly move however far the door turns;
    // a drift would mean the joint does not hold.
    EXPECT_LT(engine::Distance(Vec2{doorAt.x, doorAt.y}, Vec2{23, 40}), 0.05f);
}

struct DropCase {
    float x;  // start, relative to the basket's position
    float height;
};

class BallIntoBasket : public TemplateTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(BallIntoBasket, ComesToRestAtTheRestPointAndIsJudged) {
    scene.physics().SetGravity(Tuning::kGravity);
    BallItem item;
    item.ballColor = BallItem::BallColor::Yellow;
    item.basketPos = {20, 20};
    // The level's item carries the same colour and place as the ball and basket made below, so the
    // verdict can be a correct colour.
    host.level.ballItems.push_back(item);
    MakeBasket(item.basketPos, item.ballColor);
    BallScript* ball = MakeBall({20 + GetParam().x, 20 + GetParam().height}, item.ballColor);
    // Runs until the first report, for at most 1200 frames, which is 20 s at 60 a second. If the
    // ball never settles, the list is still empty and the next check fails.
    for (int i = 0; i < 60 * 20 && host.reports.empty(); ++i) Frames(1);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_TRUE(host.reports[0].correctColor);
    // The rest point is 0.67 above the basket's position.
    EXPECT_LT(engine::Distance(engine::ToVec2(ball->transform()->position()), Vec2{20, 20.67f}),
              0.15f);
}

// A straight drop, one to either side, and one from 20 up, where the ball arrives fastest and has
// the most bounce to lose.
INSTANTIATE_TEST_SUITE_P(Drops, BallIntoBasket,
                         ::testing::Values(DropCase{0, 3}, DropCase{0.8f, 4}, DropCase{-1.5f, 6},
                                           DropCase{0.3f, 20}));

TEST_F(TemplateTest, BombSettlingInItsHoleDoesNotArm) {
    scene.physics().SetGravity(Tuning::kGravity);
    // The 0.5 is half the block's height, which puts its top at 20 - 3.1 = 16.9, one hole radius
    // below the bomb's centre.
    Block({20, 20 - 3.1f - 0.5f}, {10, 1}, "soil", Layers::soil);  // the hole's bottom
    auto* bomb = MakeObstacle<BombScript>(ObstacleType::Bomb, {20, 20});
    Steps(200);
    // The bomb is smaller than its hole, so it drops through the gap and lands. That small knock
    // must not set it off.
    EXPECT_FALSE(bomb->aboutToExplode);
    // Without this the test would also pass for a bomb that never moved.
    EXPECT_LT(bomb->transform()->position().y, 20 - 0.15f);  // it did settle
}

TEST_F(TemplateTest, ConfigurePhysicsNamesLayersAndSetsWhatCollides) {
    engine::PhysicsWorld& w = scene.physics();
    // The numbers are fixed along with the names, so moving a layer to another slot fails here.
    const std::pair<int, const char*> names[] = {
        {0, "Default"},      {5, "UI"},        {8, "soil"},    {9, "ball"},     {10, "basket"},
        {11, "basket_ball"}, {12, "obstacle"}, {13, "hidden"}, {14, "trigger"}, {15, "particles"}};
    for (const auto& [layer, name] : names) EXPECT_EQ(w.NameToLayer(name), layer) << name;
    EXPECT_TRUE(w.GetIgnoreLayerCollision(Layers::ball, Layers::basket));
    EXPECT_FALSE(w.GetIgnoreLayerCollision(Layers::ball, Layers::basket_ball));
    EXPECT_FALSE(w.GetIgnoreLayerCollision(Layers::ball, Layers::trigger));
    EXPECT_TRUE(w.GetIgnoreLayerCollision(Layers::obstacle, Layers::trigger));
    EXPECT_TRUE(w.GetIgnoreLayerCollision(Layers::ball, Layers::hidden));
    EXPECT_TRUE(w.GetIgnoreLayerCollision(Layers::soil, Layers::hidden));
    // Particles land on soil but pass through balls, so a burst cannot push a ball about.
    EXPECT_FALSE(w.GetIgnoreLayerCollision(Layers::particles, Layers::soil));
    EXPECT_TRUE(w.GetIgnoreLayerCollision(Layers::particles, Layers::ball));
    // The layer checks above already hold before this call. It is made for the gravity, which the
    // other tests here set by hand to the same value.
    ConfigurePhysics(w);
    EXPECT_EQ(w.gravity(), Tuning::kGravity);
}

TEST_F(TemplateTest, CelebrationsSwitchThemselvesOffAndStayForCleanup) {
    for (const char* name : {"GoalParty", "BombParty"}) {
        GameObject* fx = Spawn(name, {20, 20, 2});
        // The time comes from the effect itself, so changing its length does not break the test.
        const float life = fx->GetComponent<PartyEffect>()->lifeTime;
        EXPECT_GT(fx->transform()->childCount(), 0) << name;
        // The cast cuts off part of a frame; the two extra frames make up for it and leave room
        // for the switch-off.
        Frames(static_cast<int>(life * 60) + 2);
        EXPECT_FALSE(fx->activeSelf()) << name;
        // Switched off but still in the scene, so a later cleanup can find it by its name.
        EXPECT_EQ(scene.Find(name), fx) << name;
    }
}

}  // namespace
