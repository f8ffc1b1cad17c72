#include "client/RunScript.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "GameSource/ZQGameLib/session/GameSession.h"
#include "engine/app/GeApplication.h"
#include "engine/util/GeCodePage.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeWindow.h"

namespace {

constexpr const char* kVerbs[] = {"wait-window", "wait-procedure", "wait", "click", "double-click", "type", "key",
                                  "log-windows"};

void Say(const std::string& text) {
  std::printf("run script: %s\n", CodePageToUtf8(text, 936).c_str());
  std::fflush(stdout);
}

GeWindow* VisibleWindow(const std::string& name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* w = ui ? ui->FindWindow(name.c_str(), "") : nullptr;
  return w && w->IsVisible(true) ? w : nullptr;
}

HWND GameWindow() {
  GeApplicationImpl* app = GetApplication();
  return app ? app->GetWindowHandle() : nullptr;
}

void LogWindows(GeWindow* w, int depth) {
  if (!w || !w->IsVisible(false)) return;
  if (!w->GetName().empty()) Say(std::string(size_t(depth) * 2, ' ') + w->GetName() + " \"" + w->GetText() + "\"");
  for (int i = 0; i < w->GetChildCount(); ++i) LogWindows(w->GetChild(i), depth + 1);
}

std::unique_ptr<RunScript> g_script;

void OnFrame(float seconds) {
  if (g_script && !g_script->Finished()) g_script->Frame(seconds);
}

}  // namespace

std::string RunScript::Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(uint8_t(text[i + 2])) &&
               std::isxdigit(uint8_t(text[i + 3]))) {
      out += char(std::strtoul(text.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool RunScript::LoadText(const std::string& text, std::string& error) {
  std::vector<Step> steps;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t end = line.find_first_of(" \t", start);
    Step step;
    step.line = number;
    step.verb = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end != std::string::npos) {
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

void RunScript::Frame(float seconds) {
  // A step done at once lets the next one start in the same frame; a waiting one ends the frame.
  while (!Finished()) {
    const Step& step = m_steps[m_next];
    if (!m_started) {
      m_started = true;
      m_waited = 0.0;
      Say("line " + std::to_string(step.line) + ": " + step.verb + (step.arg.empty() ? "" : " " + step.arg));
    } else {
      m_waited += seconds;
    }
    if (!Run(step)) {
      if (m_waited > kStepLimit) {
        Say("line " + std::to_string(step.line) + " waited over 60 s: " + step.verb + " " + step.arg);
        m_stopped = true;
      }
      return;
    }
    m_started = false;
    if (++m_next >= m_steps.size()) Say("done");
    if (step.verb == "wait" || step.verb == "click" || step.verb == "double-click" || step.verb == "key" ||
        step.verb == "type")
      return;  // input takes a frame to arrive
  }
}

bool RunScript::Run(const Step& step) {
  const std::string& v = step.verb;
  if (v == "wait-window") return VisibleWindow(step.arg) != nullptr;
  if (v == "wait-procedure") return GetCurProcedureIndex() == std::atoi(step.arg.c_str());
  if (v == "wait") return m_waited >= std::atof(step.arg.c_str());
  if (v == "log-windows") {
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    if (ui) LogWindows(ui->GetRootWindow(), 0);
    return true;
  }
  HWND main = GameWindow();
  if (!main) return false;
  if (v == "click" || v == "double-click") {
    GeWindow* w = VisibleWindow(step.arg);
    if (!w) return false;
    const GeRect r = w->GetScreenRect();
    const LPARAM at = MAKELPARAM(int(r.x + r.w / 2), int(r.y + r.h / 2));
    PostMessageA(main, WM_MOUSEMOVE, 0, at);
    PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(main, WM_LBUTTONUP, 0, at);
    if (v == "double-click") {
      PostMessageA(main, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      PostMessageA(main, WM_LBUTTONUP, 0, at);
    }
    return true;
  }
  if (v == "type") {
    for (unsigned char c : step.arg) PostMessageA(main, WM_CHAR, WPARAM(c), 0);
    return true;
  }
  if (v == "key") {
    const WPARAM code = WPARAM(std::strtoul(step.arg.c_str(), nullptr, 0));
    PostMessageA(main, WM_KEYDOWN, code, 0);
    PostMessageA(main, WM_KEYUP, code, 0);
    return true;
  }
  return true;
}

void StartRunScriptFromEnvironment() {
  const char* path = std::getenv("GE_RUN_SCRIPT");
  if (!path || !*path) return;
  auto script = std::make_unique<RunScript>();
  std::string error;
  if (!script->Load(path, error)) {
    std::printf("run script: refused: %s\n", error.c_str());
    std::fflush(stdout);
    return;
  }
  std::printf("run script: %zu steps from %s\n", script->GetSteps().size(), path);
  std::fflush(stdout);
  g_script = std::move(script);
  SetApplicationFrameHook(&OnFrame);
}
