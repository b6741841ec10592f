#pragma once
// A level cell of the vertical stage list: shows the locked, solved or playable status it is
// given, marks the player's current level and hands that cell to the stage screen. A tap on
// an unlocked cell starts its level; on a locked one the cell shakes and says what opens it.
// The carousel's cell (LevelCellScript) derives from it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Render.h"

namespace engine {
class Image;
class Text;
class Button;
}  // namespace engine

class PlayFront;

class LevelCellButtonScript : public engine::Behaviour {
  public:
    std::int32_t _CurrentLevel = 0;  // running level number over all stages (carousel cells)
    std::int32_t level_id = 0;
    engine::Text* levelLabel = nullptr;
    engine::Image* buttonImage = nullptr;
    engine::Image* statusImage = nullptr;
    engine::GameObject* currentImage = nullptr;
    engine::TexturePtr lockSprite, playSprite, checkSprite, starSprite;
    bool unlocked = false;
    bool solved = false;

    virtual void Setup(int level_id, const std::string& title, bool unlocked, bool solved,
                       engine::Color stageColor);
    virtual void UpdateCell(bool unlocked, bool solved);
    virtual void LevelCellButtonTapped();

    // The cell's look in canvas units, `size` square, under `parent`; the carousel cell and
    // the list cell share it. T is LevelCellButtonScript or a class derived from it.
    template <typename T>
    static T* Build(engine::Transform* parent, float size) {
        engine::GameObject* root = CreateRoot(parent, size);
        T* cell = root->AddComponent<T>();
        Dress(cell, size);
        return cell;
    }

    // What opens a locked level, in the player's language: "Score 22 to open this stage" while
    // its stage waits for the score, else "Solve 4-3 first" (the level before it); empty when
    // there is nothing to say.
    static std::string LockedReason(PlayFront& play, int level_id);
    static constexpr float kShakeSeconds = 0.4f;

  protected:
    // The cell's level, number and colour: what Setup gives it before its look.
    void SetLevel(int level_id, const std::string& title, engine::Color stageColor);
    // With the left Alt key held in developer mode a tap toggles the level's lock; true when
    // it did.
    bool ToggleLockWithAlt();
    // A tap on a locked cell: the cell shakes and a toast says what opens it.
    void RefuseLocked();

  private:
    engine::Sequence Shake();
    static engine::GameObject* CreateRoot(engine::Transform* parent, float size);
    static void Dress(LevelCellButtonScript* cell, float size);
};
