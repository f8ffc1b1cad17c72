/*
 * Widens the GBK text, lets a tags server run it through the parser, and stores each attribute
 * converted back to GBK, so scripts query in the encoding they wrote.
 */
#include "GameSource/ZQGameLib/session/AxRichTextExtraData.h"

#include <algorithm>

#include "engine/util/GeCodePage.h"
#include "ui/hypertext/GuiHypertextServers.h"

std::string AxRichTextExtraData::Query(const std::string& key) const {
  const auto it = m_values.find(key);
  return it == m_values.end() ? std::string() : it->second;
}

// emplace leaves an existing key alone: a=1 followed by a=2 keeps 1.
void AxRichTextExtraData::Insert(const std::string& key, const std::string& value) { m_values.emplace(key, value); }

AxExtraDataParser::AxExtraDataParser(AxRichTextExtraData* target) : GuiHypertextParserBase(u"ExtraData"), m_target(target) {}

AxExtraDataParser::~AxExtraDataParser() { m_target = nullptr; }

void AxExtraDataParser::ParseItem(const GuiParserItem& item) {
  if (!m_target) return;
  // The count is capped at the array's size, so a larger attributeCount cannot read past its end.
  const uint32_t count = std::min<uint32_t>(item.attributeCount, uint32_t(std::size(item.attributes)));
  for (uint32_t i = 0; i < count; ++i) {
    const GuiParserItem::Attribute& a = item.attributes[i];
    if (!a.name || !a.value) continue;
    m_target->Insert(ToNarrow(a.name, GE_CP_GBK), ToNarrow(a.value, GE_CP_GBK));
  }
}

AxRichTextExtraData AxExtractsRichTextData(const char* text) {
  AxRichTextExtraData data;
  if (!text) return data;
  // Declared before the server handle, the parser is destroyed after it, and the data it points to
  // outlives both.
  AxExtraDataParser parser(&data);
  GuiTagsServerHandle server;
  server.AddParser(&parser);
  server.Parse(ToWide(text, GE_CP_GBK));
  return data;
}
