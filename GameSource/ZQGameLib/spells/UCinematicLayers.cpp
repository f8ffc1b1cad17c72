/*
 * Turns the body of a stored cinematic layer into objects and computes key values at a given time.
 * The factory picks a class by type code, and that class's Load reads its header fields and then
 * calls LoadTail for the conditional flag, the key count and the keys. Every read goes through one
 * UCinematicReader whose failure flag is sticky, so the Load methods test nothing between fields.
 * The order of the Read calls is the stored layout. Sampling needs no reader: it walks the loaded
 * keys and fills a key that the caller supplies.
 */
#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"

#include <cstring>

#include "base/GeGbk.h"
#include "engine/fs/UBinaryReader.h"

// ---- reader

void UCinematicReader::Read(uint32_t& out) { ReadWord(&out); }
void UCinematicReader::Read(int32_t& out) { ReadWord(&out); }
// ReadWord copies the four bytes unchanged, so the stored word is taken as the float's bit pattern
// and not converted from an integer.
void UCinematicReader::Read(float& out) { ReadWord(&out); }

// A bool takes a whole 32-bit word in the data, so it moves the position by four bytes like the
// other scalars.
void UCinematicReader::Read(bool& out) {
  uint32_t word = 0;
  if (ReadWord(&word)) out = word != 0;
}

// The target changes only when the whole string was read. After a failed length or a short body it
// keeps its earlier value.
void UCinematicReader::Read(std::string& out) {
  uint32_t length = 0;
  if (!ReadWord(&length)) return;
  // A stored length of zero is a valid empty string and replaces a default, unlike a failed read,
  // which leaves it.
  if (length == 0) {
    out.clear();
    return;
  }
  // Checked before anything is allocated: the length comes from the file.
  if (length > BytesLeft()) {
    char refused = 0;
    m_reader.ReadBytes(length, &refused);  // refused and logged by the reader
    m_failed = true;
    return;
  }
  // Filled in a local string first, so a failed read can't leave half a text in the caller's
  // field.
  std::string text(length, '\0');
  if (!m_reader.ReadBytes(length, text.data())) {
    m_failed = true;
    return;
  }
  out = std::move(text);
}

bool UCinematicReader::ReadBytes(void* out, uint32_t count) {
  if (m_failed) return false;
  if (!m_reader.ReadBytes(count, out)) m_failed = true;
  return !m_failed;
}

// Cutting the count doesn't set the failure flag. With 40 bytes left and minBytes 4, a stored
// count of 1000 gives 10, and the caller then reads until the data runs out.
int32_t UCinematicReader::ReadCount(uint32_t minBytes) {
  int32_t count = 0;
  if (!ReadWord(&count) || count <= 0) return 0;
  // A minBytes of 0 is taken as 1 to avoid dividing by zero.
  const uint32_t fits = BytesLeft() / (minBytes ? minBytes : 1);
  return static_cast<uint32_t>(count) > fits ? static_cast<int32_t>(fits) : count;
}

// The comparison keeps the unsigned subtraction from wrapping to a huge value if the position is
// ever beyond the size.
uint32_t UCinematicReader::BytesLeft() const {
  const uint32_t size = static_cast<uint32_t>(m_reader.GetSize());
  return size > m_reader.GetPosition() ? size - m_reader.GetPosition() : 0;
}

// ---- keys

void UKeyData::Load(UCinematicReader& reader) { reader.Read(time); }

// Like the other key loaders, reads the base time first, because it leads each stored key, and
// then the fields of its own class.
void UEventKeyData::Load(UCinematicReader& reader) {
  UKeyData::Load(reader);
  reader.Read(kind);
  reader.Read(name);
  reader.Read(values);
}

void UAnimationKeyData::Load(UCinematicReader& reader) {
  UKeyData::Load(reader);
  reader.Read(factor);
  reader.Read(flag);
}

void UEffectKeyData::Load(UCinematicReader& reader) {
  UKeyData::Load(reader);
  reader.Read(offset);
  reader.Read(rotation);
  reader.Read(scale);
  reader.Read(visible);
  reader.Read(particleSetting);
}

