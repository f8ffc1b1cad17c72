/*
 * Turns image names into drawable images and draws them by queuing quads on a screen object. A
 * name is split into an imageset and an image, the imageset is fetched from the screen module, and
 * the image found there is returned as a counted reference. A static image borrows its imageset's
 * texture and blend state, so its draws go through PrepareDraw first, which loads the texture and
 * makes the imageset current before quads are added. A dynamic image has its own screen object,
 * which needs a successful SetSize before pixels or draws have any effect.
 */
#include "engine/screen/GeImage.h"

#include <d3dx9.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/screen/GeDefaultTextureAnim.h"
#include "engine/screen/GeDynamicImageset.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeLog.h"

namespace {

// DrawBlended puts this pair back after its flush, so later draws from the same imageset blend
// with it again.
constexpr uint32_t kBlendSrcAlpha = 6;
constexpr uint32_t kBlendInvSrcAlpha = 7;

// Matching is case-sensitive: "center" is not "Center" and falls through to stretched, as null
// does.
int32_t ParseAlign(const char* text, const char* start, const char* end) {
  if (!text) return GE_ALIGN_STRETCHED;
  if (std::strcmp(text, start) == 0) return GE_ALIGN_START;
  if (std::strcmp(text, "Center") == 0) return GE_ALIGN_CENTRE;
  if (std::strcmp(text, end) == 0) return GE_ALIGN_END;
  return GE_ALIGN_STRETCHED;
}

// Inverse of ParseAlign for the four codes. An unknown code such as 7 gives "Stretched", which
// parses back to 3, so a round trip settles on a valid code.
const char* AlignName(int32_t code, const char* start, const char* end) {
  switch (code) {
    case GE_ALIGN_START:
      return start;
    case GE_ALIGN_CENTRE:
      return "Center";
    case GE_ALIGN_END:
      return end;
    default:
      return "Stretched";
  }
}

// A three-letter "tga" or "dds" after the dot, ASCII case-insensitive.
bool IsTextureExtension(std::string_view ext) {
  // The length test keeps the three-byte copy in bounds and rejects longer tails such as "tga.x".
  if (ext.size() != 3) return false;
  char lower[3];
  for (int i = 0; i < 3; ++i) lower[i] = ext[i] >= 'A' && ext[i] <= 'Z' ? char(ext[i] - 'A' + 'a') : ext[i];
  const std::string_view l(lower, 3);
  return l == "tga" || l == "dds";
}

GePoint Extent(const GeSize& size) { return GePoint{size.w, size.h}; }

}  // namespace

// ---- alignment ------------------------------------------------------------------------------------

int32_t ParseHorizontalAlign(const char* text) { return ParseAlign(text, "Left", "Right"); }
int32_t ParseVerticalAlign(const char* text) { return ParseAlign(text, "Top", "Bottom"); }
const char* HorizontalAlignName(int32_t code) { return AlignName(code, "Left", "Right"); }
const char* VerticalAlignName(int32_t code) { return AlignName(code, "Top", "Bottom"); }

// With dest {10, 20, 100, 50} and size {40, 30}, centre gives x = 10 + 60 * 0.5 = 40 and y = 20 +
// 20 * 0.5 = 30, while end gives x = 70 and y = 40. A size larger than dest is not shrunk:
// centred, it hangs over both sides equally. The two axes are independent, so one may stretch
// while the other keeps its natural size.
GeRect GeAlignRect(const GeRect& dest, const GeSize& size, int32_t hAlign, int32_t vAlign) {
  GeRect r{dest.x, dest.y, size.w, size.h};
  if (hAlign == GE_ALIGN_CENTRE) r.x += (dest.w - size.w) * 0.5f;
  if (hAlign == GE_ALIGN_END) r.x = dest.x + dest.w - size.w;
  if (hAlign == GE_ALIGN_STRETCHED) r.w = dest.w;
  if (vAlign == GE_ALIGN_CENTRE) r.y += (dest.h - size.h) * 0.5f;
  if (vAlign == GE_ALIGN_END) r.y = dest.y + dest.h - size.h;
  if (vAlign == GE_ALIGN_STRETCHED) r.h = dest.h;
  return r;
}

