// The sample world's static models, built in code and written by the NIF writer: trees, rocks and
// a house (whose weather vane a looping controller turns), the sky dome and the rain boards. Every
// model carries its textures in the file: images of the texture generator with their mip chains.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/core/scene/NiNode.h"
#include "tools/image/ProceduralTextures.h"

class NiSourceTexture;
class NiTriShape;

// Geometry gathered vertex by vertex, then made into a textured shape.
class MeshBuilder {
public:
  uint16_t Vertex(const GePoint3& position, const GePoint3& normal, float u, float v);
  // Counter-clockwise seen from the side the normals face.
  void Triangle(uint16_t a, uint16_t b, uint16_t c);
  // A flat quad a, b, c, d counter-clockwise seen from its front, its texture spanning (0, 0) to
  // (uScale, vScale).
  void Quad(const GePoint3& a, const GePoint3& b, const GePoint3& c, const GePoint3& d, float uScale = 1.0f,
            float vScale = 1.0f);
  size_t VertexCount() const { return m_points.size(); }
  // The shape with a white material of that emissive level, textured with `texture` (may be null).
  NiTriShape* Build(const char* name, NiSourceTexture* texture, float emissive = 0.0f) const;

  std::vector<GePoint3> m_points, m_normals;
  std::vector<float> m_uvs;  // u, v per vertex
  std::vector<uint16_t> m_triangles;
};

// A texture of the generator's kind with its mip chain, carried in the file.
NiSourceTexture* GeneratedTexture(texgen::Kind kind, uint32_t side, const float tint[3] = nullptr);