void UCharacterKeyData::Load(UCinematicReader& reader) {
  UKeyData::Load(reader);
  reader.Read(offset);
  // Must be read even though it is called unused: leaving out these three words would shift scale
  // and everything after it.
  reader.Read(unused);
  reader.Read(scale);
  reader.Read(colour);
  reader.Read(materialEffect);
  reader.Read(flagA);
  reader.Read(value);
  reader.Read(flagB);
  reader.Read(flagC);
  reader.Read(flagD);
}

void UAudioKeyData::Load(UCinematicReader& reader) {
  UKeyData::Load(reader);
  reader.Read(values);
}

// A decal key is 12 words, 48 bytes: time, alpha, five unused values, then two, one and two for
// the texture transform.
void UDecalKeyData::Load(UCinematicReader& reader) {
  UKeyData::Load(reader);
  reader.Read(alpha);
  reader.Read(unused);
  reader.Read(textureOffset);
  reader.Read(textureRotation);
  reader.Read(textureScale);
}

void UChainKeyData::Load(UCinematicReader& reader) {
  UKeyData::Load(reader);
  reader.Read(alpha);
  reader.Read(beam);
  reader.Read(textureOffset);
  reader.Read(textureRotation);
  reader.Read(textureScale);
}

void UScreenFoldoverKeyData::Load(UCinematicReader& reader) {
  UKeyData::Load(reader);
  reader.Read(scale);
  reader.Read(brightness);
  reader.Read(blend);
}

void UScreenColorizeKeyData::Load(UCinematicReader& reader) {
  UKeyData::Load(reader);
  reader.Read(colour);
  reader.Read(shade);
}

void UResidueKeyData::Load(UCinematicReader& reader) {
  UKeyData::Load(reader);
  reader.Read(values);
}

void UHighLightKeyData::Load(UCinematicReader& reader) {
  UKeyData::Load(reader);
  reader.Read(values);
}

// ---- sampling

namespace {

// The weight belongs to the later key: 0 gives before, 1 gives after. With before 2, after 10 and
// w 0.25 the result is 2.5 + 1.5 = 4.
void Mix(float* out, const float* before, const float* after, int count, float w) {
  for (int i = 0; i < count; ++i) out[i] = w * after[i] + (1.0f - w) * before[i];
}
void Mix(float& out, float before, float after, float w) { out = w * after + (1.0f - w) * before; }

// The walk every sampling layer shares: out becomes the key at or after t, the last key, or the
// earlier key with mix() applied towards the later one.
template <class K, class MixFn>
void SampleKeys(const std::vector<NiPointer<UKeyData>>& keys, float t, UKeyData& target, MixFn mix) {
  // The caller must pass a key of class K. For another class the cast gives null and the target
  // stays untouched.
  K* out = dynamic_cast<K*>(&target);
  if (!out || keys.empty()) return;
  const UKeyData* previous = nullptr;
  const UKeyData* next = nullptr;
  // A linear scan that stops at the first key not earlier than t, so the keys must be in ascending
  // time.
  for (const NiPointer<UKeyData>& key : keys) {
    if (key->time >= t) {
      next = key;
      break;
    }
    previous = key;
  }
  // Past the last key there is no next, and the last key's values are held.
  const K* after = dynamic_cast<const K*>(next ? next : keys.back().Get());
  if (!after) return;
  // Nothing to blend before the first key, after the last, or exactly on a key. Past this test
  // previous->time < t < next->time, so the divisor below is above zero.
  if (!next || !previous || t == next->time) {
    *out = *after;
    // The copy brought the key's own time along; the result must carry the requested one.
    out->time = t;
    return;
  }
  const K* before = dynamic_cast<const K*>(previous);
  if (!before) return;
  // Share of the gap already passed: keys at 1.0 and 3.0 with t = 1.5 give 0.5 / 2.0 = 0.25.
  const float w = (t - previous->time) / (next->time - previous->time);
  *out = *before;
  // Fields that mix() doesn't name keep the earlier key's value until the later key's time is
  // reached.
  out->time = t;
  mix(*out, *before, *after, w);
}

}  // namespace

