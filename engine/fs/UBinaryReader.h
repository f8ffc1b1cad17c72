// A whole file read into memory through the game file system, and bounds-checked
// little-endian reads from it: 4-byte integers, floats and bools (any non-zero value is true),
// raw bytes, and strings as a 32-bit length followed by that many GBK bytes. The spell,
// cinematic and history formats are built on these primitives.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "scenegraph/core/object/NiRefObject.h"

class GeFile;

class UBinaryReader : public NiRefObject {
public:
  UBinaryReader();
  ~UBinaryReader() override;

  // Reads the whole file. False when it cannot be opened or read; the reader is then empty and
  // every read fails.
  bool Open(const char* name);

  // Copies count elements of 4 bytes to destination and advances. When fewer bytes remain,
  // nothing is copied, the position stays and one line is logged; the result is then null.
  void* ReadArray(void* destination, uint32_t count);
  template <class T>
  T* ReadArray(T* destination, uint32_t count) {
    static_assert(sizeof(T) == 4, "elements are 4 bytes");
    // One element, the common case, inline; the position never passes the size.
    if (count == 1 && destination && static_cast<uint32_t>(m_size) - m_position >= 4) {
      std::memcpy(destination, m_buffer.get() + m_position, 4);
      m_position += 4;
      return destination;
    }
    return static_cast<T*>(ReadArray(static_cast<void*>(destination), count));
  }
  // The same for count bytes; false when refused.
  bool ReadBytes(uint32_t count, void* destination);
  // A length of 0, a failed length read or a length beyond the bytes left leave out unchanged
  // (the last also logs).
  void ReadString(std::string& out);
  // Sets out from a 4-byte value (false when the read fails).
  void ReadBool(bool& out);

  const std::string& GetFileName() const { return m_fileName; }
  int32_t GetSize() const { return m_size; }
  uint32_t GetPosition() const { return m_position; }

private:
  bool Take(uint64_t bytes, void* destination);
  void Reset();

  std::string m_fileName;
  std::unique_ptr<GeFile> m_file;
  int32_t m_size = 0;
  std::unique_ptr<uint8_t[]> m_buffer;
  uint32_t m_position = 0;
};

using UBinaryReaderPtr = NiPointer<UBinaryReader>;
