/*
 * Converts pixel data between formats, one level or a whole mipmap chain, across the faces.
 * Convert checks the sizes and the level range, then takes one of three paths: a plain copy for
 * equal formats, a copy with a rebuilt palette when just the palette alpha differs, or a routine
 * chosen by Find. The routines share one signature and get both layouts as channel masks in four
 * slots, built by FromFormat. They cut their work to the bytes both buffers hold, and several
 * write nothing for masks they do not handle, so Convert has to refuse such destinations
 * beforehand.
 */
#include "scenegraph/dx9/textures/NiPixelFormatConverter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Desc = NiPixelFormatDesc;
using Masks = NiPixelChannelMasks;

bool PfcIsColourKind(const Desc& f) {
  return f.GetFormat() == Desc::FORMAT_RGB || f.GetFormat() == Desc::FORMAT_RGBA;
}
bool PfcIsBumpKind(const Desc& f) {
  return f.GetFormat() == Desc::FORMAT_BUMP || f.GetFormat() == Desc::FORMAT_BUMPLUMA;
}

// Puts the value together low byte first, so 34 12 reads as 0x1234 whatever the host byte order or
// the alignment of `p`. PfcStore is the exact reverse.
uint32_t PfcLoad(const uint8_t* p, uint32_t bytes) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}
void PfcStore(uint8_t* p, uint32_t bytes, uint32_t v) {
  for (uint32_t i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Pixels a routine may touch: the level's count, cut to what both buffers hold.
uint32_t PfcPixels(uint32_t width, uint32_t height, uint32_t destBytes, uint32_t destStride, uint32_t sourceBytes,
                   uint32_t sourceStride) {
  // Multiplied in 64 bits; the cuts then bring the count back within 32. The divisions drop a
  // partial pixel at the end: a 4 x 4 level with 40 bytes at stride 3 gives 13 pixels, not 16.
  uint64_t n = uint64_t(width) * height;
  n = std::min<uint64_t>(n, destBytes / destStride);
  n = std::min<uint64_t>(n, sourceBytes / sourceStride);
  return uint32_t(n);
}

// The slot's value for a full 8-bit input; the routines use it as opaque alpha or full luminance
// when the source has none.
uint32_t PfcMax(const Masks& m, uint32_t slot) { return m.Write(slot, 255); }

// A full 8-bit channel at the same byte in both layouts.
bool PfcSameByte(const Masks& a, const Masks& b, uint32_t slot) {
  // Zero loss alone does not prove an 8-bit channel, because FromFormat also gives 0 to wider
  // ones; comparing with 0xFF at the shift rules those out. A missing channel has loss 8 and fails
  // too.
  const uint32_t m = a.m_auiMask[slot];
  return m == b.m_auiMask[slot] && a.m_aucLoss[slot] == 0 && b.m_aucLoss[slot] == 0 && m == 0xFFu << a.m_aucShift[slot] &&
         a.m_aucShift[slot] % 8 == 0;
}

// 32-bit layouts with four 8-bit channels that differ at most in red and blue trading bytes 0
// and 2 (RGBA and BGRA): 1 for the exchange, 2 for the same layout, 0 for anything else.
int PfcByteLayoutMatch(const Masks& s, const Masks& d) {
  if (!PfcSameByte(s, d, Masks::GREEN) || !PfcSameByte(s, d, Masks::ALPHA)) return 0;
  if (PfcSameByte(s, d, Masks::RED) && PfcSameByte(s, d, Masks::BLUE)) {
    // Four full-byte masks reach all 32 bits only if they sit in four different bytes, so this
    // also excludes layouts in which two channels share a byte.
    const uint32_t all = s.m_auiMask[0] | s.m_auiMask[1] | s.m_auiMask[2] | s.m_auiMask[3];
    return all == 0xFFFFFFFFu ? 2 : 0;
  }
  const bool exchanged =
      s.m_aucLoss[Masks::RED] == 0 && s.m_aucLoss[Masks::BLUE] == 0 && d.m_aucLoss[Masks::RED] == 0 &&
      d.m_aucLoss[Masks::BLUE] == 0 &&
      ((s.m_auiMask[Masks::RED] == 0xFFu && s.m_auiMask[Masks::BLUE] == 0xFF0000u && d.m_auiMask[Masks::RED] == 0xFF0000u &&
        d.m_auiMask[Masks::BLUE] == 0xFFu) ||
       (s.m_auiMask[Masks::RED] == 0xFF0000u && s.m_auiMask[Masks::BLUE] == 0xFFu && d.m_auiMask[Masks::RED] == 0xFFu &&
        d.m_auiMask[Masks::BLUE] == 0xFF0000u));
  // Red and blue hold bytes 0 and 2, so green and alpha must fill 1 and 3. Which of them sits
  // where does not matter, since both layouts agree on it and those bytes are copied straight
  // across.
  return exchanged && (s.m_auiMask[Masks::GREEN] | s.m_auiMask[Masks::ALPHA]) == 0xFF00FF00u ? 1 : 0;
}

// Every channel read with the source masks, written with the destination masks.
template <uint32_t SB, uint32_t DB>
void PfcMasksToMasks(uint32_t w, uint32_t h, uint32_t db, uint8_t* d, const NiPalette*, const Masks& dm,
                     const uint8_t* s, uint32_t sb, const Masks& sm) {
  const uint32_t n = PfcPixels(w, h, db, DB, sb, SB);
  // Decided at compile time, so narrower pixels skip the layout test and go straight to the
  // general loop.
  if constexpr (SB == 4 && DB == 4) {
    // The common byte layouts: a copy, or bytes 0 and 2 exchanged, without per-channel shifts.
    const int match = PfcByteLayoutMatch(sm, dm);
    if (match == 2) {
      std::memcpy(d, s, size_t(n) * 4);
      return;
    }
    if (match == 1) {
      for (uint32_t i = 0; i < n; ++i, s += 4, d += 4) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = s[3];
      }
      return;
    }
  }
  for (uint32_t i = 0; i < n; ++i, s += SB, d += DB) {
    const uint32_t v = PfcLoad(s, SB);
    uint32_t out = 0;
    // Channels pass through an 8-bit value between Read and Write, so channels wider than 8 bits
    // do not keep their extra precision.
    for (uint32_t c = 0; c < 4; ++c) out |= dm.Write(c, sm.Read(c, v));
    PfcStore(d, DB, out);
  }
}

// Source bytes R, G, B (and A when WithAlpha) written through the destination masks.
template <uint32_t DB, bool WithAlpha>
void PfcBytesTo(uint32_t w, uint32_t h, uint32_t db, uint8_t* d, const NiPalette*, const Masks& dm, const uint8_t* s,
                uint32_t sb, const Masks&) {
  constexpr uint32_t SB = WithAlpha ? 4 : 3;
  const uint32_t n = PfcPixels(w, h, db, DB, sb, SB);
  const uint32_t alphaMax = PfcMax(dm, Masks::ALPHA);
  for (uint32_t i = 0; i < n; ++i, s += SB, d += DB) {
    // The source order is fixed by the format, so the source masks are ignored; only the
    // destination side needs shifting.
    uint32_t out = dm.Write(Masks::RED, s[0]) | dm.Write(Masks::GREEN, s[1]) | dm.Write(Masks::BLUE, s[2]);
    out |= WithAlpha ? dm.Write(Masks::ALPHA, s[3]) : alphaMax;
    PfcStore(d, DB, out);
  }
}

// RGB24 or RGBA32 to a 24-bit R, G, B or B, G, R destination; other masks write nothing.
template <uint32_t SB>
void PfcBytesTo24(uint32_t w, uint32_t h, uint32_t db, uint8_t* d, const NiPalette*, const Masks& dm,
                  const uint8_t* s, uint32_t sb, const Masks&) {
  const uint32_t n = PfcPixels(w, h, db, 3, sb, SB);
  const uint32_t red = dm.m_auiMask[Masks::RED];
  // Three-byte pixels in the same order need no loop. A four-byte source goes through the loop
  // below even without a reversal, because its alpha byte has to be dropped.
  if (red == 0xFF && SB == 3) {
    std::memcpy(d, s, size_t(n) * 3);
    return;
  }
  // Convert refuses such destinations before it gets here, so reaching this return would mean a
  // call from elsewhere.
  if (red != 0xFF && red != 0xFF0000) return;
  const bool reverse = red == 0xFF0000;
  for (uint32_t i = 0; i < n; ++i, s += SB, d += 3) {
    d[0] = reverse ? s[2] : s[0];
    d[1] = s[1];
    d[2] = reverse ? s[0] : s[2];
  }
}

// 16- or 32-bit values to bytes R, G, B (, A: 255 when the source has no alpha).
template <uint32_t SB, uint32_t DB>
void PfcToBytes(uint32_t w, uint32_t h, uint32_t db, uint8_t* d, const NiPalette*, const Masks&, const uint8_t* s,
                uint32_t sb, const Masks& sm) {
  const uint32_t n = PfcPixels(w, h, db, DB, sb, SB);
  // Tested once per level. Without this, a format that has no alpha mask would not be sure to come
  // out opaque.
  const bool alpha = sm.m_auiMask[Masks::ALPHA] != 0;
  for (uint32_t i = 0; i < n; ++i, s += SB, d += DB) {
    const uint32_t v = PfcLoad(s, SB);
    d[0] = sm.Read(Masks::RED, v);
    d[1] = sm.Read(Masks::GREEN, v);
    d[2] = sm.Read(Masks::BLUE, v);
    if (DB == 4) d[3] = alpha ? sm.Read(Masks::ALPHA, v) : 255;
  }
}

// 24-bit bytes to RGB24 (DB 3) or RGBA32 (DB 4); only for a source green mask of 0xFF00.
template <uint32_t DB>
void Pfc24ToBytes(uint32_t w, uint32_t h, uint32_t db, uint8_t* d, const NiPalette*, const Masks&, const uint8_t* s,
                  uint32_t sb, const Masks& sm) {
  if (sm.m_auiMask[Masks::GREEN] != 0xFF00) return;
  const uint32_t red = sm.m_auiMask[Masks::RED];
  const uint32_t n = PfcPixels(w, h, db, DB, sb, 3);
  // Equal byte order and size, so the level is copied whole. For RGBA32 the loop must run, since a
  // 255 alpha byte is inserted after each pixel.
  if (DB == 3 && red == 0xFF) {
    std::memcpy(d, s, size_t(n) * 3);
    return;
  }
  if (DB == 3 && red != 0xFF0000) return;
  const bool reverse = red == 0xFF0000;
  for (uint32_t i = 0; i < n; ++i, s += 3, d += DB) {
    d[0] = reverse ? s[2] : s[0];
    d[1] = s[1];
    d[2] = reverse ? s[0] : s[2];
    if (DB == 4) d[3] = 255;
  }
}

// du, dv (and luminance for SB 4) through the red, green and alpha slots.
template <uint32_t SB, uint32_t DB>
void PfcBumpTo(uint32_t w, uint32_t h, uint32_t db, uint8_t* d, const NiPalette*, const Masks& dm, const uint8_t* s,
               uint32_t sb, const Masks&) {
  const uint32_t n = PfcPixels(w, h, db, DB, sb, SB);
  const uint32_t lumaMax = PfcMax(dm, Masks::ALPHA);
  for (uint32_t i = 0; i < n; ++i, s += SB, d += DB) {
    // The slots are shared with colour formats: FromFormat puts the U offset in red, the V offset
    // in green and luminance in alpha. Blue has no counterpart and stays unwritten.
    uint32_t out = dm.Write(Masks::RED, s[0]) | dm.Write(Masks::GREEN, s[1]);
    out |= SB == 4 ? dm.Write(Masks::ALPHA, s[2]) : lumaMax;
    PfcStore(d, DB, out);
  }
}

// The palette's entries as R, G, B, A; entries past the palette are opaque black.
void PfcPaletteEntries(const NiPalette* palette, uint32_t count, NiPalette::Entry* out) {
  // A null palette counts as empty, so the whole output turns opaque black. Filling up to `count`
  // lets callers index without a range test.
  const uint32_t have = palette ? palette->GetNumEntries() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = i < have ? palette->GetEntries()[i] : NiPalette::Entry{0, 0, 0, 255};
  }
}

