/*
 * Converts between clock time points and 32-bit Unix seconds, and formats time spans as text.
 * Values are checked against the target range before each narrowing cast.
 */
#include "game/app/extensions/date_time_extensions.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

namespace game::app {

std::int32_t DateTimeExtensions::ToUnixTime(DateTime dateTime) {
  const auto since = std::chrono::duration_cast<std::chrono::seconds>(dateTime.time_since_epoch());
  const auto count = since.count();  // duration_cast truncates toward zero
  // A count of 2147483648 is held at 2147483647 instead of wrapping to a negative time.
  if (count > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (count < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(count);
}

DateTimeExtensions::DateTime DateTimeExtensions::FromUnixTime(std::int32_t intDate) {
  return DateTime(std::chrono::seconds(intDate));
}

std::string DateTimeExtensions::ToHhMmSs(double seconds) {
  if (std::isnan(seconds)) throw std::invalid_argument("the time span is not a number");
  // Rounding first lets 59.9996 become 60000 ms and print as 00:01:00.
  const double ms = std::round(seconds * 1000.0);
  constexpr double kLimit = 9.2e18;  // the span type's range, in milliseconds
  // Infinity is also refused here, before the integer cast that could not hold it.
  if (!(std::abs(ms) < kLimit)) throw std::invalid_argument("the time span is too long");
  const auto total = static_cast<long long>(std::abs(ms)) / 1000;
  // 90061 seconds are 25 hours, 1 minute and 1 second, shown as 01:01:01.
  const long long hours = total / 3600 % 24;
  const long long minutes = total / 60 % 60;
  const long long secs = total % 60;
  return fmt::format("{:02}:{:02}:{:02}", hours, minutes, secs);
}

}  // namespace game::app
