// Shows that something was picked up: each icon handed to it flies, after an optional delay,
// from an offset toward the window's centre while it shrinks and fades, and near the end makes a
// named effect image flash. Several items fly at once, each on its own clock.
#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeEffectImage;

class GePickGoodEffect : public GeWindow {
public:
  // The global interface image drawn over every icon.
  static constexpr int kOverlayResource = 64;

  struct Item {
    float delayClock = 0.0f;
    float flightClock = 0.0f;
    bool done = false;
    GeCountedPtr<GeImage> icon;
    GeCountedPtr<GeImage> overlay;
    bool flashed = false;
  };

  explicit GePickGoodEffect(const char* name);
  ~GePickGoodEffect() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void Update(float seconds) override;
  // Resolves the image, finds the effect image by name, takes the overlay, then loads as a window.
  void OnLoaded() override;
  void Draw() override;

  // Nothing for null.
  void AddItem(GeImage* icon);
  const std::list<Item>& GetItems() const { return m_kItems; }
  // The flown icon's share at flight time: 1 at the start, 1 - limit at the end (1 while the
  // duration is 0 or below).
  float GetShare(float flightClock) const;
  // The effect image found at load, while it lives.
  GeEffectImage* GetEffectImage() const;
  // Resolves the image from the image name now.
  void OnImageNameSet();
  GeImage* GetImage() const { return m_pkImage.Get(); }

  float m_fRangeX = 0.0f;
  float m_fRangeY = 0.0f;
  float m_fBlinkPosition = 0.75f;
  float m_fScale = 1.0f;
  float m_fLimit = 1.0f;
  float m_fDelay = 0.0f;
  bool m_bLoop = false;
  std::string m_kImageName;
  float m_fDuration = 0.0f;
  std::string m_kEffectImageName;

private:
  GeCountedPtr<GeImage> m_pkImage;
  uint32_t m_uiEffectImage = 0;  // by handle: the window may go first
  GeCountedPtr<GeImage> m_pkOverlay;
  std::list<Item> m_kItems;
};

GE_DECLARE_WINDOW_FACTORY(GePickGoodEffect);
