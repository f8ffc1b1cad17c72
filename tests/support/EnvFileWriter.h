// Writes a map environment file: "LBGN", chunks (4 tag bytes, u32 length, payload), "LEND".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class EnvFileWriter {
public:
  EnvFileWriter() { Tag("LBGN"); }
  EnvFileWriter& Chunk(const char tag[4], const std::vector<uint8_t>& payload) {
    return ChunkWithLength(tag, uint32_t(payload.size()), payload);
  }
  // A chunk whose length field need not match its payload.
  EnvFileWriter& ChunkWithLength(const char tag[4], uint32_t length, const std::vector<uint8_t>& payload) {
    Tag(tag);
    for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(length >> (8 * i)));
    m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
    return *this;
  }
  EnvFileWriter& End() { return Tag("LEND"); }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
  EnvFileWriter& Tag(const char* tag) {
    // Byte by byte: GCC 12 takes the range insert into an empty vector for an overflow.
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(tag[i]));
    return *this;
  }
  std::vector<uint8_t> m_bytes;
};
