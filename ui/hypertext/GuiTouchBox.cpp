/*
 * Implements a window that picks one of several images by mouse state. The mouse handlers write
 * m_iState, and Draw uses it directly as the index into m_akImages, so the state values and the
 * image slots must keep the same numbering. The images are set and read by name through the
 * property classes, which go through SetImage and GetImage. OnLoaded makes the direct children
 * pass their messages up.
 */
#include "ui/hypertext/GuiTouchBox.h"

#include <new>
#include <string>

#include "engine/screen/GeImage.h"

const GeWindowClass GuiTouchBox::ms_kClass = {"GuiTouchBox", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GuiTouchBox)

GuiTouchBox::GuiTouchBox(const char* name) : GeWindow(name) { m_pkPropertySet = GuiTouchBoxPropertySet::Instance(); }

GuiTouchBox::~GuiTouchBox() = default;

GeImage* GuiTouchBox::GetImage(int32_t slot) const {
  // A slot outside the array gives null, the same answer as an empty slot.
  return slot >= 0 && slot < kImageCount ? m_akImages[slot].Get() : nullptr;
}

void GuiTouchBox::SetImage(int32_t slot, GeCountedPtr<GeImage> image) {
  if (slot >= 0 && slot < kImageCount && image) m_akImages[slot] = std::move(image);
}

// Any button shows the push image, but only button 1 sets the Pressed flag and records the
// position. The base handler is not called.
void GuiTouchBox::OnMouseDown(GeMouseArgs& args) {
  args.handled = true;
  m_iState = kPush;
  if (args.eButton == 1) {
    SetFlag(GeWindowFlag::Pressed, true);
    LastLeftPressPosition = args.kMousePosition;
  }
}

void GuiTouchBox::OnMouseUp(GeMouseArgs& args) {
  // Back to hover and not to normal, since a release over the box leaves the pointer on it.
  m_iState = kHover;
  args.handled = true;
  GeWindow::OnMouseUp(args);
}

void GuiTouchBox::OnMouseEnter(GeMouseArgs&) { m_iState = kHover; }

// Leaving resets the image even while a button is held down.
void GuiTouchBox::OnMouseLeave(GeMouseArgs&) { m_iState = kNormal; }

void GuiTouchBox::OnLoaded() {
  // The reference is taken before the base call, because loading may remove this window. The check
  // that follows must come before m_kChildren is touched.
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  for (GeWindow* child : m_kChildren) child->SetMsgPassUp(true);
}

void GuiTouchBox::Draw() {
  if (m_bVisible) {
    // The index needs no range check, because the handlers write just kNormal, kHover and kPush.
    // An empty slot draws no image.
    if (GeImage* image = m_akImages[m_iState].Get())
      image->Draw(m_kScreenRect, m_kClippedScreenRect, GeColor{1.0f, 1.0f, 1.0f, 1.0f}, GE_ALIGN_STRETCHED,
                  GE_ALIGN_STRETCHED, 0.0f, GeSize{}, nullptr);
  }
  // Called after the image, so what the base class draws lies on top of it.
  GeWindow::Draw();
}

// ---- properties

namespace {

// One of the four images by name; a name that gives no image keeps the slot's image.
template <int32_t kSlot>
class GuiTouchBoxImageProperty : public GeProperty {
public:
  explicit GuiTouchBoxImageProperty(const char* name) : GeProperty(name) {}
  void Set(GeWindow* w, const char* t) override {
    // Windows of another class are ignored, and a null text is looked up as an empty name.
    if (auto* box = dynamic_cast<GuiTouchBox*>(w)) box->SetImage(kSlot, GeImageFromName(t ? t : ""));
  }
  // An empty string stands for both an empty slot and a window that is no touch box.
  std::string Get(GeWindow* w) override {
    auto* box = dynamic_cast<GuiTouchBox*>(w);
    GeImage* image = box ? box->GetImage(kSlot) : nullptr;
    return image ? GeImageToName(image) : std::string();
  }
};

class GuiTouchBoxNormalImageProperty final : public GuiTouchBoxImageProperty<GuiTouchBox::kNormal> {
public:
  GuiTouchBoxNormalImageProperty() : GuiTouchBoxImageProperty("NormalImage") {}
};
class GuiTouchBoxHoverImageProperty final : public GuiTouchBoxImageProperty<GuiTouchBox::kHover> {
public:
  GuiTouchBoxHoverImageProperty() : GuiTouchBoxImageProperty("HoverImage") {}
};
class GuiTouchBoxPushImageProperty final : public GuiTouchBoxImageProperty<GuiTouchBox::kPush> {
public:
  GuiTouchBoxPushImageProperty() : GuiTouchBoxImageProperty("PushImage") {}
};
class GuiTouchBoxDisableImageProperty final : public GuiTouchBoxImageProperty<GuiTouchBox::kDisable> {
public:
  GuiTouchBoxDisableImageProperty() : GuiTouchBoxImageProperty("DisableImage") {}
};

}  // namespace

// One set serves every touch box. That works because the properties hold no window state and
// receive the window with each Set and Get.
GuiTouchBoxPropertySet* GuiTouchBoxPropertySet::Instance() {
  static GuiTouchBoxPropertySet set;
  return &set;
}

GuiTouchBoxPropertySet::GuiTouchBoxPropertySet() {
  Add(new GuiTouchBoxNormalImageProperty());
  Add(new GuiTouchBoxHoverImageProperty());
  Add(new GuiTouchBoxPushImageProperty());
  Add(new GuiTouchBoxDisableImageProperty());
}
