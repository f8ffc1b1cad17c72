// The whole "GameScript" module against its committed manifest (surface/GameScriptSurface.tsv):
// the names of every kind, the count checks, the dispatchers' texts, the declared parameter texts,
// the constants and variables, and what each plain function answers outside the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "lauxlib.h"
#include "lua.h"
#include "tests/support/LuaEval.h"

namespace {

// One manifest row. count: "" (not given), "*" (a dispatcher) or the argument count.
struct SurfaceRow {
  // The number is 1-based and counts blank and comment lines too, so a fault message points at the
  // row as an editor shows it.
  int line = 0;
  // The meaning of extra depends on the kind: a constant's value, a dispatcher's whole failure
  // text, "none" for a class without members, and for a variable its type or "immutable " and its
  // value. check is the name expected in error texts, and "-" there marks a class without a
  // constructor. texts holds the parameter types, separated by semicolons.
  std::string kind, name, owner, check, count, texts, result, extra;
};

// rows holds just the rows that passed every check of the reader; a refused row leaves one entry
// in errors instead. Of hands out pointers into rows, so the Surface must outlive them and rows
// must not grow while they are in use.
struct Surface {
  std::vector<SurfaceRow> rows;
  std::vector<std::string> errors;  // "line N: ..."
  std::vector<const SurfaceRow*> Of(const std::string& kind) const {
    std::vector<const SurfaceRow*> out;
    for (const SurfaceRow& r : rows) {
      if (r.kind == kind) out.push_back(&r);
    }
    return out;
  }
};

const std::set<std::string> kKinds = {"function", "class", "dispatcher", "variable", "constant", "method", "attribute"};

bool IsMember(const std::string& kind) { return kind == "method" || kind == "attribute"; }

// Turns the two-character escapes of the manifest into real characters, since a raw tab or line
// break would split the row. An unknown escape gives false, and out then holds just the part read
// so far.
bool Unescape(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    // Steps onto the character after the backslash; a backslash at the very end has none, and the
    // text is refused before in[i] is read out of range.
    if (++i == in.size()) return false;
    switch (in[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default: return false;
    }
  }
  return true;
}

bool IsInteger(const std::string& s) {
  // Ten digits at most keep stoll from overflowing, and the match runs first, so stoll never sees
  // text that is not a number. "0x10" fails here because of the x.
  static const std::regex kInt("-?[0-9]{1,10}");
  return std::regex_match(s, kInt) && std::abs(std::stoll(s)) <= 2147483648LL;
}

// Each bad row adds one error for the first check it fails and is dropped, and reading goes on, so
// one pass reports all bad rows. The field count comes first because the later checks index f[0]
// to f[7].
Surface ReadSurface(std::istream& in) {
  static const std::regex kName("[A-Za-z_][A-Za-z0-9_:]*");
  Surface s;
  std::map<std::string, int> seen;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    // getline leaves the carriage return of a CRLF file at the end of the line, where it would
    // become part of the last field.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    auto fail = [&](const std::string& why) { s.errors.push_back("line " + std::to_string(line) + ": " + why); };
    std::vector<std::string> f;
    std::stringstream ss(text);
    for (std::string field; std::getline(ss, field, '\t');) f.push_back(field);
    // getline gives no field after a final tab, so an empty last column has to be put back.
    // "function, AxA, empty, AxA, 1, int, number, empty" reads as seven fields in the loop, and
    // this makes the eighth.
    if (text.back() == '\t') f.push_back("");
    if (f.size() != 8) {
      fail("8 fields expected, found " + std::to_string(f.size()));
      continue;
    }
    SurfaceRow r;
    r.line = line;
    r.kind = f[0];
    r.name = f[1];
    r.owner = f[2];
    r.check = f[3];
    r.count = f[4];
    if (!kKinds.count(r.kind)) {
      fail("unknown kind '" + r.kind + "'");
      continue;
    }
    if (!std::regex_match(r.name, kName)) {
      fail("bad name '" + r.name + "'");
      continue;
    }
    // IsInteger accepts a minus sign because constants may be negative; a count may not, so the
    // sign is refused separately.
    if (!r.count.empty() && r.count != "*" && !(IsInteger(r.count) && r.count[0] != '-')) {
      fail("bad count '" + r.count + "'");
      continue;
    }
    if (!Unescape(f[5], r.texts) || !Unescape(f[6], r.result) || !Unescape(f[7], r.extra)) {
      fail("bad escape");
      continue;
    }
    if (IsMember(r.kind) && r.owner.empty()) {
      fail("'" + r.name + "' has no owner");
      continue;
    }
    if (r.kind == "class" && !r.extra.empty() && r.extra != "none") {
      fail("a class's extra is empty or none, not '" + r.extra + "'");
      continue;
    }
    if (r.kind == "constant" && !IsInteger(r.extra)) {
      fail("bad value '" + r.extra + "'");
      continue;
    }
    // Members are keyed with their owner: method AxA of class C and of class D become "method
    // C.AxA" and "method D.AxA" and both stand. The kind is in the key as well, so a function and
    // a class may share a name. emplace keeps the first entry, so a third copy still reports the
    // line of the first.
    const auto [at, fresh] = seen.emplace(r.kind + " " + (IsMember(r.kind) ? r.owner + "." : "") + r.name, line);
    if (!fresh) {
      fail("'" + r.name + "' listed twice (first at line " + std::to_string(at->second) + ")");
      continue;
    }
    s.rows.push_back(r);
  }
  return s;
}

