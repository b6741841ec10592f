/*
 * Hands out reusable clones, one list per template, where a clone's active state alone marks it as
 * taken. Fill builds the lists once, from Start or from the first request, whichever comes first.
 * Both GetPoolObject forms search through FindFree, which makes and records another clone when
 * none is free and growth is allowed.
 */
#include "support/PoolSkill.h"

#include "engine/core/Current.h"

namespace {
// Removes every occurrence, so "Sand(Clone)(Clone)" becomes "Sand".
std::string WithoutClone(std::string name) {
    const std::string tag = "(Clone)";
    for (size_t pos; (pos = name.find(tag)) != std::string::npos;) name.erase(pos, tag.size());
    return name;
}
}  // namespace

PoolSkill::~PoolSkill() {
    current.Release(this);
}

void PoolSkill::Awake() {
    current.Claim(this);
}

engine::GameObject* PoolSkill::MakeClone(int index) {
    const Prefab* p = Pool[index];
    if (!p) return nullptr;
    engine::GameObject* o = Instantiate(*p, engine::Vec3{-100, 0, 0});
    if (!o) return nullptr;
    o->SetName(WithoutClone(o->name()));
    // Recording the clone here lets one made by growth be reused like the prefilled ones.
    _poolPlayer[index].push_back(o);
    return o;
}

void PoolSkill::Fill() {
    if (filled_) return;
    filled_ = true;
    // The lists are sized once, so a template added to Pool afterwards has no list and FindFree
    // returns nullptr for its index.
    _poolPlayer.assign(Pool.size(), {});
    for (size_t i = 0; i < Pool.size(); ++i)
        for (int k = 0; k < PoolCount; ++k)
            if (engine::GameObject* o = MakeClone(static_cast<int>(i))) o->SetActive(false);
}

engine::GameObject* PoolSkill::FindFree(int index, bool& grew) {
    Fill();
    grew = false;
    if (index < 0 || index >= static_cast<int>(_poolPlayer.size())) return nullptr;
    for (engine::GameObject* o : _poolPlayer[index])
        if (!o->activeInHierarchy() && !o->destroyed()) return o;
    if (!Willgrow) return nullptr;
    grew = true;
    return MakeClone(index);
}

// Nothing is reserved: until the caller activates the clone, the next call can return the same
// one.
engine::GameObject* PoolSkill::GetPoolObject(int index) {
    bool grew = false;
    engine::GameObject* o = FindFree(index, grew);
    if (o && grew) o->SetActive(false);
    return o;
}

engine::GameObject* PoolSkill::GetPoolObject(int index, engine::Vec3 position,
                                             engine::Vec3 eulerDeg) {
    bool grew = false;
    engine::GameObject* o = FindFree(index, grew);
    if (!o) return nullptr;
    // Placing comes before activation so that the clone does not become active at its previous
    // position.
    o->transform()->SetPosition(position);
    o->transform()->SetEulerAngles(eulerDeg);
    o->SetActive(true);
    return o;
}
