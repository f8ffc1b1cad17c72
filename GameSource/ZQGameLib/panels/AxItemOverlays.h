// Overlays of an item button: the cool-down sweep ("Cooldown", a disabled GeCooldown child
// "__CD__") and the frame animation ("GoodsAni", a GeAniImage child "__Ani" whose frames the
// script "AxUIGetAniRes" names). Both live in the goods button's component set.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/panels/AxUcGoodsAni.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "base/GeTypes.h"
#include "ui/framework/GeLookNFeelComponents.h"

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
  // The sweep window while it lives.
  GeCooldown* GetSweep() const;

private:
  GeWindowLink m_sweep;
};

// The component of that name on the container's goods button; null when the window is not a
// container, has no button, or (create) the component cannot be attached.
GeUIComponent* AxFindContainerComponent(GeWindow* container, const char* name);

void AxSetContainerCooldown(GeWindow* container, float remaining, bool flag, float total, int32_t mode,
                            const GeColor& mask);
void AxStopContainerCooldown(GeWindow* container);
bool AxIsContainerInCooldown(GeWindow* container);


// The cool-down displays' view of one container: a sweep set shows through the container's
// "Cooldown" component, a clear stops it; a clear never creates the component.
class AxContainerCooldownView : public CooldownView {
public:
  explicit AxContainerCooldownView(GeWindow* container) : m_container(container) {}
  void Set(float remaining, bool own, float total, bool flag, const GeColor& colour) override;
  void Clear() override;
  bool IsRunning() const override;
  GeWindow* GetContainer() const { return m_container; }

private:
  GeWindowLink m_container;
};
