/*
 * Checks two ways of reusing templates: a cache that asks its loader for a prefab by name, and a
 * pool that hands out clones of a registered template. Both get their template from
 * TemplateRegistry, so it must be registered before either looks it up. In the pool a clone's
 * active flag is the only mark of being taken, which is why the tests free clones simply by
 * deactivating them.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "support/PoolSkill.h"
#include "support/PrefabManager.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// The suffix is there on purpose, so that the pool tests can see it being dropped from the clones'
// names.
GameObject* BuildSpark(engine::Scene& s) {
    return s.CreateObject("Spark(Clone)");
}

TEST(PrefabManager, FoundTemplateLoadsOnceMissingOneAsksEveryTime) {
    TemplateRegistry::Register("Spark", BuildSpark);
    PrefabManager cache;
    int asked = 0;
    // Stands between cache and registry to count the lookups that get past the cache.
    cache.loader = [&](const std::string& name) {
        ++asked;
        return TemplateRegistry::Find(name);
    };
    const Prefab* a = cache.getPrefab("Spark");
    const Prefab* b = cache.getPrefab("Spark");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(asked, 1);

    EXPECT_EQ(cache.getPrefab("Nothing"), nullptr);
    EXPECT_EQ(cache.getPrefab("Nothing"), nullptr);
    EXPECT_EQ(asked, 3) << "a miss is not cached";
    // A lookup through operator[] would leave a null entry behind; the miss must not.
    EXPECT_EQ(cache.prefabs.count("Nothing"), 0u);

    // Unloading a name that was never cached must be harmless. Spark leaves the cache but stays
    // registered, so the next request reaches the loader again, the fourth time.
    cache.unloadPrefabs({"Spark", "NotThere"});
    cache.getPrefab("Spark");
    EXPECT_EQ(asked, 4);
}

class PoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TemplateRegistry::Register("Spark", BuildSpark);
        poolObj = scene.CreateObject("Pool");
        // Kept inactive until the template list is set, so the pool has its template by the time
        // it fills.
        poolObj->SetActive(false);
        pool = poolObj->AddComponent<PoolSkill>();
        pool->Pool = {TemplateRegistry::Find("Spark")};
        poolObj->SetActive(true);
        scene.Tick(1.0f / 60);  // the pool fills before its first frame
    }
    engine::Scene scene;
    GameObject* poolObj = nullptr;
    PoolSkill* pool = nullptr;
};

TEST_F(PoolTest, FillsFiftyInactiveClonesOutOfSight) {
    ASSERT_EQ(pool->clonesOf(0), 50);
    for (GameObject* o : pool->clones(0)) {
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->name(), "Spark") << "(Clone) is dropped from the name";
        EXPECT_FLOAT_EQ(o->transform()->position().x, -100);
    }
}

TEST_F(PoolTest, GrowsByOneWhenEveryCloneIsTaken) {
    // None of these is deactivated, so the next request finds no free clone and has to create
    // number 51.
    for (int i = 0; i < 50; ++i) ASSERT_NE(pool->GetPoolObject(0, Vec3{1, 2, 0}, Vec3{}), nullptr);
    GameObject* extra = pool->GetPoolObject(0, Vec3{5, 6, 0}, Vec3{0, 0, 30});
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(pool->clonesOf(0), 51);
    EXPECT_EQ(extra->name(), "Spark");
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_FLOAT_EQ(extra->transform()->position().y, 6);
    EXPECT_FLOAT_EQ(extra->transform()->eulerAngles().z, 30);
}

TEST_F(PoolTest, NoGrowthWhenNotAllowed) {
    pool->Willgrow = false;
    for (int i = 0; i < 50; ++i) pool->GetPoolObject(0, Vec3{}, Vec3{});
    // Counted once all fifty are out, so a clone created and then withheld would still show.
    const int before = scene.objectCount();
    EXPECT_EQ(pool->GetPoolObject(0, Vec3{}, Vec3{}), nullptr);
    EXPECT_EQ(scene.objectCount(), before);
}

TEST_F(PoolTest, EarliestFreeCloneIsReusedFirst) {
    GameObject* first = pool->GetPoolObject(0, Vec3{}, Vec3{});
    GameObject* second = pool->GetPoolObject(0, Vec3{}, Vec3{});
    EXPECT_EQ(first, pool->clones(0)[0]);
    EXPECT_EQ(second, pool->clones(0)[1]);
    second->SetActive(false);
    EXPECT_EQ(pool->GetPoolObject(0, Vec3{}, Vec3{}), second);
    // With both free, the position in the list decides, so the clone at index 0 comes back.
    first->SetActive(false);
    second->SetActive(false);
    EXPECT_EQ(pool->GetPoolObject(0, Vec3{}, Vec3{}), first);
}

TEST_F(PoolTest, OneArgumentFormLeavesTheCloneInactive) {
    GameObject* o = pool->GetPoolObject(0);
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->activeSelf());
    // Handing out does not reserve: the caller must activate the clone before asking again, or it
    // gets the same one.
    EXPECT_EQ(pool->GetPoolObject(0), o) << "still free, so handed out again";
}

}  // namespace
