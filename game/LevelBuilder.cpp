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
#include "game/templates/ObstacleKinds.h"
#include "game/templates/Tuning.h"
#include "support/EzRandom.h"
#include "support/GradientSprite.h"
#include "support/PrefabManager.h"

using engine::GameObject;
using engine::Log;
using engine::Vec2;
using engine::Vec3;

namespace {

// Instantiates the template `name` and puts it under `parent` keeping its world pose;
// `setup` (may be empty) runs before the object's components wake.
GameObject* Create(const std::string& name, Vec3 pos, Vec3 euler, engine::GameObject* parent,
                   const std::function<void(GameObject*)>& setup = nullptr) {
    // An unknown template name gives null, and callers must test for it. A null parent is allowed
    // and leaves the object where InstantiateWith put it.
    const Prefab* p = PrefabManager::instance->getPrefab(name);
    if (!p) return nullptr;
    GameObject* obj = InstantiateWith(*p, setup, pos, euler);
    if (obj && parent) obj->transform()->SetParent(parent->transform(), true);
    return obj;
}

// Accepts null, so a lookup can be passed in without a test of its own.
engine::MeshRenderer* RendererOf(GameObject* obj) {
    return obj ? obj->GetComponent<engine::MeshRenderer>() : nullptr;
}

}  // namespace

// Builds the level in a fixed order: description and theme first, then sand, then everything that
// cuts into the sand, and last the theme colours, the attempt and the tutorial. The sand pieces
// take their texture from the theme, and the cuts need sand to work on, so these steps cannot
// trade places.
void GameManager::SetupLevel(int level_id, const LevelData& levelDataIn, int themeIndex) {
    Log::InfoParts("setupLevel:", level_id);
    ++levelBuilds;
    inPlay.lastLevel_id = level_id;
    // The caller may pass the very description held in inPlay. Replacing it then would destroy the
    // object that levelDataIn refers to, so it is kept as it is.
    if (inPlay.levelData.get() != &levelDataIn)
        inPlay.levelData = std::make_unique<LevelData>(levelDataIn);
    attempt.lastActiveTime = engine::Time::time();

    // An entry passes the theme it read with the level; a restart looks it up again.
    SetTheme(themeIndex >= 0 ? themeIndex : ThemeOfLevel(level_id));

    LevelData& level = *inPlay.levelData;
    // A description without soil gets a default field: every row is sand but the top two. If
    // soilRows were 10, rows 0 to 7 would be filled. Cells are added row by row from the bottom,
    // the order BuildSand indexes them in. The result is stored in the held description.
    if (level.soilItems.empty()) {
        for (int r = 0; r < GameGlobals::soilRows; ++r)
            for (int c = 0; c < GameGlobals::soilColumns; ++c)
                level.soilItems.push_back(r < GameGlobals::soilRows - 2);
    }

    engine::Scene* scene = gameObject()->scene();
    inPlay.soilParentObj = scene->Find("GameLevel/Soil");
    inPlay.obstaclesParent = scene->Find("GameLevel/Obstacles");
    inPlay.ballsParent = scene->Find("GameLevel/Balls");
    const float aspect =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // Starts a new list, which the build steps below fill with the pieces, balls, baskets and
    // obstacles they create. Only the list is emptied here; no object is destroyed by it.
    inPlay.levelObjects.clear();

    {
        // Clearing cuts reshape many pieces several times over; each is drawn only as it ends.
        const Zandor::Poly::FaceHold hold;
        // Sand comes before all the other steps because each of them cuts holes or corners into
        // pieces that must already exist.
        BuildSand(level, aspect);
        scene->physics().FlushPairs();
        RoundInnerCorners(level);
        BuildBallsAndBaskets(level);
        BuildObstacles(level);
    }
    // Runs after the block above has closed and released the hold, so each piece is drawn once, in
    // its final shape. Objects without a Poly, such as balls, are passed over.
    for (engine::GameObject* obj : inPlay.levelObjects)
        if (auto* piece = obj->GetComponent<Zandor::Poly>()) piece->ShowFaces();

    engine::PhysicsWorld& physics = scene->physics();
    // Collisions between the two layers are turned off, so a basket's own colliders on that layer
    // do not stop a ball.
    physics.IgnoreLayerCollision(physics.NameToLayer("ball"), physics.NameToLayer("basket"), true);
    physics.FlushPairs();
    ApplyTheme();
    ResetAttempt();
    BeginTutorial();
}

