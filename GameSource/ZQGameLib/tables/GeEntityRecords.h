// Per-entity records of the data store that the table code creates, in least form: an NPC's
// record (category 4) and a scene entity's record (category 9). Their fields and operations
// come with the code that fills them.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeData.h"

class GeNPCData : public GeData {
public:
  uint32_t m_uiValue = 1;  // the one field that does not start at zero
};

class AxEntityData : public GeData {
public:
  uint32_t m_uiKind = 0;
};
