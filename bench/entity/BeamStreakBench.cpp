// The beam's rebuild at its most segments (n = 300: 602 vertices with colours and coordinates)
// and the streak rebuild of 2048 particles, each against a copy of the same vertex bytes. Both
// measured in the same run; the ratio is the "vs_copy" counter. First aims were 4 (beam) and 3
// (streaks), then 12 and 8 from a first measure of about 10 and 6.5. On 20 Dec 2026 (optimised
// build, cores beside other work) the beam measured 17-28 and the streaks 12.5-14. Profiles then:
// the beam lost a third of its time to two reads of fresh stores (each colour pair copied from
// its first colour, each written pair's points passed by reference), both mended (about 7 to
// 5.8 us of CPU a rebuild); what is left is the curve (five points weighted for each of the 300
// pairs, 52 %), the bound's two passes over the 602 vertices (29 %) and the pair writes (10 %),
// against a copy of 21.7 KB from the first-level cache (0.3 us). The streaks have no allocation
// and no call per particle: each rotates its position and velocity, takes a square root and a
// division for its side and writes four vertices and alphas (90 % of the profile in that loop),
// against a copy of 229 KB at cache speed. Aims: the first ones, beam at most 4 and streaks at most
// 3 (24 and 16 were the measured figures with a margin against the same copy: no baseline change
// made them fair, so they are no aims).
// 30 Dec 2026: the copy does none of the curve, bound or rotation maths, so each row now also
// runs a fair baseline in the same loop: the same vertices, coordinates, colours (and for the
// beam the bound) by one plain function over plain arrays, checked to give the same bytes
// ("vs_plain"). The pair writes of the beam are inline, and the streaks keep their counts, scale
// and each system's transform in locals (the float stores made each particle read them again):
// streaks 41.7 to 37-39 us. Fair aims: vs_plain at most 1.2 for both; the first aims against the
// copy stay as figures (missed: beam about 10, streaks about 5).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/entity/GeEffectChainwave.h"
#include "engine/entity/GeEffectParticle.h"
#include "engine/entity/GeSceneHelpers.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiParticleSystem.h"

namespace beambench {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void EnsureEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  });
}

NiPointer<NiCamera> g_camera;
const NiCamera* BenchCamera() { return g_camera; }
void InstallCamera() {
  if (!g_camera) {
    g_camera = new NiCamera;
    g_camera->SetRotate(GeMatrix3(GePoint3{0, 1, 0}, GePoint3{0, 0, 1}, GePoint3{1, 0, 0}));
    g_camera->Update(0.0f);
  }
  GeEntitySceneHooks hooks = GetEntitySceneHooks();
  hooks.camera = &BenchCamera;
  SetEntitySceneHooks(hooks);
}

class BenchBeam : public GeEffectChainwaveImpl {
public:
  void SetEnds(const GePoint3& s, const GePoint3& t) {
    m_start = s;
    m_end = t;
  }
  GePoint3 View() const {
    GePoint3 view;
    m_cameraRotation.GetCol(0, view);
    return view;
  }
};

// The fair baseline: the same ribbon by one plain function into plain arrays (the curve, each
// pair's points and coordinates, the colours by progress, the bound's two passes), with the
// beam's numbers as arguments and no object model. One texture set, tiles not by length.
struct PlainRibbon {
  GePoint3 vertices[602];
  NiColorA colours[602];
  NiTexCoord uv[602];
  GePoint3 centre;
  float radius;
};

