// One bound native function as Lua reaches it: its wrapper, its names and the declared texts of
// its parameters, which the error messages quote.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
struct ScriptBindType;
struct ScriptBindEntry;

// What a parameter accepts; decides the test, the overload rank and the conformance sweep.
enum class ScriptBindKind : uint8_t {
  Number,    // signed integers, enumerations, floating point
  Unsigned,  // unsigned integers: "number must not be negative"
  Bool,
  CText,     // char const *: a string, a number or nil
  Text,      // std::string: a string or a number
  Pointer,   // T *: a userdata or nil
  Object,    // T &, T const &, T: a userdata
  Array,     // the source of an array member: a userdata carrying enough elements
  Any,       // ignored (the second operand of "__unm")
};

struct ScriptBindParam {
  ScriptBindKind kind;
  ScriptBindType** slot;  // the binding type of Pointer, Object and Array parameters
};

enum class ScriptBindEntryKind : uint8_t {
  Function,
  Method,
  Getter,
  Setter,
  Constructor,
  VariableGet,
  VariableSet,
  Dispatcher,
  Immutable,
};

using ScriptBindImpl = int (*)(lua_State*, const ScriptBindEntry*);

// Entry flags.
constexpr unsigned kScriptBindSelf = 1;         // parameter 1 is the object: nil is refused
constexpr unsigned kScriptBindIndexErrors = 2;  // std::out_of_range becomes "SWIG_IndexError:..."

// The native a wrapper shared by one C++ signature calls: a function or member function pointer,
// held by its bytes.
struct ScriptBindNative {
  alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
};

struct ScriptBindEntry {
  int (*thunk)(lua_State*) = nullptr;  // the Lua-side function (a closure over this entry)
  ScriptBindImpl impl = nullptr;       // the wrapper, callable with its entry by a dispatcher
  // The wrapper as a dispatcher calls it, the count already matched: -1 when the arguments do not
  // fit, else as impl, each argument tested only once.
  ScriptBindImpl match = nullptr;
  const ScriptBindParam* params = nullptr;
  int arity = 0;
  ScriptBindType** result = nullptr;  // binding type of an object result, null otherwise
  unsigned flags = 0;
  ScriptBindNative native;  // the native of a signature's shared wrapper (ScriptBindFnAt)
  ScriptBindEntryKind kind = ScriptBindEntryKind::Function;
  std::string luaName;    // key in its table
  std::string convName;   // name in conversion and overload errors ("GePoint_Length")
  std::string proto;      // declared prototype ("Length(GePoint const *)")
  std::string countName;  // name in count and type errors ("Length")
  std::vector<std::string> paramTexts;  // declared parameter types, in order
  // Dispatchers: the candidates in the order they are tried, and the whole failure message.
  std::vector<const ScriptBindEntry*> candidates;
  std::string overloadMessage;
};

// The entry a wrapper reports for: the one given, else the one of the running closure.
const ScriptBindEntry* ScriptBindCurrentEntry(lua_State* L, const ScriptBindEntry* self);

// Wrapper failures; each raises a Lua error and does not return.
[[noreturn]] void ScriptBindCountError(lua_State* L, const ScriptBindEntry* self, int expected, int given);
[[noreturn]] void ScriptBindTestError(lua_State* L, const ScriptBindEntry* self, int position);
[[noreturn]] void ScriptBindConvertError(lua_State* L, const ScriptBindEntry* self, int position,
                                         const ScriptBindType* wanted);
[[noreturn]] void ScriptBindSignError(lua_State* L);
[[noreturn]] void ScriptBindOutOfRange(lua_State* L, const ScriptBindEntry* self, const char* what);
[[noreturn]] void ScriptBindNativeError(lua_State* L, const ScriptBindEntry* self, const char* what);
int ScriptBindDispatch(lua_State* L);

// Splits a prototype "name(type,type)" into its name and parameter texts; false when it is not
// of that form. Commas inside <>, () and [] do not split.
bool ScriptBindParsePrototype(const std::string& proto, std::string& name, std::vector<std::string>& params);
