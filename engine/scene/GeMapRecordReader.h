// The bounded reader of a map file's records: every read of a ".gmcf" record, header or ".cwl"
// layer stays inside its payload (start, length L); a read or count that would cross its end
// fails the record with one log line instead of reaching into the next record.
#pragma once
#include <cstdint>
#include <string>

class GeFile;

class GeMapRecordReader {
public:
  // The file stands at the payload's start; what is named goes into the log line.
  GeMapRecordReader(GeFile& file, uint32_t tag, uint32_t length);
  GeMapRecordReader(GeFile& file, const char* name, uint32_t length);

  bool ReadU32(uint32_t& out);
  bool ReadI32(int32_t& out);
  bool ReadF32(float& out);
  bool ReadBytes(void* out, uint64_t count);
  bool ReadU32s(uint32_t* out, uint64_t count);
  bool ReadF32s(float* out, uint64_t count);
  bool Skip(uint64_t count);
  // A fixed-width text field, kept up to its first zero byte (never past the width).
  bool ReadText(std::string& out, uint32_t width);

  // Whether count items of size bytes fit in what is left (64-bit arithmetic).
  bool Fits(uint64_t count, uint64_t size) const;
  uint64_t Left() const { return uint64_t(m_length) - m_used; }
  // Logs "<name>: <what>" once and returns false; every later read fails too.
  bool Fail(const char* what);
  bool Failed() const { return m_failed; }

private:
  GeFile& m_file;
  std::string m_name;
  uint32_t m_length;
  uint32_t m_used = 0;
  bool m_failed = false;
};

// The four characters of a tag, for messages.
std::string MapTagText(uint32_t tag);
