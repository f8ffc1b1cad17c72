// The renderer's texture format side: the 22 templates, the four tables of formats the device
// accepts with their default formats and images, and the two choices of a texture's format.
#include <array>
#include <cstring>
#include <initializer_list>

#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

using Desc = NiPixelFormatDesc;
using Ch = NiPixelFormatDesc::Channel;
using enum NiPixelFormatDesc::Component;
using enum NiPixelFormatDesc::Representation;

constexpr int32_t kLastKind = 14;

constexpr Ch Norm(int32_t component, uint8_t bits) { return Ch{component, REP_NORM_INT, bits, 0}; }
constexpr Ch Signed(int32_t component, uint8_t bits) { return Ch{component, REP_NORM_INT, bits, 1}; }
constexpr Ch Padding(uint8_t bits) { return Ch{COMP_PADDING, REP_UNKNOWN, bits, 0}; }

struct Template {
  bool present;
  D3DFORMAT format;
  Desc desc;
};

// Channels are listed from the lowest bits up, the reverse of the Direct3D name: X1R5G5B5 starts
// with blue, and 5 + 5 + 5 + 1 fills its 16 bits.
Template Make(D3DFORMAT format, int32_t kind, uint8_t bits, std::initializer_list<Ch> channels) {
  return Template{true, format, Desc(kind, bits, channels.begin(), uint32_t(channels.size()))};
}

// A template that is one of the engine's fixed descriptors.
Template Fixed(D3DFORMAT format, const Desc& desc) { return Template{true, format, desc}; }

// Indexed by slot number, the same number the format tables and the search lists below use. The
// array is built once, on the first call, and keeps its address, so pointers into it stay good for
// the rest of the run. Slots 6 and 7 are left with `present` false.
const std::array<Template, NiDX9Renderer::TEX_NUM>& Templates() {
  static const std::array<Template, NiDX9Renderer::TEX_NUM> templates = [] {
    std::array<Template, NiDX9Renderer::TEX_NUM> t{};
    t[0] = Make(D3DFMT_X1R5G5B5, Desc::FORMAT_RGB, 16,
                {Norm(COMP_BLUE, 5), Norm(COMP_GREEN, 5), Norm(COMP_RED, 5), Padding(1)});
    t[1] = Fixed(D3DFMT_R5G6B5, Desc::BGR565);
    t[2] = Make(D3DFMT_X8R8G8B8, Desc::FORMAT_RGB, 32,
                {Norm(COMP_BLUE, 8), Norm(COMP_GREEN, 8), Norm(COMP_RED, 8), Padding(8)});
    t[3] = Fixed(D3DFMT_A1R5G5B5, Desc::BGRA5551);
    t[4] = Fixed(D3DFMT_A4R4G4B4, Desc::BGRA4444);
    t[5] = Fixed(D3DFMT_A8R8G8B8, Desc::BGRA8888);
    t[8] = Fixed(D3DFMT_DXT1, Desc::DXT1);
    t[9] = Fixed(D3DFMT_DXT3, Desc::DXT3);
    t[10] = Fixed(D3DFMT_DXT5, Desc::DXT5);
    t[11] = Fixed(D3DFMT_V8U8, Desc::BUMP16);
    t[12] = Make(D3DFMT_L6V5U5, Desc::FORMAT_BUMPLUMA, 16,
                 {Signed(COMP_OFFSET_U, 5), Signed(COMP_OFFSET_V, 5), Norm(COMP_LUMA, 6)});
    t[13] = Fixed(D3DFMT_X8L8V8U8, Desc::BUMPLUMA32);
    t[14] = Make(D3DFMT_L8, Desc::FORMAT_ONE_CHANNEL, 8, {Norm(COMP_LUMA, 8)});
    t[15] = Make(D3DFMT_A8, Desc::FORMAT_ONE_CHANNEL, 8, {Norm(COMP_ALPHA, 8)});
    t[16] = Fixed(D3DFMT_R16F, Desc::R16F);
    t[17] = Fixed(D3DFMT_G16R16F, Desc::G16R16F);
    t[18] = Fixed(D3DFMT_A16B16G16R16F, Desc::A16B16G16R16F);
    t[19] = Fixed(D3DFMT_R32F, Desc::R32F);
    t[20] = Fixed(D3DFMT_G32R32F, Desc::G32R32F);
    t[21] = Fixed(D3DFMT_A32B32G32R32F, Desc::A32B32G32R32F);
    return t;
  }();
  return templates;
}