// A tree about `height` tall: a bark trunk and three leafy crowns; variant changes its shape.
NiPointer<NiNode> BuildTreeModel(float height, uint32_t variant);
// A weathered boulder of about that radius.
NiPointer<NiNode> BuildRockModel(float radius, uint32_t variant);
// A plastered house with a tiled gable roof, a door, a chimney and a weather vane "Vane" that a
// looping controller turns once every kVaneSeconds about the vertical axis. Beside the door hangs
// the "Lantern": a dark back plate and a glass board before it, both unlit and unfogged (their
// emissive colours alone), the glass blended by its material alpha, which an alpha controller holds
// at kLanternAlpha[0] for the first half of every kLanternSeconds and at kLanternAlpha[1] for the
// second; a point light at the lantern, affecting it, changes its colour by a light-colour
// controller over the same cycle.
NiPointer<NiNode> BuildHouseModel();
constexpr float kVaneSeconds = 6.0f;
constexpr float kLanternSeconds = 3.0f;
constexpr float kLanternAlpha[2] = {0.85f, 0.25f};
constexpr float kLanternGlass[3] = {1.0f, 0.85f, 0.35f};
constexpr float kLanternBack[3] = {0.1f, 0.15f, 0.35f};
// The lantern's glass on the front (local -y) wall: x from kLanternLeft to kLanternRight, z from
// kLanternBottom to kLanternTop.
constexpr float kLanternLeft = -120.0f, kLanternRight = -70.0f, kLanternBottom = 110.0f, kLanternTop = 180.0f;
// A marker board on a post (its board facing local -y, kMarkerBottom to kMarkerTop above the ground
// and 2 * kMarkerHalfWidth wide): a flip controller shows its three painted notices (MarkerTexture)
// in turn, each for a third of kMarkerSeconds, replacing the light (unlit, unfogged).
NiPointer<NiNode> BuildMarkerModel();
constexpr float kMarkerSeconds = 3.0f;
constexpr float kMarkerHalfWidth = 40.0f, kMarkerBottom = 120.0f, kMarkerTop = 200.0f;
// The notices' lacquered fields: orange, green and blue (none of the notices' colours on the lanes).
constexpr uint8_t kMarkerColours[3][3] = {{230, 150, 30}, {40, 190, 70}, {50, 80, 230}};
// Notice i (0 to 2) of the marker, kMarkerTextureSide a side: a dark wooden rim kMarkerRim texels
// wide round a flat lacquered field of kMarkerColours[i], and in its middle, within kMarkerEmblem
// texels of the centre, a gold emblem painted on it: a ring, three bars or a diamond. The field's
// colour alone lies between the rim and the emblem.
constexpr uint32_t kMarkerTextureSide = 32, kMarkerRim = 2, kMarkerEmblem = 7;
inline texgen::Image MarkerTexture(uint32_t notice) {
  constexpr uint32_t side = kMarkerTextureSide;
  constexpr uint8_t gold[3] = {236, 204, 110}, rim[3] = {72, 44, 24};
  texgen::Image image(side, side);
  const float middle = float(side) / 2.0f;
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      uint8_t* to = image.At(x, y);
      const float dx = float(x) + 0.5f - middle, dy = float(y) + 0.5f - middle, ring = std::hypot(dx, dy);
      const float reach = float(kMarkerEmblem) - 0.5f, diamond = std::fabs(dx) + std::fabs(dy);
      bool emblem = false;
      switch (notice % 3) {
        case 0: emblem = (ring >= reach - 2.5f && ring < reach) || ring < 1.5f; break;
        case 1: emblem = std::fabs(dx) < reach - 0.5f && (std::fabs(dy) < 1.0f || std::fabs(std::fabs(dy) - 4.0f) < 1.0f); break;
        default: emblem = diamond < reach && diamond >= reach - 3.0f; break;
      }
      const bool edge = x < kMarkerRim || y < kMarkerRim || x >= side - kMarkerRim || y >= side - kMarkerRim;
      const uint8_t* colour = edge ? rim : emblem ? gold : kMarkerColours[notice % 3];
      for (int c = 0; c < 3; ++c) to[c] = colour[c];
      if (edge)  // the rim's grain
        for (int c = 0; c < 3; ++c) to[c] = uint8_t(to[c] + (x * 5 + y * 3) % 7);
      to[3] = 255;
    }
  return image;
}
// The house's footprint half sizes along x and y (its origin at the middle of the ground floor).
constexpr float kHouseHalfLength = 300.0f, kHouseHalfWidth = 220.0f;
// A money drop ("Trophy\Money.nif" under the actor folder): a stack of two gold blocks on the
// ground, kMoneyHalfSide across its lower block's half and kMoneyHeight tall, under "Scene Root",
// one flat texture of kMoneyColour (RGB, 0 to 1) with a little emissive light.
NiPointer<NiNode> BuildMoneyModel();
constexpr float kMoneyHalfSide = 16.0f, kMoneyHeight = 16.0f;
constexpr float kMoneyColour[3] = {0.95f, 0.75f, 0.1f};
// A stele ("stele.nif"): on a plinth a little wider than it, an upright block kSteleHalfSide
// across its half and kSteleHeight tall on its origin under a sloped cap, its stone texture
// (PropTexture(Prop::Stele)) drawn by the binary shader kSteleShader (the sample's base map times a
// constant colour); its geometry's name holds "effect_", which the model shading leaves to its
// own material.
NiPointer<NiNode> BuildSteleModel();
constexpr float kSteleHalfSide = 40.0f, kSteleHeight = 160.0f;
constexpr const char* kSteleShader = "SampleTint";
// The map models the sample's artist logic file places as entities (under the actor folder,
// kMapModelFolder): a signpost ("signpost.nif": a post and two crossed plank boards
// kSignpostBoardBottom to kSignpostBoardTop above its origin, 2 * kSignpostHalfWidth long, their
// ends pointing) and a barrel ("barrel.nif": staves bulging from kBarrelRadius at its ends to
// kBarrelBulge at its middle, kBarrelHeight tall, with a lid). Each carries its texture of its
// kind (PropTexture) replacing the light, unfogged, so that it shows those colours.
NiPointer<NiNode> BuildSignpostModel();
NiPointer<NiNode> BuildBarrelModel();
constexpr char kMapModelFolder[] = "MapModel";
constexpr float kSignpostHalfWidth = 45.0f, kSignpostBoardBottom = 110.0f, kSignpostBoardTop = 170.0f;
constexpr float kBarrelRadius = 35.0f, kBarrelBulge = 41.0f, kBarrelHeight = 90.0f;
// The props' textures, kPropTextureSide a side: the signpost's planks, the barrel's staves bound by
// two iron hoops, the stele's stone, the banner's red cloth (u from the post out, v down) under a
// pale gold border with a pale gold ring in its middle (none of the sparks' orange) and a darker
// hem round the post.
enum class Prop { Signpost, Barrel, Stele, Banner };
constexpr uint32_t kPropTextureSide = 64;
inline texgen::Image PropTexture(Prop prop) {
  constexpr uint32_t side = kPropTextureSide;
  switch (prop) {
    case Prop::Signpost:
      return texgen::Make(texgen::Kind::Wood, side);
    case Prop::Stele:
      return texgen::Make(texgen::Kind::Stone, side);
    case Prop::Barrel:
      break;
    case Prop::Banner: {
      const float red[3] = {0.78f, 0.16f, 0.12f};
      texgen::Image banner = texgen::Make(texgen::Kind::Cloth, side, red);
      const float middle = float(side) / 2.0f;
      for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
          uint8_t* to = banner.At(x, y);
          const float ring = std::hypot(float(x) + 0.5f - middle, float(y) + 0.5f - middle);
          const bool border = (y >= 3 && y < 6) || (y >= side - 6 && y < side - 3) || (x >= side - 6 && x < side - 3);
          const bool emblem = (ring >= side * 0.19f && ring < side * 0.25f) || ring < side * 0.07f;
          if (x < 6) {  // the hem round the post
            for (int c = 0; c < 3; ++c) to[c] = uint8_t(to[c] * 0.55f);
          } else if (border || emblem) {
            const float weave = float(to[0]) / (red[0] * 255.0f);
            to[0] = uint8_t(std::min(255.0f, 226.0f * weave)), to[1] = uint8_t(std::min(255.0f, 208.0f * weave)),
            to[2] = uint8_t(std::min(255.0f, 148.0f * weave));
          }
        }
      return banner;
    }
  }
  // Staves: the planks turned upright, a dark seam between each two; two iron hoops across.
  const texgen::Image wood = texgen::Make(texgen::Kind::Wood, side);
  texgen::Image staves(side, side);
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      uint8_t* to = staves.At(x, y);
      const uint32_t row = y % side;
      const bool hoop = (row >= side / 8 && row < side / 8 + 5) || (row >= side - side / 8 - 5 && row < side - side / 8);
      if (hoop) {
        const uint8_t grey = uint8_t(62 + (x * 7 + y * 3) % 9);
        to[0] = grey, to[1] = grey, to[2] = uint8_t(grey + 6), to[3] = 255;
        continue;
      }
      std::copy_n(wood.At(y, x), 4, to);
    }
  return staves;
}
// The sky dome: a half sphere of radius 1000 above the ground plane (its normals point inwards)
// with a cloud map as its base texture.
NiPointer<NiNode> BuildSkyModel();
// The rain: "weather_B" (a wide board 300 units beyond the look-at point) and "weather_F" (a board
// 500 units before it), both upright and facing -y, textured with streaks.
NiPointer<NiNode> BuildRainModel();
// A kite ("kite.nif") circling above a banner: the "KiteFlyer" node carries two crossed square
// boards 2 * kKiteHalfSide across (drawn from both sides, its painted paper KiteTexture, unlit and
// unfogged) and a path controller moves it round a closed curve of kKitePathPoints
// points on a circle of kKiteRadius about the model's vertical axis, kKiteHeight above its
// origin, once every kKiteSeconds (key i at the fraction i / kKitePathPoints, straight between
// the keys, the first point at +x, counter-clockwise seen from above), turned to follow it.
// Under its round, from the top of a post kBannerPostY along the model's y axis, a cloth banner
// (kBannerWidth towards -y, kBannerDrop down from kBannerTop, its free end cut kBannerNotch of its
// width into a swallow-tail; its texture PropTexture(Prop::Banner)) ripples: waves run out along
// it once every kBannerSeconds.
NiPointer<NiNode> BuildKiteModel();
constexpr float kKiteSeconds = 8.0f;
constexpr float kKiteRadius = 95.0f, kKiteHeight = 430.0f, kKiteHalfSide = 18.0f;
constexpr uint32_t kKitePathPoints = 16;
// The kite's paper, kKiteTextureSide a side: a flat field of kKiteColour (a peony pink) in four
// panes between a bamboo cross of spars kKiteSpar texels wide through its middle, inside a gold
// rim kKiteRim texels wide.
constexpr uint8_t kKiteColour[3] = {250, 60, 190};
constexpr uint32_t kKiteTextureSide = 32, kKiteSpar = 2, kKiteRim = 2;
inline texgen::Image KiteTexture() {
  constexpr uint32_t side = kKiteTextureSide;
  constexpr uint8_t gold[3] = {240, 200, 80}, bamboo[3] = {96, 70, 36};
  texgen::Image image(side, side);
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      uint8_t* to = image.At(x, y);
      const bool rim = x < kKiteRim || y < kKiteRim || x >= side - kKiteRim || y >= side - kKiteRim;
      const bool spar = (x >= side / 2 - kKiteSpar / 2 && x < side / 2 + kKiteSpar / 2) ||
                        (y >= side / 2 - kKiteSpar / 2 && y < side / 2 + kKiteSpar / 2);
      const uint8_t* colour = rim ? gold : spar ? bamboo : kKiteColour;
      for (int c = 0; c < 3; ++c) to[c] = colour[c];
      to[3] = 255;
    }
  return image;
}
constexpr float kBannerSeconds = 4.0f;
constexpr float kBannerPostY = 90.0f, kBannerWidth = 75.0f, kBannerTop = 390.0f, kBannerDrop = 80.0f;
constexpr float kBannerNotch = 0.22f;
// Sparks ("sparks.nif") beside the house: a particle system "SparkSystem" in the model's own frame
// (not world space), each particle a camera-facing square of the glowing sprite (SparkGlowTexel)
// in kSparkColour (unlit, unfogged). kSparkCount of them, of radius kSparkRadius, are saved live at SparkStart(i)
// with the upward velocity SparkVelocity(i), last updated at 0, and never end: they rise out of
// sight. A position modifier moves them, an automatic bound follows them, and the update
// controller (its time starting at 0 on its first update, as the emitter controller's) steps the
// system every frame. Beside it a second system "FountainSystem" (stepped the same way) sprays a
// fountain from a box at the model's origin: the emitter controller emits kFountainRate a second
// (of radius kFountainRadius, speed kFountainSpeed +- kFountainSpeedVar / 2, kFountainLife
// seconds), each that dies spawns one child of kFountainChildLife seconds. A planar gravity of
// strength kFountainGravity (kFountainGravity x 1.6 units/s^2 straight down) pulls them back, a
// colour ramp turns each from white at birth to kSparkColour at its end (kFountainColourKeys,
// by the fraction of its life), the first generation shrinks over its last kFountainFadeTime
// seconds and the children grow in over their life. A planar collider at "FountainGround"
// (kFountainGroundZ, just under the box, the model standing 5 units in the ground) bounces falling
// particles back at kFountainBounce of their speed. Each particle the glowing sprite in white
// times its colour, unlit, unfogged.
NiPointer<NiNode> BuildSparksModel();
constexpr uint16_t kSparkCount = 12;
constexpr float kSparkRadius = 9.0f;
constexpr uint8_t kSparkColour[3] = {255, 150, 20};
constexpr uint16_t kFountainCapacity = 80;
constexpr float kFountainRate = 20.0f, kFountainLife = 1.5f, kFountainChildLife = 0.5f;
constexpr float kFountainSpeed = 240.0f, kFountainSpeedVar = 20.0f, kFountainRadius = 5.0f;
constexpr float kFountainGravity = 200.0f, kFountainFadeTime = 0.4f;
constexpr float kFountainGroundZ = -3.0f, kFountainBounce = 0.5f;
// (life fraction, red, green, blue), straight between them.
constexpr float kFountainColourKeys[2][4] = {{0.0f, 1.0f, 1.0f, 1.0f},
                                             {1.0f, kSparkColour[0] / 255.0f, kSparkColour[1] / 255.0f,
                                              kSparkColour[2] / 255.0f}};
