// A master list of owned elements with one sorted view per sort type, for the panels that page
// through a list in several orders. Each view has its comparison (true when the first element
// comes before the second); an inserted element goes before the first element that it precedes,
// so elements that compare equal keep their insertion order.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class T, class SortType, int ViewCount>
class SortFunc {
public:
  using Compare = bool (*)(const T& a, const T& b);

  // Without comparisons the owner installs them with SetOrder before the first insertion.
  SortFunc() = default;
  explicit SortFunc(const std::array<Compare, ViewCount>& compares) : m_compares(compares) {}
  SortFunc(const SortFunc&) = delete;
  SortFunc& operator=(const SortFunc&) = delete;
  virtual ~SortFunc() { Clear(); }

  // Places the element in every view (moving it when it is there already) and appends it to the
  // master list, which takes ownership.
  void Insert(T* element) {
    if (!element) return;
    for (int v = 0; v < ViewCount; ++v) {
      std::vector<T*>& view = m_views[v];
      Erase(view, element);
      view.insert(view.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(v, *element)), element);
    }
    Erase(m_master, element);
    m_master.push_back(element);
  }

  // Insert for an element that is in none of the lists yet (a new one): no search for it first.
  void InsertNew(T* element) {
    if (!element) return;
    for (int v = 0; v < ViewCount; ++v) {
      std::vector<T*>& view = m_views[v];
      view.insert(view.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(v, *element)), element);
    }
    m_master.push_back(element);
  }

  // Takes new elements into the master list only; RebuildViews then sorts them in, as InsertNew
  // of each in turn would.
  void AppendNew(T* element) {
    if (element) m_master.push_back(element);
  }
  void RebuildViews() {
    for (int v = 0; v < ViewCount; ++v) {
      const Compare precedes = m_compares[v];
      m_views[v] = m_master;
      std::stable_sort(m_views[v].begin(), m_views[v].end(), [precedes](const T* a, const T* b) { return precedes(*a, *b); });
    }
    m_ordered = true;
  }

  // Views stay in order as long as every change of an element's values goes through Insert;
  // a change made in place calls this, and later insertions scan their view from the front.
  void MarkUnordered() { m_ordered = false; }

  // Deletes every element.
  void Clear() {
    for (T* element : m_master) delete element;
    m_master.clear();
    for (std::vector<T*>& view : m_views) view.clear();
    m_ordered = true;
  }

  void SetOrder(int view, Compare precedes) {
    if (view >= 0 && view < ViewCount) m_compares[view] = precedes;
  }

  size_t GetCount() const { return m_master.size(); }
  // The element at a position of a view, counted from the front or from the back; null for a
  // negative position, one past the end or a view out of range.
  T* GetAt(int32_t position, int32_t view, bool fromFront) const {
    if (position < 0 || view < 0 || view >= ViewCount) return nullptr;
    const std::vector<T*>& list = m_views[view];
    if (size_t(position) >= list.size()) return nullptr;
    return fromFront ? list[size_t(position)] : list[list.size() - 1 - size_t(position)];
  }
  const std::vector<T*>& GetMaster() const { return m_master; }

protected:
  // Takes the element out of every view and the master list and deletes it.
  void Delete(T* element) {
    for (std::vector<T*>& view : m_views) Erase(view, element);
    Erase(m_master, element);
    delete element;
  }

private:
  static void Erase(std::vector<T*>& list, T* element) {
    const auto at = std::find(list.begin(), list.end(), element);
    if (at != list.end()) list.erase(at);
  }
  // Index of the first element of the view that the element precedes (the end when none does).
  size_t InsertionPoint(int v, const T& element) const {
    const std::vector<T*>& view = m_views[v];
    const Compare precedes = m_compares[v];
    if (m_ordered) {
      // On an ordered view the first such element is the upper bound.
      const auto at = std::upper_bound(view.begin(), view.end(), &element,
                                       [precedes](const T* a, const T* b) { return precedes(*a, *b); });
      return static_cast<size_t>(at - view.begin());
    }
    size_t i = 0;
    while (i < view.size() && !precedes(element, *view[i])) ++i;
    return i;
  }

  std::array<Compare, ViewCount> m_compares{};
  std::vector<T*> m_master;
  std::array<std::vector<T*>, ViewCount> m_views;
  bool m_ordered = true;
};
