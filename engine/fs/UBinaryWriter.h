// Writes the little-endian values UBinaryReader reads to a file through the C library's
// stdio. Every write returns the stdio item count: 1 when written, 0 otherwise.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "scenegraph/core/object/NiRefObject.h"

class UBinaryWriter : public NiRefObject {
public:
  UBinaryWriter();
  ~UBinaryWriter() override;

  // Creates or empties the file (one retry when that fails). Names are game file names under
  // the working folder: absolute ones and ones that climb above it are refused.
  bool Open(const char* name);
  void Close();

  // origin 0: from the start, 1: from the current position, 2: from the end; 0 on success.
  virtual int Seek(int origin, int32_t offset);
  virtual int WriteBytes(const void* data, uint32_t length);
  // 32-bit length, then the bytes unless the text is empty.
  virtual int WriteString(std::string_view text);
  virtual int Write3x32(uint32_t a, uint32_t b, uint32_t c);
  virtual int Write2x32(uint32_t a, uint32_t b);
  virtual int WriteBool(bool value);  // 4 bytes, 1 or 0
  virtual int Write64(uint64_t value);
  virtual int Write32(int32_t value);
  virtual int Write32(uint32_t value);
  virtual int Write32(float value);
  virtual int Write16(int16_t value);
  virtual int Write16(uint16_t value);
  virtual int Write8(uint8_t value);
  virtual int Write8(int8_t value);

  const std::string& GetFileName() const { return m_fileName; }
  // The file's length when it was opened.
  int32_t GetSize() const { return m_size; }
  bool IsOpen() const { return m_file != nullptr; }

private:
  int WriteLittleEndian(uint64_t value, int bytes);

  std::string m_fileName;
  std::FILE* m_file = nullptr;
  int32_t m_size = 0;
};

using UBinaryWriterPtr = NiPointer<UBinaryWriter>;
