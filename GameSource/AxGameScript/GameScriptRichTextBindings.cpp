// The super links, rich edit boxes, rich texts, list views and layouts under nodes of "GameScript".
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxRichTextFunctions.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptRichTextBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetSuperLinkData>("AxGetSuperLinkData(unsigned int)");
  m.Function<&AxGetSuperLinkType>("AxGetSuperLinkType(unsigned int)");
  m.Function<&AxGetSuperLinkContent>("AxGetSuperLinkContent(unsigned int)");
  m.Function<&AxGetRichEditboxContent>("AxGetRichEditboxContent(unsigned int)");
  m.Function<&AxGetListViewLineHeight>("AxGetListViewLineHeight(unsigned int)");
  m.Function<&AxRichTextStrKeyLeft>("AxRichTextStrKeyLeft()");
  m.Function<&AxRichTextStrKeyRight>("AxRichTextStrKeyRight()");
  m.Function<&AxGetRichEditboxLinkCount>("AxGetRichEditboxLinkCount(unsigned int)");
  m.Function<&AxGetRichEditboxMoodCount>("AxGetRichEditboxMoodCount(unsigned int)");
  m.Function<&AxRichEditboxFireChar>("AxRichEditboxFireChar(unsigned int,char const *)");
  m.Function<&AxRichEditboxGetCursorPos>("AxRichEditboxGetCursorPos(unsigned int)");
  m.Function<&AxRichEditboxReplaceContent>(
      "AxRichEditboxReplaceContent(unsigned int,unsigned int,unsigned int,char const *)");
  m.Function<&AxRichEditboxSetText>("AxRichEditboxSetText(unsigned int,char const *)");
  m.Function<&AxGetRichTextLineNum>("AxGetRichTextLineNum(unsigned int)");
  m.Function<&AxAttachLayoutToNode>("AxAttachLayoutToNode(unsigned int,char const *,char const *)");
  m.Function<&AxLvRefresh>("AxLvRefresh(unsigned int,bool)");
  m.Function<&AxLvClear>("AxLvClear(unsigned int)");
  m.Function<&AxLvGetLineCount>("AxLvGetLineCount(unsigned int)");
  m.Function<&AxLvRemoveLine>("AxLvRemoveLine(unsigned int,unsigned int)");
  m.Function<&AxLvScrollBottom>("AxLvScrollBottom(unsigned int)");
  m.Function<&AxLvScrollToItem>("AxLvScrollToItem(unsigned int,unsigned int,bool)");
  m.Function<&AxLvAutoScrollToItem>("AxLvAutoScrollToItem(unsigned int,unsigned int,bool,float)");
}
