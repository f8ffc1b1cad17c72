// Collision volumes: the base with its kind code, spheres, oriented boxes, capsules, unions and
// half-spaces; their NIF records, world placement, copies and comparison; the pair test of a
// half-space against a sphere or a box and of spheres and boxes.
//
// Volumes are not reference-counted: each has one owner (a NiCollisionData or a union).
#pragma once
#include <cstdint>
#include <vector>

#include "base/GeTypes.h"

class NiNifStream;

class NiBoundingVolume {
public:
  enum Kind : int32_t {
    BASE_BV = -1,
    SPHERE_BV = 0,
    BOX_BV = 1,
    CAPSULE_BV = 2,
    // Stored by older writers; read back as a sphere.
    LOZENGE_BV = 3,
    UNION_BV = 4,
    HALFSPACE_BV = 5,
  };
  static constexpr int32_t KIND_COUNT = 6;
  // Unions inside unions deeper than this are refused when read.
  static constexpr uint32_t MAX_UNION_DEPTH = 16;

  virtual ~NiBoundingVolume() = default;
  // The members after the kind code, which CreateFromStream has read; the base reads nothing.
  virtual void LoadBinary(NiNifStream& stream);
  // The kind code, then the members.
  virtual void SaveBinary(NiNifStream& stream) const;
  virtual int32_t Type() const { return BASE_BV; }
  virtual int32_t GetHitChildIndex() const { return 0; }
  // Makes this volume the image of the model volume (of the same kind) under the transform.
  virtual void UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world);
  // A new volume of the same kind with default members.
  virtual NiBoundingVolume* Create() const { return new NiBoundingVolume; }
  // A new volume equal to this one.
  virtual NiBoundingVolume* Clone() const { return new NiBoundingVolume; }
  virtual void Copy(const NiBoundingVolume& other);
  // Same kind and equal members (exact float comparison).
  virtual bool IsEqual(const NiBoundingVolume& other) const { return other.Type() == Type(); }
  bool IsNotEqual(const NiBoundingVolume& other) const { return !IsEqual(other); }

  // Reads a kind code and the volume of that kind; null for a kind outside 0..5 or a record
  // that does not fit the file. After an unknown kind the rest of the record cannot be found:
  // a file without block sizes is then marked corrupt, one with them is left to skip the block.
  static NiBoundingVolume* CreateFromStream(NiNifStream& stream);

  // Whether the two volumes meet at some moment of [0, time] while moving at their velocities.
  // Pairs without a test answer false.
  static bool TestPair(float time, const NiBoundingVolume& a, const GePoint3& velocityA, const NiBoundingVolume& b,
                       const GePoint3& velocityB);

protected:
  static NiBoundingVolume* CreateFromStream(NiNifStream& stream, uint32_t depth);
  friend class NiUnionBV;
};

class NiSphereBV : public NiBoundingVolume {
public:
  NiSphereBV() = default;
  NiSphereBV(float radius, const GePoint3& centre) : m_kCenter(centre), m_fRadius(radius) {}
  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) const override;
  int32_t Type() const override { return SPHERE_BV; }
  void UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) override;
  NiBoundingVolume* Create() const override { return new NiSphereBV; }
  NiBoundingVolume* Clone() const override { return new NiSphereBV(*this); }
  void Copy(const NiBoundingVolume& other) override;
  bool IsEqual(const NiBoundingVolume& other) const override;

  GePoint3 m_kCenter;
  float m_fRadius = 1.0f;
};

class NiBoxBV : public NiBoundingVolume {
public:
  NiBoxBV() = default;
  NiBoxBV(const GePoint3& extents, const GePoint3& centre, const GePoint3& axis0, const GePoint3& axis1,
          const GePoint3& axis2)
      : m_kCenter(centre), m_akAxis{axis0, axis1, axis2}, m_afExtent{extents.x, extents.y, extents.z} {}
  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) const override;
  int32_t Type() const override { return BOX_BV; }
  void UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) override;
  NiBoundingVolume* Create() const override { return new NiBoxBV; }
  NiBoundingVolume* Clone() const override { return new NiBoxBV(*this); }
  void Copy(const NiBoundingVolume& other) override;
  bool IsEqual(const NiBoundingVolume& other) const override;

  GePoint3 m_kCenter;
  GePoint3 m_akAxis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float m_afExtent[3] = {1.0f, 1.0f, 1.0f};
};

