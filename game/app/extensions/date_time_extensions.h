#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace game::app {

class DateTimeExtensions {
 public:
  using DateTime = std::chrono::system_clock::time_point;

  DateTimeExtensions() = delete;

  // Whole seconds since 1 January 1970 00:00:00, truncated toward zero and held to the
  // 32-bit range. No time-zone conversion.
  static std::int32_t ToUnixTime(DateTime dateTime);
  static DateTime FromUnixTime(std::int32_t intDate);
  // "hh:mm:ss" of the time span: hours of the day part (whole days dropped), minutes and
  // seconds, two digits each. The span is rounded to the millisecond first; a negative span
  // shows its magnitude. Throws std::invalid_argument for NaN or a span too large.
  static std::string ToHhMmSs(double seconds);
};

}  // namespace game::app
