// Native calls of global script functions by name. One core pushes the arguments, calls the
// function with one result, reads the result or keeps its default and restores the stack, all
// inside one protected call; a global that is not a function is skipped, a failed call goes to
// the reporter the scripts manager installs. The named forms are one line each. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/scriptbind/ScriptBindByName.h"

struct lua_State;
struct GeKeyboardEvent;
struct GeMouseButtonEvent;

// One argument of a call.
struct GeLuaValue {
  enum Kind : uint8_t { kNil, kNumber, kText, kBool, kObject };
  Kind kind = kNil;
  bool flag = false;
  double number = 0;
  const char* text = nullptr;  // null pushes the empty text
  size_t length = 0;
  bool counted = false;  // length gives the text's size (it may hold zero bytes)
  // kObject: pushed as a new Lua-owned copy under the named binding type, nil when the name is
  // unknown.
  const void* object = nullptr;
  const char* typeName = nullptr;
  bool (*pushCopy)(lua_State* L, const void* object, const char* typeName) = nullptr;
};

// A record argument, handed to the script as its own copy.
template <class T>
struct GeLuaCopy {
  const T& value;
  const char* typeName;  // run-time pointer type name: "struct GeMouseArgs *"
};

// Reads the result on top of the stack into out (inside the protected call); false leaves the
// caller's default.
using GeLuaResultReader = bool (*)(lua_State* L, void* out);
bool GeLuaReadBool(lua_State* L, void* out);        // bool, from a boolean only
bool GeLuaReadNumber(lua_State* L, void* out);      // double, from a number only
bool GeLuaReadNumberLike(lua_State* L, void* out);  // double, from a number or a numeric text
bool GeLuaReadText(lua_State* L, void* out);        // std::string, from a string only
bool GeLuaReadTextLike(lua_State* L, void* out);    // std::string, from a string or a number

// Receives every failed call: the function's name and the error text.
using GeLuaErrorReporter = void (*)(const char* function, const char* error);
void SetLuaCallErrorReporter(GeLuaErrorReporter reporter);

enum class GeLuaCallOutcome : uint8_t { kDone, kNoState, kMissing, kFailed };

// The core on a given state. kFailed leaves the error text in *error (texts in the game's position
// form; other error values named by their type). The reporter is not called here.
GeLuaCallOutcome GeLuaCallProtected(lua_State* L, const char* name, const GeLuaValue* args, int count,
                                    GeLuaResultReader read, void* out, std::string* error);

namespace ge_lua_detail {

template <class T>
bool PushCopy(lua_State* L, const void* object, const char* typeName) {
  return ScriptPushOwnedCopy(L, *static_cast<const T*>(object), typeName);
}

template <class T>
GeLuaValue ToValue(const T& v) {
  GeLuaValue a;
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    a.kind = GeLuaValue::kBool;
    a.flag = v;
  } else if constexpr (std::is_arithmetic_v<U> || std::is_enum_v<U>) {
    a.kind = GeLuaValue::kNumber;
    a.number = static_cast<double>(v);
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*> ||
                       (std::is_array_v<U> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char>)) {
    a.kind = GeLuaValue::kText;
    a.text = v;
  } else if constexpr (std::is_same_v<U, std::string>) {
    a.kind = GeLuaValue::kText;
    a.text = v.data();
    a.length = v.size();
    a.counted = true;
  } else {
    using Record = std::remove_cv_t<std::remove_reference_t<decltype(v.value)>>;
    a.kind = GeLuaValue::kObject;
    a.object = &v.value;
    a.typeName = v.typeName;
    a.pushCopy = &PushCopy<Record>;
  }
  return a;
}

}  // namespace ge_lua_detail

// A global script function's name. The script state is the script module's; without one nothing
// is called and results read as their defaults.
class GeLuaCall {
public:
  explicit GeLuaCall(const char* name) : m_name(name ? name : "") {}
  const char* GetName() const { return m_name; }
  static lua_State* GetState();

  // Calls with the arguments; read (may be null) takes the result into out. True when the
  // function ran to its end.
  template <class... A>
  bool Invoke(GeLuaResultReader read, void* out, const A&... args) {
    const GeLuaValue values[sizeof...(A) + 1] = {ge_lua_detail::ToValue(args)...};
    return InvokeValues(values, static_cast<int>(sizeof...(A)), read, out);
  }
  bool InvokeValues(const GeLuaValue* args, int count, GeLuaResultReader read, void* out);

