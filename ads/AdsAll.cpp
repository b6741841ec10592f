/*
 * Paces interstitials, throttles video loads and routes rewards, leaving the SDK work to
 * AdsNetwork. Awake claims the shared slots, Start sets the pacing clock, and Update ages the two
 * request timers that the load calls depend on. AdsNetwork reports back through the On... methods,
 * which reset the rotation, hand out the reward or load the next video. An object that fails to
 * claim Instance does nothing in Start and Update.
 */
#include "ads/AdsAll.h"

#include <chrono>

#include "ads/AdsNetwork.h"
#include "ads/ShellSeams.h"
#include "data/LocalizationManager.h"
#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "game/PlayFront.h"

namespace ads {

using engine::Log;

namespace {
// Misspelt on purpose: this is the event's name as the publisher's dashboard knows it, and a
// corrected name would start its counts over as a different event.
constexpr const char* kInterstitialEvent = "Internstital";
}  // namespace

float AdsAll::firstDelayBetweenInterstitial = 60;
float AdsAll::delayBetweenInterstitial = 35;
std::string AdsAll::firstInterstitial_keySave = "AdsManager_FirstInterstitial8";
std::function<double()> AdsAll::pacingClock;

double AdsAll::Now() {
    if (pacingClock) return pacingClock();
    // Never the wall clock: set back an hour, it once kept every advert away for the session.
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

AdsAll::~AdsAll() {
    Instance.Release(this);
    AdsHost::instance.Release(this);
    InterstitialFront::instance.Release(this);
}

bool AdsAll::FirstInterstitialFlag() {
    return engine::Preferences::Shared().GetInt(firstInterstitial_keySave, 1) != 0;
}

// The Instance claim comes first, so an object that loses it leaves the other two slots and the
// log setting alone.
void AdsAll::Awake() {
    if (!Instance.Claim(this)) return;
    AdsHost::instance.Claim(this);
    InterstitialFront::instance.Claim(this);
    if (switchLogOff) engine::Log::SetEnabled(false, true);
    // 100 is already past the 7 second throttle, so the first RequestVideo goes through at once.
    _timeRequestVideo = 100;
}

void AdsAll::Start() {
    if (Instance != this || started_) return;
    started_ = true;
    _removeFullScreenIn1Section = false;
    // The delay counts from here, not from zero. With a start at 500 and the first flag set, a
    // chance at 540 is refused and one at 560 can pass; after that the next can pass at 595.
    lastInterstitialTime = Now();
    if (preloadVideo) RequestVideo();
}

void AdsAll::Update() {
    if (Instance != this) return;
    const float dt = engine::Time::deltaTime();
    _timeRequestVideo += dt;
    _timeRequestIntern += dt;
    if (_timeRequestIntern < _maxTimeRequestIntern) return;
    // The timer restarts before the checks below, so a skipped turn waits another full 20 seconds.
    _timeRequestIntern = 0;
    AdsNetwork* net = AdsNetwork::Instance;
    if (!net || _removeFullScreenIn1Section || net->IsInterstitialLoaded()) return;
    // The index moves only when a request is sent: 0, 1, 2, 3 give TopPrice, MidPrice, Plain,
    // TopPrice.
    net->RequestInterstitial(static_cast<InterstitialPlacement>(_indexrequest % 3));
    ++_indexrequest;
}

void AdsAll::ShowInterstitial() {
    // Refused chances count too. With interstitialFrequency at 3 the third chance is the first
    // that can pass; at 0 the count never holds one back.
    ++interstitialOpportunityCount;
    const float delay =
        FirstInterstitialFlag() ? firstDelayBetweenInterstitial : delayBetweenInterstitial;
    if (Now() - lastInterstitialTime < delay) return;
    if (interstitialOpportunityCount < interstitialFrequency) return;
    // The chance is taken: the clock restarts whether or not an advert follows.
    engine::Preferences::Shared().SetInt(firstInterstitial_keySave, 0);
    lastInterstitialTime = Now();
    interstitialOpportunityCount = 0;
    if (_removeFullScreenIn1Section) return;
    AdsNetwork* net = AdsNetwork::Instance;
    if (net && net->IsInterstitialLoaded()) {
        const std::string adapter = net->ShowInterstitial();
        Analytics::LogEvent(kInterstitialEvent, "ShowInterstitial", adapter);
    } else if (houseInterstitialAvailable && houseInterstitialAvailable()) {
        if (showHouseInterstitial) showHouseInterstitial();
        Analytics::LogEvent(kInterstitialEvent, "ShowInterstitial", "InterMyAds");
    } else {
        const bool online = net && net->HasNetworkAccess();
        Analytics::LogEvent(kInterstitialEvent, "ShowInterstitial",
                            online ? "NoAds_HasWify" : "NoAds_NoWify");
    }
}

void AdsAll::OnInterstitialShown() {
    // The next load starts again from TopPrice.
    _indexrequest = 0;
}

void AdsAll::ShowVideo(std::function<void()> onWatched) {
    onWatched_ = std::move(onWatched);
    ShowVideo();
}

void AdsAll::ShowVideo() {
    AdsNetwork* net = AdsNetwork::Instance;
    // A true result implies that net is not null, so it is used below without another check.
    if (CheckVideoAvailable()) {
        net->ShowRewardBasedVideo();
        return;
    }
    // No video will play for this request, so its callback must not stay behind and run on some
    // later reward.
    onWatched_ = nullptr;
    const std::string tip = LocalizationManager::GetLocalizedValue(
        "No Video available! Check Wifi", std::string("No Video available! Check Wifi"));
    if (showTip)
        showTip(tip, 2);
    else if (ScreenHost::instance)
        ScreenHost::instance->ShowToast(tip, 2);
}

// A miss also asks for a load, subject to the throttle, so a later tap may find a video ready.
bool AdsAll::CheckVideoAvailable() {
    AdsNetwork* net = AdsNetwork::Instance;
    if (net && net->IsRewardBasedVideoLoaded()) return true;
    RequestVideo();
    return false;
}

void AdsAll::RequestVideo() {
    if (_timeRequestVideo < _MaxTimeRequestVideo) return;
    _timeRequestVideo = 0;
    if (AdsNetwork::Instance) AdsNetwork::Instance->RequestRewardBasedVideo();
}

void AdsAll::OnVideoRewarded() {
    // The callback only marks the reward; the replay starts once this frame is over.
    StartSequence("VideoReward", RewardAtEndOfFrame());
}

engine::Sequence AdsAll::RewardAtEndOfFrame() {
    co_await engine::EndOfFrame();
    // The callback is taken out before it runs. If it calls ShowVideo with a new callback, that
    // one is stored in an empty slot and is not wiped afterwards. The explicit null is needed
    // because a moved-from std::function has an unspecified value.
    std::function<void()> watched = std::move(onWatched_);
    onWatched_ = nullptr;
    if (watched)
        watched();
    else if (PlayFront* play = PlayFront::instance)
        play->VideoRW();
}

void AdsAll::OnVideoClosed() {
    // The next video is asked for at once, past the throttle; the clock still restarts.
    _timeRequestVideo = 0;
    if (AdsNetwork::Instance) AdsNetwork::Instance->RequestRewardBasedVideo();
}

}  // namespace ads
