#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/linux/descriptors.h"

namespace korvalto::platform::linux_host {

// A pipe for a test, its two ends held as the Linux layer holds a descriptor: each is closed
// when the test lets it go (reset()) or at the latest when the pipe goes.
struct PipeEnds {
  explicit PipeEnds(int flags = O_CLOEXEC) {
    int ends[2] = {-1, -1};
    EXPECT_EQ(::pipe2(ends, flags), 0);
    reader = Descriptor(ends[0]);
    writer = Descriptor(ends[1]);
  }
  Descriptor reader;
  Descriptor writer;
};

}  // namespace korvalto::platform::linux_host
