// Words of a marked-up GBK text as flat blocks (text, style, link type), and the mark-up string
// helpers: splitting, key=value lists, the name-character check.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/hypertext/GuiHypElements.h"

struct GuiStrBlock : public IHypertextUserData {
  GuiStrBlock() = default;
  GuiStrBlock(std::string t, std::string s, std::string ty) : text(std::move(t)), style(std::move(s)), type(std::move(ty)) {}
  std::string text;
  std::string style;
  std::string type;
};

// A link tag ("superlink", "slink", "link") as one block: its "text", "style" and "type".
class GuiTextSeparatorParse : public GuiHypertextParserBase {
public:
  explicit GuiTextSeparatorParse(std::u16string name);
  void Apply(IHypertextDocument* document) override;

private:
  GuiParseStringProperty m_type;
  GeCountedPtr<GuiHyp_Window> m_window;
};

class GuiTextSeparatorImpl : public GuiDummyHypertextDocument {
public:
  GuiTextSeparatorImpl();
  GuiTextSeparatorImpl(const GuiTextSeparatorImpl&) = delete;
  GuiTextSeparatorImpl& operator=(const GuiTextSeparatorImpl&) = delete;

  // Empties out, then fills it with the blocks of the GBK text.
  void Separate(std::string_view gbk, std::vector<GuiStrBlock>& out);

  void AppendText(const char16_t* text, int32_t length) override;
  void AddUserData(IHypertextUserData* data) override;

private:
  class Server : public GuiHypertextParserServer {
  public:
    explicit Server(IHypertextDocument* document) : GuiHypertextParserServer(true), m_document(document) {}
    IHypertextDocument* GetDocument() override { return m_document; }
    void SetDocument(IHypertextDocument*) override {}

  private:
    IHypertextDocument* m_document;
  };
  Server m_server;
  std::vector<GuiStrBlock>* m_output = nullptr;
};

// Chunks between occurrences of pattern; an empty rest after the last one is not a chunk.
size_t SplitWide(const char16_t* text, const char16_t* pattern, std::vector<std::u16string>& out);
size_t SplitGbk(const char* text, const char* pattern, std::vector<std::string>& out);
// Chunks between any of the delimiter characters, empty ones included (GBK-aware).
void SplitAnyOf(std::string_view text, std::string_view delimiters, std::vector<std::string>& out);
// "key=value|key=value": keys folded to lower case; malformed chunks skipped.
size_t ParseKeyValueList(const char16_t* text, std::vector<std::pair<std::u16string, std::u16string>>& out);
size_t ParseKeyValueListGbk(const char* text, std::vector<std::pair<std::u16string, std::u16string>>& out);
// Digits, ASCII letters, characters from U+0100 up, and those listed in allowed.
bool IsPlainNameText(const char* gbk, const char16_t* allowed = nullptr);
