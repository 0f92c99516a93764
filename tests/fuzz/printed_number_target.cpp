// The printed number form over singles' bit patterns, four bytes of the input each (little
// endian): the form of a finite single is the reference form, keeps its shape and reads back
// within its 7 digits; an infinity or a NaN, which no stored number is, raises 6.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "errors/raised_error.h"
#include "files/printed_number.h"
#include "fuzz_check.h"
#include "fuzz_target.h"
#include "printed_form_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using korvalto::fuzz::check;
  for (std::size_t start = 0; start < size || start == 0; start += 4) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4 && start + i < size; ++i) {
      bits |= static_cast<std::uint32_t>(data[start + i]) << (8 * i);
    }
    const float value = std::bit_cast<float>(bits);
    std::string form;
    std::uint16_t code = 0;
    try {
      form = korvalto::files::printed_number(value);
    } catch (const korvalto::errors::RaisedError& raised) {
      code = raised.code();
    }
    if (!std::isfinite(value)) {
      check(code == korvalto::errors::code::overflow, "an infinity or a NaN raises 6");
      continue;
    }
    check(code == 0, "a finite single prints");
    std::string fault = korvalto::fuzz::printed_form_fault(value, form);
    const std::string reference = korvalto::fuzz::reference_printed_form(value);
    if (fault.empty() && form != reference) fault = "not the reference form \"" + reference + "\"";
    if (!fault.empty()) {
      std::fprintf(stderr, "bits %08x print as \"%s\": %s\n", static_cast<unsigned>(bits),
                   form.c_str(), fault.c_str());
      std::abort();
    }
  }
  return 0;
}
