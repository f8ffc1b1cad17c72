// The engine's buffered file over a C runtime file, with installable creation and access
// hooks through which the engine layer routes reads to the game's file system.
#pragma once
#include <cstdio>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/stream/NiBinaryStream.h"

class NiFile : public NiBinaryStream, public NiMemObject {
public:
  enum OpenMode : uint32_t { READ_ONLY = 0, WRITE_ONLY = 1, APPEND_ONLY = 2 };
  enum SeekOrigin : int32_t { ms_iSeekSet = 0, ms_iSeekCur = 1, ms_iSeekEnd = 2 };

  using CreateFunction = NiFile* (*)(const char* path, uint32_t mode, uint32_t bufferSize);
  using AccessFunction = bool (*)(const char* path, uint32_t mode);

  NiFile(const char* path, uint32_t mode, uint32_t bufferSize);
  ~NiFile() override;

  bool IsGood() override;
  void SeekRelative(int32_t offset) override;
  void SetEndianSwap(bool swap) override;
  bool GetBytesLeft(uint64_t& left) override;
  virtual void Seek(int32_t offset, int32_t origin);
  virtual uint32_t GetFileSize();

  // The plain transfers (no byte swapping). Both return the bytes transferred.
  uint32_t Read(void* buffer, uint32_t count);
  uint32_t Write(const void* buffer, uint32_t count);
  bool Flush();

  uint32_t GetBufferSize() const { return m_uiBufferAllocSize; }
  uint32_t GetOpenMode() const { return m_eMode; }

  // Through the installed hooks. The caller checks IsGood and deletes the file.
  static NiFile* Create(const char* path, uint32_t mode, uint32_t bufferSize);
  static bool Access(const char* path, uint32_t mode);
  static void SetCreateHook(CreateFunction hook);
  static void SetAccessHook(AccessFunction hook);
  static CreateFunction GetCreateHook();
  static AccessFunction GetAccessHook();

  static NiFile* DefaultCreate(const char* path, uint32_t mode, uint32_t bufferSize);
  // Whether the path can be opened in the mode; never creates, truncates or changes a file.
  static bool DefaultAccess(const char* path, uint32_t mode);

  static bool DirectoryExists(const char* path);
  static bool CreateDirectory(const char* path);
  static bool CreateDirectoryRecursive(const char* path);

  // Read and write functions of the stream (public so that subclasses can reuse them).
  static uint32_t FileRead(NiBinaryStream* stream, void* buffer, uint32_t bytes,
                           const uint32_t* sizes, uint32_t count);
  static uint32_t FileWrite(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                            const uint32_t* sizes, uint32_t count);
  static uint32_t FileReadSwap(NiBinaryStream* stream, void* buffer, uint32_t bytes,
                               const uint32_t* sizes, uint32_t count);
  static uint32_t FileWriteSwap(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                                const uint32_t* sizes, uint32_t count);

protected:
  // For subclasses: no file, no buffer, nothing opened.
  NiFile();

  uint32_t m_uiBufferAllocSize = 0;
  uint32_t m_uiBufferReadSize = 0;
  uint32_t m_uiPos = 0;
  char* m_pBuffer = nullptr;
  std::FILE* m_pFile = nullptr;
  uint32_t m_eMode = READ_ONLY;
  bool m_bGood = false;
  // Size of a file opened for reading, taken once at open: the bounds checks of a reader
  // count against it without asking the system.
  uint64_t m_uiReadSize = 0;
};
