// The presence texts for the maker's messenger, through the library "rs.dll" beside the
// executable (exports "PutRSInfo" and "ClearRSInfo", C calling convention).
// Presence block (128 bytes, zero-filled; the used length is passed with it): tag 0x21, the first
// text's length byte and its code page 936 bytes, tag 0x22, the second text's length and bytes.
// A text whose length byte and bytes would pass byte 127 is left out; the second tag is written
// while it fits below byte 128.
#pragma once
#include <cstddef>
#include <cstdint>

class RsHelper {
public:
  static constexpr size_t kBlockSize = 128;

  // The one instance, made on first use.
  static RsHelper& Get();

  // Loads "rs.dll" by its full path in the executable's folder and looks up both exports; when
  // both exist, keeps the two values and becomes ready. The library stays loaded.
  void Load(int32_t first, int32_t second);
  // When ready: builds the block and calls PutRSInfo(first, second, used length, block).
  void Put(const char* firstText, const char* secondText);
  // When ready: ClearRSInfo(first, second).
  void Clear();
  bool IsReady() const { return m_ready; }

  // Builds the block; returns the used length.
  static size_t BuildBlock(const char* firstText, const char* secondText, uint8_t block[kBlockSize]);

private:
  RsHelper() = default;
  void* m_put = nullptr;
  void* m_clear = nullptr;
  bool m_ready = false;
  int32_t m_first = 0;
  int32_t m_second = 0;
};
