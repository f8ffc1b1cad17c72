// Actor-title text batches: many short texts laid out once into glyph quads held in piece fonts,
// moved each frame by rewriting the vertices of the texts whose position or depth changed. Every
// quad carries its title's depth, so scenery hides titles, and titles off screen get depth -1.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GeTypes.h"

class GeFontFreeTypePiece;
class GeScreenModuleImpl;

// One quad of a laid-out text: where it lies in its piece font's quad array, and its place in
// render-target units.
struct GeTitleQuadRef {
  uint32_t offset = 0;
  uint8_t slot = 0;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// A text of a batch; x, y is the left end of its baseline in screen pixels.
struct GeTitleTextEntry {
  std::u16string text;
  float depth = 0.0f;
  GeColor bottomColour;
  GeColor topColour;
  int32_t effect = 0;
  GeColor effectColour;
  float x = -1000.0f;
  float y = -1000.0f;
  uint8_t visible = 1;
  std::vector<GeTitleQuadRef> refs;
};

class GeTitleTextDrawer {
public:
  static constexpr uint32_t SLOTS = 64;  // slot 0 stays empty
  static constexpr uint32_t PLACEMENT_ENTRIES = 65536;
  static constexpr size_t MAX_REFERENCES = 639;

  // Only the first call has effect: the name, the first piece font, a zeroed placement table, the
  // font-set flag.
  void SetFont(const std::string& name);
  const std::string& GetFontName() const { return m_kFontName; }
  bool IsFontSet() const { return m_bFontSet; }
  // One byte per UTF-16 code unit: the slot of the piece font holding its glyph, 0 = none; null
  // until the font is set.
  const uint8_t* GetPlacementTable() const { return m_pucPlacement.get(); }
  void ClearPlacement();

  // Another piece font from the font document, owned by the screen module, in the next slot; a
  // document of another kind makes nothing, and nothing is made once every slot is taken.
  void LoadPieceFont();
  // The slot holding the code's glyph, placing it first (in the first font with room, else in a
  // new one); 0 when there is no font at all.
  uint8_t EnsurePlaced(char16_t code);
  // The entry's quads from its position; past MAX_REFERENCES quads the text is cut.
  void LayoutText(GeTitleTextEntry& entry, bool crowded);

  GeFontFreeTypePiece* GetPieceFont(uint32_t slot) const { return slot < SLOTS ? m_apkPieces[slot] : nullptr; }
  // Used slots including slot 0 (1 when empty).
  uint32_t GetPieceCount() const { return m_uiPieceCount; }

private:
  GeFontFreeTypePiece* m_apkPieces[SLOTS] = {};
  uint32_t m_uiPieceCount = 1;
  std::unique_ptr<uint8_t[]> m_pucPlacement;
  std::string m_kFontName;
  bool m_bFontSet = false;
};

class GeBatchScreenObject {
public:
  struct UpdateInfo {
    int32_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
  };
  static constexpr uint32_t INITIAL_UPDATES = 256;
  static constexpr size_t CROWDED_ABOVE = 100;
  static constexpr size_t UNCROWDED_BELOW = 80;

  GeBatchScreenObject();

  // A new entry for the GBK text (at -1000, -1000 until its first update); -1 for an empty text.
  int32_t AddText(const char* text, int32_t effect, GeColor bottomColour, GeColor topColour, GeColor effectColour);
  // Unknown ids are ignored.
  void RemoveText(int32_t id);
  // Queues a move to (floor(x + 0.1), floor(y + 0.1)) at the depth.
  void AddEntry(int32_t id, const GePoint& position, float depth);
  // Width and height in pixels; 0 high without a piece font.
  GeSize MeasureText(const char* text);
  // Null or empty: the font named by the script function "GetActorTitleFont", "PlayerHead" when
  // it gives no text.
  void SetTitleFont(const char* name);
  // The frame's step: a rebuild when marked, the queued moves, then the piece fonts' quads.
  void Update();
  // Every piece font's quads again from the entries.
  void Rebuild();
  void ApplyUpdates();

  bool GetRebuild() const { return m_bRebuild; }
  void SetRebuild() { m_bRebuild = true; }
  int32_t GetUpdateCount() const { return m_iUpdateCount; }
  void SetUpdateCount(int32_t count) { m_iUpdateCount = count; }
  uint32_t GetUpdateCapacity() const { return uint32_t(m_kUpdates.size()); }
  bool IsCrowded() const { return m_bCrowded; }
  int32_t GetLastId() const { return m_iLastId; }
  const std::map<int32_t, GeTitleTextEntry>& GetEntries() const { return m_kEntries; }
  const GeTitleTextEntry* FindEntry(int32_t id) const;
  GeTitleTextDrawer& GetDrawer() { return m_kDrawer; }

private:
  std::map<int32_t, GeTitleTextEntry> m_kEntries;
  // The queued records, growing to max(n, 2 x capacity) as the interface's buffer does.
  std::vector<UpdateInfo> m_kUpdates;
  int32_t m_iUpdateCount = 0;
  std::deque<int32_t> m_kFreeIds;
  int32_t m_iLastId = 0;
  bool m_bCrowded = false;
  bool m_bRebuild = false;
  GeTitleTextDrawer m_kDrawer;
};