namespace {

// The nine target cells of the area (snapped to pixels) in row order.
void NineGridCells(const GeRect& area, const GeStaticImageImpl& image, GeRect cells[9]) {
  // Edges keep their texel size and only the middle row and column stretch. A 100 x 40 area at the
  // origin with side edges of 8 and top and bottom edges of 4 has columns at 0, 8 and 92 and a
  // centre cell of 84 x 32. An area narrower than both side edges gives a negative middle width,
  // which DrawNineGrid skips.
  const GeRect a = GeRect::SnapToPixels(area);
  const float l = image.GetLeftEdge(), r = image.GetRightEdge(), t = image.GetTopEdge(), b = image.GetBottomEdge();
  const float xs[3] = {a.x, a.x + l, a.x + a.w - r};
  const float ws[3] = {l, a.w - l - r, r};
  const float ys[3] = {a.y, a.y + t, a.y + a.h - b};
  const float hs[3] = {t, a.h - t - b, b};
  for (int cell = 0; cell < 9; ++cell) cells[cell] = GeRect{xs[cell % 3], ys[cell / 3], ws[cell % 3], hs[cell / 3]};
}

}  // namespace

GeRect GeNineGridCellRect(const GeRect& area, const GeStaticImageImpl& image, int cell) {
  // An index outside the grid yields an empty rectangle instead of reading past the array.
  if (cell < 0 || cell > 8) return {};
  GeRect cells[9];
  NineGridCells(area, image, cells);
  return cells[cell];
}

// ---- names ----------------------------------------------------------------------------------------

GeCountedPtr<GeImage> GeImageFromName(std::string_view name, bool reportMissing) {
  if (name.empty()) return {};
  std::string imageset(name), image;
  // The split is at the first dot: "Common.Button" is image "Button" of "Common", and "a.b.c" is
  // image "b.c" of "a". "panel.tga" stays whole with an empty image name, which finds the unnamed
  // full-texture image added by GeImagesetImpl::Setup. A trailing dot also leaves the name whole.
  const size_t dot = name.find('.');
  if (dot != std::string_view::npos && dot + 1 < name.size()) {
    const std::string_view after = name.substr(dot + 1);
    if (!IsTextureExtension(after)) {
      imageset.assign(name.substr(0, dot));
      image.assign(after);
    }
  }
  GeScreenModuleImpl* module = GeScreenModuleImpl::Peek();
  GeImageset* set = module ? module->GetImageset(imageset.c_str(), false) : nullptr;
  if (!set) return {};
  GeCountedPtr<GeImage> found = set->GetImage(image.c_str());
  if (!found && reportMissing && !image.empty()) {
    // A layout or skin naming an image its imageset lacks draws nothing there; said once a name.
    static std::mutex lock;
    // Static, so the record lasts for the whole run; the mutex guards it because names may be
    // resolved from more than one thread.
    static std::set<std::string> told;
    const std::lock_guard<std::mutex> hold(lock);
    if (told.insert(std::string(name)).second)
      WriteLog("UI", GE_LOG_ERROR, ("Imageset " + imageset + " has no image " + image).c_str());
  }
  return found;
}

std::string GeImageToName(const GeImage* image) {
  if (!image) return {};
  const GeImageset* set = image->GetImageset();
  const std::string setName = set ? set->GetName() : "";
  // The unnamed full-texture image is written as its imageset's name alone, the form
  // GeImageFromName reads back.
  if (!*image->GetName()) return setName;
  return setName + "." + image->GetName();
}

std::string GeMakeIconImageName(std::string_view name, bool dotted) {
  if (name.empty()) return {};
  // The dotted form addresses an image within "Icons". The "//" form has no dot of its own, so
  // "Icons//sword" is looked up whole as an imageset name.
  return std::string("Icons") + (dotted ? "." : "//") + std::string(name);
}

std::string GeMakeDynamicImageName(std::string_view key) {
  if (key.empty()) return {};
  // Later dots in the key do no harm, since lookup splits at the first one: "Dynamics.a.b" asks
  // for image "a.b". A key of "tga" or "dds" would be taken for a file extension instead.
  return "Dynamics." + std::string(key);
}

// The use is counted on the image's imageset, not on the image. Dynamic images ignore it, yet the
// result is still true because the name resolved.
bool GeAddImageUse(std::string_view name) {
  GeCountedPtr<GeImage> image = GeImageFromName(name);
  if (image) image->AddUse();
  return bool(image);
}

bool GeRemoveImageUse(std::string_view name) {
  GeCountedPtr<GeImage> image = GeImageFromName(name);
  if (image) image->RemoveUse();
  return bool(image);
}

