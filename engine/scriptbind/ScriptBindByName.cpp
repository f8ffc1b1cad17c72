#include "engine/scriptbind/ScriptBindByName.h"

#include "engine/scriptbind/ScriptBindRuntime.h"
#include "lua.h"

namespace {
ScriptBindTypeFinder g_typeFinder = nullptr;
}

void SetScriptBindTypeFinder(ScriptBindTypeFinder finder) { g_typeFinder = finder; }

ScriptBindType* FindScriptBindType(const char* typeName) {
  return g_typeFinder && typeName ? g_typeFinder(typeName) : nullptr;
}

bool ScriptPushObjectByTypeName(lua_State* L, void* object, const char* typeName, int own) {
  ScriptBindType* type = FindScriptBindType(typeName);
  if (!L || !type) return false;
  ScriptBindPushPointer(L, object, type, own);
  return true;
}

bool ScriptGetObjectByTypeName(lua_State* L, void** out, const char* typeName, int index) {
  ScriptBindType* type = FindScriptBindType(typeName);
  if (!L || !out || !type || !ScriptBindGetUserdata(L, index)) return false;
  void* object = nullptr;
  if (ScriptBindConvertPointer(L, index, &object, type, 0) != 0) return false;
  *out = object;
  return true;
}

bool ScriptPushOwnedObject(lua_State* L, void* copy, const char* typeName, void (*destroy)(void*)) {
  // Lua deletes the object only once the userdata has its class metatable, the push's last step;
  // an error raised before that unwinds through here and the copy is freed.
  struct Owner {
    void* object;
    void (*destroy)(void*);
    ~Owner() {
      if (object && destroy) destroy(object);
    }
  } owner{copy, destroy};
  if (!ScriptPushObjectByTypeName(L, copy, typeName, 1)) return false;
  // A type this state has no class for (its module was bound in another state) gets no metatable,
  // so no collector would ever free the copy: nothing is pushed then.
  if (!lua_getmetatable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  lua_pop(L, 1);
  owner.object = nullptr;
  return true;
}
