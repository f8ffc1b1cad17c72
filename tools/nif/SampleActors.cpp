/*
 * Builds small animated figures in memory and writes character sets to disk as a NIF model, one
 * .kf per sequence code and text KFMs that tie them together. BuildSampleBody and BuildSampleClip
 * make a flat figure and a clip that moves it, linked only by the node name "Spine". The two
 * file-writing entry points use the skinned humanoid and its clips instead, and both end in
 * WriteCharacterFiles. Names must agree across the model, clips and KFM text, because the KFM
 * refers to its files by name.
 */
#include "tools/nif/SampleActors.h"

#include <fstream>

#include "scenegraph/animation/NiControllerSequence.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiTextKeyExtraData.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "tools/nif/EffectModels.h"
#include "tools/nif/Humanoid.h"

namespace {

// An upright square of half side `half` centred at (0, 0, z), drawn from both sides; facing the
// y axis, or the x axis when `across`; textured with `base`.
NiTriShape* Square(const char* name, float half, float z, NiSourceTexture* base, bool across = false) {
  std::vector<GePoint3> points = {{-half, 0, z - half}, {half, 0, z - half}, {half, 0, z + half},
                                  {-half, 0, z + half}};
  // Swapping x into y turns the quad onto the plane x = 0 while heights, texture coordinates and
  // vertex order stay as they are.
  if (across)
    for (GePoint3& p : points) p = GePoint3{0, p.x, p.z};
  const std::vector<GePoint3> normals(4, across ? GePoint3{1, 0, 0} : GePoint3{0, 1, 0});
  const std::vector<NiTexCoord> uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // The last two triangles repeat the first two with reversed winding, so the square survives
  // back-face culling from behind. Both sides share the same four vertices and normals, so the
  // back is lit as the front is.
  const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  auto* shape = new NiTriShape(new NiTriShapeData(4, EngineArray(points), EngineArray(normals), nullptr,
                                                  EngineArray(uvs), 1, 0, 4, EngineArray(triangles)));
  shape->SetName(name);
  auto* material = new NiMaterialProperty;
  material->SetAmbientColor(NiColor{1, 1, 1});
  material->SetDiffuseColor(NiColor{1, 1, 1});
  material->SetSpecularColor(NiColor{0, 0, 0});
  material->SetEmittance(NiColor{0, 0, 0});
  shape->AddProperty(material);
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(base, 0));
  texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
  shape->AddProperty(texturing);
  return shape;
}

}  // namespace

NiPointer<NiNode> BuildSampleBody(float red, float green, float blue) {
  constexpr uint32_t kSide = kSampleBodyTextureSide;
  NiPointer<NiPixelData> pixels = new NiPixelData(kSide, kSide, NiPixelFormatDesc::RGBA32);
  uint8_t* p = pixels->GetPixels();
  // p steps four bytes per texel, row by row, so the loops must keep y outside x. With red 0.8,
  // rows 0 to 2 store 204 and row 3 stores 102.
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x, p += 4) SampleBodyTexel(red, green, blue, x, y, p);
  NiPointer<NiSourceTexture> colour = HeldTexture(pixels);
  NiPointer<NiNode> scene = new NiNode;
  scene->SetName("Scene");
  NiNode* bip = new NiNode;
  bip->SetName("Bip01");
  NiNode* spine = new NiNode;
  spine->SetName("Spine");
  // Heights are baked into the vertices and "Spine" stays at the origin: the legs span z 5 to 55,
  // the chest 65 to 125 and the head 145 to 175. A position key on "Spine" therefore moves all the
  // squares together.
  spine->AttachChild(Square("Legs", 25.0f, 30.0f, colour));
  spine->AttachChild(Square("Chest", 30.0f, 95.0f, colour));
  spine->AttachChild(Square("Head", 15.0f, 160.0f, colour));
  // The same body seen from the side (the world camera may look along either axis).
  spine->AttachChild(Square("LegsSide", 25.0f, 30.0f, colour, true));
  spine->AttachChild(Square("ChestSide", 30.0f, 95.0f, colour, true));
  spine->AttachChild(Square("HeadSide", 15.0f, 160.0f, colour, true));
  bip->AttachChild(spine);
  scene->AttachChild(bip);
  scene->Update(0.0f, false);
  return scene;
}

