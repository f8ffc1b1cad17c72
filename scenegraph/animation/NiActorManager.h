// Actor manager, least form: built over a KFM tool, bound to its model root; clones share the
// tool and clone the model. Sequences are not loaded yet. Its text-key matcher and the
// event-node pool's release serve the clips.
#pragma once
#include <string>

#include "scenegraph/animation/NiKFMTool.h"
#include "scenegraph/animation/NiTextKeyExtraData.h"
#include "scenegraph/core/scene/NiAVObject.h"

class NiNifStream;

class NiActorManager : public NiRefObject {
public:
  // Accepts exactly its own interned text (same entry), remembering the last text it matched.
  class TextKeyMatcher : public NiTextKeyMatcher {
  public:
    explicit TextKeyMatcher(const NiInternedString& text) : m_kText(text) {}
    bool IsKeyMatch(const NiInternedString& text) override;
    const NiInternedString& GetText() const { return m_kText; }
    const NiInternedString& GetLastMatchedText() const { return m_kLastMatched; }

  private:
    NiInternedString m_kText;
    NiInternedString m_kLastMatched;
  };

  // Event-list nodes of every actor come from one process-wide pool. Its blocks are freed at
  // the animation library's shut-down, and only when no node is in use (false otherwise).
  static bool ReleaseEventNodePool();
  static uint32_t EventNodesInUse();

  // Null without a tool. No file is read here.
  static NiActorManager* Create(NiKFMTool* tool, const char* kfmPath, bool cumulative, bool loadFiles,
                                NiNifStream* stream);
  // Finds the KFM's model root by name in the scene (the scene itself when the name is empty or
  // names it); false when it is not there.
  bool LoadModelRoot(NiAVObject* scene);
  bool LoadSequences(NiNifStream* stream);
  // A new manager over a clone of the model (names copied exactly).
  NiActorManager* Clone();

  NiKFMTool* GetKFMTool() const { return m_spTool; }
  NiAVObject* GetNIFRoot() const { return m_spModelRoot; }
  NiAVObject* GetActorRoot() const { return m_spActorRoot; }
  const std::string& GetBaseFolder() const { return m_kBaseFolder; }

private:
  NiKFMToolPtr m_spTool;
  NiPointer<NiAVObject> m_spModelRoot;
  NiPointer<NiAVObject> m_spActorRoot;
  std::string m_kBaseFolder;
};

using NiActorManagerPtr = NiPointer<NiActorManager>;
