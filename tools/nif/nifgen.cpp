// Writes the sample data's effect models, the footprint atlas and characters, the model effects
// that textured models name, the grey canvas effect, the post-process chain's full-screen effects,
// and the sample world's static models, sky dome and rain boards:
// nifgen <Effect folder> <Marks folder> [<Actor folder> <Monster folder> [<Shader folder> [<Scene folder>
// [<Avatar folder>]]]] (the scene folder gets "Model", "Sky" and "Weather", the avatar folder the
// characters' gloss environment "EvnG.DDS" and their armour parts, the effect folder the armour's
// glow).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scenegraph/animation/NiAnimationRegisterClasses.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tools/image/ImageWriters.h"
#include "tools/image/SampleFootprints.h"
#include "tools/image/SampleSelectionRing.h"
#include "tools/nif/CanvasEffectWriter.h"
#include "tools/nif/EffectModels.h"
#include "tools/nif/ModelEffectWriter.h"
#include "tools/nif/PostEffectWriter.h"
#include "tools/nif/SampleArmour.h"
#include "tools/nif/SampleWheel.h"
#include "tools/nif/SampleActors.h"
#include "tools/nif/WorldModels.h"
#include "tools/map/SampleWorldMap.h"

namespace {

using namespace imagewriter;

bool SaveDds(const DdsFile& dds, const std::string& path) {
  const std::vector<uint8_t> bytes = WriteDds(dds);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// The selection ring "Selection.dds" (tools/image/SampleSelectionRing.h), A8R8G8B8.
bool WriteSelectionRing(const std::string& path) {
  constexpr uint32_t kSide = sampleselection::kSide;
  DdsFile dds = DdsWithMasks(32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, kSide, kSide);
  dds.data.assign(size_t(kSide) * kSide * 4, 0);
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      const uint32_t texel = sampleselection::Texel(int(x), int(y));
      uint8_t* p = dds.data.data() + (size_t(y) * kSide + x) * 4;
      for (int c = 0; c < 4; ++c) p[c] = uint8_t(texel >> (8 * c));  // b, g, r, a
    }
  }
  return SaveDds(dds, path);
}

// The footprints' atlas "footmark.dds" (SampleFootprints.h).
bool WriteFootprintAtlas(const std::string& path) {
  const std::vector<uint8_t> bytes = samplefootprints::AtlasDds();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// The characters' gloss environment "EvnG.DDS": a sky over a horizon over warm ground, 64 x 64,
// A8R8G8B8, as a sphere map would show it from the middle outwards.
bool WriteGlossEnvironment(const std::string& path) {
  constexpr uint32_t kSide = 64;
  DdsFile dds = DdsWithMasks(32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, kSide, kSide);
  dds.data.assign(size_t(kSide) * kSide * 4, 0);
  for (uint32_t y = 0; y < kSide; ++y) {
    const float t = (float(y) + 0.5f) / float(kSide);  // 0 at the top
    // Sky blue to a pale horizon at the middle, then ochre ground.
    const float sky[3] = {0.45f + 0.45f * t, 0.6f + 0.3f * t, 0.85f + 0.1f * t};
    const float ground[3] = {0.55f - 0.25f * (t - 0.5f), 0.45f - 0.25f * (t - 0.5f), 0.3f - 0.15f * (t - 0.5f)};
    const float* c = t < 0.5f ? sky : ground;
    for (uint32_t x = 0; x < kSide; ++x) {
      uint8_t* p = dds.data.data() + (size_t(y) * kSide + x) * 4;
      p[0] = uint8_t(c[2] * 255.0f);
      p[1] = uint8_t(c[1] * 255.0f);
      p[2] = uint8_t(c[0] * 255.0f);
      p[3] = 255;
    }
  }
  return SaveDds(dds, path);
}

// The sword's trail "SwordTrail.Dds": pale blue, brightest along the blade's tip, 32 x 8, A8R8G8B8.
bool WriteSwordTrail(const std::string& path) {
  constexpr uint32_t kWidth = 32, kHeight = 8;
  DdsFile dds = DdsWithMasks(32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, kWidth, kHeight);
  dds.data.assign(size_t(kWidth) * kHeight * 4, 0);
  for (uint32_t y = 0; y < kHeight; ++y) {
    const float t = 0.5f + 0.5f * (float(y) + 0.5f) / float(kHeight);  // the base edge at the top
    for (uint32_t x = 0; x < kWidth; ++x) {
      uint8_t* p = dds.data.data() + (size_t(y) * kWidth + x) * 4;
      p[0] = uint8_t(255.0f * t);
      p[1] = uint8_t(230.0f * t);
      p[2] = uint8_t(190.0f * t);
      p[3] = 255;
    }
  }
  return SaveDds(dds, path);
}

// The cast's beam: opaque in its middle rows, fading towards both edges.
bool WriteChainBeam(const std::string& path) {
  constexpr uint32_t kWidth = 32, kHeight = 8;
  constexpr uint8_t kAlpha[kHeight] = {40, 128, 255, 255, 255, 255, 128, 40};
  DdsFile dds = DdsWithMasks(32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, kWidth, kHeight);
  dds.data.assign(size_t(kWidth) * kHeight * 4, 0);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      uint8_t* p = dds.data.data() + (size_t(y) * kWidth + x) * 4;
      p[0] = uint8_t(std::lround(kChainBeamColour[2] * 255.0f));
      p[1] = uint8_t(std::lround(kChainBeamColour[1] * 255.0f));
      p[2] = uint8_t(std::lround(kChainBeamColour[0] * 255.0f));
      p[3] = kAlpha[y];
    }
  return SaveDds(dds, path);
}

