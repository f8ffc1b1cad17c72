/*
 * Turns the text form of a sound project into a ProjectDef. ParseProject walks the text line by
 * line, takes the first word as the keyword and lets NextWord cut the rest into settings, which
 * ParseEventOption and the small readers convert and check. Order in the text matters, since an
 * event line joins the group read last. The first bad line ends the parse through one exit that
 * empties the result, so a caller gets a whole project or none.
 */
#include "platform/fmod/FmodProject.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace platform::fmod {

namespace {

// Eleven characters is the longest 32-bit value, "-2147483648". The explicit range test matters
// where long has 64 bits, because strtol then accepts 3000000000 without setting errno. `out`
// keeps its old value on failure.
bool ReadInt(std::string_view text, int32_t& out) {
  if (text.empty() || text.size() > 11) return false;
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// The isfinite test refuses "inf" and "nan" as well as numbers too big for a float, which strtof
// returns as infinity.
bool ReadFloat(std::string_view text, float& out) {
  if (text.empty() || text.size() > 32) return false;
  const std::string s(text);
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// "0:100" gives lo 0 and hi 100, "5:5" passes and "5:1" fails. The bounds may already be written
// when it fails.
bool ReadRange(std::string_view text, float& lo, float& hi) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  return ReadFloat(text.substr(0, colon), lo) && ReadFloat(text.substr(colon + 1), hi) && lo <= hi;
}

// Dropping a trailing '\r' lets text with CRLF line ends parse like text with plain newlines.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the first blank-separated word.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  size_t n = 0;
  while (n < rest.size() && rest[n] != ' ' && rest[n] != '\t') ++n;
  std::string_view word = rest.substr(0, n);
  rest.remove_prefix(n);
  return word;
}

// Handles one key=value word. An unknown key, a missing '=' or a bad value returns false, which
// fails the whole load. A repeated key overwrites the earlier value.
bool ParseEventOption(std::string_view word, EventDef& e) {
  const size_t eq = word.find('=');
  if (eq == std::string_view::npos) return false;
  const std::string_view key = word.substr(0, eq);
  const std::string_view value = word.substr(eq + 1);
  if (key == "length") return ReadInt(value, e.lengthMs);
  // A fade must not be negative, while a length may be.
  if (key == "fade") return ReadInt(value, e.fadeMs) && e.fadeMs >= 0;
  if (key == "loop") {
    if (value != "0" && value != "1") return false;
    e.loop = value == "1";
    return true;
  }
  if (key == "mode") {
    int32_t m = 0;
    if (!ReadInt(value, m) || (m != 8 && m != 16)) return false;
    e.mode = static_cast<uint32_t>(m);
    return true;
  }
  if (key == "bank") {
    if (value.empty() || value.size() > 200) return false;
    e.bank = std::string(value);
    return true;
  }
  if (key == "wave" || key == "category") {
    if (value.empty() || value.size() > 200) return false;
    std::string text(value);
    // Words are split at blanks, so an event writes "sound_fx" to mean the category "sound fx",
    // which a category line spells with its blank.
    if (key == "category")
      for (char& c : text)
        if (c == '_') c = ' ';
    (key == "wave" ? e.wave : e.category) = text;
    return true;
  }
  // The flag takes the result of the read, so it is set exactly when both bounds are valid.
  if (key == "param00") return (e.hasParam = ReadRange(value, e.paramMin, e.paramMax));
  if (key == "pan") return (e.hasPan = ReadRange(value, e.panMin, e.panMax));
  if (key == "distance") return ReadRange(value, e.minDistance, e.maxDistance) && e.minDistance >= 0;
  return false;
}

}  // namespace

bool ParseProject(const char* data, size_t size, ProjectDef& out, std::string* error) {
  out = ProjectDef{};
  size_t events = 0;
  int line = 0;
  // The line number is still 0 for the two checks made before the first line is read.
  auto fail = [&](const char* why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    out = ProjectDef{};
    return false;
  };
  // Null with size 0 passes as an empty project.
  if (!data && size) return fail("no data");
  if (size > kMaxProjectBytes) return fail("project too large");
  std::string_view text(data ? data : "", size);
  while (!text.empty()) {
    ++line;
    const size_t end = text.find('\n');
    // On a last line without '\n', end is npos and substr takes all that is left.
    std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (raw.size() > kMaxLineBytes) return fail("line too long");
    if (raw.find('\0') != std::string_view::npos) return fail("zero byte");
    std::string_view rest = Trim(raw);
    if (rest.empty() || rest.front() == '#') continue;
    const std::string_view keyword = NextWord(rest);
    rest = Trim(rest);
    if (keyword == "category") {
      if (rest.empty()) return fail("category without name");
      // Takes the rest of the line as the name, blanks included, unlike the other keywords.
      out.categories.emplace_back(rest);
    } else if (keyword == "reverb") {
      ReverbDef r;
      r.name = std::string(NextWord(rest));
      if (r.name.empty()) return fail("reverb without name");
      for (std::string_view w = NextWord(rest); !w.empty(); w = NextWord(rest)) {
        if (w.substr(0, 12) == "environment=") {
          if (!ReadInt(w.substr(12), r.environment)) return fail("bad environment");
        } else if (w.substr(0, 6) == "decay=") {
          if (!ReadFloat(w.substr(6), r.decay)) return fail("bad decay");
        } else {
          return fail("unknown reverb setting");
        }
      }
      out.reverbs.push_back(std::move(r));
    } else if (keyword == "group") {
      const std::string_view path = NextWord(rest);
      if (path.empty() || !Trim(rest).empty()) return fail("group needs one path");
      if (out.groups.size() >= kMaxGroups) return fail("too many groups");
      out.groups.push_back(GroupDef{std::string(path), {}});
    } else if (keyword == "event") {
      if (out.groups.empty()) return fail("event outside a group");
      // Counts over all groups together: event 8192 is accepted and the next one fails.
      if (++events > kMaxEvents) return fail("too many events");
      EventDef e;
      e.name = std::string(NextWord(rest));
      if (e.name.empty()) return fail("event without name");
      for (std::string_view w = NextWord(rest); !w.empty(); w = NextWord(rest)) {
        if (!ParseEventOption(w, e)) return fail("bad event setting");
      }
      out.groups.back().events.push_back(std::move(e));
    } else {
      return fail("unknown keyword");
    }
  }
  return true;
}

}  // namespace platform::fmod
