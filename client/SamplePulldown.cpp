/*
 * Fills a pull-down list with generated entries and shows the picked one inside its bar. The frame
 * hook finds the list by name, compares its reference with the one filled last, and on a new list
 * sets the select handler before the entries. A later selection reaches SampleSelect, which keeps
 * a single content window alive across all bars by destroying the previous one first.
 */
#include "client/SamplePulldown.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/util/GeCodePage.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeUIPulldown.h"

namespace {

constexpr const char* kList = "SamplePulldownList";
constexpr int kEntries = 300;

// The text is taken as code page 936 bytes and converted for the terminal. The flush makes a line
// visible at once even when the output goes to a pipe or file.
void Say(const std::string& text) {
  std::printf("sample pulldown: %s\n", CodePageToUtf8(text, 936).c_str());
  std::fflush(stdout);
}

int CountBars(const GeWindow* list) {
  int bars = 0;
  for (const GeWindow* c : list->Children()) bars += dynamic_cast<const GeUIPulldownBar*>(c) ? 1 : 0;
  return bars;
}

std::vector<GeUIPBEntry> SampleEntries() {
  static const char* const icons[] = {"Frame.RadioOn", "Frame.CheckOff", "Frame.Close", "Frame.ScrollThumb"};
  std::vector<GeUIPBEntry> entries(static_cast<size_t>(kEntries));
  // For example, i = 14 gives title number 15, chapter 2, the third icon, 50 points and five
  // rewards from +5 to +25; it is unfinished because 14 % 10 is 4.
  for (int i = 0; i < kEntries; ++i) {
    GeUIPBEntry& e = entries[static_cast<size_t>(i)];
    e.KeyLow = i;
    e.KeyHigh = 0;
    e.Expandable = true;
    e.Finished = i % 10 == 9;
    e.MainTitle = "成就 " + std::to_string(i + 1);
    e.OtherTitle = "第" + std::to_string(i / 10 + 1) + "章";
    e.IconName = icons[i % 4];
    e.PointText = std::to_string((i % 5 + 1) * 10);
    for (int r = 0; r <= i % 5; ++r)
      e.Rewards.push_back({"+" + std::to_string((r + 1) * 5), "奖励 " + std::to_string(r + 1)});
  }
  return entries;
}

// Shows the selected entry in the bar's content and opens it; the previous content window goes.
class SampleSelect final : public GeIUIPBSelect {
public:
  bool OnSelect(GeUIPulldownBar* bar) override {
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    if (!ui || !bar) return false;
    // The content is held as a reference, not a pointer, because the window may have gone in the
    // meantime; then there is nothing to destroy.
    if (GeWindow* previous = GeWindow::Resolve(m_content)) ui->DestroyWindow(previous);
    // Cleared before the new window is made, so a failed creation leaves no reference to the
    // destroyed one.
    m_content = GeWindowRef{};
    const std::string text = "选中 " + bar->GetEntry().MainTitle;
    GeWindow* line = ui->CreateAndRegisterWindow("GeStaticText", "SamplePulldownSelected", "");
    if (line) {
      line->SetSize(GeSize{110.0f, 18.0f});
      line->SetStyle("Default");
      line->SetText(text.c_str());
      m_content = line->GetRef();
      bar->AddContent(line);
    }
    const GeWindow* list = bar->GetParent();
    Say(text + " in " + std::to_string(list ? CountBars(list) : 0) + " bars");
    return true;
  }

private:
  GeWindowRef m_content;
};

// The list is given this object's address, so it has static storage and outlives the call that
// sets it.
SampleSelect g_select;
GeWindowRef g_filled;

}  // namespace

void SamplePulldownFrame() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui) return;
  auto* list = dynamic_cast<GeUIPulldown*>(ui->FindWindow(kList, ""));
  if (!list) return;
  const GeWindowRef ref = list->GetRef();
  // Handle and serial both have to match. A list made anew under a handle used before differs in
  // its serial and is filled again.
  if (ref.handle == g_filled.handle && ref.serial == g_filled.serial) return;
  g_filled = ref;
  list->SetSelectHandler(&g_select);
  list->SetEntries(SampleEntries());
  // The list is checked again after the entries are set, since the pointer is used once more below
  // for the counts.
  if (!GeWindow::IsStillRegistered(list, ref)) return;
  Say(std::to_string(list->GetEntryCount()) + " entries in " + std::to_string(CountBars(list)) + " bars");
}
