/*
 * Maps names to object builders and turns a builder into a live object in the current scene. The
 * registry owns the templates while the manager's cache holds plain pointers to them, so an entry
 * is emptied rather than erased. A lookup goes from the cache to the loader, which by default
 * searches the registry.
 */
#include "support/PrefabManager.h"

#include <memory>

#include "engine/core/Current.h"

namespace {
// Built on first use, so a template may be registered from another file's static initialiser.
std::map<std::string, std::unique_ptr<Prefab>>& Registry() {
    static std::map<std::string, std::unique_ptr<Prefab>> registry;
    return registry;
}
}  // namespace

void TemplateRegistry::Register(const std::string& name,
                                std::function<engine::GameObject*(engine::Scene&)> build) {
    // Registering a name again reuses its Prefab, so pointers handed out earlier stay valid and
    // see the new builder.
    auto& slot = Registry()[name];
    if (!slot) slot = std::make_unique<Prefab>();
    slot->name = name;
    slot->build = std::move(build);
}

void TemplateRegistry::Unregister(const std::string& name) {
    // Keep the object alive (caches may point at it) but make it unfindable.
    auto it = Registry().find(name);
    if (it != Registry().end()) it->second->build = nullptr;
}

const Prefab* TemplateRegistry::Find(const std::string& name) {
    auto it = Registry().find(name);
    if (it == Registry().end() || !it->second->build) return nullptr;
    return it->second.get();
}

engine::GameObject* Instantiate(const Prefab& prefab, engine::Vec3 position, engine::Vec3 eulerDeg,
                                engine::Transform* parent) {
    return InstantiateWith(prefab, nullptr, position, eulerDeg, parent);
}

engine::GameObject* InstantiateWith(const Prefab& prefab,
                                    const std::function<void(engine::GameObject*)>& setup,
                                    engine::Vec3 position, engine::Vec3 eulerDeg,
                                    engine::Transform* parent) {
    engine::Scene* scene = engine::Scene::current();
    engine::GameObject* obj = scene->Build([&](engine::Scene& s) {
        engine::GameObject* o = prefab.build(s);
        if (o) {
            // The parent comes first, so the position and rotation set next are the final ones;
            // setup runs last and may still change them.
            if (parent) o->transform()->SetParent(parent, false);
            o->transform()->SetPosition(position);
            o->transform()->SetEulerAngles(eulerDeg);
            if (setup) setup(o);
        }
        return o;
    });
    return obj;
}

PrefabManager::PrefabManager() {
    instance.Claim(this);
}
PrefabManager::~PrefabManager() {
    instance.Release(this);
}

const Prefab* PrefabManager::LoadPrefab(const std::string& name) {
    return loader ? loader(name) : nullptr;
}

const Prefab* PrefabManager::getPrefab(const std::string& name) {
    auto it = prefabs.find(name);
    if (it != prefabs.end()) return it->second;
    const Prefab* p = LoadPrefab(name);
    // Only a hit is stored, so a name registered after a failed lookup is found by the next call.
    if (p) prefabs[name] = p;
    return p;
}

void PrefabManager::preloadPrefabs(const std::vector<std::string>& names) {
    for (const auto& n : names) getPrefab(n);
}
void PrefabManager::unloadPrefabs(const std::vector<std::string>& names) {
    for (const auto& n : names) prefabs.erase(n);
}
