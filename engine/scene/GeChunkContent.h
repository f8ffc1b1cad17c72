// What a terrain chunk holds besides its box and its ground (GeChunkTerrain): water, grass and
// model sets. Each reads its record's payload within the record's length; drawing and animation
// are not made yet, so the calls the chunk grid makes (render, update, tick, far flags, fades)
// only keep their state.
#pragma once
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GeTypes.h"

class GeChunkTerrain;
class GeMapRecordReader;

// "WTER": the water patches.
class GeChunkWater {
public:
  bool Read(GeMapRecordReader& in);
  void Render() {}
  void Update(float) {}
  void SetFar(bool far) { m_far = far; }

  uint32_t m_patches = 0;
  bool m_far = false;
};

// "GRSS" (meshes) or "GRS1" (blades).
class GeChunkGrass {
public:
  bool ReadMeshes(GeMapRecordReader& in);
  bool ReadBlades(GeMapRecordReader& in);
  void Render() {}
  void Update(float, float) {}
  void SetOrigin(float, float, float) {}
  void SetTerrainMap(GeChunkTerrain*) {}

  // The fade record: seconds left, and whether it runs towards hidden.
  float m_fadeRemaining = 0.0f;
  bool m_fadingOut = false;
  uint32_t m_batches = 0;
  bool m_blades = false;
};

// "MFL2" (main) or "ACT2" (detail): textures and model entries.
class GeChunkModelSet {
public:
  bool Read(GeMapRecordReader& in);
  void RenderFadeList() {}
  void RenderFixedList() {}
  void RenderFaded(float, bool) {}
  void DrawProjectedDecals(uint32_t, uint32_t) {}
  void Tick(float, bool) {}
  void FadeOutAll() { m_fadingOut = true; }
  void EndFades() { m_fadingOut = false; }
  void SetFar(bool far) { m_far = far; }

  std::vector<std::string> m_paths;
  uint32_t m_textures = 0;
  bool m_far = false;
  bool m_fadingOut = false;
  // Axis-aligned bounds of the set's models; empty (min above max) until something grows them.
  GePoint3 m_boundsMin{FLT_MAX, FLT_MAX, FLT_MAX};
  GePoint3 m_boundsMax{-FLT_MAX, -FLT_MAX, -FLT_MAX};
};
