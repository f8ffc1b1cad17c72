// Texts from outside (player names, server texts, link data) put into rich-text mark-up: escaped
// so the mark-up parser reads them back as themselves and never as tags. GBK-aware: bytes inside
// double-byte characters are never taken for mark-up.
#pragma once
#include <string>
#include <string_view>
#include <cstdint>

// The brackets of an attribute value that holds a '|'.
inline constexpr std::string_view kMarkupValueLeft = "$ls$";
inline constexpr std::string_view kMarkupValueRight = "$gs$";

// Text between tags: '<', '>' and '|' outside double-byte characters become "<<", "<>" and "<|".
std::string GeEscapeMarkupText(std::string_view text);
// An attribute value (inside a tag) that reads back as itself: '<' and '>' escaped with '<', and
// the whole value bracketed in kMarkupValueLeft/Right when it holds a '|' or starts with the left
// bracket. A bracketed value ends before a right bracket inside it, which would end it early.
std::string GeMarkupAttributeValue(std::string_view value);

// "<superlink|text=%s|data=%lld|style=%s>": a link whose 64-bit data holds the link kind in its
// high and the id in its low 32 bits (kind x 2^32 + id).
std::string AxFormatSuperlink(int64_t data, std::string_view text, std::string_view style);
inline int64_t AxSuperlinkData(int64_t kind, int32_t id) { return kind * 4294967296LL + id; }
