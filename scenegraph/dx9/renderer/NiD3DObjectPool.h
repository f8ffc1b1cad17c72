// The free-list pool the pass, state-group, stage and stage-state-block pools share: blocks of
// elements allocated on demand (each twice the size of the one before) and never freed while
// the pool lives, and a free array from which the first element is taken.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
class NiD3DObjectPool {
public:
  explicit NiD3DObjectPool(uint32_t firstBlockSize) : m_uiNextBlockSize(firstBlockSize ? firstBlockSize : 1) {}
  NiD3DObjectPool(const NiD3DObjectPool&) = delete;
  NiD3DObjectPool& operator=(const NiD3DObjectPool&) = delete;

  // An element; an empty free array first gets a new block. The last free element takes the
  // place of the one handed out.
  T* Take() {
    if (m_kFree.empty()) AddBlock();
    T* element = m_kFree.front();
    m_kFree.front() = m_kFree.back();
    m_kFree.pop_back();
    return element;
  }
  void Give(T* element) {
    if (m_kFree.size() == m_kFree.capacity()) m_kFree.reserve(m_kFree.empty() ? 1 : m_kFree.size() * 2);
    m_kFree.push_back(element);
  }

  uint32_t GetFreeCount() const { return uint32_t(m_kFree.size()); }
  uint32_t GetBlockCount() const { return uint32_t(m_kBlocks.size()); }
  uint32_t GetNextBlockSize() const { return m_uiNextBlockSize; }

private:
  void AddBlock() {
    const uint32_t size = m_uiNextBlockSize;
    m_kBlocks.push_back(std::make_unique<T[]>(size));
    T* block = m_kBlocks.back().get();
    for (uint32_t i = 0; i < size; ++i) Give(block + i);
    m_uiNextBlockSize = size * 2;
  }

  std::vector<T*> m_kFree;
  std::vector<std::unique_ptr<T[]>> m_kBlocks;
  uint32_t m_uiNextBlockSize;
};
