// Templates of the fifteen obstacle kinds, named as ObstacleType's values. Level construction
// scales walls and boards to (length, 1, 1), boxes to (length, length, 9) and the trap door's
// door to (length, 1, 1), so those meshes and colliders are unit-sized here.
#include "actors/BombScript.h"
#include "actors/ColourSymbols.h"
#include "actors/HeavyButtonScript.h"
#include "actors/Layers.h"
#include "actors/LinkedObstacles.h"
#include "actors/LogoScripts.h"
#include "actors/ObstacleScript.h"
#include "actors/TrapDoorScript.h"
#include "engine/render/Primitives.h"
#include "game/templates/TemplateKit.h"
#include "game/templates/TemplateParts.h"
#include "game/templates/Tuning.h"
#include "support/Assets.h"

using engine::Color;
using engine::GameObject;
using engine::Primitives;
using engine::Rigidbody2D;
using engine::Vec2;
using engine::Vec3;
using namespace TemplateKit;

namespace {

const Color kWood = Color::FromBytes(196, 142, 86);
const Color kStone = Color::FromBytes(150, 150, 158);
const Color kMetal = Color::FromBytes(70, 74, 84);
const Color kPegColor = Color::FromBytes(112, 118, 134);

// Meshes are built once and shared by every object of a template (nothing reshapes them;
// scaling is the transform's); materials stay per object.
engine::MeshPtr UnitCube() {
    static const engine::MeshPtr cube = Primitives::Box({1, 1, 1});
    return cube;
}

GameObject* Root(engine::Scene& s, const char* name, const char* tag) {
    GameObject* root = Child(s, name, nullptr);
    root->SetLayer(Layers::obstacle);
    root->SetTag(tag);
    return root;
}

// Moving obstacles sound on impacts and roll; fixed ones are only ever hit, and the thing
// that hits them makes the sound.
void GiveSounds(engine::Scene& s, GameObject* root, ObstacleScript* o) {
    o->audioSource = AddSource(s, root, "Impact", false);
    o->rollSource = AddSource(s, root, "Roll", true);
    o->sandClips = Assets::ClipSet("impact_sand");
    o->woodClips = Assets::ClipSet("impact_wood");
    o->wallClips = Assets::ClipSet("impact_wall");
    o->bombClips = Assets::ClipSet("bomb_explode");
    o->sandLoop = Assets::Clip("roll_sand");
    o->wallLoop = Assets::Clip("roll_wall");
    o->woodLoop = Assets::Clip("roll_wood");
}

// A dark rim around wood and stone seen from the front: a copy of the mesh a little larger
// behind it, its face between the object's and the sand's (z 0). Boxes, boards and walls read
// on every sand colour by it, red canyon, brown loam and grey ash included. `z` is the copy's
// local depth for that face.
void AddDarkEdge(engine::Scene& s, GameObject* root, const engine::MeshPtr& mesh, Vec3 scale,
                 float z, Color color = Color::FromBytes(44, 28, 16)) {
    GameObject* edge = Child(s, "Edge", root, {0, 0, z});
    edge->transform()->SetLocalScale(scale);
    AddMesh(edge, mesh, Lit("DarkEdge", color));
}

engine::BoxCollider2D* UnitBox(GameObject* obj, float friction, float bounce, float density) {
    auto* c = obj->AddComponent<engine::BoxCollider2D>();
    c->SetSize({1, 1});
    SetSurface(c, friction, bounce, density);
    return c;
}

GameObject* BuildWall(engine::Scene& s) {
    GameObject* root = Root(s, "Wall", "wall");
    UnitBox(root, 0.4f, 0.1f, 1);
    static const engine::MeshPtr slab = Primitives::Box({1, 1, Tuning::kSlabDepth});
    AddMesh(root, slab, Lit("Wall", kStone, "stone"));
    AddDarkEdge(s, root, slab, {1.04f, 1.35f, 0.5f}, -2.0f, Color::FromBytes(34, 34, 40));
    root->AddComponent<ObstacleScript>();
    return root;
}

GameObject* BuildBox(engine::Scene& s) {
    GameObject* root = Root(s, "Box", "wood");
    AddBody(root, Rigidbody2D::BodyType::Dynamic, Tuning::kBoxDefaultMass);
    UnitBox(root, Tuning::kWoodFriction, 0.05f, 1);
    AddMesh(root, UnitCube(), Lit("Box", kWood, "wood"));
    AddDarkEdge(s, root, UnitCube(), {1.12f, 1.12f, 0.5f}, -0.2222f);
    GiveSounds(s, root, root->AddComponent<ObstacleScript>());
    return root;
}

GameObject* BuildIronBall(engine::Scene& s) {
    GameObject* root = Root(s, "IronBall", "stone");
    AddBody(root, Rigidbody2D::BodyType::Dynamic, Tuning::kIronBallMass)->SetBullet(true);
    auto* c = root->AddComponent<engine::CircleCollider2D>();
    c->SetRadius(Tuning::kIronBallRadius);
    SetSurface(c, 0.5f, 0.05f);
    // Polished iron: the ball shader's shine reads as metal where flat lighting looks black.
    auto iron = std::make_shared<engine::Material>("IronBall", engine::ShaderKind::Sphere);
    iron->SetColor("_Color", Color::FromBytes(150, 156, 168));
    iron->SetColor("_EmissionColor", Color{0, 0, 0, 1});
    static const engine::MeshPtr sphere = Primitives::Sphere(Tuning::kIronBallRadius);
    AddMesh(root, sphere, iron);
    GiveSounds(s, root, root->AddComponent<ObstacleScript>());
    return root;
}

GameObject* BuildBoard(engine::Scene& s) {
    GameObject* root = Root(s, "Board", "wood");
    AddBody(root, Rigidbody2D::BodyType::Dynamic);
    auto* c = UnitBox(root, Tuning::kWoodFriction, 0.05f, Tuning::kWoodDensity);
    c->SetSize({1, Tuning::kBoardThickness});
    static const engine::MeshPtr plank =
        Primitives::Box({1, Tuning::kBoardThickness, Tuning::kSlabDepth});
    AddMesh(root, plank, Lit("Board", kWood, "wood"));
    AddDarkEdge(s, root, plank, {1.04f, 1.35f, 0.5f}, -2.0f);
    GiveSounds(s, root, root->AddComponent<ObstacleScript>());
    return root;
}

// The object stands at the hinge; the door (first child) runs from local x = -1 to 0, so at
// scale (length, 1, 1) it spans the obstacle's length back from the hinge.
GameObject* BuildTrapdoor(engine::Scene& s) {
    GameObject* root = Root(s, "Trapdoor", "wood");
    GameObject* door = Child(s, "Door", root);
    door->SetLayer(Layers::obstacle);
    door->SetTag("wood");
    auto* rb = AddBody(door, Rigidbody2D::BodyType::Dynamic);
    rb->SetAngularDamping(0.5f);
    auto* c = UnitBox(door, Tuning::kWoodFriction, 0.05f, Tuning::kWoodDensity);
    c->SetSize({1, Tuning::kBoardThickness});
    c->SetOffset({-0.5f, 0});
    static const engine::MeshPtr plank =
        Primitives::Box({1, Tuning::kBoardThickness, Tuning::kSlabDepth}, {-0.5f, 0, 0});
    AddMesh(door, plank, Lit("Door", kWood, "wood"));
    // The door's end at the hinge is round, as the pin drawn there: a ball that lands on the
    // hinge of a hanging door rolls off it instead of resting on a flat top. The disc sits a
    // little off the pivot, so even a ball landing dead on its top turns the door and falls.
    // Placing the door undoes its length's scale on this child, so the cap stays round.
    GameObject* cap = Child(s, "Hinge Cap", door);
    cap->SetLayer(Layers::obstacle);
    cap->SetTag("wood");
    auto* round = cap->AddComponent<engine::CircleCollider2D>();
    round->SetRadius(Tuning::kHingeCapRadius);
    round->SetOffset({0, Tuning::kHingeCapOffset});
    SetSurface(round, Tuning::kWoodFriction, 0.05f, Tuning::kWoodDensity);
    door->AddComponent<engine::HingeJoint2D>();  // anchor at the door's origin: the hinge
    GameObject* pin = Child(s, "Pin", root, {0, 0, -0.1f});
    static const engine::MeshPtr pinMesh = Primitives::Cylinder(0.45f, Tuning::kSlabDepth + 0.2f);
    AddMesh(pin, pinMesh, Lit("Pin", kMetal, "metal"));
    root->AddComponent<TrapDoorScript>()->door = door;
    return root;
}

// A round stud facing the player, like a bolt head: a flat disc on the sand's face with a low
// dome in its middle. A rod through the whole slab would lean away from the screen's centre
// in perspective and read as a stick; the stud stays round at every place on the field.
engine::MeshPtr PegStud() {
    using namespace Tuning;
    const float domeRadius = kPegRadius * 0.62f;
    auto dome = Primitives::Sphere(domeRadius, 20, 12);
    for (size_t i = 0; i < dome->vertices.size(); ++i) {
        Vec3& v = dome->vertices[i];
        Vec3& n = dome->normals[i];
        v.z = v.z * kPegDomeDepth / domeRadius + kPegFrontZ;
        const Vec3 t{n.x, n.y, n.z * domeRadius / kPegDomeDepth};
        n = t * (1.0f / t.Length());
    }
    auto disc = Primitives::Cylinder(kPegRadius, kPegCollarDepth, 24);
    for (Vec3& v : disc->vertices) v.z += kPegFrontZ + kPegCollarDepth * 0.5f;
    auto m = Primitives::Merge({disc, dome});
    m->SetName("PegStud");
    return m;
}

GameObject* BuildPeg(engine::Scene& s) {
    GameObject* root = Root(s, "Peg", "stone");
    auto* c = root->AddComponent<engine::CircleCollider2D>();
    c->SetRadius(Tuning::kPegRadius);
    SetSurface(c, 0.4f, 0.2f);
    static const engine::MeshPtr stud = PegStud();
    // The ball shader's shine rounds the dome; slate, so it belongs with the fixed walls and
    // is neither a coloured ball nor the much bigger polished iron ball.
    auto metal = std::make_shared<engine::Material>("Peg", engine::ShaderKind::Sphere);
    metal->SetColor("_Color", kPegColor);
    metal->SetColor("_EmissionColor", Color{0, 0, 0, 1});
    AddMesh(root, stud, metal);
    root->AddComponent<ObstacleScript>();
    return root;
}

// A pre-dug channel: level construction cuts it; the object only holds its place in the list.
GameObject* BuildCutHole(engine::Scene& s) {
    GameObject* root = Root(s, "CutHole", "Untagged");
    root->AddComponent<ObstacleScript>();
    return root;
}

GameObject* BuildBomb(engine::Scene& s) {
    GameObject* root = Root(s, "Bomb", "stone");
    auto* rb = AddBody(root, Rigidbody2D::BodyType::Dynamic, Tuning::kBombMass);
    rb->SetAngularDamping(Tuning::kBombAngularDamping);
    auto* c = root->AddComponent<engine::CircleCollider2D>();
    c->SetRadius(Tuning::kBombRadius);
    SetSurface(c, 0.6f, 0.0f);
    auto* bomb = root->AddComponent<BombScript>();
    bomb->chainReach = Tuning::kBombChainReach;
    // Material 1 is a second, transparent pass over the same mesh whose emission blinks.
    // A glossy black shell: the ball shader gives it its round shine.
    auto shell = std::make_shared<engine::Material>("Bomb", engine::ShaderKind::Sphere);
    shell->SetColor("_Color", Color::FromBytes(52, 54, 66));
    shell->SetColor("_EmissionColor", Color{0, 0, 0, 1});
    static const engine::MeshPtr bombMesh = Primitives::Bomb(Tuning::kBombRadius);
    bomb->renderer = AddMesh(root, bombMesh, shell);
    auto blink = Lit("BombBlink", Color{1, 1, 1, 0.0f});
    blink->SetColor("_EmissionColor", Color{0.1f, 0, 0, 0.1f});
    blink->transparent = true;
    bomb->renderer->materials.push_back(blink);
    bomb->audioSource = AddSource(s, root, "Fuse", false);
    bomb->bombClips = Assets::ClipSet("bomb_explode");
    bomb->beepClip = Assets::Clip("bomb_beep");
    GiveSounds(s, root, root->AddComponent<ObstacleScript>());
    return root;
}

GameObject* BuildStar(engine::Scene& s) {
    GameObject* root = Child(s, "Star", nullptr);
    root->SetLayer(Layers::trigger);
    auto* c = root->AddComponent<engine::CircleCollider2D>();
    c->SetRadius(Tuning::kStarRadius);
    c->SetTrigger(true);
    auto star = Lit("Star", Color::FromBytes(255, 214, 60));
    star->SetColor("_EmissionColor", Color{0.35f, 0.28f, 0.05f, 1});
    static const engine::MeshPtr starMesh =
        Primitives::Star(Tuning::kStarRadius, Tuning::kStarRadius * 0.45f, 5, 0.3f);
    AddMesh(root, starMesh, star);
    root->AddComponent<ObstacleScript>();
    return root;
}

// A bar with two round ends. Its script sizes the parts and colliders from the obstacle's length
// and radius and tints them with the title button it carries. The ends' meshes stand along y and
// are turned onto z, so a scale (2r, y, 2r) makes round ends of diameter 2r on screen.
GameObject* BuildHeavyButton(engine::Scene& s) {
    using namespace Tuning;
    GameObject* root = Root(s, "HeavyButton", "wood");
    AddBody(root, Rigidbody2D::BodyType::Dynamic, kButtonMass);
    auto* bar = root->AddComponent<engine::BoxCollider2D>();
    bar->SetSize({kButtonLength, 2 * kButtonRadius});
    SetSurface(bar, kWoodFriction, 0.05f);
    for (float side : {-1.0f, 1.0f}) {
        auto* end = root->AddComponent<engine::CircleCollider2D>();
        end->SetRadius(kButtonRadius);
        end->SetOffset({side * kButtonLength / 2, 0});
        SetSurface(end, kWoodFriction, 0.05f);
    }
    const Color tint{0.7f, 0.7f, 0.7f, 1};
    for (const char* name : {"leftCylinder", "rightCylinder"}) {
        const float x = (name[0] == 'l' ? -1.0f : 1.0f) * kButtonLength / 2;
        GameObject* end = Child(s, name, root, {x, 0, 0});
        end->transform()->SetLocalEulerAngles({90, 0, 0});
        end->transform()->SetLocalScale({2 * kButtonRadius, 1, 2 * kButtonRadius});
        static const engine::MeshPtr endMesh = Primitives::Cylinder(0.5f, 1.0f, 24, true);
        AddMesh(end, endMesh, Lit(name, tint));
    }
    GameObject* mid = Child(s, "midCube", root);
    mid->transform()->SetLocalScale({kButtonLength, 2 * kButtonRadius, 1});
    AddMesh(mid, UnitCube(), Lit("midCube", tint));
    root->AddComponent<HeavyButtonScript>();
    return root;
}

// A word of the title logo riding on physics. Until its own script and outline arrive it is a
// rounded plate; level construction cuts the sand under its polygon outline.
GameObject* BuildLogo(engine::Scene& s, const char* name, Color color) {
    GameObject* root = Root(s, name, "wood");
    AddBody(root, Rigidbody2D::BodyType::Dynamic, Tuning::kLogoMass);
    static const std::vector<Vec2> outline = Primitives::RoundedRect(Tuning::kLogoSize, 1.5f);
    auto* c = root->AddComponent<engine::PolygonCollider2D>();
    c->SetPath(0, outline);
    SetSurface(c, Tuning::kWoodFriction, 0.05f);
    static const engine::MeshPtr plate = Primitives::Prism(outline, -1.0f, 1.0f);
    AddMesh(root, plate, Lit(name, color, "wood"));
    if (std::string(name) == "Logo_zan")
        root->AddComponent<LogoZanScript>();
    else
        root->AddComponent<LogoDorScript>();
    return root;
}

// ---- spikes, switches and gates ----

// The channel mark: the channel's shape on a quad facing the player, always shown (the link
// between a switch and its gates must read without colour).
GameObject* AddChannelMark(engine::Scene& s, GameObject* parent, Vec3 local) {
    GameObject* mark = Child(s, "Mark", parent, local);
    auto m = Decal("ChannelMark", ColourSymbols::Texture(ColourSymbol::Diamond));
    static const engine::MeshPtr quad =
        Primitives::Quad(Tuning::kChannelMarkSize, Tuning::kChannelMarkSize);
    AddMesh(mark, quad, m);
    return mark;
}

GameObject* BuildSpike(engine::Scene& s) {
    GameObject* root = Root(s, "Spike", "stone");
    UnitBox(root, 0.4f, 0.1f, 1);
    auto* spike = root->AddComponent<SpikeScript>();
    // Bright steel teeth over a dark silhouette a little larger: the outline, not a colour,
    // says "sharp", and it stands out on pale and dark sand alike.
    spike->teeth = AddMesh(root, LinkedObstacles::SpikeStripMesh(6),
                           Lit("Spike", Color::FromBytes(236, 240, 248)));
    GameObject* edge = Child(s, "Edge", root, {0, 0, 0.15f});
    edge->transform()->SetLocalScale({1.0f, 1.45f, 1.0f});
    spike->edge = AddMesh(edge, LinkedObstacles::SpikeStripMesh(6),
                          Lit("SpikeEdge", Color::FromBytes(28, 30, 36)));
    spike->popSource = AddSource(s, root, "Pop", false);
    spike->popClip = Assets::Clip("ball_pop");
    return root;
}

GameObject* BuildSwitch(engine::Scene& s) {
    using LinkedObstacles::kSwitchRadius;
    GameObject* root = Root(s, "Switch", "Untagged");
    auto* sw = root->AddComponent<SwitchScript>();
    static const engine::MeshPtr rim = Primitives::Cylinder(kSwitchRadius, 0.3f, 28);
    AddMesh(root, rim, Lit("SwitchRim", Color::FromBytes(60, 64, 74), "metal"));
    static const engine::MeshPtr cap = Primitives::Cylinder(kSwitchRadius * 0.72f, 0.3f, 24);
    // Raised: the cap stands proud of the rim, in the channel's colour, with its mark. Pressed:
    // the cap sits flush and dark, and the mark shrinks to a dot of itself.
    sw->capUp = Child(s, "CapUp", root, {0, 0, -0.35f});
    AddMesh(Child(s, "Tint", sw->capUp), cap, Lit("SwitchCap", Color{1, 1, 1, 1}));
    AddChannelMark(s, sw->capUp, {0, 0, -0.2f});
    sw->capDown = Child(s, "CapDown", root, {0, 0, -0.05f});
    AddMesh(sw->capDown, cap, Lit("SwitchDown", Color::FromBytes(40, 42, 48)));
    GameObject* small = AddChannelMark(s, sw->capDown, {0, 0, -0.2f});
    small->transform()->SetLocalScale({0.55f, 0.55f, 1});
    sw->capDown->SetActive(false);
    sw->clickSource = AddSource(s, root, "Click", false);
    sw->clickClip = Assets::Clip("switch_click");
    return root;
}

// Bars: two rails and rods between them, unit long (scaled by the script to the length).
engine::MeshPtr GateBars() {
    using LinkedObstacles::kGateThickness;
    const float t = kGateThickness / 2, rail = 0.22f;
    std::vector<std::vector<Vec2>> parts{
        {{-0.5f, t - rail}, {0.5f, t - rail}, {0.5f, t}, {-0.5f, t}},
        {{-0.5f, -t}, {0.5f, -t}, {0.5f, -t + rail}, {-0.5f, -t + rail}}};
    for (int i = 0; i < 6; ++i) {
        const float x = -0.5f + (i + 0.5f) / 6.0f, r = 0.035f;
        parts.push_back({{x - r, -t}, {x + r, -t}, {x + r, t}, {x - r, t}});
    }
    return Primitives::Parts(parts, -Tuning::kSlabDepth / 2, Tuning::kSlabDepth / 2);
}

GameObject* BuildGate(engine::Scene& s) {
    using namespace LinkedObstacles;
    GameObject* root = Root(s, "Gate", "stone");
    auto* gate = root->AddComponent<GateScript>();
    static const engine::MeshPtr barsMesh = GateBars();
    gate->bars = Child(s, "Bars", root);
    gate->bars->SetLayer(Layers::obstacle);
    gate->bars->SetTag("stone");
    UnitBox(gate->bars, 0.4f, 0.1f, 1)->SetSize({1, kGateThickness});
    // Coloured bars over a dark backing, which keeps them apart from sand of any colour.
    static const engine::MeshPtr backing =
        Primitives::Box({1, kGateThickness * 1.3f, 0.4f}, {0, 0, -Tuning::kSlabDepth / 2 + 0.3f});
    GameObject* tint = Child(s, "Tint", gate->bars);
    AddMesh(tint, barsMesh, Lit("GateBars", Color{1, 1, 1, 1}));
    AddMesh(Child(s, "Backing", gate->bars), backing,
            Lit("GateBack", Color::FromBytes(30, 30, 36)));
    gate->slide = Child(s, "Slide", root);
    AddMesh(Child(s, "Tint", gate->slide), barsMesh, Lit("GateSlide", Color{1, 1, 1, 1}));
    AddMesh(Child(s, "Backing", gate->slide), backing,
            Lit("GateBack", Color::FromBytes(30, 30, 36)));
    gate->slide->SetActive(false);
    GameObject* post = Child(s, "Post", root);
    static const engine::MeshPtr postMesh =
        Primitives::Cylinder(kGatePostRadius, Tuning::kSlabDepth, 20);
    AddMesh(post, postMesh, Lit("GatePost", Color::FromBytes(60, 64, 74), "metal"));
    AddChannelMark(s, post, {0, 0, -Tuning::kSlabDepth / 2 - 0.1f});
    gate->openSource = AddSource(s, root, "Open", false);
    gate->openClip = Assets::Clip("gate_open");
    return root;
}

}  // namespace

