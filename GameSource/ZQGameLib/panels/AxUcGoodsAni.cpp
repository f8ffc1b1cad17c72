/*
 * Plays a flip-book over the goods button of an item slot. The free functions at the end reach the
 * button through its container, find or create the named component among the button's overlays,
 * and pass the request to SetAnimation, which asks the script for frames only when the name or
 * variant changes. The component keeps just the image's window handle, so later calls look the
 * image up again through GetImage and do nothing once it is gone.
 */
#include "GameSource/ZQGameLib/panels/AxUcGoodsAni.h"

#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeGoodsButton.h"

namespace {

GeGoodsButton* GoodsButtonOfSlot(GeWindow* window) {
  auto* container = dynamic_cast<GeContainer*>(window);
  return container ? dynamic_cast<GeGoodsButton*>(container->GetGoodsButton()) : nullptr;
}

}  // namespace

AxUcGoodsAni::~AxUcGoodsAni() = default;

GeAniImage* AxUcGoodsAni::GetImage() const {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return m_uiImage && ui ? dynamic_cast<GeAniImage*>(ui->GetWindow(m_uiImage)) : nullptr;
}

bool AxUcGoodsAni::IsPlaying() const {
  GeAniImage* image = GetImage();
  return image && image->PlayState == 1;
}

bool AxUcGoodsAni::OnAttach() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui || !m_pkOwner) return false;
  auto* image = dynamic_cast<GeAniImage*>(ui->CreateAndRegisterWindow("GeAniImage", "__Ani", ""));
  if (!image) return false;
  image->SetEnable(false);
  image->SetRect(GeRect{0.0f, 0.0f, m_pkOwner->GetSize().w, m_pkOwner->GetSize().h});
  m_pkOwner->AddChild(image);
  image->RecalcLayoutTree();
  image->OnLoaded();
  // Stored last: until here GetImage answers null, even while OnLoaded runs.
  m_uiImage = image->GetHandle();
  return true;
}

void AxUcGoodsAni::OnDetach() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // A non-null image proves the UI module exists, so ui needs no check of its own.
  if (GeAniImage* image = GetImage()) ui->DestroyWindow(image);
  m_uiImage = 0;
}

void AxUcGoodsAni::Stop() {
  if (GeAniImage* image = GetImage()) image->Stop();
}

void AxUcGoodsAni::ReloadResources() {
  GeAniImage* image = GetImage();
  // With an empty name the image keeps the frames it already had.
  if (!image || m_kAnimationName.empty()) return;
  const char* name = m_kAnimationName.c_str();
  double interval = 0.0, count = 0.0;
  std::string file;
  GeLuaCall query("AxUIGetAniRes");
  query.Invoke(&GeLuaReadNumber, &interval, name, "Interval", m_iVariant);
  query.Invoke(&GeLuaReadNumber, &count, name, "FrameCount", m_iVariant);
  query.Invoke(&GeLuaReadText, &file, name, "ImageFile", m_iVariant);
  // Script answers: negative or non-numeric intervals and frame counts outside 0..kMaxGoodsAniFrames are cut.
  if (!(interval > 0.0)) interval = 0.0;
  // The negated test also turns NaN into 0. Clamping comes before the cast: 250 becomes 100, and
  // 12.7 is cut to 12.
  if (!(count > 0.0)) count = 0.0;
  if (count > kMaxGoodsAniFrames) count = kMaxGoodsAniFrames;
  image->SetFrames(file.c_str(), static_cast<float>(interval), static_cast<int32_t>(count));
}

void AxUcGoodsAni::SetAnimation(bool play, const char* name, int32_t variant) {
  GeAniImage* image = GetImage();
  if (!image) return;
  const std::string wanted = name ? name : "";
  const bool same = wanted == m_kAnimationName && variant == m_iVariant;
  // Repeating a request that already holds returns here, so a running animation is not restarted.
  // One that has ended on its own is played again.
  if (same && play == IsPlaying()) return;
  if (!same) {
    m_kAnimationName = wanted;
    m_iVariant = variant;
    ReloadResources();
  }
  if (play) {
    image->SetVisible(true);
    if (image->PlayState != 1) image->Play(1, 0);
  } else {
    image->Stop();
  }
}

AxUcGoodsAni* AxFindGoodsAni(GeWindow* container, const char* componentName) {
  GeGoodsButton* button = GoodsButtonOfSlot(container);
  return button ? dynamic_cast<AxUcGoodsAni*>(GeUIComponent::FindInMap(button->Overlays(), componentName)) : nullptr;
}

void AxShowNamedGoodsAni(const char* componentName, GeWindow* container, bool play, const char* animationName,
                         int32_t variant) {
  GeGoodsButton* button = GoodsButtonOfSlot(container);
  if (!button || !componentName) return;
  AxUcGoodsAni* ani = AxFindGoodsAni(container, componentName);
  if (!ani) {
    if (!play) return;
    auto* made = new AxUcGoodsAni(componentName);
    // On failure OnDetach runs by hand, because this class's destructor does not destroy the child
    // window. It does nothing if no image was made, as the handle is still 0.
    if (!made->Attach(button) || !GeUIComponent::AddToMap(button->Overlays(), made)) {
      made->OnDetach();
      delete made;
      return;
    }
    ani = made;
  }
  ani->SetAnimation(play, animationName, variant);
}

void AxShowGoodsAni(GeWindow* container, bool play, const char* animationName) {
  // All callers of this form share one component per button, so a new name replaces the animation
  // shown before.
  AxShowNamedGoodsAni(AxUcGoodsAni::kComponentName, container, play, animationName, 0);
}
