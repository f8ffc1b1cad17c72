/*
 * Turns broadcast mark-up into a centred line whose runs carry their own colours.
 * BuildBroadcastRuns hangs three parsers on one tag server, and all share one machine: a style tag
 * leaves a pending style there, and the next text run or link uses it up. ShowBroadcastText then
 * writes the runs back under one named style and lets ApplyRunStyles recolour the window's
 * children by index, so SetText must have made the children by the time it returns. ModifyText is
 * a separate path that wraps text by width and parses no tags.
 */
#include "ui/hypertext/GuiBroadcastText.h"

#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeWindow.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/hypertext/GuiMultiTextSplit.h"
#include "ui/hypertext/GuiParseProperty.h"
#include "base/GeGbk.h"
#include "ui/widgets/GeStaticText.h"

void AxEffectBroadcastMachine::SetPendingStyle(const char* styleName) {
  // Cleared first, so a name that isn't found puts the next run on the fallback, not on an older
  // pending style.
  m_pending = nullptr;
  if (const GeStyle* style = GeStyleManager::GetInstance().FindStyle(styleName ? styleName : ""))
    m_pending = style->GetEntry(0);
}

bool AxEffectBroadcastMachine::ModifyText(GeWindow* window, const char* styleName, const char* text) {
  const GeStyle* style = window && styleName ? GeStyleManager::GetInstance().FindStyle(styleName) : nullptr;
  if (!style || style->GetEntryCount() == 0) return false;
  const std::string head = std::string("<style|value=") + styleName + ">";
  const float width = window->GetSize().w;
  std::string out = "<p|align=center>";
  for (std::string_view line : GbkSplit(text ? text : "", '\n')) {
    // The request only points at this text, so it must stay alive until the last NextPiece.
    const std::u16string wide = GbkToWide(line);
    GuiMultiTextSplit split;
    GuiMultiTextSplit::Request r;
    r.text = wide.data();
    r.length = uint32_t(wide.size());
    r.font = style->GetFont();
    // A width of 300.7 gives a limit of 300; 1 or less gives 0, which skips Split just as a
    // missing font does.
    r.firstLimit = width > 1.0f ? uint32_t(width) : 0;
    r.furtherLimit = int32_t(r.firstLimit);
    if (r.font && r.firstLimit) split.Split(r);
    if (r.pieceCount == 0) {
      out += head;
      out += line;
      continue;
    }
    std::u16string_view piece;
    float pieceWidth = 0.0f;
    for (bool ok = split.FirstPiece(r, &piece, &pieceWidth); ok; ok = split.NextPiece(r, &piece, &pieceWidth)) {
      out += head;
      out += WideToGbk(piece);
    }
  }
  window->SetText(out.c_str());
  return true;
}

void AxEffectBroadcastMachine::AddRun(const std::string& text) {
  if (!m_output) return;
  m_output->push_back(BroadcastRun{m_pending ? m_pending : m_fallback, text});
  m_pending = nullptr;
}

// The source goes out with its escapes, because ShowBroadcastText puts it into mark-up again.
void AxEffectBroadcastText::Apply(IHypertextDocument*) { m_machine->AddRun(WideToGbk(m_source)); }

AxEffectBroadcastStyle::AxEffectBroadcastStyle(AxEffectBroadcastMachine* machine)
    : GuiHypertextParserBase(u"style"), m_machine(machine) {
  BindAttribute(u"value", &value);
}

void AxEffectBroadcastStyle::Apply(IHypertextDocument*) { m_machine->SetPendingStyle(value.GetNarrow().c_str()); }

void AxEffectBroadcastSuperlink::Apply(IHypertextDocument*) {
  // A link without text, or without both its own and a default style, adds no run and leaves the
  // pending style for the next one. Otherwise its style replaces whatever a style tag set before
  // it.
  if (Window().text.IsEmpty()) return;
  std::string style = Window().style.GetNarrow();
  if (style.empty()) style = GetSuperLinkDefaultStyleName();
  if (style.empty()) return;
  m_machine->SetPendingStyle(style.c_str());
  m_machine->AddRun(Window().text.GetNarrow());
}

BroadcastRunList BuildBroadcastRuns(const char* text, const GeTextStyle* fallback) {
  BroadcastRunList list;
  GuiTagsServerHandle tags;
  AxEffectBroadcastMachine machine(&list.runs, fallback);
  AxEffectBroadcastText runs(&machine);
  AxEffectBroadcastStyle style(&machine);
  AxEffectBroadcastSuperlink link(&machine);
  tags.AddParser(&runs);
  tags.AddParser(&style);
  tags.AddParser(&link);
  tags.Parse(GbkToWide(text ? text : ""));
  return list;
}

bool ApplyRunStyles(GeWindow* window, const BroadcastRunList& runs) {
  // Runs and children are paired by index, so a differing count is refused before any child is
  // touched.
  if (!window || static_cast<size_t>(window->GetChildCount()) != runs.runs.size()) return false;
  for (int i = 0; i < window->GetChildCount(); ++i) {
    GeWindow* child = window->GetChild(i);
    if (!child || !GeWindowIsOfType(&GeStaticText::ms_kClass, child)) continue;
    auto* label = static_cast<GeStaticText*>(child);
    const GeTextStyle* style = runs.runs[static_cast<size_t>(i)].style;
    label->StyleEntry = nullptr;
    // Without a style the child keeps its colours and effect but still gets the font.
    if (style) {
      label->TopColor = style->topColor;
      label->BottomColor = style->bottomColor;
    }
    label->SetFont(runs.font);
    if (style) {
      label->SetTextEffect(style->effect);
      label->SetEffectColor(style->effectColor);
    }
  }
  return true;
}

bool ShowBroadcastText(GeWindow* window, const char* text, const char* styleName) {
  const char* name = styleName ? styleName : "";
  const GeStyle* style = GeStyleManager::GetInstance().FindStyle(name);
  if (!style) return false;
  BroadcastRunList runs = BuildBroadcastRuns(text, style->GetEntry(0));
  runs.font = style->GetFont();
  std::string line = "<p|align=center>";
  // Each run gets its own tag, though the name is the same: "a" and "b" under N become
  // "<style|value=N>a<style|value=N>b".
  for (size_t i = 0; i < runs.runs.size(); ++i) line += std::string("<style|value=") + name + ">" + runs.runs[i].text;
  if (window) window->SetText(line.c_str());
  return ApplyRunStyles(window, runs);
}
