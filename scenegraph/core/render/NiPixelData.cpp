/*
 * Stores palettes and mipmapped, multi-face pixel blocks in memory, and reads and writes them in
 * NIF streams. A pixel store is one allocation holding the pixels followed by its width, height
 * and offset tables; both pixel classes build on it. Loading goes in file order: descriptor,
 * palette link, level table, face count, then pixels, with sizes checked before memory is taken.
 * The palette itself is attached later, in LinkObject. Palettes also sit in a global list and own
 * data made by the renderer.
 */
#include "scenegraph/core/render/NiPixelData.h"

#include <algorithm>
#include <cstring>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiPalette, NiObject);
NiImplementCreate(NiPalette)
NiImplementRTTI(NiPixelData, NiObject);
NiImplementCreate(NiPixelData)
NiImplementRTTI(NiPersistentSrcTextureRendererData, NiObject);
NiImplementCreate(NiPersistentSrcTextureRendererData)

namespace {

// Versions at which the file layout changed. The loaders compare the stream's version with them to
// know which fields are present.
constexpr uint32_t V_NEW_DESCRIPTOR = NiNifVersion(10, 3, 0, 3);
constexpr uint32_t V_FACE_COUNT = NiNifVersion(10, 3, 0, 6);
constexpr uint32_t V_PADDED_SIZE = NiNifVersion(20, 2, 0, 6);
constexpr uint32_t V_THIRD_FLAG = NiNifVersion(20, 3, 0, 4);

// ---- palette list ----

NiRecursiveLock& PaletteListLock() {
  // Built on first use, so a palette constructed during static initialisation already finds a
  // working lock.
  static NiRecursiveLock lock;
  return lock;
}
// A doubly linked list in order of creation, changed under the lock above.
NiPalette* g_paletteHead = nullptr;
NiPalette* g_paletteTail = nullptr;

// ---- level layout ----

// Bytes of one level of the given size, in 64 bits.
uint64_t LevelBytes(const NiPixelFormatDesc& format, uint32_t width, uint32_t height) {
  if (format.IsCompressed()) {
    // Compressed formats store blocks of 4 x 4 texels, so both edges are rounded up to 4. A 5 x 5
    // level takes 8 * 8 / 16 = 4 blocks: 32 bytes in DXT1, 64 in the other compressed formats.
    const uint64_t blocks = ((uint64_t(height) + 3) & ~uint64_t(3)) * ((uint64_t(width) + 3) & ~uint64_t(3)) / 16;
    return blocks * (format.GetFormat() == NiPixelFormatDesc::FORMAT_DXT1 ? 8 : 16);
  }
  const uint32_t bpp = format.GetBitsPerPixel();
  // Depths under 8 bits are counted as two texels to a byte.
  if (bpp < 8) return uint64_t(width) * height / 2;
  return uint64_t(bpp / 8) * width * height;
}

// Pixel bytes rounded up to 4 per face, then widths, heights and offsets.
bool AllocationSize(uint64_t faceSize, uint32_t faces, uint32_t levels, uint64_t& pixelBytes, uint64_t& total) {
  // The tables need 3 * levels + 1 words, the extra one being the end offset. One face of 84 bytes
  // with 3 levels takes 84 + 40 = 124 bytes. Rounding to 4 keeps the 32-bit tables behind the
  // pixels aligned.
  pixelBytes = ((faceSize + 3) & ~uint64_t(3)) * faces;
  total = pixelBytes + uint64_t(4) * (3 * uint64_t(levels) + 1);
  // Sizes are handed around as 32-bit values elsewhere, so anything larger is refused here.
  return faceSize <= 0xFFFFFFFFu && total <= 0xFFFFFFFFu;
}

// ---- descriptor in files ----

void LoadFormat(NiNifStream& stream, NiPixelFormatDesc& desc) {
  const uint32_t version = stream.GetFileVersion();
  // Starts from defaults, so fields an older file does not hold have defined values.
  desc = NiPixelFormatDesc();
  if (version < V_NEW_DESCRIPTOR) {
    uint32_t kind = 0;
    uint32_t masks[4] = {};
    uint32_t bpp = 0;
    // These three words are not used but must be read to reach the fields behind them.
    uint32_t ignored[3] = {};
    stream.ReadValue(kind);
    stream.ReadValues(masks, 4);
    stream.ReadValue(bpp);
    stream.ReadValues(ignored, 3);
    desc = NiPixelFormatDesc::FromMasks(int32_t(kind), uint8_t(bpp & 0xFF), masks[0], masks[1], masks[2], masks[3]);
    return;
  }
  // Enumerations are 32 bits wide in the file and are converted after reading.
  uint32_t kind = 0;
  uint32_t device = 0;
  stream.ReadValue(kind);
  stream.ReadValue(desc.m_ucBitsPerPixel);
  stream.ReadValue(device);
  stream.ReadValue(desc.m_uiExtraData);
  stream.ReadValue(desc.m_ucFlags);
  stream.ReadValue(desc.m_uiTiling);
  desc.m_eFormat = int32_t(kind);
  desc.m_iDeviceFormat = int32_t(device);
  // Files before this version do not hold the byte; reading it anyway would shift every later
  // field.
  desc.m_ucThird = 0;
  if (version >= V_THIRD_FLAG) stream.ReadValue(desc.m_ucThird);
  for (NiPixelFormatDesc::Channel& c : desc.m_akChannels) {
    uint32_t component = 0;
    uint32_t representation = 0;
    stream.ReadValue(component);
    stream.ReadValue(representation);
    stream.ReadValue(c.m_ucBits);
    stream.ReadValue(c.m_ucSigned);
    c.m_eComponent = int32_t(component);
    c.m_eRepresentation = int32_t(representation);
    // In older files the sign byte just read is replaced by one derived from the channel:
    // components 5 to 8, or representation 1 or 2, are signed. The byte is still read to keep the
    // position.
    if (version < V_THIRD_FLAG) {
      const bool isSigned = (c.m_eComponent >= 5 && c.m_eComponent <= 8) || c.m_eRepresentation == 1 ||
                            c.m_eRepresentation == 2;
      c.m_ucSigned = isSigned ? 1 : 0;
    }
  }
}

// Writes the newest layout without looking at the version. The order must match the newest path
// through LoadFormat, including the third flag byte.
void SaveFormat(NiNifStream& stream, const NiPixelFormatDesc& desc) {
  stream.WriteValue(uint32_t(desc.m_eFormat));
  stream.WriteValue(desc.m_ucBitsPerPixel);
  stream.WriteValue(uint32_t(desc.m_iDeviceFormat));
  stream.WriteValue(desc.m_uiExtraData);
  stream.WriteValue(desc.m_ucFlags);
  stream.WriteValue(desc.m_uiTiling);
  stream.WriteValue(desc.m_ucThird);
  for (const NiPixelFormatDesc::Channel& c : desc.m_akChannels) {
    stream.WriteValue(uint32_t(c.m_eComponent));
    stream.WriteValue(uint32_t(c.m_eRepresentation));
    stream.WriteValue(c.m_ucBits);
    stream.WriteValue(c.m_ucSigned);
  }
}

// The level table of a pixel block: at most 15 levels; each level's texels fit its share
// of the face, the offsets never fall and end at the face size.
struct LevelTable {
  uint32_t levels = 0;
  uint32_t stride = 0;
  uint32_t widths[NiPixelStore::MAX_FILE_LEVELS] = {};
  uint32_t heights[NiPixelStore::MAX_FILE_LEVELS] = {};
  uint32_t offsets[NiPixelStore::MAX_FILE_LEVELS + 1] = {};
  uint32_t faceSize = 0;
};

bool LoadLevelTable(NiNifStream& stream, const NiPixelFormatDesc& format, LevelTable& t) {
  if (!stream.ReadValue(t.levels) || !stream.ReadValue(t.stride)) return false;
  // The count indexes fixed arrays, so it is checked before the loop. Each level takes 12 bytes:
  // width, height and offset.
  if (t.levels > NiPixelStore::MAX_FILE_LEVELS || !stream.CheckAvailable(t.levels, 12)) {
    stream.SetCorrupt();
    return false;
  }
  for (uint32_t i = 0; i < t.levels; ++i) {
    stream.ReadValue(t.widths[i]);
    stream.ReadValue(t.heights[i]);
    stream.ReadValue(t.offsets[i]);
  }
  if (!stream.ReadValue(t.faceSize)) return false;
  // The face size closes the table, so the last level's share is computed like the others. Offsets
  // 0, 64, 80 and a face size of 84 give shares of 64, 16 and 4 bytes.
  t.offsets[t.levels] = t.faceSize;
  for (uint32_t i = 0; i < t.levels; ++i) {
    if (t.offsets[i] > t.offsets[i + 1]) {
      stream.SetCorrupt();
      return false;
    }
    const uint64_t share = t.offsets[i + 1] - t.offsets[i];
    uint64_t need = LevelBytes(format, t.widths[i], t.heights[i]);
    // A non-zero stride gives the bytes per texel and overrides the size derived from the format;
    // block formats have stride 0. With stride 4, a 4 x 4 level needs 64 bytes.
    if (t.stride) need = uint64_t(t.stride) * t.widths[i] * t.heights[i];
    // A share may be larger than needed, which allows padding, but never smaller.
    if (need > share) {
      stream.SetCorrupt();
      return false;
    }
  }
  // The reads in the first loop are not checked one by one, so the stream's own state has the last
  // word.
  return !stream.IsCorrupt();
}

// Must write the fields in the order LoadLevelTable reads them, with the face size after the
// levels.
void SaveLevelTable(NiNifStream& stream, const NiPixelStore& store) {
  stream.WriteValue(store.GetNumMipmapLevels());
  stream.WriteValue(store.GetPixelStride());
  for (uint32_t i = 0; i < store.GetNumMipmapLevels(); ++i) {
    stream.WriteValue(store.GetWidth(i));
    stream.WriteValue(store.GetHeight(i));
    stream.WriteValue(store.GetOffset(i));
  }
  stream.WriteValue(store.GetFaceSize());
}

NiPalette* LinkPalette(NiNifStream& stream) {
  // Answers the one link ID that LoadBinary read. No link is valid and gives null; a link to an
  // object of another class marks the stream corrupt.
  NiObject* linked = stream.ResolveNextLink();
  NiPalette* palette = NiDynamicCast<NiPalette>(linked);
  if (linked && !palette) stream.SetCorrupt();
  return palette;
}

bool SamePalettes(NiPalette* a, NiPalette* b) {
  // Two missing palettes are equal; one missing palette differs from any present one.
  if ((a == nullptr) != (b == nullptr)) return false;
  return !a || a->IsEqual(b);
}

void SwapBytes(uint8_t* bytes, uint64_t count, uint32_t width) {
  // Reverses each group of width bytes: with width 4, 1 2 3 4 becomes 4 3 2 1. A remainder shorter
  // than width is left alone.
  for (uint64_t i = 0; i + width <= count; i += width) {
    for (uint32_t a = 0, b = width - 1; a < b; ++a, --b) {
      const uint8_t t = bytes[i + a];
      bytes[i + a] = bytes[i + b];
      bytes[i + b] = t;
    }
  }
}

}  // namespace

