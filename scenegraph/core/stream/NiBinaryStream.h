// Byte streams of the engine: a running position and switchable read/write functions,
// so that data of the other byte order is swapped value by value while it is read.
#pragma once
#include <cstdint>
#include <type_traits>

class NiBinaryStream {
public:
  // (stream, buffer, byte count, component sizes, component count) -> bytes transferred.
  using ReadFunction = uint32_t (*)(NiBinaryStream*, void*, uint32_t, const uint32_t*, uint32_t);
  using WriteFunction = uint32_t (*)(NiBinaryStream*, const void*, uint32_t, const uint32_t*,
                                     uint32_t);

  NiBinaryStream() = default;
  NiBinaryStream(const NiBinaryStream&) = delete;
  NiBinaryStream& operator=(const NiBinaryStream&) = delete;
  virtual ~NiBinaryStream();

  virtual bool IsGood() = 0;
  virtual void SeekRelative(int32_t offset) = 0;
  virtual uint32_t GetPosition() const;
  virtual void SetEndianSwap(bool swap) = 0;
  // Bytes that can still be read; false when the stream cannot tell.
  virtual bool GetBytesLeft(uint64_t& left);

  // Transfers through the current read/write function and adds the result to the position.
  uint32_t BinaryRead(void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count);
  uint32_t BinaryWrite(const void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count);

  // n values of an arithmetic type, each swapped as one component. True when all arrived.
  template <class T>
  bool ReadValues(T* values, uint32_t n) {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
    const uint32_t size = sizeof(T);
    const uint64_t bytes = uint64_t(n) * size;
    if (bytes > 0xFFFFFFFFu) return false;
    return BinaryRead(values, uint32_t(bytes), &size, 1) == bytes;
  }
  template <class T>
  bool WriteValues(const T* values, uint32_t n) {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
    const uint32_t size = sizeof(T);
    const uint64_t bytes = uint64_t(n) * size;
    if (bytes > 0xFFFFFFFFu) return false;
    return BinaryWrite(values, uint32_t(bytes), &size, 1) == bytes;
  }
  template <class T>
  bool ReadValue(T& value) { return ReadValues(&value, 1); }
  template <class T>
  bool WriteValue(const T& value) { return WriteValues(&value, 1); }
  bool ReadBool8(bool& value);
  bool WriteBool8(bool value);

  // Reads one line (see the .cpp); returns the bytes consumed.
  uint32_t ReadLine(char* buffer, uint32_t capacity);
  // Writes the characters without the terminating zero; returns the count written.
  uint32_t WriteString(const char* text);

  static void SwapBytes(void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count);
  static void SwapEightByteValues(void* buffer, uint32_t count);

  ReadFunction GetReadFunction() const { return m_pfnRead; }
  WriteFunction GetWriteFunction() const { return m_pfnWrite; }

protected:
  uint32_t m_uiAbsoluteCurrentPos = 0;
  ReadFunction m_pfnRead = nullptr;
  WriteFunction m_pfnWrite = nullptr;
};
