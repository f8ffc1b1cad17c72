/*
 * Turns script text into the step list that the player walks. Load reads the whole file and hands
 * it to LoadText, which splits each line into a verb and an argument, decodes the argument with
 * Unescape and checks the verb against a fixed list. The steps are gathered in a local list and
 * replace the member list only after the last line has passed, so a refused text leaves the steps
 * and position as they were.
 */
#include "client/RunScript.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A verb has to stand here to pass the load, so a new step needs its name in this list as well as
// its handling in the player.
constexpr const char* kVerbs[] = {"wait-window", "wait-gone", "wait-procedure", "wait", "wait-frames", "click", "double-click", "right-click", "shift-click", "click-at", "press", "release", "drag", "type", "key", "ctrl-key",
                                  "log-windows", "log-footprints", "log-arttips", "log-companions", "log-tip", "log-tooltip", "wait-notice", "shot", "shot-shown", "hover"};

}  // namespace

std::string RunScript::Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The doubled backslash is tested first: \\x41 gives the four characters \x41, while \x41
    // gives the single byte A.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(uint8_t(text[i + 2])) &&
               std::isxdigit(uint8_t(text[i + 3]))) {
      out += char(std::strtoul(text.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      // An incomplete escape is no error. A \x4 at the end of the text fails the length test above
      // and is copied character by character.
      out += text[i];
    }
  }
  return out;
}

bool RunScript::LoadText(const std::string& text, std::string& error) {
  std::vector<Step> steps;
  std::istringstream in(text);
  std::string line;
  // The number also advances over blank and comment lines, so that an error names the line as an
  // editor shows it.
  for (int number = 1; std::getline(in, line); ++number) {
    // Load opens the file in binary mode, so the carriage return of a CRLF ending is still here
    // and would otherwise become part of the verb or argument.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t end = line.find_first_of(" \t", start);
    Step step;
    step.line = number;
    step.verb = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end != std::string::npos) {
      // Only blanks before the argument are dropped; those inside it and at its end belong to it.
      const size_t arg = line.find_first_not_of(" \t", end);
      if (arg != std::string::npos) step.arg = Unescape(line.substr(arg));
    }
    bool known = false;
    for (const char* verb : kVerbs) known = known || step.verb == verb;
    if (!known) {
      error = "line " + std::to_string(number) + ": unknown step \"" + step.verb + "\"";
      return false;
    }
    steps.push_back(std::move(step));
  }
  m_steps = std::move(steps);
  m_next = 0;
  m_started = m_stopped = false;
  return true;
}

bool RunScript::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), error);
}

