/*
 * Decides whether to ask for a rating and records the outcome: the service opens the prompt
 * through IRateUs when the model allows it, and the data is marked rated only once OnRateApp comes
 * back.
 */
#include "game/common/rate_us/rate_us.h"

#include "engine/core/log.h"

namespace game::common::rate_us {

bool IsOpenableAddress(const std::string& address) {
  return address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
}

void LoggingAddressOpener::Open(const std::string& address) {
  lastOpened = address;
  engine::log::Info("Open store page {}", address);
}

bool RateUsModel::CanShowRateWindow() {
  // Checked first, so the provider is not asked once the player has rated.
  if (Data().WasRated()) return false;
  return provider_.GetConditionalValue() >= config_.Value;
}

RateUsService::RateUsService(RateUsModel& model, IRateUs& rateUs) : model_(model), rateUs_(rateUs) {
  token_ = rateUs_.OnRateApp.Add([this] { MarkRated(); });
}

void RateUsService::Dispose() {
  if (token_) rateUs_.OnRateApp.Remove(token_);
  token_ = {};
}

void RateUsService::ShowRateWindow() {
  if (model_.CanShowRateWindow()) rateUs_.MarkRated();
}

}  // namespace game::common::rate_us
