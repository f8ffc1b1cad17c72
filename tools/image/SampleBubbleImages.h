// The speech bubbles' texture "ui/bubble.tga", 64 x 32: the bubble frame on the left 32 x 32 (a
// paper fill inside a 2-pixel ink border, its corners cut off), and the arrow pointing down in the
// right half, a 16 x 10 triangle of the same fill and ink. Its imageset images: "Bubble.Frame"
// (edges of 6 on every side, stretched over the text) and "Bubble.Arrow".
#pragma once
#include <cstdint>
#include <cstdlib>

namespace samplebubble {

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr uint32_t kPaper = 0xFFF2E6C4u;  // 0xAARRGGBB
constexpr uint32_t kInk = 0xFF4A3420u;
constexpr uint32_t kClear = 0x00000000u;
// The arrow's place in the texture.
constexpr int kArrowX = 32, kArrowY = 0, kArrowWidth = 16, kArrowHeight = 10;

inline uint32_t FrameTexel(int x, int y) {
  const int dx = x < 16 ? x : 31 - x, dy = y < 16 ? y : 31 - y;
  if (dx + dy < 2) return kClear;  // the cut corner
  if (dx < 2 || dy < 2 || dx + dy < 4) return kInk;
  return kPaper;
}

inline uint32_t ArrowTexel(int x, int y) {
  // Row y spans the width less 2 pixels a side per row, ink on its two outer pixels; the top row
  // is paper only (it stands over the frame's bottom edge).
  const int half = kArrowWidth / 2 - (y * kArrowWidth / 2) / kArrowHeight;
  const int from = kArrowWidth / 2 - half, to = kArrowWidth / 2 + half;  // [from, to)
  if (x < from || x >= to) return kClear;
  if (y > 0 && (x < from + 2 || x >= to - 2)) return kInk;
  return y == kArrowHeight - 1 ? kInk : kPaper;
}

inline uint32_t Texel(int x, int y) {
  if (x < 32) return FrameTexel(x, y);
  if (x >= kArrowX && x < kArrowX + kArrowWidth && y >= kArrowY && y < kArrowY + kArrowHeight)
    return ArrowTexel(x - kArrowX, y - kArrowY);
  return kClear;
}

}  // namespace samplebubble
