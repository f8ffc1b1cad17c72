/*
 * Lets scripts read and drive hypertext widgets by window handle. Nearly every function resolves
 * its handle through RichWindowAs, which also proves the widget's class, and then forwards to one
 * widget method. Functions that return widget text copy it into a static buffer of their own,
 * because a script receives a bare pointer that must outlive the call. Only the replace and typing
 * functions add logic: one cuts its range to the content, the other survives the box vanishing
 * midway.
 */
#include "GameSource/AxGameScript/export/AxRichTextFunctions.h"

#include <string>

#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "ui/hypertext/GeFlake.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GeUIRichEditbox.h"
#include "ui/hypertext/GuiListviewEx.h"
#include "ui/hypertext/GuiRichText.h"
#include "ui/widgets/GeListview.h"

namespace {

// A null window stays null through the cast, so one test covers both a dead handle and a window of
// another class.
template <class T>
T* RichWindowAs(uint32_t window) {
  return dynamic_cast<T*>(GetUIWindowByHandle(window));
}

}  // namespace

const char* AxGetSuperLinkData(uint32_t window) {
  // Each getter has its own buffer: reading the data and then the content of a link leaves both
  // pointers usable.
  static std::string out;
  auto* link = RichWindowAs<GeUILinkCake>(window);
  // Returns before the buffer is touched, so a failed call does not disturb the text handed out
  // earlier.
  if (!link) return nullptr;
  out = link->GetData();
  return out.c_str();
}

int32_t AxGetSuperLinkType(uint32_t window) {
  auto* link = RichWindowAs<GeUILinkCake>(window);
  return link ? link->GetLinkType() : -1;
}

const char* AxGetSuperLinkContent(uint32_t window) {
  static std::string out;
  auto* link = RichWindowAs<GeUILinkCake>(window);
  if (!link) return nullptr;
  out = link->ToMarkup();
  return out.c_str();
}

const char* AxRichTextStrKeyLeft() { return "$ls$"; }
const char* AxRichTextStrKeyRight() { return "$gs$"; }

void AxRichEditboxSetText(uint32_t window, const char* text) {
  // The text is tested first; with a null text the window is not even looked up.
  if (auto* box = text ? RichWindowAs<GeUIRichEditbox>(window) : nullptr) box->SetText(text);
}

const char* AxGetRichEditboxContent(uint32_t window) {
  static std::string out;
  auto* box = RichWindowAs<GeUIRichEditbox>(window);
  if (!box) return nullptr;
  // A masked box's mark-up is its text; scripts get its mask.
  out = box->m_bMasked ? box->ForScripts(box->GetText()) : box->GetMarkupText();
  return out.c_str();
}

void AxRichEditboxReplaceContent(uint32_t window, uint32_t start, uint32_t count, const char* markup) {
  auto* box = markup ? RichWindowAs<GeUIRichEditbox>(window) : nullptr;
  if (!box) return;
  // Starts and counts beyond the content are cut to it (the box takes signed numbers).
  const uint32_t pieces = uint32_t(box->GetPieceCount());
  // With 5 pieces, start 3 and count 10 give first 3 and n 2; start 9 gives first 5 and n 0, so
  // nothing is removed and the mark-up goes at the end.
  const uint32_t first = start < pieces ? start : pieces;
  // Compares count with what is left instead of adding start and count, which could wrap for huge
  // values. The subtraction cannot wrap, as first is at most pieces.
  const uint32_t n = count < pieces - first ? count : pieces - first;
  box->ReplaceContent(int32_t(first), int32_t(n), markup);
}

void AxRichEditboxFireChar(uint32_t window, const char* text) {
  if (!text || !RichWindowAs<GeUIRichEditbox>(window)) return;
  // Typing may run scripts that destroy the box: it is looked up again before each byte.
  for (const char* p = text; *p; ++p) {
    GeWindow* box = RichWindowAs<GeUIRichEditbox>(window);
    if (!box) return;
    // The cast keeps bytes above 127 positive where char is signed. A multi-byte character arrives
    // as several calls, one per byte.
    GeUIRichEditbox::SendChar(box, uint8_t(*p));
  }
}

int32_t AxRichEditboxGetCursorPos(uint32_t window) {
  auto* box = RichWindowAs<GeUIRichEditbox>(window);
  // -1 keeps a missing box apart from a cursor at position 0.
  return box ? box->GetCaret() : -1;
}

int32_t AxGetRichEditboxMoodCount(uint32_t window) {
  auto* box = RichWindowAs<GeUIRichEditbox>(window);
  // Counts of moods and links share one piece counter and differ only in the kind asked for; 0
  // also stands for a missing box.
  return box ? box->CountPieces(GeFlake::kMood) : 0;
}

int32_t AxGetRichEditboxLinkCount(uint32_t window) {
  auto* box = RichWindowAs<GeUIRichEditbox>(window);
  return box ? box->CountPieces(GeFlake::kLink) : 0;
}

int32_t AxGetRichTextLineNum(uint32_t window) {
  auto* text = RichWindowAs<GuiRichText>(window);
  return text ? int32_t(text->GetLineCount()) : 0;
}

// Asks for a GeListview, while the AxLv functions below ask for a GuiListviewEx.
float AxGetListViewLineHeight(uint32_t window) {
  auto* list = RichWindowAs<GeListview>(window);
  return list ? float(list->GetLineHeight()) : 0.0f;
}

int32_t AxLvGetLineCount(uint32_t window) {
  auto* list = RichWindowAs<GuiListviewEx>(window);
  return list ? list->GetLineCount() : 0;
}

void AxLvClear(uint32_t window) {
  if (auto* list = RichWindowAs<GuiListviewEx>(window)) list->Clear();
}

void AxLvRemoveLine(uint32_t window, uint32_t index) {
  if (auto* list = RichWindowAs<GuiListviewEx>(window)) list->RemoveLine(index);
}

void AxLvRefresh(uint32_t window, bool toTop) {
  if (auto* list = RichWindowAs<GuiListviewEx>(window)) list->Refresh(toTop);
}

void AxLvScrollToItem(uint32_t window, uint32_t index, bool alignTop) {
  if (auto* list = RichWindowAs<GuiListviewEx>(window)) list->ScrollToItem(index, alignTop);
}

void AxLvScrollBottom(uint32_t window) {
  if (auto* list = RichWindowAs<GuiListviewEx>(window)) list->ScrollBottom();
}

void AxLvAutoScrollToItem(uint32_t window, uint32_t index, bool alignTop, float speed) {
  if (auto* list = RichWindowAs<GuiListviewEx>(window)) list->AutoScrollToItem(index, alignTop, speed);
}

// The only function here that takes a node handle, passed on without a class check at this point.
uint32_t AxAttachLayoutToNode(uint32_t node, const char* layout, const char* childName) {
  return AxAttachLayoutToNodeImpl(node, layout, childName);
}