// Event, animation, trail, audio, camera and shader layers inherit this, so sampling them leaves
// the target as it was.
void UCinematicLayer::Sample(float, UKeyData&) const {}

// The visible flag isn't mixed and switches at the later key. Rotation is mixed per component as
// plain numbers: halfway from 350 to 10 is 180, not 0.
void UEffectLayer::Sample(float t, UKeyData& out) const {
  SampleKeys<UEffectKeyData>(keys, t, out, [](UEffectKeyData& o, const UEffectKeyData& a, const UEffectKeyData& b, float w) {
    Mix(o.offset, a.offset, b.offset, 3, w);
    Mix(o.rotation, a.rotation, b.rotation, 3, w);
    Mix(o.scale, a.scale, b.scale, 3, w);
    Mix(o.particleSetting, a.particleSetting, b.particleSetting, w);
  });
}

// Only the float fields are blended. The material effect flag, flagA to flagD and value step from
// key to key.
void UCharacterLayer::Sample(float t, UKeyData& out) const {
  SampleKeys<UCharacterKeyData>(keys, t, out,
                                [](UCharacterKeyData& o, const UCharacterKeyData& a, const UCharacterKeyData& b, float w) {
                                  Mix(o.offset, a.offset, b.offset, 3, w);
                                  Mix(o.unused, a.unused, b.unused, 3, w);
                                  Mix(o.scale, a.scale, b.scale, w);
                                  Mix(o.colour, a.colour, b.colour, 4, w);
                                });
}

void UDecalLayer::Sample(float t, UKeyData& out) const {
  SampleKeys<UDecalKeyData>(keys, t, out, [](UDecalKeyData& o, const UDecalKeyData& a, const UDecalKeyData& b, float w) {
    Mix(o.alpha, a.alpha, b.alpha, w);
    Mix(o.unused, a.unused, b.unused, 5, w);
    Mix(o.textureOffset, a.textureOffset, b.textureOffset, 2, w);
    Mix(o.textureRotation, a.textureRotation, b.textureRotation, w);
    Mix(o.textureScale, a.textureScale, b.textureScale, 2, w);
  });
}

void UChainLayer::Sample(float t, UKeyData& out) const {
  SampleKeys<UChainKeyData>(keys, t, out, [](UChainKeyData& o, const UChainKeyData& a, const UChainKeyData& b, float w) {
    Mix(o.alpha, a.alpha, b.alpha, w);
    Mix(o.beam, a.beam, b.beam, 3, w);
    Mix(o.textureOffset, a.textureOffset, b.textureOffset, 2, w);
    Mix(o.textureRotation, a.textureRotation, b.textureRotation, w);
    Mix(o.textureScale, a.textureScale, b.textureScale, 2, w);
  });
}

void USreenFoldoverLayer::Sample(float t, UKeyData& out) const {
  SampleKeys<UScreenFoldoverKeyData>(
      keys, t, out, [](UScreenFoldoverKeyData& o, const UScreenFoldoverKeyData& a, const UScreenFoldoverKeyData& b, float w) {
        Mix(o.scale, a.scale, b.scale, w);
        Mix(o.brightness, a.brightness, b.brightness, w);
        Mix(o.blend, a.blend, b.blend, w);
      });
}

void USreenColorizeLayer::Sample(float t, UKeyData& out) const {
  SampleKeys<UScreenColorizeKeyData>(
      keys, t, out, [](UScreenColorizeKeyData& o, const UScreenColorizeKeyData& a, const UScreenColorizeKeyData& b, float w) {
        Mix(o.colour, a.colour, b.colour, 4, w);
        Mix(o.shade, a.shade, b.shade, w);
      });
}

void UResidueEffectLayer::Sample(float t, UKeyData& out) const {
  SampleKeys<UResidueKeyData>(keys, t, out, [](UResidueKeyData& o, const UResidueKeyData& a, const UResidueKeyData& b, float w) {
    Mix(o.values, a.values, b.values, 8, w);
  });
}

