// The script functions over windows by handle (the window's registry index + 1, 0 for none):
// lookup, creation, the tree, messages, texts, properties and geometry. A handle that names no
// window gives the empty result (0, false, null, a zero rectangle) or does nothing. The
// visibility, enable and force functions are those of AxWindowProxy.h.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/panels/AxWindowProxy.h"
#include "base/GeTypes.h"

// ---- lookup, identity, creation
uint32_t AxGetWindow(const char* name, const char* form);
uint32_t AxGetWindow(const char* name);
const char* AxGetWindowName(uint32_t window);
const char* AxGetWindowClassName(uint32_t window);
uint32_t AxCreateWindow(const char* type, const char* name);
uint32_t AxCloneWindow(uint32_t window);
// 0 while a window of that name is indexed.
uint32_t AxCloneWindowEx(uint32_t window, const char* name);
void AxDestroyWindow(uint32_t window);
void AxAddChildWindow(uint32_t parent, uint32_t child);
void AxRemoveAllChildWindow(uint32_t window);
uint32_t AxGetRootWindow();

// ---- tree
uint32_t AxGetWindowParent(uint32_t window);
uint32_t AxGetWindowForm(uint32_t window);
uint32_t GetFormId(int window);
uint32_t AxGetWindowChildCount(uint32_t window);
uint32_t AxGetWindowChildAt(uint32_t window, uint32_t index);
uint32_t AxGetWindowVisibleChildCount(uint32_t window);
uint32_t AxGetWindowChildByName(uint32_t window, const char* name);

// ---- proxy, message flag, focus, messages
void AxDetachWindowProxy(uint32_t window);
void AxSetWindowMsgHandle(uint32_t window, bool on);
bool AxGetWindowMsgHandle(uint32_t window);
void AxSetFocusWindow(uint32_t window);
uint32_t AxGetFocusWindow();
uint32_t AxSendUIMessage(uint32_t window, uint32_t msg, uint32_t data = 0, uint32_t lParam = 0, uint32_t wParam = 0);
void AxPostUIMessage(uint32_t window, uint32_t msg, uint32_t data = 0, uint32_t lParam = 0, uint32_t wParam = 0);

// ---- text, properties, tooltips (the getters' texts live until the same function runs again)
void AxSetWindowText(uint32_t window, const char* text);
const char* AxGetWindowText(uint32_t window);
void AxSetWindowProperty(uint32_t window, const char* name, const char* value);
const char* AxGetWindowProperty(uint32_t window, const char* name);
void AxSetWindowUserProperty(uint32_t window, const char* name, const char* value);
const char* AxGetWindowUserProperty(uint32_t window, const char* name);
void AxSetWindowAcceleratorTooltip(uint32_t window, const char* text);

// ---- geometry, alpha
void AxSetWindowRect(uint32_t window, GeRect rect);
GeRect AxGetWindowRect(uint32_t window);
GeRect AxGetWindowScreenRect(uint32_t window);
void AxSetWindowPosition(uint32_t window, const GePoint& position);
void AxSetWindowSize(uint32_t window, const GeSize& size);
void AxSetWindowAlpha(uint32_t window, float alpha);
float AxGetWindowAlpha(uint32_t window, bool withAncestors = true);
void AxAutoSizeWindow(uint32_t window);
