/*
 * Puts read-only opens of the engine on the game's file system through two NiFile hooks, while
 * other modes stay with the plain NiFile. An opened object owns one GeFile; with none it stays
 * usable, reading nothing and reporting size 0. Transfers go through two function pointers that
 * SetEndianSwap exchanges as a pair.
 */
#include "engine/graphics/GeNiFile.h"

#include <cstring>
#include <new>

#include "engine/fs/GeFileSystem.h"

NiFile* GeNiFile::Create(const char* path, uint32_t mode, uint32_t bufferSize) {
  try {
    // bufferSize plays no part here. Only a failed allocation becomes null; any other exception
    // passes through.
    if (mode == READ_ONLY) return new GeNiFile(path);
    return new NiFile(path, mode, bufferSize);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool GeNiFile::Access(const char* path, uint32_t mode) {
  if (mode == READ_ONLY) {
    GeFileSystem* fs = GeFileSystem::Instance();
    return path && fs && fs->Exists(path);
  }
  return NiFile::DefaultAccess(path, mode);
}

void GeNiFile::InstallHooks() {
  NiFile::SetCreateHook(&GeNiFile::Create);
  NiFile::SetAccessHook(&GeNiFile::Access);
}

GeNiFile::GeNiFile(const char* path) {
  m_pfnRead = &PlainRead;
  m_pfnWrite = &RefuseWrite;
  if (path) m_pkFile = GeFileSystem::OpenRead(path, 0);
}

GeNiFile::~GeNiFile() {
  delete m_pkFile;
  m_pkFile = nullptr;
}

bool GeNiFile::IsGood() { return IsOpen(); }

void GeNiFile::SeekRelative(int32_t offset) { Seek(offset, ms_iSeekCur); }

// Reads add to the position as they go; only seeks ask the file where it stands.
uint32_t GeNiFile::GetPosition() const { return m_uiAbsoluteCurrentPos; }

void GeNiFile::SetEndianSwap(bool swap) {
  // Both pointers change together, so reads and writes agree on byte order; either write function
  // reports 0 bytes.
  m_pfnRead = swap ? &SwapRead : &PlainRead;
  m_pfnWrite = swap ? &SwapWrite : &RefuseWrite;
}

void GeNiFile::Seek(int32_t offset, int32_t origin) {
  if (!m_pkFile) return;
  // An unknown origin moves nothing, yet the position is still refreshed from the file.
  if (origin == ms_iSeekSet || origin == ms_iSeekCur || origin == ms_iSeekEnd) m_pkFile->Seek(origin, offset);
  m_uiAbsoluteCurrentPos = m_pkFile->Tell();
}

uint32_t GeNiFile::GetFileSize() { return m_pkFile ? m_pkFile->GetSize() : 0; }

bool GeNiFile::GetBytesLeft(uint64_t& left) {
  left = 0;
  if (!m_pkFile) return true;
  const uint64_t size = m_pkFile->GetSize();
  const uint64_t at = m_uiAbsoluteCurrentPos;
  // At 40 of 100 bytes this gives 60; at 120 it gives 0, where the unsigned subtraction would
  // wrap.
  left = size > at ? size - at : 0;
  return true;
}

uint32_t GeNiFile::PlainRead(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t*, uint32_t) {
  GeFile* file = static_cast<GeNiFile*>(stream)->m_pkFile;
  return file ? file->Read(buffer, bytes) : 0;
}

uint32_t GeNiFile::SwapRead(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t* sizes,
                            uint32_t count) {
  if (bytes == 0) return 0;
  const uint32_t got = PlainRead(stream, buffer, bytes, sizes, count);
  // Takes the count that arrived, not the count asked for, so a short read leaves the rest of the
  // buffer alone.
  SwapBytes(buffer, got, sizes, count);
  return got;
}

uint32_t GeNiFile::RefuseWrite(NiBinaryStream*, const void*, uint32_t, const uint32_t*, uint32_t) { return 0; }

uint32_t GeNiFile::SwapWrite(NiBinaryStream*, const void* buffer, uint32_t bytes, const uint32_t* sizes,
                             uint32_t count) {
  if (bytes == 0) return 0;
  // Swapped like any write, then dropped: this file takes no writes.
  void* copy = NiMemAlloc(bytes);
  if (!copy) return 0;
  std::memcpy(copy, buffer, bytes);
  SwapBytes(copy, bytes, sizes, count);
  NiMemFree(copy);
  return 0;
}
