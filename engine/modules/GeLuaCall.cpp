/*
 * Each named form packs its arguments into GeLuaValue entries through Invoke, and InvokeValues
 * passes them to GeLuaCallProtected with a reader and an output slot. That function gathers them
 * in a CallFrame on the C stack and hands its address to RunCall, where the Lua work that may
 * raise is done under protection. A reader writes the slot just when the result has a type it
 * accepts. The value a form sets before the call is therefore what it returns after a missing
 * function, an error or a wrong type.
 */
#include "engine/modules/GeLuaCall.h"

#include <cmath>
#include <cstdio>

#include "engine/modules/GeInputRecords.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBindNumber.h"
#include "lauxlib.h"
#include "lua.h"

namespace {

GeLuaErrorReporter g_luaErrorReporter = nullptr;

// Borrows its pointers from GeLuaCallProtected's caller and lives only for that one call. RunCall
// reports back through missing and out, since it returns no Lua values.
struct CallFrame {
  const char* name;
  const GeLuaValue* args;
  int count;
  GeLuaResultReader read;
  void* out;
  bool missing;
};

void PushValue(lua_State* L, const GeLuaValue& v) {
  switch (v.kind) {
    case GeLuaValue::kNumber: lua_pushnumber(L, v.number); break;
    case GeLuaValue::kBool: lua_pushboolean(L, v.flag ? 1 : 0); break;
    case GeLuaValue::kText:
      // lua_pushstring would turn a null pointer into nil, so null gets its own branch and the
      // script still receives a string. The counted branch keeps zero bytes inside the text, where
      // the last one stops at the first zero.
      if (!v.text)
        lua_pushliteral(L, "");
      else if (v.counted)
        lua_pushlstring(L, v.text, v.length);
      else
        lua_pushstring(L, v.text);
      break;
    case GeLuaValue::kObject:
      // Each argument must add exactly one stack slot, because lua_call is told f->count; a failed
      // copy therefore becomes nil and the later arguments keep their positions.
      if (!v.pushCopy || !v.pushCopy(L, v.object, v.typeName)) lua_pushnil(L);
      break;
    default: lua_pushnil(L); break;
  }
}

// Look-up, pushes, call and result, all inside the protected call.
int RunCall(lua_State* L) {
  // The frame is argument 1 on both routes: lua_pcall passes the light userdata pushed for it, and
  // lua_cpcall passes its pointer the same way.
  auto* f = static_cast<CallFrame*>(lua_touserdata(L, 1));
  lua_getglobal(L, f->name);
  // Only real functions pass; a table made callable by a metatable counts as missing.
  if (!lua_isfunction(L, -1)) {
    f->missing = true;
    return 0;
  }
  // When the stack cannot grow this raises a Lua error, which the protected call turns into
  // kFailed.
  luaL_checkstack(L, f->count + 1, "too many arguments");
  for (int i = 0; i < f->count; ++i) PushValue(L, f->args[i]);
  // Asking for exactly one result pads a function that returns nothing with nil and cuts extra
  // results, so the reader finds its value at index -1.
  lua_call(L, f->count, 1);
  // The reader's answer is dropped: a result of the wrong type leaves out alone and the call still
  // ends as kDone.
  if (f->read) f->read(L, f->out);
  return 0;
}

// The runner is kept in each state's registry under this key: a closure made for every call, as
// lua_cpcall makes one, would cost an allocation and its collection each time.
const char kRunnerKey = 0;

// Runs under lua_cpcall because lua_rawset may have to allocate and so can raise. The key is the
// address of kRunnerKey, not its value.
int StoreRunner(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kRunnerKey));
  lua_pushcfunction(L, RunCall);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return 0;
}