// ---- NiPalette ------------------------------------------------------------------------------

NiPalette::NiPalette() { AddToList(); }

// The renderer is told only when entries exist, so an empty palette or a failed allocation gets no
// renderer data here.
NiPalette::NiPalette(bool hasAlpha, uint32_t count, const Entry* entries) {
  AddToList();
  Assign(hasAlpha, count, entries);
  if (NiRenderer* renderer = NiRenderer::GetCurrent(); renderer && m_pkPalette) renderer->CreatePaletteData(this);
}

// Copies the entries but not the renderer data, which belongs to the other palette. The copy takes
// its own place in the list and has its own data made.
NiPalette::NiPalette(const NiPalette& other) : NiObject() {
  AddToList();
  Assign(other.m_bAlpha, other.m_uiEntries, other.m_pkPalette);
  if (NiRenderer* renderer = NiRenderer::GetCurrent(); renderer && m_pkPalette) renderer->CreatePaletteData(this);
}

NiPalette& NiPalette::operator=(const NiPalette& other) {
  // Self-assignment must be skipped, because Assign frees the entries before it copies.
  if (this != &other) {
    Assign(other.m_bAlpha, other.m_uiEntries, other.m_pkPalette);
    if (NiRenderer* renderer = NiRenderer::GetCurrent(); renderer && m_pkPalette) renderer->CreatePaletteData(this);
  }
  return *this;
}

