// The "PieceType" font kind: a FreeType font whose texture title batches fill glyph by glyph and
// never evict, so that quads laid out once keep sampling the same texels; a full one makes the
// batch load another. Its quads stay from frame to frame and are queued whole each frame.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/screen/GeFontFreeType.h"

struct GeTitleTextEntry;

class GeFontFreeTypePiece : public GeFontFreeTypeImpl {
public:
  GeFontFreeTypePiece(GeScreenModuleImpl* module, const char* fileName, const char* name, int32_t size, float offset);

  // The face and the texture, no prepared glyphs; the source name is the file name followed by
  // "(PieceFont)".
  bool Load() override;
  // Codes of every value: the cache entry.
  const GeCharGlyph* FindGlyph(char16_t code) override;
  // Places the glyph without evicting (AddGlyph).
  void GetGlyph(char16_t code) override { AddGlyph(code); }
  // After a pixel-size change the glyphs go; the face and the texture stay.
  void ResetGlyphs() override;
  int32_t ReleaseUnusedTexture() override { return 1; }
  // Uploads the new glyphs and queues the whole quad array, which stays for the next frames.
  void FlushQuads() override;

  // True when the glyph is there afterwards; a texture without room sets the full flag.
  bool AddGlyph(char16_t code);
  // The glyph's quads at the pen, one per pass of the entry's effect (Stroke falls back to Shadow
  // when crowded), with the entry's depth; the pen moves by the advance. The byte offsets of the
  // quads added go to offsets.
  void BuildGlyphQuads(GePoint& pen, char16_t code, const GeTitleTextEntry& entry, bool crowded,
                       std::vector<uint32_t>& offsets);

  bool IsFull() const { return m_ucFull != 0; }
  uint32_t GetGlyphCount() const { return m_uiGlyphCount; }

private:
  uint8_t m_ucFull = 0;
  uint32_t m_uiGlyphCount = 0;
};

// The font of a "PieceType" font document: made, loaded and given its spacing; null when it
// cannot load.
GeFont* GeCreatePieceTypeFont(GeScreenModuleImpl* module, const char* fileName, const char* name, int32_t size,
                              float offset, int32_t spacing);