// Pushes the runner; false (nothing pushed) when it cannot be had. Neither the registry look-up
// nor the push can raise.
bool PushRunner(lua_State* L) {
  // One slot is for the runner, the other for the frame pointer that GeLuaCallProtected pushes on
  // top of it.
  if (!lua_checkstack(L, 2)) return false;
  lua_pushlightuserdata(L, const_cast<char*>(&kRunnerKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_iscfunction(L, -1)) return true;
  // The first call in a state finds nil here; it is dropped before the runner is stored and looked
  // up again.
  lua_pop(L, 1);
  if (lua_cpcall(L, StoreRunner, nullptr) != 0) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushlightuserdata(L, const_cast<char*>(&kRunnerKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  return lua_iscfunction(L, -1);
}

// The error value on top of the stack as text, without calling into Lua.
std::string ErrorText(lua_State* L) {
  const int type = lua_type(L, -1);
  if (type == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    return FormatLuaErrorPosition(std::string(s, n), false);
  }
  // A number is formatted here because lua_tolstring would convert it in place and might raise,
  // with no protected call around it any more. For example, error(42, 0) in a script gives "42".
  if (type == LUA_TNUMBER) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14g", lua_tonumber(L, -1));
    return buffer;
  }
  return std::string("(error object is a ") + lua_typename(L, type) + " value)";
}

}  // namespace

bool GeLuaReadBool(lua_State* L, void* out) {
  // Lua's own truth rules are not applied: a result of 1 or nil leaves out untouched.
  if (!lua_isboolean(L, -1)) return false;
  *static_cast<bool*>(out) = lua_toboolean(L, -1) != 0;
  return true;
}

bool GeLuaReadNumber(lua_State* L, void* out) {
  if (lua_type(L, -1) != LUA_TNUMBER) return false;
  *static_cast<double*>(out) = lua_tonumber(L, -1);
  return true;
}

bool GeLuaReadNumberLike(lua_State* L, void* out) {
  // Texts that Lua can convert pass too, so "12.5" is read as 12.5, while GeLuaReadNumber would
  // refuse it.
  if (!lua_isnumber(L, -1)) return false;
  *static_cast<double*>(out) = lua_tonumber(L, -1);
  return true;
}

bool GeLuaReadText(lua_State* L, void* out) {
  if (lua_type(L, -1) != LUA_TSTRING) return false;
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  static_cast<std::string*>(out)->assign(s, n);
  return true;
}

bool GeLuaReadTextLike(lua_State* L, void* out) {
  if (!lua_isstring(L, -1)) return false;
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);  // a number becomes its text (in the result slot only)
  static_cast<std::string*>(out)->assign(s, n);
  return true;
}

void SetLuaCallErrorReporter(GeLuaErrorReporter reporter) { g_luaErrorReporter = reporter; }

// Leaves the stack at the height it found, whatever the outcome. A null name or an unusable
// argument list is answered with kMissing before Lua is touched.
GeLuaCallOutcome GeLuaCallProtected(lua_State* L, const char* name, const GeLuaValue* args, int count,
                                    GeLuaResultReader read, void* out, std::string* error) {
  if (!L) return GeLuaCallOutcome::kNoState;
  if (!name || count < 0 || (count > 0 && !args)) return GeLuaCallOutcome::kMissing;
  const int top = lua_gettop(L);
  CallFrame frame{name, args, count, read, out, false};
  // The look-up, the pushes, the call and the reading of the result all run in one protected
  // call of the runner.
  int status = 0;
  if (PushRunner(L)) {
    lua_pushlightuserdata(L, &frame);
    // No message handler is given, so the error value arrives as it was raised, without a
    // traceback.
    status = lua_pcall(L, 1, 0, 0);
  } else {
    lua_settop(L, top);
    // The fallback needs no registry entry; it pays for a new closure but runs the same RunCall
    // with the same frame.
    status = lua_cpcall(L, RunCall, &frame);
  }
  GeLuaCallOutcome outcome = frame.missing ? GeLuaCallOutcome::kMissing : GeLuaCallOutcome::kDone;
  // Any non-zero status fails the call: a C++ exception caught by Lua gives -1.
  if (status != 0) {
    outcome = GeLuaCallOutcome::kFailed;
    // The text must be taken before lua_settop below, which drops the error value from the stack.
    if (error) *error = ErrorText(L);
  }
  lua_settop(L, top);
  return outcome;
}