// Each model effect, the grey canvas effect and each full-screen effect in Shader1D, Shader2D and
// Shader3D under the folder.
bool WriteModelEffects(const std::string& shaderFolder) {
  for (const char* level : {"Shader1D", "Shader2D", "Shader3D"}) {
    for (const char* name : modelfx::kNames) {
      std::ofstream out(shaderFolder + "/" + level + "/" + name + ".fxo", std::ios::binary);
      out << modelfx::Effect(name);
      if (!out) return false;
    }
    for (const char* name : modelfx::kSkinnedNames) {
      std::ofstream out(shaderFolder + "/" + level + "/" + name + ".fxo", std::ios::binary);
      out << modelfx::SkinnedEffect(name);
      if (!out) return false;
    }
    for (const modelfx::DepthEffect& effect : modelfx::kDepthEffects) {
      std::ofstream out(shaderFolder + "/" + level + "/" + effect.name + ".fxo", std::ios::binary);
      out << modelfx::DepthEffectSource(effect);
      if (!out) return false;
    }
    const auto writeActorEffect = [&](const modelfx::ActorEffect& effect) {
      std::ofstream out(shaderFolder + "/" + level + "/" + effect.name + ".fxo", std::ios::binary);
      out << modelfx::ActorEffectSource(effect);
      return bool(out);
    };
    for (const modelfx::ActorEffect& effect : modelfx::kActorEffects)
      if (!writeActorEffect(effect)) return false;
    for (const modelfx::ActorEffect& effect : modelfx::kSeenThroughEffects)
      if (!writeActorEffect(effect)) return false;
    {
      std::ofstream out(shaderFolder + "/" + level + "/" + canvasfx::kIncinerate + ".fxo", std::ios::binary);
      out << canvasfx::IncinerateEffect();
      if (!out) return false;
    }
    for (const char* name : postfx::kNames) {
      std::ofstream out(shaderFolder + "/" + level + "/" + name + ".fxo", std::ios::binary);
      out << postfx::Effect(name);
      if (!out) return false;
    }
  }
  return true;
}

// The clothes of the five careers' characters: ochre, crimson, violet, teal and ivory.
constexpr float kCareerClothes[5][3] = {
    {0.8f, 0.55f, 0.3f}, {0.7f, 0.15f, 0.15f}, {0.5f, 0.3f, 0.7f}, {0.15f, 0.55f, 0.6f}, {0.85f, 0.82f, 0.72f}};

// The static models, the sky dome and the rain boards under the scene folder.
bool WriteWorldModels(const std::string& sceneFolder) {
  std::error_code ec;
  for (const char* sub : {"/Model", "/Sky", "/Weather"}) std::filesystem::create_directories(sceneFolder + sub, ec);
  if (ec) return false;
  const std::string models = sceneFolder + "/Model/";
  return WriteNifFile(BuildTreeModel(520.0f, 0), models + "tree01.nif") &&
         WriteNifFile(BuildTreeModel(680.0f, 1), models + "tree02.nif") &&
         WriteNifFile(BuildTreeModel(820.0f, 2), models + "tree03.nif") &&
         WriteNifFile(BuildRockModel(90.0f, 0), models + "rock01.nif") &&
         WriteNifFile(BuildRockModel(150.0f, 1), models + "rock02.nif") &&
         WriteNifFile(BuildHouseModel(), models + "house.nif") &&
         WriteNifFile(BuildSteleModel(), models + "stele.nif") &&
         WriteNifFile(BuildMarkerModel(), models + "marker.nif") &&
         WriteNifFile(BuildKiteModel(), models + "kite.nif") &&
         WriteNifFile(BuildSparksModel(), models + "sparks.nif") &&
         WriteNifFile(BuildSkyModel(), sceneFolder + "/Sky/" + mapgen::kSkyFile) &&
         WriteNifFile(BuildRainModel(), sceneFolder + "/Weather/" + mapgen::kRainFile);
}