namespace TemplateParts {
void RegisterObstacleTemplates() {
    TemplateRegistry::Register("Wall", BuildWall);
    TemplateRegistry::Register("Box", BuildBox);
    TemplateRegistry::Register("IronBall", BuildIronBall);
    TemplateRegistry::Register("Board", BuildBoard);
    TemplateRegistry::Register("Trapdoor", BuildTrapdoor);
    TemplateRegistry::Register("Peg", BuildPeg);
    TemplateRegistry::Register("CutHole", BuildCutHole);
    TemplateRegistry::Register("Bomb", BuildBomb);
    TemplateRegistry::Register("Star", BuildStar);
    TemplateRegistry::Register("HeavyButton", BuildHeavyButton);
    TemplateRegistry::Register("Logo_zan", [](engine::Scene& s) {
        return BuildLogo(s, "Logo_zan", Color::FromBytes(255, 196, 60));
    });
    TemplateRegistry::Register("Logo_dor", [](engine::Scene& s) {
        return BuildLogo(s, "Logo_dor", Color::FromBytes(90, 200, 255));
    });
    TemplateRegistry::Register("Spike", BuildSpike);
    TemplateRegistry::Register("Switch", BuildSwitch);
    TemplateRegistry::Register("Gate", BuildGate);
}
}  // namespace TemplateParts
