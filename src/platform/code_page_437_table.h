#pragma once

#include <array>
#include <string_view>

namespace korvalto::platform {

// The glyph of every code page 437 code as UTF-8, indexed by code.
extern const std::array<std::string_view, 256> code_page_437_glyphs;

}  // namespace korvalto::platform
