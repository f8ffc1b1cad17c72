// Writes map logic files: the designer file (128-byte artist file name, "LBGN", chunks, "LEND")
// and the artist file ("LBGN", chunks, "LEND"), and the chunk payloads field by field.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/LogicChunks.h"

class LogicPayload {
public:
  LogicPayload& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  LogicPayload& F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  // A 128-byte NUL-padded name field.
  LogicPayload& Name(const std::string& text) {
    std::string field = text.substr(0, logicfile::kNameBytes);
    field.resize(logicfile::kNameBytes, '\0');
    m_bytes.insert(m_bytes.end(), field.begin(), field.end());
    return *this;
  }
  LogicPayload& Append(const std::vector<uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  LogicPayload& Fill(size_t count, uint8_t value) {
    m_bytes.insert(m_bytes.end(), count, value);
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
  std::vector<uint8_t> m_bytes;
};

class LogicFileWriter {
public:
  static LogicFileWriter Designer(const std::string& artistName) {
    LogicFileWriter w;
    w.m_out = LogicPayload().Name(artistName).Bytes();
    w.Raw(logicfile::kBegin);
    return w;
  }
  static LogicFileWriter Artist() {
    LogicFileWriter w;
    w.Raw(logicfile::kBegin);
    return w;
  }
  // A chunk whose length field is the payload's size, or declaredLength when given.
  LogicFileWriter& Chunk(const char* tag, const LogicPayload& payload, int64_t declaredLength = -1) {
    Raw(tag);
    const uint32_t length = declaredLength < 0 ? static_cast<uint32_t>(payload.Bytes().size()) : static_cast<uint32_t>(declaredLength);
    const auto len = LogicPayload().U32(length).Bytes();
    m_out.insert(m_out.end(), len.begin(), len.end());
    m_out.insert(m_out.end(), payload.Bytes().begin(), payload.Bytes().end());
    return *this;
  }
  LogicFileWriter& End() { return Raw(logicfile::kEnd); }
  LogicFileWriter& Raw(const char* fourBytes) {
    // Byte by byte: GCC 12 takes the range insert into an empty vector for an overflow.
    for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<uint8_t>(fourBytes[i]));
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return m_out; }

private:
  std::vector<uint8_t> m_out;
};
