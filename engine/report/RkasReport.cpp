/*
 * Gathers one report's numbers and texts and writes them into a single fixed-size record. A report
 * runs Begin, then the adding methods, then Send; the order of the adding calls is the order of
 * the slots. Both lists are capped as values go in, which is what keeps FillRecord's offsets
 * within their slot tables. Send drops the values whether or not a record went out, so the object
 * is ready for the next report.
 */
#include "engine/report/RkasReport.h"

#include <cstring>

#include "engine/report/RkasHandle.h"
#include "engine/util/GeLittleEndian.h"
#include "base/GeGbk.h"

RkasReport::RkasReport() {
  // The add methods stop at these same limits, so neither list reallocates while it is being
  // filled.
  m_texts.reserve(rkas_record::kMaxTexts);
  m_numbers.reserve(rkas_record::kMaxNumbers);
}

void RkasReport::Begin(int32_t channel) {
  ClearValues();
  m_texts.reserve(rkas_record::kMaxTexts);
  m_numbers.reserve(rkas_record::kMaxNumbers);
  m_channel = channel;
}

// Appends rather than replaces, so it sets the kind only as the first call after Begin.
void RkasReport::SetType(int32_t number) {
  if (m_numbers.size() < rkas_record::kMaxNumbers) m_numbers.push_back(number);
}
// With 29 numbers held, a is kept and b is dropped.
void RkasReport::AddTwoValues(int32_t a, int32_t b) {
  SetType(a);
  SetType(b);
}
void RkasReport::AddThreeValues(int32_t a, int32_t b, int32_t c) {
  AddTwoValues(a, b);
  SetType(c);
}
void RkasReport::AddFourValues(int32_t a, int32_t b, int32_t c, int32_t d) {
  AddThreeValues(a, b, c);
  SetType(d);
}

void RkasReport::AddText(const char* text) {
  if (!text || m_texts.size() >= rkas_record::kMaxTexts) return;
  // Reading one byte past the limit is enough to show that a text is too long, without scanning
  // the rest of it.
  const std::string_view head(text, strnlen(text, rkas_record::kMaxTextBytes + 1));
  m_texts.emplace_back(GbkCut(head, rkas_record::kMaxTextBytes));
}
void RkasReport::AddText(const char* a, const char* b) {
  AddText(a);
  AddText(b);
}
// A null text takes no slot, so the texts after it move up by one.
void RkasReport::AddText(const char* a, const char* b, const char* c) {
  AddText(a, b);
  AddText(c);
}
void RkasReport::AddText(const char* a, const char* b, const char* c, const char* d) {
  AddText(a, b, c);
  AddText(d);
}

// 300 single-byte characters become chunks of 127, 127 and 46 bytes. An empty text still takes one
// slot.
void RkasReport::AddLongText(const char* text) {
  if (!text) return;
  const char* p = text;
  while (m_texts.size() < rkas_record::kMaxTexts) {
    const size_t seen = strnlen(p, rkas_record::kMaxTextBytes + 1);
    const size_t chunk =
        seen <= rkas_record::kMaxTextBytes ? seen : GbkCutLength(std::string_view(p, seen), rkas_record::kMaxTextBytes);
    m_texts.emplace_back(p, chunk);
    // Stopping here keeps a text of exactly 254 bytes at two chunks, with no empty third one.
    if (seen <= rkas_record::kMaxTextBytes) break;
    p += chunk;
  }
}

void RkasReport::FillRecord(uint8_t* record) const {
  using namespace rkas_record;
  // The zero fill also supplies the terminator of each text, since only the text's own bytes are
  // copied later.
  std::memset(record, 0, kSize);
  PutLeU32(record, kRecordType, kTypeValue);
  PutLeU32(record, kEntryCount, 1);
  PutLeU32(record, kServiceId, static_cast<uint32_t>(m_channel == 1 ? kServiceChannel1 : kServiceChannel0));
  PutLeU32(record, kDescKind, 2);
  PutLeU32(record, kNumberCount, static_cast<uint32_t>(m_numbers.size()));
  // The 30th number ends at 88 + 120 = 208, exactly where the text count begins.
  for (size_t i = 0; i < m_numbers.size(); ++i) PutLeU32(record, kNumbers + 4 * i, static_cast<uint32_t>(m_numbers[i]));
  PutLeU32(record, kTextCount, static_cast<uint32_t>(m_texts.size()));
  for (size_t i = 0; i < m_texts.size(); ++i) {
    const std::string_view t = GbkCut(m_texts[i], kMaxTextBytes);
    std::memcpy(record + kTexts + kTextSlot * i, t.data(), t.size());
  }
}

void RkasReport::Send() {
  if (IsRkasHandleOpen() && AreRkasReportsEnabled()) {
    std::vector<uint8_t> record(rkas_record::kSize);
    FillRecord(record.data());
    SendRkasRecord(record.data(), record.size());
  }
  ClearValues();
}

void RkasReport::ClearValues() {
  m_texts.clear();
  m_numbers.clear();
}
