/*
 * Turns marked-up text into calls on a document. Parse copies the text, Tokenize cuts it into runs
 * and tags recorded as offsets, SplitAttributes cuts each tag in place into a name and its pairs,
 * and DispatchItems hands the items in text order to the parsers registered for them. The parser
 * base then routes attribute values to properties bound by name. Item strings point into the
 * server's buffer, so the next parse overwrites them. The bracket check at the end needs no server
 * but shares the tokenizer's escape rule.
 */
#include "ui/hypertext/GuiHypertextParser.h"

#include <algorithm>
#include <cstring>

namespace {

// Must stay above zero: AppendItem grows by doubling the item count, and doubling zero would give
// no room.
constexpr size_t kMinItems = 64;

// After a '<', these characters form an escape pair instead of opening a tag, so a tag's name
// can't begin with any of them.
bool IsEscapeSecond(char16_t c) { return c == u'<' || c == u'>' || c == u'|'; }

constexpr std::u16string_view kLeftMarker = u"$ls$";
constexpr std::u16string_view kRightMarker = u"$gs$";

}  // namespace

// ---- parser base ----

void GuiHypertextParserBase::ParseItem(const GuiParserItem& item) {
  const uint32_t count = item.attributeCount < GUI_MAX_ATTRIBUTES ? item.attributeCount : GUI_MAX_ATTRIBUTES;
  for (uint32_t i = 0; i < count; ++i) {
    const GuiParserItem::Attribute& a = item.attributes[i];
    if (!a.name) continue;
    auto it = m_attributes.find(std::u16string(a.name));
    // Names without a binding are ignored; a name given twice is parsed twice, in order.
    if (it != m_attributes.end()) it->second->Parse(a.value);
  }
}

void GuiHypertextParserBase::Reset() {
  // The map also holds the bindings copied from sub-parsers, so their properties are reset here
  // and the sub-parsers themselves only get Clear.
  for (auto& [name, property] : m_attributes) property->Reset();
  for (GuiHypertextParserBase* sub : m_subParsers) sub->Clear();
}

void GuiHypertextParserBase::BindAttribute(const std::u16string& name, GuiParseProperty* property) {
  // Only the pointer is stored, so the property must outlive each parser that holds the binding.
  if (property) m_attributes.emplace(name, property);
}

void GuiHypertextParserBase::AttachSubParser(GuiHypertextParserBase* parser) {
  if (!parser) return;
  m_subParsers.push_back(parser);
  // This copies the bindings as they are now; one added to the sub-parser later is not seen here.
  for (const auto& binding : parser->m_attributes) m_attributes.insert(binding);
}

// ---- server ----

void GuiHypertextParserServer::AddParser(IHypertextParser* parser, bool owned) {
  if (!parser) return;
  m_parsers.emplace(parser->GetName(), Registration{parser, owned});
}

size_t GuiHypertextParserServer::RemoveParser(IHypertextParser* parser) {
  if (!parser) return 0;
  auto it = m_parsers.find(parser->GetName());
  if (it == m_parsers.end()) return 0;
  // Once erased, an owned parser is no longer deleted by ClearParsers.
  m_parsers.erase(it);
  return 1;
}

void GuiHypertextParserServer::ClearParsers() {
  // The map is emptied before any parser is deleted, so a destructor that looks into the server
  // finds no half-deleted entries.
  auto parsers = std::move(m_parsers);
  m_parsers.clear();
  for (auto& [name, r] : parsers)
    if (r.owned) delete r.parser;
}

IHypertextParser* GuiHypertextParserServer::FindParser(std::u16string_view name) const {
  auto it = m_parsers.find(name);
  return it == m_parsers.end() ? nullptr : it->second.parser;
}