// An empty text gives no parts rather than one empty part, which lets callers read an empty column
// as "not given". A separator at the end adds no empty part either.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  std::stringstream ss(s);
  for (std::string part; std::getline(ss, part, sep);) out.push_back(part);
  return out;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

TEST(GameScriptSurface, TheReaderNamesTheLineOfABadRow) {
  const std::string good = "function\tAxA\t\tAxA\t1\tint\tnumber\t\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"# comment\n\n" + good, ""},
      {good + "function\tAxB\t\tAxB\t0\t\tnil\n", "line 2: 8 fields expected, found 7"},
      {good + "metod\tAxB\t\tAxB\t0\t\t\t\n", "line 2: unknown kind 'metod'"},
      {good + "method\tAxB\t\tAxB\t0\t\t\t\n", "line 2: 'AxB' has no owner"},
      {good + "method\tAxA\tC\tAxA\t0\t\t\t\nmethod\tAxA\tD\tAxA\t0\t\t\t\n", ""},
      {good + "attribute\tx\tC\t\t\tint\t\t\nattribute\tx\tC\t\t\tint\t\t\n",
       "line 3: 'x' listed twice (first at line 2)"},
      {good + good, "line 2: 'AxA' listed twice (first at line 1)"},
      {good + "class\tAxA\t\tAxA::AxA\t\t\t\t\n", ""},
      {good + "class\tAxB\t\tAxB::AxB\t\t\t\tnone\n", ""},
      {good + "class\tAxB\t\tAxB::AxB\t\t\t\tnothing\n", "line 2: a class's extra is empty or none, not 'nothing'"},
      {good + "function\tAx B\t\t\t\t\t\t\n", "line 2: bad name 'Ax B'"},
      {good + "function\tAxB\t\t\t-1\t\t\t\n", "line 2: bad count '-1'"},
      {good + "constant\tK\t\t\t\t\t\t0x10\n", "line 2: bad value '0x10'"},
      {good + "dispatcher\tD\t\t\t\t\t\tbad\\q\n", "line 2: bad escape"},
  };
  for (const auto& [text, error] : cases) {
    std::istringstream in(text);
    const Surface s = ReadSurface(in);
    EXPECT_EQ(Join(s.errors), error) << text;
  }
  // The doubled backslashes put a backslash and an n into the row, as the manifest file holds
  // them; the reader must turn them into real line breaks.
  std::istringstream in("dispatcher\tD\t\t\t*\t\t\tWrong\\n  x\\n\n");
  const Surface s = ReadSurface(in);
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.rows[0].extra, "Wrong\n  x\n");
}

// Calls the function on top of the stack with the arguments pushed by push(i), i = 1..n: the error
// text, or "" and the number of results, which stay on the stack when keep is set.
struct Called {
  std::string error;
  int results = 0;
};
template <class F>
Called CallTop(lua_State* L, int n, F&& push, bool keep = false) {
  // The depth without the function itself. With the function at index 5, base is 4; the call
  // consumes the function and its arguments, so two results leave the top at 6 and 6 - 4 gives 2.
  const int base = lua_gettop(L) - 1;
  for (int i = 1; i <= n; ++i) push(i);
  Called c;
  if (lua_pcall(L, n, LUA_MULTRET, 0) != 0) {
    // lua_tostring returns null for an error value that is neither a string nor a number. The text
    // is copied into c.error before lua_settop drops the value it belongs to.
    const char* e = lua_tostring(L, -1);
    c.error = e ? e : "(no text)";
    // After an error the stack goes back to base even when keep is set, so a caller finds results
    // on it only when error is empty.
    lua_settop(L, base);
    return c;
  }
  c.results = lua_gettop(L) - base;
  if (!keep) lua_settop(L, base);
  return c;
}

// Leaves exactly one value on the stack, also when the answer is false, so a caller must either
// call it or pop it in both cases.
bool PushField(lua_State* L, const std::string& name) {
  lua_getglobal(L, "GameScript");
  lua_getfield(L, -1, name.c_str());
  lua_remove(L, -2);
  return lua_isfunction(L, -1);
}

