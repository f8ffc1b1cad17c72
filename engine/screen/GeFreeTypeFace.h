// Glyph sources of the screen fonts: the face interface, the FreeType outline face at one pixel
// size, and the process-wide cache that opens each font file once and shares its FreeType face.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

struct GeGlyphMetrics {
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t bearingX = 0;
  int16_t bearingY = 0;
  int16_t advance = 0;
};

// Where a glyph image goes: rows of width x bytesPerPixel bytes (1 or 4).
struct GeGlyphBitmapRequest {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytesPerPixel = 1;
  uint8_t* buffer = nullptr;
};

class IFontFace {
public:
  virtual int32_t GetAscent() const = 0;
  virtual int32_t GetTextHeight() const = 0;
  virtual int32_t GetLineHeight() const = 0;
  // One wide ideograph: the cache cell size.
  virtual int32_t GetCellWidth() const = 0;
  // True when the face has the glyph.
  virtual bool GetGlyphMetrics(char16_t code, GeGlyphMetrics& metrics) = 0;
  // Copies the image of the glyph the last metrics call loaded (cropped to the request).
  virtual bool GetGlyphBitmap(char16_t code, const GeGlyphBitmapRequest& request) = 0;
  virtual ~IFontFace() = default;
};

class IFreeTypeFontFace : public IFontFace {
public:
  virtual FT_FaceRec_* GetFTFace() const = 0;
};

// A shared FreeType face at one pixel size; remembers the code it loaded last, which counts only
// while the face's glyph slot still holds that load (another size of the face may have loaded since).
class GeFreeTypeVectorFace : public IFreeTypeFontFace {
public:
  GeFreeTypeVectorFace(int32_t pixelSize, FT_FaceRec_* face);

  int32_t GetAscent() const override { return m_iAscent; }
  int32_t GetTextHeight() const override { return m_iTextHeight; }
  int32_t GetLineHeight() const override { return m_iLineHeight; }
  int32_t GetCellWidth() const override { return m_iCellWidth; }
  bool GetGlyphMetrics(char16_t code, GeGlyphMetrics& metrics) override;
  bool GetGlyphBitmap(char16_t code, const GeGlyphBitmapRequest& request) override;
  FT_FaceRec_* GetFTFace() const override { return m_pkFace; }
  int32_t GetPixelSize() const { return m_iPixelSize; }

private:
  bool LoadGlyph(char16_t code);

  FT_FaceRec_* m_pkFace = nullptr;  // shared, not owned
  int32_t m_iPixelSize = 0;
  int32_t m_iAscent = 0;
  int32_t m_iTextHeight = 0;
  int32_t m_iLineHeight = 0;
  int32_t m_iCellWidth = 0;
  char16_t m_usLastCode = 0;
  bool m_bLastLoaded = false;
  uint32_t m_uiLastIndex = 0;  // glyph index and size of the last load, to recognise it in the slot
  uint32_t m_uiLastPpem = 0;
};

class GeFreeTypeFaceCache {
public:
  // Created on first use; FreeType is freed at process exit.
  static GeFreeTypeFaceCache* Instance();

  // A new wrapper over the path's shared face, or null (no library, file missing, not a font).
  GeFreeTypeVectorFace* GetFace(const std::string& path, int32_t pixelSize);
  // Gives the face back (the last reference closes it) and deletes the wrapper.
  void ReleaseFace(GeFreeTypeVectorFace* face);

  // For tests: whether the path has an entry, whether that holds a face, its references.
  bool HasEntry(const std::string& path) const;
  bool HasOpenFace(const std::string& path) const;
  int32_t GetReferenceCount(const std::string& path) const;
  size_t GetEntryCount() const { return m_kEntries.size(); }
  FT_LibraryRec_* GetLibrary() const { return m_pkLibrary; }

private:
  // The open file FreeType reads the face from, as it needs its tables and glyphs, stays with
  // the entry as long as the face.
  struct Entry {
    std::string path;
    FT_FaceRec_* face = nullptr;
    int32_t references = 0;
    std::shared_ptr<void> source;
  };
  GeFreeTypeFaceCache();
  static void AtExit();
  const Entry* Find(const std::string& path) const;

  FT_LibraryRec_* m_pkLibrary = nullptr;
  std::list<Entry> m_kEntries;
};
