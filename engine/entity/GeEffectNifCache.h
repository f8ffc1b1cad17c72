// The built models of finished effects, pooled per effect kind and file path and handed to the
// next effect of the same file; entries nobody took for 60 s are dropped by the scene's sweep.
#pragma once
#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "engine/util/TSingleton.h"
#include "scenegraph/core/scene/NiNode.h"

class GeEffectNifCache : public TSingleton<GeEffectNifCache> {
public:
  struct Entry {
    std::deque<NiPointer<NiNode>> models;  // oldest first
    float idle = 0.0f;
  };
  // Text effects draw into their model: they pool apart from plain effects of the same file.
  using Key = std::pair<int32_t, std::string>;

  ~GeEffectNifCache() override;

  // The oldest pooled model of the file (the caller gets the reference); null when none. A take
  // restarts the entry's idle time.
  NiPointer<NiNode> Take(int32_t kind, const std::string& path);
  // Pools the model; dropped when disabled or when the file already has the limit pooled.
  void Give(int32_t kind, const std::string& path, NiNode* model);
  // Adds the seconds to every entry's idle time and drops those idle longer than the limit.
  void Sweep(float seconds);

  void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
  bool IsEnabled() const { return m_enabled != 0; }
  const Entry* Find(int32_t kind, const std::string& path) const;
  size_t GetEntryCount() const { return m_entries.size(); }

  static constexpr float kIdleLimit = 60.0f;
  static constexpr uint32_t kPoolLimit = 10;

private:
  friend class TSingleton<GeEffectNifCache>;
  GeEffectNifCache();

  std::map<Key, Entry> m_entries;
  CRITICAL_SECTION m_lock;
  uint8_t m_enabled = 1;
  float m_idleLimit = kIdleLimit;
  uint32_t m_poolLimit = kPoolLimit;
};
