// The lower-case hypertext mark-up: a text cut into text runs and tags, tags cut into a name and
// at most 15 attributes, tag parsers that give them meaning and servers that drive one parse
// into a document.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fs/GeCountedObject.h"
#include "ui/hypertext/GuiBuffer.h"
#include "ui/hypertext/GuiParseProperty.h"
#include "ui/hypertext/IHypertextDocument.h"

constexpr int32_t GUI_ITEM_TEXT = 1;
constexpr int32_t GUI_ITEM_TAG = 2;
constexpr uint32_t GUI_MAX_ATTRIBUTES = 15;

// One item of a parsed text; it and its strings live in the server's buffers until its next parse.
struct GuiParserItem {
  struct Attribute {
    const char16_t* name;
    const char16_t* value;
  };
  struct AttributeStart {
    int32_t nameStart;  // 0: no name started
    int32_t valueStart;
  };
  const char16_t* text;  // a run's characters, or a tag's name
  uint32_t attributeCount;
  Attribute attributes[16];
  int32_t bufferStart;
  int32_t bufferLength;
  int32_t sourceStart;
  int32_t sourceEnd;
  int32_t kind;
  AttributeStart attributeStarts[16];
};

class IHypertextParser {
public:
  virtual ~IHypertextParser() = default;
  virtual const std::u16string& GetName() const = 0;
  virtual void ParseItem(const GuiParserItem& item) = 0;
  virtual void Clear() = 0;
  virtual void Apply(IHypertextDocument* document) = 0;
  virtual void Reset() = 0;
  virtual bool WantsSourceText() const = 0;
  virtual void SetSourceText(const std::u16string& source) = 0;
};

// Base of every tag parser: hands attribute values to the properties bound to their names.
class GuiHypertextParserBase : public IHypertextParser, public GeCountedObject {
public:
  explicit GuiHypertextParserBase(std::u16string name) : m_name(std::move(name)) {}

  const std::u16string& GetName() const override { return m_name; }
  void ParseItem(const GuiParserItem& item) override;
  void Clear() override {}
  void Apply(IHypertextDocument*) override {}
  void Reset() override;
  bool WantsSourceText() const override { return false; }
  void SetSourceText(const std::u16string&) override {}

  // A name already bound keeps its first property.
  void BindAttribute(const std::u16string& name, GuiParseProperty* property);
  // Takes over the sub-parser's bindings (names already bound keep theirs).
  void AttachSubParser(GuiHypertextParserBase* parser);

private:
  std::u16string m_name;
  std::map<std::u16string, GuiParseProperty*> m_attributes;
  std::vector<GuiHypertextParserBase*> m_subParsers;
};

class IHypertextParserServer {
public:
  virtual ~IHypertextParserServer() = default;
  virtual IHypertextDocument* GetDocument() = 0;
  virtual void SetDocument(IHypertextDocument* document) = 0;
  virtual void Parse(std::u16string_view text) = 0;
};

class GuiHypertextParserServer : public IHypertextParserServer {
public:
  // unescape: escape pairs become their character; otherwise they are kept as written.
  explicit GuiHypertextParserServer(bool unescape) : m_unescape(unescape) {}
  ~GuiHypertextParserServer() override { ClearParsers(); }
  GuiHypertextParserServer(const GuiHypertextParserServer&) = delete;
  GuiHypertextParserServer& operator=(const GuiHypertextParserServer&) = delete;

  void Parse(std::u16string_view text) override;
  // Registers under the parser's name; a name already registered keeps its first parser (the
  // new one is not taken, even when owned).
  virtual void AddParser(IHypertextParser* parser, bool owned);
  // Removes the registration under the parser's name; never deletes. Returns 0 or 1.
  virtual size_t RemoveParser(IHypertextParser* parser);
  virtual void DispatchItems();
  void ClearParsers();
  IHypertextParser* FindParser(std::u16string_view name) const;

  // The last parse's items (valid until the next parse).
  uint32_t GetItemCount() const { return m_itemCount; }
  const GuiParserItem& GetItem(uint32_t i) const { return m_items[i]; }

protected:
  struct Registration {
    IHypertextParser* parser;
    bool owned;
  };
  std::map<std::u16string, Registration, std::less<>> m_parsers;

private:
  void Tokenize(std::u16string_view text);
  void AppendItem(const GuiParserItem& item);
  void SplitAttributes(GuiParserItem& item);

  GuiBuffer<char16_t> m_itemText;
  GuiBuffer<GuiParserItem> m_items;
  uint32_t m_itemCount = 0;
  size_t m_textUsed = 0;  // characters the last parse wrote
  std::u16string m_source;
  bool m_unescape;
};

// True when the text's brackets balance (escape pairs do not count).
bool GuiCheckTagBrackets(std::u16string_view text);
// The same on code page 936 text.
bool GuiCheckTagBrackets(std::string_view gbkText);