// A value that passes the test and the conversion of the kind; false for objects, which need one.
bool PushPassing(lua_State* L, ScriptBindKind k, bool neutral) {
  // On false nothing is pushed, which would leave a call one argument short; callers rule objects
  // and arrays out beforehand. The neutral form gives 0, false and "", the other 1, true and "1",
  // and both give nil for pointers.
  switch (k) {
    case ScriptBindKind::Number:
    case ScriptBindKind::Unsigned:
      lua_pushnumber(L, neutral ? 0 : 1);
      return true;
    case ScriptBindKind::Bool:
      lua_pushboolean(L, !neutral);
      return true;
    case ScriptBindKind::CText:
    case ScriptBindKind::Text:
      lua_pushstring(L, neutral ? "" : "1");
      return true;
    case ScriptBindKind::Pointer:
    case ScriptBindKind::Any:
      lua_pushnil(L);
      return true;
    case ScriptBindKind::Object:
    case ScriptBindKind::Array:
      return false;
  }
  return false;
}

// The parameter at index except is ignored because the caller supplies a special value there; -1
// matches no index, so then every parameter counts.
bool AllPassable(const ScriptBindEntry& e, int except) {
  for (int i = 0; i < e.arity; ++i) {
    if (i == except) continue;
    if (e.params[i].kind == ScriptBindKind::Object || e.params[i].kind == ScriptBindKind::Array) return false;
  }
  return true;
}

// CountError("AxA", 1, 2) gives "Error in AxA expected 1..1 args, got 2". Lower and upper bound
// are the same because a plain wrapper takes one fixed count.
std::string CountError(const std::string& check, int n, int given) {
  return "Error in " + check + " expected " + std::to_string(n) + ".." + std::to_string(n) + " args, got " +
         std::to_string(given);
}

// A count error of the check name and some count n..n; the count in n, or -1.
int CountOf(const std::string& error, const std::string& check, int given) {
  // Cuts the fixed head and tail off and reads what is left: "Error in AxA expected 3..3 args, got
  // 40" leaves "3..3" and answers 3. The length test makes sure head and tail do not overlap, so
  // the substr length cannot wrap around.
  const std::string head = "Error in " + check + " expected ";
  const std::string tail = " args, got " + std::to_string(given);
  if (error.compare(0, head.size(), head) != 0 || error.size() < head.size() + tail.size() ||
      error.compare(error.size() - tail.size(), tail.size(), tail) != 0)
    return -1;
  const std::string range = error.substr(head.size(), error.size() - head.size() - tail.size());
  const size_t dots = range.find("..");
  // A range with different ends, such as "0..2", is not the error of a plain wrapper and counts as
  // no match.
  if (dots == std::string::npos || range.substr(0, dots) != range.substr(dots + 2)) return -1;
  return IsInteger(range.substr(0, dots)) ? std::stoi(range.substr(0, dots)) : -1;
}

// Declared types for which a negative number must be refused with a text of its own, after it has
// passed the test for being a number.
const std::set<std::string> kUnsignedTexts = {"unsigned int", "unsigned int const", "unsigned int const &", "DWORD",
                                              "UINT", "client_id_type", "unsigned long", "GeUInt32", "unsigned char",
                                              "unsigned short", "WORD", "BYTE"};

// Functions the neutral sweep leaves alone: they end the program or test its crash handling, open
// boxes or web pages, or talk to the server.
bool LeftOutOfTheSweep(const std::string& name) {
  // The words match anywhere in the name and are case-sensitive, so a short one such as Req or Box
  // leaves out every name that contains it. Such a function still gets its count and argument
  // checks; just the neutral call is skipped.
  static const std::regex kRule(
      ".*(Exit|Quit|Crash|TestNullPointerCall|TestInvalidParameter|MessageBox|MsgBox|Box|Web|Http|Url|URL|Request|"
      "Req|Send|Submit|Commit|Bid|Buy|Sell|Report|Query|Refresh|Ping).*");
  return std::regex_match(name, kRule);
}

bool ResultIs(lua_State* L, const std::string& result, int results, std::string& got) {
  // A function declared nil must return no value at all; one that returns an explicit nil has one
  // result and falls through to false.
  if (results == 0) {
    got = "nothing";
    return result == "nil";
  }
  got = luaL_typename(L, -1);
  if (results != 1) return false;
  // lua_type is compared instead of using lua_isnumber, which would also accept a string that
  // reads as a number. Strings and objects may be nil as well.
  if (result == "number") return lua_type(L, -1) == LUA_TNUMBER;
  if (result == "boolean") return lua_type(L, -1) == LUA_TBOOLEAN;
  if (result == "string") return lua_type(L, -1) == LUA_TSTRING || lua_isnil(L, -1);
  if (result == "object") return lua_isuserdata(L, -1) || lua_isnil(L, -1);
  return false;
}

