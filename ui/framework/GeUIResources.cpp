/*
 * Keeps one shared record of the interface's script-chosen resources behind free functions, and
 * adds two helpers for list widgets and text. ReloadUIRes fills the names from Lua, and images are
 * resolved from those names only when asked for. Reload and rename both drop the cached image
 * along with the old name, so an image never outlives the name it came from.
 */
#include "ui/framework/GeUIResources.h"

#include <cstring>
#include <memory>

#include "base/GeGbkRule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeImage.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

namespace {

struct Resources {
  std::string names[kUIGlobeResCount];
  GeCountedPtr<GeImage> images[kUIGlobeResCount];
  std::string superLinkStyle;  // empty until the first ReloadUIRes
  float scrollbarWidth = 18.0f;
  std::map<uint32_t, GeMoodEntry> moods;
  int32_t moodCount = 0;
  std::unique_ptr<char[]> scratch;
};

Resources& State() {
  static Resources r;
  return r;
}

}  // namespace

void ReloadUIRes() {
  Resources& r = State();
  GeLuaCall("ReloadFile").CallString("UIRes.lua");
  GeLuaCall names("LoadUIGlobeRes");
  for (int i = 0; i < kUIGlobeResCount; ++i) {
    r.names[i] = names.ReturnStringOfInt(i);
    // Without this drop the slot would go on serving the image of the previous name.
    r.images[i].Release();
  }
  r.superLinkStyle = GeLuaCall("GetSuperLinkDefaultStyle").CallForString();
  if (r.superLinkStyle.empty()) r.superLinkStyle = "__UI_SLS";
}

// Returns a reference to the live slot, so its text changes with the next reload or rename; a
// caller that needs the old name must copy it.
const std::string& GetUIGlobeRes(int index) {
  static const std::string empty;
  return index >= 0 && index < kUIGlobeResCount ? State().names[index] : empty;
}

GeCountedPtr<GeImage> GetUIGlobeResImage(int index) {
  if (index < 0 || index >= kUIGlobeResCount) return GeCountedPtr<GeImage>();
  Resources& r = State();
  if (!r.images[index]) r.images[index] = GeImageFromName(r.names[index]);
  return r.images[index];
}

// A null name blanks the slot. The new name lasts until the next ReloadUIRes, which overwrites all
// slots.
void SetUIGlobeResName(int index, const char* name) {
  if (index < 0 || index >= kUIGlobeResCount) return;
  State().names[index] = name ? name : "";
  State().images[index].Release();
}

const std::string& GetSuperLinkDefaultStyleName() { return State().superLinkStyle; }

float GetUIScrollbarDefaultWidth() { return State().scrollbarWidth; }

void SetUIScrollbarDefaultWidth(float width) { State().scrollbarWidth = width; }

void ReleaseUIResourceImages() {
  Resources& r = State();
  for (GeCountedPtr<GeImage>& image : r.images) image.Release();
  // The loaded flags go with the entries, while moodCount keeps its value.
  r.moods.clear();
}

std::map<uint32_t, GeMoodEntry>& GetUIMoodTable() { return State().moods; }

int32_t GetUIMoodCount() { return State().moodCount; }

void SetUIMoodCount(int32_t count) { State().moodCount = count; }

void GeListSizeRecord::Capture() {
  if (!list) return;
  width = list->GetRect().w;
  height = list->GetRect().h;
}

void GeListSizeRecord::Apply(bool withScrollBar) {
  if (!list) return;
  GeSize size{width, height};
  if (withScrollBar) {
    GeUIModuleImpl* module = GeUIModuleImpl::Peek();
    const float scale = module ? module->GetScreenScale() : 1.0f;
    // The stored width itself is not reduced, so repeated calls do not shrink the list further.
    // For example, width 200 with a bar of 18 at scale 1.5 gives 200 - 27 = 173.
    size.w -= GetUIScrollbarDefaultWidth() * scale;
  }
  list->SetSize(size);
}

char* GetUITextScratchBuffer() {
  Resources& r = State();
  if (!r.scratch) {
    r.scratch = std::make_unique<char[]>(kUITextScratchSize);
    r.scratch[0] = '\0';
  }
  return r.scratch.get();
}

void ReleaseUITextScratchBuffer() { State().scratch.reset(); }

std::vector<std::string> SplitUITextByBar(const char* text) {
  std::vector<std::string> pieces;
  if (!text) return pieces;
  // An owned copy: the shared buffer may be in use by the caller.
  const std::string_view all(text, strnlen(text, kUITextScratchSize));
  const std::string_view copy = all.substr(0, GbkCutLength(all, kUITextScratchSize - 1));
  size_t start = 0;
  size_t i = 0;
  // Moves by whole GBK characters. "a|bc||d" gives "a", "bc" and "d": at the second of the two
  // adjacent bars i equals start, so no empty piece is added, and the tail is added after the
  // loop.
  while (i < copy.size()) {
    if (copy[i] == '|') {
      if (i > start) pieces.emplace_back(copy.substr(start, i - start));
      start = ++i;
      continue;
    }
    i += GbkCharLength(copy, i);
  }
  if (copy.size() > start) pieces.emplace_back(copy.substr(start));
  return pieces;
}
