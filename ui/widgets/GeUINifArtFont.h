// Art fonts: numbers shown by rewriting the texture coordinates of the quads ("slots") of an
// effect scene so that they show digits painted in a texture, then playing the scene once. The
// scripts describe which geometries form which layer, which vertices make each slot and where
// each digit lies in the texture; the single art font shows one number, the pool several groups
// changed through a queue of commands worked off whenever its effect has stopped.
#pragma once
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/GeUINif.h"

class NiAVObject;
class NiGeometry;

// One layer: geometry quads that take their digits from one UV table.
class CArtFontLayer {
public:
  void SetLayerName(const char* text) {
    if (text) layerName = text;
  }
  const char* GetLayerName() const { return layerName.c_str(); }
  void SetLayerIndex(int32_t index) { layerIndex = index; }
  int32_t GetLayerIndex() const { return layerIndex; }
  void AddIndex(int32_t index) { indexData.push_back(index); }
  int32_t GetIndexCount() const { return int32_t(indexData.size()); }
  const int32_t* GetIndexData() const { return indexData.empty() ? nullptr : indexData.data(); }

  // 0: the first UV table; other values the second; -1 also restores the recorded coordinates
  // and writes only blank slots.
  int32_t layerIndex = 0;
  std::vector<int32_t> indexData;  // 1-based vertex numbers, four per slot
  std::string layerName;
};

// One number display: layers, the two UV tables (x, y, width, height in texels for the digits 0
// to 9) and the node the layers are found under.
class CArtFontLayerGroup {
public:
  static constexpr int32_t kTextureSize = 256;

  void SetRootName(const char* text) {
    if (text) rootName = text;
  }
  const char* GetRootName() const { return rootName.c_str(); }
  void AddLayer(const CArtFontLayer& layer) { layers.push_back(layer); }
  const CArtFontLayer* GetLayer(int32_t i) const {
    return i < 0 || size_t(i) >= layers.size() ? nullptr : &layers[size_t(i)];
  }
  int32_t GetLayerCount() const { return int32_t(layers.size()); }
  int32_t GetTextureSize() const { return textureSize; }
  void SetTextureSize(int32_t size) { textureSize = size; }
  void AddUv1Map(int32_t v) { uv1Map.push_back(v); }
  int32_t GetUv1Count() const { return int32_t(uv1Map.size()); }
  const int32_t* GetUv1MapData() const { return uv1Map.empty() ? nullptr : uv1Map.data(); }
  void AddUv2Map(int32_t v) { uv2Map.push_back(v); }
  int32_t GetUv2Count() const { return int32_t(uv2Map.size()); }
  const int32_t* GetUv2MapData() const { return uv2Map.empty() ? nullptr : uv2Map.data(); }
  void SetAlignRight(bool on) { alignRight = on; }
  bool IsAlignRight() const { return alignRight; }

  std::deque<CArtFontLayer> layers;  // a layer handed out by GetLayer stays where it is
  std::vector<int32_t> uv1Map;
  std::vector<int32_t> uv2Map;
  int32_t textureSize = kTextureSize;
  std::string rootName;
  bool alignRight = true;
};

// The layers of a group as the writer walks them.
struct GeArtFontLayerSet {
  struct Record {
    char name[260];
    int32_t layerIndex;
    int32_t position;
  };
  // Emptied, then one record per layer; each layer's index data four values at a time.
  void Build(const CArtFontLayerGroup& group);

  std::vector<Record> records;
  std::map<int32_t, std::vector<int32_t>> slotIndices;
};

// Values per UV table: ten rectangles of four.
constexpr size_t kArtFontUVTableSize = 40;

// Writes the number's digits into the slots of each layer under root. Tables shorter than
// 40 values, a missing root or table: nothing is written.
void GeArtFontWriteNumber(const GeArtFontLayerSet& set, NiAVObject* root, const std::vector<int32_t>* uv1,
                          const std::vector<int32_t>* uv2, int32_t value, int32_t textureSize, bool alignRight);
// The first call records the geometry's first coordinate set as "RestoreUVKey"; later calls copy
// it back (as many values as both hold).
void GeArtFontRestoreUVKey(NiGeometry* geometry);

class GeUINifArtFont : public GeUINif, public IGeUINifPlayerResourceListener {
public:
  explicit GeUINifArtFont(const char* name);
  ~GeUINifArtFont() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnPlayerUnloading() override {}
  void OnPlayerLoaded() override;

  void InitResource(const CArtFontLayerGroup& group);
  void PlayEffect(int32_t value);
  bool MoveOffset(const char* nodeName, float x, float y, float z);

  GeArtFontLayerSet layerSet;
  bool resourceReady = false;
  CArtFontLayerGroup group;
  bool effectPending = false;
  int32_t value = 0;
  std::string offsetNodeName;
  float offset[3] = {0.0f, 0.0f, 0.0f};
};

class GeUINifArtFontPool : public GeUINif, public IGeUINifPlayerResourceListener {
public:
  struct Command {
    int32_t kind = 0;  // 0 write a group's number, 1 play, 2 an image on a group's geometries
    int32_t group = 0;
    int32_t value = 0;
    std::string image;
  };

  explicit GeUINifArtFontPool(const char* name);
  ~GeUINifArtFontPool() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void Update(float seconds) override;
  virtual void ClearGroups();
  void OnPlayerUnloading() override {}
  void OnPlayerLoaded() override {}

  void AddGroup(const CArtFontLayerGroup& group) { groups.push_back(group); }
  void InitResource();
  void PlayGroup(int32_t groupIndex, int32_t value);
  void QueueNumber(int32_t groupIndex, int32_t value);
  void QueueImage(int32_t groupIndex, const char* imageName);
  void QueuePlay();

  std::vector<std::unique_ptr<GeArtFontLayerSet>> layerSets;
  bool resourceReady = false;
  std::vector<CArtFontLayerGroup> groups;
  std::list<std::unique_ptr<Command>> commands;

private:
  void WriteGroup(int32_t groupIndex, int32_t value);
  void WorkOffCommands();
};

GE_DECLARE_WINDOW_FACTORY(GeUINifArtFont);
GE_DECLARE_WINDOW_FACTORY(GeUINifArtFontPool);
