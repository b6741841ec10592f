// Templates "Ball" and "Basket".
#include <cmath>

#include "actors/BallScript.h"
#include "actors/BasketScript.h"
#include "actors/ColourSymbols.h"
#include "actors/Layers.h"
#include "engine/render/Primitives.h"
#include "game/templates/TemplateKit.h"
#include "game/templates/TemplateParts.h"
#include "game/templates/Tuning.h"
#include "support/Assets.h"

using engine::Color;
using engine::GameObject;
using engine::Primitives;
using engine::Vec2;
using namespace TemplateKit;

namespace {

// The colour-blind symbol: an unlit quad in front of `parent` at `local`, `size` across.
void AddSymbol(engine::Scene& s, GameObject* parent, engine::Vec3 local, float size) {
    GameObject* obj = Child(s, "Symbol", parent, local);
    auto m = Decal("Symbol", ColourSymbols::Texture(ColourSymbol::Circle));
    auto* badge = obj->AddComponent<SymbolBadge>();
    badge->renderer = AddMesh(obj, Primitives::Quad(size, size), m);
}

engine::MaterialPtr BallMaterial(const char* name, Color c) {
    auto m = std::make_shared<engine::Material>(name, engine::ShaderKind::Sphere);
    // Black emission adds no light until something sets another colour.
    m->SetColor("_Color", c);
    m->SetColor("_EmissionColor", Color{0, 0, 0, 1});
    return m;
}

// Meshes are built once and shared by every ball (nothing reshapes them); materials stay per
// object.
void AddBallLooks(engine::Scene& s, GameObject* root, BallScript* ball) {
    // Rotate holds Scale, which holds Body, so turning and scaling act on separate nodes. The
    // shine and the symbol hang from the root instead: turning Rotate or squeezing Scale moves the
    // body and leaves them in place.
    GameObject* rotate = Child(s, "Rotate", root);
    GameObject* scale = Child(s, "Scale", rotate);
    GameObject* body = Child(s, "Body", scale);
    // Each ball gets all three colour materials up front and starts out green; the renderer and
    // the script share the same material object.
    ball->materialGreen = BallMaterial("BallGreen", Color::FromBytes(76, 200, 80));
    ball->materialYellow = BallMaterial("BallYellow", Color::FromBytes(255, 210, 40));
    ball->materialBlue = BallMaterial("BallBlue", Color::FromBytes(60, 140, 255));
    static const engine::MeshPtr sphere = Primitives::Sphere(Tuning::kBallRadius);
    ball->renderer = AddMesh(body, sphere, ball->materialGreen);
    // The highlight floats just in front of the body, up and to the left.
    const float r = Tuning::kBallRadius;
    // Smaller z is nearer the camera and the sphere's front lies at -r. With r = 1 the shine sits
    // at (-0.35, 0.4, -1.05) and the symbol below at z -1.08, so the symbol stays in front of the
    // shine.
    GameObject* shine = Child(s, "Shine", root, {-0.35f * r, 0.4f * r, -r - 0.05f});
    static const engine::MeshPtr shineQuad = Primitives::Quad(0.8f * r, 0.8f * r);
    ball->shine = AddMesh(shine, shineQuad, Glow("BallShine", Color{1, 1, 1, 0.6f}, "glow"));
    AddSymbol(s, root, {0, 0, -r - 0.08f}, Tuning::kBallSymbolSize);
    ball->rotateObject = rotate->transform();
    ball->scaleObject = scale->transform();
    ball->shineObject = shine->transform();
}

void AddBallSounds(engine::Scene& s, GameObject* root, BallScript* ball) {
    // Impacts and rolling have a source each, so a hit does not have to share one with the rolling
    // loops.
    ball->audioSource = AddSource(s, root, "Impact", false);
    ball->rollSource = AddSource(s, root, "Roll", true);
    ball->sandClips = Assets::ClipSet("impact_sand");
    ball->woodClips = Assets::ClipSet("impact_wood");
    ball->wallClips = Assets::ClipSet("impact_wall");
    ball->ballClips = Assets::ClipSet("impact_ball");
    ball->sandLoop = Assets::Clip("roll_sand");
    ball->wallLoop = Assets::Clip("roll_wall");
    ball->woodLoop = Assets::Clip("roll_wood");
}

GameObject* BuildBall(engine::Scene& s) {
    GameObject* root = Child(s, "Ball", nullptr);
    root->SetTag("ball");
    auto* rb = AddBody(root, engine::Rigidbody2D::BodyType::Dynamic, Tuning::kBallMass);
    rb->SetAngularDamping(Tuning::kBallAngularDamping);
    rb->SetBullet(true);  // fast balls must not tunnel through boards and doors
    auto* col = root->AddComponent<engine::CircleCollider2D>();
    col->SetRadius(Tuning::kBallRadius);
    SetSurface(col, Tuning::kBallFriction, Tuning::kBallBounce);
    auto* ball = root->AddComponent<BallScript>();
    AddBallLooks(s, root, ball);
    AddBallSounds(s, root, ball);
    // This must follow the looks and sounds, because a recursive call reaches only the children
    // that exist by then.
    root->SetLayerRecursive(Layers::ball);
    return root;
}

// The root and the cup are on different layers, so they are set one at a time; a recursive call on
// the root after the cup is made would overwrite the cup's layer.
GameObject* BuildBasket(engine::Scene& s) {
    GameObject* root = Child(s, "Basket", nullptr);
    root->SetLayer(Layers::basket);
    AddBody(root, engine::Rigidbody2D::BodyType::Static);
    // The first child takes the ball's colour and holds the ball.
    GameObject* cup = Child(s, "Cup", root);
    cup->SetLayer(Layers::basket_ball);
    cup->SetTag("wall");
    const auto parts = TemplateParts::CupParts();
    auto* col = cup->AddComponent<engine::PolygonCollider2D>();
    col->SetPathCount(static_cast<int>(parts.size()));
    // Each part becomes a path of its own, and the mesh below is made from the same parts, so what
    // is drawn and what the ball touches have one outline.
    for (size_t i = 0; i < parts.size(); ++i) col->SetPath(static_cast<int>(i), parts[i]);
    SetSurface(col, 0.5f, 0.1f);
    auto* basket = root->AddComponent<BasketScript>();
    static const engine::MeshPtr cupMesh = Primitives::Parts(parts, -1.5f, 1.5f);
    basket->rend = AddMesh(cup, cupMesh, Lit("BasketCup", Color{0.8f, 0.8f, 0.8f, 1}));
    // The symbol is added after the cup, which keeps the cup the root's first child. Its z of -1.6
    // lies just in front of the cup mesh, whose near face is at -1.5.
    AddSymbol(s, root, {0, Tuning::kBasketSymbolY, -1.6f}, Tuning::kBasketSymbolSize);
    return root;
}

}  // namespace

