/*
 * Wires a TerrainService to a fake host inside a scene of its own, so cuts run on actual pieces
 * and colliders without a game around them. The constructor registers the templates, then creates
 * the soil parent, the sound source and the emitter pool that rely on them or on the scene.
 * host.levelObjects ties the rest together: MakePiece and the service add pieces to it, and
 * LivePieces filters it for the area and outline checks.
 */
#pragma once
// A headless scene with the "Poly" template, a fake game host, a pool whose emitter records
// its Init calls, and helpers to lay out sand pieces on the grid. Shared by the terrain tests
// and benchmarks.
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "support/PoolSkill.h"
#include "support/PrefabManager.h"
#include "support/SandEmitter.h"
#include "terrain/Poly.h"
#include "terrain/TerrainService.h"

namespace terrain_test {

// One recorded Init call, with the emitter's world position at that moment.
struct EmitterCall {
    int amount;
    float radius;
    engine::TexturePtr texture;
    engine::Vec3 position;
};

// Stands in for the sand particle effect: records what it was asked to throw.
class FakeEmitter : public engine::Behaviour, public SandEmitter {
  public:
    // Shared by all emitters and kept until the program ends, so calls from one test would show up
    // in the next if TerrainWorld's constructor did not clear it.
    static std::vector<EmitterCall>& calls() {
        static std::vector<EmitterCall> c;
        return c;
    }
    void Init(int amount, float radius, engine::TexturePtr texture) override {
        // The position comes from the transform and not from an argument, so the emitter has to be
        // placed before Init is called.
        calls().push_back({amount, radius, std::move(texture), transform()->position()});
        gameObject()->SetActive(false);  // back to the pool at once
    }
};

// Tests change sound and highEnd between cuts, and the service sees it at once through the
// getters. The raw pointers refer to objects of the scene and own nothing; whoever destroys a
// level object must also take it out of levelObjects.
class FakeHost : public TerrainHost {
  public:
    engine::Transform* soil = nullptr;
    std::vector<engine::GameObject*> levelObjects;
    engine::TexturePtr texture =
        std::make_shared<engine::Texture>(2, 2, std::vector<unsigned char>(16, 200), "sand_test");
    bool sound = true;
    bool highEnd = true;
    engine::AudioSource* loop = nullptr;

    engine::Transform* soilParent() override { return soil; }
    // Pieces split off by a cut arrive here, after the ones from MakePiece.
    void AddLevelObject(engine::GameObject* obj) override { levelObjects.push_back(obj); }
    engine::TexturePtr sandTexture() override { return texture; }
    bool soundOn() override { return sound; }
    engine::AudioSource* sandLoopSource() override { return loop; }
    bool isHighEnd() override { return highEnd; }
};

class TerrainWorld {
  public:
    // Members are destroyed in reverse order, so the scene outlives the others. The host must stay
    // ahead of the service, which is built from it.
    engine::Scene scene;
    FakeHost host;
    TerrainService service{host};
    PrefabManager prefabs;
    PoolSkill* pool = nullptr;

    TerrainWorld() {
        // Must come before the pool below, which looks up "TestEmitter", and before MakePiece,
        // which asks for "Poly".
        TemplateRegistry::Register("Poly", BuildPolyObject);
        TemplateRegistry::Register("TestEmitter", [](engine::Scene& s) {
            engine::GameObject* o = s.CreateObject("TestEmitter");
            o->AddComponent<FakeEmitter>();
            return o;
        });
        FakeEmitter::calls().clear();
        host.soil = scene.CreateObject("Soil")->transform();
        engine::GameObject* sound = scene.CreateObject("SandLoop");
        host.loop = sound->AddComponent<engine::AudioSource>();
        // Tests recognise the dig sound by this clip name.
        host.loop->clip = std::make_shared<engine::AudioClip>("dig_loop", std::vector<short>(4410));
        engine::GameObject* poolObj = scene.Build([](engine::Scene& s) {
            engine::GameObject* o = s.CreateObject("Pool");
            auto* p = o->AddComponent<PoolSkill>();
            p->PoolCount = 2;
            p->Pool = {TemplateRegistry::Find("TestEmitter")};
            return o;
        });
        pool = poolObj->GetComponent<PoolSkill>();
        // The list of played sounds belongs to the audio backend, not to this world, so it can
        // hold entries from an earlier test.
        if (auto* null = engine::Audio::null()) null->ClearPlayed();
    }
    // A copy's service would still refer to the host of the original.
    TerrainWorld(const TerrainWorld&) = delete;
    TerrainWorld& operator=(const TerrainWorld&) = delete;

    // A piece made as the level builder makes it: template, parent, grid square.
    Zandor::Poly* MakePiece(int vx, int vy) {
        engine::GameObject* o = Instantiate(*prefabs.getPrefab("Poly"));
        o->SetName("Poly");
        o->transform()->SetParent(host.soil, true);
        auto* p = o->GetComponent<Zandor::Poly>();
        // Places the piece on its 4 x 4 square: (1, 0) covers x 4 to 8 and y 0 to 4.
        p->CreateMeshAt(vx, vy, host.texture);
        host.levelObjects.push_back(o);
        return p;
    }

    // The full 10 x 20 grid of 4 x 4 pieces.
    void MakeFullField() {
        // Gives 200 pieces over x 0 to 40 and y 0 to 80.
        for (int vx = 0; vx < 10; ++vx)
            for (int vy = 0; vy < 20; ++vy) MakePiece(vx, vy);
    }

    // Pieces removed whole stay in the list but are inactive, so they are skipped here.
    std::vector<Zandor::Poly*> LivePieces() const {
        std::vector<Zandor::Poly*> out;
        for (engine::GameObject* o : host.levelObjects)
            if (o->activeInHierarchy())
                if (auto* p = o->GetComponent<Zandor::Poly>()) out.push_back(p);
        return out;
    }

    // Adds up the stored Poly::area values, so it is only as exact as those floats.
    double LiveArea() const {
        double a = 0;
        for (Zandor::Poly* p : LivePieces()) a += p->area;
        return a;
    }

    // A point on a seam returns the pieces on both sides: (4, 2) touches squares (0, 0) and (1,
    // 0).
    std::vector<Zandor::Poly*> PiecesAt(engine::Vec2 p, float radius = 0.01f) {
        std::vector<Zandor::Poly*> out;
        for (engine::Collider2D* c :
             scene.physics().OverlapCircleAll(p, radius, TerrainService::kSoilMask))
            if (auto* poly = c->gameObject()->GetComponent<Zandor::Poly>()) out.push_back(poly);
        return out;
    }

    int SoundsPlayed() const {
        // Without a null audio backend there is no record, and the count is 0.
        auto* null = engine::Audio::null();
        return null ? static_cast<int>(null->played().size()) : 0;
    }
};

}  // namespace terrain_test