void UHighLightEffectLayer::Sample(float t, UKeyData& out) const {
  SampleKeys<UHighLightKeyData>(keys, t, out,
                                [](UHighLightKeyData& o, const UHighLightKeyData& a, const UHighLightKeyData& b, float w) {
                                  Mix(o.values, a.values, b.values, 4, w);
                                });
}

// ---- layer bodies

void UCinematicLayer::Load(UCinematicReader& reader) { reader.Read(conditional); }

// Defined in this source file and not in the header, so only code here can instantiate it. Derived
// loaders call it last, since the keys end the layer's body.
template <class K>
void UCinematicLayer::LoadTail(UCinematicReader& reader) {
  // The qualified name bypasses virtual dispatch. A plain Load(reader) would call the derived
  // loader again, which calls LoadTail, without end.
  UCinematicLayer::Load(reader);
  // Four bytes is the smallest key, a lone time word. Larger keys can still run out of data before
  // the count is reached, which the loop's Failed() test handles.
  const int32_t count = reader.ReadCount(4);
  keys.reserve(static_cast<size_t>(count));  // at most a pointer per 4 bytes left
  // A key that a failed read cuts short keeps its defaults and stays; none follows it.
  for (int32_t i = 0; i < count && !reader.Failed(); ++i) {
    keys.emplace_back(new K);
    keys.back()->Load(reader);
  }
}

void UEventLayer::Load(UCinematicReader& reader) {
  reader.Read(endless);
  LoadTail<UEventKeyData>(reader);
}

void UAnimationLayer::Load(UCinematicReader& reader) {
  reader.Read(animationId);
  reader.Read(actionMode);
  reader.Read(anyState);
  reader.Read(speed);
  reader.Read(playFlag);
  LoadTail<UAnimationKeyData>(reader);
}

// The null test covers both an empty layer and a first key of another class.
bool UAnimationLayer::GetFirstKeyFlag() const {
  const UAnimationKeyData* first = keys.empty() ? nullptr : dynamic_cast<const UAnimationKeyData*>(keys.front().Get());
  return first && first->flag;
}

// The overload follows each member's declared type: scale is one float here but three in the key.
// Changing a member's type or the order of these lines changes which bytes the later fields get.
void UEffectLayer::Load(UCinematicReader& reader) {
  reader.Read(effectFile);
  reader.Read(bone);
  reader.Read(reserved);
  reader.Read(capturePosition);
  reader.Read(captureRotation);
  reader.Read(ignoreBoneScale);
  reader.Read(offset);
  reader.Read(rotation);
  reader.Read(scale);
  reader.Read(randomOffset);
  reader.Read(randomMinimum);
  reader.Read(randomMaximum);
  reader.Read(unusedFlag);
  reader.Read(nameByCaster);
  reader.Read(registerBumpNodes);
  reader.Read(randomVariant);
  reader.Read(variantCount);
  reader.Read(particle);
  reader.Read(particleFactor);
  reader.Read(unusedFlag2);
  reader.Read(nameSuffix);
  reader.Read(attachMode);
  reader.Read(keepRotation);
  LoadTail<UEffectKeyData>(reader);
}

// The trail key class adds no fields or loader of its own, so each key takes just the four bytes
// of its time.
void UTrailLayer::Load(UCinematicReader& reader) {
  reader.Read(names[0]);
  reader.Read(names[1]);
  reader.Read(names[2]);
  reader.Read(duration);
  LoadTail<UTrailKeyData>(reader);
}

void UCharacterLayer::Load(UCinematicReader& reader) {
  reader.Read(endless);
  reader.Read(materialEffect);
  LoadTail<UCharacterKeyData>(reader);
}

void UAudioLayer::Load(UCinematicReader& reader) {
  reader.Read(soundEvent);
  reader.Read(reserved);
  reader.Read(reservedFlag);
  LoadTail<UAudioKeyData>(reader);
}