// The points within the radius of a segment along the axis through the centre; the extent is
// half the whole length, end caps included.
class NiCapsuleBV : public NiBoundingVolume {
public:
  NiCapsuleBV() { UpdateSegment(); }
  NiCapsuleBV(const GePoint3& centre, const GePoint3& axis, float extent, float radius);
  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) const override;
  int32_t Type() const override { return CAPSULE_BV; }
  void UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) override;
  NiBoundingVolume* Create() const override { return new NiCapsuleBV; }
  NiBoundingVolume* Clone() const override;
  void Copy(const NiBoundingVolume& other) override;
  // Segments and radii equal (the centre itself is not compared).
  bool IsEqual(const NiBoundingVolume& other) const override;

  void Set(const GePoint3& centre, const GePoint3& axis, float extent, float radius);
  const GePoint3& GetCenter() const { return m_kCenter; }
  const GePoint3& GetAxis() const { return m_kAxis; }
  float GetExtent() const { return m_fExtent; }
  float GetRadius() const { return m_fRadius; }
  const GePoint3& GetSegmentOrigin() const { return m_kSegmentOrigin; }
  const GePoint3& GetSegmentDirection() const { return m_kSegmentDirection; }

private:
  void UpdateSegment();

  GePoint3 m_kCenter;
  GePoint3 m_kAxis{1.0f, 0.0f, 0.0f};
  float m_fExtent = 1.0f;
  GePoint3 m_kSegmentOrigin;
  GePoint3 m_kSegmentDirection;
  float m_fRadius = 1.0f;
};

// Owns its children; a slot may be empty.
class NiUnionBV : public NiBoundingVolume {
public:
  NiUnionBV() = default;
  ~NiUnionBV() override;
  NiUnionBV(const NiUnionBV&) = delete;
  NiUnionBV& operator=(const NiUnionBV&) = delete;

  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) const override;
  int32_t Type() const override { return UNION_BV; }
  int32_t GetHitChildIndex() const override { return m_iHitIndex; }
  void UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) override;
  NiBoundingVolume* Create() const override;
  NiBoundingVolume* Clone() const override;
  void Copy(const NiBoundingVolume& other) override;
  bool IsEqual(const NiBoundingVolume& other) const override;

  // Takes the volume: into the first empty slot, else appended; one already held is not added
  // again.
  void AddBoundingVolume(NiBoundingVolume* volume);
  void RemoveAllBoundingVolumes();
  uint32_t GetSize() const { return uint32_t(m_kChildren.size()); }
  NiBoundingVolume* GetBoundingVolume(uint32_t i) const { return i < m_kChildren.size() ? m_kChildren[i] : nullptr; }
  void SetHitChildIndex(int32_t index) { m_iHitIndex = index; }

private:
  void LoadChildren(NiNifStream& stream, uint32_t depth);
  void SetAt(uint32_t i, NiBoundingVolume* volume);
  friend class NiBoundingVolume;

  std::vector<NiBoundingVolume*> m_kChildren;
  int32_t m_iHitIndex = 0;
};

// The points x with normal · x >= constant.
class NiHalfSpaceBV : public NiBoundingVolume {
public:
  NiHalfSpaceBV() = default;
  // The plane through the point with the normal.
  NiHalfSpaceBV(const GePoint3& centre, const GePoint3& normal);
  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) const override;
  int32_t Type() const override { return HALFSPACE_BV; }
  void UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) override;
  NiBoundingVolume* Create() const override { return new NiHalfSpaceBV; }
  NiBoundingVolume* Clone() const override;
  // Takes the other half-space's plane (through SetPlane); the centre stays.
  void Copy(const NiBoundingVolume& other) override;
  // Normal and constant equal; the centre is not compared.
  bool IsEqual(const NiBoundingVolume& other) const override;

  // Stores the plane with a unit normal (the constant divided by the normal's former length); a
  // zero normal gives the zero plane.
  void SetPlane(float nx, float ny, float nz, float constant);
  const GePoint3& GetNormal() const { return m_kNormal; }
  float GetConstant() const { return m_fConstant; }
  const GePoint3& GetCenter() const { return m_kCenter; }
  void SetCenter(const GePoint3& centre) { m_kCenter = centre; }

private:
  GePoint3 m_kNormal{0.0f, 1.0f, 0.0f};
  float m_fConstant = 0.0f;
  GePoint3 m_kCenter;
};
