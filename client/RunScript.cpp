/*
 * Plays a loaded list of steps against the running client and prints what it sees to standard
 * output. RunScriptFrame passes the frame time to the one held script; Frame advances the script's
 * clock, then calls Run on the current step until a step has to wait or input has been posted. Run
 * answers true for a finished step and false for one to be tried again next frame, so the step
 * index, the start flag and the wait counters carry the progress between frames. Input steps find
 * their target window by name and post mouse and key messages to the game's main window.
 * StartRunScriptFromEnvironment has to load a script first; until then the frame hook does
 * nothing.
 */
#include "client/RunScript.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/ui/AxArtTipManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/ui/ZQTipLog.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/SceneTargets.h"
#include "engine/app/GeApplication.h"
#include "engine/scene/GeFootprintManager.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeSecondsCounter.h"
#include "platform/win32/winuser.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeListview.h"
#include "ui/widgets/GeTreeList.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeFormHold.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeWindow.h"

namespace {

// Text is taken as code page 936 and printed as UTF-8. The flush puts the line out at once, so a
// reader on a pipe can follow the run and the last lines survive an abrupt end.
void Say(const std::string& text) {
  std::printf("run script: %s\n", CodePageToUtf8(text, 936).c_str());
  std::fflush(stdout);
}

// Shown, and not in a form held back from the screen.
GeWindow* VisibleWindow(const std::string& name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // Null covers an interface that does not exist yet as well as an unknown name, so callers can
  // simply try again later.
  GeWindow* w = ui ? ui->FindWindow(name.c_str(), "") : nullptr;
  if (!w || !w->IsVisible(true)) return nullptr;
  // The walk starts at the window itself and goes up to the root, because the hold may sit on any
  // form around it.
  for (GeWindow* p = w; p; p = p->GetParent())
    if (GeIsFormHeld(p)) return nullptr;
  return w;
}

// Null until the application exists; Run then keeps its input steps waiting.
HWND GameWindow() {
  GeApplicationImpl* app = GetApplication();
  return app ? app->GetWindowHandle() : nullptr;
}

// A tree list's rows as they show (under folded or hidden nodes none): text, style, depth and
// the row's top in the list.
void LogTreeRows(const GeTreeList& tree, int32_t number, int depth, const std::string& indent) {
  const GeTreeListNode* n = tree.GetNode(number);
  // Returning here also drops the node's whole subtree, and the depth limit bounds the recursion.
  if (!n || n->hidden || n->removed || depth >= GeTreeList::kMaxDepth) return;
  // The row's top is its place in the full list less the scroll offset: a line at 120 with the
  // list scrolled by 50 prints 70, and a row scrolled off above prints a negative number.
  Say(indent + "tree row \"" + n->text + "\" style " + std::to_string(n->styleIndex) + " depth " + std::to_string(depth) +
      " top " + std::to_string(int(n->lineRect.y) - tree.GetScrollOffset()) + (number == tree.GetSelectedNode() ? " selected" : ""));
  // A folded node has printed its own row by now; its children are left out.
  if (n->folded) return;
  for (int32_t c : n->children) LogTreeRows(tree, c, depth + 1, indent);
}

// Walks down from the given window and stops at a hidden or held one, so nothing beneath it is
// printed. A window without a name prints no line, but its children are still visited one level
// deeper, so the indent can jump by more than two spaces.
void LogWindows(GeWindow* w, int depth) {
  if (!w || !w->IsVisible(false) || GeIsFormHeld(w)) return;
  if (!w->GetName().empty()) {
    const GeRect& r = w->GetScreenRect();
    Say(std::string(size_t(depth) * 2, ' ') + w->GetName() + " \"" + w->GetText() + "\" [" + std::to_string(int(r.x)) +
        " " + std::to_string(int(r.y)) + " " + std::to_string(int(r.w)) + " " + std::to_string(int(r.h)) + "]");
    // A check box's state on a line of its own.
    if (const auto* box = dynamic_cast<const GeCheckbox*>(w))
      Say(std::string(size_t(depth) * 2 + 2, ' ') + "checked " + (box->IsChecked() ? "1" : "0"));
    // A goods button's count text, as it draws it.
    if (dynamic_cast<const GeGoodsButton*>(w))
      if (const std::string number = w->GetUserProperty("Number"); !number.empty())
        Say(std::string(size_t(depth) * 2 + 2, ' ') + "number " + number);
    // A list's rows, whose cells are no windows of their own.
    if (const auto* list = dynamic_cast<const GeListview*>(w))
      for (int32_t i = 0; i < list->GetRowCount(); ++i) {
        std::string cells;
        for (const GeListviewCell& cell : list->GetRow(i)) cells += (cells.empty() ? "" : "|") + cell.text;
        Say(std::string(size_t(depth) * 2 + 2, ' ') + "row " + std::to_string(i) + " \"" + cells + "\"");
      }
    if (const auto* tree = dynamic_cast<const GeTreeList*>(w))
      for (int32_t root : tree->GetRoots()) LogTreeRows(*tree, root, 0, std::string(size_t(depth) * 2 + 2, ' '));
  }
  for (int i = 0; i < w->GetChildCount(); ++i) LogWindows(w->GetChild(i), depth + 1);
}

// Null unless a script was loaded. A finished script stays here, and RunScriptFrame stops passing
// frames to it.
std::unique_ptr<RunScript> g_script;

}  // namespace

