// What a unit offers to the player who talks to it (least form: a counted object the NPC
// control asks for before it turns an NPC toward the player).
#pragma once
#include "scenegraph/core/object/NiRefObject.h"

class AxUnitInteraction : public NiRefObject {};