NiPalette::~NiPalette() {
  // The palette owns its renderer data, and setting null deletes it.
  SetRendererData(nullptr);
  NiMemFree(m_pkPalette);
  RemoveFromList();
}

// Replaces the whole content and drops renderer data made from the old entries. The entries passed
// in must not be this palette's own array, since that is freed first; null entries give default
// ones.
void NiPalette::Assign(bool hasAlpha, uint32_t count, const Entry* entries) {
  SetRendererData(nullptr);
  NiMemFree(m_pkPalette);
  m_pkPalette = nullptr;
  m_bAlpha = hasAlpha;
  // The count stays 0 until the array exists, so after a failed allocation loops over the entries
  // do nothing.
  m_uiEntries = 0;
  m_uiRevID = 1;
  if (count == 0) return;
  m_pkPalette = NiAlloc<Entry>(count);
  if (!m_pkPalette) return;
  m_uiEntries = count;
  for (uint32_t i = 0; i < count; ++i) m_pkPalette[i] = entries ? entries[i] : Entry();
}

void NiPalette::SetRendererData(RendererData* data) {
  // Setting the same data again must not delete it.
  if (data == m_pkRendererData) return;
  delete m_pkRendererData;
  m_pkRendererData = data;
}

void NiPalette::AddToList() {
  NiRecursiveLockGuard guard(PaletteListLock());
  // Appends at the tail; for the first palette, head and tail become the same object.
  m_pkPrev = g_paletteTail;
  m_pkNext = nullptr;
  if (g_paletteTail) g_paletteTail->m_pkNext = this;
  else g_paletteHead = this;
  g_paletteTail = this;
}