// The level's indices, one per byte. 4-bit levels hold height x (width / 2) bytes, high
// nibble first; pixels past the unpacked indices take index 0.
void PfcIndices(uint32_t w, uint32_t h, const uint8_t* s, uint32_t sb, bool fourBit, std::vector<uint8_t>& out) {
  const uint64_t n = uint64_t(w) * h;
  if (!fourBit) {
    out.assign(s, s + std::min<uint64_t>(n, sb));
    // If the buffer is shorter than the level, the missing pixels become index 0, so the result
    // has width x height indices in either branch.
    out.resize(size_t(n), 0);
    return;
  }
  out.assign(size_t(n), 0);
  const uint64_t bytes = std::min<uint64_t>(uint64_t(h) * (w / 2), sb);
  // The second condition keeps both writes inside `out`. With width 4 and height 2, 4 bytes give 8
  // indices, and a first byte of 0x12 gives index 1 and then 2.
  for (uint64_t i = 0; i < bytes && 2 * i + 1 < n; ++i) {
    out[size_t(2 * i)] = uint8_t(s[i] >> 4);
    out[size_t(2 * i + 1)] = uint8_t(s[i] & 0xF);
  }
}

// Indices through a table of finished destination values (16- or 32-bit destinations).
template <bool FourBit, uint32_t DB, bool PaletteAlpha>
void PfcPaletteTo(uint32_t w, uint32_t h, uint32_t db, uint8_t* d, const NiPalette* palette, const Masks& dm,
                  const uint8_t* s, uint32_t sb, const Masks&) {
  constexpr uint32_t entries = FourBit ? 16 : 256;
  NiPalette::Entry pal[256];
  PfcPaletteEntries(palette, entries, pal);
  uint32_t table[256];
  const uint32_t alphaMax = PfcMax(dm, Masks::ALPHA);
  for (uint32_t i = 0; i < entries; ++i) {
    // The mask work is done once per palette entry, 16 or 256 times, instead of once per pixel;
    // the pixel loop then just looks up and stores. Without palette alpha the entry's own alpha is
    // ignored and the pixel is opaque.
    table[i] = dm.Write(Masks::RED, pal[i].r) | dm.Write(Masks::GREEN, pal[i].g) | dm.Write(Masks::BLUE, pal[i].b) |
               (PaletteAlpha ? dm.Write(Masks::ALPHA, pal[i].a) : alphaMax);
  }
  std::vector<uint8_t> indices;
  PfcIndices(w, h, s, sb, FourBit, indices);
  const uint32_t n = uint32_t(std::min<uint64_t>(indices.size(), db / DB));
  // `entries` is a power of two, so the mask keeps the index within the filled part of the table;
  // in 4-bit mode entries 16 to 255 are uninitialised.
  for (uint32_t i = 0; i < n; ++i, d += DB) PfcStore(d, DB, table[indices[i] & (entries - 1)]);
}

