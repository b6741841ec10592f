// SetupLevel: turns a level description into a live level.
#include <cmath>

#include "actors/BallScript.h"
#include "actors/BasketScript.h"
#include "actors/ObstacleScript.h"
#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/GameManager.h"
#include "support/EzRandom.h"
#include "support/GradientSprite.h"
#include "support/PrefabManager.h"

using engine::GameObject;
using engine::Log;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kCornerRadius = 1.25f;
constexpr float kCornerInset = 1.225f;
constexpr float kDegPerRad = 57.29578f;

// Instantiates the template `name` and puts it under `parent` keeping its world pose;
// `setup` (may be empty) runs before the object's components wake.
GameObject* Create(const std::string& name, Vec3 pos, Vec3 euler, engine::GameObject* parent,
                   const std::function<void(GameObject*)>& setup = nullptr) {
    const Prefab* p = PrefabManager::instance->getPrefab(name);
    if (!p) return nullptr;
    GameObject* obj = InstantiateWith(*p, setup, pos, euler);
    if (obj && parent) obj->transform()->SetParent(parent->transform(), true);
    return obj;
}

engine::MeshRenderer* RendererOf(GameObject* obj) {
    return obj ? obj->GetComponent<engine::MeshRenderer>() : nullptr;
}

void SetTiling(engine::MeshRenderer* r, Vec2 tiling, Vec2 offset) {
    if (!r || !r->material()) return;
    // Each object tiles its own copy of the shared template material.
    r->SetMaterial(r->material()->Clone());
    r->material()->SetTextureScale(tiling);
    r->material()->SetTextureOffset(offset);
}
}  // namespace

void GameManager::SetupLevel(int level_id, const LevelData& levelDataIn, int themeIndex) {
    Log::InfoParts("setupLevel:", level_id);
    lastLevel_id = level_id;
    if (levelData.get() != &levelDataIn) levelData = std::make_unique<LevelData>(levelDataIn);
    lastActiveTime = engine::Time::time();

    std::optional<Level> record = localDB ? localDB->GetLevelForID(level_id) : std::nullopt;
    if (!record) {
        Log::InfoParts("problem, level not found:", level_id);
        if (localDB) record = localDB->GetLevelForID(GameGlobals::first_level_id);
    }
    if (themeIndex < 0) {
        int stage_id = record ? record->stage_id : 1;
        if (stage_id < 1) {
            stage_id = 1;
            if (record) record->stage_id = 1;
        }
        const std::optional<Stage> stage = localDB ? localDB->GetStageForID(stage_id) : std::nullopt;
        themeIndex = stage ? stage->theme_index : 0;
    }
    SetTheme(themeIndex);

    LevelData& level = *levelData;
    if (level.soilItems.empty()) {
        for (int r = 0; r < GameGlobals::soilRows; ++r)
            for (int c = 0; c < GameGlobals::soilColumns; ++c)
                level.soilItems.push_back(r < GameGlobals::soilRows - 2);
    }

    engine::Scene* scene = gameObject()->scene();
    soilParentObj = scene->Find("GameLevel/Soil");
    obstaclesParent = scene->Find("GameLevel/Obstacles");
    ballsParent = scene->Find("GameLevel/Balls");
    const float aspect =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    levelObjects.clear();

    BuildSand(level, aspect);
    scene->physics().FlushPairs();
    RoundInnerCorners(level);
    BuildBallsAndBaskets(level);
    BuildObstacles(level);

    engine::PhysicsWorld& physics = scene->physics();
    physics.IgnoreLayerCollision(physics.NameToLayer("ball"), physics.NameToLayer("basket"), true);
    physics.FlushPairs();
    ApplyTheme();
    ResetAttempt();
    BeginTutorial();
}

void GameManager::BuildSand(const LevelData& level, float aspect) {
    const int mult = GameGlobals::soilMultiple;
    const int columns = GameGlobals::soilColumns * mult;
    const int rows = GameGlobals::soilRows * mult;
    // Each piece wakes as its own square with the theme's sand texture.
    auto makePiece = [&](int vx, int vy) {
        GameObject* obj = Create("Poly", Vec3{}, Vec3{}, soilParentObj, [&](GameObject* o) {
            if (auto* piece = o->GetComponent<Zandor::Poly>())
                piece->StartAt(vx, vy, theme.texture);
        });
        if (!obj) return;
        obj->SetName("Poly");
        levelObjects.push_back(obj);
    };
    for (int vx = 0; vx < columns; ++vx) {
        for (int vy = 0; vy < rows; ++vy) {
            const size_t cell = vx / mult + (vy / mult) * GameGlobals::soilColumns;
            if (cell >= level.soilItems.size() || !level.soilItems[cell]) continue;
            makePiece(vx, vy);
            // Tall, narrow screens show more field above: sand reaching the top goes on.
            if (aspect <= 0.5f && vy >= rows - 2) makePiece(vx, vy + 2);
        }
    }
}

