#pragma once

#include <ostream>

#include "errors/number_types.h"

namespace korvalto::errors {

// Singles and extended values print as their numbers in test messages.
inline std::ostream& operator<<(std::ostream& out, Single value) {
  return out << value.value();
}
inline std::ostream& operator<<(std::ostream& out, Extended value) {
  return out << value.value();
}

}  // namespace korvalto::errors
