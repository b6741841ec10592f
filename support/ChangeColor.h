#pragma once
// A one-shot tint: when _isUpdateColor is set, the next frame turns "_TintColor" of its
// renderer's material green and clears the flag. The renderer gets a material of its own
// first, so objects sharing the material keep their colour.
#include "engine/core/Behaviour.h"
#include "engine/render/Render.h"

class ChangeColor : public engine::Behaviour {
  public:
    bool _isUpdateColor = false;
    void Update() override;

  private:
    engine::MaterialPtr own_;
};
