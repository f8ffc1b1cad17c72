// Shared checks of the script binding tests: the registered names and prototypes of "GameScript"
// against a committed list, and the bytes of the one request a call sent.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBinder.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"

namespace bindingtest {

// A snippet and what LuaEvalOn shows for it.
struct LuaCase {
  std::string code;
  std::string expected;
};

// Calls on the script module's state, for fixtures whose world opened "GameScript" on it.
class HostCalls {
protected:
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  void Run(const std::string& code) { ASSERT_EQ(LuaEvalOn(L(), code + "\nreturn true"), "ok:true") << code; }
  void Check(const std::vector<LuaCase>& cases) {
    for (const LuaCase& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
  }
  // A record handed to Lua as a global, borrowed: the test keeps it.
  template <class T>
  void Give(const char* name, T& record) {
    ScriptBindPushPointer(L(), &record, *ScriptBindSlot<T>(), 0);
    lua_setglobal(L(), name);
  }
  // The native record a global holds, null when it is not of T (or nil).
  template <class T>
  T* Held(const char* name) {
    lua_getglobal(L(), name);
    void* p = nullptr;
    const bool of = lua_isuserdata(L(), -1) && ScriptBindConvertPointer(L(), -1, &p, *ScriptBindSlot<T>(), 0) == 0;
    lua_pop(L(), 1);
    return of ? static_cast<T*>(p) : nullptr;
  }
  // The own flag of the script object a global holds; -1 for anything else.
  int OwnOf(const char* name) {
    lua_getglobal(L(), name);
    const ScriptBindUserdata* u = ScriptBindGetUserdata(L(), -1);
    const int own = u ? u->own : -1;
    lua_pop(L(), 1);
    return own;
  }
};

using Bytes = std::vector<uint8_t>;

// The module table's functions by Lua name; with the classes' constructors under their class names.
inline std::map<std::string, const ScriptBindEntry*> Registered(bool withConstructors = false) {
  const ScriptBindModuleDecl& decl = GameScriptModuleDecl();
  std::map<std::string, const ScriptBindEntry*> registered;
  for (const auto& [name, entry] : decl.Functions()) registered[name] = entry;
  if (withConstructors) {
    for (const auto& c : decl.Classes()) {
      if (c.constructor) registered[c.luaName] = c.constructor;
    }
  }
  return registered;
}

// The classes' methods and attribute setters as "Class.member".
inline std::map<std::string, const ScriptBindEntry*> RegisteredMembers() {
  std::map<std::string, const ScriptBindEntry*> members;
  for (const auto& c : GameScriptModuleDecl().Classes()) {
    for (const auto& [name, entry] : c.methods) members[c.luaName + "." + name] = entry;
    for (const auto& a : c.attributes) members[c.luaName + "." + a.name] = a.setter;
  }
  return members;
}

// An entry's prototypes: a dispatcher's in the order of its failure message.
inline std::vector<std::string> Prototypes(const ScriptBindEntry& entry) {
  if (entry.kind != ScriptBindEntryKind::Dispatcher) return {entry.proto};
  std::vector<std::string> protos;
  // The message's prototype lines, four spaces in.
  const std::string& message = entry.overloadMessage;
  for (size_t at = message.find("\n    "); at != std::string::npos; at = message.find("\n    ", at + 1)) {
    const size_t end = message.find('\n', at + 5);
    protos.push_back(message.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5));
  }
  EXPECT_EQ(protos.size(), entry.candidates.size()) << entry.overloadMessage;
  return protos;
}

// Each row (a Lua name, then its prototypes) registered once with exactly those prototypes.
// Returns how often each name was listed.
inline std::map<std::string, int> ExpectListed(const std::vector<std::vector<const char*>>& rows,
                                               const std::map<std::string, const ScriptBindEntry*>& registered) {
  std::map<std::string, int> seen;
  for (const std::vector<const char*>& row : rows) {
    SCOPED_TRACE(row[0]);
    EXPECT_EQ(++seen[row[0]], 1) << "listed twice";
    const auto it = registered.find(row[0]);
    if (it == registered.end()) {
      ADD_FAILURE() << "not registered";
      continue;
    }
    EXPECT_EQ(Prototypes(*it->second), std::vector<std::string>(row.begin() + 1, row.end()));
  }
  return seen;
}

inline Bytes Le64(uint64_t v) {
  Bytes b(8);
  for (int i = 0; i < 8; ++i) b[size_t(i)] = uint8_t(v >> (8 * i));
  return b;
}
inline Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The low width bytes of v, least significant first.
inline Bytes Le(uint64_t v, int width) {
  Bytes b;
  for (int i = 0; i < width; ++i) b.push_back(uint8_t(v >> (8 * i)));
  return b;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// A 32-byte name field.
inline Bytes NameField(const std::string& name) {
  Bytes b(32, 0);
  std::copy(name.begin(), name.end(), b.begin());
  return b;
}

// Nothing sent (id 0), or exactly one message of that id whose body starts with the bytes.
inline void ExpectSent(const RecordingNetSystem& net, int id, const Bytes& leading) {
  const auto sent = net.Sent();
  if (id == 0) {
    EXPECT_TRUE(sent.empty());
    return;
  }
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, id);
  ASSERT_GE(sent[0].body.size(), leading.size());
  EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + std::ptrdiff_t(leading.size())), leading);
}

}  // namespace bindingtest
