// The full-screen overlay of character signs: one text on a background image per character,
// placed above it, added, moved and removed by the character's id; a pressed sign posts 1502.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/fs/GeCountedObject.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeFont;
class GeImage;

struct GePitchSign {
  uint64_t id = 0;
  std::string text;
  GeRect rect;
  bool visible = true;
  GeColor colour;
};

class GePitchCaption : public GeWindow {
public:
  explicit GePitchCaption(const char* name);
  ~GePitchCaption() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override { args.handled = false; }
  void OnMouseMove(GeMouseArgs& args) override { args.handled = false; }
  void Draw() override;
  // A sign's rectangle, visible or not, holds the point.
  virtual bool HitSign(const GePoint& point);

  // False without a font or the background image.
  bool Init();
  // Moves the sign of that id, or makes it (its text stays once made).
  void SetSign(uint64_t id, const char* text, const GePoint& position, bool visible, const GeColor& colour);
  // The number removed (0 or 1).
  size_t RemoveSign(uint64_t id);
  const std::map<uint64_t, GePitchSign>& GetSigns() const { return m_kSigns; }
  bool IsInitialised() const { return m_bInitialised; }

private:
  bool m_bInitialised = false;
  GeFont* m_pkSignFont = nullptr;  // not owned
  std::map<uint64_t, GePitchSign> m_kSigns;
  GeCountedPtr<GeImage> m_pkBackground;
};

GE_DECLARE_WINDOW_FACTORY(GePitchCaption);
