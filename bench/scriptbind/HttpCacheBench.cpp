// The HTTP cache check of a 1 MB entry against the bare MD5 digest of the same bytes in memory.
// Aim: BM_HttpCacheValid_1MB / BM_HttpCacheMd5_1MB_Bare <= 1.2.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportWeb.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/util/SignedData.h"
#include "tests/support/MemoryFileSource.h"

namespace http_cache_bench {

// Built once, so the mounted file and both digests use the same bytes. The i * 131 term repeats
// every 256 bytes; the shift adds one more per 512, so byte 0 is 0 and byte 512 is 1.
const std::vector<uint8_t>& Entry() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(1 << 20);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 131 + (i >> 9));
    return b;
  }();
  return bytes;
}

// Two digests are involved: the file's name is the MD5 of the key "board", while the returned hex
// text is the MD5 of the content. A caller must therefore ask for "board" with this text.
std::string MountEntry() {
  FcfDocument folders;
  const std::string table = "HTTPCache = BenchCache\\\n";
  folders.ParseText(table.data(), table.size());
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource::Mounted()->Put("BenchCache/" + Md5Hex("board"), Entry());
  uint8_t digest[16];
  Md5Digest(Entry().data(), Entry().size(), digest);
  return BytesToLowerHex(digest, sizeof digest);
}

void BM_HttpCacheValid_1MB(benchmark::State& state) {
  const std::string check = MountEntry();
  // Checked once before timing, so that a failing lookup is not measured as a fast check; after
  // SkipWithError the loop below runs no passes.
  if (!AxIsHttpCacheValid("board", check.c_str())) state.SkipWithError("the entry does not check");
  for (auto _ : state) benchmark::DoNotOptimize(AxIsHttpCacheValid("board", check.c_str()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Entry().size()));
}
BENCHMARK(BM_HttpCacheValid_1MB);

// The mount is used only for its expected text. Each pass digests, converts to hex and compares,
// with no file access.
void BM_HttpCacheMd5_1MB_Bare(benchmark::State& state) {
  const std::string check = MountEntry();
  for (auto _ : state) {
    uint8_t digest[16];
    Md5Digest(Entry().data(), Entry().size(), digest);
    benchmark::DoNotOptimize(BytesToLowerHex(digest, sizeof digest) == check);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Entry().size()));
}
BENCHMARK(BM_HttpCacheMd5_1MB_Bare);

}  // namespace http_cache_bench