void RunScriptFrame(float seconds) {
  if (g_script && !g_script->Finished()) g_script->Frame(seconds);
}

// The answer is -1.0 for a name that no wait-window step mentions, since no record is kept for it.
double RunScript::GetShownAt(const std::string& name) const {
  const auto it = m_shownAt.find(name);
  return it == m_shownAt.end() ? -1.0 : it->second.at;
}

// Notes the first frame in which each awaited window is on the screen, even if the script has not
// reached its wait-window step yet. The names are gathered on the first call, and a name used by
// several steps gets one record.
void RunScript::WatchWindows(double before) {
  if (m_shownAt.empty())
    for (const Step& step : m_steps)
      if (step.verb == "wait-window") m_shownAt.emplace(step.arg, Shown());
  // A record is filled once and then left alone, so a window that closes and reopens keeps its
  // first time. With the clock at 2.000 and a frame of 0.016 s it holds before 2.000 and at 2.016:
  // the window came up between the two.
  for (auto& [name, shown] : m_shownAt)
    if (shown.at < 0.0 && VisibleWindow(name)) shown = Shown{before, m_clock};
}

void RunScript::Frame(float seconds) {
  const double before = m_clock;
  m_clock += seconds;
  // Runs ahead of the steps, so a log-windows step in this same frame already has the new times.
  WatchWindows(before);
  // A step done at once lets the next one start in the same frame; a waiting one ends the frame.
  while (!Finished()) {
    // Finished must turn true once m_next reaches the end of the list, or this index would run
    // past it.
    const Step& step = m_steps[m_next];
    // The frame in which a step starts counts as zero time and zero frames. With frames of 0.2 s,
    // "wait 0.5" is tested at 0, 0.2, 0.4 and 0.6 and passes on the last.
    if (!m_started) {
      m_started = true;
      m_waited = 0.0;
      m_waitedFrames = 0;
      Say("line " + std::to_string(step.line) + ": " + step.verb + (step.arg.empty() ? "" : " " + step.arg));
    } else {
      m_waited += seconds;
      ++m_waitedFrames;
    }
    if (!Run(step)) {
      // The limit is looked at after Run has failed, so a step that succeeds late still counts.
      // Passing it ends the whole script, and a plain wait longer than the limit ends it too.
      if (m_waited > kStepLimit) {
        Say("line " + std::to_string(step.line) + " waited over 60 s: " + step.verb + " " + step.arg);
        m_stopped = true;
      }
      return;
    }
    m_started = false;
    if (++m_next >= m_steps.size()) Say("done");
    // The reference still names the step just finished, although m_next has moved on.
    if (step.verb == "wait" || step.verb == "wait-frames" || step.verb == "click" || step.verb == "double-click" || step.verb == "right-click" || step.verb == "shift-click" || step.verb == "click-at" || step.verb == "drag" || step.verb == "key" || step.verb == "ctrl-key" ||
        step.verb == "type" || step.verb == "press" || step.verb == "release")
      return;  // input takes a frame to arrive
  }
}