namespace TemplateParts {

// Gives the cup's cross-section as four convex quads: the two halves of a V-shaped floor, then the
// two walls. The floor is placed from the height at which a resting ball's centre should be, so
// changing the ball's radius or the slope moves the floor and not the ball.
std::vector<std::vector<Vec2>> CupParts() {
    using namespace Tuning;
    // For example, at a slope of 60 degrees the cosine is 0.5, so a ball of radius 1 rests with
    // its centre 2 above the vertex; a rest height of 0 then puts the vertex at -2.
    const float tanSlope = std::tan(kCupSlopeDeg * engine::kDegToRad);
    const float cosSlope = std::cos(kCupSlopeDeg * engine::kDegToRad);
    // A ball resting on both planks has its centre r / cos(slope) above the V's vertex.
    const float vertex = kBallRestHeight - kBallRadius / cosSlope;
    const float w = kCupInnerHalfWidth, t = kCupWall;
    const float edge = vertex + w * tanSlope;  // floor height at the walls
    // The plank's thickness t is measured straight down, not across the slope. The wall starts at
    // edge - t, level with the plank's lower corner, so the two meet along x = -w without a gap.
    const std::vector<Vec2> leftFloor{{-w, edge}, {-w, edge - t}, {0, vertex - t}, {0, vertex}};
    const std::vector<Vec2> leftWall{
        {-w - t, edge - t}, {-w, edge - t}, {-w, kCupTop}, {-w - t, kCupTop}};
    // The part is taken by value, so the left one stays intact for the list. Flipping x also
    // reverses the order of the corners: the left parts run counterclockwise and the right ones
    // clockwise, so code that reads them cannot count on one winding.
    auto mirror = [](std::vector<Vec2> part) {
        for (Vec2& p : part) p.x = -p.x;
        return part;
    };
    return {leftFloor, mirror(leftFloor), leftWall, mirror(leftWall)};
}

void RegisterBallTemplates() {
    TemplateRegistry::Register("Ball", BuildBall);
    TemplateRegistry::Register("Basket", BuildBasket);
}
}  // namespace TemplateParts