void GameManager::RoundInnerCorners(const LevelData& level) {
    auto sand = [&](int c, int r) {
        const size_t i = LevelData::SoilIndex(c, r);
        return i < level.soilItems.size() && level.soilItems[i];
    };
    for (int i = 0; i <= GameGlobals::soilColumns - 2; ++i) {
        for (int j = 0; j <= GameGlobals::soilRows - 2; ++j) {
            const Vec2 v{8.0f * (i + 1), 8.0f * (j + 1)};
            const bool LL = sand(i, j), UL = sand(i, j + 1), LR = sand(i + 1, j),
                       UR = sand(i + 1, j + 1);
            if (LL && !UL && !LR)
                terrain_->CutRoundedCorner(v + Vec2{-kCornerInset, -kCornerInset}, kCornerRadius, 0);
            if (LR && !UR && !LL && !UL)
                terrain_->CutRoundedCorner(v + Vec2{kCornerInset, -kCornerInset}, kCornerRadius, 90);
            if (UR && !LR && !UL)
                terrain_->CutRoundedCorner(v + Vec2{kCornerInset, kCornerInset}, kCornerRadius, 180);
            if (UL && !LL && !LR && !UR)
                terrain_->CutRoundedCorner(v + Vec2{-kCornerInset, kCornerInset}, kCornerRadius, 270);
        }
    }
}

void GameManager::BuildBallsAndBaskets(const LevelData& level) {
    totalBalls = ballsLeft = 0;
    for (size_t k = 0; k < level.ballItems.size(); ++k) {
        const BallItem& item = level.ballItems[k];
        GameObject* ballObj =
            Create("Ball", Vec3{item.startPos.x, item.startPos.y, 2}, Vec3{}, ballsParent);
        BallScript* ball = nullptr;
        if (ballObj) {
            ballObj->SetName("Ball");
            levelObjects.push_back(ballObj);
            terrain_->CutRoundHoleAt(item.startPos, 3.0f);
            ball = ballObj->GetComponent<BallScript>();
            if (ball) ball->Setup(item, static_cast<int>(k));
        }
        GameObject* basketObj =
            Create("Basket", Vec3{item.basketPos.x, item.basketPos.y, 2}, Vec3{}, ballsParent);
        if (basketObj) {
            basketObj->SetName("Basket");
            if (auto* basket = basketObj->GetComponent<BasketScript>())
                basket->Setup(item, static_cast<int>(k));
            if (ball && basketObj->transform()->childCount() > 0)
                if (auto* r = RendererOf(basketObj->transform()->GetChild(0)->gameObject()))
                    r->SetMaterial(ball->currentMaterial);
            levelObjects.push_back(basketObj);
        }
        terrain_->CutRoundHoleAt(item.basketPos + Vec2{0, 0.85f}, 3.5f);
        ++totalBalls;
        ++ballsLeft;
    }
}