// The highest a fountain particle climbs above its start: the fastest straight up.
constexpr float FountainApex() {
  const float v = kFountainSpeed + 0.5f * kFountainSpeedVar;
  return v * v / (2.0f * kFountainGravity * 1.6f);
}
inline GePoint3 SparkStart(uint32_t i) {
  const float a = 2.0f * 3.14159265f * float(i) / float(kSparkCount);
  return GePoint3{18.0f * std::cos(a), 18.0f * std::sin(a), 40.0f + 12.0f * float(i % 3)};
}
inline GePoint3 SparkVelocity(uint32_t i) {
  const float a = 2.0f * 3.14159265f * float(i) / float(kSparkCount);
  return GePoint3{3.0f * std::cos(a), 3.0f * std::sin(a), 8.0f + 1.5f * float(i)};
}
// The kite's centre at the fraction `phase` of its round (taken modulo 1), in the model's frame.
inline GePoint3 KitePathPoint(float phase) {
  phase -= std::floor(phase);
  const float at = phase * float(kKitePathPoints);
  const uint32_t i = std::min(uint32_t(at), kKitePathPoints - 1);
  const float u = at - float(i);
  const auto point = [](uint32_t k) {
    const float a = 2.0f * 3.14159265f * float(k % kKitePathPoints) / float(kKitePathPoints);
    return GePoint3{kKiteRadius * std::cos(a), kKiteRadius * std::sin(a), kKiteHeight};
  };
  const GePoint3 a = point(i), b = point(i + 1);
  return GePoint3{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.z + u * (b.z - a.z)};
}