lua_State* GeLuaCall::GetState() {
  GeScriptModuleLuaImpl* module = GeScriptModuleLuaImpl::Peek();
  return module ? module->GetLuaState() : nullptr;
}

bool GeLuaCall::InvokeValues(const GeLuaValue* args, int count, GeLuaResultReader read, void* out) {
  std::string error;
  const GeLuaCallOutcome outcome = GeLuaCallProtected(GetState(), m_name, args, count, read, out, &error);
  // Only real failures are reported; a missing function or state stays silent and merely returns
  // false. By now the stack is already restored.
  if (outcome == GeLuaCallOutcome::kFailed && g_luaErrorReporter) g_luaErrorReporter(m_name, error.c_str());
  return outcome == GeLuaCallOutcome::kDone;
}

namespace {

// A number result as a float; NaN counts as no result.
float NumberResult(double result) { return std::isnan(result) ? 0.0f : ScriptBindToFloat(result); }

}  // namespace

std::string GeLuaCall::CallForString() {
  std::string result;
  Invoke(GeLuaReadText, &result);
  return result;
}

// Invoke's answer tells only that the function ran, so the slot also records whether a text was
// read. A function returning 5 gives true from Invoke but false here, and out keeps its old text;
// a returned "" gives true.
bool GeLuaCall::ReturnStringOfString(const char* text, std::string& out) {
  std::string result;
  bool read = false;
  struct Slot {
    std::string* text;
    bool* read;
  } slot{&result, &read};
  // Without captures the lambda converts to the plain function pointer Invoke expects, which is
  // why both pointers travel through slot.
  Invoke([](lua_State* L, void* p) {
    auto* s = static_cast<Slot*>(p);
    *s->read = GeLuaReadText(L, s->text);
    return *s->read;
  }, &slot, text ? text : "");
  if (read) out = std::move(result);
  return read;
}

float GeLuaCall::CallForNumber() {
  double result = 0;
  Invoke(GeLuaReadNumber, &result);
  return NumberResult(result);
}

float GeLuaCall::CallForNumberWithTwoUInts(uint32_t first, uint32_t second) {
  double result = 0;
  Invoke(GeLuaReadNumber, &result, first, second);
  return NumberResult(result);
}

// A numeric text counts here as well: "0.5" gives 0.5.
float GeLuaCall::ReturnFloatOfInt(int32_t value) {
  double result = 0;
  Invoke(GeLuaReadNumberLike, &result, value);
  return ScriptBindToFloat(result);
}

namespace {

// Zero, the value left when nothing was read, skips the conversion. NaN does not compare equal to
// 0, so it goes to ScriptBindToSigned like the other values.
int32_t IntResult(double result) { return result == 0 ? 0 : ScriptBindToSigned<int32_t>(result); }

}  // namespace

int32_t GeLuaCall::ReturnInt() {
  double result = 0;
  Invoke(GeLuaReadNumber, &result);
  return IntResult(result);
}

int32_t GeLuaCall::ReturnIntOfString(const char* text) {
  double result = 0;
  Invoke(GeLuaReadNumberLike, &result, text ? text : "");
  return IntResult(result);
}

// Differs from ReturnIntOfString in the reader: a script returning the text "12" gives 0 here and
// 12 there.
int32_t GeLuaCall::ReturnNumberOfString(const char* text) {
  double result = 0;
  Invoke(GeLuaReadNumber, &result, text ? text : "");
  return IntResult(result);
}

float GeLuaCall::ReturnFloatOfString(const char* text) {
  double result = 0;
  Invoke(GeLuaReadNumber, &result, text ? text : "");
  return NumberResult(result);
}

// An empty text and a failed call look the same here; the overload with an out parameter tells
// them apart.
std::string GeLuaCall::ReturnStringOfString(const char* text) {
  std::string result;
  Invoke(GeLuaReadText, &result, text ? text : "");
  return result;
}

std::string GeLuaCall::ReturnStringOfInt(int32_t value) {
  std::string result;
  Invoke(GeLuaReadText, &result, value);
  return result;
}

// ---- the game session's forms

