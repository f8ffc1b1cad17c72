/*
 * Serialises a video as little-endian 32-bit words: a header, then the pixels of each frame with
 * no compression. WriteFile stores what Build returns, and PatternFrame makes frames to fill a
 * Video with.
 */
#include "tools/bink/BinkWriter.h"

#include <cstdio>

#include "platform/bink/BinkFormat.h"

namespace binkwriter {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> Build(const Video& video) {
  std::vector<uint8_t> out;
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
  const uint64_t pixels = uint64_t(video.width) * video.height;
  out.reserve(size_t(bink_format::kHeaderSize + pixels * 4u * video.frames.size()));
  Put32(out, bink_format::kMagic);
  Put32(out, video.width);
  Put32(out, video.height);
  Put32(out, uint32_t(video.frames.size()));
  Put32(out, video.frameRate);
  Put32(out, video.frameRateDiv);
  for (const std::vector<uint32_t>& frame : video.frames) {
    // The header fixes the frame size, so a 4 x 2 frame holding 5 words still writes 8, the last
    // three 0.
    for (uint64_t i = 0; i < pixels; ++i) Put32(out, i < frame.size() ? frame[size_t(i)] : 0u);
  }
  return out;
}

bool WriteFile(const Video& video, const std::string& path) {
  const std::vector<uint8_t> bytes = Build(video);
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is tested first so the file is closed even after a short write; the rename runs only
  // when both succeeded.
  if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

std::vector<uint32_t> PatternFrame(uint32_t width, uint32_t height, uint32_t colour, uint32_t index) {
  std::vector<uint32_t> frame(size_t(uint64_t(width) * height), colour);
  // Only the low byte of the index fits: frame 300 is marked 44.
  if (!frame.empty()) frame[0] = (colour & 0xFFFFFF00u) | (index & 0xFFu);
  return frame;
}

}  // namespace binkwriter
