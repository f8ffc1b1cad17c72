// Geometry tests: arrays in engine memory, shapes built from point lists, and NIF block
// bytes for the scene-object and geometry-data parts in any file version.
#pragma once
#include <initializer_list>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiPointsData.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/geometry/NiTriStripsData.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"

namespace geomtest {

using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;

// Allocates with NiAlloc and hands the array to the caller; the builders below pass theirs on to a
// data object and do not free them. An empty list still gets room for one element, left unwritten,
// so the result does not come from a zero-sized request.
template <class T>
T* EngineArray(std::initializer_list<T> values) {
  T* array = NiAlloc<T>(values.size() ? values.size() : 1);
  size_t i = 0;
  for (const T& v : values) array[i++] = v;
  return array;
}

template <class T>
T* EngineArray(const std::vector<T>& values) {
  T* array = NiAlloc<T>(values.empty() ? 1 : values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

// The triangle count is the index count divided by three, so {0, 1, 2, 0, 2, 3} gives 2. With
// normals set, the object only gets an array of matching size; a test that wants real directions
// calls CalculateNormals afterwards.
inline NiTriShapeData* ShapeData(const std::vector<GePoint3>& points, const std::vector<uint16_t>& triangles,
                                 bool normals = false) {
  GePoint3* n = normals ? EngineArray(std::vector<GePoint3>(points.size())) : nullptr;
  return new NiTriShapeData(uint16_t(points.size()), EngineArray(points), n, nullptr, nullptr, 0, 0,
                            uint16_t(triangles.size() / 3), EngineArray(triangles));
}

inline NiTriStripsData* StripsData(const std::vector<GePoint3>& points, const std::vector<uint16_t>& lengths,
                                   const std::vector<uint16_t>& lists) {
  auto* data = new NiTriStripsData;
  data->Replace(uint16_t(lengths.size()), EngineArray(lengths), EngineArray(lists));
  uint32_t triangles = 0;
  // A strip of L indices holds L - 2 triangles, so lengths {4, 4} give 4. Each length must be at
  // least 2, because the subtraction is unsigned and would wrap.
  for (uint16_t l : lengths) triangles += l - 2u;
  // The class qualifier picks the base Replace, which takes the vertex arrays; the call above set
  // the strips.
  data->NiGeometryData::Replace(uint16_t(points.size()), EngineArray(points), nullptr, nullptr, nullptr, 0, 0);
  data->SetTriangleCount(uint16_t(triangles));
  return data;
}

// The scene-object part: no name, extra data or controller, identity transform, no
// properties, no collision object.
inline void AvPart(NifBlockWriter& w, uint16_t flags = 0x000E) {
  w.NamedPart(-1, {});
  w.U16(flags);
  for (int i = 0; i < 3; ++i) w.F32(0.0f);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) w.F32(r == c ? 1.0f : 0.0f);
  }
  w.F32(1.0f);
  w.U32(0);
  w.I32(-1);
}

// Points and normals are written independently of each other and of the declared count, so a test
// can describe blocks whose counts disagree.
struct DataPart {
  std::vector<GePoint3> points;
  std::vector<GePoint3> normals;
  uint16_t dataFlags = 0;
  uint16_t consistency = 0;
  uint16_t declaredVertices = 0xFFFF;  // the points' count unless set
};

// The geometry-data part in the file's version.
inline void WriteDataPart(NifBlockWriter& w, const NifFileLayout& f, const DataPart& d) {
  w.ObjectPart();
  if (f.version >= Version(10, 1, 0, 114)) w.U32(0);
  w.U16(d.declaredVertices != 0xFFFF ? d.declaredVertices : uint16_t(d.points.size()));
  w.U8(0).U8(0);
  w.U8(d.points.empty() ? 0 : 1);
  for (const GePoint3& p : d.points) w.F32(p.x).F32(p.y).F32(p.z);
  w.U16(d.dataFlags);
  w.U8(d.normals.empty() ? 0 : 1);
  for (const GePoint3& p : d.normals) w.F32(p.x).F32(p.y).F32(p.z);
  w.F32(0).F32(0).F32(0).F32(1);
  w.U8(0);
  w.U16(d.consistency);
  // This link must stay the last field: GeometryDataCarriesItsStreams cuts off the final four
  // bytes to put another link there.
  if (f.version >= Version(10, 3, 0, 7)) w.I32(-1);
}

}  // namespace geomtest
