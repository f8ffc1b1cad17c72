// Turns layout documents (configuration documents whose nodes name a widget type or a
// look-and-feel, a window name, Property/UserProperty entries and child nodes) into window trees
// registered under the file's group; expands user controls from their set files and reads the
// script-chosen settings the interface needs at start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/GeTypes.h"

class FcfNode;
class GeLookNFeel;
class GeWindow;
struct GeMoodEntry;
struct GeUserControlSetRegistry;

class GeUILayoutBuilder {
public:
  // Nodes nested deeper than this are skipped (logged once per build).
  static constexpr int kMaxNodeDepth = 256;
  static constexpr const char* kNoNameWindow = "__noname_window__";

  virtual ~GeUILayoutBuilder() = default;

  // ---- layouts
  // BuildFromFile with the top-level filter on.
  virtual std::vector<uint32_t>& LoadLayoutFile(GeWindow* parent, const char* path, std::vector<uint32_t>& handles);
  // Builds every top-level node of the document (".fcb" before ".fcf") under the group named by
  // the file; with the filter, windows that are neither forms nor user controls are destroyed.
  // The handles of the windows kept are appended.
  std::vector<uint32_t>& BuildFromFile(std::vector<uint32_t>& handles, const char* path, GeWindow* parent,
                                       bool topLevelOnly);
  // The window of the node with its entries and its children; null when its type is served by
  // no factory (the subtree is skipped).
  GeWindow* BuildNode(const FcfNode* node, GeWindow* parent, const char* group);
  // Property and UserProperty entries in order; false for a missing node or window.
  bool ApplyEntries(const FcfNode* node, GeWindow* window);
  // The part of the path after its last '/' and before its last '.'.
  static std::string GroupNameOfPath(const char* path);

  // ---- look-and-feels
  // The module's look-and-feel of that name, null when none.
  GeLookNFeel* GetLookNFeel(const char* name);

  // ---- user controls
  // Reads "UserControlSets.fcf" of the "Layout" folder and loads every set it lists.
  void LoadUserControlSets(GeUserControlSetRegistry* registry);
  void LoadUserControlSet(GeUserControlSetRegistry* registry, const char* fileName);
  void ClearUserControlSets(GeUserControlSetRegistry* registry);
  // Builds the control of the set as the reference window's copy; false when nothing was built.
  bool InstantiateUserControl(GeWindow* reference, GeUserControlSetRegistry* registry, const char* setFile,
                              const char* controlName);

  // ---- script-chosen settings
  // "AxGetScrollbarAttrib"("DefaultWidth"); below 1 it becomes 18.
  static void GetScrollbarDefaultWidth();
  // "AxGetMoodSize" limited to 0..10000; emoticons 1 to that count are loaded.
  static void GetMoodSize();
  // The emoticon's entry, its frames read on first success.
  static GeMoodEntry& GetMoodFramePaths(uint32_t number);
  // The emoticon's first frame's size; (0, 0) without frames.
  static GeSize GetMoodFrameSize(uint32_t number);

private:
  GeWindow* BuildNodeAt(const FcfNode* node, GeWindow* parent, const char* group);

  int m_iDepth = 0;
  bool m_bDepthLogged = false;
};
