// Dropping a bag stack onto a stack of the same item whose binding differs would bind the whole
// merged stack: the bag panel asks first (UI string 145, yes/no) and sends the move only on "yes"
// while both slots still hold the same items.
#pragma once
#include <cstdint>

struct GeUIMSG;
class GeInfoDataBase;
class ZQItem;

class AxBagMergeConfirm {
public:
  static constexpr int32_t kQuestionText = 145;
  // The box opener: the UI string index, the box kind, the requester; the box handle or 0.
  using BoxOpener = uint32_t (*)(int32_t index, int32_t kind, uint32_t requester);
  static void SetBoxOpener(BoxOpener opener);

  void Init(uint32_t requester);
  void BeginMove(int32_t sourceSlot, int32_t targetSlot);
  // 1 when a "yes" of the pending box sent the move; any answer of that box forgets it.
  int32_t OnAnswer(const GeUIMSG& answer);

  uint32_t GetPendingBox() const { return m_pendingBox; }
  // For tests and panels that keep their own container.
  void SetBag(GeInfoDataBase* bag) { m_bag = bag; }

private:
  static bool ShouldAsk(const ZQItem& source, const ZQItem& target);

  int32_t m_sourceSlot = -1;
  int32_t m_targetSlot = -1;
  uint64_t m_sourceId = 0;
  uint64_t m_targetId = 0;
  uint32_t m_requester = 0;
  uint32_t m_pendingBox = 0;
  GeInfoDataBase* m_bag = nullptr;
};
