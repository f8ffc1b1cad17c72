#include "engine/modules/GeInputModule.h"

#include <windows.h>

namespace {
constexpr size_t kInitialQueueSize = 32;
}

GeInputModuleImpl::GeInputModuleImpl() : m_queueA(kInitialQueueSize), m_queueB(kInitialQueueSize) {}

GeInputModuleImpl::~GeInputModuleImpl() = default;

void GeInputModuleImpl::SwapQueues() {
  if (m_readB) {
    m_countB = 0;
    m_readB = 0;
  } else {
    m_countA = 0;
    m_readB = 1;
  }
}

void GeInputModuleImpl::ClearQueues() { m_countA = m_countB = 0; }

uint32_t GeInputModuleImpl::GetEventCount() { return m_readB ? m_countB : m_countA; }

GeInputEvent* GeInputModuleImpl::GetEvent(uint32_t index) {
  if (index >= GetEventCount()) return nullptr;
  return m_readB ? &m_queueB[index] : &m_queueA[index];
}

void GeInputModuleImpl::QueueEvent(const GeInputEvent& e) {
  std::vector<GeInputEvent>& q = m_readB ? m_queueA : m_queueB;
  uint32_t& count = m_readB ? m_countA : m_countB;
  if (count >= q.size()) q.resize(q.size() * 2);
  q[count] = e;
  q[count].handled = 0;
  ++count;
}

GeInputModule* GetInputModule() { return GeInputModuleImpl::Instance(); }

bool GetKeyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }
bool GetAsyncKeyDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }
