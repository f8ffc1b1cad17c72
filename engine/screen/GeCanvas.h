// Canvases: drawing surfaces that render once into their own target and show it until they are
// marked for redrawing. So far the name and the redraw mark; the targets and drawing come with the
// canvases.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"
#include "engine/screen/GeScreenObject.h"

class GeFont;
class GeImage;
class GeScreenModule;

class GeCanvas {
public:
  virtual ~GeCanvas() = default;
  virtual void SetName(const char* name) = 0;
  virtual const char* GetName() const = 0;
  virtual void Invalidate() = 0;
  virtual bool IsInvalid() const = 0;
  virtual void MarkForRedraw() = 0;
  // Draw operations; canvases without a target of their own draw nothing.
  virtual void DrawImage(GeImage*, const GeRect& /*dest*/, const GeRect& /*clip*/, const GeColor&, int32_t /*hAlign*/,
                         int32_t /*vAlign*/, const GeSize& /*tileExtent*/) {}
  virtual void DrawText(GeFont*, const char* /*text*/, const GeRect& /*rect*/, const GeRect& /*clip*/,
                        const GeColor& /*bottom*/, const GeColor& /*top*/, int32_t /*hAlign*/, int32_t /*vAlign*/,
                        int32_t /*effect*/, const GeColor& /*effectColour*/, int32_t /*spacing*/,
                        uint32_t /*decorations*/, float /*alphaFactor*/) {}
  // Drawing into the canvas and showing it; without render targets nothing is drawn.
  virtual void Resize(float, float) {}
  virtual void SetZoom(float) {}
  virtual float GetZoom() const { return 1.0f; }
  virtual void SetShader(const char*) {}
  virtual std::string GetShaderName() const { return std::string(); }
  virtual bool Begin() { return false; }
  virtual void End() {}
  virtual void DrawAt(float, float) {}
  virtual void ReleaseTargets() {}
  virtual void DrawImageStretched(GeImage*, const GeRect& /*rect*/, const GeRect& /*clip*/, const GeColor& /*colour*/,
                                  int32_t /*horizontalAlign*/, int32_t /*verticalAlign*/, const GeSize& /*wrap*/) {}
  virtual void DrawImageMirrored(GeImage*, const GeRect& /*rect*/, int32_t /*horizontalAlign*/,
                                 int32_t /*verticalAlign*/) {}
  virtual void DrawImageRotated(GeImage*, const GeRect& /*rect*/, float /*angle*/, int32_t /*horizontalAlign*/,
                                int32_t /*verticalAlign*/) {}
};

class GeCanvasImpl : public GeScreenObject, public GeCanvas {
public:
  explicit GeCanvasImpl(GeScreenModule* owner) : m_pkOwner(owner) {}
  void SetName(const char* name) override { m_kName = name ? name : ""; }
  const char* GetName() const override { return m_kName.c_str(); }
  void Invalidate() override { m_bInvalid = true; }
  bool IsInvalid() const override { return m_bInvalid; }
  void MarkForRedraw() override { Invalidate(); }
  GeScreenModule* GetOwner() const { return m_pkOwner; }

private:
  GeScreenModule* m_pkOwner;  // not owned
  std::string m_kName;
  bool m_bInvalid = true;
};
