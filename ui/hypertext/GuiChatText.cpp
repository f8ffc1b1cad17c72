/*
 * Converts chat lines between mark-up, packed chat messages and plain text, each time by parsing
 * the line with a set of tag parsers and collecting the output. Packing swaps a link or mood for a
 * placeholder while its data and byte offset go into the request's object array. Unpacking walks
 * the message's array in order and puts formatted text back. The services pointer is shared by
 * both directions and by the position links, and has to be set before equipment or goods links can
 * be packed.
 */
#include "ui/hypertext/GuiChatText.h"

#include <cstring>

#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GuiParseProperty.h"

namespace {

IGuiChatServices* g_services = nullptr;

constexpr std::u16string_view kPlaceholder = u"<chatobj>";

// Parsers of one conversion live on its stack; the server only borrows them.
std::string Convert(const char* text, std::initializer_list<IHypertextParser*> parsers) {
  GuiTagsServerHandle tags;
  for (IHypertextParser* p : parsers) tags.AddParser(p);
  tags.Parse(GbkToWide(text ? text : ""));
  return WideToGbk(tags.GetOutput());
}

}  // namespace

// Only the pointer is kept, so the services must outlive their use here. Null is allowed: objects
// then unpack to empty text and position links do nothing.
void SetGuiChatServices(IGuiChatServices* services) { g_services = services; }
IGuiChatServices* GetGuiChatServices() { return g_services; }

// ---- packing

CHAT_OBJ* AxChatPackMachine::Next(uint8_t type, int32_t offset) {
  // The slot counts as used as soon as it is handed out, so callers must have their data ready
  // before they ask. Null means no request or a full array.
  if (!m_request || m_request->param_obj_num >= kChatObjectMax) return nullptr;
  CHAT_OBJ* o = &m_request->param_obj_arr[m_request->param_obj_num++];
  // Callers fill in just the part of obj_data that belongs to their type; clearing first sends the
  // rest as zeros, not as old bytes.
  std::memset(o, 0, sizeof *o);
  o->obj_type = type;
  o->obj_index = offset;
  return o;
}

bool AxChatPackMachine::AddMood(int32_t id, int32_t offset) {
  CHAT_OBJ* o = Next(32, offset);
  if (o) o->obj_data.mood.id = id;
  return o != nullptr;
}

bool AxChatPackMachine::AddItem(const ITEM_PRO& item, int32_t offset) {
  CHAT_OBJ* o = Next(1, offset);
  if (o) o->obj_data.item = item;
  return o != nullptr;
}

bool AxChatPackMachine::AddItemWithExtension(const ITEM_PRO& item, const uint8_t (&extension)[kChatLinkExtensionBytes],
                                             int32_t offset) {
  // A first byte of 0 marks an empty extension, and the item is packed as the plain type 1 instead
  // of 35. Otherwise the full array is copied, and data_len is its fixed size, not a string
  // length.
  if (extension[0] == 0) return AddItem(item, offset);
  CHAT_OBJ* o = Next(35, offset);
  if (!o) return false;
  o->obj_data.sk_info.sk_item_info = item;
  o->obj_data.sk_info.sk_add_info.data_len = static_cast<int32_t>(kChatLinkExtensionBytes);
  std::memcpy(o->obj_data.sk_info.sk_add_info.data, extension, kChatLinkExtensionBytes);
  return true;
}

bool AxChatPackMachine::AddCommon(const CHAT_OBJ_COMMON& common, int32_t offset) {
  CHAT_OBJ* o = Next(31, offset);
  if (o) o->obj_data.common = common;
  return o != nullptr;
}

