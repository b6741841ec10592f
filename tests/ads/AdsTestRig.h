#pragma once
// A scene with only the advertising layer in it, over the scripted SDK, a wall clock the test
// moves by hand and a fresh preferences store; analytics events are collected.
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsAll.h"
#include "ads/AdsNetwork.h"
#include "ads/ScriptedAds.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "game/ScreenHost.h"

struct AnalyticsEvent {
    std::string name, parameter, value;
    bool operator==(const AnalyticsEvent&) const = default;
};

class AdsRun {
  public:
    // One run of the app: a new scene over the same preferences store and SDK.
    AdsRun(ads::ScriptedAds& sdk, double& wall) {
        engine::Time::Reset();
        ads::AdsAll::pacingClock = [&wall] { return wall; };
        scene_ = std::make_unique<engine::Scene>();
        scene_->Build([&](engine::Scene& s) {
            engine::GameObject* o = s.CreateObject("Ads");
            net = o->AddComponent<ads::AdsNetwork>();
            net->sdk = &sdk;
            net->showHouseBanner = [this](bool on) { houseBanner = on; };
            all = o->AddComponent<ads::AdsAll>();
            all->switchLogOff = false;
            all->preloadVideo = false;
            all->showTip = [this](const std::string& text, float seconds) {
                tips.push_back(text);
                tipSeconds = seconds;
            };
            return o;
        });
        scene_->Tick(1.0f / 60);
    }
    ~AdsRun() {
        scene_.reset();
        ads::AdsAll::pacingClock = nullptr;
    }
    void RunSeconds(float seconds, float dt = 0.25f) {
        for (float t = 0; t < seconds; t += dt) scene_->Tick(dt);
    }
    engine::Scene& scene() { return *scene_; }

    ads::AdsNetwork* net = nullptr;
    ads::AdsAll* all = nullptr;
    std::vector<std::string> tips;
    float tipSeconds = 0;
    bool houseBanner = false;

  private:
    std::unique_ptr<engine::Scene> scene_;
};

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Preferences::SetShared(engine::Preferences::OpenInMemory());
        Analytics::SetSink(
            [this](const std::string& e, const std::string& p, const std::string& v) {
                events.push_back({e, p, v});
            });
    }
    void TearDown() override {
        Analytics::SetSink(nullptr);
        engine::Preferences::SetShared(nullptr);
    }
    ads::ScriptedAds sdk;
    double wall = 1000;
    std::vector<AnalyticsEvent> events;
};
