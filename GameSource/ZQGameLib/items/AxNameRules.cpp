/*
 * Checks player-given names against one character rule, applied by PassesRule to UTF-16 units.
 * CheckNameCharacters takes a shortcut for plain ASCII letters and digits, while the mount check
 * always converts because it also needs the length in units.
 */
#include "GameSource/ZQGameLib/items/AxNameRules.h"

#include <string>

#include "engine/util/GeCodePage.h"

namespace {

// A unit below 0x100 that is no ASCII letter or digit, such as a space, passes only when extra
// lists it. Both halves of a surrogate pair lie above 0x100 and pass.
bool PassesRule(const std::u16string& name, const char* extra) {
  const std::u16string allowed = extra ? ToWide(extra, GE_CP_GBK) : std::u16string();
  for (char16_t unit : name) {
    if (unit >= 0x100 || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
        (unit >= u'0' && unit <= u'9'))
      continue;
    if (allowed.find(unit) == std::u16string::npos) return false;
  }
  return true;
}

}  // namespace

bool CheckNameCharacters(const char* text, const char* extra) {
  if (!text) return false;
  // ASCII bytes are their own UTF-16 units: such names need no conversion.
  const char* p = text;
  while (*p > 0 && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9'))) ++p;
  // An empty text ends here too, as accepted.
  if (*p == '\0') return true;
  return PassesRule(ToWide(text, GE_CP_GBK), extra);
}

bool AxCheckNameValidImpl(const char* name) { return CheckNameCharacters(name, nullptr); }

bool AxCheckMountName(const char* name) {
  if (!name) return false;
  const std::u16string wide = ToWide(name, GE_CP_GBK);
  return !wide.empty() && wide.size() <= 6 && PassesRule(wide, "·()");
}
