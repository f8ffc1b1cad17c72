// The frame animation over an item slot's goods button: a named component owning one flip-book
// child "__Ani" whose frames the script's "AxUIGetAniRes" describes. The auto-spell glow and the
// skill bar's learn effect show through it.
#pragma once
#include <cstdint>
#include <string>

#include "ui/framework/GeLookNFeelComponents.h"

class GeAniImage;
class GeWindow;

// Frame counts the scripts may give an animation.
constexpr int32_t kMaxGoodsAniFrames = 100;

class AxUcGoodsAni : public GeUIComponent {
public:
  static constexpr const char* kComponentName = "GoodsAni";

  explicit AxUcGoodsAni(const char* name = kComponentName) : GeUIComponent(name) {}
  ~AxUcGoodsAni() override;
  bool OnAttach() override;
  void OnDetach() override;
  void Stop();

  // Play or stop the named animation; a new name or variant reloads the frames first.
  void SetAnimation(bool play, const char* name, int32_t variant);
  const std::string& GetAnimationName() const { return m_kAnimationName; }
  int32_t GetVariant() const { return m_iVariant; }
  // The child window, null once it is gone.
  GeAniImage* GetImage() const;
  bool IsPlaying() const;

private:
  void ReloadResources();

  std::string m_kAnimationName;
  int32_t m_iVariant = 0;
  uint32_t m_uiImage = 0;  // handle of "__Ani"
};

// Starts or stops the animation on the container's goods button; stopping never creates the
// component. Nothing for a window that is not a container or has no goods button.
void AxShowGoodsAni(GeWindow* container, bool play, const char* animationName);
void AxShowNamedGoodsAni(const char* componentName, GeWindow* container, bool play, const char* animationName,
                         int32_t variant);
// The component of that name on the container's goods button; null without one.
AxUcGoodsAni* AxFindGoodsAni(GeWindow* container, const char* componentName);
