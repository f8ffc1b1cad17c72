// A map's water types (the "WTYP"/"WTY1" records of the ".gmcf" file), held as read: the shader
// values of each type and its five texture layers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiRefObject.h"

class GeMapRecordReader;

struct WaterLayer {
  bool enabled = false;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  bool secondFlag = false;
  std::vector<std::string> textureNames;
  float frameRate = 0.0f;
};

struct WaterType {
  int32_t id = 0;
  float speed = 0, smooth = 0, specular = 0, reflection = 0, dir = 0, scaleX = 0, scaleY = 0, height = 0;
  float minDepth = 0, maxDepth = 0, minOpacity = 0, maxOpacity = 0, colorRed = 0, colorBlue = 0, colorGreen = 0;
  int32_t envWater = 0;
  WaterLayer layers[5];
};

class WaterParam : public NiRefObject {
public:
  // "WTYP": u32 count, then the types, appended.
  bool ReadTypes(GeMapRecordReader& in);
  // "WTY1": u32 count, i32 rows, i32 columns, then per type the record, u32 k and k cell
  // indices (row × columns + column) that take the type's height; the other cells get
  // gmcf::kNoWater. Indices past the grid are ignored.
  bool ReadTypesWithGrid(GeMapRecordReader& in, int32_t& rows, int32_t& columns, std::vector<float>& grid);

  // The first type of the id; else the first type; null without any.
  const WaterType* FindType(int32_t id) const;

  std::vector<std::unique_ptr<WaterType>> waterTypes;

private:
  bool ReadType(GeMapRecordReader& in);
};
using WaterParamPtr = NiPointer<WaterParam>;
