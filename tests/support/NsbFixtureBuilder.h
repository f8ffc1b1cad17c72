// Binary shader (.NSB) files of any format version and byte order, written field by field from
// the version table without the engine's writer: one shader with one attribute, one packing
// definition and one implementation of one pass with one stage and one texture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/NifByteBuilder.h"

namespace nsbfixture {

struct NsbFixture {
  uint32_t version = 0x00010015;
  bool swapped = false;  // every value after the endian byte big-endian
  int endianByte = -1;   // -1: 0 when swapped, else 1
  std::string name = "Water", description = "Waves";
  float speed = 0.75f;  // attribute "Speed", a float without range
  uint32_t packingStream = 0;
  uint32_t requirementsPresence = 1;
  uint32_t ps = 0xFFFF0200u, vs = 0xFFFE0101u, gs = 0xFFFD0400u, user = 3, platform = 2;
  uint32_t bones = 4, uvSource = 1;
  bool fallback = true, required = false, passSoftwareVP = false, implementationSoftwareVP = true;
  uint32_t stageObjectFlags = 0x12340900u;  // low 16 bits kept
  uint16_t textureObjectFlags = 0x0901;
  uint32_t implementationCount = 1;  // the count written (one record follows whatever it says)
};

// Program files written per block: "<kind>.dx9", ".xenon", ".ps3", ".d3d10", entry "main<kind>",
// target "t<kind>"; the dropped strings of old versions are "dropped".
class NsbFixtureBuilder {
public:
  static std::vector<uint8_t> Build(const NsbFixture& f) {
    niftest::NifByteBuilder b(false);
    const uint32_t v = f.version;
    b.Chars(std::string("nsb", 4));
    for (int i = 0; i < 4; ++i) b.U8(uint8_t(v >> (8 * i)));
    if (v >= 0x00010010) b.U8(uint8_t(f.endianByte >= 0 ? f.endianByte : (f.swapped ? 0 : 1)));
    b.SetBigEndian(f.swapped);
    b.Text(f.name).Text(f.description);
    if (v >= 0x00010006) b.U32(0);  // no user data
    b.U32(0);                        // global attributes
    b.U32(1).Text("Speed").Text("").U32(0).U32(4).F32(f.speed);
    b.U32(1).Text("Pos").U32(0).U32(1);  // one packing definition, one entry
    b.U32(f.packingStream).U32(0).U32(0).U32(2).U32(0).U32(14).U32(0);

    b.U32(f.implementationCount);
    b.Text("High").Text("Best");
    if (v >= 0x00010005) b.Text("Cls");
    b.U32(7).U32(f.requirementsPresence);
    if (f.requirementsPresence == 1) {
      b.U32(f.ps).U32(f.vs);
      if (v >= 0x00010013) b.U32(f.gs);
      b.U32(f.user).U32(f.platform).U32(1).U32(0).U32(f.bones).U32(8).U32(1).U32(2);
      if (v >= 0x00010011) b.U32(f.uvSource);
      if (v >= 0x00010007) b.U32(f.fallback).U32(f.required);
    }
    if (v >= 0x00010006) b.U32(0);
    b.Text("Pos");
    b.U32(1).U32(1).U32(0).U32(13).U32(1).Text("");  // render states: ALPHABLENDENABLE 1
    if (v >= 0x00010013) {
      b.U32(0).U32(0).U32(0);  // three empty map lists
    } else {
      b.U32(0).U32(0);  // no pixel map, no vertex map
    }
    b.U32(1);  // one pass
    b.Text("P0");
    if (v >= 0x00010006) b.U32(0);
    b.U32(0);  // no render states
    Block(b, v, "pixel");
    b.U32(0);  // no pixel maps (an empty list, or no single map)
    Block(b, v, "vertex");
    b.U32(0);
    if (v >= 0x00010013) {
      Block(b, v, "geometry");
      b.U32(0);
    }
    b.U32(f.passSoftwareVP);
    b.U32(1).Text("Base").U32(0).U32(0x00200000u).U32(0).U32(0).U32(1);
    for (int i = 0; i < 16; ++i) b.F32(float(i + 1));
    b.U32(0x10000000u).Text("G");
    if (v >= 0x00010009) b.U32(f.stageObjectFlags);
    if (v >= 0x00010014) b.U32(1).Text("T").U32(1).U32(0x10000005u).U16(f.textureObjectFlags);
    if (v >= 0x00010007) b.U32(f.implementationSoftwareVP);
    return b.Bytes();
  }

private:
  static void Block(niftest::NifByteBuilder& b, uint32_t v, const std::string& kind) {
    if (v == 0x00010001) {
      b.Text(kind + ".dx9");
    } else {
      if (v < 0x00010008) b.Text("dropped").Text("dropped");
      b.Text(kind + ".dx9");
      if (v >= 0x00010008) b.Text(kind + ".xenon");
      if (v >= 0x00010012) b.Text(kind + ".ps3");
      if (v >= 0x00010013) b.Text(kind + ".d3d10");
    }
    if (kind == "pixel" && v < 0x00010002) return;
    b.Text("main" + kind).Text("t" + kind);
  }
};

}  // namespace nsbfixture
