#pragma once
// Object templates and their cache. A template is a builder function registered by name;
// building it creates the object (and its children and components) in the scene.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

struct Prefab {
    std::string name;
    std::function<engine::GameObject*(engine::Scene&)> build;
};

// The "resource loader": every template the game knows, by exact name.
class TemplateRegistry {
  public:
    static void Register(const std::string& name,
                         std::function<engine::GameObject*(engine::Scene&)> build);
    static void Unregister(const std::string& name);
    // nullptr when no template has that name. Pointers stay valid for the run.
    static const Prefab* Find(const std::string& name);
};

// Builds `prefab` in the current scene at a world position and rotation (degrees).
engine::GameObject* Instantiate(const Prefab& prefab, engine::Vec3 position = {},
                                engine::Vec3 eulerDeg = {}, engine::Transform* parent = nullptr);
// The same, with `setup` run on the built object (when there is one) before any of its
// components wakes: fields set there are what Awake sees.
engine::GameObject* InstantiateWith(const Prefab& prefab,
                                    const std::function<void(engine::GameObject*)>& setup,
                                    engine::Vec3 position = {}, engine::Vec3 eulerDeg = {},
                                    engine::Transform* parent = nullptr);

class PrefabManager {
  public:
    static inline engine::Current<PrefabManager> instance;
    PrefabManager();  // becomes `instance` unless one exists
    ~PrefabManager();

    // Asks the loader; nullptr when it has nothing of that name.
    const Prefab* LoadPrefab(const std::string& name);
    // Cached template, loading it on first use; misses are not cached.
    const Prefab* getPrefab(const std::string& name);
    void preloadPrefabs(const std::vector<std::string>& names);
    void unloadPrefabs(const std::vector<std::string>& names);
    void clearCache() { prefabs.clear(); }

    std::map<std::string, const Prefab*> prefabs;
    // The loader; defaults to TemplateRegistry::Find. Tests may wrap it.
    std::function<const Prefab*(const std::string&)> loader = &TemplateRegistry::Find;
};
