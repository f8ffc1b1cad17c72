#include "engine/util/GeMarkupText.h"

#include "base/GeGbkRule.h"

namespace {

// '<' and '>' escaped (and '|' too when bar is set); whether an unescaped '|' was met.
std::string Escape(std::string_view text, bool escapeBar, bool* sawBar) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    const size_t n = GbkCharLength(text, i);
    if (n == 1) {
      const char c = text[i];
      if (c == '<' || c == '>' || (escapeBar && c == '|')) out += '<';
      if (c == '|' && sawBar) *sawBar = true;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

std::string GeEscapeMarkupText(std::string_view text) { return Escape(text, true, nullptr); }

std::string GeMarkupAttributeValue(std::string_view value) {
  bool bar = false;
  std::string out = Escape(value, false, &bar);
  if (!bar && out.compare(0, kMarkupValueLeft.size(), kMarkupValueLeft) != 0) return out;
  // '$' is never a trail byte, so the right bracket is found byte by byte.
  const size_t right = out.find(kMarkupValueRight);
  if (right != std::string::npos) out.resize(right);
  return std::string(kMarkupValueLeft) + out + std::string(kMarkupValueRight);
}

std::string AxFormatSuperlink(int64_t data, std::string_view text, std::string_view style) {
  std::string out = "<superlink|text=";
  out.append(text).append("|data=").append(std::to_string(static_cast<long long>(data)));
  out.append("|style=").append(style).append(">");
  return out;
}