int32_t GuiPackOffset::Get() {
  if (!m_tags) return 0;
  const std::u16string& out = m_tags->GetOutput();
  // Converts just what was appended since the last call, so a long line isn't converted again for
  // each object. A shorter output means it was started anew, and both sides restart from zero.
  if (out.size() < m_wide) {
    m_wide = 0;
    m_narrow.clear();
  }
  const std::u16string_view piece = std::u16string_view(out).substr(m_wide);
  // Leading ASCII is one byte a character in GBK and is copied directly. With "hi" and one Chinese
  // character the result is 4, and after a 9-byte placeholder the next offset is 13.
  size_t ascii = 0;
  while (ascii < piece.size() && piece[ascii] < 0x80) ++ascii;
  for (size_t i = 0; i < ascii; ++i) m_narrow.push_back(static_cast<char>(piece[i]));
  if (ascii < piece.size()) m_narrow += WideToGbk(piece.substr(ascii));
  m_wide = out.size();
  return static_cast<int32_t>(m_narrow.size());
}

std::string GuiPackOffset::Finish() {
  // Picks up the text behind the last object. The buffer is moved out afterwards, so this object
  // is finished with.
  Get();
  return std::move(m_narrow);
}

GuiPackMood::GuiPackMood(AxChatPackMachine* machine, GuiPackOffset* offset)
    : GuiHyp_Emoticon(u"mood"), m_machine(machine), m_offset(offset) {}

void GuiPackMood::Apply(IHypertextDocument* document) {
  // Taken before anything is appended, so the offset is that of the placeholder's first byte. When
  // no slot is left, the tag stays in the line as written.
  const int32_t offset = m_offset->Get();
  if (m_machine->AddMood(id.Get(), offset))
    document->AppendString(std::u16string(kPlaceholder));
  else
    document->AppendString(m_source);
}

GuiPackSuperlink::GuiPackSuperlink(AxChatPackMachine* machine, GuiPackOffset* offset)
    : GuiHyp_Superlink(u"superlink"), m_machine(machine), m_offset(offset) {}

bool GuiPackSuperlink::AddObject(int32_t linkType, int32_t offset) {
  const std::string& linkData = data.GetNarrow();
  // Type 2 goes through the equipment parser, 3 through the goods parser, and the rest through the
  // script. Parsing comes first in each condition, so a link that fails uses up no slot.
  if (linkType == 2) {
    ITEM_PRO item{};
    uint8_t extension[kChatLinkExtensionBytes] = {};
    return g_services && g_services->ParseEquipLinkData(linkData.c_str(), item, extension) &&
           m_machine->AddItemWithExtension(item, extension, offset);
  }
  if (linkType == 3) {
    ITEM_PRO item{};
    return g_services && g_services->ParseGoodsLinkData(linkData.c_str(), item) != 0 && m_machine->AddItem(item, offset);
  }
  CHAT_OBJ_COMMON common{};
  return BuildCommonChatObject(Window().text.GetNarrow(), linkData, linkType, common) &&
         m_machine->AddCommon(common, offset);
}

void GuiPackSuperlink::Apply(IHypertextDocument* document) {
  const int32_t linkType = type.Get();
  // The cast also turns negatives away, as -1 becomes 4294967295. Such a link leaves neither
  // placeholder nor source in the line.
  if (static_cast<uint32_t>(linkType) > 31) return;
  const int32_t offset = m_offset->Get();
  if (AddObject(linkType, offset))
    document->AppendString(std::u16string(kPlaceholder));
  else
    document->AppendString(m_source);
}

std::string PackChatText(const char* line, CHAT_REQ& request) {
  // Objects are appended to those the request already counts, so the caller must have set
  // param_obj_num. An empty line leaves the request alone.
  if (!line || !*line) return std::string();
  GuiTagsServerHandle tags;
  AxChatPackMachine machine(&request);
  GuiPackOffset offset(&tags);
  GuiPackSuperlink link(&machine, &offset);
  GuiPackMood mood(&machine, &offset);
  tags.AddParser(&link);
  tags.AddParser(&mood);
  tags.Parse(GbkToWide(line));
  return offset.Finish();
}