using Table = NiDX9Renderer::TextureFormatTable;

// The first slot of the list that is filled (and, with a source, that the reader can
// convert it to).
class SlotSearch {
public:
  SlotSearch(const Table& table, const Desc* source) : m_table(table), m_source(source) {
    m_reader = NiImageFileReader::GetInstance();
  }
  const Desc* First(std::initializer_list<uint32_t> slots) const {
    for (uint32_t slot : slots) {
      if (const Desc* desc = Usable(slot)) return desc;
    }
    return nullptr;
  }
  // Without a source a filled slot is enough. With one, the image reader must also be able to
  // convert to it, so a null reader makes the whole search come back empty. The result points into
  // the table and lasts until the slot is refilled.
  const Desc* Usable(uint32_t slot) const {
    const Desc* desc = m_table.Get(slot);
    if (!desc || !m_source) return desc;
    return m_reader && m_reader->CanConvertPixelData(*m_source, *desc) ? desc : nullptr;
  }

private:
  const Table& m_table;
  const Desc* m_source;
  NiImageFileReader* m_reader = nullptr;
};

// The rule every source kind ends with: float layouts by channel width and count, then block
// formats for compressed layouts, then colour with alpha.
const Desc* GeneralRule(const SlotSearch& search, const Desc& source, int32_t layout, int32_t alpha) {
  int32_t component = 0;
  int32_t representation = 0;
  uint8_t bits = 0;
  bool isSigned = false;
  // Channel 0 speaks for the whole pixel: a half or float channel of 16 or 32 bits takes the float
  // path, and if nothing there is usable the colour rules further down still apply.
  if (source.GetChannel(0, component, representation, bits, isSigned) &&
      (representation == REP_HALF || representation == REP_FLOAT) && (bits == 16 || bits == 32)) {
    const uint32_t n = source.GetNumChannels();
    const Desc* found = nullptr;
    // Half sources go to 32-bit floats before they add channels. One channel tries 16, 19, 17, 20,
    // 18, 21; two start at 17; three or more start at 18, since a narrower slot would drop
    // channels.
    if (bits == 16) {
      if (n < 2 && (found = search.First({16, 19}))) return found;
      if (n < 3 && (found = search.First({17, 20}))) return found;
      if ((found = search.First({18, 21}))) return found;
    } else {
      // Sources of 32 bits keep their precision first: one channel tries 19, 20, 21 and turns to
      // the half formats 16, 17, 18 after those.
      if (n < 2 && (found = search.First({19}))) return found;
      if (n < 3 && (found = search.First({20}))) return found;
      if ((found = search.First({21}))) return found;
      if (n < 2 && (found = search.First({16}))) return found;
      if (n < 3 && (found = search.First({17}))) return found;
      if ((found = search.First({18}))) return found;
    }
  }
  const Desc* found = nullptr;
  if (layout == NiTexture::COMPRESSED) {
    // Slot 8, DXT1, can hold one bit of alpha, enough for binary alpha; otherwise DXT3 and DXT5,
    // with fuller alpha, come first.
    found = alpha == NiTexture::ALPHA_BINARY ? search.First({8, 9, 10}) : search.First({9, 10, 8});
    if (found) return found;
  }
  if (layout == NiTexture::HIGH_COLOR_16) {
    return alpha == NiTexture::ALPHA_BINARY ? search.First({3, 4, 5}) : search.First({4, 5, 3});
  }
  // Reached by the remaining layouts and by compressed ones without a usable block format.
  if ((found = search.First({5}))) return found;
  return alpha == NiTexture::ALPHA_BINARY ? search.First({3, 4}) : search.First({4, 3});
}

}  // namespace

// The bare template, whether or not a device accepts it; null for a slot past the end or without a
// template. The table copies made by InitTextureFormatTable also carry the device format and slot
// number set there.
const NiPixelFormatDesc* NiDX9Renderer::GetTextureFormatTemplate(uint32_t slot) {
  return slot < TEX_NUM && Templates()[slot].present ? &Templates()[slot].desc : nullptr;
}