// The neutral sweep: each function called with default values (0, false, "", nil) must answer its
// declared kind and raise nothing. It runs in a child process, so what the calls change stays
// there and a crash names the call it happened in. Returns the faults.
std::vector<std::string> SweepInChild(lua_State* L,
                                      const std::vector<std::pair<const SurfaceRow*, const ScriptBindEntry*>>& calls) {
  // The child reports through this pipe, one line per message: "call NAME" before each call,
  // "fault TEXT" for a wrong answer and "done" at the end. The parent rebuilds from them what
  // happened.
  int fds[2];
  if (pipe(fds) != 0) return {"neutral sweep: no pipe"};
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return {"neutral sweep: no child"};
  }
  if (pid == 0) {
    close(fds[0]);
    alarm(30);  // a call that never returns ends the child, named by its last line
    auto say = [&](std::string line) {
      // A line break inside an error text would split the report into two lines and the parent
      // would lose the second, so it is written as a backslash and an n.
      for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) line.replace(at, 1, "\\n");
      line += '\n';
      // write may take just part of the line, so the loop goes on from where it stopped.
      for (size_t done = 0; done < line.size();) {
        const ssize_t n = write(fds[1], line.data() + done, line.size() - done);
        if (n <= 0) _exit(2);
        done += size_t(n);
      }
    };
    for (const auto& [r, e] : calls) {
      // Written straight to the pipe before the call is made, with no buffer in between, so the
      // line survives if the call kills the process.
      say("call " + r->name);
      const int top = lua_gettop(L);
      PushField(L, r->name);
      // keep is set because ResultIs inspects the value on the stack; the lua_settop at the end of
      // the round clears it. Arguments count from 1 and params from 0, hence i - 1.
      const Called n = CallTop(L, e->arity, [&](int i) { PushPassing(L, e->params[i - 1].kind, true); }, true);
      std::string got;
      const std::string where = "fault function " + r->name + " (line " + std::to_string(r->line) + "): ";
      if (!n.error.empty()) say(where + "neutral call raised: " + n.error);
      else if (!ResultIs(L, r->result, n.results, got)) say(where + "neutral call gave " + got + ", not " + r->result);
      lua_settop(L, top);
    }
    say("done");
    // _exit ends the child here without exit handlers or flushing of stdio buffers copied from the
    // parent. Returning instead would run the rest of the test a second time.
    _exit(0);
  }
  // The parent must close its copy of the write end: read reports the end with 0 only once no
  // process holds that end open.
  close(fds[1]);
  std::string text;
  char buffer[4096];
  // The pipe is drained before waitpid. Waiting first could hang, with the child blocked on a full
  // pipe and the parent waiting for it to exit.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) break;
    text.append(buffer, size_t(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::vector<std::string> faults;
  // Stays in place when the child died before its first "call" line; otherwise it is the name of
  // the last call begun.
  std::string last = "its start";
  bool done = false;
  for (const std::string& line : Split(text, '\n')) {
    if (line.rfind("fault ", 0) == 0) faults.push_back(line.substr(6));
    else if (line.rfind("call ", 0) == 0) last = line.substr(5);
    else if (line == "done") done = true;
  }
  // All three conditions are needed: a called function could end the process with status 0, and
  // then just the absent "done" shows that the sweep was cut short. A call stopped by the alarm is
  // reported with the signal number.
  if (!done || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    faults.push_back("neutral sweep stopped in " + last + " (" +
                     (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                           : "exit " + std::to_string(WEXITSTATUS(status))) +
                     ")");
  return faults;
}

TEST(GameScriptSurface, TheModuleHoldsEveryEntryOfTheManifest) {
  const char* source = std::getenv("GE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream file(std::string(source) + "/tests/GameSource/AxGameScript/surface/GameScriptSurface.tsv");
  ASSERT_TRUE(file) << "no manifest";
  const Surface surface = ReadSurface(file);
  for (const std::string& e : surface.errors) ADD_FAILURE() << e;
  // Stops here on a bad manifest, because each dropped row would turn up below as an extra entry
  // of the module.
  ASSERT_TRUE(surface.errors.empty());

  LuaEvalState s;
  lua_State* L = s.L();
  luaopen_GameScript(L);
  const ScriptBindModuleDecl& decl = GameScriptModuleDecl();

  // Set equality per kind.
  std::map<std::string, const ScriptBindEntry*> functions;
  for (const auto& [name, entry] : decl.Functions()) functions[name] = entry;
  std::map<std::string, const ScriptBindModuleDecl::ClassDecl*> classes;
  for (const auto& c : decl.Classes()) classes[c.luaName] = &c;
  std::set<std::string> variables, constants;
  for (const auto& v : decl.Variables()) variables.insert(v.name);
  for (const auto& c : decl.Constants()) constants.insert(c.name);
  // Both sides are std::set, so they are sorted as set_difference requires. The result is the
  // number of listed names that are registered, for the summary; names on one side only fail the
  // test but do not stop it.
  auto compare = [&](const std::string& kind, const std::set<std::string>& registered) {
    std::set<std::string> listed;
    for (const SurfaceRow* r : surface.Of(kind)) listed.insert(r->name);
    std::vector<std::string> missing, extra;
    std::set_difference(listed.begin(), listed.end(), registered.begin(), registered.end(),
                        std::back_inserter(missing));
    std::set_difference(registered.begin(), registered.end(), listed.begin(), listed.end(),
                        std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << kind << " missing (" << missing.size() << "): " << Join(missing);
    EXPECT_TRUE(extra.empty()) << kind << " extra (" << extra.size() << "): " << Join(extra);
    return static_cast<int>(listed.size() - missing.size());
  };
  std::set<std::string> names;
  for (const auto& f : functions) names.insert(f.first);
  const int functionsFound = compare("function", names);
  names.clear();
  for (const auto& c : classes) names.insert(c.first);
  const int classesFound = compare("class", names);
  const int variablesFound = compare("variable", variables);
  const int constantsFound = compare("constant", constants);

  std::vector<std::string> faults;
  // Faults are collected and reported together at the end, so one wrong entry does not hide the
  // others.
  auto fault = [&](const SurfaceRow& r, const std::string& what) {
    faults.push_back(r.kind + " " + r.name + " (line " + std::to_string(r.line) + "): " + what);
  };
  // A count of "*" lists a dispatcher, which has no count of its own: true when the row is settled.
  auto dispatchForm = [&](const SurfaceRow& r, const ScriptBindEntry& e, const char* plain) {
    // True tells the caller to skip the count check. That holds for every "*" row, even when the
    // entry turns out to be plain and a fault is noted, and for every registered dispatcher. A
    // dispatcher with an empty count is accepted silently; one with a number is a fault.
    const bool dispatcher = e.kind == ScriptBindEntryKind::Dispatcher;
    if (r.count == "*") {
      if (!dispatcher)
        fault(r, std::string("registered as a plain ") + plain + " of " + std::to_string(e.arity) + " arguments");
      return true;
    }
    if (dispatcher && !r.count.empty()) fault(r, "registered as a dispatcher");
    return dispatcher;
  };
  const int nils = 40;  // more than any wrapper takes
  auto pushNil = [&](int) { lua_pushnil(L); };

  // Functions: the count check, the declared texts; the neutral calls are made afterwards.
  std::vector<std::pair<const SurfaceRow*, const ScriptBindEntry*>> sweep;
  for (const SurfaceRow* r : surface.Of("function")) {
    const auto it = functions.find(r->name);
    // A listed name that is not registered has already been reported by compare, so it is passed
    // over here; the loops below do the same.
    if (it == functions.end()) continue;
    const ScriptBindEntry& e = *it->second;
    if (!PushField(L, r->name)) {
      fault(*r, "not a function of the module table");
      lua_pop(L, 1);
      continue;
    }
    lua_pop(L, 1);
    if (dispatchForm(*r, e, "wrapper")) continue;
    const std::string check = r->check.empty() ? r->name : r->check;
    // One argument more than declared, so a wrapper of that count must refuse: count 1 sends 2
    // nils and expects "1..1 args, got 2". Without a listed count, 40 nils are sent and any fixed
    // count in the error is accepted.
    const int given = r->count.empty() ? nils : std::stoi(r->count) + 1;
    PushField(L, r->name);
    const Called c = CallTop(L, given, pushNil);
    if (r->count.empty()) {
      if (CountOf(c.error, check, given) < 0) fault(*r, "count: " + c.error);
    } else if (c.error != CountError(check, given - 1, given)) {
      fault(*r, "count: " + c.error);
    }
    const std::vector<std::string> texts = Split(r->texts, ';');
    // The texts are compared one by one with the parameters just when their number equals the
    // arity; otherwise the indexing below would not line up.
    if (!texts.empty() && static_cast<int>(texts.size()) == e.arity) {
      if (e.paramTexts != texts) fault(*r, "declared as " + e.proto);
      for (int pos = 0; pos < e.arity; ++pos) {
        bool filled = true;
        // Arguments before pos must pass, or the error would name an earlier one. An object or
        // array among them cannot be supplied, so the positions after it are skipped.
        for (int i = 0; i < pos; ++i) filled = filled && e.params[i].kind != ScriptBindKind::Object &&
                                                e.params[i].kind != ScriptBindKind::Array;
        // A parameter of kind Any is skipped because the table used as the wrong value is no type
        // error there.
        if (!filled || e.params[pos].kind == ScriptBindKind::Any) continue;
        PushField(L, r->name);
        const Called t = CallTop(L, e.arity, [&](int i) {
          if (i - 1 < pos) PushPassing(L, e.params[i - 1].kind, false);
          else if (i - 1 == pos) lua_newtable(L);
          else lua_pushnil(L);
        });
        const std::string want = "Error in " + check + " (arg " + std::to_string(pos + 1) + "), expected '" +
                                 texts[size_t(pos)] + "' got 'table'";
        if (t.error != want) fault(*r, "arg " + std::to_string(pos + 1) + ": " + t.error);
        // A negative number passes the type test and fails in the conversion, so all other
        // arguments need values that pass too; nil after pos, as in the table check, will not do
        // here.
        if (kUnsignedTexts.count(texts[size_t(pos)]) && AllPassable(e, pos)) {
          PushField(L, r->name);
          const Called u = CallTop(L, e.arity, [&](int i) {
            if (i - 1 == pos) lua_pushnumber(L, -1);
            else PushPassing(L, e.params[i - 1].kind, false);
          });
          if (u.error != "number must not be negative") fault(*r, "sign " + std::to_string(pos + 1) + ": " + u.error);
        }
      }
    }
    // The empty count is tested before std::stoi, which throws on empty text. A function joins the
    // sweep only with a declared result, a count equal to its arity, no object or array parameter
    // and a name the rule does not leave out.
    if (!r->result.empty() && !r->count.empty() && std::stoi(r->count) == e.arity && AllPassable(e, -1) &&
        !LeftOutOfTheSweep(r->name))
      sweep.push_back({r, &e});
  }
  // The child starts from a copy of the Lua state as it is at the fork; the parent's state is not
  // changed by the calls and serves the checks below.
  for (const std::string& f : SweepInChild(L, sweep)) faults.push_back(f);

  // Classes: the constructor under the class name, its count check, the class metatable.
  int constructors = 0;
  for (const SurfaceRow* r : surface.Of("class")) {
    const auto it = classes.find(r->name);
    if (it == classes.end()) continue;
    const ScriptBindModuleDecl::ClassDecl& c = *it->second;
    // The class metatables are looked up by class name in the table "SWIG" of the Lua registry,
    // not in the module table.
    lua_getfield(L, LUA_REGISTRYINDEX, "SWIG");
    lua_getfield(L, -1, r->name.c_str());
    if (!lua_istable(L, -1)) fault(*r, "no class metatable");
    lua_pop(L, 2);
    const bool hasConstructor = PushField(L, r->name);
    lua_pop(L, 1);
    if (hasConstructor) ++constructors;
    if (r->check == "-") {
      if (hasConstructor) fault(*r, "has a constructor");
      continue;
    }
    if (!hasConstructor) {
      fault(*r, "no constructor");
      continue;
    }
    // An overloaded constructor has no count of its own, so the count check below is made for
    // plain ones only.
    const bool overloaded = c.constructor && c.constructor->kind == ScriptBindEntryKind::Dispatcher;
    if (r->count == "*" && !overloaded) fault(*r, "a plain constructor, not a dispatcher");
    if (overloaded) continue;
    // a plain constructor named no other way checks under the class name
    const std::string check = r->check.empty() ? r->name : r->check;
    PushField(L, r->name);
    const Called k = CallTop(L, nils, pushNil);
    if (CountOf(k.error, check, nils) < 0) fault(*r, "constructor count: " + k.error);
  }

  // Dispatchers by their Lua-level name: the whole failure text, declared and raised.
  std::map<std::string, const ScriptBindEntry*> dispatchers;
  for (const ScriptBindEntry& e : decl.Entries()) {
    if (e.kind == ScriptBindEntryKind::Dispatcher) dispatchers[e.convName] = &e;
  }
  for (const SurfaceRow* r : surface.Of("dispatcher")) {
    const auto it = dispatchers.find(r->name);
    if (it == dispatchers.end()) {
      fault(*r, "no dispatcher of that name");
      continue;
    }
    if (it->second->overloadMessage != r->extra) fault(*r, "declared text: " + it->second->overloadMessage);
    // The dispatcher is called through a closure built here, with its entry as upvalue, so it need
    // not be found in the module or in a class table first. The const_cast is there because Lua
    // takes light userdata as a plain void pointer.
    lua_pushlightuserdata(L, const_cast<ScriptBindEntry*>(it->second));
    lua_pushcclosure(L, &ScriptBindDispatch, 1);
    const Called d = CallTop(L, nils, pushNil);
    // The declared text and the raised text are both compared with the manifest, so a dispatcher
    // that holds the right message but raises another is still found.
    if (d.error != r->extra) fault(*r, "raised: " + d.error);
  }

  // Constants and variables.
  for (const SurfaceRow* r : surface.Of("constant")) {
    if (!constants.count(r->name)) continue;
    lua_getglobal(L, "GameScript");
    lua_getfield(L, -1, r->name.c_str());
    // Comparing doubles for equality is exact here: the reader admits just integers of at most ten
    // digits, which a double holds without rounding.
    if (!lua_isnumber(L, -1) || lua_tonumber(L, -1) != std::stod(r->extra))
      fault(*r, std::string("value ") + (lua_isnumber(L, -1) ? std::to_string(lua_tonumber(L, -1)) : "none"));
    lua_pop(L, 2);
  }
  for (const SurfaceRow* r : surface.Of("variable")) {
    if (!variables.count(r->name)) continue;
    const std::string v = "GameScript." + r->name;
    if (r->extra.rfind("immutable ", 0) == 0) {
      // The prefix "immutable " is ten characters long, so the rest is the expected value. It is
      // read before and after the refused write to show that the write changed nothing.
      const std::string value = r->extra.substr(10);
      EXPECT_EQ(s.Eval("return " + v), "ok:" + value) << r->name;
      EXPECT_EQ(s.Eval(v + " = 1"), "err:This variable is immutable") << r->name;
      EXPECT_EQ(s.Eval("return " + v), "ok:" + value) << r->name;
    } else if (r->extra == "int") {
      // Writes old + 7, reads it back and restores old, so the variable is left as it was found;
      // the difference must be 7.
      EXPECT_EQ(s.Eval("local old = " + v + "; " + v + " = old + 7; local now = " + v + "; " + v +
                       " = old; return now - old"),
                "ok:7")
          << r->name;
      EXPECT_EQ(s.Eval(v + " = {}"),
                "err:Error in " + r->check + " (arg 1), expected '" + r->extra + "' got 'table'")
          << r->name;
    } else {
      // No new value of an object type can be made here, so the variable is assigned its own value
      // and must keep its type.
      EXPECT_EQ(s.Eval("local old = " + v + "; " + v + " = old; return swig_type(" + v + ") == swig_type(old)"),
                "ok:true")
          << r->name;
      EXPECT_EQ(s.Eval(v + " = 1"), "err:Error in " + r->check + " (arg 1), expected '" + r->extra + "' got 'number'")
          << r->name;
    }
  }

  // Methods and accessors check under their bare names.
  std::vector<std::string> qualified;
  for (const auto& c : decl.Classes()) {
    for (const auto& [name, entry] : c.methods) {
      std::vector<const ScriptBindEntry*> forms = {entry};
      // A dispatcher's name is not what its overloads check under, so each candidate is looked at
      // instead.
      if (entry->kind == ScriptBindEntryKind::Dispatcher) forms = entry->candidates;
      for (const ScriptBindEntry* f : forms) {
        if (f->countName.find("::") != std::string::npos) qualified.push_back(c.luaName + "." + name);
      }
    }
  }
  // unique removes only neighbours, so the list is sorted first; several overloads of one method
  // would otherwise repeat its name.
  std::sort(qualified.begin(), qualified.end());
  qualified.erase(std::unique(qualified.begin(), qualified.end()), qualified.end());
  EXPECT_TRUE(qualified.empty()) << "methods checking under Class::Method (" << qualified.size()
                                 << "): " << Join(qualified);

  // Members per class: the method and attribute names of each listed class, and each method's
  // count check under its bare name, called from the class's method table.
  std::map<std::string, std::set<std::string>> listedMembers[2], registeredMembers[2];
  std::set<std::string> memberless;  // class rows whose extra column says "none"
  for (const SurfaceRow& r : surface.rows) {
    // The comparison serves as the index: 0 for methods, 1 for attributes, in both arrays.
    if (IsMember(r.kind)) listedMembers[r.kind == "attribute"][r.owner].insert(r.name);
    if (r.kind == "class" && r.extra == "none") memberless.insert(r.name);
  }
  // A class with rows of one kind lists all its members: it has none of the other kind.
  std::set<std::string> listedClasses = memberless;
  for (const auto& kind : listedMembers) {
    for (const auto& entry : kind) listedClasses.insert(entry.first);
  }
  for (const std::string& cls : listedClasses) {
    // The bare lookup creates an empty set where there is none. A class listed with methods only
    // thus has an empty attribute list, and any attribute it registers is reported as extra.
    listedMembers[0][cls];
    listedMembers[1][cls];
  }
  for (const auto& c : decl.Classes()) {
    for (const auto& m : c.methods) registeredMembers[0][c.luaName].insert(m.first);
    for (const auto& a : c.attributes) registeredMembers[1][c.luaName].insert(a.name);
  }
  int membersFound = 0;
  std::vector<std::string> unlisted;  // classes with members and no member rows
  for (int attr = 0; attr < 2; ++attr) {
    std::vector<std::string> missing, extra;
    for (const auto& [cls, listed] : listedMembers[attr]) {
      if (!classes.count(cls)) continue;
      const std::set<std::string>& registered = registeredMembers[attr][cls];
      for (const std::string& n : listed) {
        if (registered.count(n)) ++membersFound;
        else missing.push_back(cls + "." + n);
      }
      for (const std::string& n : registered) {
        if (!listed.count(n)) extra.push_back(cls + "." + n);
      }
    }
    for (const auto& [cls, registered] : registeredMembers[attr]) {
      // Only a class with no rows at all and no "none" mark ends up here. One with both methods
      // and attributes is added in each of the two passes, which is why duplicates are removed
      // afterwards.
      if (!registered.empty() && !listedMembers[0].count(cls) && !listedMembers[1].count(cls))
        unlisted.push_back(cls);
    }
    const char* kind = attr ? "attribute" : "method";
    EXPECT_TRUE(missing.empty()) << kind << " missing (" << missing.size() << "): " << Join(missing);
    EXPECT_TRUE(extra.empty()) << kind << " extra (" << extra.size() << "): " << Join(extra);
  }
  std::sort(unlisted.begin(), unlisted.end());
  unlisted.erase(std::unique(unlisted.begin(), unlisted.end()), unlisted.end());
  EXPECT_TRUE(unlisted.empty()) << "classes whose members the manifest does not list (" << unlisted.size()
                                << "): " << Join(unlisted);
  std::map<std::string, std::map<std::string, const ScriptBindEntry*>> methodEntries;
  for (const auto& c : decl.Classes()) {
    for (const auto& [name, entry] : c.methods) methodEntries[c.luaName][name] = entry;
  }
  for (const SurfaceRow* r : surface.Of("method")) {
    const auto cls = methodEntries.find(r->owner);
    if (cls == methodEntries.end() || !cls->second.count(r->name)) continue;
    const ScriptBindEntry& e = *cls->second.at(r->name);
    if (dispatchForm(*r, e, "method")) continue;
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "SWIG");
    lua_getfield(L, -1, r->owner.c_str());
    // Below the class lookup, a step is taken only if the value on top is a table, because
    // indexing nil here would raise an error outside any protected call. A missing step leaves a
    // value that is no function, which the next test reports.
    if (lua_istable(L, -1)) lua_getfield(L, -1, ".fn");
    if (lua_istable(L, -1)) lua_getfield(L, -1, r->name.c_str());
    if (!lua_isfunction(L, -1)) {
      fault(*r, "not in the class's method table");
      lua_settop(L, top);
      continue;
    }
    // the declared texts after the object's
    const std::vector<std::string> texts = Split(r->texts, ';');
    // The first declared text is the object itself, which the manifest leaves out, hence one more
    // text and the start at begin() + 1. The sizes are compared first, so that offset is never
    // used on an empty list.
    if (!texts.empty() && (e.paramTexts.size() != texts.size() + 1 ||
                           !std::equal(texts.begin(), texts.end(), e.paramTexts.begin() + 1)))
      fault(*r, "declared as " + e.proto);
    // the object counts as the first argument
    const int given = r->count.empty() ? nils : std::stoi(r->count) + 2;
    const Called c = CallTop(L, given, pushNil);
    if (r->count.empty() ? CountOf(c.error, r->check, given) < 0 : c.error != CountError(r->check, given - 1, given))
      fault(*r, "count: " + c.error);
    lua_settop(L, top);
  }

  // Attribute accessors: the getter takes the object, the setter the object and the value, and
  // both check under the attribute's bare name.
  for (const SurfaceRow* r : surface.Of("attribute")) {
    const auto cls = classes.find(r->owner);
    if (cls == classes.end()) continue;
    const auto& attrs = cls->second->attributes;
    const auto a = std::find_if(attrs.begin(), attrs.end(), [&](const auto& d) { return d.name == r->name; });
    if (a == attrs.end()) continue;
    // the field's type: the setter's value text, a record or text taken by const reference
    if (!r->texts.empty() && a->setter) {
      // The setter's texts are the object and the value; with any other number the type stays
      // empty and is reported as a mismatch.
      std::string type = a->setter->paramTexts.size() == 2 ? a->setter->paramTexts[1] : "";
      // " const &" is eight characters, so "T const &" is compared as "T". A plain type is left as
      // it is.
      if (type.size() > 8 && type.compare(type.size() - 8, 8, " const &") == 0) type.resize(type.size() - 8);
      if (type != r->texts) fault(*r, "declared as " + a->setter->proto);
    }
    // The pair is the table's name and the accessor's argument count, and each is called with one
    // nil too many: the getter expects 1 and gets 2, the setter expects 2 and gets 3. An attribute
    // without a setter is checked for reading only.
    for (const auto& [table, n] : {std::pair<const char*, int>{".get", 1}, {".set", 2}}) {
      if (n == 2 && !a->setter) continue;
      const int top = lua_gettop(L);
      lua_getfield(L, LUA_REGISTRYINDEX, "SWIG");
      lua_getfield(L, -1, r->owner.c_str());
      if (lua_istable(L, -1)) lua_getfield(L, -1, table);
      if (lua_istable(L, -1)) lua_getfield(L, -1, r->name.c_str());
      if (!lua_isfunction(L, -1)) {
        fault(*r, std::string("not in the class's ") + table + " table");
      } else {
        const Called c = CallTop(L, n + 1, pushNil);
        if (c.error != CountError(r->name, n, n + 1)) fault(*r, std::string(table) + " count: " + c.error);
      }
      lua_settop(L, top);
    }
  }

  for (const std::string& f : faults) ADD_FAILURE() << f;
  // Printed whether or not the test passes: names found against names listed, so progress shows
  // even while entries are missing.
  std::printf("GameScript surface: %d/%zu functions, %d/%zu classes (%d constructors), %d/%zu variables, %d/%zu "
              "constants\n",
              functionsFound, surface.Of("function").size(), classesFound, surface.Of("class").size(), constructors,
              variablesFound, surface.Of("variable").size(), constantsFound, surface.Of("constant").size());
  // The neutral calls are those queued for the sweep; if the child stopped early, not all of them
  // were made.
  std::printf("GameScript surface: %d/%zu members of classes, %zu faults, %zu neutral calls\n", membersFound,
              surface.Of("method").size() + surface.Of("attribute").size(), faults.size(), sweep.size());
}

}  // namespace