void NiPalette::RemoveFromList() {
  NiRecursiveLockGuard guard(PaletteListLock());
  // A missing neighbour means this palette is an end of the list, so head or tail moves instead.
  // Removing the only palette leaves both null.
  if (m_pkPrev) m_pkPrev->m_pkNext = m_pkNext;
  else g_paletteHead = m_pkNext;
  if (m_pkNext) m_pkNext->m_pkPrev = m_pkPrev;
  else g_paletteTail = m_pkPrev;
  m_pkPrev = m_pkNext = nullptr;
}

NiPalette* NiPalette::GetListHead() { return g_paletteHead; }

void NiPalette::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  bool hasAlpha = false;
  uint32_t count = 0;
  stream.ReadBool(hasAlpha);
  // The count comes from the file, so it is checked at 4 bytes per entry before it sizes an
  // allocation.
  if (!stream.ReadValue(count) || !stream.CheckAvailable(count, 4)) {
    Assign(hasAlpha, 0, nullptr);
    return;
  }
  Assign(hasAlpha, count, nullptr);
  // Entries were asked for but no array exists: the allocation failed, and the entries cannot be
  // read.
  if (count && !m_pkPalette) {
    stream.SetCorrupt();
    return;
  }
  for (uint32_t i = 0; i < m_uiEntries; ++i) {
    uint8_t rgba[4];
    stream.ReadBytes(rgba, 4);
    m_pkPalette[i] = Entry{rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  // Comes last, so that the renderer sees the loaded entries and not the defaults.
  if (NiRenderer* renderer = NiRenderer::GetCurrent()) renderer->CreatePaletteData(this);
}

void NiPalette::LinkObject(NiNifStream& stream) { NiObject::LinkObject(stream); }

bool NiPalette::RegisterStreamables(NiNifStream& stream) { return NiObject::RegisterStreamables(stream); }

// Same order as LoadBinary: alpha flag, count, then four bytes per entry.
void NiPalette::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.WriteBool(m_bAlpha);
  stream.WriteValue(m_uiEntries);
  for (uint32_t i = 0; i < m_uiEntries; ++i) {
    const uint8_t rgba[4] = {m_pkPalette[i].r, m_pkPalette[i].g, m_pkPalette[i].b, m_pkPalette[i].a};
    stream.WriteBytes(rgba, 4);
  }
}

