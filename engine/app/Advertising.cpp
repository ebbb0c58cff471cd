/*
 * Passes interstitial requests to a replaceable backend, by default one that only logs, and counts
 * them.
 */
#include "engine/app/Advertising.h"

namespace nf {

void LocalAdvertising::ShowInterstitial() {
    ++requests_;
    log_.Info("advert: interstitial requested (" + std::to_string(requests_) + ")");
}

AdvertisingService::AdvertisingService(World& world)
    : backend_(std::make_unique<LocalAdvertising>(world.log())) {}

void AdvertisingService::ShowInterstitial() {
    ++requests_;
    backend_->ShowInterstitial();
}

void AdvertisingService::SetBackend(std::unique_ptr<Advertising> backend) {
    // Null is ignored, so backend_ always has something to call.
    if (backend) backend_ = std::move(backend);
}

} // namespace nf
