#include "ui/hypertext/GuiHypertextServers.h"

#include <new>

#include "ui/hypertext/GuiHypElements.h"

GuiTagsParserServer::GuiTagsParserServer() : GuiHypertextParserServer(false) {
  AddParser(new GuiHyp_Text(u"Text"), true);
  AddParser(new GuiHypDefaultTagsParser(), true);
}

void GuiTagsParserServer::ReplaceParser(IHypertextParser* parser) {
  if (!parser) return;
  auto it = m_parsers.find(parser->GetName());
  if (it != m_parsers.end()) {
    const Registration old = it->second;
    m_parsers.erase(it);
    if (old.owned && old.parser != parser) delete old.parser;
  }
  AddParser(parser, false);
}

namespace {

template <class Element>
void RegisterTag(GuiHypertextParserServer& server, const char16_t* name) {
  server.AddParser(new Element(name), true);
}

}  // namespace

GuiZQParserServer::GuiZQParserServer() : GuiHypertextParserServer(true) { RegisterDefaultTags(); }

void GuiZQParserServer::RegisterDefaultTags() {
  GuiHypertextParserServer& s = *this;
  RegisterTag<GuiHyp_Text>(s, u"Text");
  RegisterTag<GuiHyp_GeStaticImage>(s, u"img");
  RegisterTag<GuiHyp_GeStaticImage>(s, u"image");
  RegisterTag<GuiHyp_Br>(s, u"br");
  RegisterTag<GuiHyp_Rl>(s, u"rl");
  RegisterTag<GuiHyp_Anchor>(s, u"anchor");
  RegisterTag<GuiHyp_Anchor>(s, u"/anchor");
  RegisterTag<GuiHyp_Style>(s, u"style");
  RegisterTag<GuiHyp_Style>(s, u"/style");
  RegisterTag<GuiHyp_Spacing>(s, u"spacing");
  RegisterTag<GuiHyp_Ani>(s, u"ani");
  RegisterTag<GuiHyp_Ani>(s, u"animation");
  RegisterTag<GuiHyp_Blockquote>(s, u"blockquote");
  RegisterTag<GuiHyp_Blockquote>(s, u"/blockquote");
  RegisterTag<GuiHyp_P>(s, u"p");
  RegisterTag<GuiHyp_P>(s, u"/p");
  RegisterTag<GuiHyp_Superlink>(s, u"superlink");
  RegisterTag<GuiHyp_Superlink>(s, u"slink");
  RegisterTag<GuiHyp_UIButton>(s, u"button");
  RegisterTag<GuiHyp_Container>(s, u"container");
  RegisterTag<GuiHyp_Container>(s, u"goods");
  RegisterTag<GuiHyp_Link>(s, u"link");
  RegisterTag<GuiHyp_Linespacing>(s, u"linespace");
  RegisterTag<GuiHyp_Emoticon>(s, u"mood");
  RegisterTag<GuiHyp_Emoticon>(s, u"emotion");
  RegisterTag<GuiHyp_Textquote>(s, u"textquote");
  RegisterTag<GuiHyp_Textquote>(s, u"/textquote");
  RegisterTag<GuiHyp_BlockquoteSize>(s, u"textquotesize");
  RegisterTag<GuiHyp_Checkbox>(s, u"chkbox");
  RegisterTag<GuiHyp_Checkbox>(s, u"checkbox");
  RegisterTag<GuiHyp_FixWidth>(s, u"fixwidth");
  RegisterTag<GuiHyp_Background>(s, u"background");
  RegisterTag<GuiHyp_Margin>(s, u"margin");
  RegisterTag<GuiHyp_Blank>(s, u"blank");
  RegisterTag<GuiHyp_Tab>(s, u"tab");
  RegisterTag<GuiHyp_Layer>(s, u"layer");
  RegisterTag<GuiHyp_Layer>(s, u"/layer");
  RegisterTag<GuiHyp_ImportLayout>(s, u"import");
  RegisterTag<GuiHyp_Template>(s, u"template");
  RegisterTag<GuiHyp_Object>(s, u"object");
  RegisterTag<GuiHyp_DocObjAlign>(s, u"doa");
  RegisterTag<GuiHyp_DocObjAlign>(s, u"/doa");
  RegisterTag<GuiHyp_Fixline>(s, u"fl");
  RegisterTag<GuiHyp_Fixline>(s, u"/fl");
}

GuiServerSupplier::~GuiServerSupplier() {
  for (Entry& e : m_pool) delete e.server;
}

GuiZQParserServer* GuiServerSupplier::AcquireServer() {
  for (Entry& e : m_pool) {
    if (!e.inUse) {
      e.inUse = 1;
      return e.server;
    }
  }
  auto* server = new GuiZQParserServer();
  m_pool.push_back(Entry{server, 1});
  return server;
}

void GuiServerSupplier::ReleaseServer(GuiZQParserServer* server) {
  for (Entry& e : m_pool)
    if (e.server == server) e.inUse = 0;
}

void GuiTagsServerHandle::Create() {
  Destroy();
  m_server = new (std::nothrow) GuiTagsParserServer();
}

void GuiTagsServerHandle::Destroy() {
  delete m_server;
  m_server = nullptr;
}

void GuiTagsServerHandle::AddParser(IHypertextParser* parser) {
  if (m_server && parser) m_server->ReplaceParser(parser);
}

void GuiTagsServerHandle::Parse(std::u16string_view text) {
  if (m_server) m_server->Parse(text);
}

const std::u16string& GuiTagsServerHandle::GetOutput() const {
  static const std::u16string kEmpty;
  return m_server ? m_server->GetOutput() : kEmpty;
}
