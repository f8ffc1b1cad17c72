// Emission from meshes checked against every vertex, triangle and edge of the mesh (rigid, lines
// and a two-bone skin deformed by the engine's software skinning); mesh particles' instances
// following their particles, pools, the update modifier's step; streams, clones, bad files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiPointsData.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/particle/NiMeshParticleSystem.h"
#include "scenegraph/particle/NiPSysMeshEmitter.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiPSysSpawnModifier.h"
#include "tests/scenegraph/particle/ParticleTestSupport.h"
#include "tests/support/NifByteBuilder.h"

namespace particlemeshtest {
namespace {

using particletest::LoadBytes;
using particletest::SaveObjects;

class MeshTest : public particletest::ParticleTest {};

// Copies a braced list into an array from the engine's own allocator. The arrays go straight into
// geometry constructors and nothing in these tests frees them, so a plain new[] or a pointer to
// local storage would not do in their place.
template <class T>
T* Engine(std::initializer_list<T> values) {
  T* out = NiAlloc<T>(values.size());
  std::copy(values.begin(), values.end(), out);
  return out;
}

// A bent quad of four vertices and two triangles (0 1 2, 0 2 3) with a normal per vertex.
NiPointer<NiTriShape> Quad(bool normals = true) {
  // Vertex 3 is lifted to z = 5, so the two triangles lie in different planes and a point of one
  // face does not pass for a point of the other. The four normals all differ and have unit length,
  // which makes every mean of two or three of them tell which corners it came from.
  return new NiTriShape(
      4, Engine<GePoint3>({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 5}}),
      normals ? Engine<GePoint3>({{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0.6f, 0.8f}}) : nullptr, nullptr, nullptr, 0, 0, 2,
      Engine<uint16_t>({0, 1, 2, 0, 2, 3}));
}

// Compares each component on its own, so the tolerance is a box around b and not a distance.
bool Near(const GePoint3& a, const GePoint3& b, float tolerance = 1e-3f) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// Whether p lies on the segment a-b.
bool OnSegment(const GePoint3& p, const GePoint3& a, const GePoint3& b) {
  const GePoint3 d = b - a;
  // t is the place of p's projection along the segment, 0 at a and 1 at b. It says nothing of how
  // far p is from the line, which is why the point rebuilt from t is compared with p as well. If a
  // equals b, t is not a number and the answer is false.
  const float t = (p - a).Dot(d) / d.SqrLength();
  return t >= -1e-4f && t <= 1 + 1e-4f && Near(p, a + d * t);
}

// Whether p lies in the triangle a b c (within its plane).
bool InTriangle(const GePoint3& p, const GePoint3& a, const GePoint3& b, const GePoint3& c) {
  const GePoint3 u = b - a, v = c - a, w = p - a;
  // Solves w = s * u + t * v by dot products. With a = (0,0,0), b = (10,0,0), c = (10,10,0) and p
  // = (10,5,0): uu = 100, uv = 100, vv = 200, wu = 100, wv = 150, so d = -10000, s = 0.5 and t =
  // 0.5, the middle of the side b-c.
  const float uu = u.Dot(u), uv = u.Dot(v), vv = v.Dot(v), wu = w.Dot(u), wv = w.Dot(v);
  const float d = uv * uv - uu * vv;
  const float s = (uv * wv - vv * wu) / d, t = (uv * wu - uu * wv) / d;
  // s and t describe only p's projection into the plane, so a point hovering above the triangle
  // passes the three range checks; Near on the rebuilt point turns it away. The small slack admits
  // points on the sides despite rounding.
  return s >= -1e-4f && t >= -1e-4f && s + t <= 1 + 1e-4f && Near(p, a + u * s + v * t);
}

// Takes its argument by value because Unitize works in place; callers pass sums of normals and
// keep the originals.
GePoint3 Unit(GePoint3 v) {
  v.Unitize();
  return v;
}

// The mesh's features in the system's space: its vertices with normals, triangles and edges.
struct Features {
  std::vector<GePoint3> points, normals;
  std::vector<std::array<uint32_t, 3>> triangles;
};

// A system standing at `systemAt` with the emitter; the mesh under a node placed elsewhere, so
// that the placement's transform shows.
struct Rig {
  // Members are initialised in the order they stand here: data must come before system, whose
  // constructor takes it. The 64 slots bound what one test may emit; the largest request is 60.
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> holder = new NiNode;
  NiPointer<NiPSysData> data = new NiPSysData(64, false, false, false);
  NiPointer<NiParticleSystem> system = new NiParticleSystem(data, false);
  NiPointer<NiPSysMeshEmitter> emitter;

