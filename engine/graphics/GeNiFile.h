// The engine's file class routed to the game's file system: reads come from folders,
// archives and the download store; writes go to disk through the plain engine file.
#pragma once
#include <cstdint>

#include "scenegraph/core/stream/NiFile.h"

class GeFile;

class GeNiFile : public NiFile {
public:
  // The file-creation hook: mode 0 opens through the game file system (an unopened
  // GeNiFile when the file is missing); other modes give a plain engine file on disk.
  static NiFile* Create(const char* path, uint32_t mode, uint32_t bufferSize);
  // The file-access hook: mode 0 asks the game file system; other modes the engine's test.
  static bool Access(const char* path, uint32_t mode);
  // Installs both hooks.
  static void InstallHooks();

  explicit GeNiFile(const char* path);
  ~GeNiFile() override;

  bool IsOpen() const { return m_pkFile != nullptr; }
  bool IsGood() override;
  void SeekRelative(int32_t offset) override;
  uint32_t GetPosition() const override;
  void SetEndianSwap(bool swap) override;
  void Seek(int32_t offset, int32_t origin) override;
  uint32_t GetFileSize() override;
  bool GetBytesLeft(uint64_t& left) override;

private:
  static uint32_t PlainRead(NiBinaryStream*, void*, uint32_t, const uint32_t*, uint32_t);
  static uint32_t SwapRead(NiBinaryStream*, void*, uint32_t, const uint32_t*, uint32_t);
  static uint32_t RefuseWrite(NiBinaryStream*, const void*, uint32_t, const uint32_t*, uint32_t);
  static uint32_t SwapWrite(NiBinaryStream*, const void*, uint32_t, const uint32_t*, uint32_t);

  GeFile* m_pkFile = nullptr;
};
