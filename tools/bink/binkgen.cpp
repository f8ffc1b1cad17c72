// binkgen OUT WIDTH HEIGHT FRAMES [RATE]: writes a test video for the Bink stand-in, each frame
// of another colour with its index in the first pixel.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/ToolArgs.h"
#include "tools/bink/BinkWriter.h"
#include "platform/bink/BinkFormat.h"

namespace {

// Accepts a whole decimal number from 1 to limit. Empty text, trailing characters ("12x") and zero
// are refused, and out is written only on success.
bool ParseCount(const char* text, uint32_t limit, uint32_t& out) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 10);
  if (!*text || *end || v == 0 || v > limit) return false;
  out = uint32_t(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::fprintf(stderr, "usage: binkgen OUT WIDTH HEIGHT FRAMES [RATE]\n");
    return 2;
  }
  // A lone "-" passes this check, so it can still be the output name.
  for (int i = 1; i < argc; ++i) {
    if (tools::IsOption(argv[i])) {
      std::fprintf(stderr, "binkgen: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  binkwriter::Video video;
  uint32_t frames = 0;
  // Without RATE the last test is skipped and frameRate keeps the 30 that Video starts with.
  if (!ParseCount(argv[2], bink_format::kMaxSide, video.width) ||
      !ParseCount(argv[3], bink_format::kMaxSide, video.height) || !ParseCount(argv[4], 1000, frames) ||
      (argc == 6 && !ParseCount(argv[5], 1000, video.frameRate))) {
    std::fprintf(stderr, "binkgen: sizes 1-%u, frames and rate 1-1000\n", bink_format::kMaxSide);
    return 2;
  }
  static const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
  // Colours repeat every four frames, so frames 0 and 4 differ only in their first pixel. All
  // frames are held in memory until the write.
  for (uint32_t i = 0; i < frames; ++i) {
    video.frames.push_back(binkwriter::PatternFrame(video.width, video.height, colours[i % 4], i));
  }
  // Exit code 1 means the write failed; bad arguments give 2.
  if (!binkwriter::WriteFile(video, argv[1])) {
    std::fprintf(stderr, "binkgen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
