// The world's guides in least form: the click-to-move road mark (a system of the system list),
// the AI manager, the scene's focus actor and the help settings. Their steps name themselves in
// the call-order trace.
#pragma once
#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "base/GeTypes.h"

class GeActor;

class AxRoadMark : public AxGameSystem {
public:
  void Show(const GePoint3& point);
};
AxRoadMark* GetRoadMark();

class AIManager {
public:
  void Update(float seconds);
};
AIManager* GetAIManager();

// The actor the scene camera follows; null clears it.
void SetSceneFocusActor(GeActor* actor);
GeActor* GetSceneFocusActor();
void LoadHelpConfig();
