/*
 * Turns a chunk's model record into two lists of models and runs them frame by frame. Read first
 * fills a temporary table of light maps, because each model record refers to its light map by key,
 * and then ReadModel creates the models and Add files them by kind. RenderFaded steers the fading
 * list through each model's near flag and its GeModelFade, while FadeOutAll and EndFades touch the
 * fades of both lists and leave the near flags alone.
 */
#include "engine/scene/GeChunkModelSet.h"

#include <cmath>

#include "engine/graphics/GeGraphicsModule.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/scene/GeMapRecordReader.h"
#include "engine/scene/GeMapStaticLight.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

// The smallest model record: names, kind, placement, colours, flags, no rectangles.
constexpr uint64_t kSmallestRecord = GeChunkModelSet::kTextSize * 2 + 4 + 12 + 36 + 4 + 12 + 4 + 12 + 4 + 4 + 4 + 4;
// Key, width and height of 4 bytes each: the least a texture can take, used to refuse an
// impossible count before the loop starts.
constexpr uint64_t kSmallestTexture = 12;
constexpr int32_t kCompressedKind = 1;

// Without a scene, a scene camera or its NiCamera the world origin stands in, so distances are
// then measured from there.
GePoint3 CameraPosition() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr;
  NiCamera* object = camera ? camera->GetNiCamera() : nullptr;
  return object ? object->GetWorldTranslate() : GePoint3{0.0f, 0.0f, 0.0f};
}

GePoint3 ModelCentre(const GeModel& model) {
  NiNode* root = model.GetRoot();
  return root ? root->GetWorldBound().GetCenter() : GePoint3{0.0f, 0.0f, 0.0f};
}

// Starts (or turns round) a fade towards shown or hidden.
void StartFade(GeModelFade& fade, bool fadeIn) {
  // No time left, or a NaN, counts as finished, and the full 1.2 seconds start.
  if (!(fade.remaining > 0.0f)) {
    fade.remaining = GeChunkModelSet::kFadeSeconds;
  } else if ((fade.fadeIn != 0) != fadeIn) {
    // Turning round leaves the time already spent: with 0.3 s of a fade-in to go, the fade-out
    // gets 1.2 - 0.3 = 0.9 s and continues from the same point. Asking again for the current
    // direction changes nothing.
    fade.remaining = GeChunkModelSet::kFadeSeconds - fade.remaining;
  }
  fade.fadeIn = fadeIn ? 1 : 0;
}

}  // namespace

GeChunkModelSet::GeChunkModelSet(GeMapStaticLight* lights, GeFactory* factoryIn, std::string folder)
    : staticLights(lights), factory(factoryIn), rootFolder(std::move(folder)) {}

GeChunkModelSet::~GeChunkModelSet() = default;

bool GeChunkModelSet::Read(GeMapRecordReader& in) {
  uint32_t models = 0, count = 0;
  if (!in.ReadU32(models) || !in.ReadU32(count)) return false;
  if (!in.Fits(count, kSmallestTexture)) return in.Fail("texture count past the end of the record");
  GeFactory* assets = factory;
  // With no factory at all the pixels are still read past and null textures stored, so the model
  // records behind them stay in step.
  if (!assets) {
    GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
    assets = scene ? scene->GetSceneAssetFactory() : nullptr;
  }
  textures.clear();
  bool ok = true;
  std::vector<uint8_t> pixels;
  for (uint32_t i = 0; ok && i < count; ++i) {
    uint32_t key = 0, width = 0, height = 0;
    if (!in.ReadU32(key) || !in.ReadU32(width) || !in.ReadU32(height)) {
      ok = false;
      break;
    }
    // Widened to 64 bits before the multiplication: 65536 x 65536 would wrap to 0 in 32 bits and
    // pass the check below. A 64 x 64 texture takes 2048 bytes.
    const uint64_t size = uint64_t(width) * height / 2;
    if (!in.Fits(size, 1)) {
      ok = in.Fail("texture pixels past the end of the record");
      break;
    }
    pixels.resize(size_t(size));
    if (!in.ReadBytes(pixels.data(), size)) {
      ok = false;
      break;
    }
    // A repeated key replaces the earlier texture.
    textures[key] = assets ? assets->CreateTexture(width, height, pixels.data(), kCompressedKind) : nullptr;
  }
  // Checked only here because the textures lie between the two counts and the model records.
  if (ok && !in.Fits(models, kSmallestRecord)) ok = in.Fail("model count past the end of the record");
  for (uint32_t i = 0; ok && i < models; ++i) ok = ReadModel(in);
  // Runs on failure too. Models added before a bad record stay in their lists.
  textures.clear();
  return ok;
}