// Picks a slot for pixels that exist already, so a candidate must be in the table and convertible
// from the source. The bump-map layout decides first, then the source's kind, and several kinds
// without an answer of their own end in GeneralRule. Null means no usable format; a result belongs
// to the table.
const NiPixelFormatDesc* NiDX9Renderer::ChooseTextureFormat(const NiPixelFormatDesc& source,
                                                            const NiTexture::FormatPrefs& prefs,
                                                            const TextureFormatTable& table) {
  if (!(source.m_ucFlags & 1) || source.m_uiTiling != 0) return nullptr;
  const SlotSearch search(table, &source);
  const int32_t layout = prefs.m_ePixelLayout;
  const int32_t alpha = prefs.m_eAlphaFmt;
  const int32_t kind = source.GetFormat();
  if (layout == NiTexture::BUMPMAP) {
    return kind == Desc::FORMAT_BUMPLUMA || kind == Desc::FORMAT_RGBA ? search.First({13, 12, 11})
                                                                       : search.First({11, 13, 12});
  }
  if (kind < 0 || kind > kLastKind) return nullptr;
  const Desc* found = nullptr;
  switch (kind) {
    case Desc::FORMAT_RGB:
    case Desc::FORMAT_PAL:
      if (layout == NiTexture::COMPRESSED && (found = search.First({8, 9, 10}))) return found;
      // A 16-bit preference tries 565 and 555 before the 32-bit slots, other preferences the
      // reverse. The 16-bit formats with alpha, 3 and 4, come last.
      found = layout == NiTexture::HIGH_COLOR_16 ? search.First({1, 0, 2, 5}) : search.First({2, 5, 1, 0});
      return found ? found : search.First({3, 4});
    case Desc::FORMAT_DXT1:
    case Desc::FORMAT_DXT3:
    case Desc::FORMAT_DXT5:
      // Block-compressed pixels keep their own format unless an uncompressed layout was asked for.
      // The sum needs DXT1, DXT3 and DXT5 to follow one another both as kinds and as slots: DXT5
      // is offset 2, so slot TEX_DXT1 + 2. If that slot is not usable, GeneralRule may still find
      // another format.
      if (layout != NiTexture::HIGH_COLOR_16 && layout != NiTexture::TRUE_COLOR_32 &&
          (found = search.Usable(TEX_DXT1 + uint32_t(kind - Desc::FORMAT_DXT1)))) {
        return found;
      }
      break;
    case 7:
    case 10:
      return nullptr;
    case Desc::FORMAT_BUMP:
      return search.First({11, 13, 12});
    case Desc::FORMAT_BUMPLUMA:
      return search.First({12, 13, 11});
    case Desc::FORMAT_ONE_CHANNEL:
      if ((found = search.Usable(alpha == NiTexture::ALPHA_SMOOTH ? TEX_A8 : TEX_L8))) return found;
      break;
    default:
      break;
  }
  return GeneralRule(search, source, layout, alpha);
}

