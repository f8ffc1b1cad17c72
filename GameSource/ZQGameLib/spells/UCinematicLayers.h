// The layers of a loaded cinematic and their keys: one class per layer type (codes 0..13) with
// its header fields in stored order and their defaults, one key class per layer type, the body
// readers and the key sampling. The fields hold their defaults wherever the data ends early.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/fs/UBinaryReader.h"
#include "scenegraph/core/object/NiRefObject.h"

// The checked reads of a cinematic pack over a UBinaryReader: the first read that fails (the
// reader logs it) stops every later one, so a cut or corrupt pack costs one log line and the
// fields not read keep their defaults.
class UCinematicReader {
public:
  explicit UCinematicReader(UBinaryReader& reader) : m_reader(reader) {}

  void Read(uint32_t& out);
  void Read(int32_t& out);
  void Read(float& out);
  // Any non-zero word is true.
  void Read(bool& out);
  // A 32-bit length, then that many bytes; no terminator.
  void Read(std::string& out);
  template <class T, size_t N>
  void Read(T (&out)[N]) {
    for (T& item : out) Read(item);
  }
  // Raw bytes (false when refused).
  bool ReadBytes(void* out, uint32_t count);
  // A count word: 0 or negative is none; more items than the bytes left could hold (each at
  // least minBytes) is cut to what they can.
  int32_t ReadCount(uint32_t minBytes);

  bool Failed() const { return m_failed; }
  uint32_t BytesLeft() const;

private:
  bool ReadWord(void* out) {
    if (m_failed) return false;
    uint32_t word = 0;
    if (!m_reader.ReadArray(&word, 1)) {
      m_failed = true;
      return false;
    }
    std::memcpy(out, &word, 4);
    return true;
  }

  UBinaryReader& m_reader;
  bool m_failed = false;
};

// ---- keys

class UKeyData : public NiRefObject {
public:
  virtual void Load(UCinematicReader& reader);
  float time = 0.0f;  // seconds from the layer's start
};

class UEventKeyData : public UKeyData {
public:
  void Load(UCinematicReader& reader) override;
  uint32_t kind = 0;
  std::string name;
  uint32_t values[4] = {0, 0, 0, 0};
};

class UAnimationKeyData : public UKeyData {
public:
  void Load(UCinematicReader& reader) override;
  float factor = 1.0f;
  bool flag = false;
};

class UEffectKeyData : public UKeyData {
public:
  void Load(UCinematicReader& reader) override;
  float offset[3] = {0.0f, 0.0f, 0.0f};
  float rotation[3] = {0.0f, 0.0f, 0.0f};  // degrees
  float scale[3] = {1.0f, 1.0f, 1.0f};     // only the first is used
  bool visible = true;
  float particleSetting = 1.0f;
};

class UTrailKeyData : public UKeyData {};

class UCharacterKeyData : public UKeyData {
public:
  void Load(UCinematicReader& reader) override;
  float offset[3] = {0.0f, 0.0f, 0.0f};  // side, forward, up
  float unused[3] = {0.0f, 0.0f, 0.0f};
  float scale = 1.0f;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool materialEffect = false;
  bool flagA = false;
  uint32_t value = 0;
  bool flagB = false;  // applied inverted
  bool flagC = false;
  bool flagD = false;
};

class UAudioKeyData : public UKeyData {
public:
  void Load(UCinematicReader& reader) override;
  float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

class UDecalKeyData : public UKeyData {
public:
  void Load(UCinematicReader& reader) override;
  float alpha = 1.0f;
  float unused[5] = {0.0f, 0.0f, 0.0f, 1000.0f, 1000.0f};
  float textureOffset[2] = {0.0f, 0.0f};
  float textureRotation = 0.0f;  // radians
  float textureScale[2] = {1.0f, 1.0f};
};

class UCameraKeyData : public UKeyData {};

class UChainKeyData : public UKeyData {
public:
  void Load(UCinematicReader& reader) override;
  float alpha = 1.0f;
  float beam[3] = {200.0f, 0.0f, 0.0f};
  float textureOffset[2] = {0.0f, 0.0f};
  float textureRotation = 0.0f;  // degrees
  float textureScale[2] = {1.0f, 1.0f};
};

class UScreenFoldoverKeyData : public UKeyData {
public:
  void Load(UCinematicReader& reader) override;
  float scale = 1.0f;
  float brightness = 1.0f;
  float blend = 0.5f;
};

class UScreenColorizeKeyData : public UKeyData {
public:
  void Load(UCinematicReader& reader) override;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float shade = 1.0f;
};

class UResidueKeyData : public UKeyData {
public:
  void Load(UCinematicReader& reader) override;
  float values[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
};

class UHighLightKeyData : public UKeyData {
public:
  void Load(UCinematicReader& reader) override;
  float values[4] = {1.0f, 1.0f, 1.0f, 0.0f};
};

class UShaderKeyData : public UKeyData {};

// ---- layers

class UCinematicLayer : public NiRefObject {
public:
  static constexpr uint32_t kTypeCount = 14;
  static constexpr uint32_t kEndlessSeconds = 9999999;

  // The type code 0..13.
  virtual uint32_t GetType() const = 0;
  // The layer's body: its header, then the conditional flag, the key count and the keys. The
  // base reads only the conditional flag.
  virtual void Load(UCinematicReader& reader);
  virtual void Reserved() {}
  // Fills out (a key of the layer's own key class) with the values at time t; out is left
  // untouched without keys or for a key of another class. Empty for the layers whose keys hold
  // only a time or are not interpolated.
  virtual void Sample(float t, UKeyData& out) const;

