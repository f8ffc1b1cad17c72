// Collision volumes: the base with its kind code, spheres, oriented boxes, capsules, unions and
// half-spaces; their NIF records (kind code, then the members in declaration order, floats of
// 32 bits; a union its child count and child records), world placement, copies, comparison and
// debug texts; the box fitted around points; the pair and triangle queries, which the collision
// library's tables route to their routines (NiPairTests.h).
//
// Volumes are engine objects but not reference-counted: each has one owner (a NiCollisionData
// or a union).
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/collision/NiCollisionLibrary.h"
#include "scenegraph/collision/NiCollisionShapes.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/scene/NiPlane.h"
#include "scenegraph/core/system/NiTArray.h"

class NiNifStream;
class NiViewerTextArray;

class NiBoundingVolume : public NiMemObject {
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
  // Makes this volume the image of the model volume under the transform; a model of another
  // kind is ignored.
  virtual void UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world);
  // A new volume of the same kind with default members.
  virtual NiBoundingVolume* Create() const { return new NiBoundingVolume; }
  // A new volume equal to this one.
  virtual NiBoundingVolume* Clone() const { return new NiBoundingVolume; }
  // Takes the members of a volume of the same kind; one of another kind is ignored.
  virtual void Copy(const NiBoundingVolume& other);
  // Same kind and equal members (exact float comparison).
  virtual bool IsEqual(const NiBoundingVolume& other) const { return other.Type() == Type(); }
  bool IsNotEqual(const NiBoundingVolume& other) const { return !IsEqual(other); }
  // Appends the volume's debug texts: "<name> = <KIND>_BV" and the kind's own lines.
  virtual void AddViewerStrings(const char* name, NiViewerTextArray* strings) const;

  // Reads a kind code and the volume of that kind through the library's create table. Null for
  // a record that does not fit the file (the stream is then corrupt) and for a kind outside
  // 0..5, of which only the four bytes of the code are read (a warning names it). While the
  // library is stopped no volume can be read: the stream is marked corrupt.
  static NiBoundingVolume* CreateFromStream(NiNifStream& stream);
  // The reader of a kind's record, which the start-up puts in the create table (kind 3 reads
  // three points and three floats and makes a sphere of the first point and the third float).
  static NiBVCreateFunction GetKindCreator(int32_t kind);

  // Whether the two volumes meet at some moment of [0, time] while moving at their velocities.
  // The pair's cell, else its mirror with the operands exchanged; false when both are empty,
  // for a kind outside 0..5 and while the library is stopped.
  static bool TestPair(float time, const NiBoundingVolume& a, const GePoint3& velocityA, const NiBoundingVolume& b,
                       const GePoint3& velocityB);
  // Their first contact over [0, time]; through a mirror each normal still goes to its own
  // volume. Outputs a routine does not reach keep their values.
  static bool FindIntersectPair(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                                GePoint3& contactPoint, bool computeNormals, GePoint3& normalA, GePoint3& normalB);
  // The volume against the triangle p0, p1, p2 by the volume's kind (no mirror).
  static bool TestTriangle(float time, const NiBoundingVolume& v, const GePoint3& velocityV, const GePoint3& p0,
                           const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityTriangle);
  static bool FindIntersectTriangle(float time, const NiBoundingVolume& v, const GePoint3& velocityV,
                                    const GePoint3& p0, const GePoint3& p1, const GePoint3& p2,
                                    const GePoint3& velocityTriangle, float& contactTime, GePoint3& contactPoint,
                                    bool computeNormals, GePoint3& normalV, GePoint3& normalTriangle);

protected:
  static NiBoundingVolume* CreateFromStream(NiNifStream& stream, uint32_t depth);
  static NiBVCreateFunction GetCreateTableEntry(int32_t kind);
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
  // Also the centre ("     center") and the radius cut to two decimals ("     radius").
  void AddViewerStrings(const char* name, NiViewerTextArray* strings) const override;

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
  void AddViewerStrings(const char* name, NiViewerTextArray* strings) const override;

  // A box around the points: along the world axes when they are flat along one (a zero
  // half-extent then becomes 0.1), else along the eigenvectors of their scatter matrix. No
  // points give the default box.
  void FitPoints(uint16_t count, const GePoint3* points);
  // The unit normal at a box point given by its face flags (-1 on the negative face of that
  // axis, 0 between, +1 on the positive face): the sum of the faces' axes, normalised when more
  // than one takes part; the zero vector when none does. With a non-zero direction an axis
  // takes part only when the direction is not perpendicular to it.
  GePoint3 GetContactNormal(int32_t faceFlag0, int32_t faceFlag1, int32_t faceFlag2,
                            const GePoint3& direction) const;

  GePoint3 m_kCenter;
  GePoint3 m_akAxis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float m_afExtent[3] = {1.0f, 1.0f, 1.0f};
};

