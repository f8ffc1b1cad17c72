#include "engine/screen/GeFreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/util/GeSaturate.h"
#include "scenegraph/core/stream/NiFile.h"

namespace {

constexpr char16_t kDenseIdeograph = 0x85CF;
constexpr uint32_t kFaceReadBuffer = 4096;  // one cached block a file read

int16_t SaturateToInt16(double v) {
  const int32_t i = SaturateToInt32(v);
  return int16_t(std::clamp<int32_t>(i, INT16_MIN, INT16_MAX));
}

uint16_t SaturateToUInt16(uint64_t v) { return uint16_t(std::min<uint64_t>(v, UINT16_MAX)); }

GeFreeTypeFaceCache* g_faceCache = nullptr;

// A face's file: FreeType reads only the tables and glyphs it needs, not the whole file (a
// Chinese font is megabytes, of which a session reads a small part). Small reads come from cached
// blocks of the file: a glyph's first use reads its index, metrics and outline in as many tables
// (its glyph id follows no order of the codes), so the blocks are small and many enough to keep
// the index and metric tables' pages while the outlines pass through (one small file read a new
// glyph, 512 KB a face file).
struct FaceSource {
  static constexpr unsigned long kBlock = 4096;
  static constexpr size_t kBlocks = 128;

  struct Block {
    unsigned long start = ULONG_MAX;
    unsigned long size = 0;
    uint64_t used = 0;
    std::unique_ptr<unsigned char[]> bytes;
  };

  FT_StreamRec stream{};
  std::unique_ptr<NiFile> file;
  unsigned long position = 0;  // where the file stands; ULONG_MAX when not known
  Block blocks[kBlocks];
  uint64_t clock = 0;
  Block* last = nullptr;

  bool ReadFile(unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (offset != position) {
      file->Seek(int32_t(offset), NiFile::ms_iSeekSet);
      position = offset;
    }
    if (!file->ReadValues(buffer, uint32_t(count))) {
      position = ULONG_MAX;
      return false;
    }
    position += count;
    return true;
  }

  // The cached block holding offset, read in place of the least recently used one; null when
  // the file cannot be read.
  const Block* BlockAt(unsigned long offset) {
    const unsigned long start = offset - offset % kBlock;
    // FreeType reads a record in several fields: mostly the block of the last read.
    if (last && last->start == start) {
      last->used = ++clock;
      return last;
    }
    Block* victim = &blocks[0];
    for (Block& block : blocks) {
      if (block.start == start) {
        block.used = ++clock;
        last = &block;
        return &block;
      }
      if (block.used < victim->used) victim = &block;
    }
    if (!victim->bytes) victim->bytes.reset(new (std::nothrow) unsigned char[kBlock]);
    const unsigned long size = std::min(kBlock, stream.size - start);
    victim->start = ULONG_MAX;
    if (!victim->bytes || !ReadFile(start, victim->bytes.get(), size)) return nullptr;
    victim->start = start;
    victim->size = size;
    victim->used = ++clock;
    last = victim;
    return victim;
  }
};

// FreeType's read of count bytes at offset (a seek when count is 0: 0 for success).
unsigned long ReadFaceBytes(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  auto* source = static_cast<FaceSource*>(stream->descriptor.pointer);
  if (offset > stream->size) return count == 0 ? 1 : 0;
  count = std::min(count, stream->size - offset);
  if (count == 0) return 0;
  if (count > FaceSource::kBlock / 2) return source->ReadFile(offset, buffer, count) ? count : 0;
  unsigned long done = 0;
  while (done < count) {
    const FaceSource::Block* block = source->BlockAt(offset + done);
    if (!block) return 0;
    const unsigned long at = offset + done - block->start;
    const unsigned long part = std::min(count - done, block->size - at);
    std::memcpy(buffer + done, block->bytes.get() + at, part);
    done += part;
  }
  return count;
}

}  // namespace

// ---- the face at one pixel size -------------------------------------------------------------------