// Indices to a 24-bit R, G, B or B, G, R destination; other masks write nothing.
template <bool FourBit>
void PfcPaletteTo24(uint32_t w, uint32_t h, uint32_t db, uint8_t* d, const NiPalette* palette, const Masks& dm,
                    const uint8_t* s, uint32_t sb, const Masks&) {
  const uint32_t red = dm.m_auiMask[Masks::RED];
  // Checked before the palette is expanded, so an unsupported layout leaves the destination
  // untouched.
  if (dm.m_auiMask[Masks::GREEN] != 0xFF00 || (red != 0xFF && red != 0xFF0000)) return;
  constexpr uint32_t entries = FourBit ? 16 : 256;
  NiPalette::Entry pal[256];
  PfcPaletteEntries(palette, entries, pal);
  std::vector<uint8_t> indices;
  PfcIndices(w, h, s, sb, FourBit, indices);
  const uint32_t n = uint32_t(std::min<uint64_t>(indices.size(), db / 3));
  const bool reverse = red == 0xFF0000;
  for (uint32_t i = 0; i < n; ++i, d += 3) {
    const NiPalette::Entry& e = pal[indices[i] & (entries - 1)];
    d[0] = reverse ? e.b : e.r;
    d[1] = e.g;
    d[2] = reverse ? e.r : e.b;
  }
}