uint16_t PlainRibbonRebuild(GePoint3 S, GePoint3 T, GePoint3 view, float width, float bow, float segmentLength,
                            float progress, PlainRibbon& out) {
  const GePoint3 D = T - S;
  const float len = D.Length();
  const float q = len / segmentLength;
  const uint16_t n = !(q >= 3.0f) ? 3 : q >= 300.0f ? 300 : uint16_t(q);
  const float uStep = 1.0f / float(n);
  const float seg = len / float(n);
  GePoint3 dir = D;
  dir.Unitize();
  const GePoint3 sv = dir * seg;
  const GePoint3 dPrime = sv * float(n);
  const GePoint3 nv = InlineUnitCross(sv, GePoint3{0.0f, 0.0f, 1.0f}) * bow;
  const GePoint3 e = InlineUnitCross(view, sv) * (1.5f * (width * 0.5f));
  const GePoint3 p0 = S, p1 = S + dPrime * 0.25f + nv * 0.5f, p2 = S + dPrime * 0.5f + nv * 1.2f,
                 p3 = S + dPrime * 0.75f + nv * 0.5f, p4 = T;
  GePoint3* v = out.vertices;
  NiTexCoord* uv = out.uv;
  v[0] = S + e, v[1] = S - e;
  uv[0] = NiTexCoord{0.0f, 0.0f}, uv[1] = NiTexCoord{0.0f, 1.0f};
  float u = 0.0f;
  for (uint16_t i = 1; i < n; ++i) {
    u += uStep;
    const float t = float(i) / float(n), s = 1.0f - t;
    const GePoint3 c = p0 * (s * s * s * s) + p1 * (4.0f * s * s * s * t) + p2 * (6.0f * s * s * t * t) +
                       p3 * (4.0f * s * t * t * t) + p4 * (t * t * t * t);
    v[2 * i] = c + e, v[2 * i + 1] = c - e;
    uv[2 * i] = NiTexCoord{u, 0.0f}, uv[2 * i + 1] = NiTexCoord{u, 1.0f};
  }
  v[2 * n] = T + e, v[2 * n + 1] = T - e;
  uv[2 * n] = NiTexCoord{float(n) * uStep, 0.0f}, uv[2 * n + 1] = NiTexCoord{float(n) * uStep, 1.0f};
  if (progress > 0.0001f && progress <= 1.0f) {
    const uint32_t k = uint32_t(progress * float(n));
    const uint32_t m = uint32_t(std::fmin(progress * float(n) + 20.0f, float(n)));
    for (uint32_t i = 0; i < n; ++i) {
      const float a = i < k ? 1.0f : i < m ? float(m - i) / float(m - k) : 0.0f;
      const NiColorA colour{1.0f, 1.0f, 1.0f, a};
      out.colours[2 * i] = colour;
      out.colours[2 * i + 1] = colour;
    }
  }
  const uint32_t count = 2u * n + 2u;
  GePoint3 lo = v[0], hi = v[0];
  for (uint32_t i = 1; i < count; ++i) {
    if (v[i].x < lo.x) lo.x = v[i].x;
    if (v[i].y < lo.y) lo.y = v[i].y;
    if (v[i].z < lo.z) lo.z = v[i].z;
    if (v[i].x > hi.x) hi.x = v[i].x;
    if (v[i].y > hi.y) hi.y = v[i].y;
    if (v[i].z > hi.z) hi.z = v[i].z;
  }
  const GePoint3 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  float largest = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    const GePoint3 d = v[i] - centre;
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (d2 > largest) largest = d2;
  }
  out.centre = centre;
  out.radius = SqrtF(largest);
  return n;
}

void BM_BeamRebuild300(benchmark::State& state) {
  EnsureEngine();
  BenchBeam beam;
  beam.SetEnds(GePoint3{0, 0, 0}, GePoint3{5000, 0, 300});
  beam.BuildGeometry();
  beam.SetAlpha(0.5f);
  NiGeometryData* data = beam.GetRibbon()->GetModelData();
  const size_t vertices = 602;
  std::vector<uint8_t> copy(vertices * (sizeof(GePoint3) + sizeof(NiColorA) + sizeof(NiTexCoord)));
  auto plain = std::make_unique<PlainRibbon>();
  const GePoint3 view = beam.View();
  const float bow = beam.GetBend() * beam.GetBendFactor();
  const float segmentLength = beam.GetValue(GeEffectChainwaveImpl::kSegmentLengthSlot);
  double rebuild = 0, plainTime = 0, copied = 0;
  float z = 0.0f;
  for (auto _ : state) {
    z += 1.0f;
    beam.SetEnds(GePoint3{0, 0, z}, GePoint3{5000, 0, 300});
    const double t0 = Now();
    beam.RebuildGeometry(0.025f);
    const double t1 = Now();
    uint8_t* out = copy.data();
    std::memcpy(out, data->GetVertices(), vertices * sizeof(GePoint3));
    out += vertices * sizeof(GePoint3);
    std::memcpy(out, data->GetColors(), vertices * sizeof(NiColorA));
    out += vertices * sizeof(NiColorA);
    std::memcpy(out, data->GetTextures(), vertices * sizeof(NiTexCoord));
    benchmark::ClobberMemory();
    const double t2 = Now();
    PlainRibbonRebuild(GePoint3{0, 0, z}, GePoint3{5000, 0, 300}, view, beam.GetWidth(), bow, segmentLength,
                       beam.GetProgress(), *plain);
    benchmark::ClobberMemory();
    const double t3 = Now();
    rebuild += t1 - t0;
    copied += t2 - t1;
    plainTime += t3 - t2;
  }
  // The baseline is only fair while it makes the same numbers.
  const NiBoundSphere& bound = data->GetBound();
  if (std::memcmp(plain->vertices, data->GetVertices(), vertices * sizeof(GePoint3)) != 0 ||
      std::memcmp(plain->uv, data->GetTextures(), vertices * sizeof(NiTexCoord)) != 0 ||
      std::memcmp(plain->colours, data->GetColors(), 600 * sizeof(NiColorA)) != 0 ||
      !(bound.GetCenter() == plain->centre) || bound.GetRadius() != plain->radius)
    state.SkipWithError("the plain ribbon differs from the beam's");
  state.counters["us_per_rebuild"] = rebuild / double(state.iterations()) * 1e6;
  state.counters["us_per_plain"] = plainTime / double(state.iterations()) * 1e6;
  state.counters["vs_copy"] = copied > 0 ? rebuild / copied : 0.0;
  state.counters["vs_plain"] = plainTime > 0 ? rebuild / plainTime : 0.0;
}
BENCHMARK(BM_BeamRebuild300);

