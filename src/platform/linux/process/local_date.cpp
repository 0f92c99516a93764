/*
 * Turns the system clock into a local calendar date, undoing struct tm's offsets: tm_year 126 with
 * tm_mon 0 gives January 2026.
 */
#include "platform/linux/process/local_date.h"

#include <ctime>

namespace korvalto::platform::linux_host {

Date local_date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace korvalto::platform::linux_host