bool BuildCommonChatObject(const std::string& text, const std::string& data, int32_t type, CHAT_OBJ_COMMON& out) {
  // Checked before the script runs, and out is untouched on refusal.
  if (text.size() + data.size() + 1 >= kChatCommonDataMax) return false;
  const std::string result = GeLuaCall("AxSendSuperlink").ReturnStringOfIntStringString(type, text, data);
  std::memset(&out, 0, sizeof out);
  out.type = type;
  // The script's result may be longer than its input, so it is cut as well; the last byte stays 0
  // from the memset.
  const size_t kept = result.size() < kChatCommonDataMax - 1 ? result.size() : kChatCommonDataMax - 1;
  std::memcpy(out.data, result.data(), kept);
  out.data_len = static_cast<int32_t>(kept);
  return true;
}

// ---- unpacking

bool AxChatUnpackMachine::NextObject(std::u16string& out) {
  if (!m_message) return false;
  // The count comes with the message, so it is capped to keep the index within the array.
  const uint32_t count = m_message->param_obj_num < kChatObjectMax ? m_message->param_obj_num : kChatObjectMax;
  if (m_next >= count) return false;
  const CHAT_OBJ& object = m_message->param_obj_arr[m_next++];
  // The object is consumed even when there are no services, which keeps later tags matched to
  // their own objects.
  out = g_services ? GbkToWide(g_services->FormatChatObject(object, m_message->src_actor.id)) : std::u16string();
  return true;
}

void GuiUnpackCommon::Apply(IHypertextDocument* document) {
  std::u16string text;
  if (m_machine->NextObject(text)) document->AppendString(text);
}

void GuiChatFilter::ParseItem(const GuiParserItem& item) {
  // Reset for each tag, so one without a name, or with a name not on the list, is dropped by
  // Apply.
  m_pass = false;
  if (!item.text) return;
  const std::u16string_view name(item.text);
  for (const std::u16string& allowed : m_allowed)
    if (name == allowed) m_pass = true;
}

void GuiChatFilter::Apply(IHypertextDocument* document) {
  if (m_pass) document->AppendString(m_source);
}

std::string UnpackChatText(const std::u16string& line, const CHAT_FORWARD& message) {
  GuiTagsServerHandle tags;
  AxChatUnpackMachine machine(&message);
  GuiUnpackCommon common(&machine);
  tags.AddParser(&common);
  // The server only borrows its parsers and Parse runs after the branches, so all of them are
  // declared out here, including those that one branch leaves unused.
  GuiChatFilter filter;
  // Tags that would load layouts or objects never come from another client's line.
  GuiHypertextParserBase dropObject(u"object"), dropTemplate(u"template"), dropImport(u"import");
  // A sender with an id is held to a short list of tag names; for id 0 just the three names above
  // are taken out.
  if (message.src_actor.id != 0) {
    filter.Allowed() = {u"mood", u"OTO", u"TLK", u"action"};
    tags.AddParser(&filter);
  } else {
    tags.AddParser(&dropObject);
    tags.AddParser(&dropTemplate);
    tags.AddParser(&dropImport);
  }
  tags.Parse(line);
  return WideToGbk(tags.GetOutput());
}

std::string ChatForwardToMarkup(const CHAT_FORWARD& message) {
  // The content may fill its array without a terminating zero.
  const size_t length = strnlen(message.content, sizeof message.content);
  std::u16string line = GbkToWide(std::string_view(message.content, length));
  // A sender whose first flag is 2 sends plain text: shown as written.
  if (message.src_actor.flag[0] == 2) {
    std::u16string escaped;
    for (char16_t c : line) {
      // "a<b" becomes "a<<b", the form UnescapeMarkup reverses.
      if (c == u'<' || c == u'>' || c == u'|') escaped.push_back(u'<');
      escaped.push_back(c);
    }
    return WideToGbk(escaped);
  }
  // Brackets that fail the check cost the whole line: the answer is empty.
  if (!GuiCheckTagBrackets(line)) return std::string();
  for (char16_t& c : line)
    if (c == 10) c = u' ';
  return UnpackChatText(line, message);
}

// ---- plain text

