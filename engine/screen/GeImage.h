// Images: named rectangles of an imageset's texture, addressed as "imageset.image" (or by a
// texture file name), drawn as nine-grids, tiles, gradients, mirrored or rotated centres.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/GeTypes.h"
#include "engine/fs/GeCountedObject.h"
#include "engine/screen/GeScreenObject.h"
#include "scenegraph/core/render/NiTexture.h"

class GeDynamicImageset;
class GeImageset;
class GeImagesetImpl;

// Alignment codes, horizontal and vertical alike.
enum : int32_t { GE_ALIGN_START = 0, GE_ALIGN_CENTRE = 1, GE_ALIGN_END = 2, GE_ALIGN_STRETCHED = 3 };

class GeImage : public GeCountedObject {
public:
  virtual GeImageset* GetImageset() const = 0;
  virtual const char* GetName() const = 0;
  // Natural width and height in texels.
  virtual GeSize GetSize() const = 0;
  virtual void RequestTexture() = 0;
  // The real texture is loaded (false while a stand-in shows).
  virtual bool IsReady() const = 0;
  virtual void AddUse() = 0;
  virtual void RemoveUse() = 0;
  // An 8-bit alpha copy of the texture; null when none can be made.
  virtual const uint8_t* GetAlphaMask(uint32_t& width, uint32_t& height) = 0;
  virtual void Draw(const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign, int32_t vAlign,
                    float z, const GeSize& tileExtent, const GeQuadTransform* transform) = 0;
  virtual void DrawEx(bool alphaTest, const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign,
                      int32_t vAlign, float z, const GeSize& tileExtent, const GeQuadTransform* transform) = 0;
  virtual void DrawGradient(const GeRect& dest, const GeRect& clip, const GeColor& top, const GeColor& bottom,
                            int32_t hAlign, int32_t vAlign, const GeQuadTransform* transform) = 0;
  virtual void DrawCentreMirrored(const GeRect& dest, const GeRect& clip, int32_t hAlign, int32_t vAlign) = 0;
  virtual void DrawCentreRotated(const GeRect& dest, float angle, int32_t hAlign, int32_t vAlign) = 0;
  virtual void DrawBlended(const GeRect& dest, const GeRect& clip, uint32_t srcBlend, uint32_t destBlend,
                           const GeColor& colour, int32_t hAlign, int32_t vAlign) = 0;
  virtual void DrawTiled(const GeRect& dest, const GeRect& clip, const GeSize& tileExtent) = 0;
  // The image's rectangle in texture coordinates.
  virtual GeRect GetUVRect() = 0;
  virtual NiTexturePtr GetTexture() = 0;
};

// An image of a GeImagesetImpl (not owned: the imageset owns its images).
class GeImageImpl : public GeImage {
public:
  GeImageImpl(GeImagesetImpl* owner, const char* name) : m_pkOwner(owner), m_kName(name ? name : "") {}

  GeImageset* GetImageset() const override;
  const char* GetName() const override { return m_kName.c_str(); }
  void RequestTexture() override;
  bool IsReady() const override;
  void AddUse() override;
  void RemoveUse() override;
  const uint8_t* GetAlphaMask(uint32_t&, uint32_t&) override { return nullptr; }
  void DrawEx(bool, const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign, int32_t vAlign,
              float z, const GeSize& tileExtent, const GeQuadTransform* transform) override {
    Draw(dest, clip, colour, hAlign, vAlign, z, tileExtent, transform);
  }
  void DrawTiled(const GeRect&, const GeRect&, const GeSize&) override {}
  GeRect GetUVRect() override { return {}; }
  NiTexturePtr GetTexture() override { return nullptr; }

  GeImagesetImpl* GetOwner() const { return m_pkOwner; }
  // The imageset goes while the image is held elsewhere: it draws nothing from then on.
  void Detach() { m_pkOwner = nullptr; }

protected:
  GeImagesetImpl* m_pkOwner;
  std::string m_kName;
};

// A configured image: its rectangle and the nine source cells cut by its edge sizes.
class GeStaticImageImpl : public GeImageImpl {
public:
  GeStaticImageImpl(GeImagesetImpl* owner, const char* name, const GeRect& rect, float left, float right, float top,
                    float bottom);

  GeSize GetSize() const override { return GeSize{m_kRect.w, m_kRect.h}; }
  const uint8_t* GetAlphaMask(uint32_t& width, uint32_t& height) override;
  void Draw(const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign, int32_t vAlign, float z,
            const GeSize& tileExtent, const GeQuadTransform* transform) override;
  void DrawEx(bool alphaTest, const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign,
              int32_t vAlign, float z, const GeSize& tileExtent, const GeQuadTransform* transform) override;
  void DrawGradient(const GeRect& dest, const GeRect& clip, const GeColor& top, const GeColor& bottom, int32_t hAlign,
                    int32_t vAlign, const GeQuadTransform* transform) override;
  void DrawCentreMirrored(const GeRect& dest, const GeRect& clip, int32_t hAlign, int32_t vAlign) override;
  void DrawCentreRotated(const GeRect& dest, float angle, int32_t hAlign, int32_t vAlign) override;
  void DrawBlended(const GeRect& dest, const GeRect& clip, uint32_t srcBlend, uint32_t destBlend,
                   const GeColor& colour, int32_t hAlign, int32_t vAlign) override;
  void DrawTiled(const GeRect& dest, const GeRect& clip, const GeSize& tileExtent) override;
  GeRect GetUVRect() override;
  NiTexturePtr GetTexture() override;

