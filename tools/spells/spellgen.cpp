// Writes the sample "Spell.data": spellgen <file>. Five spell-property entries (1001 a spell on
// one enemy, 1002 a ground circle with its decal, the role's two late-taught spells on one enemy,
// the role's normal attack on itself, so that its skill-bar slot casts without a target), then nine
// cinematics: "spell_select.cmt" (an event and an effect on "Shadow.nif"), "levelup.cmt" (a
// camera shake, a highlight and the stand action for a second), "buff_glow.cmt" (a character tint), "1001_Attack.cmt" (the
// attack of spell 1001: its hit key at 0.2 s, the caster tinted red for 1.5 s and the glow
// "SpellGlow.nif" on it meanwhile, the caster drawn in the highlight effect "HighLightActor"
// for its first 0.1 s, before the hit, a beam from the caster's hand to the target's chest and
// the sparks at its feet drawn as streaks), "1101_Attack.cmt" (the role's normal attack: the trail of
// her sword for 3 s) and the sample
// buff's status cinematic "status<effect number>.cmt" (the character tinted magenta while it lasts),
// "status500000006.cmt", the glow of a prestige change, and "SpellLevelUp.cmt", the glow of a
// spell learned, then "SwordSparks.cmt", the sword sparks at the role's side for 3 s, and the wheel
// instance's ring cinematics (tools/nif/SampleWheel.h): "OuterRingEffect0.cmt" to "17", each its slot's
// lamp for a flash, "InnerRingEffect0.cmt" to "4", each its room's lamp until stopped, and
// "HMG_RandWheel_Rune.cmt", the lit hub.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/nif/SampleWheel.h"
#include "tools/rbin/SampleTables.h"
#include "tools/spells/SpellDataWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: spellgen <file>\n");
    return 2;
  }
  SpellDataWriter writer;
  writer.U32(5);
  // key, type, target kind, relation kind, integer, time; fly: speed, height, bone, spread, kind,
  // amplitudes, word, target mode; flags A, lock, follow; integer C; flag D; fly model and text;
  // burst-soul time, owner mode, at once; area shape, word, decal, width, length, decal 2; flag E.
  writer.Items(SpellDataWriter::PropertyLayout(), 0,
               {1001, 0, 1, 1, 0, 0.3, 800, 60, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0.4, 0, 1, 0, 0, 0, 0, 0, 0, 0},
               std::vector<std::string>(32));
  std::vector<std::string> ground(32);
  ground[27] = "Decal_Circle.dds";
  writer.Items(SpellDataWriter::PropertyLayout(), 0,
               {1002, 1, 5, 1, 0, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.4, 1, 0, 1, 0, 0, 300, 300, 0, 0},
               ground);
  writer.Items(SpellDataWriter::PropertyLayout(), 0,
               {double(rbin::kSampleLateSpell), 0, 1, 1, 0, 0.3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0.4, 0, 1, 0, 0, 0, 0, 0, 0, 0},
               std::vector<std::string>(32));
  writer.Items(SpellDataWriter::PropertyLayout(), 0,
               {double(rbin::kSampleNewObtainSpell), 0, 1, 1, 0, 0.3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0.4, 0, 1, 0, 0, 0, 0, 0, 0, 0},
               std::vector<std::string>(32));
  writer.Items(SpellDataWriter::PropertyLayout(), 0,
               {double(rbin::kSampleAttackSpell), 0, 0, 0, 0, 0.3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0.4, 0, 1, 0, 0, 0, 0, 0, 0, 0},
               std::vector<std::string>(32));
  writer.PackCount(9 + samplewheel::kOuterSlots + samplewheel::kInnerRooms + 1);

  writer.Record("spell_select.cmt", 2);
  writer.LayerHeader(0, 1, {0}).Tail(false, 1).Key(0, 0.0f, 1, {1});
  // Effect: file, bone, reserved, three capture flags, offset, rotation, scale 1, no random; on the
  // unit itself (target mode 0: mode 1 would put it on the unit's companion).
  writer.LayerHeader(2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.2, 0, 0, 0, 1},
                     {"Shadow.nif", ""});
  writer.Tail(false, 2).Key(2, 0.0f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}).Key(2, 1.5f, 0, {0, 0, 20, 0, 0, 90, 2, 2, 2, 1, 1});

  writer.Record("levelup.cmt", 3);
  writer.LayerHeader(7, 0, {0.6f, 2, 2, 4, 20, 20, 30, 0, 0, 0, 0.5, 0.5, 0, 15, 15, 0, 0, 0, 0, 500, 2000});
  writer.Tail(false, 0);
  writer.LayerHeader(12, 0, {1.0, 1.0, 0.85, 0.3, 1.0}).Tail(false, 2);
  writer.Key(12, 0.0f, 0, {1, 1, 1, 1}).Key(12, 1.0f, 0, {1, 1, 1, 0});
  // The caster's stand action (100) for a second: its start and end reach the scripts.
  writer.LayerHeader(1, 0, {100, 0, 2, 1.0, 1}).Tail(false, 2);
  writer.Key(1, 0.0f, 0, {0, 0}).Key(1, 1.0f, 0, {0, 0});

  writer.Record("buff_glow.cmt", 1);
  writer.LayerHeader(4, 0, {1}, {"", ""}).Tail(false, 2);
  writer.Key(4, 0.0f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0});
  writer.Key(4, 1.0f, 0, {0, 0, 0, 0, 0, 0, 1, 0.6, 0.8, 1, 1, 0, 0, 0, 0, 0, 0});

  writer.Record("1001_Attack.cmt", 6);
  // Shader: its name, then five unused parameter slots (id -1, no value); it ends at 0.1 s and
  // restores the default shader. First, so that one long update still ends it before the hit.
  std::vector<std::string> shader(11);
  shader[0] = "HighLightActor";
  writer.LayerHeader(13, 0, {0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0}, shader);
  writer.Tail(false, 2).Key(13, 0.0f, 0).Key(13, 0.1f, 0);
  // Event key: kind 0 (a hit on the cinematic's target), its name, four values.
  writer.LayerHeader(0, 3, {0}).Tail(false, 1).Key(0, 0.2f, 3, {0, 0, 0, 0, 0, 0});
  // Character keys: offset, unused, scale, colour, then the flags and the action value.
  writer.LayerHeader(4, 3, {0}, {"", ""}).Tail(false, 2);
  writer.Key(4, 0.0f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 0.3, 0.3, 1, 0, 0, 0, 0, 0, 0});
  writer.Key(4, 1.5f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 0.3, 0.3, 1, 0, 0, 0, 0, 0, 0});
  // The glow at the caster's feet, on its root bone "Bip01" (so it follows the caster as it
  // moves), for the cast's 1.5 s, fading out after.
  writer.LayerHeader(2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.2, 0, 0, 0, 1},
                     {"SpellGlow.nif", "Bip01"});
  writer.Tail(false, 2).Key(2, 0.0f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}).Key(2, 1.5f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1});
  // The beam from the caster's right hand to the target's chest ("ChainBeam.dds"): blended by its
  // alpha, tile length 100, segment length 10, one texture. It grows over 0.5 s, holds, and
  // retracts into the target by 1.5 s; 60 wide, bowed by up to 40 to one side.
  writer.LayerHeader(8, 0, {0, 1, 0, 0, 7, 6, 0, 0, 0, 100, 10, 0, 0, 0, 0.01, 0},
                     {"ChainBeam.dds", "", "", "", "", "", "", "Bip01 R Hand", "Bip01 Spine1", "", "", "", "", ""});
  writer.Tail(false, 4);
  // Keys: progress, width, bend, rebuild rate, texture offset, rotation and scale.
  const float beamKeys[4][2] = {{0.0f, 0.05f}, {0.5f, 1.0f}, {1.1f, 1.0f}, {1.5f, 2.0f}};
  for (const auto& key : beamKeys) writer.Key(8, key[0], 0, {key[1], 60, 40, 0, 0, 0, 0, 1, 1});
  // The sparks drawn as streaks ("sparks.nif", a particle layer: streaks 4 x their velocity) at
  // the caster's feet for the cast's 1.5 s.
  writer.LayerHeader(2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 4, 0, 0, 0, 1},
                     {"sparks.nif", "Bip01"});
  writer.Tail(false, 2).Key(2, 0.0f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}).Key(2, 1.5f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1});

  // The role's normal attack: her sword's trail on for 3 s from the attack's start.
  writer.Record(std::to_string(rbin::kSampleAttackSpell) + "_Attack.cmt", 1);
  writer.LayerHeader(3, 4, {0, 0, 0, 3.0}, {"", "", ""}).Tail(false, 1).Key(3, 0.0f, 0);

  // The sample buff's status: an endless character layer holding the magenta tint.
  writer.Record("status" + std::to_string(rbin::kSampleBuffEffect) + ".cmt", 1);
  const float* tint = rbin::kSampleBuffTint;
  writer.LayerHeader(4, 0, {1}, {"", ""}).Tail(false, 2);
  writer.Key(4, 0.0f, 0, {0, 0, 0, 0, 0, 0, 1, tint[0], tint[1], tint[2], 1, 0, 0, 0, 0, 0, 0});
  writer.Key(4, 1.0f, 0, {0, 0, 0, 0, 0, 0, 1, tint[0], tint[1], tint[2], 1, 0, 0, 0, 0, 0, 0});

  // A prestige level reached: the character glows gold for a second.
  writer.Record("status500000006.cmt", 1);
  writer.LayerHeader(4, 0, {1}, {"", ""}).Tail(false, 2);
  writer.Key(4, 0.0f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 0.85, 0.3, 1, 0, 0, 0, 0, 0, 0});
  writer.Key(4, 1.0f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0});

  // A spell learned: the character glows pale blue for a second.
  writer.Record("SpellLevelUp.cmt", 1);
  writer.LayerHeader(4, 0, {1}, {"", ""}).Tail(false, 2);
  writer.Key(4, 0.0f, 0, {0, 0, 0, 0, 0, 0, 1, 0.6, 0.8, 1, 1, 0, 0, 0, 0, 0, 0});
  writer.Key(4, 1.0f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0});

  // The sword sparks on the role: the blade with its cubes at her side for 3 s.
  writer.Record("SwordSparks.cmt", 1);
  writer.LayerHeader(2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.2, 0, 0, 0, 1},
                     {"SwordSparks.nif", "Bip01"});
  writer.Tail(false, 2).Key(2, 0.0f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}).Key(2, 3.0f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1});

  // The wheel's lamps: one effect layer on the wheel board's hub, its lamp moved to the slot
  // (header offset), shown from the first key to the last.
  const auto lamp = [&writer](const std::string& name, const char* model, float x, float y, float seconds) {
    writer.Record(name, 1);
    writer.LayerHeader(2, 2, {0, 0, 0, 0, 0, 0, x, y, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.2, 0, 0, 0, 1},
                       {model, samplewheel::kWheelHubNode});
    writer.Tail(false, 2).Key(2, 0.0f, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}).Key(2, seconds, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1});
  };
  using namespace samplewheel;
  constexpr float kLit = 3600.0f;  // the rings' lamps stay until the wheel stops them
  for (int n = 0; n < kOuterSlots; ++n) {
    float x = 0.0f, y = 0.0f;
    LampAt(kSlotRadius, n, kOuterSlots, x, y);
    lamp("OuterRingEffect" + std::to_string(n) + ".cmt", "WheelSlot.nif", x, y, kSlotFlash);
  }
  for (int n = 0; n < kInnerRooms; ++n) {
    float x = 0.0f, y = 0.0f;
    LampAt(kRoomRadius, n, kInnerRooms, x, y);
    lamp("InnerRingEffect" + std::to_string(n) + ".cmt", "WheelRoom.nif", x, y, kLit);
  }
  lamp("HMG_RandWheel_Rune.cmt", "WheelRune.nif", 0.0f, 0.0f, kLit);

  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  const bool ok = std::fwrite(writer.Bytes().data(), 1, writer.Size(), file) == writer.Size();
  if (std::fclose(file) != 0 || !ok) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