// Called once a frame with the same step until it returns true. A branch that posts input
// therefore checks its windows first and posts afterwards; posting before a false return would
// send the input again next frame. Steps that need no window handle are dealt with above the
// GameWindow check.
bool RunScript::Run(const Step& step) {
  const std::string& v = step.verb;
  if (v == "wait-window") return VisibleWindow(step.arg) != nullptr;
  // Also true at once when the window was never there or the interface is not up.
  if (v == "wait-gone") return VisibleWindow(step.arg) == nullptr;
  if (v == "wait-procedure") return GetCurProcedureIndex() == std::atoi(step.arg.c_str());
  if (v == "wait") return m_waited >= std::atof(step.arg.c_str());
  if (v == "wait-frames") return m_waitedFrames >= std::atoll(step.arg.c_str());
  if (v == "wait-notice") return ZQUIManager::IsRecentScreenNotice(step.arg);
  if (v == "shot") {
    // The device takes the ask at its next present and clears it.
    const char* folder = std::getenv("GE_SCREENSHOT_DIR");
    // Without a screenshot folder nothing would answer the ask, so the step counts as done instead
    // of waiting for the limit.
    if (!folder || !*folder) return true;
    // The frame count is zero only on the step's first call, so the ask is made once. The comma
    // expression stores the clock, sets the variable and returns false, which puts the answer in a
    // later frame.
    if (m_waitedFrames == 0) return m_shotClock = m_clock, setenv("GE_SCREENSHOT_ASK", step.arg.c_str(), 1), false;
    const char* asked = std::getenv("GE_SCREENSHOT_ASK");
    // A value still set means the picture has not been taken yet.
    if (asked && *asked) return false;
    // The frame written was drawn just before this hook: its notices are the current ones. Its
    // time is the frame clock of the ask (the frame drawn after it).
    char clock[48];
    std::snprintf(clock, sizeof clock, " at clock %.3f", m_shotClock);
    Say("shot " + step.arg + " with the newest notice \"" + ZQUIManager::LastScreenNotice() + "\"" + clock);
    return true;
  }
  // Takes one picture after another while the named window is up, and finishes when it has gone.
  // For a window seen in three pictures the log counts -1 to -3; the ask for -4 is answered with
  // the window gone, which ends the step with "gone after 3 frames".
  if (v == "shot-shown") {
    const char* folder = std::getenv("GE_SCREENSHOT_DIR");
    if (!folder || !*folder) return true;
    // Clears what an earlier shot-shown step left behind.
    if (m_waitedFrames == 0) m_shownShots = 0, m_shownAsked = m_shownSeen = false;
    if (m_shownAsked) {
      const char* asked = std::getenv("GE_SCREENSHOT_ASK");
      if (asked && *asked) return false;
      m_shownAsked = false;
      // The frame written was drawn just before this hook, with the window as it is now.
      if (GeWindow* w = VisibleWindow(step.arg)) {
        m_shownSeen = true;
        char line[64];
        std::snprintf(line, sizeof line, "-%d at alpha %.3f", ++m_shownShots, double(w->GetAlpha(true)));
        Say("shot " + step.arg + line);
      } else if (m_shownSeen) {
        Say(step.arg + " gone after " + std::to_string(m_shownShots) + " frames");
        return true;
      }
    }
    // The number is one above the count so far, which matches the increment made when the picture
    // is logged.
    setenv("GE_SCREENSHOT_ASK", (step.arg + "-" + std::to_string(m_shownShots + 1)).c_str(), 1);
    m_shownAsked = true;
    return false;
  }
  if (v == "log-windows") {
    char clock[64];
    // The frame clock and the seconds counter that server times are read against.
    std::snprintf(clock, sizeof clock, "clock %.3f seconds %u", m_clock, GetSecondsCounter());
    Say(clock);
    for (const auto& [name, shown] : m_shownAt) {
      // Still negative: the window has not been seen yet.
      if (shown.at < 0.0) continue;
      std::snprintf(clock, sizeof clock, " shown at %.3f after %.3f", shown.at, shown.before);
      Say(name + clock);
    }
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    if (ui) LogWindows(ui->GetRootWindow(), 0);
    return true;
  }
  if (v == "log-tip") {
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    // Looked up without the visibility test, so a hidden window's tip is logged too. "tip none"
    // means there is no such window; an empty tip prints as empty quotes.
    const GeWindow* w = ui ? ui->FindWindow(step.arg.c_str(), "") : nullptr;
    Say(step.arg + (w ? " tip \"" + w->GetTooltipText() + "\"" : std::string(" tip none")));
    return true;
  }
  if (v == "log-tooltip") {
    // The interface's tooltip: its state, its owner, where it stands and the texts it shows.
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    GeTooltip* tip = ui ? ui->GetDefaultTooltip() : nullptr;
    Say(!tip || tip->IsIdle() ? std::string("tooltip none") : "tooltip " + ZQDescribeTooltip(*tip));
    return true;
  }
  if (v == "log-companions") {
    // Each summoned companion: its owner and both places, with the owner's on the screen.
    const MainWorldState* world = MainWorldState::Instance();
    const ShikigamiMng* companions = world ? world->GetShikigamiManager() : nullptr;
    GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
    // Without the companion manager or the scene the step ends here, before the scene target and
    // the sprites.
    if (!companions || !scene) return true;
    std::vector<const Shikigami*> all;
    // The player's own companion is held apart from the others, so both sources are gathered into
    // one list.
    if (companions->GetOwn()) all.push_back(companions->GetOwn());
    for (const auto& entry : companions->GetObjects()) all.push_back(entry.second);
    for (const Shikigami* c : all) {
      const Unit* owner = FindUnitById(c->GetOwnerId());
      const GeActor* actor = c->GetActor();
      if (!owner || !actor) continue;
      const GePoint3 o = owner->GetPosition(), at = actor->GetPosition();
      float x = 0.0f, y = 0.0f;
      // An owner that cannot be projected to the screen gets no line.
      if (!scene->ProjectToScreen(o, x, y)) continue;
      char line[200];
      std::snprintf(line, sizeof line, "companion of %llu shown %d at %.0f %.0f %.0f owner at %.0f %.0f %.0f screen %.1f %.1f",
                    static_cast<unsigned long long>(c->GetOwnerId()), c->IsShown() ? 1 : 0, double(at.x), double(at.y),
                    double(at.z), double(o.x), double(o.y), double(o.z), double(x), double(y));
      Say(line);
    }
    // The scene target's place and whether the player's arrow hangs on it.
    const ManPlayer* me = world ? world->GetMainPlayer() : nullptr;
    GePoint3 target;
    // The point is read after GetPosition has reported success, since it has no value of its own
    // before that.
    if (me && me->GetSceneTarget() && me->GetSceneTarget()->GetPosition(target)) {
      char line[120];
      std::snprintf(line, sizeof line, "scene target at %.0f %.0f %.0f arrow %d", double(target.x), double(target.y),
                    double(target.z), me->IsArrowAttached() ? 1 : 0);
      Say(line);
    }
    // Each NPC sprite: its owner's place and its own, both on the screen.
    const LittleSpriteMng* sprites = world ? world->GetSpriteManager() : nullptr;
    if (!sprites) return true;
    for (const auto& entry : sprites->GetObjects()) {
      const LittleSprite* sprite = entry.second;
      const Unit* owner = sprite ? FindUnitById(sprite->GetOwnerId()) : nullptr;
      const GeActor* actor = sprite ? sprite->GetActor() : nullptr;
      if (!owner || !actor) continue;
      const GePoint3 o = owner->GetPosition(), at = actor->GetPosition();
      float x = 0.0f, y = 0.0f, ox = 0.0f, oy = 0.0f;
      if (!scene->ProjectToScreen(at, x, y) || !scene->ProjectToScreen(o, ox, oy)) continue;
      char line[200];
      std::snprintf(line, sizeof line, "sprite of %llu at %.0f %.0f %.0f screen %.1f %.1f owner at %.0f %.0f %.0f screen %.1f %.1f",
                    static_cast<unsigned long long>(sprite->GetOwnerId()), double(at.x), double(at.y), double(at.z),
                    double(x), double(y), double(o.x), double(o.y), double(o.z), double(ox), double(oy));
      Say(line);
    }
    return true;
  }
  if (v == "log-footprints") {
    const GeFootprintManager* prints = GeFootprintManager::Peek();
    Say("footprints placed " + std::to_string(prints ? prints->GetPlacedCount() : 0) + ", live " +
        std::to_string(prints ? prints->GetLiveCount() : 0));
    GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
    if (!prints || !scene) return true;
    // Each live print: the middle of its quad on the screen and the seconds it has left.
    for (const GeFootprintManager::Footprint& f : prints->GetFootprints()) {
      // Written as a negated comparison, so a life that is not a number is skipped as well.
      if (!(f.remaining > 0.0f)) continue;
      GePoint3 middle{0.0f, 0.0f, 0.0f};
      // Adds a quarter of each corner, which gives the mean of the four: x values 0, 0, 8 and 8
      // give 4.
      for (const GePoint3& corner : f.corners)
        middle = GePoint3{middle.x + corner.x / 4.0f, middle.y + corner.y / 4.0f, middle.z + corner.z / 4.0f};
      float x = 0.0f, y = 0.0f, cx = 0.0f, cy = 0.0f;
      // The first corner is projected along with the middle, so the log also shows the print's
      // size and turn on the screen.
      if (!scene->ProjectToScreen(middle, x, y) || !scene->ProjectToScreen(f.corners[0], cx, cy)) continue;
      char line[128];
      std::snprintf(line, sizeof line, "footprint at %.1f %.1f corner %.1f %.1f life %.3f", double(x), double(y),
                    double(cx), double(cy), double(f.remaining));
      Say(line);
    }
    return true;
  }
  if (v == "log-arttips") {
    const std::vector<const AxArtTip*> tips = AxArtTipManager::GetTips();
    Say("art tips " + std::to_string(tips.size()));
    for (const AxArtTip* tip : tips) {
      char line[160];
      std::snprintf(line, sizeof line, "art tip %u layer %d age %.4f alpha %.4f scale %.4f at %.2f %.2f", tip->id,
                    tip->layer, double(tip->age), double(tip->alpha), double(tip->scale), double(tip->screen.x),
                    double(tip->screen.y));
      Say(line);
    }
    return true;
  }
  HWND main = GameWindow();
  // The steps from here on post to this window; they wait until it exists.
  if (!main) return false;
  if (v == "click" || v == "double-click" || v == "click-at") {
    LPARAM at = 0;
    if (v == "click-at") {
      int x = 0, y = 0;
      if (std::sscanf(step.arg.c_str(), "%d %d", &x, &y) != 2) return true;  // nothing to click
      // Packs x in the low word and y in the high word, the form mouse messages carry: 300 and 200
      // become 0x00C8012C.
      at = MAKELPARAM(x, y);
    } else {
      GeWindow* w = VisibleWindow(step.arg);
      // Not on the screen yet: nothing has been posted, and the click is tried again next frame.
      if (!w) return false;
      const GeRect r = w->GetScreenRect();
      // The middle of the window: a rectangle at 100, 40 of size 60 by 20 is clicked at 130, 50.
      at = MAKELPARAM(int(r.x + r.w / 2), int(r.y + r.h / 2));
    }
    // The move comes first so the pointer is over the target when the button goes down. Posted
    // messages are queued and handled later, in the order they were posted.
    PostMessageA(main, WM_MOUSEMOVE, 0, at);
    PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(main, WM_LBUTTONUP, 0, at);
    // Windows reports a double click as down, up, double-click, up, so this adds the last two to
    // the click above.
    if (v == "double-click") {
      PostMessageA(main, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      PostMessageA(main, WM_LBUTTONUP, 0, at);
    }
    return true;
  }
  if (v == "shift-click") {
    // A left click with Shift held: the key's state follows the queue, so it is down for the click.
    GeWindow* w = VisibleWindow(step.arg);
    if (!w) return false;
    const GeRect r = w->GetScreenRect();
    const LPARAM at = MAKELPARAM(int(r.x + r.w / 2), int(r.y + r.h / 2));
    PostMessageA(main, WM_KEYDOWN, VK_SHIFT, 0);
    // Shift is given in the mouse flags as well as by the key message, for handlers that read
    // either one.
    PostMessageA(main, WM_MOUSEMOVE, MK_SHIFT, at);
    PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at);
    PostMessageA(main, WM_LBUTTONUP, MK_SHIFT, at);
    PostMessageA(main, WM_KEYUP, VK_SHIFT, 0);
    return true;
  }
  if (v == "right-click") {
    GeWindow* w = VisibleWindow(step.arg);
    if (!w) return false;
    const GeRect r = w->GetScreenRect();
    const LPARAM at = MAKELPARAM(int(r.x + r.w / 2), int(r.y + r.h / 2));
    PostMessageA(main, WM_MOUSEMOVE, 0, at);
    PostMessageA(main, WM_RBUTTONDOWN, MK_RBUTTON, at);
    PostMessageA(main, WM_RBUTTONUP, 0, at);
    return true;
  }
  // The two halves of a click as separate steps, so other steps can run while the button is down.
  // A release may name a different window from the press, and it waits for that window to be
  // visible.
  if (v == "press" || v == "release") {
    GeWindow* w = VisibleWindow(step.arg);
    if (!w) return false;
    const GeRect r = w->GetScreenRect();
    const LPARAM at = MAKELPARAM(int(r.x + r.w / 2), int(r.y + r.h / 2));
    if (v == "press") {
      PostMessageA(main, WM_MOUSEMOVE, 0, at);
      PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, at);
    } else {
      PostMessageA(main, WM_LBUTTONUP, 0, at);
    }
    return true;
  }
  if (v == "drag") {
    // "drag NAME dx dy" by an offset, "drag NAME ONTO" onto another window's middle.
    char name[128] = {}, onto[128] = {};
    int dx = 0, dy = 0;
    // The offset form is tried first and needs all three values. "Bag 10 -5" fits it; "Bag Slot"
    // yields just the name there and falls to the second form. The width of 127 leaves room for
    // the terminator, and a space ends a name.
    const bool byOffset = std::sscanf(step.arg.c_str(), "%127s %d %d", name, &dx, &dy) == 3;
    if (!byOffset && std::sscanf(step.arg.c_str(), "%127s %127s", name, onto) != 2) return true;  // nothing to drag
    GeWindow* w = VisibleWindow(name);
    if (!w) return false;
    const GeRect r = w->GetScreenRect();
    const int x = int(r.x + r.w / 2), y = int(r.y + r.h / 2);
    if (!byOffset) {
      GeWindow* target = VisibleWindow(onto);
      // Both windows are found before the first message goes out, so a missing target cannot leave
      // the button held down.
      if (!target) return false;
      const GeRect t = target->GetScreenRect();
      // Turns the target into an offset, so both forms share the messages below: middles at 100,
      // 100 and 260, 180 give 160 and 80.
      dx = int(t.x + t.w / 2) - x;
      dy = int(t.y + t.h / 2) - y;
    }
    PostMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    // The button flag marks this move as made with the button held. The pointer goes to the end in
    // one jump.
    PostMessageA(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y + dy));
    PostMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(x + dx, y + dy));
    return true;
  }
  if (v == "hover") {
    GeWindow* w = VisibleWindow(step.arg);
    if (!w) return false;
    const GeRect r = w->GetScreenRect();
    PostMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(int(r.x + r.w / 2), int(r.y + r.h / 2)));
    return true;
  }
  if (v == "type") {
    // Sent byte by byte, so a two-byte character arrives as two messages. The unsigned type keeps
    // a byte such as 0xC4 at 196 instead of widening it as a negative number.
    for (unsigned char c : step.arg) PostMessageA(main, WM_CHAR, WPARAM(c), 0);
    return true;
  }
  if (v == "key") {
    // Base 0 takes the prefix into account: "13", "0x0D" and "015" all give 13. Text that is no
    // number gives 0.
    const WPARAM code = WPARAM(std::strtoul(step.arg.c_str(), nullptr, 0));
    PostMessageA(main, WM_KEYDOWN, code, 0);
    PostMessageA(main, WM_KEYUP, code, 0);
    return true;
  }
  if (v == "ctrl-key") {
    // The key pressed while Control is held.
    const WPARAM code = WPARAM(std::strtoul(step.arg.c_str(), nullptr, 0));
    PostMessageA(main, WM_KEYDOWN, VK_CONTROL, 0);
    PostMessageA(main, WM_KEYDOWN, code, 0);
    PostMessageA(main, WM_KEYUP, code, 0);
    PostMessageA(main, WM_KEYUP, VK_CONTROL, 0);
    return true;
  }
  // A verb that no branch knows counts as done, so the script moves on.
  return true;
}

void StartRunScriptFromEnvironment() {
  const char* path = std::getenv("GE_RUN_SCRIPT");
  // Unset or empty means a normal run without a script.
  if (!path || !*path) return;
  auto script = std::make_unique<RunScript>();
  std::string error;
  // A script that fails to load is reported and dropped, and the client runs on without it.
  if (!script->Load(path, error)) {
    std::printf("run script: refused: %s\n", error.c_str());
    std::fflush(stdout);
    return;
  }
  std::printf("run script: %zu steps from %s\n", script->GetSteps().size(), path);
  std::fflush(stdout);
  // Handed over after loading has succeeded, so the frame hook never meets a half-loaded script.
  g_script = std::move(script);
}