GeFreeTypeVectorFace::GeFreeTypeVectorFace(int32_t pixelSize, FT_FaceRec_* face)
    : m_pkFace(face), m_iPixelSize(pixelSize) {
  if (!m_pkFace) return;
  FT_Set_Pixel_Sizes(m_pkFace, 0, FT_UInt(std::max(pixelSize, 0)));
  const double yScale = m_pkFace->size ? double(m_pkFace->size->metrics.y_scale) : 0.0;
  const float s = float(float(yScale / 65536.0) / 64.0f);
  m_iAscent = SaturateToInt32(float(m_pkFace->ascender) * s) + 1;
  m_iTextHeight = SaturateToInt32(float(int32_t(m_pkFace->ascender) - int32_t(m_pkFace->descender)) * s) + 1;
  m_iLineHeight = SaturateToInt32(float(m_pkFace->height) * s) + 1;
  if (FT_Load_Char(m_pkFace, kDenseIdeograph, FT_LOAD_FORCE_AUTOHINT) == 0)
    m_iCellWidth = SaturateToInt32(double(m_pkFace->glyph->advance.x) / 64.0 + 2.0);
  else
    m_iCellWidth = pixelSize + 2;
  // A cell always moves the pen.
  if (m_iCellWidth < 1) m_iCellWidth = 1;
}

// A code the face lacks (character index 0) fails instead of loading the face's notdef box.
bool GeFreeTypeVectorFace::LoadGlyph(char16_t code) {
  if (code == m_usLastCode) {
    if (!m_bLastLoaded) return false;
    if (m_pkFace->glyph->glyph_index == m_uiLastIndex && m_pkFace->size &&
        m_pkFace->size->metrics.y_ppem == m_uiLastPpem)
      return true;
  }
  m_usLastCode = code;
  m_bLastLoaded = false;
  if (!m_pkFace) return false;
  FT_Set_Pixel_Sizes(m_pkFace, 0, FT_UInt(std::max(m_iPixelSize, 0)));
  const FT_UInt index = FT_Get_Char_Index(m_pkFace, code);
  if (index == 0) return false;
  if (FT_Load_Glyph(m_pkFace, index, FT_LOAD_FORCE_AUTOHINT) != 0) return false;
  m_bLastLoaded = true;
  m_uiLastIndex = index;
  m_uiLastPpem = m_pkFace->size ? m_pkFace->size->metrics.y_ppem : 0;
  FT_Render_Glyph(m_pkFace->glyph, FT_RENDER_MODE_NORMAL);
  return true;
}

bool GeFreeTypeVectorFace::GetGlyphMetrics(char16_t code, GeGlyphMetrics& metrics) {
  metrics = GeGlyphMetrics{};
  if (!LoadGlyph(code)) return false;
  const FT_GlyphSlot slot = m_pkFace->glyph;
  metrics.width = SaturateToUInt16(slot->bitmap.width);
  metrics.height = SaturateToUInt16(slot->bitmap.rows);
  metrics.bearingX = SaturateToInt16(double(slot->metrics.horiBearingX / 64));
  metrics.bearingY = SaturateToInt16(double(slot->metrics.horiBearingY / 64));
  metrics.advance = SaturateToInt16(double(slot->metrics.horiAdvance) / 64.0 + 1.0);
  return true;
}

bool GeFreeTypeVectorFace::GetGlyphBitmap(char16_t code, const GeGlyphBitmapRequest& request) {
  if (!LoadGlyph(code)) return false;
  if (!request.buffer || (request.bytesPerPixel != 1 && request.bytesPerPixel != 4)) return true;
  const FT_Bitmap& bitmap = m_pkFace->glyph->bitmap;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return true;
  if (!bitmap.buffer) return true;
  const uint64_t pitch = uint64_t(bitmap.pitch < 0 ? -int64_t(bitmap.pitch) : int64_t(bitmap.pitch));
  // A row the pitch cannot hold is not read.
  const uint64_t rowBytes = mono ? (uint64_t(bitmap.width) + 7) / 8 : bitmap.width;
  if (rowBytes > pitch) return true;
  const uint32_t rows = std::min<uint32_t>(bitmap.rows, request.height);
  const uint32_t columns = std::min<uint32_t>(bitmap.width, request.width);
  const size_t stride = size_t(request.width) * request.bytesPerPixel;
  for (uint32_t r = 0; r < rows; ++r) {
    // Rows run top to bottom; a negative pitch stores them bottom first.
    const uint64_t memoryRow = bitmap.pitch < 0 ? uint64_t(bitmap.rows) - 1 - r : r;
    const uint8_t* src = bitmap.buffer + memoryRow * pitch;
    uint8_t* dst = request.buffer + size_t(r) * stride;
    for (uint32_t c = 0; c < columns; ++c) {
      const uint8_t value = mono ? ((src[c >> 3] & (0x80u >> (c & 7))) ? 255 : 0) : src[c];
      std::memset(dst + size_t(c) * request.bytesPerPixel, value, request.bytesPerPixel);
    }
  }
  return true;
}

