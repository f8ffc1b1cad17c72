// Byte stream over a memory buffer: read-only over the caller's bytes, or a growable
// buffer for writing that the caller can take over.
#pragma once
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/stream/NiBinaryStream.h"

// New capacity for a write of count bytes with room bytes left.
uint32_t NiMemoryStreamGrowth(uint32_t capacity, uint32_t count, uint32_t room);

class NiMemoryStream : public NiBinaryStream, public NiMemObject {
public:
  // Read-only over the caller's buffer, which is never freed here.
  NiMemoryStream(const void* buffer, uint32_t size);
  // Writable, 1024 bytes to start with.
  NiMemoryStream();
  ~NiMemoryStream() override;

  bool IsGood() override;
  void SeekRelative(int32_t offset) override;
  void SetEndianSwap(bool swap) override;
  bool GetBytesLeft(uint64_t& left) override;

  uint32_t Read(void* buffer, uint32_t count);
  uint32_t Write(const void* buffer, uint32_t count);

  // The caller owns the buffer from now on (release with NiMemFree); GetSize is its length.
  void* TakeBuffer();
  const void* GetBuffer() const { return m_pBuffer; }
  uint32_t GetSize() const { return m_uiEnd; }
  uint32_t GetCapacity() const { return m_uiAllocSize; }
  uint32_t GetOffset() const { return m_uiPos; }

private:
  static uint32_t MemRead(NiBinaryStream*, void*, uint32_t, const uint32_t*, uint32_t);
  static uint32_t MemWrite(NiBinaryStream*, const void*, uint32_t, const uint32_t*, uint32_t);
  static uint32_t MemReadSwap(NiBinaryStream*, void*, uint32_t, const uint32_t*, uint32_t);
  static uint32_t MemWriteSwap(NiBinaryStream*, const void*, uint32_t, const uint32_t*, uint32_t);

  char* m_pBuffer = nullptr;
  uint32_t m_uiPos = 0;
  uint32_t m_uiEnd = 0;
  uint32_t m_uiAllocSize = 0;
  bool m_bReadOnly = false;
  bool m_bHandedOut = false;
  bool m_bGood = true;
};