// Splits each soil cell into soilMultiple by soilMultiple pieces and makes one object for each
// piece of a filled cell. The theme must be set beforehand, since a piece takes its texture as it
// wakes. On a 1080 by 2400 screen the aspect is 0.45, so filled pieces in the top two rows are
// made again two rows higher, above the field.
void GameManager::BuildSand(const LevelData& level, float aspect) {
    const int mult = GameGlobals::soilMultiple;
    const int columns = GameGlobals::soilColumns * mult;
    const int rows = GameGlobals::soilRows * mult;
    // Each piece wakes as its own square with the theme's sand texture.
    auto makePiece = [&](int vx, int vy) {
        GameObject* obj = Create("Poly", Vec3{}, Vec3{}, inPlay.soilParentObj, [&](GameObject* o) {
            if (auto* piece = o->GetComponent<Zandor::Poly>())
                piece->StartAt(vx, vy, inPlay.theme.texture);
        });
        if (!obj) return;
        obj->SetName("Poly");
        inPlay.levelObjects.push_back(obj);
    };
    for (int vx = 0; vx < columns; ++vx) {
        for (int vy = 0; vy < rows; ++vy) {
            // Integer division maps a piece back to its cell. If mult were 2 and soilColumns 8,
            // piece (5, 3) would lie in column 2 of row 1, which is cell 2 + 1 * 8 = 10.
            const size_t cell = vx / mult + (vy / mult) * GameGlobals::soilColumns;
            // Cells beyond the end of a short soil list count as open and get no sand.
            if (cell >= level.soilItems.size() || !level.soilItems[cell]) continue;
            makePiece(vx, vy);
            // Tall, narrow screens show more field above: sand reaching the top goes on.
            if (aspect <= 0.5f && vy >= rows - 2) makePiece(vx, vy + 2);
        }
    }
}

// Visits each point where four cells meet and rounds the sand corners that stick out into open
// cells there. It reads the soil list, not the pieces, so balls and obstacles placed later play no
// part in the choice.
void GameManager::RoundInnerCorners(const LevelData& level) {
    auto sand = [&](int c, int r) {
        const size_t i = LevelData::SoilIndex(c, r);
        return i < level.soilItems.size() && level.soilItems[i];
    };
    constexpr float in = Tuning::kInnerCornerInset, r = Tuning::kInnerCornerRadius;
    for (int i = 0; i <= GameGlobals::soilColumns - 2; ++i) {
        for (int j = 0; j <= GameGlobals::soilRows - 2; ++j) {
            // The point is the upper right corner of cell (i, j): for i = 0 and j = 0 it lies one
            // cell width and one cell height from the origin. The loops stop one short of the last
            // column and row, so i + 1 and j + 1 stay inside the field.
            const Vec2 v{GameGlobals::cellWidth * (i + 1), GameGlobals::cellHeight * (j + 1)};
            const bool LL = sand(i, j), UL = sand(i, j + 1), LR = sand(i + 1, j),
                       UR = sand(i + 1, j + 1);
            // Each test picks one of the four cells, moves the cut from the shared point into that
            // cell by the inset, and turns it by a further 90 degrees. A straight edge, with two
            // filled cells side by side, matches none of the tests and stays sharp.
            if (LL && !UL && !LR) terrain_->CutRoundedCorner(v + Vec2{-in, -in}, r, 0);
            if (LR && !UR && !LL && !UL) terrain_->CutRoundedCorner(v + Vec2{in, -in}, r, 90);
            if (UR && !LR && !UL) terrain_->CutRoundedCorner(v + Vec2{in, in}, r, 180);
            if (UL && !LL && !LR && !UR) terrain_->CutRoundedCorner(v + Vec2{-in, in}, r, 270);
        }
    }
}

// Makes a ball and its basket for each item and opens the sand around both. The two counts start
// at zero and rise once per item, whether or not the templates could be instantiated.
void GameManager::BuildBallsAndBaskets(const LevelData& level) {
    inPlay.totalBalls = attempt.ballsLeft = 0;
    for (size_t k = 0; k < level.ballItems.size(); ++k) {
        const BallItem& item = level.ballItems[k];
        GameObject* ballObj =
            Create("Ball", Vec3{item.startPos.x, item.startPos.y, Tuning::kBallDepth}, Vec3{},
                   inPlay.ballsParent);
        BallScript* ball = nullptr;
        if (ballObj) {
            ballObj->SetName("Ball");
            inPlay.levelObjects.push_back(ballObj);
            terrain_->CutRoundHoleAt(item.startPos, Tuning::kBallHoleRadius);
            ball = ballObj->GetComponent<BallScript>();
            // The basket below is set up with the same item and index, which ties the two
            // together.
            if (ball) ball->Setup(item, static_cast<int>(k));
        }
        GameObject* basketObj = Create("Basket", Vec3{item.basketPos.x, item.basketPos.y, 2},
                                       Vec3{}, inPlay.ballsParent);
        if (basketObj) {
            basketObj->SetName("Basket");
            if (auto* basket = basketObj->GetComponent<BasketScript>())
                basket->Setup(item, static_cast<int>(k));
            // The basket's first child takes the ball's material. This must follow ball->Setup, so
            // that the material belongs to this item and not to the bare template.
            if (ball && basketObj->transform()->childCount() > 0)
                if (auto* r = RendererOf(basketObj->transform()->GetChild(0)->gameObject()))
                    r->SetMaterial(ball->currentMaterial);
            inPlay.levelObjects.push_back(basketObj);
        }
        // The hole is centred above the basket's position by the rise, so it opens more sand over
        // the basket than under it.
        terrain_->CutRoundHoleAt(item.basketPos + Vec2{0, Tuning::kBasketHoleRise},
                                 Tuning::kBasketHoleRadius);
        ++inPlay.totalBalls;
        ++attempt.ballsLeft;
    }
}

