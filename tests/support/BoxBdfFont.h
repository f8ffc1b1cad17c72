// The fonts' test BDF font of box glyphs, for FreeType without font packages.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace boxfont {

// One BDF glyph: rows as hex, most significant bit first.
struct BdfGlyph {
  uint32_t code;
  int advance;
  int width, height, left, bottom;
  std::vector<std::string> rows;
};

// A 16-pixel BDF font: box glyphs for space, "A", U+4E2D and U+85CF (the last a checker board,
// so that bit order shows). FreeType reads its face ascender, descender and height as 0.
inline const std::vector<BdfGlyph>& BoxGlyphs() {
  static const std::vector<BdfGlyph> glyphs = {
      {32, 8, 1, 1, 0, 0, {"00"}},
      {65, 10, 8, 12, 1, 0, std::vector<std::string>(12, "FF")},
      {0x4E2D, 16, 14, 14, 1, -1, std::vector<std::string>(14, "FFFC")},
      {0x85CF, 16, 12, 10, 2, 0, {"AAA0", "5550", "AAA0", "5550", "AAA0", "5550", "AAA0", "5550", "AAA0", "5550"}},
  };
  return glyphs;
}

inline std::string BoxBdf() {
  std::ostringstream s;
  s << "STARTFONT 2.1\nFONT -test-box-medium-r-normal--16-160-75-75-c-160-iso10646-1\nSIZE 16 75 75\n"
       "FONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 5\nPIXEL_SIZE 16\nFONT_ASCENT 14\nFONT_DESCENT 2\n"
       "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
  s << "CHARS " << BoxGlyphs().size() << "\n";
  for (const BdfGlyph& g : BoxGlyphs()) {
    s << "STARTCHAR u" << g.code << "\nENCODING " << g.code << "\nSWIDTH 500 0\nDWIDTH " << g.advance
      << " 0\nBBX " << g.width << " " << g.height << " " << g.left << " " << g.bottom << "\nBITMAP\n";
    for (const std::string& row : g.rows) s << row << "\n";
    s << "ENDCHAR\n";
  }
  s << "ENDFONT\n";
  return s.str();
}

// Whether pixel (x, y) of a BDF glyph is set.
inline bool BdfBit(const BdfGlyph& g, int x, int y) {
  const unsigned long row = std::strtoul(g.rows[size_t(y)].c_str(), nullptr, 16);
  const int bits = int(g.rows[size_t(y)].size()) * 4;
  return (row >> (bits - 1 - x)) & 1u;
}

}  // namespace boxfont
