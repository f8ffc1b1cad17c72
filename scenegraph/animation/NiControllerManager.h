// The time controller that owns a model's clips: sequences in slots with a name index, the
// object palette through which they bind, the cumulative flag of the accumulation root;
// every update advances the clips it holds. NIF block "NiControllerManager".
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/animation/NiControllerSequence.h"
#include "scenegraph/core/scene/NiAVObjectPalette.h"
#include "scenegraph/core/system/NiTMap.h"

class NiControllerManager : public NiTimeController {
  NiDeclareRTTI
  NiDeclareCreate(NiControllerManager)
  NiDeclareClone(NiControllerManager)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  static constexpr uint16_t INVALID_SLOT = 0xFFFF;

  // The file reader's form: no target, no palette.
  NiControllerManager() = default;
  NiControllerManager(NiAVObject* target, bool cumulative);
  ~NiControllerManager() override;

  bool AddSequence(NiControllerSequence* sequence, const NiInternedString& name, bool bind);
  // The sequence, or null when it is not held here.
  NiControllerSequencePtr RemoveSequence(NiControllerSequence* sequence);
  NiControllerSequence* GetSequenceByName(const char* name) const;
  // INVALID_SLOT when no sequence of that name is indexed.
  uint16_t GetSlotOfName(const char* name) const;
  uint16_t GetSequenceSize() const { return uint16_t(m_kSequences.size()); }
  uint16_t GetSequenceCount() const { return m_usSequenceCount; }
  NiControllerSequence* GetSequenceAt(uint16_t slot) const {
    return slot < m_kSequences.size() ? m_kSequences[slot].Get() : nullptr;
  }

  bool FadeBetween(NiControllerSequence* source, NiControllerSequence* destination, float duration, int8_t priority,
                   bool startOver, float destWeight, NiControllerSequence* destTimeSync);
  bool BlendFromPose(NiControllerSequence* source, NiControllerSequence* destination, float duration,
                     const char* destStartKey, int8_t priority, float sourceWeight, float destWeight,
                     NiControllerSequence* destTimeSync);
  bool Morph(NiControllerSequence* source, NiControllerSequence* destination, float duration, int8_t priority,
             float sourceWeight, float destWeight);

  bool GetCumulative() const { return m_bCumulative; }
  void SetCumulative(bool on) { m_bCumulative = on; }
  NiDefaultAVObjectPalette* GetObjectPalette() const { return m_spObjectPalette; }
  void SetObjectPalette(NiDefaultAVObjectPalette* palette) { m_spObjectPalette = palette; }
  const std::vector<NiControllerSequencePtr>& GetCarriedList() const { return m_kCarried; }

  // ---- time controller ----
  void Update(float time) override;
  void Start(float) override {}
  void Stop() override {}
  void SetTarget(NiObjectNET*) override {}
  bool HasValidTarget() const override;
  virtual void OnSequencesChanged() {}

  void ProcessClone(NiCloningProcess& process) override;
  void PostLinkObject(NiNifStream& stream) override;

private:
  // Takes a sequence into the first free slot and the name index.
  void Place(NiControllerSequence* sequence);
  // Loading: cuts a chain that runs from one of this manager's sequences back to it.
  void DropLinksBackToManager();

  std::vector<NiControllerSequencePtr> m_kSequences;
  uint16_t m_usSequenceCount = 0;
  NiTStringMap<uint16_t> m_kIndexMap{37, true};
  bool m_bCumulative = false;
  std::vector<NiControllerSequencePtr> m_kCarried;
  NiDefaultAVObjectPalettePtr m_spObjectPalette;
  uint32_t m_uiLinkedSequences = 0;
};

using NiControllerManagerPtr = NiPointer<NiControllerManager>;
