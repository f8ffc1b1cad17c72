// The super links, rich edit boxes, rich texts and their extra data, list views and layouts under
// nodes of "GameScript".
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxRichTextFunctions.h"
#include "GameSource/ZQGameLib/session/AxRichTextExtraData.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

// Registers one class and a flat set of free functions with the script module. The class holds
// keyed text through Insert and Query, while the functions mostly take an unsigned int first to
// say which element they act on. They split into readers of links, edit boxes and list views, and
// calls that change them, such as setting text or removing a line. No state is kept here: the
// module passed in receives every entry.
void DeclareGameScriptRichTextBindings(ScriptBindModuleDecl& m) {
  // Query is declared on a const object and Insert on a mutable one, with keys and values as
  // std::string, unlike the char const * texts of the free functions.
  m.Class<AxRichTextExtraData>("AxRichTextExtraData", "_p_AxRichTextExtraData", "AxRichTextExtraData *")
      .Constructor<>("AxRichTextExtraData()")
      .Method<&AxRichTextExtraData::Query>("Query", "Query(AxRichTextExtraData const *,std::string const &)")
      .Method<&AxRichTextExtraData::Insert>(
          "Insert", "Insert(AxRichTextExtraData *,std::string const &,std::string const &)");
  // Takes the text itself and no unsigned int, so it works without naming an element.
  m.Function<&AxExtractsRichTextData>("AxExtractsRichTextData(char const *)");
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
  // Three unsigned ints stand in a row before the text, so the compiler would not notice a swapped
  // pair.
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
  // Same leading arguments as AxLvScrollToItem plus a float at the end; it has its own script name
  // and is not an overload.
  m.Function<&AxLvAutoScrollToItem>("AxLvAutoScrollToItem(unsigned int,unsigned int,bool,float)");
}
