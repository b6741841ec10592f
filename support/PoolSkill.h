#pragma once
// Pools of ready-made inactive clones of a few templates (the sand particle effect).
// A clone is free when it is not active in the hierarchy; it returns by deactivating itself.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"
#include "support/PrefabManager.h"

class PoolSkill : public engine::Behaviour {
  public:
    static inline engine::Current<PoolSkill> current;
    ~PoolSkill() override;

    int PoolCount = 50;
    bool Willgrow = true;
    std::vector<const Prefab*> Pool;

    // First free clone, left inactive; nullptr when exhausted and not allowed to grow.
    engine::GameObject* GetPoolObject(int index);
    // First free clone, placed, rotated (degrees) and activated.
    engine::GameObject* GetPoolObject(int index, engine::Vec3 position, engine::Vec3 eulerDeg);
    // Fills the lists now (normally done before the pool's first frame).
    void Fill();
    int clonesOf(int index) const {
        return index < static_cast<int>(_poolPlayer.size())
                   ? static_cast<int>(_poolPlayer[index].size())
                   : 0;
    }
    const std::vector<engine::GameObject*>& clones(int index) const {
        return _poolPlayer.at(index);
    }

    void Awake() override;
    void Start() override { Fill(); }

  private:
    engine::GameObject* MakeClone(int index);
    engine::GameObject* FindFree(int index, bool& grew);
    std::vector<std::vector<engine::GameObject*>> _poolPlayer;
    bool filled_ = false;
};
