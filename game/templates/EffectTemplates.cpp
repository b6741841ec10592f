// Effect templates "GoalParty" (a ball home), "BombParty" (sparks of an explosion),
// "StarParty" (a star taken) and "PopParty" (a ball popped on a spike). They
// are created at a ball's or bomb's position (z = 2, inside the sand slab), so their sprites
// sit 3 units nearer the camera, in front of the sand face.
#include <cmath>

#include "actors/PartyEffect.h"
#include "engine/render/Primitives.h"
#include "game/templates/TemplateKit.h"
#include "game/templates/TemplateParts.h"

using engine::Color;
using engine::GameObject;
using engine::Primitives;
using namespace TemplateKit;

namespace {
constexpr float kInFront = -3.0f;

struct Burst {
    const char* name;
    int sprites;
    float spriteSize;
    float distance;
    float lifeTime;
    Color color;
    const char* texture;
};

GameObject* BuildBurst(engine::Scene& s, const Burst& b) {
    GameObject* root = Child(s, b.name, nullptr);
    auto* fx = root->AddComponent<PartyEffect>();
    fx->lifeTime = b.lifeTime;
    fx->distance = b.distance;
    // Evenly spread, no random draws: effects must not disturb the game's random sequence.
    for (int i = 0; i < b.sprites; ++i) {
        const float a = 2 * engine::kPi * static_cast<float>(i) / b.sprites + 0.3f;
        fx->directions.push_back({std::cos(a), std::sin(a)});
        GameObject* sprite = Child(s, "Sprite", root, {0, 0, kInFront});
        AddMesh(sprite, Primitives::Quad(b.spriteSize, b.spriteSize),
                Glow(b.name, b.color, b.texture));
    }
    return root;
}

GameObject* BuildGoalParty(engine::Scene& s) {
    return BuildBurst(s, {"GoalParty", 8, 1.6f, 5.0f, 1.5f, Color{1.0f, 0.9f, 0.4f, 1}, "star"});
}

GameObject* BuildBombParty(engine::Scene& s) {
    return BuildBurst(s, {"BombParty", 12, 2.0f, 9.0f, 1.2f, Color{1.0f, 0.55f, 0.15f, 1}, "glow"});
}

// A star taken: gold sparks from where it was, before the star itself flies to the counter.
GameObject* BuildStarParty(engine::Scene& s) {
    return BuildBurst(s, {"StarParty", 10, 1.1f, 4.0f, 0.7f, Color{1.0f, 0.85f, 0.25f, 1}, "star"});
}

// The puff of a popped ball: small pale shreds flying a short way.
GameObject* BuildPopParty(engine::Scene& s) {
    return BuildBurst(s, {"PopParty", 10, 0.9f, 3.5f, 0.6f, Color{0.95f, 0.95f, 1.0f, 1}, "dot"});
}

}  // namespace

namespace TemplateParts {
void RegisterEffectTemplates() {
    TemplateRegistry::Register("GoalParty", BuildGoalParty);
    TemplateRegistry::Register("BombParty", BuildBombParty);
    TemplateRegistry::Register("PopParty", BuildPopParty);
    TemplateRegistry::Register("StarParty", BuildStarParty);
    RegisterExplosionTemplate();
}
}  // namespace TemplateParts
