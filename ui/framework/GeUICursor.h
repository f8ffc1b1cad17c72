// The interface's mouse-cursor state: cursors loaded by name from the "Cursor" folder and
// animated by the scripts, goods cursors blended from an item icon over "cursor.tga", images drawn
// at the mouse, the three show flags of the system cursor and the last mouse position.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/screen/GeImage.h"
#include "platform/win32/wintypes.h"

// A bit set of three bits: the bit count, the word count and one inline word.
struct GeUICursorFlags {
  uint32_t bitCount = 3;
  uint32_t wordCount = 1;
  uint32_t word = 0x7;
  bool AllSet() const { return (word & 0x7) == 0x7; }
  void Set(int bit, bool on) {
    if (bit < 0 || bit > 2) return;
    word = on ? (word | (1u << bit)) : (word & ~(1u << bit));
  }
};

class GeUICursor {
public:
  static constexpr uint32_t kImageSide = 32;
  static constexpr size_t kImageBytes = kImageSide * kImageSide * 4;

  GeUICursor();
  virtual ~GeUICursor();
  GeUICursor(const GeUICursor&) = delete;
  GeUICursor& operator=(const GeUICursor&) = delete;

  // The start state; reads "cursor.tga".
  void Load();
  // "cursor.tga" of the "Cursor" folder as 32 x 32 RGBA into the base image; false (the base
  // image kept) when it cannot be read or converted.
  bool LoadCursorImage();
  void SetCursorByName(const char* name, bool apply);
  // From the cache, else the ".ani" then the ".cur" file; null when neither loads or the name is
  // not a safe file name.
  HCURSOR LoadCursorByName(const char* name);
  void Animate(float seconds);
  void SetShown(bool on, int bit);
  bool IsVisible() const { return m_kShowFlags.AllSet(); }
  void Lock() { m_bLocked = true; }
  void Unlock();
  bool IsLocked() const { return m_bLocked; }
  void SetGoodsCursor(const char* iconName);
  // Blends the base image over the icon pixels (32 x 32 RGBA in the work image) and makes the
  // cursor; null when the system makes none.
  HCURSOR MakeIconCursor();
  void ClearGoodsCursor();
  // Shows the current cursor again.
  void Apply();
  GePoint GetTipAnchor() const;
  void DrawMouseImages();
  void AddMouseImage(const GeCountedPtr<GeImage>& image, const GeSize& size, const GePoint& offset);
  void ClearMouseImages() { m_kMouseImages.clear(); }
  size_t GetMouseImageCount() const { return m_kMouseImages.size(); }

  const std::string& GetCursorName() const { return m_kNamedCursor; }
  HCURSOR GetCurrentCursor() const { return m_hCurrent; }
  const GePoint& GetMousePosition() const { return m_kMousePosition; }
  void SetMousePosition(const GePoint& p) { m_kMousePosition = p; }
  bool IsGoodsActive() const { return m_bGoodsActive; }
  const std::string& GetGoodsIconName() const { return m_kGoodsIconName; }
  const uint8_t* GetBaseImage() const { return m_kBaseImage.data(); }
  const uint8_t* GetWorkImage() const { return m_kWorkImage.data(); }

  // The animation clock shared by every cursor state: milliseconds since the frame began, the
  // frame's length and the name the last step applied.
  static uint64_t ms_uiAnimClock;
  static uint32_t ms_uiFrameTime;
  static std::string ms_kLastApplied;
  static void ResetAnimation();

private:
  struct MouseImage {
    GeCountedPtr<GeImage> image;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  };
  void ShowCurrent(HCURSOR cursor);

  std::string m_kNamedCursor;
  GeUICursorFlags m_kShowFlags;
  GePoint m_kMousePosition;
  HCURSOR m_hCurrent = nullptr;
  // The last goods cursor made; destroyed when the next one shows or with the cursor state.
  HCURSOR m_hGoodsCursor = nullptr;
  std::map<std::string, HCURSOR> m_kCache;
  bool m_bLocked = false;
  bool m_bGoodsActive = false;
  bool m_bAnyLoaded = false;
  std::string m_kGoodsIconName;
  std::vector<uint8_t> m_kBaseImage;
  std::vector<uint8_t> m_kWorkImage;
  std::vector<MouseImage> m_kMouseImages;
};