// ---- GeImageImpl ----------------------------------------------------------------------------------

GeImageset* GeImageImpl::GetImageset() const { return m_pkOwner; }

// Only starts or completes loading; the result is dropped, so callers ask IsReady to learn whether
// the real texture is there.
void GeImageImpl::RequestTexture() {
  if (m_pkOwner) m_pkOwner->EnsureTexture();
}

bool GeImageImpl::IsReady() const { return m_pkOwner && m_pkOwner->IsLoaded() && m_pkOwner->IsReady(); }

void GeImageImpl::AddUse() {
  if (m_pkOwner) m_pkOwner->AddUse();
}

void GeImageImpl::RemoveUse() {
  if (m_pkOwner) m_pkOwner->RemoveUse();
}

// ---- GeStaticImageImpl ----------------------------------------------------------------------------

GeStaticImageImpl::GeStaticImageImpl(GeImagesetImpl* owner, const char* name, const GeRect& rect, float left,
                                     float right, float top, float bottom)
    : GeImageImpl(owner, name), m_kRect(rect) {
  // For rect {32, 0, 64, 32} with side edges 8 and top and bottom edges 4, the columns start at
  // 32, 40 and 88 with widths 8, 48 and 8, so the centre cell is {40, 4, 48, 24}. The edge sizes
  // are not stored separately: the edge getters read them back from cells 0, 2 and 6. With zero
  // edges, cell 4 is the whole rectangle.
  const float xs[3] = {rect.x, rect.x + left, rect.x + rect.w - right};
  const float ws[3] = {left, rect.w - left - right, right};
  const float ys[3] = {rect.y, rect.y + top, rect.y + rect.h - bottom};
  const float hs[3] = {top, rect.h - top - bottom, bottom};
  for (int i = 0; i < 9; ++i) m_akCells[i] = GeRect{xs[i % 3], ys[i / 3], ws[i % 3], hs[i / 3]};
}

// The mask covers the imageset's whole texture, not just this image's rectangle, so callers must
// add the rectangle's offset. The imageset keeps ownership of the buffer and frees it when the
// texture is replaced.
const uint8_t* GeStaticImageImpl::GetAlphaMask(uint32_t& width, uint32_t& height) {
  return m_pkOwner ? m_pkOwner->GetAlphaMask(width, height) : nullptr;
}

bool GeStaticImageImpl::PrepareDraw(const GeRect& dest, const GeRect* clip) {
  if (!m_pkOwner || GeScreenModuleImpl::IsDeviceLost()) return false;
  // Culling comes before EnsureTexture, so an image outside the clip does not trigger a load.
  if (clip && !GeRect::Overlaps(dest, *clip)) return false;
  GeScreenModuleImpl* module = m_pkOwner->GetModule();
  if (!m_pkOwner->EnsureTexture()) {
    // Nothing can be shown yet, so the loading animation fills dest and the caller must add no
    // quads.
    if (GeDefaultTextureAnim* anim = module ? module->GetDefaultTextureAnim() : nullptr) anim->DrawFrame(dest);
    return false;
  }
  m_pkOwner->SetUsed();
  // Quads are added to the owner only after it has become the current screen object. Callers also
  // rely on a true result to mean that m_pkOwner is not null.
  if (module) module->MakeCurrentScreenObject(m_pkOwner);
  return true;
}

void GeStaticImageImpl::DrawNineGrid(const GeRect& dest, const GeRect& clip, const GeColor& top, const GeColor& bottom,
                                     int32_t hAlign, int32_t vAlign, float z, const GeQuadTransform* transform) {
  GeRect targets[9];
  NineGridCells(GeAlignRect(dest, GetSize(), hAlign, vAlign), *this, targets);
  for (int cell = 0; cell < 9; ++cell) {
    const GeRect& target = targets[cell];
    // Cells of half a pixel or less, including the negative ones of a too small area, are left
    // out.
    if (target.w > 0.5f && target.h > 0.5f) m_pkOwner->AddQuad(target, clip, m_akCells[cell], top, bottom, z, transform);
  }
}

void GeStaticImageImpl::Draw(const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign,
                             int32_t vAlign, float z, const GeSize& tileExtent, const GeQuadTransform* transform) {
  DrawEx(false, dest, clip, colour, hAlign, vAlign, z, tileExtent, transform);
}

