#pragma once
#include "engine/scene/World.h"

#include <memory>

namespace nf {

// Where interstitial adverts come from. The game never reads a result.
class Advertising {
public:
    virtual ~Advertising() = default;
    virtual void ShowInterstitial() = 0;
};

// No advert network: each request is written to the log, so runs and tests can count them.
class LocalAdvertising final : public Advertising {
public:
    explicit LocalAdvertising(Log& log) : log_(log) {}
    void ShowInterstitial() override;
    int Requests() const { return requests_; }

private:
    Log& log_;
    int requests_ = 0;
};

// The advertising service of a world: world.service<AdvertisingService>()->ShowInterstitial().
class AdvertisingService : public WorldService {
public:
    explicit AdvertisingService(World& world);

    void ShowInterstitial();
    int InterstitialRequests() const { return requests_; }
    void SetBackend(std::unique_ptr<Advertising> backend);
    Advertising& backend() { return *backend_; }

private:
    std::unique_ptr<Advertising> backend_;
    int requests_ = 0;
};

} // namespace nf