// Text runs from their source, escapes resolved.
class GuiPlainDefaultText : public GuiHypertextParserBase {
public:
  GuiPlainDefaultText() : GuiHypertextParserBase(u"Text") {}
  bool WantsSourceText() const override { return true; }
  void SetSourceText(const std::u16string& source) override { m_source = source; }
  void Clear() override { m_source.clear(); }
  void Apply(IHypertextDocument* document) override {
    UnescapeMarkup(m_source);
    document->AppendString(m_source);
  }

private:
  std::u16string m_source;
};

class GuiPlainTextMood : public GuiHyp_Emoticon {
public:
  GuiPlainTextMood() : GuiHyp_Emoticon(u"mood") {}
  void Apply(IHypertextDocument* document) override { document->AppendString(u"[心情]"); }
};

class GuiPlainTextSuperlink : public GuiHyp_Superlink {
public:
  GuiPlainTextSuperlink() : GuiHyp_Superlink(u"superlink") {}
  void Apply(IHypertextDocument* document) override { document->AppendString(Window().text.Get()); }
};

class GuiLinkToTextParser : public GuiHyp_Superlink {
public:
  GuiLinkToTextParser() : GuiHyp_Superlink(u"superlink") {}
  void Apply(IHypertextDocument* document) override {
    // The link's own style wins, then the default one; with neither, the bare text is left. Style
    // Gold and text Sword give "<style|value=Gold>Sword</style>".
    std::u16string style = Window().style.Get();
    if (style.empty()) style = GbkToWide(GetSuperLinkDefaultStyleName());
    const std::u16string text = Window().text.Get();
    if (style.empty())
      document->AppendString(text);
    else
      document->AppendString(u"<style|value=" + style + u">" + text + u"</style>");
  }
};

class GuiLinkToTextParserDefault : public GuiHypertextParserBase {
public:
  GuiLinkToTextParserDefault() : GuiHypertextParserBase(u"Default") {}
  bool WantsSourceText() const override { return true; }
  void SetSourceText(const std::u16string& source) override { m_source = source; }
  void Clear() override { m_source.clear(); }
  // Echoes the source with its escapes, so the result is still mark-up.
  void Apply(IHypertextDocument* document) override { document->AppendString(m_source); }

private:
  std::u16string m_source;
};

std::string ChatToPlainText(const char* line) {
  if (!line || !*line) return std::string();
  GuiPlainTextSuperlink link;
  GuiPlainTextMood mood;
  GuiPlainDefaultText text;
  return Convert(line, {&link, &mood, &text});
}

std::string MarkupToPlainText(const char* text) {
  // Unlike ChatToPlainText, this gives moods no parser of their own and doesn't resolve escapes.
  GuiPlainTextSuperlink link;
  GuiHypertextParserBase none(u"Default");
  return Convert(text, {&link, &none});
}

std::string ConvertLinksToText(const char* text) {
  GuiLinkToTextParser link;
  GuiLinkToTextParserDefault other;
  return Convert(text, {&link, &other});
}

void UnescapeMarkup(std::u16string& text) {
  // Works in place: out never passes i, so no unread character is overwritten. Skipping to the
  // escaped character keeps it from starting another escape: "<<<>" gives "<>". A '<' before any
  // other character, or at the end, stays.
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'<' && i + 1 < text.size() &&
        (text[i + 1] == u'<' || text[i + 1] == u'>' || text[i + 1] == u'|'))
      ++i;
    text[out++] = text[i];
  }
  text.resize(out);
}

// ---- position links

void AddPositionLinkToChatInput(int32_t mapId, float x, float y) {
  if (!g_services) return;
  // The link's map and the player's current map index are both passed on; an empty answer adds
  // nothing to the input.
  const std::string link = g_services->BuildPositionLinkText(mapId, x, y, g_services->AxCurMapIndex());
  if (!link.empty()) g_services->AddChatInputText(link.c_str());
}

void AddCurrentMapPositionLinkToChatInput(float x, float y) {
  // Checked here too, because the map id is asked of the services before the call is made.
  if (g_services) AddPositionLinkToChatInput(g_services->CurrentLogicMapId(), x, y);
}