// ---- the face cache -------------------------------------------------------------------------------

GeFreeTypeFaceCache* GeFreeTypeFaceCache::Instance() {
  if (!g_faceCache) {
    g_faceCache = new GeFreeTypeFaceCache;
    std::atexit(&GeFreeTypeFaceCache::AtExit);
  }
  return g_faceCache;
}

GeFreeTypeFaceCache::GeFreeTypeFaceCache() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) library = nullptr;
  m_pkLibrary = library;
}

// FreeType goes with every face still open; wrappers released later only get deleted.
void GeFreeTypeFaceCache::AtExit() {
  if (!g_faceCache) return;
  if (g_faceCache->m_pkLibrary) FT_Done_FreeType(g_faceCache->m_pkLibrary);
  g_faceCache->m_pkLibrary = nullptr;
  g_faceCache->m_kEntries.clear();
}

const GeFreeTypeFaceCache::Entry* GeFreeTypeFaceCache::Find(const std::string& path) const {
  for (const Entry& e : m_kEntries)
    if (e.path == path) return &e;
  return nullptr;
}

bool GeFreeTypeFaceCache::HasEntry(const std::string& path) const { return Find(path) != nullptr; }

bool GeFreeTypeFaceCache::HasOpenFace(const std::string& path) const {
  const Entry* e = Find(path);
  return e && e->face;
}

int32_t GeFreeTypeFaceCache::GetReferenceCount(const std::string& path) const {
  const Entry* e = Find(path);
  return e ? e->references : 0;
}

GeFreeTypeVectorFace* GeFreeTypeFaceCache::GetFace(const std::string& path, int32_t pixelSize) {
  if (!m_pkLibrary) return nullptr;
  for (auto it = m_kEntries.begin(); it != m_kEntries.end(); ++it) {
    if (it->path != path) continue;
    if (it->face) {
      ++it->references;
      return new GeFreeTypeVectorFace(pixelSize, it->face);
    }
    // A path that was not a font is tried again in place of its entry.
    m_kEntries.erase(it);
    break;
  }
  auto source = std::make_shared<FaceSource>();
  source->file.reset(NiFile::Create(path.c_str(), NiFile::READ_ONLY, kFaceReadBuffer));
  if (!source->file || !source->file->IsGood()) return nullptr;
  Entry entry;
  entry.path = path;
  entry.references = 1;
  FT_Face face = nullptr;
  FT_StreamRec& stream = source->stream;
  stream.size = source->file->GetFileSize();
  stream.descriptor.pointer = source.get();
  stream.read = &ReadFaceBytes;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream;
  if (stream.size == 0 || FT_Open_Face(m_pkLibrary, &args, 0, &face) != 0) {
    face = nullptr;
  } else {
    entry.source = std::move(source);
  }
  entry.face = face;
  m_kEntries.push_back(std::move(entry));
  if (!face) return nullptr;
  return new GeFreeTypeVectorFace(pixelSize, face);
}

void GeFreeTypeFaceCache::ReleaseFace(GeFreeTypeVectorFace* face) {
  if (!face) return;
  FT_Face handle = face->GetFTFace();
  if (m_pkLibrary && handle) {
    for (auto it = m_kEntries.begin(); it != m_kEntries.end(); ++it) {
      if (it->face != handle) continue;
      if (--it->references <= 0) {
        FT_Done_Face(it->face);
        m_kEntries.erase(it);
      }
      break;
    }
  }
  delete face;
}
