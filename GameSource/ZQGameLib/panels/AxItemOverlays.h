// Overlays of an item button: the cool-down sweep ("Cooldown", a disabled GeCooldown child
// "__CD__") and the frame animation ("GoodsAni", a GeAniImage child "__Ani" whose frames the
// script "AxUIGetAniRes" names). Both live in the goods button's component set.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"
#include "ui/framework/GeLookNFeelComponents.h"

class GeAniImage;
class GeCooldown;
class GeWindow;

class AxUcCooldown : public GeUIComponent {
public:
  static constexpr const char* kName = "Cooldown";
  AxUcCooldown() : GeUIComponent(kName) {}
  bool OnAttach() override;
  void OnDetach() override;
  virtual void Stop();

  float maskColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  GeCooldown* GetSweep() const { return m_sweep; }

private:
  GeCooldown* m_sweep = nullptr;
};

class AxUcGoodsAni : public GeUIComponent {
public:
  static constexpr const char* kName = "GoodsAni";
  explicit AxUcGoodsAni(const char* name = kName) : GeUIComponent(name) {}
  bool OnAttach() override;
  void OnDetach() override;
  virtual void Stop();
  // Reloads the frames when the name or variant changed; starts or stops the image.
  void SetAnimation(bool play, const char* name, int32_t variant);

  std::string animationName;
  int32_t variant = 0;
  GeAniImage* GetImage() const { return m_image; }

private:
  void LoadResources();
  GeAniImage* m_image = nullptr;
};

// Frame counts the scripts may give an animation.
constexpr int32_t kMaxGoodsAniFrames = 100;

// The component of that name on the container's goods button; null when the window is not a
// container, has no button, or (create) the component cannot be attached.
GeUIComponent* AxFindContainerComponent(GeWindow* container, const char* name);

void AxSetContainerCooldown(GeWindow* container, float remaining, bool flag, float total, int32_t mode,
                            const GeColor& mask);
void AxStopContainerCooldown(GeWindow* container);
bool AxIsContainerInCooldown(GeWindow* container);
// Stopping never creates the component.
void AxShowGoodsAni(GeWindow* container, bool play, const char* name);
void AxShowNamedGoodsAni(const char* component, GeWindow* container, bool play, const char* name, int32_t variant);
