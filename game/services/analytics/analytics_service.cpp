/*
 * Stamps each event with the common parameters and passes it to the networks one after another on
 * the caller's thread.
 */
#include "game/services/analytics/analytics_service.h"

#include <chrono>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/type_name.h"

namespace game::analytics {

std::int64_t NowUnixWithMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The event name has no influence: every event gets just the timestamp.
ParameterMap CommonParametersProvider::GetCommonParameters(const std::string&) const {
  ParameterMap map;
  map.Set(Parameters::EventTimestamp, now_());
  return map;
}

void AnalyticsService::Init() {
  engine::log::Info("Initialize AnalyticsService.");
  for (IAnalyticsNetwork* network : networks_) {
    // Taken before the try so that the error message can name the network; typeid of the
    // dereferenced pointer gives the concrete class.
    const std::string name = engine::TypeName(typeid(*network));
    engine::log::Info("Initialize Analytics Network: {0}", name);
    try {
      network->Init();
    } catch (const std::exception& e) {
      engine::log::Error("Initialization failed for network: {0} \n with exception {1}", name,
                         e.what());
    }
  }
}

void AnalyticsService::Track(const std::string& eventName, ParametersPtr parameters) {
  if (!parameters) parameters = std::make_shared<ParameterMap>();
  // Read once per event, so all networks see the same timestamp. They also share one map object,
  // the caller's if it gave one.
  const ParameterMap common = commonParametersProvider_->GetCommonParameters(eventName);
  for (const auto& [key, value] : common.Entries()) parameters->Set(key, value);
  for (IAnalyticsNetwork* network : networks_) network->Track(eventName, parameters);
}

}  // namespace game::analytics