  std::vector<NiPointer<UKeyData>> keys;  // ascending time
  bool conditional = false;

protected:
  // The conditional flag, the key count and the keys of class K.
  template <class K>
  void LoadTail(UCinematicReader& reader);
};

class UEventLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 0; }
  void Load(UCinematicReader& reader) override;
  uint32_t endless = 0;
};

class UAnimationLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 1; }
  void Load(UCinematicReader& reader) override;
  // The first key's flag; false without keys.
  bool GetFirstKeyFlag() const;
  uint32_t animationId = 0;
  uint32_t actionMode = 0;
  uint32_t anyState = 2;
  float speed = 1.0f;
  bool playFlag = true;
};

class UEffectLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 2; }
  void Load(UCinematicReader& reader) override;
  void Sample(float t, UKeyData& out) const override;
  std::string effectFile;
  std::string bone;
  uint32_t reserved = 0;
  bool capturePosition = false;
  bool captureRotation = false;
  bool ignoreBoneScale = false;
  float offset[3] = {0.0f, 0.0f, 0.0f};
  float rotation[3] = {0.0f, 0.0f, 0.0f};  // degrees
  float scale = 1.0f;
  bool randomOffset = false;
  float randomMinimum = 0.0f;
  float randomMaximum = 0.0f;
  bool unusedFlag = true;
  bool nameByCaster = false;
  bool registerBumpNodes = false;
  bool randomVariant = false;
  uint32_t variantCount = 0;
  bool particle = false;
  float particleFactor = 0.2f;
  bool unusedFlag2 = false;
  std::string nameSuffix;
  uint32_t attachMode = 1;
  bool keepRotation = true;
};

class UTrailLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 3; }
  void Load(UCinematicReader& reader) override;
  std::string names[3];
  float duration = 0.0f;
};

class UCharacterLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 4; }
  void Load(UCinematicReader& reader) override;
  void Sample(float t, UKeyData& out) const override;
  uint32_t endless = 0;
  std::string materialEffect;
};

class UAudioLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 5; }
  void Load(UCinematicReader& reader) override;
  std::string soundEvent;
  uint32_t reserved = 0;
  bool reservedFlag = false;
};

class UDecalLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 6; }
  void Load(UCinematicReader& reader) override;
  void Sample(float t, UKeyData& out) const override;
  std::string texture;  // without its folder part
  uint32_t words[4] = {1, 0, 7, 6};
  bool reservedFlag = false;
  bool followCaster = true;
  uint32_t endless = 0;
};

class UCameraLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 7; }
  void Load(UCinematicReader& reader) override;
  float duration = 0.0f;
  float translationAmplitude[3] = {0.0f, 0.0f, 0.0f};
  float translationFrequency[3] = {0.0f, 0.0f, 0.0f};  // radians per second
  float translationPhase[3] = {0.0f, 0.0f, 0.0f};      // radians
  float rotationAmplitude[3] = {0.0f, 0.0f, 0.0f};     // degrees
  float rotationFrequency[3] = {0.0f, 0.0f, 0.0f};
  float rotationPhase[3] = {0.0f, 0.0f, 0.0f};
  float nearDistance = 500.0f;
  float farDistance = 2000.0f;
};

class UChainLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 8; }
  void Load(UCinematicReader& reader) override;
  void Sample(float t, UKeyData& out) const override;
  std::string texture;
  uint32_t frameCount = 1;
  float frameTime = 0.0f;  // milliseconds per frame; 0 no frame animation
  bool loopFrames = false;
  uint32_t destinationBlend = 7;
  uint32_t sourceBlend = 6;
  uint32_t endless = 0;
  std::string startBone;
  std::string endBone;
  float beamParameterOne = 100.0f;
  float beamParameterTwo = 10.0f;
  std::string secondName;
  bool beamFlag = false;
  std::string beamModel;
  float modelParameter = 0.01f;
  bool modelFlag = false;
};

class USreenFoldoverLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 9; }
  void Load(UCinematicReader& reader) override;
  void Sample(float t, UKeyData& out) const override;
  std::string centreBone;
  uint32_t foldovers = 5;
};

class USreenColorizeLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 10; }
  void Load(UCinematicReader& reader) override;
  void Sample(float t, UKeyData& out) const override;
  uint32_t mode = 0;  // 0 flat, 1 shaded, other values disable the layer
};

class UResidueEffectLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 11; }
  void Load(UCinematicReader& reader) override;
  void Sample(float t, UKeyData& out) const override;
  uint32_t values[6] = {0, 0, 0, 0, 0, 0};
  uint32_t value7 = 1;
  uint32_t value8 = 1;
  float value9 = 1.0f;
  uint32_t value10 = 0;
  uint32_t value11 = 0;
  float value12 = 100.0f;
  bool flag13 = true;
  uint32_t values14[3] = {0, 0, 0};
  bool flag17 = false;
  int32_t value18 = -1;
};

class UHighLightEffectLayer : public UCinematicLayer {
public:
  uint32_t GetType() const override { return 12; }
  void Load(UCinematicReader& reader) override;
  void Sample(float t, UKeyData& out) const override;
  float duration = 0.0f;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class UShaderLayer : public UCinematicLayer {
public:
  static constexpr int kSlots = 5;
  uint32_t GetType() const override { return 13; }
  void Load(UCinematicReader& reader) override;
  struct Parameter {
    int32_t id = -1;  // -1: unused slot
    std::string value;
  };
  std::string shaderName;
  Parameter parameters[kSlots];
};

// A new layer of the type code (one reference for the caller to take); null for codes above 13.
UCinematicLayer* CreateCinematicLayer(uint32_t type);
