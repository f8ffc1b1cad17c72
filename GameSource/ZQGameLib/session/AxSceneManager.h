// The scene rules per map: map 10053 has rules of its own (AxRednameScene), every other map the
// default rules; entering a map leaves the old rules and enters the new ones.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "GameSource/ZQGameLib/session/AxScene.h"
#include "scenegraph/core/object/NiRefObject.h"

class AxSceneManager : public NiRefObject {
public:
  AxSceneManager();
  ~AxSceneManager() override;

  // The current rules' update, when a map was entered.
  void Update(float seconds);
  // After the current map id was stored: the current rules leave, those of the map (or the
  // default ones) become current and enter.
  void OnMapEntered();

  // The current rules, null until the first map is entered.
  AxScene* GetCurrentScene() const { return m_current; }
  // The current scene's id; -1 without a scene.
  int32_t GetCurrentSceneId() const;
  AxScene* GetDefaultScene() const { return m_default.get(); }

private:
  AxScene* m_current = nullptr;
  std::unique_ptr<AxScene> m_default;
  std::map<uint32_t, std::unique_ptr<AxScene>> m_scenes;
};