  const GeRect& GetRect() const { return m_kRect; }
  // Cells 0..8 in row order, top-left to bottom-right.
  const GeRect& GetCell(int cell) const { return m_akCells[cell]; }
  float GetLeftEdge() const { return m_akCells[0].w; }
  float GetRightEdge() const { return m_akCells[2].w; }
  float GetTopEdge() const { return m_akCells[0].h; }
  float GetBottomEdge() const { return m_akCells[6].h; }

private:
  // False when nothing is to be drawn; otherwise the owner is current (or the animation drew).
  bool PrepareDraw(const GeRect& dest, const GeRect* clip);
  void DrawNineGrid(const GeRect& dest, const GeRect& clip, const GeColor& top, const GeColor& bottom, int32_t hAlign,
                    int32_t vAlign, float z, const GeQuadTransform* transform);
  // The centre cell's target, false when it is too small to draw.
  bool CentreTarget(const GeRect& dest, int32_t hAlign, int32_t vAlign, GeRect& inner) const;

  GeRect m_kRect;
  GeRect m_akCells[9];
};

// An image filled at run time: its own screen object and texture.
class GeDynamicImage : public GeImage {
public:
  GeDynamicImage(GeDynamicImageset* owner, const char* name) : m_pkOwner(owner), m_kName(name ? name : "") {}

  GeImageset* GetImageset() const override;
  const char* GetName() const override { return m_kName.c_str(); }
  GeSize GetSize() const override { return GeSize{m_fWidth, m_fHeight}; }
  void RequestTexture() override {}
  bool IsReady() const override { return true; }
  void AddUse() override {}
  void RemoveUse() override {}
  const uint8_t* GetAlphaMask(uint32_t&, uint32_t&) override { return nullptr; }
  void Draw(const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign, int32_t vAlign, float z,
            const GeSize& tileExtent, const GeQuadTransform* transform) override;
  void DrawEx(bool, const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign, int32_t vAlign,
              float z, const GeSize& tileExtent, const GeQuadTransform* transform) override {
    Draw(dest, clip, colour, hAlign, vAlign, z, tileExtent, transform);
  }
  void DrawGradient(const GeRect&, const GeRect&, const GeColor&, const GeColor&, int32_t, int32_t,
                    const GeQuadTransform*) override {}
  void DrawCentreMirrored(const GeRect&, const GeRect&, int32_t, int32_t) override {}
  void DrawCentreRotated(const GeRect&, float, int32_t, int32_t) override {}
  void DrawBlended(const GeRect&, const GeRect&, uint32_t, uint32_t, const GeColor&, int32_t, int32_t) override {}
  void DrawTiled(const GeRect&, const GeRect&, const GeSize&) override {}
  GeRect GetUVRect() override { return {}; }
  NiTexturePtr GetTexture() override { return nullptr; }

  // A cleared texture of that size (kept when it has that size already).
  void SetSize(uint32_t width, uint32_t height);
  // width × height × 4 bytes of RGBA; anything else is ignored.
  void UploadPixels(const uint8_t* bytes, uint32_t count);
  // width × height words of 0xAARRGGBB, converted to the bytes UploadPixels takes.
  void SetPixels(const uint32_t* words, uint32_t count);
  // An image file's bytes: the texture takes the file's size and pixels.
  bool LoadFileData(const void* bytes, uint32_t count);

  bool HasTexture() const { return m_bHasTexture; }
  GeScreenObject& GetScreenObject() { return m_kObject; }
  // Its imageset went while the image is held elsewhere.
  void Detach() { m_pkOwner = nullptr; }

private:
  GeDynamicImageset* m_pkOwner;
  GeScreenObject m_kObject;
  std::string m_kName;
  uint32_t m_uiWidth = 0;
  uint32_t m_uiHeight = 0;
  float m_fWidth = 0.0f;
  float m_fHeight = 0.0f;
  bool m_bHasTexture = false;
};

// "Left", "Center", "Right" (vertical: "Top", "Center", "Bottom"); anything else is stretched (3).
int32_t ParseHorizontalAlign(const char* text);
int32_t ParseVerticalAlign(const char* text);
const char* HorizontalAlignName(int32_t code);
const char* VerticalAlignName(int32_t code);

// "imageset.image", or a ".tga"/".dds" file name for a texture imageset's whole texture (GBK);
// null when nothing resolves.
// reportMissing: a name whose imageset lacks the image is logged (once a name); probes of frame
// sequences leave it off.
GeCountedPtr<GeImage> GeImageFromName(std::string_view name, bool reportMissing = false);
std::string GeImageToName(const GeImage* image);
// "Icons.<name>" when dotted, else "Icons//<name>"; empty for an empty name.
std::string GeMakeIconImageName(std::string_view name, bool dotted);
// "Dynamics.<key>"; empty for an empty key.
std::string GeMakeDynamicImageName(std::string_view key);
// True when the name resolved.
bool GeAddImageUse(std::string_view name);
bool GeRemoveImageUse(std::string_view name);

// dest's corner with the size, placed by the alignment codes (3 takes dest's extent).
GeRect GeAlignRect(const GeRect& dest, const GeSize& size, int32_t hAlign, int32_t vAlign);
// Cell 0..8 of the area (snapped to pixels) cut by the image's edge sizes.
GeRect GeNineGridCellRect(const GeRect& area, const GeStaticImageImpl& image, int cell);
