// Actor-title text batches: many short texts laid out once into glyph quads and moved each frame.
// So far the batch's flags, its queued-update count and the drawer's font name and placement
// table; the entries, the layout and their glyph fonts come with the title batches.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class GeTitleTextDrawer {
public:
  // Only the first call has effect: the name, a zeroed placement table, the font-set flag.
  void SetFont(const std::string& name);
  const std::string& GetFontName() const { return m_kFontName; }
  bool IsFontSet() const { return m_bFontSet; }
  // One byte per UTF-16 code unit: the slot of the glyph font holding its glyph, 0 = none; null
  // until the font is set.
  const uint8_t* GetPlacementTable() const { return m_pucPlacement.get(); }
  void ClearPlacement();

  static constexpr uint32_t PLACEMENT_ENTRIES = 65536;

private:
  std::unique_ptr<uint8_t[]> m_pucPlacement;
  std::string m_kFontName;
  bool m_bFontSet = false;
};

class GeBatchScreenObject {
public:
  // Null or empty: the font named by the script function "GetActorTitleFont", "PlayerHead" when
  // it gives no text.
  void SetTitleFont(const char* name);
  // The per-frame step.
  void Update();

  bool GetRebuild() const { return m_bRebuild; }
  void SetRebuild() { m_bRebuild = true; }
  int32_t GetUpdateCount() const { return m_iUpdateCount; }
  void SetUpdateCount(int32_t count) { m_iUpdateCount = count; }
  GeTitleTextDrawer& GetDrawer() { return m_kDrawer; }

private:
  int32_t m_iUpdateCount = 0;
  bool m_bRebuild = false;
  GeTitleTextDrawer m_kDrawer;
};
