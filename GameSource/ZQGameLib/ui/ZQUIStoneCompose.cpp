#include "GameSource/ZQGameLib/ui/ZQUIStoneCompose.h"

#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/util/GeFormat.h"

ZQUIStoneComposeBind::~ZQUIStoneComposeBind() = default;
ITVNodeStoneCompose::~ITVNodeStoneCompose() = default;
ZQUIStoneCompose::~ZQUIStoneCompose() = default;

void ZQUIStoneCompose::SetSlotWindows(GeWindow* const (&slots)[kMaterialSlots], GeWindow* layout, GeWindow* result) {
  for (int i = 0; i < kMaterialSlots; ++i) m_slots[i] = RefOf(slots[i]);
  m_layout = RefOf(layout);
  m_result = RefOf(result);
}

void ZQUIStoneCompose::ResetSlotArea() {
  for (const GeWindowRef& ref : m_slots)
    if (GeWindow* slot = GeWindow::Resolve(ref)) slot->SetVisible(false);
  if (GeWindow* layout = GeWindow::Resolve(m_layout)) layout->RecalcLayout();
  if (GeWindow* result = GeWindow::Resolve(m_result)) result->SetVisible(false);
}

void ZQUIStoneCompose::SetCountText(int32_t count) {
  if (GeWindow* window = GeWindow::Resolve(m_count)) window->SetText(GeFormat("%d", count).c_str());
}

void ZQUIStoneCompose::OpenBindDialog(int32_t first, int32_t second, int32_t third) {
  if (!m_bind) m_bind = std::make_unique<ZQUIStoneComposeBind>();
  m_bind->SetCounts(first, second, third);
  ZQUIManager::OpenPanelForm(m_bind.get());
}
