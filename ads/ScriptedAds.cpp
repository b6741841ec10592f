/*
 * Plays the SDK's part without any real adverts: each LoadAd is logged in `loads`, marked pending,
 * and settled by Finish according to `fill`. Finish runs inside LoadAd when loadsFinishAtOnce is
 * set, otherwise when FinishLoads is called. Banners and interstitials belong to whoever created
 * them and list themselves with the SDK so that FinishLoads can reach them, while the one video
 * belongs to the SDK. A shown video stays on screen until WatchVideoToTheEnd or CloseVideoEarly
 * ends it.
 */
#include "ads/ScriptedAds.h"

#include <algorithm>

namespace ads {

class ScriptedAds::Banner : public BannerAd {
  public:
    Banner(ScriptedAds& sdk, std::string placement) : sdk_(sdk), placement_(std::move(placement)) {
        sdk_.banners_.push_back(this);
    }
    // Leaving the list here keeps a later FinishLoads from calling a destroyed banner.
    ~Banner() override {
        auto& v = sdk_.banners_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    void LoadAd(const AdRequest& request) override {
        // The request is logged before it can finish, so a handler that reads `loads` already
        // finds it.
        sdk_.loads.push_back({"banner", placement_, request});
        pending = true;
        if (sdk_.loadsFinishAtOnce) Finish();
    }
    void Show() override { sdk_.bannerShown = true; }
    void Hide() override { sdk_.bannerShown = false; }
    int HeightInPixels() const override { return sdk_.bannerHeight; }
    void Place(int left, int width) override {
        sdk_.bannerLeft = left;
        sdk_.bannerWidth = width;
    }
    void Finish() {
        if (!pending) return;
        // Cleared before the handlers run, so a load that a handler starts keeps its own pending
        // mark.
        pending = false;
        if (sdk_.fill.banner) {
            if (OnAdLoaded) OnAdLoaded();
        } else if (OnAdFailedToLoad) {
            OnAdFailedToLoad("no fill");
        }
    }
    bool pending = false;

  private:
    ScriptedAds& sdk_;
    std::string placement_;
};

class ScriptedAds::Interstitial : public InterstitialAd {
  public:
    Interstitial(ScriptedAds& sdk, std::string placement)
        : sdk_(sdk), placement_(std::move(placement)) {
        sdk_.interstitials_.push_back(this);
    }
    ~Interstitial() override {
        auto& v = sdk_.interstitials_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    void LoadAd(const AdRequest& request) override {
        sdk_.loads.push_back({"interstitial", placement_, request});
        pending = true;
        if (sdk_.loadsFinishAtOnce) Finish();
    }
    bool IsLoaded() const override { return loaded_; }
    // Opens and closes within the one call, and each filled load allows one show. The loaded mark
    // goes before the handlers run, so an advert loaded again from OnAdClosed is not lost.
    void Show() override {
        if (!loaded_) return;
        loaded_ = false;
        ++sdk_.interstitialShows;
        if (OnAdOpening) OnAdOpening();
        if (OnAdClosed) OnAdClosed();
    }
    std::string MediationAdapterClassName() const override { return "ScriptedAdapter"; }
    void Finish() {
        if (!pending) return;
        pending = false;
        // A load that does not fill also drops an advert loaded earlier.
        loaded_ = sdk_.fill.interstitial;
        if (loaded_) {
            if (OnAdLoaded) OnAdLoaded();
        } else if (OnAdFailedToLoad) {
            OnAdFailedToLoad("no fill");
        }
    }
    bool pending = false;

  private:
    ScriptedAds& sdk_;
    std::string placement_;
    bool loaded_ = false;
};

class ScriptedAds::Video : public RewardBasedVideoAd {
  public:
    explicit Video(ScriptedAds& sdk) : sdk_(sdk) {}
    void LoadAd(const AdRequest& request, const std::string& placementId) override {
        sdk_.loads.push_back({"video", placementId, request});
        pending = true;
        if (sdk_.loadsFinishAtOnce) Finish();
    }
    bool IsLoaded() const override { return loaded_; }
    // Unlike the interstitial, this calls no handler: the video stays showing until the test ends
    // it.
    void Show() override {
        if (!loaded_) return;
        loaded_ = false;
        showing = true;
        ++sdk_.videoShows;
    }
    void Finish() {
        if (!pending) return;
        pending = false;
        loaded_ = sdk_.fill.video;
        if (loaded_) {
            if (OnAdLoaded) OnAdLoaded();
        } else if (OnAdFailedToLoad) {
            OnAdFailedToLoad("no fill");
        }
    }
    bool pending = false;
    bool showing = false;

  private:
    ScriptedAds& sdk_;
    bool loaded_ = false;
};

// The constructor and destructor are defined here because Video is an incomplete type in the
// header, and unique_ptr needs the whole type to delete it.
ScriptedAds::ScriptedAds() : video_(std::make_unique<Video>(*this)) {}
ScriptedAds::~ScriptedAds() = default;

// Ignores the app id and calls back before returning, so the caller must have ready whatever its
// callback uses.
void ScriptedAds::Initialize(const std::string&, std::function<void()> onInitialized) {
    initialized = true;
    if (onInitialized) onInitialized();
}

// The caller owns the banner. It keeps a reference to this object and uses it in its destructor,
// so it must be destroyed before the SDK; the same holds for interstitials.
std::unique_ptr<BannerAd> ScriptedAds::CreateBanner(const std::string& placementId) {
    return std::make_unique<Banner>(*this, placementId);
}

std::unique_ptr<InterstitialAd> ScriptedAds::CreateInterstitial(const std::string& placementId) {
    return std::make_unique<Interstitial>(*this, placementId);
}

RewardBasedVideoAd& ScriptedAds::RewardBasedVideo() {
    return *video_;
}

void ScriptedAds::FinishLoads() {
    // Loops over a copy, because a handler may create another banner, which would change banners_
    // under the loop. A banner added that way is not finished in this pass.
    for (Banner* b : std::vector<Banner*>(banners_)) b->Finish();
    for (Interstitial* i : std::vector<Interstitial*>(interstitials_)) i->Finish();
    video_->Finish();
}

int ScriptedAds::CountLoads(const std::string& kind) const {
    return static_cast<int>(std::count_if(loads.begin(), loads.end(),
                                          [&](const LoadCall& c) { return c.kind == kind; }));
}

// Searches from the newest load back; null when there is none of that kind. The pointer leads into
// `loads`, so the next load may invalidate it.
const ScriptedAds::LoadCall* ScriptedAds::LastLoad(const std::string& kind) const {
    for (auto it = loads.rbegin(); it != loads.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

void ScriptedAds::WatchVideoToTheEnd() {
    if (!video_->showing) return;
    video_->showing = false;
    // The reward comes before the close, so a close handler can already tell whether it was
    // earned. `showing` is cleared first, so a second call does nothing.
    if (video_->OnAdRewarded) video_->OnAdRewarded("hint", 1);
    if (video_->OnAdClosed) video_->OnAdClosed();
}

void ScriptedAds::CloseVideoEarly() {
    if (!video_->showing) return;
    video_->showing = false;
    if (video_->OnAdClosed) video_->OnAdClosed();
}

}  // namespace ads