  // ---- named forms
  void Call() { Invoke(nullptr, nullptr); }
  void CallFloat(float value) { Invoke(nullptr, nullptr, value); }
  void CallString(const char* text) { Invoke(nullptr, nullptr, text); }
  void CallUInt(uint32_t value) { Invoke(nullptr, nullptr, value); }
  void CallUInt4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { Invoke(nullptr, nullptr, a, b, c, d); }
  void CallStringIntString(const char* a, int32_t b, const char* c) { Invoke(nullptr, nullptr, a, b, c); }
  void CallStringString(const char* a, const char* b) { Invoke(nullptr, nullptr, a, b); }
  void CallStringUInt(const char* a, uint32_t b) { Invoke(nullptr, nullptr, a, b); }
  float ReturnFloatOfInt(int32_t value);
  // Without arguments; the text result, empty when there is none.
  std::string CallForString();
  // With one text argument; true and the text in out when the call returned a text (out is
  // left alone otherwise).
  bool ReturnStringOfString(const char* text, std::string& out);
  // The number result (a number, not a numeric text), 0 when there is none or it is NaN.
  float CallForNumber();
  float CallForNumberWithTwoUInts(uint32_t first, uint32_t second);
  // The interface's settings calls: integers truncated (0 when there is no result).
  int32_t ReturnInt();
  int32_t ReturnIntOfString(const char* text);     // numeric texts count
  int32_t ReturnNumberOfString(const char* text);  // numbers only
  float ReturnFloatOfString(const char* text);
  std::string ReturnStringOfString(const char* text);  // "" when there is no text
  std::string ReturnStringOfInt(int32_t value);
  // With one number argument; the text result, empty when there is none.
  std::string CallStringOfFloat(float value) { std::string r; Invoke(GeLuaReadText, &r, value); return r; }
  void CallStringStringString(const char* a, const char* b, const char* c) { Invoke(nullptr, nullptr, a, b, c); }
  void CallUIntStrStrIntIntInt(uint32_t a, const char* b, const char* c, int32_t d, int32_t e, int32_t f) {
    Invoke(nullptr, nullptr, a, b, c, d, e, f);
  }
  template <class Rect>
  void CallStringIntRect(const char* a, int32_t b, const Rect& rect) {
    Invoke(nullptr, nullptr, a, b, GeLuaCopy<Rect>{rect, "struct GeRect *"});
  }

  // ---- the script events' forms. Typed arguments go as Lua-owned copies under their binding
  // types: "struct AxIdType *" (the 64-bit id), "struct AxChatPlayerBriefInfo *",
  // "struct AxChatSenderSrcInfo *" and "struct UNION_INFO_MSG *".
  void CallInt(int32_t a) { Invoke(nullptr, nullptr, a); }
  void CallIntInt(int32_t a, int32_t b) { Invoke(nullptr, nullptr, a, b); }
  void CallStringInt(const char* a, int32_t b) { Invoke(nullptr, nullptr, a, b); }
  void CallStringIntInt(const char* a, int32_t b, int32_t c) { Invoke(nullptr, nullptr, a, b, c); }
  void CallStringIntIntStringInt(const char* a, int32_t b, int32_t c, const char* d, int32_t e) {
    Invoke(nullptr, nullptr, a, b, c, d, e);
  }
  void CallIntStringStringBool(int32_t a, const char* b, const char* c, bool d) { Invoke(nullptr, nullptr, a, b, c, d); }
  template <class Id>
  void CallStringIdType(const char* a, const Id& id) {
    Invoke(nullptr, nullptr, a, GeLuaCopy<Id>{id, "struct AxIdType *"});
  }
  template <class Id>
  void CallStringIdIdNumber(const char* a, const Id& first, const Id& second, double number) {
    Invoke(nullptr, nullptr, a, GeLuaCopy<Id>{first, "struct AxIdType *"}, GeLuaCopy<Id>{second, "struct AxIdType *"},
           number);
  }
  template <class Brief, class Source>
  void CallRecvChat(int32_t channel, const Brief& sender, const char* senderName, int32_t a, const Source& source,
                    const Brief& receiver, const char* receiverName, int32_t b, const char* text, int32_t c) {
    Invoke(nullptr, nullptr, channel, GeLuaCopy<Brief>{sender, "struct AxChatPlayerBriefInfo *"}, senderName, a,
           GeLuaCopy<Source>{source, "struct AxChatSenderSrcInfo *"}, GeLuaCopy<Brief>{receiver, "struct AxChatPlayerBriefInfo *"},
           receiverName, b, text, c);
  }
  // The text result, "" when the result is not a text.
  template <class Id>
  std::string ReturnStringOfIntStringIdType(int32_t a, const char* b, const Id& id) {
    std::string r;
    Invoke(GeLuaReadText, &r, a, b, GeLuaCopy<Id>{id, "struct AxIdType *"});
    return r;
  }
  // The family summary as a copy Lua owns.
  template <class Info>
  void CallFamilyMiniInfo(const Info& info) {
    Invoke(nullptr, nullptr, GeLuaCopy<Info>{info, "struct LUA_FAMILY_MINI_INFO *"});
  }
  template <class Union>
  void CallUnionInfo(const char* a, int32_t b, int32_t c, int32_t d, int32_t e, const Union& info, int32_t f) {
    Invoke(nullptr, nullptr, a, b, c, d, e, GeLuaCopy<Union>{info, "struct UNION_INFO_MSG *"}, f);
  }

