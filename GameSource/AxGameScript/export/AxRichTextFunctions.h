// The script functions over superlink pieces, rich edit boxes, hypertext windows, list views and
// line lists by window handle. Each checks the window's class first; a missing window or one of
// another class gives the empty result (nil, -1, 0 or nothing), as does a nil text. The texts
// returned live until the same function runs again. Main thread only.
#pragma once
#include <cstdint>

// ---- superlink pieces and the mark-up's marker texts
const char* AxGetSuperLinkData(uint32_t window);
int32_t AxGetSuperLinkType(uint32_t window);
// Its mark-up; "" for a piece that may not be copied.
const char* AxGetSuperLinkContent(uint32_t window);
const char* AxRichTextStrKeyLeft();
const char* AxRichTextStrKeyRight();

// ---- rich edit boxes
void AxRichEditboxSetText(uint32_t window, const char* text);
const char* AxGetRichEditboxContent(uint32_t window);
// Removes the elements start + count - 1 down to start, the cursor at start, the mark-up there.
void AxRichEditboxReplaceContent(uint32_t window, uint32_t start, uint32_t count, const char* markup);
// Each byte typed in order (stops once the box is gone).
void AxRichEditboxFireChar(uint32_t window, const char* text);
int32_t AxRichEditboxGetCursorPos(uint32_t window);
int32_t AxGetRichEditboxMoodCount(uint32_t window);
int32_t AxGetRichEditboxLinkCount(uint32_t window);

// ---- hypertext windows, list views, line lists, tree nodes
int32_t AxGetRichTextLineNum(uint32_t window);
float AxGetListViewLineHeight(uint32_t window);
int32_t AxLvGetLineCount(uint32_t window);
void AxLvClear(uint32_t window);
void AxLvRemoveLine(uint32_t window, uint32_t index);
void AxLvRefresh(uint32_t window, bool toTop);
void AxLvScrollToItem(uint32_t window, uint32_t index, bool alignTop);
void AxLvScrollBottom(uint32_t window);
void AxLvAutoScrollToItem(uint32_t window, uint32_t index, bool alignTop, float speed);
uint32_t AxAttachLayoutToNode(uint32_t node, const char* layout, const char* childName);
