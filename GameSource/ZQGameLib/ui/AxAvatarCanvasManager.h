// A layer's avatar canvases by window name. Scripts and panels reach a canvas only through the
// name of its window; an unknown name or a canvas of another kind does nothing.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/AxAvatarCanvas.h"
#include "GameSource/ZQGameLib/units/AxAppearanceDesc.h"

class AxAvatarCanvasManager {
public:
  AxAvatarCanvasManager() = default;
  AxAvatarCanvasManager(const AxAvatarCanvasManager&) = delete;
  AxAvatarCanvasManager& operator=(const AxAvatarCanvasManager&) = delete;
  ~AxAvatarCanvasManager() { ReleaseAll(); }

  // Replaces a canvas of that name by a new one (player kind or appearance kind), attached to
  // the window and disabled.
  void Create(const char* name, int32_t ignored, const char* distanceProperty, const char* heightProperty,
              const char* rotationProperty, uint32_t expectedHandle, int32_t animation, bool player);
  void Destroy(const char* name);
  void SetManAvatar(const char* name, const AxAppearanceDesc& desc, const GeFigureInfoData* figure);
  void SetManAvatar(const char* name, const AxAppearanceDesc& desc, const GeFigureInfoData& figure) {
    SetManAvatar(name, desc, &figure);
  }
  void SetAppearance(const char* name, uint32_t appearanceId, float targetSize, int32_t rotation);
  void SetPlayerUnit(const char* name, uint64_t unitId);
  void SetPlayerAppearance(const char* name, const AxAppearanceDesc& desc);
  void ResetPlayer(const char* name);
  bool ChangePart(const char* name, int32_t value);
  bool ChangeHorse(const char* name, uint32_t mountId);
  void SetEnabled(const char* name, bool on);
  bool IsShown(const char* name) const;
  void SetTurnLeft(const char* name, bool on);
  void SetTurnRight(const char* name, bool on);
  void SetDistance(const char* name, int32_t value);
  void SetHeight(const char* name, int32_t value);
  void SetPitch(const char* name, float degrees);
  int32_t GetRotation(const char* name) const;
  void SetShowShadow(const char* name, bool on);
  void UpdateAll(float seconds);
  void ReleaseAll() { m_canvases.clear(); }
  int32_t CountInState(int32_t state) const;

  AxAvatarCanvasBase* Find(const char* name) const;
  size_t GetCount() const { return m_canvases.size(); }

private:
  template <class T>
  T* FindAs(const char* name) const {
    return dynamic_cast<T*>(Find(name));
  }
  std::map<std::string, std::unique_ptr<AxAvatarCanvasBase>> m_canvases;
};
