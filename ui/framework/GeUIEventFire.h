// The process-wide "UIEventFire" script call: window handlers report their events to the
// interface scripts through it, each with a script-owned copy of the event record.
#pragma once
#include <cstdint>

#include "ui/framework/GeWindowArgs.h"

class GeLuaCall;
struct lua_State;

// The one "UIEventFire" call object.
GeLuaCall& GetUIEventFire();

// (window name, 101, record copy, window handle)
void FireUIEventMouseDown(const char* name, const GeMouseArgs& args, uint32_t handle);
// (window name, code, record copy)
void FireUIEventMouse(const char* name, int32_t code, const GeMouseArgs& args);
void FireUIEventKey(const char* name, int32_t code, const GeKeyArgs& args);

// Push a new script-owned copy of the record under its binding type; nil when the type is not
// bound (false).
bool PushMouseArgs(lua_State* L, const GeMouseArgs& args);
bool PushKeyArgs(lua_State* L, const GeKeyArgs& args);