bool NiPalette::IsEqual(NiObject* other) {
  // Must come first, since the cast below is valid only for an object of the same class.
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiPalette*>(other);
  if (o->m_bAlpha != m_bAlpha || o->m_uiEntries != m_uiEntries) return false;
  for (uint32_t i = 0; i < m_uiEntries; ++i) {
    if (!(m_pkPalette[i] == o->m_pkPalette[i])) return false;
  }
  return true;
}

void NiPalette::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  strings->Add(NiGetViewerTitle(ms_RTTI.GetName()));
}

// ---- NiPixelStore ---------------------------------------------------------------------------

NiPixelStore::NiPixelStore(const NiPixelStore& other) {
  // An empty source leaves this store empty, and so does a failed allocation.
  if (other.IsEmpty()) return;
  // Takes over the source's own offsets and face size instead of computing them, so padding from a
  // file survives the copy.
  if (!AllocateTable(other.m_uiMipmapLevels, other.m_puiWidth, other.m_puiHeight, other.m_puiOffset,
                     other.GetFaceSize(), other.m_uiFaces)) {
    return;
  }
  m_uiPixelStride = other.m_uiPixelStride;
  std::memcpy(m_pucPixels, other.m_pucPixels, size_t(other.GetTotalSizeInBytes()));
}

NiPixelStore::~NiPixelStore() { Free(); }

void NiPixelStore::Free() {
  NiMemFree(m_pucPixels);
  m_pucPixels = nullptr;
  // The tables lie inside the pixel block, so they are cleared and not freed separately.
  m_puiWidth = m_puiHeight = m_puiOffset = nullptr;
  m_uiMipmapLevels = 0;
  m_uiPixelStride = 0;
  m_uiFaces = 0;
}

// Lays out one block from a finished level table. The old block is freed first, so the arrays
// passed in must not belong to this store.
bool NiPixelStore::AllocateTable(uint32_t levels, const uint32_t* widths, const uint32_t* heights,
                                 const uint32_t* offsets, uint32_t faceSize, uint32_t faces) {
  Free();
  uint64_t pixelBytes = 0;
  uint64_t total = 0;
  if (!AllocationSize(faceSize, faces, levels, pixelBytes, total)) return false;
  // Zeroed memory gives padding and pixels not yet written a defined value.
  auto* block = static_cast<uint8_t*>(NiMemAllocZeroed(size_t(total)));
  if (!block) return false;
  m_pucPixels = block;
  // Widths, heights and offsets follow the pixels. With 84 pixel bytes and 3 levels they start at
  // bytes 84, 96 and 108, and the block ends at 124.
  m_puiWidth = reinterpret_cast<uint32_t*>(block + pixelBytes);
  m_puiHeight = m_puiWidth + levels;
  m_puiOffset = m_puiHeight + levels;
  for (uint32_t i = 0; i < levels; ++i) {
    m_puiWidth[i] = widths[i];
    m_puiHeight[i] = heights[i];
    m_puiOffset[i] = offsets[i];
  }
  // The extra offset marks the end of the last level, so a level's size is the difference of two
  // neighbours.
  m_puiOffset[levels] = faceSize;
  m_uiMipmapLevels = levels;
  m_uiFaces = faces;
  return true;
}

bool NiPixelStore::Allocate(uint32_t width, uint32_t height, const NiPixelFormatDesc& format, uint32_t levels,
                            uint32_t faces) {
  Free();
  // A level count of 0 asks for the full chain down to 1 x 1.
  if (levels == 0) levels = NiPixelData::ComputeMipmapLevels(width, height);
  // A chain never has more levels than the longer edge has bits.
  levels = std::min(levels, 32u);
  // Sized for the cap of 32 levels, with one more offset for the end.
  uint32_t widths[32];
  uint32_t heights[32];
  uint32_t offsets[33];
  uint64_t offset = 0;
  for (uint32_t i = 0; i < levels; ++i) {
    // The shorter edge stays at 1 once it gets there: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1, 1 x 1.
    widths[i] = std::max(1u, width >> i);
    heights[i] = std::max(1u, height >> i);
    offsets[i] = uint32_t(offset);
    offset += LevelBytes(format, widths[i], heights[i]);
    // Checked at each level, so no offset of a later level is cut to 32 bits.
    if (offset > 0xFFFFFFFFu) return false;
  }
  if (!AllocateTable(levels, widths, heights, offsets, uint32_t(offset), faces)) return false;
  // Set after AllocateTable, which resets it to 0. At 32 bits per pixel it is 4; compressed
  // formats and depths under 8 bits get 0.
  m_uiPixelStride = format.IsCompressed() ? 0 : format.GetBitsPerPixel() / 8u;
  return true;
}

