// Null-safe window helpers the mount panels share: a missing window (null) is passed over.
#pragma once
#include <cstdint>
#include <string>

class GeContainer;
class GeWindow;

namespace axpanelwindows {

void Show(GeWindow* w, bool on);
void SetText(GeWindow* w, const std::string& text);
void Enable(GeWindow* w, bool on);
// The container a message's window is (or a goods button's container); null for anything else.
GeContainer* ContainerOf(uint32_t handle);

}  // namespace axpanelwindows