void GuiHypertextParserServer::Parse(std::u16string_view text) {
  if (text.empty()) {
    if (IHypertextDocument* document = GetDocument()) document->Clear();
    return;
  }
  m_source.assign(text);
  Tokenize(m_source);
  for (uint32_t i = 0; i < m_itemCount; ++i) {
    GuiParserItem& item = m_items[i];
    // For a tag the text first spans the whole inside; SplitAttributes then puts a zero at the
    // first '|', leaving just the name.
    item.text = m_itemText.Data() + item.bufferStart;
    if (item.kind == GUI_ITEM_TAG) SplitAttributes(item);
  }
  DispatchItems();
}

void GuiHypertextParserServer::AppendItem(const GuiParserItem& item) {
  // Grows while one slot is still free: with capacity 64, the append at count 63 asks for 126.
  if (m_itemCount + 1 >= m_items.Capacity()) m_items.Reserve(m_itemCount * 2, true);
  m_items[m_itemCount++] = item;
}

// "a<b>c" gives run "a", tag "b" with source range 1 to 4 (end excluded), and run "c".
void GuiHypertextParserServer::Tokenize(std::u16string_view text) {
  const size_t n = text.size();
  // Every character writes at most one, so 2n leaves zeros after the last item. Each parse writes
  // its characters and items from the start; what the last parse left beyond them is cleared
  // after this one, so the buffers read as zeros past the end without clearing them whole.
  m_itemText.Reserve(2 * n);
  const uint32_t lastCount = m_itemCount;
  m_itemCount = 0;
  if (m_items.Capacity() < kMinItems) {
    m_items.Reserve(kMinItems, false);
  }

  char16_t* out = m_itemText.Data();
  GuiParserItem open{};
  bool isOpen = false;
  int32_t depth = 0;
  size_t j = 0;
  size_t i = 0;
  auto openItem = [&](int32_t kind, size_t bufferStart, size_t sourceStart) {
    open = GuiParserItem{};
    open.kind = kind;
    open.bufferStart = static_cast<int32_t>(bufferStart);
    open.sourceStart = static_cast<int32_t>(sourceStart);
    isOpen = true;
  };
  auto closeItem = [&](size_t bufferEnd, size_t sourceEnd) {
    open.bufferLength = static_cast<int32_t>(bufferEnd) - open.bufferStart;
    open.sourceEnd = static_cast<int32_t>(sourceEnd);
    AppendItem(open);
    isOpen = false;
  };
  while (i < n) {
    const char16_t c = text[i];
    if (c == u'<' && i + 1 < n && IsEscapeSecond(text[i + 1])) {
      // When unescaping, the source range starts at the escaped character, leaving out the '<'
      // before it.
      if (!isOpen) openItem(GUI_ITEM_TEXT, j, m_unescape ? i + 1 : i);
      if (m_unescape) {
        out[j++] = text[i + 1];
      } else {
        out[j++] = c;
        out[j++] = text[i + 1];
      }
      i += 2;
      continue;
    }
    out[j] = c;
    // Depth lets a tag hold other tags: "<a|t=<b>>" is one item whose attribute value is "<b>".
    if (isOpen && open.kind == GUI_ITEM_TAG) {
      if (c == u'>') --depth;
      if (c == u'<') ++depth;
      if (depth == 0) {
        out[j] = 0;
        closeItem(j, i + 1);
      }
    } else if (c == u'<') {
      // This zero ends the run before the tag, which is why the tag's own text starts one position
      // further on.
      out[j] = 0;
      if (isOpen) closeItem(j, i);
      openItem(GUI_ITEM_TAG, j + 1, i);
      depth = 1;
    } else if (!isOpen) {
      openItem(GUI_ITEM_TEXT, j, i);
    }
    ++i;
    ++j;
  }
  // A tag still open at the end is emitted too, reaching to the end of the text.
  if (isOpen) closeItem(j, n);
  // After a parse that wrote 10 characters, one that writes 4 clears positions 4 to 9, so the last
  // run is also zero-terminated.
  if (j < m_textUsed) std::fill(out + j, out + std::min(m_textUsed, m_itemText.Capacity()), char16_t(0));
  m_textUsed = j;
  if (m_itemCount < lastCount)
    std::fill(m_items.Data() + m_itemCount, m_items.Data() + std::min<size_t>(lastCount, m_items.Capacity()), GuiParserItem{});
}