bool PfcIsOneOf32(const Desc& f) { return f == Desc::BGRA8888 || f == Desc::ARGB8888 || f == Desc::RGBA32; }

// Level copies with a palette change instead of a routine.
enum class PfcPaletteCopy { NONE, ADD_ALPHA, DROP_ALPHA };

PfcPaletteCopy PfcFindPaletteCopy(const Desc& s, const Desc& d) {
  // The index size has to match on both sides, because the level bytes are copied unchanged; 4-bit
  // to 8-bit is not such a copy.
  if ((s == Desc::PAL4 && d == Desc::PALA4) || (s == Desc::PAL8 && d == Desc::PALA8)) return PfcPaletteCopy::ADD_ALPHA;
  if ((s == Desc::PALA4 && d == Desc::PAL4) || (s == Desc::PALA8 && d == Desc::PAL8)) return PfcPaletteCopy::DROP_ALPHA;
  return PfcPaletteCopy::NONE;
}

// Gives a half-open range. A negative level means the destination's whole chain, which the source
// must cover: 3 levels from a source of 5 gives 0 to 3 and ignores the rest, while 5 levels from a
// source of 3 fails. A single level has to exist on both sides.
bool PfcLevelRange(const NiPixelData& d, const NiPixelData& s, int32_t level, uint32_t& first, uint32_t& last) {
  if (level < 0) {
    if (s.GetNumMipmapLevels() < d.GetNumMipmapLevels()) return false;
    first = 0;
    last = d.GetNumMipmapLevels();
    return true;
  }
  if (uint32_t(level) >= d.GetNumMipmapLevels() || uint32_t(level) >= s.GetNumMipmapLevels()) return false;
  first = uint32_t(level);
  last = first + 1;
  return true;
}

