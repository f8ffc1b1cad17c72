// A canvas that keeps its name, shader name, size, scale, redraw mark and clear flags and draws
// nothing: the base of the tests' recording canvases, which override what they record.
#pragma once
#include <string>

#include "engine/screen/GeCanvas.h"

// Setters only store and getters only return, so a derived canvas can override single calls and
// still rely on the rest.
class NullCanvas : public GeCanvas {
public:
  // Null becomes an empty string, so GetName never returns null. The pointer it returns is good
  // only until the next SetName.
  void SetName(const char* name) override { m_name = name ? name : ""; }
  const char* GetName() const override { return m_name.c_str(); }
  void SetShaderName(const char* name) override { m_shader = name ? name : ""; }
  const char* GetShaderName() const override { return m_shader.c_str(); }
  void SetSize(const GeSize& size) override { m_size = size; }
  GeSize GetSize() const override { return m_size; }
  void SetScale(float scale) override { m_scale = scale; }
  float GetScale() const override { return m_scale; }
  // Nothing in this class clears the mark; a derived canvas does that through the protected
  // m_invalid.
  void Invalidate() override { m_invalid = true; }
  bool IsInvalid() const override { return m_invalid; }
  // Reports that drawing did not begin. A recording canvas whose caller checks this result has to
  // override it.
  bool BeginDraw() override { return false; }
  void DrawImage(GeImage*, const GeRect&, const GeRect&, const GeColor&, int32_t, int32_t, const GeSize&) override {}
  void DrawImageMirrored(GeImage*, const GeRect&, const GeRect&, int32_t, int32_t) override {}
  void DrawImageRotated(GeImage*, const GeRect&, float, int32_t, int32_t) override {}
  void DrawText(GeFont*, const char*, const GeRect&, const GeRect&, const GeColor&, const GeColor&, int32_t, int32_t,
                int32_t, const GeColor&, int32_t, uint32_t, float) override {}
  void DrawTextEx(GeFont*, const char*, const GeRect&, const GeRect&, const GeTextStyle&, float) override {}
  void EndDraw() override {}
  // Goes through the virtual Invalidate, so an override of that sees both kinds of request.
  void MarkForRedraw() override { Invalidate(); }
  void Present(const GePoint&) override {}
  void SetClearFlags(uint32_t flags) override { m_clearFlags = flags; }
  uint32_t GetClearFlags() const override { return m_clearFlags; }
  void ReleaseTargets() override {}

protected:
  bool m_invalid = true;

private:
  std::string m_name;
  // Holds until SetShaderName is called; passing null there gives an empty name, not this default.
  std::string m_shader = GeCanvasImpl::DEFAULT_SHADER;
  GeSize m_size;
  float m_scale = 1.0f;
  uint32_t m_clearFlags = 7;
};
