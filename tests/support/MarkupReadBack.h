// Reads rich-text mark-up back as the interface's parser does (escape pairs undone): the text of
// its runs, and each tag's name with its attributes. Header only: a program that includes it
// links ui_hypertext.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/util/GeCodePage.h"
#include "ui/hypertext/GuiHypertextParser.h"

namespace markuptest {

struct Tag {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  // The value of the attribute, or "(none)".
  std::string Get(std::string_view attribute) const {
    for (const auto& [n, v] : attributes)
      if (n == attribute) return v;
    return "(none)";
  }
};

struct ReadBack {
  std::string text;
  std::vector<Tag> tags;
  std::vector<std::string> TagNames() const {
    std::vector<std::string> out;
    for (const Tag& t : tags) out.push_back(t.name);
    return out;
  }
};

inline std::string Narrow(const char16_t* text) { return text ? ToNarrow(text, GE_CP_GBK) : std::string(); }

// The parser without a document: only its items are read.
class ItemParser final : public GuiHypertextParserServer {
public:
  ItemParser() : GuiHypertextParserServer(true) {}
  IHypertextDocument* GetDocument() override { return nullptr; }
  void SetDocument(IHypertextDocument*) override {}
};

inline ReadBack Read(std::string_view gbk) {
  ItemParser parser;
  parser.Parse(ToWide(gbk, GE_CP_GBK));
  ReadBack out;
  for (uint32_t i = 0; i < parser.GetItemCount(); ++i) {
    const GuiParserItem& item = parser.GetItem(i);
    if (item.kind != GUI_ITEM_TAG) {
      out.text += Narrow(item.text);
      continue;
    }
    Tag tag{Narrow(item.text), {}};
    for (uint32_t a = 0; a < item.attributeCount && a < 16; ++a)
      tag.attributes.emplace_back(Narrow(item.attributes[a].name), Narrow(item.attributes[a].value));
    out.tags.push_back(std::move(tag));
  }
  return out;
}

// Names that would be live mark-up if they reached it raw, with GBK characters whose trail bytes
// are '|' (0x7C) and '\' (0x5C).
inline const std::vector<std::string>& HostileNames() {
  static const std::vector<std::string> names = {
      "<object|id=7>", "a|b", "<<x>>", "x>y<z", "<template|name=Login>", "\x81|<import|file=a>",
      "\xB5\x5C\xB6\x7C>", "$ls$a|b$gs$", "<br>", "<"};
  return names;
}

}  // namespace markuptest
