#pragma once

namespace korvalto::platform::linux_host {

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) uses UTF-8 for its characters. Leaves the
// process's own locale as it is.
bool locale_uses_utf8();

}  // namespace korvalto::platform::linux_host
