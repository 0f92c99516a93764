// Put in front of the C library with LD_PRELOAD, into a run of the diary built for another CPU,
// where this machine's libfaketime cannot go: time(), the diary's one reading of the date,
// reads the clock from the local time that FAKETIME names in libfaketime's absolute form
// ("@2027-03-07 08:00:00") on, as it runs on from there. The other clocks are left alone, as
// FAKETIME_DONT_FAKE_MONOTONIC asks of libfaketime, so pauses still run.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::time_t real_time() {
  timespec now{};
  ::syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
  return now.tv_sec;
}

// What to add to the real clock, worked out at the first reading.
std::time_t offset() {
  static const std::time_t from_real = [] {
    const char* faked = std::getenv("FAKETIME");
    std::tm local{};
    if (faked == nullptr ||
        std::sscanf(faked, "@%d-%d-%d %d:%d:%d", &local.tm_year, &local.tm_mon, &local.tm_mday,
                    &local.tm_hour, &local.tm_min, &local.tm_sec) != 6) {
      return std::time_t{0};
    }
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    return std::mktime(&local) - real_time();
  }();
  return from_real;
}

}  // namespace

extern "C" std::time_t time(std::time_t* result) noexcept {
  const std::time_t now = real_time() + offset();
  if (result != nullptr) *result = now;
  return now;
}
