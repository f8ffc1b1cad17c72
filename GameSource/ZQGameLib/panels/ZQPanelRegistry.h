// A layer's panels: it owns them in registration order, indexes their forms, updates them by
// their periods, hands them the messages of their forms and deletes them. Forms are indexed as
// registered windows, so a handle reused by a later window never reaches an old panel. Nothing
// is walked across a call into a panel: a panel removed while any panel call runs (its own
// message answer, a script it calls) is unlinked at once and deleted when that call ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ui/framework/GeUIMSG.h"

class GeUIPanel;
struct GeWindowRef;

class ZQPanelRegistry {
public:
  ZQPanelRegistry() = default;
  ~ZQPanelRegistry();
  ZQPanelRegistry(const ZQPanelRegistry&) = delete;
  ZQPanelRegistry& operator=(const ZQPanelRegistry&) = delete;

  // Takes the panel: indexes its live forms (a form claimed by another panel stays that panel's),
  // reads IsAvailable and calls OnInit once. False, the panel left with the caller, for null, a
  // panel held already, or one offered while the panels of a Release are being deleted.
  bool Add(GeUIPanel* panel);
  // Each panel that wants updates gathers the time and is updated once it reaches its period
  // with the whole sum. Panels added meanwhile start with the next call.
  void Update(float elapsed);
  // PreRender of the panels that asked for it.
  void PreRender();
  // The first panel of that script name; null for none and for an empty name.
  GeUIPanel* FindByScriptName(const char* name) const;
  // The panel the live window at the handle is indexed for; null for none.
  GeUIPanel* FindByForm(uint32_t form) const;
  // The panel owning SrcFormId answers: UMR_DESTROY deletes it and reports UMR_HANDLE, any other
  // answer is reported as given; 0 without a panel.
  int32_t Dispatch(const GeUIMSG& msg);
  // Deletes the first panel (in registration order) whose forms include the live window at the
  // handle; nothing once that window is gone (a destroyed form's handle names no panel).
  void RemoveByForm(uint32_t form);
  // Deletes the panel when the registry holds it.
  void RemovePanel(const GeUIPanel* panel);
  // Adds the live window of the handle to a held panel's forms and indexes it (unless another
  // panel claimed it first).
  void AttachForm(uint32_t form, GeUIPanel* panel);
  // Forgets every form and deletes every panel in registration order.
  void Release();
  // Raises the show event of the panel owning the form.
  void NotifySwitch(uint32_t form, bool shown);

  bool Holds(const GeUIPanel* panel) const;
  size_t GetPanelCount() const;

private:
  struct Entry {
    std::unique_ptr<GeUIPanel> panel;  // null once removed
    bool update = false;
    bool preRender = false;
    float accumulated = 0.0f;
    float period = 0.0f;
  };
  struct FormOwner {
    GeUIPanel* panel = nullptr;
    uint32_t serial = 0;
  };
  // Counts the panel calls in progress; the last to end deletes what was removed meanwhile.
  class CallScope {
  public:
    explicit CallScope(ZQPanelRegistry& registry) : m_registry(registry) { ++m_registry.m_calls; }
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

  private:
    ZQPanelRegistry& m_registry;
  };

  void Index(GeUIPanel* panel, const GeWindowRef& form);
  void Unindex(const GeUIPanel* panel);
  void Remove(size_t entry);
  // Deletes the removed panels once no call runs, and closes the gaps they left.
  void Settle();

  std::vector<Entry> m_entries;
  std::map<uint32_t, FormOwner> m_forms;
  // Removed panels waiting for their deletion; true for those of a Release.
  std::vector<std::pair<std::unique_ptr<GeUIPanel>, bool>> m_removed;
  int m_calls = 0;
  int m_releasing = 0;
};