void GeStaticImageImpl::DrawEx(bool alphaTest, const GeRect& dest, const GeRect& clip, const GeColor& colour,
                               int32_t hAlign, int32_t vAlign, float z, const GeSize& tileExtent,
                               const GeQuadTransform* transform) {
  if (!m_pkOwner) return;
  const int32_t mode = m_pkOwner->GetAddressMode();
  // Wrap and mirror repeat the texture, so colour, alignment, depth, alpha test and transform play
  // no part on this path.
  if (mode == GE_WRAP_MODE_WRAP || mode == GE_WRAP_MODE_MIRROR) {
    DrawTiled(dest, clip, tileExtent);
    return;
  }
  // Clamp, and border and mirror-once alike: a nine-grid.
  if (!PrepareDraw(dest, &clip)) return;
  // The flag lives on the shared owner, so a plain Draw, which passes false, also clears what an
  // earlier alpha-tested draw left set.
  m_pkOwner->AlphaTest = alphaTest;
  DrawNineGrid(dest, clip, colour, colour, hAlign, vAlign, z, transform);
}

void GeStaticImageImpl::DrawGradient(const GeRect& dest, const GeRect& clip, const GeColor& top, const GeColor& bottom,
                                     int32_t hAlign, int32_t vAlign, const GeQuadTransform* transform) {
  // The address mode is not consulted here: even an imageset that wraps is drawn as a nine-grid,
  // at depth 0.
  if (!PrepareDraw(dest, &clip)) return;
  DrawNineGrid(dest, clip, top, bottom, hAlign, vAlign, 0.0f, transform);
}

bool GeStaticImageImpl::CentreTarget(const GeRect& dest, int32_t hAlign, int32_t vAlign, GeRect& inner) const {
  // Snapped the same way as NineGridCells, so the result coincides with cell 4 of a normal draw. A
  // stretched 100 x 40 dest at the origin with edges 8 and 4 gives {8, 4, 84, 32}.
  const GeRect area = GeRect::SnapToPixels(GeAlignRect(dest, GetSize(), hAlign, vAlign));
  inner = GeRect{area.x + GetLeftEdge(), area.y + GetTopEdge(), area.w - GetLeftEdge() - GetRightEdge(),
                 area.h - GetTopEdge() - GetBottomEdge()};
  return inner.w > 0.5f && inner.h > 0.5f;
}

void GeStaticImageImpl::DrawCentreMirrored(const GeRect& dest, const GeRect&, int32_t hAlign, int32_t vAlign) {
  // The clip takes no part, neither for culling nor for cutting the quad.
  if (!PrepareDraw(dest, nullptr)) return;
  GeRect inner;
  if (CentreTarget(dest, hAlign, vAlign, inner)) m_pkOwner->AddMirroredQuad(inner, m_akCells[4]);
}

void GeStaticImageImpl::DrawCentreRotated(const GeRect& dest, float angle, int32_t hAlign, int32_t vAlign) {
  if (!PrepareDraw(dest, nullptr)) return;
  GeRect inner;
  if (CentreTarget(dest, hAlign, vAlign, inner)) m_pkOwner->AddRotatedQuad(inner, m_akCells[4], angle);
}

void GeStaticImageImpl::DrawBlended(const GeRect& dest, const GeRect& clip, uint32_t srcBlend, uint32_t destBlend,
                                    const GeColor& colour, int32_t hAlign, int32_t vAlign) {
  if (!PrepareDraw(dest, &clip)) return;
  m_pkOwner->SrcBlend = srcBlend;
  m_pkOwner->DestBlend = destBlend;
  DrawNineGrid(dest, clip, colour, colour, hAlign, vAlign, 0.0f, nullptr);
  // Blend factors belong to the whole screen object, not to single quads, so the quads must go out
  // before the factors are restored; otherwise they would be drawn with the restored pair.
  if (GeScreenModuleImpl* module = m_pkOwner->GetModule()) module->FlushScreenObjectNow();
  m_pkOwner->SrcBlend = kBlendSrcAlpha;
  m_pkOwner->DestBlend = kBlendInvSrcAlpha;
}

void GeStaticImageImpl::DrawTiled(const GeRect& dest, const GeRect& clip, const GeSize& tileExtent) {
  if (!PrepareDraw(dest, &clip)) return;
  // No source cell is passed: the tile repeats the texture itself, and the image's rectangle and
  // edges are not used.
  m_pkOwner->AddTiledQuad(dest, clip, Extent(tileExtent));
  if (GeScreenModuleImpl* module = m_pkOwner->GetModule()) module->FlushScreenObjectNow();
}

