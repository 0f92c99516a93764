/*
 * Asks a temporary locale object for its codeset name and compares it before freeing that object,
 * since the name's storage need not outlive it.
 */
#include "platform/linux/terminal/locale_codeset.h"

#include <langinfo.h>
#include <locale.h>

#include <string_view>

namespace korvalto::platform::linux_host {

bool locale_uses_utf8() {
  const locale_t user_locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user_locale == static_cast<locale_t>(0)) return false;  // unknown locale: plain C
  const bool utf8 = std::string_view(::nl_langinfo_l(CODESET, user_locale)) == "UTF-8";
  ::freelocale(user_locale);
  return utf8;
}

}  // namespace korvalto::platform::linux_host
