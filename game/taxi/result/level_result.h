#pragma once

#include <cstdint>

// The day's results: written by the order loop once per day, read by the victory window.
namespace game::taxi {

struct LevelResultData {
  std::int32_t passengersAmount = 0;  // orders completed in the day
  std::int32_t earnedMoney = 0;       // sum of the day's fares
  std::int32_t penaltyMoney = 0;      // sum of the day's charged collision penalties

  friend bool operator==(const LevelResultData&, const LevelResultData&) = default;
};

class ILevelResult {
 public:
  virtual ~ILevelResult() = default;
  virtual void SetResultData(std::int32_t passengersAmount, std::int32_t earnedMoney,
                             std::int32_t penaltyMoney) = 0;
  virtual LevelResultData GetResultData() const = 0;
};

// Holds the last data set; all zero until then.
class LevelResultProvider final : public ILevelResult {
 public:
  void SetResultData(std::int32_t passengersAmount, std::int32_t earnedMoney,
                     std::int32_t penaltyMoney) override;
  LevelResultData GetResultData() const override { return levelResult_; }

 private:
  LevelResultData levelResult_;
};

}  // namespace game::taxi