GeRect GeStaticImageImpl::GetUVRect() {
  if (!m_pkOwner) return {};
  if (m_pkOwner->EnsureTexture()) m_pkOwner->SetUsed();
  // Read after EnsureTexture, since loading may change the texture the scales refer to. With a
  // scale of 1/256, rect {64, 32, 128, 64} becomes {0.25, 0.125, 0.5, 0.25}.
  const float sx = m_pkOwner->TexelScaleX, sy = m_pkOwner->TexelScaleY;
  return GeRect{m_kRect.x * sx, m_kRect.y * sy, m_kRect.w * sx, m_kRect.h * sy};
}

NiTexturePtr GeStaticImageImpl::GetTexture() { return m_pkOwner ? m_pkOwner->Texture : nullptr; }

// ---- GeDynamicImage -------------------------------------------------------------------------------

GeImageset* GeDynamicImage::GetImageset() const { return m_pkOwner; }

void GeDynamicImage::SetSize(uint32_t width, uint32_t height) {
  // Repeating the current size keeps the texture and its pixels. Zero or more than 8192 on a side
  // is ignored and leaves the existing texture in place.
  if (m_bHasTexture && m_uiWidth == width && m_uiHeight == height) return;
  if (width == 0 || height == 0 || width > 8192 || height > 8192) return;
  // Cleared before creation, so after a failure draws and uploads do nothing, and a repeated call
  // with the old size tries again instead of returning early.
  m_bHasTexture = false;
  if (!m_kObject.CreateTexture(NiPixelFormatDesc::RGBA32, width, height, true)) return;
  m_kObject.SourceName = "GeDynamicImage";
  if (m_kObject.Texture) m_kObject.SetShader("GeImageSharpen");
  m_uiWidth = width;
  m_uiHeight = height;
  m_fWidth = float(width);
  m_fHeight = float(height);
  m_bHasTexture = true;
}

void GeDynamicImage::UploadPixels(const uint8_t* bytes, uint32_t count) {
  if (!m_bHasTexture || !bytes || uint64_t(count) != uint64_t(m_uiWidth) * m_uiHeight * 4) return;
  // The new pixels cover the whole texture, so writes still waiting from before are dropped rather
  // than applied over them.
  m_kObject.ClearPendingRegions();
  m_kObject.WriteRGBAPixels(0, 0, m_uiWidth, m_uiHeight, bytes);
}

void GeDynamicImage::SetPixels(const uint32_t* words, uint32_t count) {
  if (!m_bHasTexture || !words || uint64_t(count) != uint64_t(m_uiWidth) * m_uiHeight) return;
  std::vector<uint8_t> bytes(size_t(count) * 4);
  for (uint32_t i = 0; i < count; ++i) {
    // Shifts make the result independent of byte order in memory: 0x80FF4020 becomes the bytes FF
    // 40 20 80.
    const uint32_t w = words[i];
    bytes[i * 4 + 0] = uint8_t(w >> 16);  // red
    bytes[i * 4 + 1] = uint8_t(w >> 8);   // green
    bytes[i * 4 + 2] = uint8_t(w);        // blue
    bytes[i * 4 + 3] = uint8_t(w >> 24);  // alpha
  }
  UploadPixels(bytes.data(), uint32_t(bytes.size()));
}

bool GeDynamicImage::LoadFileData(const void* bytes, uint32_t count) {
  if (!bytes || count == 0) return false;
  D3DXIMAGE_INFO info{};
  if (FAILED(D3DXGetImageInfoFromFileInMemory(bytes, count, &info))) return false;
  // The file's header supplies the size, so the texture has the file's dimensions before its
  // pixels are decoded into it.
  SetSize(info.Width, info.Height);
  return m_bHasTexture && m_kObject.LoadTextureFromMemory(bytes, count);
}

void GeDynamicImage::Draw(const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t, int32_t, float,
                          const GeSize&, const GeQuadTransform*) {
  if (!m_bHasTexture) return;
  if (GeScreenModuleImpl* module = GeScreenModuleImpl::Peek()) module->MakeCurrentScreenObject(&m_kObject);
  // The full texture is stretched over dest; alignment, depth, tile extent and transform are
  // ignored.
  m_kObject.AddQuad(dest, clip, GeRect{0.0f, 0.0f, m_fWidth, m_fHeight}, colour, colour, 0.0f, nullptr);
}