// Picks a format from preferences alone, with no pixels to convert, so a filled slot is enough.
// Defaults are resolved first: default layout and alpha become 32-bit without alpha and try slots
// 2, 5, 1, 0, 3, 4 in that order.
const NiPixelFormatDesc* NiDX9Renderer::ChooseFormatFromPrefs(const NiTexture::FormatPrefs& prefs,
                                                              const TextureFormatTable& table) {
  const SlotSearch search(table, nullptr);
  int32_t layout = prefs.m_ePixelLayout;
  int32_t alpha = prefs.m_eAlphaFmt;
  if (layout == NiTexture::PIX_DEFAULT) layout = NiTexture::TRUE_COLOR_32;
  if (alpha == NiTexture::ALPHA_DEFAULT) alpha = NiTexture::ALPHA_NONE;
  if (alpha < 0 || alpha > NiTexture::ALPHA_SMOOTH || layout < 0 || layout > NiTexture::FLOAT_COLOR_128) return nullptr;
  const Desc* found = nullptr;
  // InitTextureFormatTable leaves both palette slots alone, so with the tables it fills a
  // palettised layout goes on to the compressed case below.
  if (layout == NiTexture::PALETTIZED_8 || layout == NiTexture::PALETTIZED_4) {
    if ((found = search.Usable(alpha == NiTexture::ALPHA_NONE ? TEX_PAL8 : TEX_PALA8))) return found;
  }
  // For smooth alpha slot 3 is left out, since its single alpha bit cannot hold a gradient; the
  // answer is null rather than that format. The 32-bit order below does the same.
  auto highColour = [&]() -> const Desc* {
    if (alpha == NiTexture::ALPHA_NONE) return search.First({1, 0, 2, 5, 3, 4});
    if (alpha == NiTexture::ALPHA_BINARY) return search.First({3, 4, 5});
    return search.First({4, 5});
  };
  auto trueColour = [&]() -> const Desc* {
    if (alpha == NiTexture::ALPHA_NONE) return search.First({2, 5, 1, 0, 3, 4});
    if (alpha == NiTexture::ALPHA_BINARY) return search.First({5, 3, 4});
    return search.First({5, 4});
  };
  switch (layout) {
    case NiTexture::PALETTIZED_8:
    case NiTexture::COMPRESSED:
    case NiTexture::PALETTIZED_4:
      if ((found = search.Usable(alpha == NiTexture::ALPHA_SMOOTH ? TEX_DXT3 : TEX_DXT1))) return found;
      return highColour();
    case NiTexture::HIGH_COLOR_16: return highColour();
    case NiTexture::TRUE_COLOR_32: return trueColour();
    case NiTexture::BUMPMAP:
      if ((found = search.Usable(TEX_BUMPLUMA888))) return found;
      found = alpha == NiTexture::ALPHA_NONE ? search.First({11, 12}) : search.First({12, 11});
      return found ? found : trueColour();
    case NiTexture::SINGLE_COLOR_8:
      return alpha == NiTexture::ALPHA_NONE ? search.First({14, 1, 0, 2, 5, 3, 4}) : search.First({15, 3, 4, 5});
    // Half precision starts at slot 16 and accepts wider channels or more of them; the 32-bit case
    // below uses up the full-float slots before it gives up precision.
    case NiTexture::SINGLE_COLOR_16: return search.First({16, 19, 17, 20, 18, 21});
    case NiTexture::SINGLE_COLOR_32: return search.First({19, 20, 21, 16, 17, 18});
    case NiTexture::DOUBLE_COLOR_32: return search.First({17, 20, 18, 21});
    case NiTexture::DOUBLE_COLOR_64: return search.First({20, 21, 17, 18});
    case NiTexture::FLOAT_COLOR_32:
    case NiTexture::FLOAT_COLOR_64: return search.First({18, 21});
    case NiTexture::FLOAT_COLOR_128: return search.First({21, 18});
    default: return nullptr;
  }
}

const NiPixelFormatDesc* NiDX9Renderer::FindClosestPixelFormat(const NiTexture::FormatPrefs& prefs) const {
  return ChooseFormatFromPrefs(prefs, m_akTextureFormats[TABLE_TEXTURE]);
}

const NiDX9Renderer::TextureFormatTable& NiDX9Renderer::GetTextureFormatTable(uint32_t table) const {
  return m_akTextureFormats[table < TABLE_NUM ? table : TABLE_TEXTURE];
}

const NiPixelFormatDesc* NiDX9Renderer::GetDefaultTextureFormat(uint32_t table) const {
  return table < TABLE_NUM ? m_apkDefaultFormat[table] : nullptr;
}

NiPixelData* NiDX9Renderer::GetDefaultTextureImage(uint32_t table) const {
  return table < TABLE_NUM ? m_aspDefaultImage[table].Get() : nullptr;
}

void NiDX9Renderer::InitTextureFormatTable(TextureFormatTable& table, bool renderTarget,
                                           D3DRESOURCETYPE resourceType) {
  IDirect3D9* d3d = GetDirect3D();
  // A render-target table holds what the device can render to.
  const DWORD usage = renderTarget ? D3DUSAGE_RENDERTARGET : 0;
  for (uint32_t slot = 0; slot < TEX_NUM; ++slot) {
    if (slot == TEX_PAL8 || slot == TEX_PALA8) continue;
    const Template& t = Templates()[slot];
    auto copy = std::make_unique<NiPixelFormatDesc>(t.desc);
    copy->SetDeviceFormat(int32_t(t.format));
    // The slot number travels with the descriptor; GetFormatIndex and the default texture slot
    // read it back from here.
    copy->m_uiExtraData = slot;
    // Emptied before the check, so that a format accepted by an earlier device does not linger.
    // Pointers taken from this slot before end here, which is why the default formats are chosen
    // again after the tables are filled.
    table.m_aspSlots[slot].reset();
    if (d3d && SUCCEEDED(d3d->CheckDeviceFormat(m_uiAdapter, m_eDevType, m_eAdapterFormat, usage, resourceType,
                                                t.format))) {
      table.m_aspSlots[slot] = std::move(copy);
    }
  }
}

