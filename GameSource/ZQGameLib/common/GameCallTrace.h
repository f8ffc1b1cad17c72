// The call-order trace of the world's stand-in objects (systems, managers, the main player) that
// later work replaces: each step names itself here. Nothing is kept unless a sink is installed.
#pragma once

using GameCallTraceSink = void (*)(const char* step);

inline GameCallTraceSink& GameCallTraceSinkSlot() {
  static GameCallTraceSink sink = nullptr;
  return sink;
}
inline void SetGameCallTraceSink(GameCallTraceSink sink) { GameCallTraceSinkSlot() = sink; }
// Whether a sink listens (steps whose names are built should ask first).
inline bool IsGameCallTraceOn() { return GameCallTraceSinkSlot() != nullptr; }
inline void TraceGameCall(const char* step) {
  if (GameCallTraceSink sink = GameCallTraceSinkSlot()) sink(step);
}
