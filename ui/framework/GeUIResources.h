// The interface's script-chosen resources: the 102 global resource names with their cached
// images ("LoadUIGlobeRes" after "UIRes.lua" is reloaded), the default super-link style, the
// default scroll-bar width, the emoticon table, the list size record and the shared text
// helpers of the list widgets.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/fs/GeCountedObject.h"

class GeImage;
class GeWindow;

constexpr int kUIGlobeResCount = 102;
constexpr int32_t kUIMaxMoodCount = 10000;
constexpr size_t kUITextScratchSize = 4096;

// Reloads "UIRes.lua", the resource names (their images are dropped) and the super-link style.
void ReloadUIRes();
// The resource's name; empty above 101 or when unnamed.
const std::string& GetUIGlobeRes(int index);
// The resource's image, cached on first success; null above 101 or when the name resolves to
// nothing (asked again next time).
GeCountedPtr<GeImage> GetUIGlobeResImage(int index);
const std::string& GetSuperLinkDefaultStyleName();
// Logical pixels; 18 until the scripts say otherwise.
float GetUIScrollbarDefaultWidth();
void SetUIScrollbarDefaultWidth(float width);

// An emoticon: its frame images and whether they were read.
struct GeMoodEntry {
  std::vector<GeCountedPtr<GeImage>> frames;
  uint8_t loaded = 0;
};
// Drops the cached resource images and the emoticon frames (the screen module owns the images and
// may go first); the names stay.
void ReleaseUIResourceImages();
// The emoticon table, filled at start and on demand.
std::map<uint32_t, GeMoodEntry>& GetUIMoodTable();
// The count read at start (0..10000).
int32_t GetUIMoodCount();
void SetUIMoodCount(int32_t count);

// The size a list had before room for its scroll bar was taken.
struct GeListSizeRecord {
  GeWindow* list = nullptr;
  int32_t busy = 0;
  float width = 0.0f;
  float height = 0.0f;
  // Stores the list's current size.
  void Capture();
  // The stored size; with the bar, less the default bar width times the screen scale.
  void Apply(bool withScrollBar);
};

// The shared 4096-byte buffer, made on first use; freed by ReleaseUITextScratchBuffer.
char* GetUITextScratchBuffer();
void ReleaseUITextScratchBuffer();
// The non-empty pieces between '|' of the first 4095 characters; a '|' that is the second byte
// of a GBK character does not cut.
std::vector<std::string> SplitUITextByBar(const char* text);