// The sample wheel's lamps: its slots', its rooms' and its hub's.
bool WriteWheelLamps(const std::string& effectFolder) {
  using namespace samplewheel;
  const float z = kWheelLift + kLampLift;
  return WriteNifFile(BuildWheelLampModel("WheelSlot", kSlotHalf, z, kSlotColour), effectFolder + "/WheelSlot.nif") &&
         WriteNifFile(BuildWheelLampModel("WheelRoom", kRoomHalf, z, kRoomColour), effectFolder + "/WheelRoom.nif") &&
         WriteNifFile(BuildWheelLampModel("WheelRune", kRuneHalf, z, kRuneColour), effectFolder + "/WheelRune.nif");
}

// The click-to-move mark, the spell glow, the quest arrow, the set light, the cast's beam texture
// and sparks, the sword sparks, the wheel's lamps, the totem's ring marker and, in the "Weapons" folder beside the effect folder, the sample sword and its trail's
// texture.
bool WriteSampleEffectKinds(const std::string& effectFolder, const std::string& marksFolder) {
  std::filesystem::path effect(effectFolder);
  if (!effect.has_filename()) effect = effect.parent_path();
  const std::string weapons = effect.parent_path().string() + "/Weapons";
  std::error_code ec;
  std::filesystem::create_directories(weapons, ec);
  return !ec && WriteNifFile(BuildPickMarkModel(), marksFolder + "/PickMark.nif") &&
         WriteNifFile(BuildSpellGlowModel(), effectFolder + "/SpellGlow.nif") &&
         WriteNifFile(BuildQuestArrowModel(), effectFolder + "/Arrow_FX_01(root).nif") &&
         WriteNifFile(BuildSetLightModel(), effectFolder + "/SetLight.nif") &&
         WriteNifFile(BuildSwordModel(), weapons + "/Sword.nif") && WriteSwordTrail(weapons + "/SwordTrail.Dds") &&
         WriteChainBeam(effectFolder + "/" + kChainBeamTexture) &&
         WriteNifFile(BuildSparksModel(), effectFolder + "/" + kCastSparksModel) &&
         WriteNifFile(BuildSwordSparksModel(), effectFolder + "/" + kSwordSparksModel) &&
         WriteWheelLamps(effectFolder) &&
         WriteNifFile(BuildWheelLampModel("TotemRune", kTotemRuneHalf, kTotemRuneLift, kTotemRuneColour),
                      effectFolder + "/" + kTotemRuneModel);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5 && argc != 6 && argc != 7 && argc != 8) {
    std::fprintf(stderr,
                 "usage: nifgen <Effect folder> <Marks folder> [<Actor folder> <Monster folder> [<Shader folder> [<Scene "
                 "folder> [<Avatar folder>]]]]\n");
    return 2;
  }
  NiRenderInstallStartupHooks();
  if (!NiEngineStartup(nullptr)) return 1;
  NiAnimationRegisterClasses();
  bool ok = true;
  {
    NiPointer<NiNode> shadow = BuildShadowModel();
    NiPointer<NiNode> spray = BuildSprayModel();
    NiPointer<NiNode> showcase = BuildShowcaseModel();
    ok = WriteNifFile(shadow, std::string(argv[1]) + "/Shadow.nif") &&
         WriteNifFile(showcase, std::string(argv[1]) + "/Showcase.nif") &&
         WriteNifFile(BuildCustomTitleModel(), std::string(argv[1]) + "/" + kCustomTitleModel) &&
         WriteNifFile(spray, std::string(argv[2]) + "/Spray.nif") &&
         WriteSelectionRing(std::string(argv[1]) + "/Selection.dds") &&
         WriteFootprintAtlas(std::string(argv[1]) + "/footmark.dds");
    ok = ok && WriteSampleEffectKinds(argv[1], argv[2]);
    if (ok && argc >= 5) {
      // Each career's folder and model ("Hero\Hero.KFM", its login pose set "Hero_Login.KFM"; the
      // other careers "Hero1" to "Hero4", as the character script names them) in its own clothes,
      // its women's beside it ("HeroF" …, a woman's body), and the sample monster.
      for (size_t career = 0; ok && career < std::size(kCareerClothes); ++career)
        for (const bool female : {false, true}) {
          const std::string name = (career == 0 ? "Hero" : "Hero" + std::to_string(career)) + (female ? "F" : "");
          const std::string folder = std::string(argv[3]) + "/" + name;
          std::error_code ec;
          std::filesystem::create_directories(folder, ec);
          const float* c = kCareerClothes[career];
          ok = ok && !ec &&
               WriteSampleCharacter(folder, name, c[0], c[1], c[2], {100, 200, 300, 2000, 2100, 2200, 2300, 2400},
                                    {name + "_Login.KFM"}, female);
        }
      ok = ok && WriteSampleCharacter(argv[4], "M001", 0.35f, 0.6f, 0.3f, {100, 200, 300}, {});
      // The sample KFM name is lower-case "M001.kfm".
      if (ok) std::rename((std::string(argv[4]) + "/M001.KFM").c_str(), (std::string(argv[4]) + "/M001.kfm").c_str());
      // The sample NPC's model, where the NPC looks find monster models ("Monster\N001.kfm" in the
      // actor folder), in blue.
      const std::string npcFolder = std::string(argv[3]) + "/Monster";
      std::error_code ec;
      std::filesystem::create_directories(npcFolder, ec);
      ok = ok && !ec && WriteSampleCharacter(npcFolder, "N001", 0.25f, 0.35f, 0.8f, {100, 200, 300}, {});
      if (ok) std::rename((npcFolder + "/N001.KFM").c_str(), (npcFolder + "/N001.kfm").c_str());
      // The sample companion that the role and the mate summon.
      ok = ok && WriteSampleCharacterAt(npcFolder, "M001", kSampleCompanionClothes,
                                        GePoint3{kSampleCompanionSide, 0.0f, 0.0f}, {100, 200, 300});
      if (ok) std::rename((npcFolder + "/M001.KFM").c_str(), (npcFolder + "/M001.kfm").c_str());
      // The sprite that circles the ferryman.
      ok = ok && WriteSampleCharacterAt(npcFolder, "S001", kSampleSpriteClothes, GePoint3{0.0f, 0.0f, 0.0f},
                                        {100, 200, 300}, kSampleSpriteScale);
      if (ok) std::rename((npcFolder + "/S001.KFM").c_str(), (npcFolder + "/S001.kfm").c_str());
      // The sample mount's model, which the mount views show.
      ok = ok && WriteSampleCharacterAt(npcFolder, "H001", kSampleMountClothes, GePoint3{0.0f, 0.0f, 0.0f},
                                        {100, 200, 300});
      if (ok) std::rename((npcFolder + "/H001.KFM").c_str(), (npcFolder + "/H001.kfm").c_str());
      // The wheel instance's wheel board (a mesh look).
      ok = ok && WriteNifFile(BuildWheelBoardModel(), npcFolder + "/Wheel.nif");
      // The money drop the sample server lays beside the role ("Trophy\Money.nif", the sample
      // scripts' money model).
      const std::string trophyFolder = std::string(argv[3]) + "/Trophy";
      std::filesystem::create_directories(trophyFolder, ec);
      ok = ok && !ec && WriteNifFile(BuildMoneyModel(), trophyFolder + "/Money.nif");
      // The map models the sample map's artist file places as entities.
      const std::string mapModels = std::string(argv[3]) + "/" + kMapModelFolder;
      std::filesystem::create_directories(mapModels, ec);
      ok = ok && !ec && WriteNifFile(BuildSignpostModel(), mapModels + "/signpost.nif") &&
           WriteNifFile(BuildBarrelModel(), mapModels + "/barrel.nif");
    }
    if (ok && argc >= 6) ok = WriteModelEffects(argv[5]);
    if (ok && argc >= 7) ok = WriteWorldModels(argv[6]);
    if (ok && argc == 8) ok = WriteGlossEnvironment(std::string(argv[7]) + "/EvnG.DDS");
    if (ok && argc == 8) ok = samplearmour::WriteSampleArmour(argv[7], argv[1]);
  }
  NiAnimationUnregisterClasses();
  NiEngineShutdown();
  if (!ok) std::fprintf(stderr, "nifgen: cannot write the sample models\n");
  return ok ? 0 : 1;
}
