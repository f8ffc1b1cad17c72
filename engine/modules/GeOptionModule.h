// Option module: display options (index 0-18, choice values 10-63) become the engine-wide
// settings the main window, the renderer, the scene and the effects read; quality presets 1-7,
// the start-up choice, the frame-rate driven adjustment and the scripts' far-view records.
#pragma once
#include <cstdint>

#include "engine/graphics/GeDisplaySettings.h"
#include "engine/util/TSingleton.h"


// The effect level 0-2 that option 13 sets (choices 46-48); effects hide what lies above it.
extern int32_t CurrentEffectLODLevel;

class GeOptionModule {
public:
  virtual ~GeOptionModule() = default;
  virtual uint32_t GetLevel() = 0;
  virtual void SetLevel(uint32_t level) = 0;
  // Stores and applies; indices outside 0..18 are ignored.
  virtual void SetOption(int32_t index, int32_t value) = 0;
  // 0 for indices outside 0..18.
  virtual int32_t GetOption(int32_t index) = 0;
  virtual void ApplyQualityPreset(int32_t preset) = 0;
  // After the graphics module: the adapter class, lowest mode and the level's preset.
  virtual void ApplyStartupPreset() = 0;
  virtual void AutoAdjust(float dt, float fps) = 0;
  virtual bool IsLowestMode() = 0;
};

class GeOptionModuleImpl : public GeOptionModule, public TSingleton<GeOptionModuleImpl> {
public:
  static constexpr int32_t kOptionCount = 19;
  static constexpr int32_t kRecordCount = 4;

  // Takes the four far-view records from the scripts.
  GeOptionModuleImpl();

  uint32_t GetLevel() override { return m_level; }
  void SetLevel(uint32_t level) override;
  void SetOption(int32_t index, int32_t value) override;
  int32_t GetOption(int32_t index) override;
  void ApplyQualityPreset(int32_t preset) override;
  void ApplyStartupPreset() override;
  void AutoAdjust(float dt, float fps) override;
  bool IsLowestMode() override { return m_lowest != 0; }

  bool IsAutoAdjust() const { return m_auto != 0; }
  int32_t GetCurrentPreset() const { return m_preset; }
  const GeOptionGraphic& GetRecord(int32_t index) const { return m_records[index & 3]; }

private:
  void Apply(int32_t index, int32_t value);
  void ApplyPairs(const int32_t (*pairs)[2], int count);

  uint32_t m_level = 3;
  int32_t m_values[kOptionCount] = {0, 15, 18, 23, 25, 27, 29, 40, 42, 43, 46, 50, 0, 0, 0, 0, 0, 0, 0};
  uint8_t m_auto = 0;
  uint8_t m_lowest = 0;
  int32_t m_preset = -1;
  float m_slowSeconds = 0, m_slowFpsSum = 0;
  int32_t m_slowSamples = 0;
  float m_fastSeconds = 0, m_fastFpsSum = 0;
  int32_t m_fastSamples = 0;
  GeOptionGraphic m_records[kRecordCount];
};

GeOptionModule* GetOptionModule();

// The adapter class the graphics module determined.
void SetAdapterClass(uint32_t adapterClass);
uint32_t GetAdapterClass();

// The distance pairs "SetPLODLevelRange" sets, by level 0..3.
struct GeDistanceLODRange {
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
};
const GeDistanceLODRange& GetDistanceLODRange(int32_t level);

// Script functions.
void SetGraphicLevel(int32_t preset);
void SetDynamicModify(bool on);
void SetPLODLevelRange(uint32_t level, float nearDistance, float farDistance);
