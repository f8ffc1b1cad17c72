#include "engine/screen/GeBatchScreenObject.h"

#include <cstring>

#include "engine/modules/GeLuaCall.h"

void GeTitleTextDrawer::SetFont(const std::string& name) {
  if (m_bFontSet) return;
  m_kFontName = name;
  m_pucPlacement = std::make_unique<uint8_t[]>(PLACEMENT_ENTRIES);
  m_bFontSet = true;
}

void GeTitleTextDrawer::ClearPlacement() {
  if (m_pucPlacement) std::memset(m_pucPlacement.get(), 0, PLACEMENT_ENTRIES);
}

void GeBatchScreenObject::SetTitleFont(const char* name) {
  std::string font = name ? name : "";
  if (font.empty()) {
    font = GeLuaCall("GetActorTitleFont").CallForString();
    if (font.empty()) font = "PlayerHead";
  }
  m_kDrawer.SetFont(font);
}

void GeBatchScreenObject::Update() {
  m_bRebuild = false;
  m_iUpdateCount = 0;
}
