#pragma once

#include "platform/clock.h"

namespace korvalto::platform::linux_host {

// Today's date in the user's time zone, from the system clock.
Date local_date();

}  // namespace korvalto::platform::linux_host
