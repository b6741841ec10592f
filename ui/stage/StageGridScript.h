#pragma once
// The vertical stage list: when it first becomes active it builds one section per stage of
// the catalogue, stacked by the layout group on its object, and sizes itself to hold them.
#include <functional>

#include "engine/core/Behaviour.h"

class StageSectionScript;

class StageGridScript : public engine::Behaviour {
  public:
    // Makes a section under the list (the section template).
    std::function<StageSectionScript*(engine::Transform* list)> sectionTemplate;
    int stageIndex = 0;  // not used by the list's rules
    bool populated = false;

    void Populate();
    void OnEnable() override;
};
