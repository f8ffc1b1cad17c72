// The slider with discrete levels: a track, a thumb ("__MainButton__") that snaps to the levels
// 0..MaxLevel, and tick marks under the track that fade in while the pointer is over the bar.
// Each change of level posts 2101.
#pragma once
#include <cstdint>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeUIThumbButton;

class GeUITickbar : public GeWindow {
public:
  explicit GeUITickbar(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  void Update(float seconds) override;
  // Builds the bar once.
  void OnLoaded() override;
  void Draw() override;
  void RecalcLayout() override;

  // Below 1 counts as 1.
  void SetMaxLevel(int32_t levels);
  // Clamped to 0..MaxLevel; posts nothing.
  void SetValue(int32_t value);
  // The nearest level of the thumb's ratio; posts 2101 when it changes.
  void Snap();
  int32_t GetMaxLevel() const { return m_iMaxLevel; }
  int32_t GetValue() const { return m_iValue; }
  bool IsHovered() const { return m_bHover; }
  float GetTickFade() const { return m_fTickFade; }
  float GetPixelsPerLevel() const { return m_fPixelsPerLevel; }
  const GeRect& GetTrackRect() const { return m_kTrackRect; }
  const GeRect& GetTickRect() const { return m_kTickRect; }
  // The thumb; null before loading or once it is gone.
  GeUIThumbButton* GetThumb() const;

private:
  void PlaceThumb();

  GeCountedPtr<GeImage> m_pkTrackImage;
  GeCountedPtr<GeImage> m_pkTickImage;
  uint32_t m_uiThumb = 0;
  bool m_bLoaded = false;
  bool m_bHover = false;
  int32_t m_iMaxLevel = 10;
  int32_t m_iValue = 0;
  GeRect m_kTrackRect;
  GeRect m_kTrackScreenRect;
  GeRect m_kTickRect;
  GeRect m_kTickScreenRect;
  float m_fPixelsPerLevel = 0.0f;
  float m_fTickFade = 0.0f;
};

class GeUITickbarPropertySet : public GeWindowPropertySet {
public:
  static GeUITickbarPropertySet* Instance();

protected:
  GeUITickbarPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeUITickbar);
