/*
 * Cuts a piece out of a text by a position counted from 1.
 */
#include "files/text_operations.h"

#include "errors/raised_error.h"

namespace korvalto::files {

std::string substring(std::string_view text, int start, int length) {
  if (start < 1 || length < 0) errors::raise(errors::code::illegal_function_call);
  const auto first = static_cast<std::size_t>(start - 1);
  // substr() would throw beyond the end; a length too large is merely cut short.
  if (first >= text.size()) return {};
  return std::string(text.substr(first, static_cast<std::size_t>(length)));
}

}  // namespace korvalto::files