// The sequence name "clip<code>" is the one SampleKfmText writes for the same code, so change both
// together. The first and last keys are equal, so the loop closes without a jump. With length 2
// and lift 10, the height is 5 at time 0.5, 10 at 1 and 0 again at 2.
NiPointer<NiControllerSequence> BuildSampleClip(uint32_t code, float length, float lift) {
  NiPointer<NiControllerSequence> clip =
      new NiControllerSequence(NiInternedString(("clip" + std::to_string(code)).c_str()), 0, 4);
  clip->SetKeyRange(0.0f, length);
  clip->SetCycleType(NiControllerSequence::LOOP);
  clip->SetTextKeys(new NiTextKeyExtraData({NiTextKey{0.0f, NiInternedString("start")},
                                            NiTextKey{length, NiInternedString("end")}}));
  // The cast holds only while the content and key type asked for here match Point3Key; the count 3
  // and LINKEY must also match the ReplacePositionKeys call below.
  auto* keys = static_cast<Point3Key*>(NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::LINKEY).CreateKeyArray(3));
  keys[0].m_fTime = 0.0f;
  keys[0].m_kValue = GePoint3{0, 0, 0};
  keys[1].m_fTime = length * 0.5f;
  keys[1].m_kValue = GePoint3{0, 0, lift};
  keys[2].m_fTime = length;
  keys[2].m_kValue = GePoint3{0, 0, 0};
  NiPointer<NiTransformData> data = new NiTransformData;
  data->ReplacePositionKeys(keys, 3, AnimKey::LINKEY);
  NiControllerSequence::BlockTag tag;
  // The target is found by name, so this must equal the node name set in BuildSampleBody.
  tag.m_kAVObjectName = "Spine";
  tag.m_kCtlrType = "NiTransformController";
  clip->AddBlock(new NiTransformInterpolator(data), tag);
  return clip;
}

// Codes {1, 2} give two ANIMATION entries with one TRANSITION each; a single code gives none, and
// an empty list leaves just the header and the end line. The strings go in as given between #
// separators, so they must not contain that character.
std::string SampleKfmText(const std::string& name, const std::string& model, const std::vector<uint32_t>& codes) {
  std::string text = ";Meshwork KFM File Version 1.1.0.0\nMODEL#" + model + "#Bip01#\n";
  for (uint32_t code : codes) {
    const std::string c = std::to_string(code);
    text += "ANIMATION#EVENTCODE " + c + "#clip" + c + "#" + name + "_" + c + ".kf#INDEX 0#\n";
    // Every clip blends into every other over a fifth of a second (without a transition the
    // actor manager keeps playing the clip it has).
    for (uint32_t to : codes) {
      if (to != code)
        text += "\tTRANSITION#EVENTCODE " + std::to_string(to) +
                "#TYPE BLEND#DURATION 0.2#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0#\n";
    }
  }
  return text + "END_KFM_FILE\n";
}

namespace {
// Stops at the first failure and leaves the files already written in place. The folder must exist
// beforehand, as nothing here creates it.
bool WriteCharacterFiles(const std::string& folder, const std::string& name, NiNode* model,
                         const std::vector<uint32_t>& codes, const std::vector<std::string>& extraKfms) {
  if (!WriteNifFile(model, folder + "/" + name + ".nif")) return false;
  // The file name pattern must stay the same as in SampleKfmText, which names these clips.
  for (uint32_t code : codes)
    if (!WriteNifFile(BuildHumanoidClip(code), folder + "/" + name + "_" + std::to_string(code) + ".kf")) return false;
  const std::string kfm = SampleKfmText(name, name + ".nif", codes);
  // Extra names are used as given, so they carry their own extension.
  std::vector<std::string> files = {name + ".KFM"};
  files.insert(files.end(), extraKfms.begin(), extraKfms.end());
  for (const std::string& file : files) {
    std::ofstream out(folder + "/" + file, std::ios::binary);
    out << kfm;
    // Also catches a file that could not be opened, since writing to such a stream leaves it
    // failed.
    if (!out) return false;
  }
  return true;
}
}  // namespace

bool WriteSampleCharacter(const std::string& folder, const std::string& name, float red, float green, float blue,
                          const std::vector<uint32_t>& codes, const std::vector<std::string>& extraKfms, bool female) {
  const float clothes[3] = {red, green, blue};
  return WriteCharacterFiles(folder, name, BuildHumanoid(clothes, female), codes, extraKfms);
}

bool WriteSampleCharacterAt(const std::string& folder, const std::string& name, const float clothes[3],
                            const GePoint3& offset, const std::vector<uint32_t>& codes, float scale) {
  NiPointer<NiNode> body = BuildHumanoid(clothes);
  // Offset and scale go on the body, below a new root that stays at the model's origin. The scale
  // does not shrink the offset: with offset x 90 and scale 0.5, a body point at x 10 lands at 95.
  body->SetName("Body");
  body->SetTranslate(offset);
  body->SetScale(scale);
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Scene");
  root->AttachChild(body);
  return WriteCharacterFiles(folder, name, root, codes, {});
}
