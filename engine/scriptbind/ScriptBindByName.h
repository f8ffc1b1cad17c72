// Native objects passed to and from scripts by the run-time name of their pointer type
// ("struct GeMouseArgs *"). The binding type is found by the finder the scripts manager installs;
// without one no name is known.
#pragma once

struct lua_State;
struct ScriptBindType;

// Answers the binding type of a run-time type name, null when the name names none.
using ScriptBindTypeFinder = ScriptBindType* (*)(const char* typeName);
void SetScriptBindTypeFinder(ScriptBindTypeFinder finder);
ScriptBindType* FindScriptBindType(const char* typeName);

// Pushes the object under the named binding type with the own flag (1: Lua deletes it when it
// collects the userdata); a null object pushes nil. False, with nothing pushed and the object
// left with the caller, when the name finds no binding type.
bool ScriptPushObjectByTypeName(lua_State* L, void* object, const char* typeName, int own);

// Reads the binding userdata at the index as the named type into *out. False, *out unchanged,
// unless the name is known and the value is a binding userdata that converts to that type; the
// userdata keeps its own flag.
bool ScriptGetObjectByTypeName(lua_State* L, void** out, const char* typeName, int index);

// Pushes copy, a heap object given away by the caller, as Lua-owned (own 1). When the name finds
// no binding type, this state has no class for it, or the push raises before Lua holds the object,
// destroy frees it; false, with nothing pushed, for an unknown name or class.
bool ScriptPushOwnedObject(lua_State* L, void* copy, const char* typeName, void (*destroy)(void*));

template <class T>
void ScriptBindDeleteCopy(void* object) {
  delete static_cast<T*>(object);
}
// Pushes a new Lua-owned copy of value; false, with nothing pushed and the copy deleted, when the
// name finds no binding type. Event arguments go to scripts this way.
template <class T>
bool ScriptPushOwnedCopy(lua_State* L, const T& value, const char* typeName) {
  return ScriptPushOwnedObject(L, new T(value), typeName, &ScriptBindDeleteCopy<T>);
}
