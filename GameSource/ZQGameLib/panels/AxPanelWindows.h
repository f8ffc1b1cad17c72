// Null-safe window helpers the mount panels share: a missing window (null) is passed over.
#pragma once
#include <cstdint>
#include <string>

class GeContainer;
class GeWindow;

namespace axpanelwindows {

inline constexpr char kMissingData[] = "载入数据失败，游戏数据文件不完整。";

void Show(GeWindow* w, bool on);
void SetText(GeWindow* w, const std::string& text);
void Enable(GeWindow* w, bool on);
// The container a message's window is (or a goods button's container); null for anything else.
GeContainer* ContainerOf(uint32_t handle);
// The interface's window of the name; a missing one is named in the system message box and null.
GeWindow* FindNamedWindow(const char* name);

}  // namespace axpanelwindows