// The order matters: the default formats are chosen from the filled tables, and the two-texel
// texture uses the default of the plain texture table. It is not made when the defaults fail.
bool NiDX9Renderer::InitTextureDefaults() {
  InitTextureFormatTable(m_akTextureFormats[TABLE_TEXTURE], false, D3DRTYPE_TEXTURE);
  InitTextureFormatTable(m_akTextureFormats[TABLE_RENDERTARGET], true, D3DRTYPE_TEXTURE);
  InitTextureFormatTable(m_akTextureFormats[TABLE_CUBE], false, D3DRTYPE_CUBETEXTURE);
  InitTextureFormatTable(m_akTextureFormats[TABLE_CUBE_RENDERTARGET], true, D3DRTYPE_CUBETEXTURE);
  return CreateDefaultTextureImages() && CreateTwoTexelTexture();
}

bool NiDX9Renderer::CreateTwoTexelTexture() {
  const NiPixelFormatDesc* plain = m_apkDefaultFormat[TABLE_TEXTURE];
  if (!plain) return false;
  NiPixelDataPtr texels = new NiPixelData(2, 1, *plain);
  if (uint8_t* bytes = texels->GetPixels()) {
    // Black, then white.
    if (plain->GetBitsPerPixel() == 16) {
      // Copied with an explicit length because the literal holds zero bytes: two texels of 16 bits
      // are 4 bytes, two of 32 bits are 8.
      std::memcpy(bytes, "\x00\x00\xFF\xFF", 4);
    } else if (plain->GetBitsPerPixel() == 32) {
      std::memcpy(bytes, "\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 8);
    }
  }
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = NiTexture::PIX_DEFAULT;
  prefs.m_eAlphaFmt = NiTexture::ALPHA_NONE;
  prefs.m_eMipMapped = NiTexture::MIP_NO;
  m_spTwoTexelTexture = NiSourceTexture::Create(texels, prefs);
  return true;
}

// Gives each table its first filled slot of kOrder as default, with a small white image in that
// format. Only the plain texture table must have one; the others may stay null without failing the
// call.
bool NiDX9Renderer::CreateDefaultTextureImages() {
  static const uint32_t kOrder[] = {TEX_RGB565, TEX_RGB555, TEX_RGB888, TEX_RGBA4444, TEX_RGBA5551, TEX_RGBA8888};
  for (uint32_t table = 0; table < TABLE_NUM; ++table) {
    m_apkDefaultFormat[table] = nullptr;
    for (uint32_t slot : kOrder) {
      if ((m_apkDefaultFormat[table] = m_akTextureFormats[table].Get(slot))) break;
    }
    // A table without a default keeps no image of an earlier device's format.
    m_aspDefaultImage[table] = nullptr;
    if (!m_apkDefaultFormat[table]) continue;
    NiPixelDataPtr image = new NiPixelData(4, 4, *m_apkDefaultFormat[table], 1, 1);
    // All bits set is white with full alpha in the six candidate formats. For 565, level 0 is 4 x
    // 4 x 2 = 32 bytes.
    if (uint8_t* bytes = image->GetPixels()) std::memset(bytes, 0xFF, image->GetSizeInBytes(0));
    m_aspDefaultImage[table] = image;
  }
  const NiPixelFormatDesc* plain = m_apkDefaultFormat[TABLE_TEXTURE];
  if (!plain) {
    m_eDefaultTextureSlot = TEX_NUM;
    return false;
  }
  NiTexture::SetDefaultTextureFormat(*plain);
  m_eDefaultTextureSlot = plain->m_uiExtraData;
  return true;
}
