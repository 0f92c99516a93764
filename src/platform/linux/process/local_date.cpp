#include "platform/linux/process/local_date.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace korvalto::platform::linux_host {

Date local_date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<LocalDateTime> local_time_of(std::int64_t instant) {
  if (instant < std::numeric_limits<std::time_t>::min() ||
      instant > std::numeric_limits<std::time_t>::max()) {
    return std::nullopt;
  }
  // localtime_r() need not read TZ itself. tzset() before each conversion, which costs a
  // comparison once the zone is read, rather than a function-local static: its guard would
  // link the C++ run-time's exception support into the command, which shares this file.
  ::tzset();
  const auto seconds = static_cast<std::time_t>(instant);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  const int second = std::min(local.tm_sec, 59);
  return LocalDateTime{Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                       (local.tm_hour * 60 + local.tm_min) * 60 + second};
}

}  // namespace korvalto::platform::linux_host