bool GeChunkModelSet::ReadModel(GeMapRecordReader& in) {
  std::string name, relative;
  uint32_t kind = 0, unused = 0, shadow = 0, composeFlag = 0, lightMapFlag = 0, key = 0;
  float position[3], rotation[9], scale = 1.0f, colourA[3], colourB[3];
  // The whole 0 to 1 rectangle applies whenever the record carries no rectangle of its own.
  float compose[4] = {0, 0, 1, 1}, atlas[4] = {0, 0, 1, 1};
  // The chain reads the fields in the record's order and stops at the first failure, so its terms
  // must not be moved. The fields read into unused are skipped.
  if (!in.ReadText(name, kTextSize) || !in.ReadText(relative, kTextSize) || !in.ReadU32(kind) ||
      !in.ReadF32s(position, 3) || !in.ReadF32s(rotation, 9) || !in.ReadF32(scale) || !in.ReadF32s(colourA, 3) ||
      !in.ReadU32(unused) || !in.ReadF32s(colourB, 3) || !in.ReadU32(shadow) || !in.ReadU32(unused) ||
      !in.ReadU32(composeFlag))
    return false;
  if (composeFlag && (!in.ReadU32(unused) || !in.ReadF32s(compose, 4))) return false;
  if (!in.ReadU32(lightMapFlag)) return false;
  if (lightMapFlag && (!in.ReadU32(key) || !in.ReadF32s(atlas, 4))) return false;

  // Joined as they stand: no separator is put between the root folder and the relative path.
  const std::string path = rootFolder + relative;
  GeModelPtr model = GeModel::Create(path.c_str(), int32_t(kind), true, factory);
  // The record is read to its end whatever becomes of the model.
  if (!model) return true;
  model->SetTranslate(position[0], position[1], position[2]);
  model->SetRotate(rotation);
  model->SetScale(scale);
  model->SetColorA(colourA[0], colourA[1], colourA[2]);
  model->SetColorB(colourB[0], colourB[1], colourB[2]);
  model->SetCastsShadow(shadow == 1);
  model->SetLightMapMode(composeFlag ? 2 : 1);
  // Stays null when the record has no light map or names a key that was not among the textures.
  NiTexture* lightMap = nullptr;
  if (lightMapFlag) {
    auto found = textures.find(key);
    if (found != textures.end()) lightMap = found->second;
  }
  model->SetLightMap(compose, lightMap, atlas);
  model->SetStaticLights(staticLights);
  // Kinds outside 0..4 go to no list: the model is released here.
  Add(int32_t(kind), model);
  return true;
}

void GeChunkModelSet::Add(int32_t kind, GeModel* model) {
  if (!model) return;
  if (kind == 0 || kind == 2) {
    fadeList.emplace_back(model);
  } else if (kind == 1 || kind == 3 || kind == 4) {
    fixedList.emplace_back(model);
  }
}

void GeChunkModelSet::Tick(float dt, bool allowLoad) {
  for (const GeModelPtr& model : fadeList) model->Tick(dt, lightLevel, allowLoad);
  for (const GeModelPtr& model : fixedList) model->Tick(dt, lightLevel, allowLoad);
}

void GeChunkModelSet::RenderFadeList() {
  for (const GeModelPtr& model : fadeList) model->Render();
}

void GeChunkModelSet::RenderFixedList() {
  for (const GeModelPtr& model : fixedList) model->Render();
}

void GeChunkModelSet::RenderFaded(float range, bool forceShow) {
  const GePoint3 camera = CameraPosition();
  for (const GeModelPtr& model : fadeList) {
    const GePoint3 d = ModelCentre(*model) - camera;
    const float distance = std::sqrt(d.Dot(d));
    GeModelFade* fade = model->GetFade();
    // A model exactly at the range counts as outside.
    if (range > distance) {
      // With forceShow the near flag stays false, so the ordinary fade-in still starts on the
      // first later call without it.
      if (!model->near && !forceShow) {
        model->near = true;
        if (fade) StartFade(*fade, true);
        continue;  // drawn from the next frame on
      }
      model->Render();
    } else if (model->near) {
      model->near = false;
      if (fade) StartFade(*fade, false);
      // Still drawn on the way out. After this the branch below keeps it visible while fade-out
      // time remains; a model without a fade is gone at the next call.
      model->Render();
    } else if (fade && fade->remaining > 0.0f && !fade->fadeIn) {
      model->Render();
    }
  }
}

void GeChunkModelSet::DrawProjectedDecals(const GeDecalParameters* parameters, GeCamera* projector) {
  for (const GeModelPtr& model : fixedList) model->DrawProjectedDecal(parameters, projector);
}

void GeChunkModelSet::FadeOutAll() {
  for (const auto* list : {&fadeList, &fixedList})
    for (const GeModelPtr& model : *list)
      if (GeModelFade* fade = model->GetFade()) StartFade(*fade, false);
}

void GeChunkModelSet::EndFades() {
  // Ends a fade at once, so RenderFaded stops drawing models that were out of range and only
  // visible because of it.
  for (const auto* list : {&fadeList, &fixedList})
    for (const GeModelPtr& model : *list)
      if (GeModelFade* fade = model->GetFade()) fade->remaining = 0.0f;
}