void GameManager::BuildObstacles(const LevelData& level) {
    for (size_t k = 0; k < level.obstacles.size(); ++k) {
        const Obstacle& o = level.obstacles[k];
        const std::string name(ObstacleTemplateName(o.type).empty()
                                   ? std::to_string(static_cast<int>(o.type))
                                   : std::string(ObstacleTemplateName(o.type)));
        GameObject* obj = Create(name, Vec3{o.pos.x, o.pos.y, 4}, Vec3{0, 0, o.rotation},
                                 obstaclesParent);
        if (!obj) {
            Log::InfoParts("prefab not found:", name);
            break;
        }
        obj->SetName(name);
        if (auto* script = obj->GetComponent<ObstacleScript>()) script->Setup(o, static_cast<int>(k));
        levelObjects.push_back(obj);

        const float rad = o.rotation / kDegPerRad;
        const Vec2 d{std::cos(rad), std::sin(rad)};
        engine::Transform* t = obj->transform();
        switch (o.type) {
            case ObstacleType::Wall:
                t->SetLocalScale(Vec3{o.length, 1, 1});
                SetTiling(RendererOf(obj), Vec2{o.length * 0.0625f, 1}, Vec2{});
                break;
            case ObstacleType::Box:
                t->SetLocalScale(Vec3{o.length, o.length, 9});
                if (auto* rb = obj->GetComponent<engine::Rigidbody2D>()) rb->SetMass(o.length * 0.22f);
                terrain_->CutBoxHoleAt(o.pos, Vec2{o.length + 0.2f, o.length + 0.2f}, o.rotation);
                break;
            case ObstacleType::IronBall:
                t->SetPosition(Vec3{o.pos.x, o.pos.y, 2});
                terrain_->CutRoundHoleAt(o.pos, 2.4f);
                break;
            case ObstacleType::Board:
                t->SetLocalScale(Vec3{o.length, 1, 1});
                terrain_->CutBoxHoleAt(o.pos, Vec2{o.length + 0.2f, 1.4f}, o.rotation);
                SetTiling(RendererOf(obj), Vec2{o.length * 0.025f, 1}, Vec2{0, EzRandom::Value(1)});
                break;
            case ObstacleType::Trapdoor: {
                const Vec2 hinge = o.pos + d * (o.length * 0.5f);
                terrain_->CutBoxHoleAt(o.pos, Vec2{o.length + 0.2f, 1.4f}, o.rotation);
                terrain_->CutRoundHoleAt(hinge, 0.85f);
                t->SetPosition(Vec3{hinge.x, hinge.y, 4});
                if (t->childCount() > 0) {
                    GameObject* door = t->GetChild(0)->gameObject();
                    door->transform()->SetLocalScale(Vec3{o.length, 1, 1});
                    door->transform()->SetEulerAngles(Vec3{0, 0, o.rotation});
                    door->transform()->SetLocalPosition(Vec3{});
                    SetTiling(RendererOf(door), Vec2{o.length * 0.025f, 1},
                              Vec2{0, EzRandom::Value(1)});
                    if (auto* hingeJoint = door->GetComponent<engine::HingeJoint2D>())
                        hingeJoint->SetConnectedAnchor(hinge);
                }
                levelObjects.push_back(obj);
                break;
            }
            case ObstacleType::Peg:
                t->SetPosition(Vec3{o.pos.x, o.pos.y, 4});
                break;
            case ObstacleType::CutHole:
                terrain_->CutRoundedLine(o.pos - d * (o.length / 2), o.pos + d * (o.length / 2),
                                         o.radius);
                break;
            case ObstacleType::Bomb:
                t->SetPosition(Vec3{o.pos.x, o.pos.y, 2});
                terrain_->CutRoundHoleAt(o.pos, 3.1f);
                break;
            case ObstacleType::Star:
                t->SetPosition(Vec3{o.pos.x, o.pos.y, -0.2f});
                break;
            case ObstacleType::HeavyButton:
                terrain_->CutRoundedLine(o.pos - d * (o.length / 2), o.pos + d * (o.length / 2),
                                         o.radius);
                t->SetPosition(Vec3{o.pos.x, o.pos.y, 2.9f});
                break;
            case ObstacleType::Logo_zan:
            case ObstacleType::Logo_dor: {
                float factor = 1.01f;
                if (mainMenuLevelID == 1150) {
                    t->SetLocalScale(Vec3{1.2173913f, 1.2173913f, 1.2173913f});
                    factor = 1.2295651f;
                }
                if (auto* poly = obj->GetComponent<engine::PolygonCollider2D>())
                    terrain_->CutPolygon(o.pos, *poly, factor);
                t->SetPosition(Vec3{o.pos.x, o.pos.y, 1.3f});
                break;
            }
            default:
                break;
        }
    }
}

void GameManager::ApplyTheme() {
    engine::Scene* scene = gameObject()->scene();
    if (GameObject* light = scene->Find("Directional Light"))
        if (auto* l = light->GetComponent<engine::Light>()) l->color = theme.lightColor;
    if (engine::Camera* cam = camera()) cam->backgroundColor = theme.backgroundColor1;
    if (frameMaterial) frameMaterial->SetColor("_Color", theme.frameColor);
    // The background follows the stage's theme.
    if (GradientSprite::instance)
        GradientSprite::instance->UpdateGradient(theme.backgroundColor1, theme.backgroundColor2);
}
