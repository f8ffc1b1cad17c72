// The integer constants of "GameScript", kept as runs in GameScriptConstants.inc and expanded at
// compile time; native enumerations tie their values to them with compile-time checks:
//   static_assert(GameScriptConstantValue("GE_KEY_ESCAPE") == 27);
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class ScriptBindModuleDecl;

struct GameScriptConstant {
  std::string_view name;
  int32_t value;
};

namespace gamescript_detail {

struct ConstantRun {
  int32_t first;
  std::string_view names;  // "A, B, C"
};

inline constexpr ConstantRun kConstantRuns[] = {
#define GS_RUN(first, ...) {first, #__VA_ARGS__},
#include "GameSource/AxGameScript/GameScriptConstants.inc"
#undef GS_RUN
};

constexpr size_t CountConstants() {
  size_t n = 0;
  for (const ConstantRun& r : kConstantRuns) {
    ++n;
    for (char c : r.names) n += c == ',' ? 1 : 0;
  }
  return n;
}

constexpr std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

constexpr std::array<GameScriptConstant, CountConstants()> ExpandConstants() {
  std::array<GameScriptConstant, CountConstants()> out{};
  size_t k = 0;
  for (const ConstantRun& r : kConstantRuns) {
    int32_t value = r.first;
    size_t pos = 0;
    for (;;) {
      const size_t comma = r.names.find(',', pos);
      const size_t end = comma == std::string_view::npos ? r.names.size() : comma;
      out[k++] = GameScriptConstant{Trim(r.names.substr(pos, end - pos)), value++};
      if (comma == std::string_view::npos) break;
      pos = comma + 1;
    }
  }
  return out;
}

}  // namespace gamescript_detail

// Every constant in table order.
inline constexpr std::array<GameScriptConstant, gamescript_detail::CountConstants()> kGameScriptConstants =
    gamescript_detail::ExpandConstants();

// The value of a constant by name; an unknown name does not compile.
consteval int32_t GameScriptConstantValue(std::string_view name) {
  for (const GameScriptConstant& c : kGameScriptConstants) {
    if (c.name == name) return c.value;
  }
  throw "no such GameScript constant";
}

// Declares every constant in the module.
void DeclareGameScriptConstants(ScriptBindModuleDecl& module);