std::string GeLuaCall::ReturnStringOfStringInt(const char* a, int32_t b) {
  std::string result;
  Invoke(GeLuaReadText, &result, a ? a : "", b);
  return result;
}

std::string GeLuaCall::ReturnStringOfStringString(const char* a, const char* b) {
  std::string result;
  Invoke(GeLuaReadText, &result, a ? a : "", b ? b : "");
  return result;
}

int32_t GeLuaCall::ReturnIntOfStringString(const char* a, const char* b) {
  double result = 0;
  Invoke(GeLuaReadNumber, &result, a ? a : "", b ? b : "");
  return IntResult(result);
}

float GeLuaCall::ReturnFloat_ssi(const char* a, const char* b, int32_t c) {
  double result = 0;
  Invoke(GeLuaReadNumber, &result, a ? a : "", b ? b : "", c);
  // Infinity becomes 0 as well as NaN, so a script dividing 1 by 0 yields 0.
  return std::isfinite(result) ? static_cast<float>(result) : 0.0f;
}

int32_t GeLuaCall::ReturnInt_ssi(const char* a, const char* b, int32_t c) {
  double result = 0;
  Invoke(GeLuaReadNumber, &result, a ? a : "", b ? b : "", c);
  return IntResult(result);
}

std::string GeLuaCall::ReturnString_ssi(const char* a, const char* b, int32_t c) {
  std::string result;
  Invoke(GeLuaReadText, &result, a ? a : "", b ? b : "", c);
  return result;
}

int32_t GeLuaCall::ReturnIntOfIntInt(int32_t a, int32_t b) {
  double result = 0;
  Invoke(GeLuaReadNumber, &result, a, b);
  return IntResult(result);
}

int32_t GeLuaCall::CallInt_u(uint32_t value) {
  double result = 0;
  if (!Invoke(GeLuaReadNumber, &result, value)) return 0;
  return IntResult(result);
}

bool GeLuaCall::ReturnBoolOfStringInt(const char* a, int32_t b) {
  bool result = false;
  Invoke(GeLuaReadBool, &result, a ? a : "", b);
  return result;
}

bool GeLuaCall::ReturnBoolOfUInt(uint32_t n) {
  bool result = false;
  return Invoke(GeLuaReadBool, &result, n) && result;
}

bool GeLuaCall::ReturnBoolOfKeyboardEvent(const GeKeyboardEvent& event) {
  bool result = false;
  // GeLuaCopy only refers to event, and the temporary lasts until Invoke returns, so the pointer
  // in the GeLuaValue stays valid for the whole call. What the script changes in its copy does not
  // reach event.
  Invoke(GeLuaReadBool, &result, GeLuaCopy<GeKeyboardEvent>{event, kGeKeyboardEventTypeName});
  return result;
}

bool GeLuaCall::ReturnBoolOfMouseButtonEvent(const GeMouseButtonEvent& event) {
  bool result = false;
  Invoke(GeLuaReadBool, &result, GeLuaCopy<GeMouseButtonEvent>{event, kGeMouseButtonEventTypeName});
  return result;
}

void GeLuaCall::CallKeyboardEvent(const GeKeyboardEvent& event) {
  // With a null reader the script's answer is ignored.
  Invoke(nullptr, nullptr, GeLuaCopy<GeKeyboardEvent>{event, kGeKeyboardEventTypeName});
}

void GeLuaCall::CallMouseButtonEvent(const GeMouseButtonEvent& event) {
  Invoke(nullptr, nullptr, GeLuaCopy<GeMouseButtonEvent>{event, kGeMouseButtonEventTypeName});
}

std::string GeLuaCall::ReturnStringOfIntStringString(int32_t a, const std::string& b, const std::string& c) {
  std::string result;
  // The std::string arguments are pushed with their length, so zero bytes inside them reach the
  // script; the const char* forms would cut them there.
  Invoke(GeLuaReadText, &result, a, b, c);
  return result;
}

int32_t GeLuaCall::ReturnIntOfInt7(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g) {
  double result = 0;
  Invoke(GeLuaReadNumber, &result, a, b, c, d, e, f, g);
  return IntResult(result);
}
