// Scene resource readiness: tells the server which maps' resources the client holds (message
// 2272, the answers of the script's "CheckSceneReady"), confirms a map the server asks about
// (2273) when the script's "SceneResourcePrompt" agrees, and hands the server's answer about
// other players (2277) to the scripts as "SceneResourceStateQueried". Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "GameSource/ZQGameLib/session/PreloadTypes.h"
#include "engine/util/TSingleton.h"

namespace Preload {

class SceneResourceSupport : public Singleton<SceneResourceSupport> {
public:
  // Map entries of one report, at most.
  static constexpr int32_t kMaxReportEntries = 200;

  // Asks "CheckSceneReady" for the maps of table 19 with index n*from/100 .. n*to/100 (end
  // excluded) and reports the missing ones; an empty report is sent too. Nothing without table.
  void CheckSceneReady(int32_t fromPercent, int32_t toPercent);
  // Reports one map as ready.
  void ReportSceneResourceReady(uint32_t mapId);
  // "SceneResourcePrompt"(kind, map): true only for the boolean true.
  bool PromptSceneResource(const char* kind, int32_t mapId);
  // Message 2273: the map is reported ready when the prompt answers true.
  void OnServerNotify(int32_t mapId);
  // Message 2277's body (map, type, count, {64-bit player, 32-bit state}...): the state set
  // fired as "SceneResourceStateQueried". A body shorter than its header does nothing; the count
  // is bounded by the entries present.
  void OnQueryAnswer(const void* body, size_t length);
  // The state set of a 2277 body; false for a body shorter than its header.
  static bool ParseQueryAnswer(const void* body, size_t length, SceneResourceStateSet& out);
};

}  // namespace Preload

inline Preload::SceneResourceSupport* GetSceneResourceSupport() { return &Preload::SceneResourceSupport::Get(); }

// The script function: reports one map as ready.
void AxReportSceneResourceReady(uint32_t mapId);
