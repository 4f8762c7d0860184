#pragma once

#include <cstdint>
#include <string>

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "game/persistence/save/data_container.h"
#include "game/persistence/save/saveable_base.h"

namespace game::common::rate_us {

// When to ask and where the store page is.
struct RateUsConfig {
  std::int32_t Value = 3;  // least progress value that shows the prompt
  std::string RateUrl = "https://play.google.com/store/apps/details?id=com.vastrel.nightfare";
};

// Whether the player has rated (RateUsData.sav: "wasRated").
class RateUsData final : public persistence::SaveableBase {
 public:
  static constexpr persistence::TypeTag kTag{"VastrelCommon.RateUs.RateUsData", "VastrelCommon"};
  persistence::TypeTag Tag() const override { return kTag; }

  void InitDefaultData() override { wasRated_ = false; }
  bool WasRated() const { return wasRated_; }
  void MarkRated() { wasRated_ = true; }

 protected:
  void WriteMembers(persistence::Json& object) const override { object["wasRated"] = wasRated_; }
  void ReadMembers(const persistence::Json& object) override {
    persistence::ReadMember(object, "wasRated", wasRated_);
  }

 private:
  bool wasRated_ = false;
};

// The game's progress value that the threshold is compared with.
class IRateConditionalProvider {
 public:
  virtual ~IRateConditionalProvider() = default;
  virtual int GetConditionalValue() = 0;
};

// The platform's way of asking for a rating; raises OnRateApp when the player rated.
class IRateUs {
 public:
  virtual ~IRateUs() = default;
  virtual void MarkRated() = 0;
  engine::Event<> OnRateApp;
};

// Opens a store page or web address on the platform.
class IAddressOpener {
 public:
  virtual ~IAddressOpener() = default;
  virtual void Open(const std::string& address) = 0;
};

// Only https and http addresses are opened; anything else is refused and logged. True when
// the address was handed on.
bool IsOpenableAddress(const std::string& address);

// Hands the address to the log; a desktop build has no store to open.
class LoggingAddressOpener final : public IAddressOpener {
 public:
  void Open(const std::string& address) override;
  std::string lastOpened;
};

class RateUsModel {
 public:
  using Dependencies =
      engine::di::Types<persistence::DataContainer, RateUsConfig, IRateConditionalProvider>;
  RateUsModel(persistence::DataContainer& dataContainer, RateUsConfig& config,
              IRateConditionalProvider& provider)
      : dataContainer_(dataContainer), config_(config), provider_(provider) {}

  // Not rated yet and the progress value at or above the threshold.
  bool CanShowRateWindow();
  void MarkRated() { Data().MarkRated(); }

 private:
  RateUsData& Data() const { return dataContainer_.GetData<RateUsData>(); }

  persistence::DataContainer& dataContainer_;
  RateUsConfig& config_;
  IRateConditionalProvider& provider_;
};

// The entry for game code.
class RateUsService final : public engine::di::IDisposable {
 public:
  using Dependencies = engine::di::Types<RateUsModel, IRateUs>;
  using Interfaces = engine::di::Types<engine::di::IDisposable>;
  RateUsService(RateUsModel& model, IRateUs& rateUs);
  // Leaves the rating event; the container calls it before tearing objects down.
  void Dispose() override;
  RateUsService(const RateUsService&) = delete;
  RateUsService& operator=(const RateUsService&) = delete;

  // Shows the prompt when the model allows it.
  void ShowRateWindow();

 private:
  void MarkRated() { model_.MarkRated(); }

  RateUsModel& model_;
  IRateUs& rateUs_;
  engine::EventToken token_;
};

}  // namespace game::common::rate_us
