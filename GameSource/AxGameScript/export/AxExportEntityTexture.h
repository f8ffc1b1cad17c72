// The scripts' texture swap on a unit's model: a named geometry of the loaded model shows an
// interface image.
#pragma once
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// The unit (entities first, then NPCs, then players) must have a loaded model holding a textured
// geometry of that name with four texture coordinates, and the image must resolve to a texture:
// the geometry then shows the image's rectangle of it. False, with nothing changed, otherwise.
bool SetEntityGeometryTexture(AxIdType id, std::string geometry, std::string image);
