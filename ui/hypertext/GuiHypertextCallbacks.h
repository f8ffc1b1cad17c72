// Watchers of the windows a hypertext document adds: award containers of one group learn their
// fellow members, pieces of one wrapped link learn their siblings, and links are found by id.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "ui/framework/GeWindow.h"

class IHypertextEventCallback {
public:
  virtual ~IHypertextEventCallback() = default;
  virtual void Reset() = 0;
  // After the document ended and measured itself.
  virtual void OnDocumentEnd() = 0;
  // After a window was added to a line.
  virtual void OnObjectAdded(GeWindow* window) = 0;
  // Forgets the collected windows.
  virtual void ClearState() {}
};

// Containers by their goods button's select value; at the end of the document every button of a
// group gets the group's container handles.
class GuiHec_Award : public IHypertextEventCallback {
public:
  void Reset() override { ClearState(); }
  void OnDocumentEnd() override;
  void OnObjectAdded(GeWindow* window) override;
  void ClearState() override { m_kGroups.clear(); }
  size_t GetGroupCount() const { return m_kGroups.size(); }

private:
  std::map<int32_t, std::vector<GeWindowRef>> m_kGroups;
};

// Links by group (pieces of one wrapped link), every link and every link piece of the document;
// kept until the document is cleared or begun again. Windows are held by reference and resolved
// when used: the host may have destroyed them meanwhile.
class GuiHec_Link : public IHypertextEventCallback {
public:
  void Reset() override { ClearState(); }
  void OnDocumentEnd() override;
  void OnObjectAdded(GeWindow* window) override;
  void ClearState() override;
  // The screen rectangle of the first visible link whose id has high as its high half and low as
  // its low half (any low half when low is 0); (-1000, -1000, 1, 1) when only links scrolled out
  // of view match, (0, 0, 0, 0) when none does.
  GeRect FindLinkRect(uint32_t low, uint32_t high) const;
  size_t GetLinkCount() const { return m_kLinks.size(); }
  size_t GetSuperlinkCount() const { return m_kSuperlinks.size(); }

private:
  std::map<uintptr_t, std::vector<GeWindowRef>> m_kGroups;
  std::vector<GeWindowRef> m_kLinks;
  std::vector<GeWindowRef> m_kSuperlinks;
};
