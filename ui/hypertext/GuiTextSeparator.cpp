/*
 * Turns marked-up GBK text into a flat list of GuiStrBlock entries and supplies small string
 * splitting helpers. Separate converts the text to UTF-16 and lets m_server parse it with the
 * object itself as the document. Plain runs come back through AppendText with the current style,
 * and link tags come back through AddUserData; both append to the vector that m_output points to.
 * The GBK helpers either work on UTF-16 or step by whole characters, because the second byte of a
 * GBK character can equal an ASCII delimiter.
 */
#include "ui/hypertext/GuiTextSeparator.h"

#include <wintext.h>

#include "base/GeGbkRule.h"

GuiTextSeparatorParse::GuiTextSeparatorParse(std::u16string name)
    : GuiHypertextParserBase(std::move(name)), m_window(new GuiHyp_Window()) {
  BindAttribute(u"type", &m_type);
  AttachSubParser(m_window.Get());
}

// A link without text adds no block. The block is a local, so the document has to copy it during
// AddUserData, as GuiTextSeparatorImpl does.
void GuiTextSeparatorParse::Apply(IHypertextDocument* document) {
  if (m_window->text.IsEmpty()) return;
  GuiStrBlock block(WideToGbk(m_window->text.Get()), WideToGbk(m_window->style.Get()), WideToGbk(m_type.Get()));
  document->AddUserData(&block);
}

GuiTextSeparatorImpl::GuiTextSeparatorImpl() : m_server(this) {
  m_server.AddParser(new GuiHyp_Text(u"Text"), true);
  m_server.AddParser(new GuiTextSeparatorParse(u"superlink"), true);
  m_server.AddParser(new GuiTextSeparatorParse(u"slink"), true);
  m_server.AddParser(new GuiTextSeparatorParse(u"link"), true);
  m_server.AddParser(new GuiHyp_Style(u"style"), true);
}

void GuiTextSeparatorImpl::Separate(std::string_view gbk, std::vector<GuiStrBlock>& out) {
  // Converted before out is cleared, so gbk may view a string held in out.
  const std::u16string wide = GbkToWide(gbk);
  // Must be set before Parse, because both callbacks return without storing anything while
  // m_output is null.
  m_output = &out;
  out.clear();
  m_server.Parse(wide);
}

void GuiTextSeparatorImpl::AppendText(const char16_t* text, int32_t length) {
  if (!text || !m_output) return;
  // The empty type is what tells a plain run from a link block that has a type.
  m_output->emplace_back(WideToGbk(text), WideToGbk(m_currentStyle), std::string());
}

void GuiTextSeparatorImpl::AddUserData(IHypertextUserData* data) {
  if (!m_output) return;
  // User data of another kind is skipped.
  if (auto* block = dynamic_cast<GuiStrBlock*>(data)) m_output->push_back(*block);
}

// Appends to out without clearing it and returns the number of chunks added. "a||b|" split at "|"
// gives "a", "" and "b", so 3; null or empty arguments give 0.
size_t SplitWide(const char16_t* text, const char16_t* pattern, std::vector<std::u16string>& out) {
  if (!text || !pattern || !*text || !*pattern) return 0;
  const std::u16string_view t(text), p(pattern);
  size_t count = 0;
  size_t from = 0;
  // The search resumes behind the whole match, so matches do not overlap: "aaa" split at "aa"
  // gives "" and "a".
  for (size_t at; (at = t.find(p, from)) != std::u16string_view::npos; from = at + p.size()) {
    out.emplace_back(t.substr(from, at - from));
    ++count;
  }
  if (from < t.size()) {
    out.emplace_back(t.substr(from));
    ++count;
  }
  return count;
}

size_t SplitGbk(const char* text, const char* pattern, std::vector<std::string>& out) {
  if (!text || !pattern || !*text || !*pattern) return 0;
  std::vector<std::u16string> chunks;
  // Searching bytes could split a character in two: '|' is 0x7C, which is also a valid second byte
  // in GBK.
  const std::u16string t = GbkToWide(text), p = GbkToWide(pattern);
  SplitWide(t.c_str(), p.c_str(), chunks);
  for (const std::u16string& chunk : chunks) out.push_back(WideToGbk(chunk));
  return chunks.size();
}

// Unlike SplitWide this keeps an empty rest: "a,;b," with the delimiters ",;" gives "a", "", "b"
// and "". Empty text still gives nothing.
void SplitAnyOf(std::string_view text, std::string_view delimiters, std::vector<std::string>& out) {
  if (text.empty()) return;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t len = GbkCharLength(text, i);
    // Double-byte characters are not compared with the delimiters, and adding len steps over their
    // second byte.
    if (len == 1 && delimiters.find(text[i]) != std::string_view::npos) {
      out.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
    i += len;
  }
  out.emplace_back(text.substr(start));
}

size_t ParseKeyValueList(const char16_t* text, std::vector<std::pair<std::u16string, std::u16string>>& out) {
  if (!text) return 0;
  std::vector<std::u16string> chunks;
  SplitWide(text, u"|", chunks);
  size_t count = 0;
  for (const std::u16string& chunk : chunks) {
    std::vector<std::u16string> parts;
    // Exactly two parts are needed. From "A=1|b|c=2=3|d=" just a=1 survives: "b" and "d=" give one
    // part and "c=2=3" gives three. "=5" passes with an empty key.
    if (SplitWide(chunk.c_str(), u"=", parts) != 2) continue;
    // The value keeps its case.
    for (char16_t& c : parts[0]) c = towlower(c);
    out.emplace_back(std::move(parts[0]), std::move(parts[1]));
    ++count;
  }
  return count;
}

size_t ParseKeyValueListGbk(const char* text, std::vector<std::pair<std::u16string, std::u16string>>& out) {
  if (!text) return 0;
  const std::u16string wide = GbkToWide(text);
  return ParseKeyValueList(wide.c_str(), out);
}

// Null fails, but an empty text passes because no character is refused.
bool IsPlainNameText(const char* gbk, const char16_t* allowed) {
  if (!gbk) return false;
  const std::u16string wide = GbkToWide(gbk);
  const std::u16string_view extra = allowed ? allowed : u"";
  for (char16_t c : wide) {
    // Characters from U+0080 to U+00FF pass only when listed in allowed, as do ASCII signs such as
    // '_'.
    const bool plain = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 256;
    if (!plain && extra.find(c) == std::u16string_view::npos) return false;
  }
  return true;
}
