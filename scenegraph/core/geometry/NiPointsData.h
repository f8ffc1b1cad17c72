// Data of the non-triangle geometry: polylines with one connection flag per vertex, and
// point sprites with radius, size and rotation per particle.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/scene/NiQuat.h"

// NIF block: the geometry-data part, then one flag byte per vertex.
class NiLinesData : public NiGeometryData {
  NiDeclareRTTI
  NiDeclareCreate(NiLinesData)
  NiDeclareViewerStrings
public:
  NiLinesData() = default;
  // Takes the arrays and the flags (NiAlloc'd).
  NiLinesData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiTexCoord* texture,
              uint16_t textureSets, uint16_t nbtMethod, uint8_t* flags);
  ~NiLinesData() override;

  uint8_t* GetFlags() const { return m_pkFlags; }
  // The drawn segments as index pairs: i to i + 1 for a flag at i, the last vertex back to 0
  // for a flag there.
  void GetSegments(std::vector<uint16_t>& indices) const;

  void CalculateNormals() override {}
  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) override;
  bool IsEqual(NiObject* other) override;

private:
  uint8_t* m_pkFlags = nullptr;
};

using NiLinesDataPtr = NiPointer<NiLinesData>;

// NIF block: the geometry-data part; radii, active count, sizes, rotations and, from
// 10.3.0.5, rotation angles and axes (older rotations become angle and axis on load).
class NiParticlesData : public NiGeometryData {
  NiDeclareRTTI
  NiDeclareCreate(NiParticlesData)
  NiDeclareViewerStrings
public:
  // Empty and VOLATILE.
  NiParticlesData();
  // Takes the arrays; radii and sizes start at 1.0; VOLATILE.
  NiParticlesData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiQuat* rotations,
                  float* rotationAngles, GePoint3* rotationAxes);
  ~NiParticlesData() override;

  // At most the vertex count.
  void SetActiveVertexCount(uint16_t count) override;
  void CalculateNormals() override {}
  // Moves the last live particle into the slot and drops the count by one; an index outside
  // the live range changes nothing.
  virtual void RemoveParticle(uint16_t index);

  float* GetRadii() const { return m_pfRadii; }
  float* GetSizes() const { return m_pfSizes; }
  NiQuat* GetRotations() const { return m_pkRotations; }
  float* GetRotationAngles() const { return m_pfRotationAngles; }
  GePoint3* GetRotationAxes() const { return m_pkRotationAxes; }
  // Each frees the array held (unless it is the one given) and takes the new one.
  void SetRadii(float* radii);
  void SetSizes(float* sizes);
  void SetRotations(NiQuat* rotations);
  void SetRotationAngles(float* angles);
  void SetRotationAxes(GePoint3* axes);

  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) override;
  bool IsEqual(NiObject* other) override;

private:
  float* m_pfRadii = nullptr;
  float* m_pfSizes = nullptr;
  NiQuat* m_pkRotations = nullptr;
  float* m_pfRotationAngles = nullptr;
  GePoint3* m_pkRotationAxes = nullptr;
};

using NiParticlesDataPtr = NiPointer<NiParticlesData>;