void PfcCopyLevels(NiPixelData& d, const NiPixelData& s, uint32_t first, uint32_t last) {
  for (uint32_t face = 0; face < d.GetNumFaces(); ++face) {
    for (uint32_t l = first; l < last; ++l) {
      // Copies whole levels as raw bytes, which also suits block-compressed data. The face loop
      // relies on Convert having checked that both sides have the same number of faces.
      std::memcpy(d.GetPixels(l, face), s.GetPixels(l, face), std::min(d.GetSizeInBytes(l), s.GetSizeInBytes(l)));
    }
  }
}

}  // namespace

// Fits colour and bump formats into the same four slots: a slot takes its colour component, or the
// bump component when the first has no mask. Blue has no alternative and lists itself twice.
NiPixelChannelMasks NiPixelChannelMasks::FromFormat(const NiPixelFormatDesc& format) {
  NiPixelChannelMasks m;
  const int32_t components[4][2] = {{Desc::COMP_RED, Desc::COMP_OFFSET_U},
                                    {Desc::COMP_GREEN, Desc::COMP_OFFSET_V},
                                    {Desc::COMP_BLUE, Desc::COMP_BLUE},
                                    {Desc::COMP_ALPHA, Desc::COMP_LUMA}};
  for (uint32_t slot = 0; slot < 4; ++slot) {
    int32_t component = components[slot][0];
    if (format.GetMask(component) == 0) component = components[slot][1];
    const uint8_t bits = format.GetBits(component);
    m.m_auiMask[slot] = format.GetMask(component);
    m.m_aucShift[slot] = m.m_auiMask[slot] ? format.GetShift(component) : 0;
    // Loss is the number of low bits dropped from an 8-bit value: 5-bit red gives 3, 8 bits or
    // more give 0. An absent channel gets 8, so it can never pass for a full byte.
    m.m_aucLoss[slot] = m.m_auiMask[slot] ? uint8_t(bits >= 8 ? 0 : 8 - bits) : 8;
  }
  return m;
}

