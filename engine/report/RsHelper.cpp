/*
 * Passes two short texts to functions looked up in a library at run time. Load must succeed before
 * Put or Clear has an effect; until then both return without doing anything. Put packs the texts
 * with BuildBlock and passes the block together with the two numbers remembered from Load.
 */
#include "engine/report/RsHelper.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

using PutFn = void (*)(int32_t, int32_t, int32_t, const unsigned char*);
using ClearFn = void (*)(int32_t, int32_t);

constexpr uint8_t kFirstTag = 0x21;
constexpr uint8_t kSecondTag = 0x22;
constexpr size_t kLastByte = 127;

// Writes a length byte and the text at pos when both stay within byte 127; else nothing.
size_t PutText(uint8_t* block, size_t pos, const char* text) {
  // The bounded scan returns 128 for a longer text, which the next check refuses. Null counts as
  // an empty text and still gets a length byte of 0.
  const size_t n = text ? strnlen(text, RsHelper::kBlockSize) : 0;
  // The first text starts at position 1, so 125 bytes fit (1 + 1 + 125 = 127) and 126 do not.
  if (pos + 1 + n > kLastByte) return pos;
  block[pos++] = static_cast<uint8_t>(n);
  std::memcpy(block + pos, text, n);
  return pos + n;
}

}  // namespace

RsHelper& RsHelper::Get() {
  static RsHelper helper;
  return helper;
}

void RsHelper::Load(int32_t first, int32_t second) {
  // Cleared first, so a failed second Load leaves Put and Clear inactive.
  m_ready = false;
  char path[4096] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A return of 0 means failure and a full buffer means a cut path; both give an empty folder, and
  // the slash search below then ends the load.
  std::string folder(path, n < sizeof path ? n : 0);
  const size_t slash = folder.find_last_of("\\/");
  if (slash == std::string::npos) return;
  // By full path only: a library of the same name elsewhere on a search path is never taken.
  const std::string library = folder.substr(0, slash + 1) + "rs.dll";
  HMODULE module = LoadLibraryExA(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return;
  FARPROC put = GetProcAddress(module, "PutRSInfo");
  FARPROC clear = GetProcAddress(module, "ClearRSInfo");
  if (!put || !clear) return;
  m_put = reinterpret_cast<void*>(reinterpret_cast<void (*)()>(put));
  m_clear = reinterpret_cast<void*>(reinterpret_cast<void (*)()>(clear));
  m_first = first;
  m_second = second;
  m_ready = true;
}

size_t RsHelper::BuildBlock(const char* firstText, const char* secondText, uint8_t block[kBlockSize]) {
  std::memset(block, 0, kBlockSize);
  size_t pos = 0;
  block[pos++] = kFirstTag;
  pos = PutText(block, pos, firstText);
  // After a 125-byte first text the position is 127, so the second tag takes the last byte and the
  // second text is left out.
  if (pos < kBlockSize) {
    block[pos++] = kSecondTag;
    pos = PutText(block, pos, secondText);
  }
  return pos;
}

void RsHelper::Put(const char* firstText, const char* secondText) {
  if (!m_ready) return;
  uint8_t block[kBlockSize];
  const size_t used = BuildBlock(firstText, secondText, block);
  reinterpret_cast<PutFn>(m_put)(m_first, m_second, static_cast<int32_t>(used), block);
}

void RsHelper::Clear() {
  if (!m_ready) return;
  reinterpret_cast<ClearFn>(m_clear)(m_first, m_second);
}
