// The one lookup of a layout window the game's interface code looks for, on every floor: a
// missing window shows the load-failure box, captioned with the window's name.
#pragma once
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"

inline constexpr char kLayoutWindowMissingText[] = "载入数据失败，游戏数据文件不完整。";

inline void AxShowLayoutWindowMissing(const char* name) {
  MessageBoxA(nullptr, kLayoutWindowMissingText, name ? name : "", MB_OK);
}

// The interface's window of the name; a missing one shows the load-failure box and gives null.
inline GeWindow* AxFindLayoutWindow(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* found = ui && name ? ui->FindWindow(name, "") : nullptr;
  if (!found) AxShowLayoutWindowMissing(name);
  return found;
}
