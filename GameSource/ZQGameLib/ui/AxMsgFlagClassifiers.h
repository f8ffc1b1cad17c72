// The classifiers of paired flags the panels read from interface messages and key states.
#pragma once
#include <cstdint>

#include "ui/framework/GeUIMSG.h"

// 3 both, 2 the first only, 1 the second only, 0 neither.
inline int32_t ClassifyFlagPair(bool first, bool second) { return (first ? 2 : 0) + (second ? 1 : 0); }
// From wParam and lParam being non-zero: 3 both, 2 wParam only, 1 lParam only, 0 neither.
inline int32_t ClassifyMsgFlags(const GeUIMSG& msg) { return ClassifyFlagPair(msg.wParam != 0, msg.lParam != 0); }
// 2 wParam only, 1 lParam only, 0 neither or both.
inline int32_t ClassifyMsgFlagsExclusive(const GeUIMSG& msg) {
  const int32_t both = ClassifyMsgFlags(msg);
  return both == 3 ? 0 : both;
}
// On MsgData: 2 when only the high 16 bits are non-zero, 1 when only the low 16 bits are, else 0.
inline int32_t ClassifyMsgDataHalves(const GeUIMSG& msg) {
  const bool high = (msg.MsgData >> 16) != 0, low = (msg.MsgData & 0xFFFFu) != 0;
  return high && !low ? 2 : low && !high ? 1 : 0;
}
