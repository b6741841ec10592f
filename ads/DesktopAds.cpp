/*
 * Plays the part of an ad SDK without any network: loads are answered after a delay, the banner
 * always fails, and interstitials and videos are passed to InterMyAds and VideoStandIn. Each ad
 * object holds a token, and AfterLoad drops the answer if that token has died in the meantime. A
 * load is good for one showing, because Show clears loaded_.
 */
#include "ads/DesktopAds.h"

#include <filesystem>
#include <fstream>

#include "ads/AdsNetwork.h"
#include "ads/InterMyAds.h"
#include "ads/VideoStandIn.h"
#include "engine/render/Render.h"

namespace ads {

namespace {

class DesktopBanner : public BannerAd {
  public:
    explicit DesktopBanner(DesktopAds& sdk) : sdk_(sdk) {}
    void LoadAd(const AdRequest&) override {
        // The failure makes AdsNetwork turn on the house banner, while HeightInPixels still
        // reserves the slot.
        sdk_.AfterLoad(alive_, [this] {
            if (OnAdFailedToLoad) OnAdFailedToLoad("no banner network on this computer");
        });
    }
    void Show() override {}
    void Hide() override {}
    int HeightInPixels() const override {
        const int width = width_ > 0 ? width_ : engine::Screen::width();
        return AdaptiveBannerHeight(width, engine::Screen::height());
    }
    void Place(int, int width) override { width_ = width; }

  private:
    DesktopAds& sdk_;
    // Only the lifetime of this token matters, not its value: it dies with the banner, and weak
    // copies in pending callbacks notice.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int width_ = 0;  // 0: the screen's width
};

class DesktopInterstitial : public InterstitialAd {
  public:
    explicit DesktopInterstitial(DesktopAds& sdk) : sdk_(sdk) {}
    void LoadAd(const AdRequest&) override {
        sdk_.AfterLoad(alive_, [this] {
            // fill is read when the delay ends, so a change made while loading still counts.
            loaded_ = sdk_.fill;
            if (loaded_) {
                if (OnAdLoaded) OnAdLoaded();
            } else if (OnAdFailedToLoad) {
                OnAdFailedToLoad("no fill");
            }
        });
    }
    bool IsLoaded() const override {
        // A loaded advert reports false while InterMyAds cannot show, and AdsAll may then request
        // a new one.
        return loaded_ && InterMyAds::instance && InterMyAds::instance->CanShow();
    }
    void Show() override {
        if (!IsLoaded()) return;
        loaded_ = false;
        if (OnAdOpening) OnAdOpening();
        // With loaded_ cleared, AdsAll may request a replacement while this advert is still on
        // screen, which destroys this object. The closing callback therefore tests the token
        // before it reads a member.
        std::weak_ptr<bool> alive = alive_;
        InterMyAds::instance->Show([this, alive] {
            if (!alive.expired() && OnAdClosed) OnAdClosed();
        });
    }
    std::string MediationAdapterClassName() const override { return "DesktopHouseInterstitial"; }

  private:
    DesktopAds& sdk_;
    bool loaded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class DesktopVideo : public RewardBasedVideoAd {
  public:
    explicit DesktopVideo(DesktopAds& sdk) : sdk_(sdk) {}
    void LoadAd(const AdRequest&, const std::string&) override {
        sdk_.AfterLoad(alive_, [this] {
            loaded_ = sdk_.fill && VideoStandIn::instance;
            if (loaded_) {
                if (OnAdLoaded) OnAdLoaded();
            } else if (OnAdFailedToLoad) {
                OnAdFailedToLoad("no fill");
            }
        });
    }
    bool IsLoaded() const override {
        // While a video is playing another cannot start, even if a new load has already finished.
        return loaded_ && VideoStandIn::instance && !VideoStandIn::instance->playing();
    }
    void Show() override {
        if (!IsLoaded()) return;
        loaded_ = false;
        VideoStandIn::instance->Play(
            [this] {
                if (OnAdRewarded) OnAdRewarded("hint", 1);
            },
            [this] {
                if (OnAdClosed) OnAdClosed();
            });
    }

  private:
    DesktopAds& sdk_;
    bool loaded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

void DesktopAds::Initialize(const std::string&, std::function<void()> onInitialized) {
    // Called before Initialize returns, as there is nothing to wait for.
    if (onInitialized) onInitialized();
}

std::unique_ptr<BannerAd> DesktopAds::CreateBanner(const std::string&) {
    return std::make_unique<DesktopBanner>(*this);
}

std::unique_ptr<InterstitialAd> DesktopAds::CreateInterstitial(const std::string&) {
    return std::make_unique<DesktopInterstitial>(*this);
}

RewardBasedVideoAd& DesktopAds::RewardBasedVideo() {
    // Created on first use and then kept, so the returned reference stays valid as long as this
    // DesktopAds.
    if (!video_) video_ = std::make_unique<DesktopVideo>(*this);
    return *video_;
}

bool DesktopAds::HasNetworkAccess() const {
    // Online when any interface other than loopback is up.
    std::error_code ec;
    // If the folder cannot be opened, the error code form yields an empty range and the answer is
    // false.
    for (const auto& e : std::filesystem::directory_iterator("/sys/class/net", ec)) {
        if (e.path().filename() == "lo") continue;
        std::ifstream state(e.path() / "operstate");
        std::string s;
        // Only the exact word up counts; an interface with an unreadable state or another word is
        // passed over.
        if (state >> s && s == "up") return true;
    }
    return false;
}

void DesktopAds::AfterLoad(std::weak_ptr<bool> alive, std::function<void()> fn) {
    Invoke(
        [alive = std::move(alive), fn = std::move(fn)] {
            // fn holds a raw pointer to its ad object, so it may run only while the token lives.
            // An interstitial replaced during loadSeconds thus never answers.
            if (!alive.expired()) fn();
        },
        loadSeconds);
}

}  // namespace ads