void GuiHypertextParserServer::SplitAttributes(GuiParserItem& item) {
  char16_t* buf = m_itemText.Data();
  const size_t start = static_cast<size_t>(item.bufferStart);
  const size_t end = start + static_cast<size_t>(item.bufferLength);
  uint32_t k = 0;
  item.attributeStarts[0].nameStart = 0;
  for (size_t p = start; p < end; ++p) {
    const char16_t c = buf[p];
    if (c == u'|') {
      buf[p] = 0;
      // Slot k advances only at '=', so a name without a value is overwritten by the next:
      // "x|b|c=1" yields just c.
      item.attributeStarts[k].nameStart = static_cast<int32_t>(p + 1);
      item.attributes[k].name = buf + p + 1;
      continue;
    }
    // The name start is zeroed once a value begins, so a later '=' belongs to the value: "u=a=b"
    // gives "a=b".
    if (c != u'=' || item.attributeStarts[k].nameStart <= 0) continue;
    buf[p] = 0;
    size_t value = p + 1;
    const std::u16string_view rest(buf + value, end - value);
    if (rest.substr(0, kLeftMarker.size()) == kLeftMarker) {
      const size_t right = rest.find(kRightMarker, kLeftMarker.size());
      if (right != std::u16string_view::npos) {
        buf[value + right] = 0;
        // Skips to the closing marker's last character, so '|' and '=' between the markers stay in
        // the value. Without a closing marker the value is taken as written.
        p = value + right + kRightMarker.size() - 1;
        value += kLeftMarker.size();
      }
    }
    item.attributes[k].value = buf + value;
    item.attributeStarts[k].valueStart = static_cast<int32_t>(value);
    ++k;
    item.attributeStarts[k].nameStart = 0;
    if (k + 1 >= 16) break;
  }
  item.attributeCount = k;
}

void GuiHypertextParserServer::DispatchItems() {
  IHypertextParser* textParser = FindParser(u"Text");
  IHypertextParser* defaultParser = FindParser(u"Default");
  IHypertextDocument* document = GetDocument();
  if (!document) return;
  document->BeginDocument();
  for (uint32_t i = 0; i < m_itemCount; ++i) {
    const GuiParserItem& item = m_items[i];
    IHypertextParser* parser = textParser;
    if (item.kind == GUI_ITEM_TAG) {
      parser = FindParser(std::u16string_view(item.text));
      // Unknown tags go to the "Default" parser, and are dropped if there is none.
      if (!parser) parser = defaultParser;
    }
    if (!parser) continue;
    // One parser object serves many items; without the reset, an attribute absent here would keep
    // the value of an earlier tag.
    parser->Reset();
    parser->ParseItem(item);
    if (parser->WantsSourceText()) {
      const size_t from = static_cast<size_t>(item.sourceStart);
      const size_t to = static_cast<size_t>(item.sourceEnd);
      parser->SetSourceText(from <= to && to <= m_source.size() ? m_source.substr(from, to - from) : std::u16string());
    }
    parser->Apply(document);
  }
  document->EndDocument();
}

namespace {

// '<' and '>' are never trail bytes of a code page 936 character, so narrow text is checked
// byte by byte.
template <class Ch>
bool CheckTagBrackets(std::basic_string_view<Ch> text) {
  int64_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == Ch('<')) {
      // In code page 936 '|' can be a trail byte, but the byte after '<' starts a new character,
      // so it can't be misread here.
      if (i + 1 < text.size() && IsEscapeSecond(char16_t(text[i + 1])))
        ++i;
      else
        ++depth;
    } else if (text[i] == Ch('>')) {
      // A lone '>' counts as unbalanced here, although Tokenize keeps it as plain text.
      --depth;
    }
  }
  return depth == 0;
}

}  // namespace

bool GuiCheckTagBrackets(std::u16string_view text) { return CheckTagBrackets(text); }

bool GuiCheckTagBrackets(std::string_view gbkText) { return CheckTagBrackets(gbkText); }
