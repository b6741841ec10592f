#pragma once
// AdsAll: decides when an advert may be shown and keeps adverts loaded. Interstitial chances
// are paced by the wall clock (60 s before the first of the app's life, 35 s between the
// others and after every start); loading goes on behind the game on a per-frame timer that
// rotates over the three interstitial placements; the rewarded video pays for a hint replay.
#include <functional>
#include <string>

#include "ads/ShellSeams.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"
#include "game/ScreenHost.h"

namespace ads {

class AdsAll : public engine::Behaviour, public AdsHost, public InterstitialFront {
  public:
    static inline engine::Current<AdsAll> Instance;
    ~AdsAll() override;

    static float firstDelayBetweenInterstitial;    // seconds, while the first flag is set
    static float delayBetweenInterstitial;         // seconds, afterwards
    static std::string firstInterstitial_keySave;  // preferences key of the first flag
    // Seconds on a clock that never goes back (any fixed origin) for the pacing of
    // interstitials. Tests replace it; null means the system's monotonic clock.
    static std::function<double()> pacingClock;
    static double Now();

    double lastInterstitialTime = 0;
    int interstitialFrequency = 0;
    int interstitialOpportunityCount = 0;
    float _timeRequestIntern = 0;
    float _maxTimeRequestIntern = 20;
    int _indexrequest = 0;
    float _timeRequestVideo = 100;
    float _MaxTimeRequestVideo = 7;
    bool _removeFullScreenIn1Section = false;
    // Switch the platform's diagnostic log off at start (players' builds); the session keeps
    // it on for developers, tests and runs that asked for a log file.
    bool switchLogOff = true;
    // Ask for the first rewarded video at start, so that the first hint paid by a video does
    // not have to wait for a tip and a second tap.
    bool preloadVideo = true;

    // The house interstitial: whether it can be shown now, and showing it.
    std::function<bool()> houseInterstitialAvailable;
    std::function<void()> showHouseInterstitial;
    // A short message that hides itself (the tip when no video is loaded).
    std::function<void(const std::string& text, float seconds)> showTip;

    // One chance to show an interstitial.
    void ShowInterstitial() override;
    // The rewarded video for a hint, or the tip when none is loaded.
    void ShowVideo();
    void ShowVideo(std::function<void()> onWatched) override;
    bool CheckVideoAvailable();
    void RequestVideo();
    // From AdsNetwork.
    void OnInterstitialShown();
    void OnVideoRewarded();
    void OnVideoClosed();

    static bool FirstInterstitialFlag();

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    engine::Sequence RewardAtEndOfFrame();
    std::function<void()> onWatched_;
    bool started_ = false;
};

}  // namespace ads