// The points within the radius of a segment along the axis through the centre; the extent is
// half the whole length, end caps included. The segment (origin centre - h·axis, direction
// 2h·axis with h = extent - radius) is derived and never stored in files.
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
  void AddViewerStrings(const char* name, NiViewerTextArray* strings) const override;

  // Each setter recomputes the segment.
  void Set(const GePoint3& centre, const GePoint3& axis, float extent, float radius);
  void SetCenter(const GePoint3& centre) { Set(centre, m_kAxis, m_fExtent, m_fRadius); }
  void SetAxis(const GePoint3& axis) { Set(m_kCenter, axis, m_fExtent, m_fRadius); }
  void SetExtent(float extent) { Set(m_kCenter, m_kAxis, extent, m_fRadius); }
  void SetRadius(float radius) { Set(m_kCenter, m_kAxis, m_fExtent, radius); }
  const GePoint3& GetCenter() const { return m_kCenter; }
  const GePoint3& GetAxis() const { return m_kAxis; }
  float GetExtent() const { return m_fExtent; }
  float GetRadius() const { return m_fRadius; }
  const NiLineSegment& GetSegment() const { return m_kSegment; }
  const GePoint3& GetSegmentOrigin() const { return m_kSegment.m_kOrigin; }
  const GePoint3& GetSegmentDirection() const { return m_kSegment.m_kDirection; }

private:
  void UpdateSegment();

  GePoint3 m_kCenter;
  GePoint3 m_kAxis{1.0f, 0.0f, 0.0f};
  float m_fExtent = 1.0f;
  NiLineSegment m_kSegment;
  float m_fRadius = 1.0f;
};

// Owns its children; a slot may be empty. At most 65535 slots.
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
  // Child i from the model's child i where both slots hold volumes of one kind.
  void UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) override;
  NiBoundingVolume* Create() const override;
  NiBoundingVolume* Clone() const override;
  void Copy(const NiBoundingVolume& other) override;
  bool IsEqual(const NiBoundingVolume& other) const override;
  // Then each child's texts under the name "   child <i>".
  void AddViewerStrings(const char* name, NiViewerTextArray* strings) const override;

  // Takes the volume: into the first empty slot, else appended; one already held is not added
  // again. False (the volume not taken) for null or when the union is full.
  bool AddBoundingVolume(NiBoundingVolume* volume);
  void RemoveAllBoundingVolumes();
  uint32_t GetSize() const { return m_kChildren.GetSize(); }
  NiBoundingVolume* GetBoundingVolume(uint32_t i) const { return m_kChildren.GetAt(i); }
  // The slot of the child that met the other volume in the last query (queries take the union
  // as const: the index is their output, not part of the volume).
  void SetHitChildIndex(int32_t index) const { m_iHitIndex = index; }

private:
  void LoadChildren(NiNifStream& stream, uint32_t depth);
  // Room for that many slots at once (the array otherwise grows by one).
  void Reserve(uint32_t slots);
  // Puts the volume at slot i (growing the union), deleting what was there.
  void SetAt(uint32_t i, NiBoundingVolume* volume);
  friend class NiBoundingVolume;

  NiTPrimitiveArray<NiBoundingVolume*> m_kChildren{2, 1};
  mutable int32_t m_iHitIndex = 0;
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
  // The centre stays where it is.
  void UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) override;
  NiBoundingVolume* Create() const override { return new NiHalfSpaceBV; }
  NiBoundingVolume* Clone() const override;
  // Takes the other half-space's plane (through SetPlane); the centre stays.
  void Copy(const NiBoundingVolume& other) override;
  // Normal and constant equal; the centre is not compared.
  bool IsEqual(const NiBoundingVolume& other) const override;
  void AddViewerStrings(const char* name, NiViewerTextArray* strings) const override;

  // Stores the plane with a unit normal (the constant divided by the normal's former length). A
  // normal of length 1e-6 or less is no plane to scale: it is kept as given.
  void SetPlane(const NiPlane& plane);
  const NiPlane& GetPlane() const { return m_kPlane; }
  const GePoint3& GetNormal() const { return m_kPlane.m_kNormal; }
  float GetConstant() const { return m_kPlane.m_fConstant; }
  // A point on or near the plane, for drawing only.
  const GePoint3& GetCenter() const { return m_kCenter; }
  void SetCenter(const GePoint3& centre) { m_kCenter = centre; }

private:
  NiPlane m_kPlane{{0.0f, 1.0f, 0.0f}, 0.0f};
  GePoint3 m_kCenter;
};
