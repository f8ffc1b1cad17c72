/*
 * Turns the current tooltip into one log line, and writes that line once when a tip comes up, by
 * comparing its owner and text with those logged last.
 */
#include "GameSource/ZQGameLib/ui/ZQTipLog.h"

#include <cstdio>

#include "engine/util/GeLog.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GeRichText.h"

std::string ZQDescribeTooltip(const GeTooltip& tip) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  const GeWindow* owner = ui ? ui->GetWindow(tip.GetOwner()) : nullptr;
  const GeRect r = tip.GetScreenRect();
  char head[160];
  // A long owner name is cut to fit head; the texts are appended to the string afterwards and keep
  // their length.
  std::snprintf(head, sizeof head, "state %d of %s [%d %d %d %d]", int(tip.GetState()), owner ? owner->GetName().c_str() : "none",
                int(r.x), int(r.y), int(r.w), int(r.h));
  std::string line = head;
  if (const auto* rich = dynamic_cast<const GeRichText*>(tip.GetRichTextWindow()))
    for (GeWindow* w : rich->GetVisibleWindows())
      if (w && !w->GetText().empty()) line += " \"" + w->GetText() + "\"";
  return line;
}

void ZQShownTipLog::Update() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  const GeTooltip* tip = ui ? ui->GetDefaultTooltip() : nullptr;
  if (!tip || tip->GetState() != GeTooltip::kShown) {
    // Only a missing or idle tip clears the memory, so one that leaves the shown state and returns
    // before idling is not logged again.
    if (!tip || tip->IsIdle()) m_last.clear();
    return;
  }
  const std::string key = std::to_string(tip->GetOwner()) + "|" + tip->GetTipText();
  if (key == m_last) return;
  m_last = key;
  g_logUI.Write(100, ("tooltip shows: " + ZQDescribeTooltip(*tip)).c_str());
}
