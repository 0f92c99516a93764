#pragma once

#include <cstdint>
#include <functional>

#include "errors/raised_error.h"

namespace korvalto::testing {

// The code of the error `operation` raises, or 0 when it completes.
inline std::uint16_t code_of(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const errors::RaisedError& raised) {
    return raised.code();
  }
  return 0;
}

}  // namespace korvalto::testing
