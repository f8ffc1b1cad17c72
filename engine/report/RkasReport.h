// A quality-of-service report under construction: a channel, at most 30 numbers and at most 10
// texts; Send fills the report record (RkasRecord) and hands it to the report handle.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The report record: the host form of a report of the report service, 20140 bytes, little-endian,
// zero where nothing is written.
namespace rkas_record {
constexpr size_t kSize = 20140;
constexpr size_t kRecordType = 0;    // 117
constexpr size_t kClientId = 4;      // 32-byte text, empty
constexpr size_t kServerId = 36;     // 32-byte text, empty
constexpr size_t kEntryCount = 68;   // 1
constexpr size_t kServiceId = 72;    // 5001 (channel 0 and any other) or 4448 (channel 1)
constexpr size_t kValue = 76;        // 0
constexpr size_t kDescKind = 80;     // 2: numbers and texts
constexpr size_t kNumberCount = 84;  // 0..30
constexpr size_t kNumbers = 88;      // 30 slots of 4 bytes
constexpr size_t kTextCount = 208;   // 0..10
constexpr size_t kTexts = 212;       // 10 slots of 128 bytes, each at most 127 bytes and terminated
constexpr size_t kTextSlot = 128;
constexpr size_t kMaxNumbers = 30;
constexpr size_t kMaxTexts = 10;
constexpr size_t kMaxTextBytes = 127;
constexpr int32_t kTypeValue = 117;
constexpr int32_t kServiceChannel0 = 5001;
constexpr int32_t kServiceChannel1 = 4448;
}  // namespace rkas_record

class RkasReport {
public:
  RkasReport();

  // Empties both lists and keeps the channel.
  void Begin(int32_t channel);
  // Numbers; by convention the first is the report kind. Beyond 30 they are dropped.
  void SetType(int32_t number);
  void AddTwoValues(int32_t a, int32_t b);
  void AddThreeValues(int32_t a, int32_t b, int32_t c);
  void AddFourValues(int32_t a, int32_t b, int32_t c, int32_t d);
  // Texts (null ignored, beyond 10 dropped), each kept to 127 bytes, cut between characters.
  void AddText(const char* text);
  void AddText(const char* a, const char* b);
  void AddText(const char* a, const char* b, const char* c);
  void AddText(const char* a, const char* b, const char* c, const char* d);
  // A text as chunks of at most 127 bytes, cut between characters; reads no further than the
  // free text slots can take.
  void AddLongText(const char* text);
  // Sends the record when the handle is open and reports are enabled; empties the lists always.
  void Send();
  void ClearValues();

  int32_t GetChannel() const { return m_channel; }
  const std::vector<int32_t>& GetNumbers() const { return m_numbers; }
  const std::vector<std::string>& GetTexts() const { return m_texts; }
  // Writes the whole record (rkas_record::kSize bytes) for the current lists.
  void FillRecord(uint8_t* record) const;

private:
  std::vector<std::string> m_texts;
  std::vector<int32_t> m_numbers;
  int32_t m_channel = 0;
};
