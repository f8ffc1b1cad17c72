/*
 * Packs window events into value lists and sends them through one shared script call. A record
 * travels as a plain pointer together with a push function, which makes the script-owned copy when
 * the arguments are pushed. Results of the call are not read.
 */
#include "ui/framework/GeUIEventFire.h"

#include "engine/modules/GeLuaCall.h"
#include "engine/scriptbind/ScriptBindByName.h"
#include "lua.h"

GeLuaCall& GetUIEventFire() {
  // Built on first use and then shared by every Fire function here.
  static GeLuaCall call("UIEventFire");
  return call;
}

bool PushMouseArgs(lua_State* L, const GeMouseArgs& args) { return ScriptPushOwnedCopy(L, args, kGeMouseArgsTypeName); }

bool PushKeyArgs(lua_State* L, const GeKeyArgs& args) { return ScriptPushOwnedCopy(L, args, kGeKeyArgsTypeName); }

namespace {

// The type is lost in the void pointer, so this function must be paired with a GeMouseArgs record;
// the type name argument is unused.
bool PushMouseRecord(lua_State* L, const void* object, const char*) {
  return PushMouseArgs(L, *static_cast<const GeMouseArgs*>(object));
}

bool PushKeyRecord(lua_State* L, const void* object, const char*) {
  return PushKeyArgs(L, *static_cast<const GeKeyArgs*>(object));
}

GeLuaValue Text(const char* text) {
  GeLuaValue v;
  v.kind = GeLuaValue::kText;
  v.text = text;
  return v;
}

GeLuaValue Number(double n) {
  GeLuaValue v;
  v.kind = GeLuaValue::kNumber;
  v.number = n;
  return v;
}

// Holds a pointer, not a copy: the object must live until the call has pushed it.
GeLuaValue Record(const void* object, bool (*push)(lua_State*, const void*, const char*)) {
  GeLuaValue v;
  v.kind = GeLuaValue::kObject;
  v.object = object;
  v.pushCopy = push;
  return v;
}

}  // namespace

void FireUIEventMouseDown(const char* name, const GeMouseArgs& args, uint32_t handle) {
  // A double holds any 32-bit handle exactly.
  const GeLuaValue values[4] = {Text(name), Number(101), Record(&args, &PushMouseRecord), Number(handle)};
  GetUIEventFire().InvokeValues(values, 4, nullptr, nullptr);
}

void FireUIEventMouse(const char* name, int32_t code, const GeMouseArgs& args) {
  const GeLuaValue values[3] = {Text(name), Number(code), Record(&args, &PushMouseRecord)};
  GetUIEventFire().InvokeValues(values, 3, nullptr, nullptr);
}

void FireUIEventKey(const char* name, int32_t code, const GeKeyArgs& args) {
  const GeLuaValue values[3] = {Text(name), Number(code), Record(&args, &PushKeyRecord)};
  GetUIEventFire().InvokeValues(values, 3, nullptr, nullptr);
}