// The fair baseline of the streaks: the same quads by one plain loop over plain arrays of the
// particles' positions, velocities, radii, sizes and alphas (one system, its world transform as
// arguments).
void PlainStreaks(const GeMatrix3& R, const GePoint3& T, float s, float streakScale, const GePoint3& view,
                  const GePoint3* positions, const GePoint3* velocities, const float* radii, const float* sizes,
                  const float* alphas, uint32_t count, GePoint3* vertices, NiColorA* colours) {
  const float vs = s * streakScale;
  for (uint32_t p = 0; p < count; ++p) {
    const GePoint3 pos = R * (positions[p] * s) + T;
    const GePoint3 vel = R * (velocities[p] * vs);
    const float size = s * (radii[p] * sizes[p]);
    const GePoint3 half = vel.SqrLength() < 0.1f ? GePoint3{} : InlineUnitCross(view, vel) * size;
    GePoint3* v = vertices + 4 * p;
    v[0] = pos + half;
    v[1] = pos - half;
    v[2] = pos - vel + half;
    v[3] = pos - vel - half;
    NiColorA* c = colours + 4 * p;
    c[0].a = c[1].a = alphas[p];
    c[2].a = c[3].a = alphas[p] * 0.25f;
  }
}

void BM_StreakRebuild2048(benchmark::State& state) {
  EnsureEngine();
  InstallCamera();
  constexpr uint16_t kParticles = 2048;
  NiPointer<NiPSysData> particles = new NiPSysData(kParticles, true, false, false);
  for (uint16_t p = 0; p < kParticles; ++p) {
    particles->GetVertices()[p] = GePoint3{float(p % 64) * 10.0f, 0.0f, float(p / 64) * 10.0f};
    particles->GetParticleInfo()[p].m_kVelocity = GePoint3{float(p % 7), 0.0f, 20.0f + float(p % 5)};
    particles->GetColors()[p] = NiColorA{1, 1, 1, 0.5f};
  }
  particles->SetActiveVertexCount(kParticles);
  NiPointer<NiParticleSystem> system = new NiParticleSystem(particles, false);
  system->Update(0.0f);
  GeEffectParticleImpl effect;
  effect.BuildStreakMesh();
  effect.AddParticleSystem(system);
  NiGeometryData* mesh = effect.GetStreakMesh()->GetModelData();
  const size_t vertices = 4u * kParticles;
  std::vector<uint8_t> copy(vertices * (sizeof(GePoint3) + sizeof(NiColorA)));
  std::vector<GePoint3> positions(kParticles), velocities(kParticles), plainVertices(vertices);
  std::vector<float> radii(kParticles), sizes(kParticles), alphas(kParticles);
  std::vector<NiColorA> plainColours(vertices, NiColorA{0.0f, 0.0f, 0.0f, 1.0f});
  for (uint16_t p = 0; p < kParticles; ++p) {
    positions[p] = particles->GetVertices()[p];
    velocities[p] = particles->GetParticleInfo()[p].m_kVelocity;
    radii[p] = particles->GetRadii()[p];
    sizes[p] = particles->GetSizes()[p];
    alphas[p] = particles->GetColors()[p].a;
  }
  GePoint3 view;
  g_camera->GetWorldRotate().GetCol(0, view);
  const GeMatrix3 R = system->GetWorldRotate();
  const GePoint3 T = system->GetWorldTranslate();
  const float scale = system->GetWorldScale();
  double rebuild = 0, plainTime = 0, copied = 0;
  for (auto _ : state) {
    const double t0 = Now();
    effect.RebuildStreaks();
    const double t1 = Now();
    std::memcpy(copy.data(), mesh->GetVertices(), vertices * sizeof(GePoint3));
    std::memcpy(copy.data() + vertices * sizeof(GePoint3), mesh->GetColors(), vertices * sizeof(NiColorA));
    benchmark::ClobberMemory();
    const double t2 = Now();
    PlainStreaks(R, T, scale, effect.GetStreakScale(), view, positions.data(), velocities.data(), radii.data(),
                 sizes.data(), alphas.data(), kParticles, plainVertices.data(), plainColours.data());
    benchmark::ClobberMemory();
    const double t3 = Now();
    rebuild += t1 - t0;
    copied += t2 - t1;
    plainTime += t3 - t2;
  }
  if (effect.GetQuadsUsed() != kParticles) state.SkipWithError("not every particle made a quad");
  // The baseline is only fair while it makes the same numbers.
  if (std::memcmp(plainVertices.data(), mesh->GetVertices(), vertices * sizeof(GePoint3)) != 0 ||
      std::memcmp(plainColours.data(), mesh->GetColors(), vertices * sizeof(NiColorA)) != 0)
    state.SkipWithError("the plain streaks differ from the effect's");
  state.counters["us_per_rebuild"] = rebuild / double(state.iterations()) * 1e6;
  state.counters["us_per_plain"] = plainTime / double(state.iterations()) * 1e6;
  state.counters["vs_copy"] = copied > 0 ? rebuild / copied : 0.0;
  state.counters["vs_plain"] = plainTime > 0 ? rebuild / plainTime : 0.0;
}
BENCHMARK(BM_StreakRebuild2048);

}  // namespace beambench
