// One buff or debuff slot of a unit: the buff's icon from the "Icons" atlas, inset by a margin,
// under the buff or debuff frame (global interface images 13 and 14); it remembers the buff's
// 64-bit instance id and type id.
#pragma once
#include <cstdint>
#include <string>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeBuffGegion : public GeWindow {
public:
  explicit GeBuffGegion(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  bool IsSelfDrawn() override;
  // Only invalidates the canvas: the base set-up does not run for a buff slot.
  void OnLoaded() override { InvalidateCanvas(); }
  void Draw() override;

  // 0 changed, 1 the same buff already shown, 2 no icon image of that name (nothing changed).
  int32_t SetBuff(const char* iconName, uint32_t idLow, uint32_t idHigh, uint32_t typeId);
  void SetDebuff(bool on);
  uint64_t GetInstanceId() const { return uint64_t(InstanceIdHigh) << 32 | InstanceIdLow; }
  uint32_t GetTypeId() const { return TypeId; }

  std::string IconName;
  GeCountedPtr<GeImage> Icon;
  GeCountedPtr<GeImage> BuffFrame;
  GeCountedPtr<GeImage> DebuffFrame;
  GeCountedPtr<GeImage> Frame;
  uint32_t InstanceIdLow = 0;
  uint32_t InstanceIdHigh = 0;
  uint32_t TypeId = 0;
  bool Debuff = false;
  float Margin = 2.0f;
};

class GeBuffGegionPropertySet : public GeWindowPropertySet {
public:
  static GeBuffGegionPropertySet* Instance();

protected:
  GeBuffGegionPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeBuffGegion);
