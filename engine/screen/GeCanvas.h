// Canvases: drawing surfaces that render their images and texts once into a render target of their
// own, with the target's alpha kept inverted, and then show it as one quad every frame until they
// are marked for redrawing; a mask canvas cuts its content to its first image.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"
#include "engine/screen/GeScreenObject.h"

class GeFont;
class GeImage;
class GeScreenModuleImpl;
class GeTarget;
struct GeTextStyle;

class GeCanvas {
public:
  virtual ~GeCanvas() = default;
  virtual void SetName(const char* name) = 0;
  virtual const char* GetName() const = 0;
  // "GeMaskCanvas" makes the canvas a mask canvas for good.
  virtual void SetShaderName(const char* name) = 0;
  virtual const char* GetShaderName() const = 0;
  // A new size marks the canvas for redrawing.
  virtual void SetSize(const GeSize& size) = 0;
  virtual GeSize GetSize() const = 0;
  // Multiplies every rectangle drawn into the canvas.
  virtual void SetScale(float scale) = 0;
  virtual float GetScale() const = 0;
  virtual void Invalidate() = 0;
  virtual bool IsInvalid() const = 0;
  // Binds the canvas's target for drawing; false when the canvas did not open (device lost,
  // already open, no target).
  virtual bool BeginDraw() = 0;
  // Draws between BeginDraw and EndDraw, in canvas pixels; nothing otherwise.
  virtual void DrawImage(GeImage* image, const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign,
                         int32_t vAlign, const GeSize& tileExtent) = 0;
  virtual void DrawImageMirrored(GeImage* image, const GeRect& dest, const GeRect& clip, int32_t hAlign,
                                 int32_t vAlign) = 0;
  virtual void DrawImageRotated(GeImage* image, const GeRect& dest, float angle, int32_t hAlign, int32_t vAlign) = 0;
  virtual void DrawText(GeFont* font, const char* text, const GeRect& rect, const GeRect& clip, const GeColor& bottom,
                        const GeColor& top, int32_t hAlign, int32_t vAlign, int32_t effect, const GeColor& effectColour,
                        int32_t spacing, uint32_t decorations, float alphaFactor) = 0;
  virtual void DrawTextEx(GeFont* font, const char* text, const GeRect& rect, const GeRect& clip,
                          const GeTextStyle& style, float alphaFactor) = 0;
  // Draws what was collected into the target and goes back to the previous one.
  virtual void EndDraw() = 0;
  virtual void MarkForRedraw() = 0;
  // Queues the canvas's texture as one quad of its size at the point of the current target.
  virtual void Present(const GePoint& point) = 0;
  virtual void SetClearFlags(uint32_t flags) = 0;
  virtual uint32_t GetClearFlags() const = 0;
  // Gives up the render targets and their texture; the next BeginDraw makes them again.
  virtual void ReleaseTargets() = 0;
};

class GeCanvasImpl : public GeScreenObject, public GeCanvas {
public:
  static constexpr const char* DEFAULT_SHADER = "GeCanvasToBackbuffer";
  static constexpr const char* MASK_SHADER = "GeMaskCanvas";

  explicit GeCanvasImpl(GeScreenModuleImpl* owner);
  ~GeCanvasImpl() override;

  void SetName(const char* name) override { m_kName = name ? name : ""; }
  const char* GetName() const override { return m_kName.c_str(); }
  void SetShaderName(const char* name) override;
  const char* GetShaderName() const override { return m_kShaderName.c_str(); }
  void SetSize(const GeSize& size) override;
  GeSize GetSize() const override { return m_kSize; }
  // Scales that are not finite or not above 0 are ignored.
  void SetScale(float scale) override;
  float GetScale() const override { return m_fScale; }
  void Invalidate() override { m_bInvalid = true; }
  bool IsInvalid() const override { return m_bInvalid; }
  bool BeginDraw() override;
  void DrawImage(GeImage* image, const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign,
                 int32_t vAlign, const GeSize& tileExtent) override;
  void DrawImageMirrored(GeImage* image, const GeRect& dest, const GeRect& clip, int32_t hAlign,
                         int32_t vAlign) override;
  void DrawImageRotated(GeImage* image, const GeRect& dest, float angle, int32_t hAlign, int32_t vAlign) override;
  void DrawText(GeFont* font, const char* text, const GeRect& rect, const GeRect& clip, const GeColor& bottom,
                const GeColor& top, int32_t hAlign, int32_t vAlign, int32_t effect, const GeColor& effectColour,
                int32_t spacing, uint32_t decorations, float alphaFactor) override;
  void DrawTextEx(GeFont* font, const char* text, const GeRect& rect, const GeRect& clip, const GeTextStyle& style,
                  float alphaFactor) override;
  void EndDraw() override;
  void MarkForRedraw() override { Invalidate(); }
  void Present(const GePoint& point) override;
  void SetClearFlags(uint32_t flags) override { m_uiClearFlags = flags; }
  uint32_t GetClearFlags() const override { return m_uiClearFlags; }
  void ReleaseTargets() override;

  GeScreenModuleImpl* GetOwner() const { return m_pkOwner; }
  bool IsMask() const { return m_bMask; }
  bool IsOpen() const { return m_uiClosed == 0; }
  uint32_t GetDrawCount() const { return m_uiDrawCount; }
  GeTarget* GetMainTarget() const { return m_pkMainTarget; }
  GeTarget* GetMaskTarget() const { return m_pkMaskTarget; }

  // The first draw since BeginDraw when it was an image: what the mask pass draws again.
  struct FirstImage {
    bool drawn = false;
    GeImage* image = nullptr;  // not owned
    GeRect dest;
    GeRect clip;
    GeColor colour;
    int32_t hAlign = 0;
    int32_t vAlign = 0;
  };
  const FirstImage& GetFirstImage() const { return m_kFirstImage; }

private:
  // Makes the target current, cleared to opaque black (main) or transparent black (mask).
  void BindTarget(GeTarget* target);
  // Draws the queued quads into the bound target and makes the previous target current again.
  void RestoreTarget();
  bool EnsureMainTarget();
  bool EnsureMaskTarget();
  // Whether a draw of that image or font may go in now.
  bool AcceptsDraw(const void* what) const;
  GeRect Scaled(const GeRect& r) const;
  void RecordFirstImage(GeImage* image, const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t hAlign,
                        int32_t vAlign);
  // Sets the shader pair of the shader name; an unknown name leaves the canvas without one.
  void ApplyShader();

  uint32_t m_uiClearFlags = 7;
  GeScreenModuleImpl* m_pkOwner;  // not owned
  std::string m_kName;
  std::string m_kShaderName = DEFAULT_SHADER;
  bool m_bInvalid = true;
  bool m_bMask = false;
  GeSize m_kSize;
  float m_fScale = 1.0f;
  GeTarget* m_pkMainTarget = nullptr;  // the graphics module's; destroyed through it
  GeTarget* m_pkMaskTarget = nullptr;
  GeTarget* m_pkPreviousTarget = nullptr;
  GeColor m_kSavedClearColour;
  uint32_t m_uiClosed = 1;
  uint32_t m_uiDrawCount = 0;
  FirstImage m_kFirstImage;
};