uint8_t* NiPixelStore::GetPixels(uint32_t level, uint32_t face) const {
  if (!m_pucPixels || level >= m_uiMipmapLevels || face >= m_uiFaces) return nullptr;
  // Faces follow each other at intervals of the face size. With a face size of 84 and level 1 at
  // offset 64, level 1 of face 2 starts at 2 * 84 + 64 = 232.
  return m_pucPixels + size_t(face) * GetFaceSize() + m_puiOffset[level];
}

bool NiPixelStore::SameLayoutAndBytes(const NiPixelStore& o) const {
  if (m_uiMipmapLevels != o.m_uiMipmapLevels || m_uiPixelStride != o.m_uiPixelStride || m_uiFaces != o.m_uiFaces ||
      GetFaceSize() != o.GetFaceSize()) {
    return false;
  }
  for (uint32_t i = 0; i < m_uiMipmapLevels; ++i) {
    if (m_puiWidth[i] != o.m_puiWidth[i] || m_puiHeight[i] != o.m_puiHeight[i] || m_puiOffset[i] != o.m_puiOffset[i]) {
      return false;
    }
  }
  // Two empty stores with the same tables are equal; an empty one never equals one with pixels.
  if (IsEmpty() || o.IsEmpty()) return IsEmpty() == o.IsEmpty();
  return m_uiFaces == 0 || std::memcmp(m_pucPixels, o.m_pucPixels, GetFaceSize()) == 0;
}

// ---- NiPixelData ----------------------------------------------------------------------------

uint32_t NiPixelData::ComputeMipmapLevels(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return 0;
  uint32_t levels = 0;
  // Counts the bits of the longer edge: 256 x 64 gives 9 levels, 1 x 1 gives 1.
  for (uint32_t edge = std::max(width, height); edge; edge >>= 1) ++levels;
  return levels;
}

NiPixelData::NiPixelData(uint32_t width, uint32_t height, const NiPixelFormatDesc& format, uint32_t levels,
                         uint32_t faces)
    : m_kPixelFormat(format) {
  // A constructor cannot return a failure, so a failed allocation leaves the object empty and the
  // caller has to test for that.
  Allocate(width, height, format, levels, faces);
}

NiPixelData::NiPixelData(const NiPixelData& other)
    : NiObject(), NiPixelStore(other), m_kPixelFormat(other.m_kPixelFormat) {
  // The palette is duplicated, so changes to the copy's palette do not reach the original.
  if (other.m_spPalette) m_spPalette = new NiPalette(*other.m_spPalette);
}

bool NiPixelData::SwapEndian() {
  uint32_t width = 0;
  // Channels of a 16-bit texel may share bytes, so the whole texel is swapped as one unit.
  if (m_kPixelFormat.GetBitsPerPixel() == 16) {
    width = 16;
  } else {
    for (const NiPixelFormatDesc::Channel& c : m_kPixelFormat.m_akChannels) {
      // Unused channels do not count. The others must all have one width, since a single swap size
      // serves the whole block.
      if (c.m_eComponent == NiPixelFormatDesc::COMP_EMPTY) continue;
      if (width == 0) width = c.m_ucBits;
      else if (width != c.m_ucBits) return false;
    }
  }
  // Four 16-bit channels swap in pairs of bytes, while 8-bit channels give false. Nothing has been
  // changed up to this point, so a refusal leaves the data as it was.
  if (width != 16 && width != 32 && width != 64) return false;
  if (m_pucPixels) SwapBytes(m_pucPixels, GetTotalSizeInBytes(), width / 8);
  // The flag follows the bytes, so a second call restores both.
  m_kPixelFormat.m_ucFlags ^= 1;
  return true;
}