  // ---- the game session's forms (a boolean result from a boolean only, a text from a text
  // only, an integer from a number only, fractions cut)
  std::string ReturnStringOfInt2(int32_t value) { return ReturnStringOfInt(value); }
  std::string ReturnStringOfStringInt(const char* a, int32_t b);
  std::string ReturnStringOfStringString(const char* a, const char* b);
  int32_t ReturnIntOfStringString(const char* a, const char* b);
  int32_t ReturnIntOfIntInt(int32_t a, int32_t b);
  // One unsigned argument; the number result as an integer, 0 when the call fails.
  int32_t CallInt_u(uint32_t value);
  // Text, text, integer: the number (0 when none or not finite), the integer (fractions cut) or
  // the text ("" when the result is not a text).
  float ReturnFloat_ssi(const char* a, const char* b, int32_t c);
  int32_t ReturnInt_ssi(const char* a, const char* b, int32_t c);
  std::string ReturnString_ssi(const char* a, const char* b, int32_t c);
  void CallUIntStringInt(uint32_t a, const char* b, int32_t c) { Invoke(nullptr, nullptr, a, b ? b : "", c); }
  // The family panel's forms.
  void CallUIntBool(uint32_t a, bool b) { Invoke(nullptr, nullptr, a, b); }
  void CallStringUIntInt(const char* a, uint32_t b, int32_t c) { Invoke(nullptr, nullptr, a ? a : "", b, c); }
  // The number result; 0 when the call fails or gives no number.
  float ReturnFloatOfStringString(const char* a, const char* b) {
    double r = 0;
    if (!Invoke(GeLuaReadNumber, &r, a ? a : "", b ? b : "")) return 0.0f;
    return r == r ? static_cast<float>(r) : 0.0f;
  }
  bool ReturnBoolOfStringInt(const char* a, int32_t b);
  // With one unsigned number; the boolean result, false when the call fails or answers no boolean.
  bool ReturnBoolOfUInt(uint32_t n);
  // The event goes to the script as a new Lua-owned copy.
  bool ReturnBoolOfKeyboardEvent(const GeKeyboardEvent& event);
  bool ReturnBoolOfMouseButtonEvent(const GeMouseButtonEvent& event);
  void CallKeyboardEvent(const GeKeyboardEvent& event);
  void CallMouseButtonEvent(const GeMouseButtonEvent& event);
  // The chat hooks: a number and two texts to a text; seven integers to an integer.
  std::string ReturnStringOfIntStringString(int32_t a, const std::string& b, const std::string& c);
  int32_t ReturnIntOfInt7(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g);
  // The item slots' spell tooltip: a number and a boolean to a text ("" when none).
  std::string CallStr_ib(int32_t a, bool b) {
    std::string r;
    Invoke(GeLuaReadText, &r, a, b);
    return r;
  }

private:
  const char* m_name;
};

// The scripts' "FireEvent"(name, args...): the game's events reach the interface scripts through it.
// Arguments by value: record fields are packed and may not be bound to references.
template <class... A>
void GeFireScriptEvent(const char* name, A... args) {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, name, args...);
}

