#pragma once

#include <cmath>
#include <ios>
#include <ostream>

#include "errors/number_types.h"

namespace korvalto::errors {

// Singles print as their numbers in test messages, extended values as their nearest double and
// their exact value: the significand in hexadecimal times a power of two.
inline std::ostream& operator<<(std::ostream& out, Single value) {
  return out << value.value();
}
inline std::ostream& operator<<(std::ostream& out, Extended value) {
  const char* sign = value.negative() ? "-" : "";
  const double nearest =
      std::ldexp(static_cast<double>(value.significand()), value.exponent() - 63);
  return out << sign << nearest << " (" << sign << "0x" << std::hex << value.significand()
             << std::dec << "p" << value.exponent() - 63 << ")";
}

}  // namespace korvalto::errors