// Tests run from specific sources to general ones, and the order decides which routine wins. Null
// means there is no direct conversion, and Convert then returns false.
NiPixelFormatConverter::Routine NiPixelFormatConverter::Find(const NiPixelFormatDesc& s, const NiPixelFormatDesc& d) {
  const uint32_t dbits = d.GetBitsPerPixel();
  const bool dColour = PfcIsColourKind(d);
  const bool dBump = PfcIsBumpKind(d);
  if (s == Desc::PAL4 || s == Desc::PALA4) {
    const bool alpha = s == Desc::PALA4;
    // A 24-bit destination has no alpha, so both palette kinds share this routine.
    if (dColour && dbits == 24) return &PfcPaletteTo24<true>;
    if (dColour && dbits == 32) return alpha ? &PfcPaletteTo<true, 4, true> : &PfcPaletteTo<true, 4, false>;
    return nullptr;
  }
  if (s == Desc::PAL8 || s == Desc::PALA8) {
    const bool alpha = s == Desc::PALA8;
    if (dColour && dbits == 16) return alpha ? &PfcPaletteTo<false, 2, true> : &PfcPaletteTo<false, 2, false>;
    if (dColour && dbits == 24) return &PfcPaletteTo24<false>;
    if (dColour && dbits == 32) return alpha ? &PfcPaletteTo<false, 4, true> : &PfcPaletteTo<false, 4, false>;
    return nullptr;
  }
  if (s == Desc::RGB24) {
    if (dColour && dbits == 16) return &PfcBytesTo<2, false>;
    if (dColour && dbits == 24) return &PfcBytesTo24<3>;
    if (dColour && dbits == 32) return &PfcBytesTo<4, false>;
  }
  // Comes before the general cases so that BGRA8888 to RGBA32 gets the routine with the copy and
  // byte-exchange shortcuts, not PfcToBytes further down.
  if (PfcIsOneOf32(s) && PfcIsOneOf32(d)) return &PfcMasksToMasks<4, 4>;
  if (s == Desc::RGBA32) {
    if (dColour && dbits == 16) return &PfcBytesTo<2, true>;
    if (dColour && dbits == 24) return &PfcBytesTo24<4>;
    if (dColour && dbits == 32) return &PfcMasksToMasks<4, 4>;
  }
  if (s == Desc::BUMP16) {
    if (dBump && dbits == 16) return &PfcBumpTo<2, 2>;
    if (dBump && dbits == 32) return &PfcBumpTo<2, 4>;
  }
  if (s == Desc::BUMPLUMA32) {
    if (dBump && dbits == 16) return &PfcBumpTo<4, 2>;
    if (dBump && dbits == 32) return &PfcBumpTo<4, 4>;
  }
  if ((s == Desc::RGBA5551 && d == Desc::BGRA5551) || (s == Desc::BGRA5551 && d == Desc::RGBA5551)) {
    return &PfcMasksToMasks<2, 2>;
  }
  // From here on the source is some other colour format, and just RGBA32 and RGB24 are possible
  // targets. Reaching another colour format from there takes two conversions, for example through
  // RGBA32.
  if (!PfcIsColourKind(s)) return nullptr;
  const uint32_t sbits = s.GetBitsPerPixel();
  if (d == Desc::RGBA32) {
    if (sbits == 16) return &PfcToBytes<2, 4>;
    if (sbits == 24) return &Pfc24ToBytes<4>;
    if (sbits == 32) return &PfcToBytes<4, 4>;
  }
  if (d == Desc::RGB24) {
    if (sbits == 16) return &PfcToBytes<2, 3>;
    if (sbits == 24) return &Pfc24ToBytes<3>;
    if (sbits == 32) return &PfcToBytes<4, 3>;
  }
  return nullptr;
}