  explicit Rig(int32_t velocity, int32_t emission, float speed = 10.0f) {
    // The velocity and emission types go in as plain integers, so a test can also pass a value
    // outside the enumeration, such as 7. The axis (0, 0, 1) is the direction that the tests
    // expect where no mesh decides one.
    emitter = new NiPSysMeshEmitter("FromMesh", 0, velocity, emission, GePoint3{0, 0, 1});
    emitter->SetSpeed(speed);
    emitter->SetLifeSpan(100.0f);
    system->AddModifier(emitter);
    // The system and the holder differ in translation, rotation and scale, so that leaving out any
    // part of the mesh-to-system transform moves the points. A mesh's origin under the holder
    // lands at (0,0,20) - (5,0,0) = (-5,0,20) in the system's space.
    system->SetTranslate(GePoint3{5, 0, 0});
    holder->SetTranslate(GePoint3{0, 0, 20});
    GeMatrix3 turn;
    turn.MakeZRotation(0.5f);
    holder->SetRotate(turn);
    holder->SetScale(2.0f);
    root->AttachChild(system);
    root->AttachChild(holder);
  }
  // Emits n particles at once and returns the first new slot.
  uint16_t Emit(uint16_t n) {
    // World transforms are current only after this update, and both the emission and ToSystem
    // depend on them. A mesh therefore has to be attached before Emit is called, and ToSystem is
    // to be read after it.
    root->Update(0.0f);
    // New particles are placed behind the active ones, so the active count before the emission is
    // the first new slot.
    const uint16_t first = data->GetActiveVertexCount();
    std::vector<float> ages(n, 0.0f);
    emitter->EmitParticles(0.0f, n, ages.data());
    // Added particles do not count as active until they are resolved; without this the active
    // count would still be the old one.
    data->ResolveAddedParticles();
    return first;
  }
  // Mesh space into the system's space.
  GeTransform ToSystem(const NiAVObject* mesh) const {
    // Read from right to left: mesh space to world, then world to the system. It reads the world
    // transforms as the last update left them.
    return system->GetWorldTransform().Invert() * mesh->GetWorldTransform();
  }
};

TEST_F(MeshTest, RigidEmissionComesFromTheMeshsOwnVerticesFacesAndEdges) {
  struct Case {
    int32_t emission;
    const char* name;
  };
  const Case cases[] = {{NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES, "NI_EMIT_FROM_VERTICES"},
                        {NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER, "NI_EMIT_FROM_FACE_CENTER"},
                        {NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER, "NI_EMIT_FROM_EDGE_CENTER"},
                        {NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE, "NI_EMIT_FROM_FACE_SURFACE"},
                        {NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE, "NI_EMIT_FROM_EDGE_SURFACE"},
                        {7, "UNKNOWN!!!"}};
  // The same triangles in the same order as the index list in Quad; hits are counted by these
  // positions.
  const std::array<uint32_t, 3> tris[2] = {{0, 1, 2}, {0, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fixed seed for each case keeps the draws, and so the check that every feature is reached,
    // the same from run to run and independent of the cases before.
    srand(11);
    Rig rig(NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS, c.emission);
    NiPointer<NiTriShape> quad = Quad();
    rig.holder->AttachChild(quad);
    rig.emitter->AddEmitterMesh(quad);
    // All four bits of the mask must be set by the time the mesh has been added, before anything
    // is emitted; other keep flags may be set too.
    EXPECT_EQ(quad->GetModelData()->GetKeepFlags() & 0x33, 0x33);
    const uint16_t first = rig.Emit(60);
    ASSERT_EQ(rig.data->GetActiveVertexCount(), first + 60);
    const GeTransform t = rig.ToSystem(quad);
    GePoint3 p[4], n[4];
    for (int i = 0; i < 4; ++i) {
      // Points take the whole transform but normals only its rotation. The holder's scale of 2
      // would otherwise lengthen the normals, and the expected velocities with them.
      p[i] = t.Apply(quad->GetModelData()->GetVertices()[i]);
      n[i] = t.rotation * quad->GetModelData()->GetNormals()[i];
    }
    // Six counters serve the largest case, two triangles of three edges each; faces use the first
    // two and vertices the first four.
    std::vector<int> hits(6, 0);
    for (uint16_t k = first; k < first + 60; ++k) {
      const GePoint3 x = rig.data->GetVertices()[k];
      const GePoint3 v = rig.data->GetParticleInfo()[k].m_kVelocity;
      const float speed = std::sqrt(v.SqrLength());
      // The speed is the emitter's own, whatever the length of a mean normal and whatever the
      // scale of the mesh.
      EXPECT_NEAR(speed, 10.0f, 1e-3f);
      bool found = false;
      switch (c.emission) {
        case NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER:
          for (int f = 0; f < 2 && !found; ++f) {
            const auto& tr = tris[f];
            if (Near(x, (p[tr[0]] + p[tr[1]] + p[tr[2]]) * (1.0f / 3))) {
              found = true, ++hits[f];
              // For the first triangle the normals add up to (1, 1, 1) in mesh space, so each
              // component of the velocity is 10 / sqrt(3), about 5.77, before the rotation. Taking
              // one corner's normal instead would fail here.
              EXPECT_TRUE(Near(v, Unit(n[tr[0]] + n[tr[1]] + n[tr[2]]) * 10.0f)) << "the mean normal";
            }
          }
          break;
        case NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE:
          for (int f = 0; f < 2 && !found; ++f) {
            const auto& tr = tris[f];
            // A point on the diagonal lies in both triangles and is counted for the first. Only
            // its place and speed are checked in this case, not its direction.
            if (InTriangle(x, p[tr[0]], p[tr[1]], p[tr[2]])) found = true, ++hits[f];
          }
          break;
        case NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER:
        case NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE:
          for (int f = 0; f < 2 && !found; ++f) {
            for (int e = 0; e < 3 && !found; ++e) {
              // Picks the edge's two corners: e = 0 gives corners 0 and 1, e = 1 gives 1 and 2, e
              // = 2 gives 0 and 2. For the second triangle that is (0,2), (2,3) and (0,3).
              const uint32_t a = tris[f][e == 1 ? 1 : 0], b = tris[f][e == 0 ? 1 : 2];
              const bool on = c.emission == NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER ? Near(x, (p[a] + p[b]) * 0.5f)
                                                                                         : OnSegment(x, p[a], p[b]);
              if (on) {
                // The counter is 3 * f + e. The diagonal is edge 2 of the first triangle and edge
                // 0 of the second; the search stops at the first match, so counter 2 grows and
                // counter 3 stays at zero.
                found = true, ++hits[3 * f + e];
                // The direction is the same all along an edge: a point near one end still gets the
                // plain mean of both normals, not a blend by its distance.
                EXPECT_TRUE(Near(v, Unit(n[a] + n[b]) * 10.0f)) << "the edge's mean normal";
              }
            }
          }
          break;
        default:
          for (int i = 0; i < 4 && !found; ++i) {
            // The unknown type 7 ends up here together with the vertex type, so it is expected to
            // emit from vertices.
            if (Near(x, p[i])) {
              found = true, ++hits[i];
              EXPECT_TRUE(Near(v, n[i] * 10.0f)) << "the vertex normal";
            }
          }
      }
      EXPECT_TRUE(found) << "particle " << k << " at " << x.x << "," << x.y << "," << x.z;
    }
    // Every feature is reached; the last vertex only for a draw of exactly 1.
    const int features = c.emission == 0 || c.emission == 7 ? 3 : (c.emission == 1 || c.emission == 3) ? 2 : 6;
    for (int f = 0; f < features; ++f) {
      // The edge (0, 2) both triangles share is counted on the first.
      if (features == 6 && f == 3) continue;
      EXPECT_GT(hits[f], 0) << "feature " << f;
    }
    NiViewerTextArray texts;
    rig.emitter->GetViewerStrings(&texts);
    std::string all;
    // The texts are joined into one string so that a single search covers them and a failure
    // prints the whole list. For type 7 the name looked for is the text shown for an unknown
    // value.
    for (uint32_t k = 0; k < texts.GetSize(); ++k) all += std::string(texts.GetAt(k)) + "\n";
    EXPECT_NE(all.find(std::string("m_eEmissionType = ") + c.name), std::string::npos) << all;
  }
}

TEST_F(MeshTest, VelocityTypesAndMeshesThatGiveNothing) {
  // Random directions and the emission axis turned by the mesh's placement, at a fresh speed.
  for (int32_t velocity : {1, 2}) {
    srand(3);
    Rig rig(velocity, NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES, 7.0f);
    NiPointer<NiTriShape> quad = Quad();
    rig.holder->AttachChild(quad);
    rig.emitter->AddEmitterMesh(quad);
    const uint16_t k = rig.Emit(4);
    for (uint16_t i = k; i < k + 4; ++i) {
      const GePoint3 v = rig.data->GetParticleInfo()[i].m_kVelocity;
      // For random directions the length is all that can be foretold; the direction is compared
      // only for type 2.
      EXPECT_NEAR(std::sqrt(v.SqrLength()), 7.0f, 1e-3f);
      if (velocity == 2) {
        EXPECT_TRUE(Near(v, Unit(rig.ToSystem(quad).rotation * GePoint3{0, 0, 1}) * 7.0f));
      }
    }
  }
  // No normals: the base's direction, turned by the placement.
  {
    srand(3);
    Rig rig(NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS, NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER);
    NiPointer<NiTriShape> quad = Quad(false);
    rig.holder->AttachChild(quad);
    rig.emitter->AddEmitterMesh(quad);
    const uint16_t k = rig.Emit(1);
    EXPECT_TRUE(Near(rig.data->GetParticleInfo()[k].m_kVelocity, rig.ToSystem(quad).rotation * GePoint3{0, 0, 10}));
  }
  // One vertex: always vertex 0.
  {
    Rig rig(NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS, NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES);
    // No triangles and no normals: emission from vertices needs neither. With a single vertex
    // there is no choice to draw, so all eight particles must stand on the same point.
    NiPointer<NiTriShape> dot = new NiTriShape(1, Engine<GePoint3>({{3, 4, 5}}), nullptr, nullptr, nullptr, 0, 0, 0,
                                               nullptr);
    rig.holder->AttachChild(dot);
    rig.emitter->AddEmitterMesh(dot);
    const uint16_t k = rig.Emit(8);
    for (uint16_t i = k; i < k + 8; ++i)
      EXPECT_TRUE(Near(rig.data->GetVertices()[i], rig.ToSystem(dot).Apply(GePoint3{3, 4, 5})));
  }
  // Meshes that give nothing leave the position slot as it was and the base's velocity: none at
  // all, no vertices, no triangles for a face, indices beyond the vertices, a point cloud's edge.
  const std::function<NiPointer<NiGeometry>()> empties[] = {
      [] { return NiPointer<NiGeometry>(); },
      [] { return NiPointer<NiGeometry>(new NiTriShape(0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr)); },
      [] {
        // Vertices without a triangle. The emitter is asked for a face, so having points is not
        // enough.
        return NiPointer<NiGeometry>(
            new NiTriShape(2, Engine<GePoint3>({{1, 1, 1}, {2, 2, 2}}), nullptr, nullptr, nullptr, 0, 0, 0, nullptr));
      },
      [] {
        // The triangle count and list are well formed, but index 9 points past the three vertices;
        // the whole triangle has to be refused before the vertex is read.
        return NiPointer<NiGeometry>(new NiTriShape(3, Engine<GePoint3>({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), nullptr,
                                                    nullptr, nullptr, 0, 0, 1, Engine<uint16_t>({0, 1, 9})));
      },
      [] {
        return NiPointer<NiGeometry>(new NiParticles(2, Engine<GePoint3>({{1, 1, 1}, {2, 2, 2}}), nullptr, nullptr,
                                                     nullptr, nullptr, nullptr));
      },
  };
  int index = 0;
  // The list holds functions and not meshes, so each round builds its own mesh and no state is
  // carried from one round to the next.
  for (const auto& make : empties) {
    SCOPED_TRACE(index++);
    Rig rig(NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS, NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER);
    NiPointer<NiGeometry> mesh = make();
    // A null mesh cannot be hung in the tree, yet it is still added to the emitter on the next
    // line: an empty entry in the emitter's list is a case of its own.
    if (mesh) rig.holder->AttachChild(mesh);
    rig.emitter->AddEmitterMesh(mesh);
    // A value that no emission here would produce, written into the slot the next particle takes.
    // Finding it unchanged shows that no position was written, where a zero could be mistaken for
    // a computed one.
    rig.data->GetVertices()[0] = GePoint3{-7, -7, -7};
    const uint16_t k = rig.Emit(1);
    // The two checks that follow look at slot 0, so they mean something only if the particle
    // really went there.
    ASSERT_EQ(k, 0);
    EXPECT_EQ(rig.data->GetVertices()[0], (GePoint3{-7, -7, -7}));
    // Speed 10 along the emitter's axis, with no turn by a mesh, since none was usable.
    EXPECT_TRUE(Near(rig.data->GetParticleInfo()[0].m_kVelocity, GePoint3{0, 0, 10}));
  }
}

TEST_F(MeshTest, DegenerateTrianglesAreSkippedSixTriesAtMost) {
  // Seven triangles (t, t, 7 + t), all degenerate, but for triangle 6 in the second mesh: the
  // centre of (t, t, 7 + t) tells t.
  for (bool lastIsFine : {false, true}) {
    std::vector<GePoint3> points;
    // The points lie on a parabola, so no three different ones are in line: a triangle is
    // degenerate only if it repeats an index. Triangle 3 is (3, 3, 10), its centre x is 16 / 3,
    // and in general x = t + 7 / 3, different for every t.
    for (int i = 0; i < 14; ++i) points.push_back(GePoint3{float(i), float(i * i), 0});
    std::vector<uint16_t> list;
    for (uint16_t t = 0; t < 7; ++t) {
      list.insert(list.end(), {t, t, uint16_t(7 + t)});
    }
    // Changes the second index of the last triangle, entry 19 of the list, from 6 to 5. The
    // triangle becomes (6, 5, 13), with three different corners.
    if (lastIsFine) list[6 * 3 + 1] = 5;
    // The mesh gets copies from the engine's allocator, while the two vectors stay with the test,
    // which works out the expected centres from them.
    GePoint3* vertices = NiAlloc<GePoint3>(14);
    std::copy(points.begin(), points.end(), vertices);
    uint16_t* indices = NiAlloc<uint16_t>(list.size());
    std::copy(list.begin(), list.end(), indices);
    NiPointer<NiTriShape> mesh = new NiTriShape(14, vertices, nullptr, nullptr, nullptr, 0, 0, 7, indices);
    for (int seed = 1; seed < 40; ++seed) {
      // Plays the emitter's draws ahead of it: the first number chooses the mesh, the second the
      // triangle.
      srand(seed);
      rand();  // the mesh
      // The draw is scaled to 0..1 and multiplied by the seven triangles, so 0.5 gives 3.5 and
      // triangle 3. A draw of exactly 1 would give 7, one past the end, and is cut to 6.
      const uint32_t drawn = std::min<uint32_t>(uint32_t(float(double(rand()) / 32767.0) * 7.0f), 6);
      // When all six tries meet degenerate triangles the last one tried is used all the same. A
      // draw of 3 tries 3, 4, 5, 6, 0 and 1, and (3 + 5) % 7 = 1.
      uint32_t want = (drawn + 5) % 7;
      if (lastIsFine) {
        // Triangle 6 is met first when it lies within the six tried.
        for (uint32_t k = 0; k < 6; ++k)
          if ((drawn + k) % 7 == 6) {
            // Only a draw of 0 misses triangle 6, since it tries 0 to 5; want then stays 5.
            want = 6;
            break;
          }
      }
      // Starts the same sequence again for the emitter. The prediction holds only while nothing
      // from here to the triangle's draw takes a random number apart from the one for the mesh,
      // the building of the rig included.
      srand(seed);
      Rig rig(NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS, NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER);
      rig.emitter->AddEmitterMesh(mesh);
      rig.root->Update(0.0f);
      // This mesh hangs under no node of the rig, so the root's update does not reach it. Its own
      // transform is the identity, which makes its vertices world positions; only the system's
      // inverse is applied to the expected centre.
      mesh->Update(0.0f);
      GePoint3 x;
      NiPSysParticleInfo particle;
      // Asks for the start values directly, without EmitParticles, so no particle is added and the
      // result is read from the two locals.
      rig.emitter->ComputeInitialPositionAndVelocity(x, particle);
      const uint16_t* c = &list[3 * want];
      const GePoint3 centre = (points[c[0]] + points[c[1]] + points[c[2]]) * (1.0f / 3);
      EXPECT_TRUE(Near(x, rig.system->GetWorldTransform().Invert().Apply(centre), 2e-3f))
          << "seed " << seed << " drawn " << drawn << " want " << want;
    }
  }
}

TEST_F(MeshTest, LinesEmitFromTheirConsecutiveVertices) {
  srand(5);
  Rig rig(NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS, NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER);
  NiPointer<NiLines> lines = new NiLines;
  // All three vertices have their flag set to 1, but only the first two have a successor, so two
  // edges are expected. A closing edge from the last vertex to the first would give the middle (5,
  // 5, 0), which matches neither point below.
  lines->SetModelData(new NiLinesData(3, Engine<GePoint3>({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), nullptr, nullptr,
                                      nullptr, 0, 0, Engine<uint8_t>({1, 1, 1})));
  rig.holder->AttachChild(lines);
  rig.emitter->AddEmitterMesh(lines);
  const uint16_t k = rig.Emit(30);
  const GeTransform t = rig.ToSystem(lines);
  int first = 0, second = 0;
  for (uint16_t i = k; i < k + 30; ++i) {
    const GePoint3 x = rig.data->GetVertices()[i];
    const bool a = Near(x, t.Apply(GePoint3{5, 0, 0})), b = Near(x, t.Apply(GePoint3{10, 5, 0}));
    EXPECT_TRUE(a || b) << "a face of lines is an edge's middle, never the closing edge";
    // Counts by adding the booleans. Both edges must turn up, or an emitter stuck on one of them
    // would pass.
    first += a, second += b;
  }
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
}

// Two bones, every vertex weighted 0.5 and 0.5; the partition built from the skin data.
TEST_F(MeshTest, SkinnedEmissionFollowsTheDeformedMesh) {
  for (int32_t emission : {0, 1, 2}) {
    SCOPED_TRACE(emission);
    srand(17);
    Rig rig(NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS, emission);
    NiPointer<NiTriShape> quad = Quad();
    NiPointer<NiNode> bones[2] = {new NiNode, new NiNode};
    // The bones are placed differently and one is bent, so the blended vertices differ from the
    // rigid ones and an emitter that ignores the skin does not pass.
    bones[0]->SetTranslate(GePoint3{0, 0, 10});
    bones[1]->SetTranslate(GePoint3{4, 0, 0});
    GeMatrix3 bend;
    bend.MakeXRotation(0.7f);
    bones[1]->SetRotate(bend);
    for (auto& bone : bones) rig.root->AttachChild(bone);
    rig.holder->AttachChild(quad);
    auto* records = new NiSkinData::BoneData[2];
    for (int b = 0; b < 2; ++b) {
      records[b].m_usVerts = 4;
      records[b].m_pkBoneVertData = NiAlloc<NiSkinData::BoneVertData>(4);
      // Each record lists a vertex index and its weight for this bone. Every vertex stands in both
      // records, and the two halves add up to 1.
      for (uint16_t i = 0; i < 4; ++i) records[b].m_pkBoneVertData[i] = {i, 0.5f};
    }
    // A bone offset that is not the identity, so leaving out the skin-to-bone step shifts the
    // result as well.
    records[1].m_kSkinToBone.translate = GePoint3{-1, 0, 0};
    NiPointer<NiSkinData> skinData =
        new NiSkinData(2, records, GeTransform(), quad->GetModelData()->GetVertices(), 4);
    NiAVObject* boneObjects[2] = {bones[0], bones[1]};
    NiPointer<NiSkinInstance> skin = new NiSkinInstance(skinData, rig.holder, boneObjects);
    quad->SetSkinInstance(skin);
    // The skin is already on the mesh and has been given no partition; the check after the
    // emission expects the emitter to hold one nevertheless.
    rig.emitter->AddEmitterMesh(quad);
    const uint16_t k = rig.Emit(40);
    ASSERT_NE(rig.emitter->GetSkinPartitionAt(0), nullptr) << "built from the skin data";
    // The engine's own software skinning is the reference.
    GePoint3 deformed[4], normals[4];
    // Runs after Emit because the update in there brings the bones' world transforms up to date.
    // The result is in the mesh's space, which is why the mesh-to-system transform is applied to
    // it afterwards.
    skin->Deform(quad->GetModelData()->GetVertices(), quad->GetModelData()->GetNormals(), 4, deformed, normals,
                 nullptr, nullptr, sizeof(GePoint3));
    const GeTransform t = rig.ToSystem(quad);
    GePoint3 p[4];
    for (int i = 0; i < 4; ++i) p[i] = t.Apply(deformed[i]);
    // Built from deformed corners, as the emitter must do too. The edge list has five entries,
    // since the diagonal that both triangles share is named once.
    const std::vector<GePoint3> candidates =
        emission == 0   ? std::vector<GePoint3>{p[0], p[1], p[2], p[3]}
        : emission == 1 ? std::vector<GePoint3>{(p[0] + p[1] + p[2]) * (1.0f / 3), (p[0] + p[2] + p[3]) * (1.0f / 3)}
                        : std::vector<GePoint3>{(p[0] + p[1]) * 0.5f, (p[1] + p[2]) * 0.5f, (p[0] + p[2]) * 0.5f,
                                                (p[2] + p[3]) * 0.5f, (p[0] + p[3]) * 0.5f};
    for (uint16_t i = k; i < k + 40; ++i) {
      const GePoint3 x = rig.data->GetVertices()[i];
      bool found = false;
      for (const GePoint3& c : candidates) found |= Near(x, c, 2e-3f);
      EXPECT_TRUE(found) << "particle at " << x.x << "," << x.y << "," << x.z;
      EXPECT_NEAR(std::sqrt(rig.data->GetParticleInfo()[i].m_kVelocity.SqrLength()), 10.0f, 1e-3f);
    }
  }
}

// A skin partition that names vertices or bones the mesh and skin lack, or holds no partitions,
// emits nothing from that mesh.
TEST_F(MeshTest, ASkinPartitionBeyondItsMeshEmitsNothing) {
  // Round 0 breaks the vertex map, round 1 the bone list, and round 2 leaves the partition object
  // without any partitions.
  for (int fault = 0; fault < 3; ++fault) {
    SCOPED_TRACE(fault);
    Rig rig(NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS, NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER);
    NiPointer<NiTriShape> quad = Quad();
    rig.holder->AttachChild(quad);
    auto* records = new NiSkinData::BoneData[1];
    records[0].m_usVerts = 4;
    records[0].m_pkBoneVertData = NiAlloc<NiSkinData::BoneVertData>(4);
    // A single bone carries each vertex with full weight, so the skin itself is valid and only the
    // partition can be the reason for a refusal.
    for (uint16_t i = 0; i < 4; ++i) records[0].m_pkBoneVertData[i] = {i, 1.0f};
    NiPointer<NiSkinData> skinData = new NiSkinData(1, records, GeTransform(), quad->GetModelData()->GetVertices(), 4);
    NiPointer<NiSkinPartition> partition = new NiSkinPartition;
    if (fault < 2) {
      // Builds a valid partition first, so that exactly one entry is wrong afterwards; the
      // assertion guards the array accesses that follow.
      ASSERT_TRUE(partition->MakePartitions(NiDynamicCast<NiTriBasedGeomData>(quad->GetModelData()), skinData, 4, 4,
                                            true));
      // The quad has vertices 0 to 3 only.
      if (fault == 0) partition->GetPartitions()[0].m_pusVertexMap[0] = 999;
      // The skin has one bone, so 0 is the only index that names one.
      if (fault == 1) partition->GetPartitions()[0].m_pusBones[0] = 7;
    }
    // The address of this one pointer serves as an array of one bone.
    NiAVObject* bone = rig.holder;
    NiPointer<NiSkinInstance> skin = new NiSkinInstance(skinData, rig.holder, &bone);
    skin->SetSkinPartition(partition);
    quad->SetSkinInstance(skin);
    rig.emitter->AddEmitterMesh(quad);
    rig.data->GetVertices()[0] = GePoint3{-7, -7, -7};
    ASSERT_EQ(rig.Emit(3), 0);
    // The three particles exist, but none has been given a position: slot 0 keeps the marker set
    // above and the other two keep their zeros.
    for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(rig.data->GetVertices()[i].x, i == 0 ? -7.0f : 0.0f) << i;
    EXPECT_EQ(rig.emitter->GetSkinPartitionAt(0), nullptr);
  }
}

// ---- mesh particles -----------------------------------------------------------------------------

NiPointer<NiNode> Marked(float x) {
  // The x translation works as a label. Instances made from this node carry it along, so a test
  // can tell from which generation's mesh an instance came.
  NiPointer<NiNode> mesh = new NiNode;
  mesh->SetTranslate(GePoint3{x, 0, 0});
  return mesh;
}

// A mesh system of 8 slots, pools for generations 0 and 1 of 2 meshes each, meshes marked by
// their x: 100 for generation 0, 200 for 1.
struct MeshRig {
  NiPointer<NiMeshPSysData> data = new NiMeshPSysData(8, false, true, false, 2, 2);
  NiPointer<NiMeshParticleSystem> system = new NiMeshParticleSystem(data, false);
  NiPointer<NiPSysMeshUpdateModifier> update = new NiPSysMeshUpdateModifier("Meshes");

  MeshRig() {
    update->SetMeshAt(0, Marked(100));
    update->SetMeshAt(1, Marked(200));
    system->AddModifier(update);
  }
  // A particle of the generation, added and initialised (not yet resolved).
  uint16_t Add(uint16_t generation, float radius = 1.0f) {
    const uint16_t slot = data->AddParticle(1.0f);
    // The generation has to be set before InitializeNewParticle, which picks the mesh and the pool
    // by it.
    data->GetParticleInfo()[slot].m_usGeneration = generation;
    data->GetParticleInfo()[slot].m_fLifeSpan = 10;
    data->GetVertices()[slot] = GePoint3{float(slot), 1, 2};
    data->GetRadii()[slot] = radius;
    data->GetSizes()[slot] = 1.0f;
    system->InitializeNewParticle(slot);
    return slot;
  }
  NiAVObject* Child(uint32_t i) const { return data->GetParticleMeshes()->GetAt(i); }
  // Gives -1 for an empty slot, which no marked mesh uses. The label lasts only until the update
  // modifier steps, as that writes the particle's position into the same translation.
  float MarkOf(uint32_t i) const { return Child(i) ? Child(i)->GetTranslate().x : -1.0f; }
};

TEST_F(MeshTest, MeshParticlesKeepTheirInstancesAtTheirIndices) {
  MeshRig rig;
  // Slots 0 to 3 get these generations in turn. Generation 7 has neither a mesh nor a pool of its
  // own, which lets one particle test both rules.
  for (uint16_t g : {0, 1, 1, 7}) rig.Add(g);
  ASSERT_EQ(rig.data->GetActiveVertexCount(), 0u);
  for (uint32_t i = 0; i < 4; ++i) {
    ASSERT_NE(rig.Child(i), nullptr) << i;
    EXPECT_TRUE(rig.Child(i)->GetAppCulled()) << "hidden until resolved";
  }
  EXPECT_EQ(rig.MarkOf(0), 100.0f);
  EXPECT_EQ(rig.MarkOf(1), 200.0f);
  EXPECT_EQ(rig.MarkOf(3), 200.0f) << "beyond the last mesh: the last";
  rig.data->ResolveAddedParticles();
  ASSERT_EQ(rig.data->GetActiveVertexCount(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_FALSE(rig.Child(i)->GetAppCulled()) << i;

  // The middle particle dies: the last one's instance takes its slot, its own goes to its pool.
  NiAVObject* last = rig.Child(3);
  // Afterwards slots 0, 1 and 2 hold generations 0, 7 and 1. The pool of generation 1 was empty
  // until this instance came back.
  rig.data->RemoveParticle(1);
  EXPECT_EQ(rig.Child(1), last);
  EXPECT_EQ(rig.Child(3), nullptr);
  EXPECT_EQ(rig.data->GetPoolSize(1), 1u);
  // The last dies: only its own instance goes (generation 7 has no pool: dropped).
  NiAVObject* first = rig.Child(0);
  rig.data->RemoveParticle(2);
  EXPECT_EQ(rig.Child(0), first);
  EXPECT_EQ(rig.Child(2), nullptr);
  EXPECT_EQ(rig.data->GetPoolSize(1), 2u);
  // Slot 1 now holds the generation 7 particle that was moved there from slot 3.
  rig.data->RemoveParticle(1);
  EXPECT_EQ(rig.data->GetPoolSize(1), 2u) << "generation 7 has no pool";
  EXPECT_EQ(rig.data->GetParticleMeshes()->GetChildCount(), 1u);
  rig.data->SetActiveVertexCount(0);
  EXPECT_EQ(rig.data->GetParticleMeshes()->GetChildCount(), 0u) << "no particles, no instances";
  EXPECT_EQ(rig.data->GetPoolSize(0), 0u) << "a lowered count releases, it does not pool";

  // A full pool drops what comes back; one with room keeps it for the next particle of its
  // generation, which takes the pool's last mesh.
  rig.data->ReturnMeshToPool(1, Marked(400));
  EXPECT_EQ(rig.data->GetPoolSize(1), 2u) << "capacity 2";
  // Had the mesh marked 400 been kept, it would be the pool's last and would come out here.
  EXPECT_EQ(rig.MarkOf(rig.Add(1)), 200.0f) << "a pooled instance, not the dropped one";
  EXPECT_EQ(rig.data->GetPoolSize(1), 1u);
  rig.data->ReturnMeshToPool(1, Marked(400));
  EXPECT_EQ(rig.MarkOf(rig.Add(1)), 400.0f) << "the pool's last mesh";
  EXPECT_EQ(rig.data->GetPoolSize(1), 1u);
  // Fills up to the capacity of 2. The pool had stayed empty, as the only particle of generation 0
  // was released and not returned.
  rig.data->FillPool(0, rig.update->GetMeshAt(0));
  EXPECT_EQ(rig.data->GetPoolSize(0), 2u);
  // Asking for a generation without a pool gives null and not an error.
  EXPECT_EQ(rig.data->TakeMeshFromPool(5), nullptr);
  // Lowering the count removes the pool of generation 1. With it go its spare meshes, so the null
  // mesh set next cannot be covered by a pooled instance.
  rig.data->SetPoolCount(1);
  EXPECT_EQ(rig.data->GetPoolCapacity(1), 0u);

  // A null mesh for a generation: no instance, the slot stays empty.
  rig.update->SetMeshAt(1, nullptr);
  const uint16_t none = rig.Add(1);
  EXPECT_EQ(rig.Child(none), nullptr);
  rig.data->ResolveAddedParticles();
  // The step must pass over the empty slot without touching an instance.
  rig.update->Update(1.0f, rig.data);
}

TEST_F(MeshTest, TheStepPlacesTurnsAndScalesEachInstanceOnItsAge) {
  MeshRig rig;
  const uint16_t a = rig.Add(0, -3.0f);
  const uint16_t b = rig.Add(1, 2.0f);
  rig.data->ResolveAddedParticles();
  // Set after Add, which gives every particle the size 1. Radius 2 times size -0.5 is -1, and the
  // scale expected below is its absolute value, 1.
  rig.data->GetSizes()[b] = -0.5f;
  // An angle without an axis describes no rotation; the system has no array of axes, so the
  // instance must keep the rotation it had.
  rig.data->GetRotationAngles()[a] = 0.5f;
  ASSERT_EQ(rig.data->GetRotationAxes(), nullptr);
  const GeMatrix3 before = rig.Child(a)->GetRotate();
  rig.data->GetVertices()[a] = GePoint3{1, 2, 3};
  rig.update->Update(0.0f, rig.data);
  EXPECT_EQ(rig.Child(a)->GetTranslate(), (GePoint3{1, 2, 3}));
  EXPECT_EQ(rig.Child(a)->GetScale(), 3.0f) << "a negative radius scales by its size";
  EXPECT_EQ(rig.Child(b)->GetScale(), 1.0f);
  EXPECT_EQ(rig.Child(a)->GetRotate(), before) << "no axes: the rotation stays";
  EXPECT_EQ(rig.Child(a)->GetWorldTranslate(), (GePoint3{1, 2, 3})) << "updated downwards";
  EXPECT_EQ(rig.update->GetOrder(), 6500u);
}

TEST_F(MeshTest, MeshSystemsSaveLoadCloneAndRefuseBadFiles) {
  MeshRig rig;
  NiPointer<NiPSysMeshEmitter> emitter = new NiPSysMeshEmitter("Blade", 0, 2, 3, GePoint3{0, 1, 0});
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiTriShape> quad = Quad();
  root->AttachChild(rig.system);
  root->AttachChild(quad);
  emitter->AddEmitterMesh(quad);
  rig.system->AddModifier(emitter);
  // A value that differs from the modifier's fixed order is written into the file, to show that
  // loading ignores it.
  rig.update->SetOrder(12);
  rig.data->SetFillPoolsOnLoad(true);
  rig.Add(0);
  rig.Add(1);
  rig.data->ResolveAddedParticles();

  const std::vector<uint8_t> bytes = SaveObjects({root});
  // Put back after saving, so that the original and the loaded system can compare equal.
  rig.update->SetOrder(NiPSysMeshUpdateModifier::ORDER);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, bytes)) << in.GetLastErrorMessage();
  auto* loadedRoot = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(loadedRoot, nullptr);
  auto* system = NiDynamicCast<NiMeshParticleSystem>(loadedRoot->GetAt(0));
  ASSERT_NE(system, nullptr);
  // Equality holds although the loaded pools are filled and the original ones are empty, so the
  // contents of the pools do not take part in it.
  EXPECT_TRUE(rig.system->IsEqual(system));
  auto* data = system->GetMeshData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetParticleMeshes()->GetChildCount(), 2u);
  EXPECT_EQ(data->GetPoolCount(), 2u);
  EXPECT_EQ(data->GetPoolSize(0), 2u) << "filled on load";
  EXPECT_EQ(data->GetPoolSize(1), 2u);
  auto* update = NiDynamicCast<NiPSysMeshUpdateModifier>(system->GetModifierByName(NiInternedString("Meshes")));
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->GetOrder(), 6500u) << "whatever the file says";
  auto* loadedEmitter = NiDynamicCast<NiPSysMeshEmitter>(system->GetModifierByName(NiInternedString("Blade")));
  ASSERT_NE(loadedEmitter, nullptr);
  // The link must lead to the quad inside the loaded tree, which is child 1 because it was
  // attached after the system.
  EXPECT_EQ(loadedEmitter->GetEmitterMeshAt(0), loadedRoot->GetAt(1));
  EXPECT_EQ(loadedEmitter->GetEmissionAxis(), (GePoint3{0, 1, 0}));

  // A clone of the tree: the emitter's mesh is the cloned one; the update modifier's meshes and
  // the container are copies of their own.
  NiCloningProcess process;
  process.m_eCopyType = NiCloningProcess::COPY_EXACT;
  NiPointer<NiNode> copy = NiDynamicCast<NiNode>(root->Clone(process));
  auto* copied = NiDynamicCast<NiMeshParticleSystem>(copy->GetAt(0));
  ASSERT_NE(copied, nullptr);
  auto* copiedEmitter = NiDynamicCast<NiPSysMeshEmitter>(copied->GetModifierByName(NiInternedString("Blade")));
  ASSERT_NE(copiedEmitter, nullptr);
  EXPECT_EQ(copiedEmitter->GetEmitterMeshCount(), 1u);
  // The clone's emitter must follow the clone's quad; still pointing at the original's quad would
  // tie the two trees together.
  EXPECT_EQ(copiedEmitter->GetEmitterMeshAt(0), copy->GetAt(1));
  auto* copiedUpdate = NiDynamicCast<NiPSysMeshUpdateModifier>(copied->GetModifierByName(NiInternedString("Meshes")));
  // Unlike the emitter's mesh, these meshes are not nodes of the tree, so the clone needs its own:
  // a different object with equal content.
  EXPECT_NE(copiedUpdate->GetMeshAt(0), rig.update->GetMeshAt(0));
  EXPECT_TRUE(copiedUpdate->GetMeshAt(0)->IsEqual(rig.update->GetMeshAt(0)));
  EXPECT_NE(copied->GetMeshData()->GetParticleMeshes(), rig.data->GetParticleMeshes());
  EXPECT_EQ(copied->GetMeshData()->GetParticleMeshes()->GetChildCount(), 2u);
  EXPECT_TRUE(rig.system->IsEqual(copied));

  // Huge pool sizes are cut to the particles there can be.
  NiPointer<NiMeshPSysData> huge = new NiMeshPSysData(4, false, false, false, 1, 0xFFFFFFFFu);
  EXPECT_EQ(huge->GetPoolCapacity(0), 4u);

  // Every proper prefix of the file, the empty one included, must fail to load instead of giving a
  // partly read system.
  for (size_t n = 0; n < bytes.size(); ++n) {
    NiNifStream cut;
    EXPECT_FALSE(cut.LoadFromBuffer(bytes.data(), uint32_t(n))) << n;
  }
}

// A file may link the data's container to a node of the model: the model's own root (a cycle
// through the system) or any node with a parent. Such a container is refused on load.
TEST_F(MeshTest, AContainerStandingInTheModelIsRefusedOnLoad) {
  const struct {
    const char* name;
    bool containerIsRoot;
  } cases[] = {{"the model's own root", true}, {"a child of the model", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeshRig rig;
    NiPointer<NiNode> container = rig.data->GetParticleMeshes();
    NiPointer<NiNode> root = c.containerIsRoot ? container : NiPointer<NiNode>(new NiNode);
    root->AttachChild(rig.system);
    // In the second case the container gets a parent simply by being a sibling of the system, with
    // no cycle involved.
    if (!c.containerIsRoot) root->AttachChild(container);
    const std::vector<uint8_t> bytes = SaveObjects({root});
    // In the first case the container holds the system, whose data holds the container. Counted
    // references in a ring never drop to zero, so the ring is opened by hand.
    root->DetachChild(rig.system);  // the cycle was made for the file only

    NiNifStream in;
    ASSERT_TRUE(LoadBytes(in, bytes)) << in.GetLastErrorMessage();
    NiPointer<NiNode> loadedRoot = NiDynamicCast<NiNode>(in.GetObjectAt(0));
    ASSERT_NE(loadedRoot, nullptr);
    auto* system = NiDynamicCast<NiMeshParticleSystem>(loadedRoot->GetAt(0));
    ASSERT_NE(system, nullptr);
    NiNode* meshes = system->GetMeshData()->GetParticleMeshes();
    ASSERT_NE(meshes, nullptr);
    // The refused container is replaced by one of the data's own: not null, not the root, without
    // a parent and without children.
    ASSERT_NE(meshes, loadedRoot.Get());
    EXPECT_EQ(meshes->GetParent(), nullptr);
    EXPECT_EQ(meshes->GetChildCount(), 0u);
    EXPECT_EQ(loadedRoot->GetChildCount(), c.containerIsRoot ? 1u : 2u) << "the model keeps its nodes";
    // An update walks down the tree, so with the ring still in place it would come back to the
    // root without end.
    loadedRoot->Update(0.5f);
    loadedRoot->Update(1.0f);
  }
}

// Mesh data of a 10.1.0.0 file: no pool fields; one pool of the vertex count, and an empty
// container for a null link.
TEST_F(MeshTest, OldMeshDataTakesOnePoolOfItsVertexCount) {
  using namespace niftest;
  NifFileLayout file;
  file.version = Version(10, 1, 0, 0);
  file.types = {"NiMeshPSysData"};
  NifBlockWriter b(file);
  b.ObjectPart();
  b.U16(2).U8(0).U8(0).U8(1);                             // vertices, keep, compress, positions
  b.F32(1).F32(2).F32(3).F32(4).F32(5).F32(6);            // two positions
  b.U16(0).U8(0).F32(0).F32(0).F32(0).F32(9).U8(0).U16(0);  // flags, no normals, bound, no colours, dirty
  b.U8(0).U16(2).U8(0).U8(0);                             // no radii, 2 active, no sizes, no rotations
  for (int i = 0; i < 2; ++i) {
    b.F32(1).F32(0).F32(0).F32(0).F32(0).F32(0);  // velocity, the old form's dropped three
    // The first 16-bit value is the particle's generation, 0 and then 1. Reading 1 from the second
    // record further down also shows that the first was read at its right length.
    b.F32(0.5f).F32(3).F32(0).U16(uint16_t(i)).U16(0);
  }
  b.U16(0).U16(2);  // none added, base 2
  b.I32(-1);        // no container
  file.blocks = {{0, false, b.Bytes()}};
  file.roots = {0};
  const std::vector<uint8_t> bytes = BuildNif(file);
  NiNifStream in;
  ASSERT_TRUE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << in.GetLastErrorMessage();
  auto* data = NiDynamicCast<NiMeshPSysData>(in.GetObjectAt(0));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetActiveVertexCount(), 2u);
  // The file has no pool size, so both the default size and the one pool's capacity come from the
  // two vertices.
  EXPECT_EQ(data->GetDefaultPoolSize(), 2u);
  EXPECT_EQ(data->GetPoolCount(), 1u);
  EXPECT_EQ(data->GetPoolCapacity(0), 2u);
  ASSERT_NE(data->GetParticleMeshes(), nullptr);
  EXPECT_EQ(data->GetParticleInfo()[1].m_usGeneration, 1u);
  // Written back in the new form and read again the same.
  NiNifStream again;
  ASSERT_TRUE(LoadBytes(again, SaveObjects({data})));
  auto* back = NiDynamicCast<NiMeshPSysData>(again.GetObjectAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(data->IsEqual(back));
  EXPECT_EQ(back->GetPoolCapacity(0), 2u);
  for (size_t n = 0; n < bytes.size(); ++n) {
    NiNifStream cut;
    EXPECT_FALSE(cut.LoadFromBuffer(bytes.data(), uint32_t(n))) << n;
  }
}

TEST_F(MeshTest, AMeshSystemEmitsFromAMeshAndDrawsAnInstancePerParticle) {
  MeshRig rig;
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiTriShape> quad = Quad();
  root->AttachChild(rig.system);
  root->AttachChild(quad);
  NiPointer<NiPSysMeshEmitter> emitter = new NiPSysMeshEmitter("Blade", 0, 0, 0, GePoint3{1, 0, 0});
  emitter->SetSpeed(1.0f);
  // Two particles are emitted at each of the times 0.1 to 0.4, eight in all, which just fits the
  // rig's eight slots while none has died. The last ones reach their age of 0.5 at about 0.9,
  // before the loop ends at 1.0.
  emitter->SetLifeSpan(0.5f);
  emitter->AddEmitterMesh(quad);
  rig.system->AddModifier(emitter);
  // The orders 0, 1, 2 and 6500 put emission, death and movement ahead of the mesh update,
  // although that was added first. The instances are thus placed at the positions of the same
  // step.
  rig.system->AddModifier(new NiPSysAgeDeathModifier("Death", 1, false, nullptr));
  rig.system->AddModifier(new NiPSysPositionModifier("Move", 2));
  root->Update(0.0f);
  rig.system->DoUpdateSystem(0.0f);
  for (int step = 1; step <= 10; ++step) {
    const float t = 0.1f * float(step);
    const float ages[2] = {0.0f, 0.0f};
    if (step <= 4) emitter->EmitParticles(t, 2, ages);
    rig.system->DoUpdateSystem(t);
    const uint32_t live = rig.data->GetActiveVertexCount();
    // A particle gets its instance when it is added, not when it is resolved, so those still
    // waiting count as well.
    EXPECT_EQ(rig.data->GetParticleMeshes()->GetChildCount(), live + rig.data->GetNumAddedParticles()) << step;
    for (uint32_t i = 0; i < live; ++i) {
      ASSERT_NE(rig.Child(i), nullptr);
      EXPECT_EQ(rig.Child(i)->GetTranslate(), rig.data->GetVertices()[i]) << step << " " << i;
    }
  }
  EXPECT_EQ(rig.data->GetActiveVertexCount(), 0u) << "all died";
  // Eight meshes come back to a pool with room for two; the rest are dropped.
  EXPECT_EQ(rig.data->GetPoolSize(0), 2u) << "the dead returned their meshes while there was room";
}

}  // namespace
}  // namespace particlemeshtest