void UDecalLayer::Load(UCinematicReader& reader) {
  reader.Read(texture);
  // The folder ends at the last '\\' outside double-byte characters.
  const size_t slash = GbkFindLastChar(texture, '\\');
  // A backslash byte can be the second half of a GBK character, so a plain rfind could cut inside
  // one. A name without a folder stays whole, and one ending in the separator becomes empty.
  if (slash != std::string::npos) texture.erase(0, slash + 1);
  reader.Read(words);
  reader.Read(reservedFlag);
  reader.Read(followCaster);
  reader.Read(endless);
  LoadTail<UDecalKeyData>(reader);
}

// The header is 21 words, 84 bytes: the duration, six groups of three and the two distances.
void UCameraLayer::Load(UCinematicReader& reader) {
  reader.Read(duration);
  reader.Read(translationAmplitude);
  reader.Read(translationFrequency);
  reader.Read(translationPhase);
  reader.Read(rotationAmplitude);
  reader.Read(rotationFrequency);
  reader.Read(rotationPhase);
  reader.Read(nearDistance);
  reader.Read(farDistance);
  LoadTail<UCameraKeyData>(reader);
}

void UChainLayer::Load(UCinematicReader& reader) {
  reader.Read(texture);
  reader.Read(frameCount);
  reader.Read(frameTime);
  reader.Read(loopFrames);
  // The destination blend is stored before the source blend.
  reader.Read(destinationBlend);
  reader.Read(sourceBlend);
  reader.Read(endless);
  reader.Read(startBone);
  reader.Read(endBone);
  reader.Read(beamParameterOne);
  reader.Read(beamParameterTwo);
  reader.Read(secondName);
  reader.Read(beamFlag);
  reader.Read(beamModel);
  reader.Read(modelParameter);
  reader.Read(modelFlag);
  LoadTail<UChainKeyData>(reader);
}

void USreenFoldoverLayer::Load(UCinematicReader& reader) {
  reader.Read(centreBone);
  reader.Read(foldovers);
  LoadTail<UScreenFoldoverKeyData>(reader);
}

void USreenColorizeLayer::Load(UCinematicReader& reader) {
  reader.Read(mode);
  LoadTail<UScreenColorizeKeyData>(reader);
}

// The numbers in the names follow the word positions: values takes words 1 to 6, values14 takes 14
// to 16, and value18 is the last of 18 words.
void UResidueEffectLayer::Load(UCinematicReader& reader) {
  reader.Read(values);
  reader.Read(value7);
  reader.Read(value8);
  reader.Read(value9);
  reader.Read(value10);
  reader.Read(value11);
  reader.Read(value12);
  reader.Read(flag13);
  reader.Read(values14);
  reader.Read(flag17);
  reader.Read(value18);
  LoadTail<UResidueKeyData>(reader);
}

void UHighLightEffectLayer::Load(UCinematicReader& reader) {
  reader.Read(duration);
  reader.Read(colour);
  LoadTail<UHighLightKeyData>(reader);
}

void UShaderLayer::Load(UCinematicReader& reader) {
  reader.Read(shaderName);
  // All five slots are stored, used or not, and each holds an id and a string, so the loop must
  // not stop at an id of -1.
  for (Parameter& parameter : parameters) {
    reader.Read(parameter.id);
    reader.Read(parameter.value);
  }
  LoadTail<UShaderKeyData>(reader);
}

// Each code must match the GetType() of the class it creates. A new type needs a case here, that
// override and a higher kTypeCount.
UCinematicLayer* CreateCinematicLayer(uint32_t type) {
  switch (type) {
    case 0: return new UEventLayer;
    case 1: return new UAnimationLayer;
    case 2: return new UEffectLayer;
    case 3: return new UTrailLayer;
    case 4: return new UCharacterLayer;
    case 5: return new UAudioLayer;
    case 6: return new UDecalLayer;
    case 7: return new UCameraLayer;
    case 8: return new UChainLayer;
    case 9: return new USreenFoldoverLayer;
    case 10: return new USreenColorizeLayer;
    case 11: return new UResidueEffectLayer;
    case 12: return new UHighLightEffectLayer;
    case 13: return new UShaderLayer;
    default: return nullptr;
  }
}
