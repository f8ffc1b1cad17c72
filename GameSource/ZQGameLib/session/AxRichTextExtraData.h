// Hidden key/value data of interface mark-up texts: the attributes of their "ExtraData" tags
// ("<ExtraData|key=value|...>"), collected by a tag parser into a map the scripts query.
#pragma once
#include <cstddef>
#include <map>
#include <string>

#include "ui/hypertext/GuiHypertextParser.h"

// An ordered map of GBK texts; a key keeps its first value.
class AxRichTextExtraData {
public:
  AxRichTextExtraData() = default;

  // The value under the key, "" when there is none.
  std::string Query(const std::string& key) const;
  // Stores the pair unless the key is there already.
  void Insert(const std::string& key, const std::string& value);
  size_t Size() const { return m_values.size(); }

private:
  std::map<std::string, std::string> m_values;
};

// The "ExtraData" tag parser: every attribute with a name and a value goes into the target map
// (not owned).
class AxExtraDataParser : public GuiHypertextParserBase {
public:
  explicit AxExtraDataParser(AxRichTextExtraData* target);
  ~AxExtraDataParser() override;
  void ParseItem(const GuiParserItem& item) override;

private:
  AxRichTextExtraData* m_target;
};

// The data of every "ExtraData" tag of a GBK mark-up text, in text order; empty for null.
AxRichTextExtraData AxExtractsRichTextData(const char* text);
