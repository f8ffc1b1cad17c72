// Chat lines as they travel: links and moods packed into "<chatobj>" placeholders and typed
// objects, received lines unpacked through the player filter, the plain-text forms of mark-up,
// and the position link the map panels put into the chat input. The game's services behind
// these come through one interface the game layer installs. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/hypertext/GuiHypElements.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "zqproto.h"

constexpr uint32_t kChatObjectMax = CHAT_OBJ_MAX;
constexpr uint32_t kChatCommonDataMax = CHAT_OBJ_COMMON_DATA_LEN;
constexpr uint32_t kChatLinkExtensionBytes = 60;

// What the chat conversions ask of the game.
class IGuiChatServices {
public:
  virtual ~IGuiChatServices() = default;
  // The display mark-up of one received object (GBK).
  virtual std::string FormatChatObject(const CHAT_OBJ& object, uint64_t senderId) = 0;
  // An equipment link's data into a zeroed item and its extension; true on success.
  virtual bool ParseEquipLinkData(const char* data, ITEM_PRO& item, uint8_t (&extension)[kChatLinkExtensionBytes]) = 0;
  // A goods link's data into a zeroed item; the item's table id, 0 on failure.
  virtual uint64_t ParseGoodsLinkData(const char* data, ITEM_PRO& item) = 0;
  // "<POS,[...]...>" of the map and point, empty when the map has no name.
  virtual std::string BuildPositionLinkText(int32_t mapId, float x, float y, int32_t mapIndex) = 0;
  virtual int32_t AxCurMapIndex() = 0;
  virtual int32_t CurrentLogicMapId() = 0;
  virtual void AddChatInputText(const char* text) = 0;
};

// Not owned; null removes. Without services no object is formatted, no item link is read and
// no position link is made.
void SetGuiChatServices(IGuiChatServices* services);
IGuiChatServices* GetGuiChatServices();

// ---- packing

// Fills the request's objects (not owned).
class AxChatPackMachine {
public:
  explicit AxChatPackMachine(CHAT_REQ* request) : m_request(request) {}
  // Each appends one object at the offset and answers true, or answers false and changes nothing
  // when the request already holds 16.
  bool AddMood(int32_t id, int32_t offset);
  bool AddItem(const ITEM_PRO& item, int32_t offset);
  // obj_type 35 with the extension when its first byte is not 0, else a plain item.
  bool AddItemWithExtension(const ITEM_PRO& item, const uint8_t (&extension)[kChatLinkExtensionBytes], int32_t offset);
  bool AddCommon(const CHAT_OBJ_COMMON& common, int32_t offset);

private:
  CHAT_OBJ* Next(uint8_t type, int32_t offset);
  CHAT_REQ* m_request;
};

// The tags server's output in GBK, converted piece by piece as it grows: its byte length so far
// (where the next placeholder begins), and at the end the whole packed line.
class GuiPackOffset {
public:
  explicit GuiPackOffset(const GuiTagsServerHandle* tags) : m_tags(tags) {}
  int32_t Get();
  std::string Finish();

private:
  const GuiTagsServerHandle* m_tags;
  size_t m_wide = 0;
  std::string m_narrow;
};

class GuiPackMood : public GuiHyp_Emoticon {
public:
  GuiPackMood(AxChatPackMachine* machine, GuiPackOffset* offset);
  bool WantsSourceText() const override { return true; }
  void SetSourceText(const std::u16string& source) override { m_source = source; }
  void Clear() override { m_source.clear(); }
  void Apply(IHypertextDocument* document) override;

private:
  AxChatPackMachine* m_machine;
  GuiPackOffset* m_offset;
  std::u16string m_source;
};

class GuiPackSuperlink : public GuiHyp_Superlink {
public:
  GuiPackSuperlink(AxChatPackMachine* machine, GuiPackOffset* offset);
  bool WantsSourceText() const override { return true; }
  void SetSourceText(const std::u16string& source) override { m_source = source; }
  void Clear() override { m_source.clear(); }
  void Apply(IHypertextDocument* document) override;

private:
  bool AddObject(int32_t type, int32_t offset);
  AxChatPackMachine* m_machine;
  GuiPackOffset* m_offset;
  std::u16string m_source;
};

// The packed line (GBK); the request receives the objects. Empty for a null or empty line.
std::string PackChatText(const char* line, CHAT_REQ& request);
// A link passed through the script "AxSendSuperlink": false when text and data together reach
// 127 bytes. data holds at most 127 bytes of the script's text and data_len what it holds.
bool BuildCommonChatObject(const std::string& text, const std::string& data, int32_t type, CHAT_OBJ_COMMON& out);

// ---- unpacking

class AxChatUnpackMachine {
public:
  explicit AxChatUnpackMachine(const CHAT_FORWARD* message) : m_message(message) {}
  // The next object's display mark-up; false once the objects are used up.
  bool NextObject(std::u16string& out);

private:
  const CHAT_FORWARD* m_message;
  uint32_t m_next = 0;
};

class GuiUnpackCommon : public GuiHypertextParserBase {
public:
  explicit GuiUnpackCommon(AxChatUnpackMachine* machine) : GuiHypertextParserBase(u"chatobj"), m_machine(machine) {}
  void Apply(IHypertextDocument* document) override;

private:
  AxChatUnpackMachine* m_machine;
};

// The "Default" parser of player lines: only the allowed tags survive, verbatim.
class GuiChatFilter : public GuiHypertextParserBase {
public:
  GuiChatFilter() : GuiHypertextParserBase(u"Default") {}
  void ParseItem(const GuiParserItem& item) override;
  void Clear() override {
    m_pass = false;
    m_source.clear();
  }
  bool WantsSourceText() const override { return true; }
  void SetSourceText(const std::u16string& source) override { m_source = source; }
  void Apply(IHypertextDocument* document) override;
  std::vector<std::u16string>& Allowed() { return m_allowed; }

private:
  std::u16string m_source;
  std::vector<std::u16string> m_allowed;
  bool m_pass = false;
};

// The display mark-up (GBK) of a received line: each "<chatobj>" in turn becomes the next object's
// mark-up; from a player (sender id not 0) only "mood", "OTO", "TLK" and "action" tags survive.
// "object", "template" and "import" never survive.
std::string UnpackChatText(const std::u16string& line, const CHAT_FORWARD& message);
// The receiver's first step: the content (at most its field); from a sender whose first flag is 2
// as plain text with its '<', '>' and '|' escaped; otherwise nothing when its brackets do not
// balance, else line feeds as blanks, then unpacked.
std::string ChatForwardToMarkup(const CHAT_FORWARD& message);

// ---- plain text

// Links become their text, moods "[心情]", text runs lose their escapes, other tags stay.
std::string ChatToPlainText(const char* line);
// Links become their text, other tags go, text runs keep their escapes.
std::string MarkupToPlainText(const char* text);
// Links become their text in their style (or the default superlink style); other tags stay.
std::string ConvertLinksToText(const char* text);
// "<<", "<>" and "<|" become their second character.
void UnescapeMarkup(std::u16string& text);

// ---- position links

void AddPositionLinkToChatInput(int32_t mapId, float x, float y);
void AddCurrentMapPositionLinkToChatInput(float x, float y);