void NiPixelData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  // Emptied first, so that an early return below leaves no pixels of a former image.
  Free();
  m_uiRevID = 1;
  LoadFormat(stream, m_kPixelFormat);
  // Read here because of its place in the file; LinkObject turns it into a palette.
  stream.ReadLinkID();
  LevelTable table;
  if (!LoadLevelTable(stream, m_kPixelFormat, table)) return;
  // Files older than the face-count field hold one face.
  uint32_t faces = 1;
  if (stream.GetFileVersion() >= V_FACE_COUNT && !stream.ReadValue(faces)) return;
  // The product is formed in 64 bits so that it cannot wrap, and is checked before memory is taken
  // for it.
  if (!stream.CheckAvailable(uint64_t(table.faceSize) * faces, 1)) return;
  if (!AllocateTable(table.levels, table.widths, table.heights, table.offsets, table.faceSize, faces)) {
    stream.SetCorrupt();
    return;
  }
  // Has to follow AllocateTable, which clears the stride.
  m_uiPixelStride = table.stride;
  stream.ReadBytes(m_pucPixels, uint32_t(GetTotalSizeInBytes()));
}

void NiPixelData::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  m_spPalette = LinkPalette(stream);
}

bool NiPixelData::RegisterStreamables(NiNifStream& stream) {
  // When the base reports false, the palette is not registered through this object.
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spPalette) m_spPalette->RegisterStreamables(stream);
  return true;
}

void NiPixelData::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  SaveFormat(stream, m_kPixelFormat);
  stream.SaveLinkID(m_spPalette);
  SaveLevelTable(stream, *this);
  // The face count is written unconditionally, so the result matches what LoadBinary expects from
  // V_FACE_COUNT on.
  stream.WriteValue(m_uiFaces);
  if (m_pucPixels) stream.WriteBytes(m_pucPixels, uint32_t(GetTotalSizeInBytes()));
}

bool NiPixelData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiPixelData*>(other);
  // Cheap comparisons come first and the pixel block last. The revision number takes no part.
  return m_kPixelFormat == o->m_kPixelFormat && SamePalettes(m_spPalette, o->m_spPalette) && SameLayoutAndBytes(*o);
}

void NiPixelData::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  strings->Add(NiGetViewerTitle(ms_RTTI.GetName()));
  strings->Add(NiGetViewerUIntString("Width", GetWidth(0)));
  strings->Add(NiGetViewerUIntString("Height", GetHeight(0)));
  strings->Add(NiGetViewerUIntString("m_uiMipmapLevels", m_uiMipmapLevels));
  strings->Add(NiGetViewerUIntString("m_uiFaces", m_uiFaces));
  strings->Add(NiGetViewerUIntString("TotalSizeInBytes", uint32_t(GetTotalSizeInBytes())));
  strings->Add(NiGetViewerUIntString("FaceSizeInBytes", GetFaceSize()));
}

// ---- NiPersistentSrcTextureRendererData ------------------------------------------------------

NiPersistentSrcTextureRendererData::~NiPersistentSrcTextureRendererData() { NiMemFree(m_pucCopy); }

const char* NiPersistentSrcTextureRendererData::GetPlatformName(uint32_t platform) {
  switch (platform) {
    case NI_ANY:
      return "NI_ANY - Generic (default)";
    case NI_XENON:
      return "NI_XENON";
    case NI_PS3:
      return "NI_PS3";
    case NI_DX9:
      return "NI_DX9";
    default:
      // The platform value is read from files unchecked, so unknown numbers need a printable
      // answer.
      return "UNKNOWN!";
  }
}

void NiPersistentSrcTextureRendererData::RegisterGenericCreate() {
  NiObjectFactory::RegisterCreateFunction("NiPersistentSrcTextureRendererData", &CreateObject);
}