bool NiPixelFormatConverter::Convert(NiPixelData& d, const NiPixelData& s, int32_t level) {
  // Sizes are compared at level 0 only. Deeper levels depend on the copies and routines being cut
  // to the smaller buffer.
  if (d.GetWidth(0) != s.GetWidth(0) || d.GetHeight(0) != s.GetHeight(0) || d.GetNumFaces() != s.GetNumFaces()) {
    return false;
  }
  uint32_t first = 0;
  uint32_t last = 0;
  if (!PfcLevelRange(d, s, level, first, last)) return false;
  const Desc& sf = s.GetPixelFormat();
  const Desc& df = d.GetPixelFormat();
  // Equal formats need no routine, so this is also the one path on which a compressed destination
  // succeeds.
  if (sf == df) {
    PfcCopyLevels(d, s, first, last);
    if (NiPalette* palette = s.GetPalette()) {
      // An existing destination palette is overwritten in place, so pointers to it stay valid and
      // see the new entries. If the source has no palette, the destination keeps its own.
      if (d.GetPalette()) {
        *d.GetPalette() = *palette;
      } else {
        d.SetPalette(new NiPalette(*palette));
      }
    }
    return true;
  }
  if (df.IsCompressed()) return false;
  if (df.GetBitsPerPixel() == 24) {
    const uint32_t red = df.GetMask(Desc::COMP_RED);
    // The 24-bit routines return without writing for other masks; refusing here keeps Convert from
    // reporting success on an untouched destination.
    if (df.GetMask(Desc::COMP_GREEN) != 0xFF00 || (red != 0xFF && red != 0xFF0000)) return false;
  }
  // The code below dereferences the source palette when adding alpha, and the lookup routines
  // would turn the image black without one.
  if (sf.IsPalettized() && !s.GetPalette()) return false;

  // Has to be settled before Find, which returns null for palettized destinations.
  const PfcPaletteCopy copy = PfcFindPaletteCopy(sf, df);
  if (copy != PfcPaletteCopy::NONE) {
    PfcCopyLevels(d, s, first, last);
    const uint32_t count = sf.GetBitsPerPixel() == 4 ? 16 : 256;
    NiPalette::Entry entries[256];
    const NiPalette* palette = s.GetPalette();
    if (copy == PfcPaletteCopy::ADD_ALPHA) {
      // Adding alpha keeps the palette's own length, up to 256 entries, while dropping it pads to
      // the full 16 or 256. Either way alpha ends at 255, so a PALA8 entry with alpha 100 comes
      // out opaque.
      const uint32_t n = std::min(palette->GetNumEntries(), 256u);
      std::copy(palette->GetEntries(), palette->GetEntries() + n, entries);
      for (uint32_t i = 0; i < n; ++i) entries[i].a = 255;
      d.SetPalette(new NiPalette(true, n, entries));
    } else {
      PfcPaletteEntries(palette, count, entries);
      for (uint32_t i = 0; i < count; ++i) entries[i].a = 255;
      d.SetPalette(new NiPalette(false, count, entries));
    }
    return true;
  }

  const Routine routine = Find(sf, df);
  if (!routine) return false;
  // Both layouts are the same for the whole image, so the masks are built once, ahead of the face
  // and level loops.
  const Masks dm = Masks::FromFormat(df);
  const Masks sm = Masks::FromFormat(sf);
  for (uint32_t face = 0; face < d.GetNumFaces(); ++face) {
    for (uint32_t l = first; l < last; ++l) {
      // The pixel count comes from the destination's level size; the source contributes its byte
      // size, which the routines use as a limit on reading.
      routine(d.GetWidth(l), d.GetHeight(l), d.GetSizeInBytes(l), d.GetPixels(l, face), s.GetPalette(), dm,
              s.GetPixels(l, face), s.GetSizeInBytes(l), sm);
    }
  }
  return true;
}