void GameManager::BuildObstacles(const LevelData& level) {
    for (size_t k = 0; k < level.obstacles.size(); ++k) {
        const Obstacle& o = level.obstacles[k];
        // A type without a template name is looked up by its number instead: type value 7 would
        // ask for a template called "7".
        const std::string name(ObstacleTemplateName(o.type).empty()
                                   ? std::to_string(static_cast<int>(o.type))
                                   : std::string(ObstacleTemplateName(o.type)));
        const ObstacleKind* kind = KindOf(o.type);
        GameObject* obj = Create(name, Vec3{o.pos.x, o.pos.y, kind ? kind->depth : 4},
                                 Vec3{0, 0, o.rotation}, inPlay.obstaclesParent);
        if (!obj) {
            Log::InfoParts("prefab not found:", name);
            // A missing template ends the loop, so the obstacles after it in the list are not
            // built either.
            break;
        }
        obj->SetName(name);
        if (auto* script = obj->GetComponent<ObstacleScript>())
            script->Setup(o, static_cast<int>(k));
        inPlay.levelObjects.push_back(obj);

        // Placing comes before clearing, because the clearing may read the object's collider and
        // change its scale.
        PlaceObstacle(obj, o);
        ClearAroundObstacle(obj, o);
    }
}

// Cuts the sand away around one obstacle, in the shape its kind asks for. A type without a kind,
// or with clearing None, leaves the sand untouched.
void GameManager::ClearAroundObstacle(GameObject* obj, const Obstacle& o) {
    const ObstacleKind* kind = KindOf(o.type);
    if (!kind) return;
    // Turns degrees into radians, so d is a unit vector along the obstacle's length.
    const float rad = o.rotation / engine::kRadToDegLevelRecords;
    const Vec2 d{std::cos(rad), std::sin(rad)};
    switch (kind->clearing) {
        case ObstacleClearing::None:
            break;
        case ObstacleClearing::RoundHole:
            terrain_->CutRoundHoleAt(o.pos, kind->clearingSize);
            break;
        case ObstacleClearing::BoxHole: {
            // A kind without a size of its own gets a square: length 3 gives a hole 3.2 by 3.2,
            // which leaves 0.1 free at each side.
            const float across = kind->clearingSize > 0 ? kind->clearingSize : o.length + 0.2f;
            terrain_->CutBoxHoleAt(o.pos, Vec2{o.length + 0.2f, across}, o.rotation);
            if (o.type == ObstacleType::Trapdoor)
                terrain_->CutRoundHoleAt(TrapdoorHinge(o), Tuning::kHingeHoleRadius);
            break;
        }
        case ObstacleClearing::Line:
            // The line runs half the length to each side of the middle: at (10, 5) with length 4
            // and no rotation it goes from (8, 5) to (12, 5).
            terrain_->CutRoundedLine(o.pos - d * (o.length / 2), o.pos + d * (o.length / 2),
                                     o.radius);
            break;
        case ObstacleClearing::Polygon: {
            // The taller title level shows the words larger and clears them with more room.
            float factor = 1.01f;
            if (mainMenuLevelID == GameGlobals::mainMenuLevelTall) {
                obj->transform()->SetLocalScale(Vec3{1.2173913f, 1.2173913f, 1.2173913f});
                // This is 1.01 times the scale of 1.2173913 set above, so the cut grows with the
                // words and keeps the same one percent margin. The two numbers must change
                // together.
                factor = 1.2295651f;
            }
            if (auto* poly = obj->GetComponent<engine::PolygonCollider2D>())
                terrain_->CutPolygon(o.pos, *poly, factor);
            break;
        }
    }
}

// Pushes the colours in inPlay.theme to the light, the camera, the frame and the background. Each
// target is optional and skipped when absent, so the rest still get their colours.
void GameManager::ApplyTheme() {
    engine::Scene* scene = gameObject()->scene();
    if (GameObject* light = scene->Find("Directional Light"))
        if (auto* l = light->GetComponent<engine::Light>()) l->color = inPlay.theme.lightColor;
    if (engine::Camera* cam = camera()) cam->backgroundColor = inPlay.theme.backgroundColor1;
    if (frameMaterial) frameMaterial->SetColor("_Color", inPlay.theme.frameColor);
    // The background follows the stage's theme.
    if (GradientSprite::instance)
        GradientSprite::instance->UpdateGradient(inPlay.theme.backgroundColor1,
                                                 inPlay.theme.backgroundColor2);
}