void NiPersistentSrcTextureRendererData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  Free();
  // The kept copy is a separate allocation that Free does not touch, so it is released here before
  // loading again.
  NiMemFree(m_pucCopy);
  m_pucCopy = nullptr;
  m_uiCopyFaceSize = m_uiCopyPadSize = 0;
  LoadFormat(stream, m_kPixelFormat);
  stream.ReadLinkID();
  LevelTable table;
  if (!LoadLevelTable(stream, m_kPixelFormat, table)) return;
  // Older files give no padded size, so the plain face size stands in for it.
  m_uiPadOffsetInBytes = table.faceSize;
  if (stream.GetFileVersion() >= V_PADDED_SIZE && !stream.ReadValue(m_uiPadOffsetInBytes)) return;
  // Unlike in NiPixelData, the face count is read for every version, followed by the target
  // platform.
  uint32_t faces = 0;
  if (!stream.ReadValue(faces) || !stream.ReadValue(m_eTargetPlatform)) return;
  if (!stream.CheckAvailable(uint64_t(table.faceSize) * faces, 1)) return;
  if (!AllocateTable(table.levels, table.widths, table.heights, table.offsets, table.faceSize, faces)) {
    stream.SetCorrupt();
    return;
  }
  m_uiPixelStride = table.stride;
  const uint32_t total = uint32_t(GetTotalSizeInBytes());
  if (!stream.ReadBytes(m_pucPixels, total)) return;
  // With the flag on, the loaded bytes are kept a second time together with their sizes, for
  // SaveBinary. If this allocation fails, loading still succeeds and saving uses the live pixels.
  if (ms_bKeepCopy && total) {
    m_pucCopy = static_cast<uint8_t*>(NiMemAlloc(total));
    if (m_pucCopy) {
      std::memcpy(m_pucCopy, m_pucPixels, total);
      m_uiCopyFaceSize = table.faceSize;
      m_uiCopyPadSize = m_uiPadOffsetInBytes;
    }
  }
}

void NiPersistentSrcTextureRendererData::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  m_spPalette = LinkPalette(stream);
}

bool NiPersistentSrcTextureRendererData::RegisterStreamables(NiNifStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spPalette) m_spPalette->RegisterStreamables(stream);
  return true;
}

void NiPersistentSrcTextureRendererData::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  SaveFormat(stream, m_kPixelFormat);
  stream.SaveLinkID(m_spPalette);
  // Decided once, because the face size, padded size and bytes written below must all come from
  // the same source.
  const bool copy = ms_bKeepCopy && m_pucCopy;
  stream.WriteValue(m_uiMipmapLevels);
  stream.WriteValue(m_uiPixelStride);
  // Written out here instead of through SaveLevelTable, because the face size that follows may be
  // the kept copy's.
  for (uint32_t i = 0; i < m_uiMipmapLevels; ++i) {
    stream.WriteValue(m_puiWidth[i]);
    stream.WriteValue(m_puiHeight[i]);
    stream.WriteValue(m_puiOffset[i]);
  }
  stream.WriteValue(copy ? m_uiCopyFaceSize : GetFaceSize());
  stream.WriteValue(copy ? m_uiCopyPadSize : m_uiPadOffsetInBytes);
  stream.WriteValue(m_uiFaces);
  stream.WriteValue(m_eTargetPlatform);
  const uint8_t* bytes = copy ? m_pucCopy : m_pucPixels;
  const uint64_t total = uint64_t(copy ? m_uiCopyFaceSize : GetFaceSize()) * m_uiFaces;
  // Without pixels the header fields are still written and no bytes follow.
  if (bytes && total) stream.WriteBytes(bytes, uint32_t(total));
}

bool NiPersistentSrcTextureRendererData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiPersistentSrcTextureRendererData*>(other);
  // Padded size and target platform count towards equality; the kept copy does not.
  return m_kPixelFormat == o->m_kPixelFormat && SamePalettes(m_spPalette, o->m_spPalette) &&
         SameLayoutAndBytes(*o) && m_uiPadOffsetInBytes == o->m_uiPadOffsetInBytes &&
         m_eTargetPlatform == o->m_eTargetPlatform;
}

void NiPersistentSrcTextureRendererData::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  strings->Add(NiGetViewerTitle(ms_RTTI.GetName()));
  strings->Add(NiGetViewerUIntString("Width", GetWidth(0)));
  strings->Add(NiGetViewerUIntString("Height", GetHeight(0)));
  strings->Add(NiGetViewerUIntString("MipmapLevels", m_uiMipmapLevels));
  strings->Add(NiGetViewerUIntString("Faces", m_uiFaces));
  strings->Add(NiGetViewerUIntString("TotalSizeInBytes", uint32_t(GetTotalSizeInBytes())));
  strings->Add(NiGetViewerUIntString("FaceSizeInBytes", GetFaceSize()));
  strings->Add(NiGetViewerTextString("TargetPlatform", GetPlatformName(m_eTargetPlatform)));
}
