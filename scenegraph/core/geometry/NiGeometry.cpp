#include "scenegraph/core/geometry/NiGeometry.h"

NiImplementRTTI(NiGeometry, NiAVObject);
NiImplementRTTI(NiTriBasedGeom, NiGeometry);
NiImplementRTTI(NiTriShape, NiTriBasedGeom);
NiImplementRTTI(NiTriStrips, NiTriBasedGeom);
