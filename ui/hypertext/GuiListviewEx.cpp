#include "ui/hypertext/GuiListviewEx.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GuiListviewEx::ms_kClass = {"GuiListviewEx", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GuiListviewEx)

void GuiLvScroll::ScrollTo(float offset, bool) {
  m_position = m_list->ClampPosition(offset);
  Update();
}

void GuiLvScroll::ScrollToEnd() {
  m_position = m_list->ClampPosition(m_list->GetContentHeight());
  Update();
}

void GuiLvScroll::AutoScroll(uint32_t index, bool immediate, float) { ScrollTo(m_list->GetLineOffset(index), immediate); }

void GuiLvScroll::Update() { m_list->LayoutAt(m_position); }

void GuiLvScroll_Line::ScrollTo(float offset, bool immediate) {
  // The top of the last line that starts at or above the clamped offset.
  const float clamped = m_list->ClampPosition(offset);
  float top = 0.0f;
  for (int32_t i = 0; i < m_list->GetLineCount(); ++i) {
    const float start = m_list->GetLineOffset(uint32_t(i));
    if (start > clamped) break;
    top = start;
  }
  GuiLvScroll::ScrollTo(top, immediate);
}

GuiListviewEx::GuiListviewEx(const char* name) : GeWindow(name), m_scroll(std::make_unique<GuiLvScroll_Normal>(this)) {
  m_pkPropertySet = GuiListviewExPropertySet::Instance();
}

GuiListviewEx::~GuiListviewEx() = default;

GeWindow* GuiListviewEx::NewLine(const char* templateName) {
  GeWindow* source = templateName ? FindChild(templateName) : nullptr;
  if (!source) return nullptr;
  GeWindow* line = source->Clone((GetName() + "_line" + std::to_string(++m_made)).c_str());
  if (!line) return nullptr;
  AppendLine(line);
  line->SetVisible(true);
  return line;
}

void GuiListviewEx::AppendLine(GeWindow* line) {
  if (!line) return;
  if (line->GetParent() != this) AddChild(line);
  m_lines.push_back(line->GetRef());
}

GeWindow* GuiListviewEx::GetLine(int32_t index) const {
  return index >= 0 && size_t(index) < m_lines.size() ? Resolve(m_lines[size_t(index)]) : nullptr;
}

void GuiListviewEx::ClearLines() {
  const std::vector<GeWindowRef> lines = std::move(m_lines);
  m_lines.clear();
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  for (const GeWindowRef& ref : lines)
    if (GeWindow* w = Resolve(ref); w && module) module->DestroyWindow(w);
  m_scroll->SetPosition(0.0f);
}

void GuiListviewEx::RemoveLine(uint32_t index) {
  if (index >= m_lines.size()) return;
  const GeWindowRef ref = m_lines[index];
  m_lines.erase(m_lines.begin() + index);
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (GeWindow* w = Resolve(ref); w && module) module->DestroyWindow(w);
}

float GuiListviewEx::GetContentHeight() const {
  if (m_lines.empty()) return 0.0f;
  float height = float(m_lines.size() - 1) * m_lineSpace;
  for (const GeWindowRef& ref : m_lines)
    if (GeWindow* w = Resolve(ref)) height += w->GetSize().h;
  return height;
}

float GuiListviewEx::GetLineOffset(uint32_t index) const {
  float top = 0.0f;
  for (size_t i = 0; i < m_lines.size() && i < index; ++i) {
    if (GeWindow* w = Resolve(m_lines[i])) top += w->GetSize().h;
    top += m_lineSpace;
  }
  return index < m_lines.size() ? top : GetContentHeight();
}

float GuiListviewEx::ClampPosition(float position) const {
  const float upper = GetContentHeight() - const_cast<GuiListviewEx*>(this)->GetSize().h;
  if (position > upper) position = upper;
  return position < 0.0f ? 0.0f : position;
}

void GuiListviewEx::LayoutAt(float position) {
  float y = -position;
  for (const GeWindowRef& ref : m_lines) {
    GeWindow* w = Resolve(ref);
    if (!w) continue;
    w->SetPosition(GePoint{0.0f, y});
    y += w->GetSize().h + m_lineSpace;
  }
}

void GuiListviewEx::Refresh(bool toTop) {
  const float position = ClampPosition(toTop ? 0.0f : m_scroll->GetPosition());
  LayoutAt(position);
  m_scroll->SetPosition(position);
}

void GuiListviewEx::ScrollToLine(uint32_t index, bool immediate) { m_scroll->ScrollTo(GetLineOffset(index), immediate); }
void GuiListviewEx::ScrollToBottom() { m_scroll->ScrollToEnd(); }
void GuiListviewEx::AutoScrollToLine(uint32_t index, bool immediate, float speed) {
  m_scroll->AutoScroll(index, immediate, speed);
}

void GuiListviewEx::SetScrollMode(int32_t mode) {
  const float position = m_scroll->GetPosition();
  m_scrollMode = mode;
  if (mode == 1) m_scroll = std::make_unique<GuiLvScroll_Line>(this);
  else m_scroll = std::make_unique<GuiLvScroll_Normal>(this);
  m_scroll->SetPosition(position);
}

namespace {

class LineSpaceProperty final : public GeProperty {
public:
  LineSpaceProperty() : GeProperty("LineSpace") {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* list = dynamic_cast<GuiListviewEx*>(w)) list->SetLineSpace(float(std::atof(t ? t : "")));
  }
  std::string Get(GeWindow* w) override {
    auto* list = dynamic_cast<GuiListviewEx*>(w);
    return list ? std::to_string(list->GetLineSpace()) : std::string();
  }
};

class ScrollModeProperty final : public GeProperty {
public:
  ScrollModeProperty() : GeProperty("ScrollMode") {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* list = dynamic_cast<GuiListviewEx*>(w)) list->SetScrollMode(std::atoi(t ? t : ""));
  }
  std::string Get(GeWindow* w) override {
    auto* list = dynamic_cast<GuiListviewEx*>(w);
    return list ? std::to_string(list->GetScrollMode()) : std::string();
  }
};

}  // namespace

GuiListviewExPropertySet* GuiListviewExPropertySet::Instance() {
  static GuiListviewExPropertySet set;
  return &set;
}

GuiListviewExPropertySet::GuiListviewExPropertySet() {
  Add(new LineSpaceProperty());
  Add(new ScrollModeProperty());
}
