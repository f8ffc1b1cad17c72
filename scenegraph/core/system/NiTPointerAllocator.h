// Process-wide pool of three-field nodes shared by the pointer maps and pointer lists.
// Nodes come from blocks of 2048 and go back to one free list; the blocks are freed only
// by FreeBlocks at the core library's shut-down.
#pragma once
#include <cstddef>

#include "scenegraph/core/memory/NiMemObject.h"

struct NiTPointerNode {
  void* first;
  void* second;
  void* third;
};

class NiTPointerAllocator {
public:
  static constexpr unsigned int kBlockNodes = 2048;
  static constexpr size_t kNodeSize = sizeof(NiTPointerNode);

  // A cleared node, or null when no block can be had.
  static void* AllocateNode();
  static void ReleaseNode(void* node);
  static void FreeBlocks();
  static unsigned int GetBlockCount();

  // Allocation policy for the map and list templates.
  template <class TNode>
  static TNode* Allocate() {
    static_assert(sizeof(TNode) <= kNodeSize && alignof(TNode) <= alignof(NiTPointerNode),
                  "pool nodes hold three pointer-sized fields");
    void* p = AllocateNode();
    return p ? new (p) TNode() : nullptr;
  }
  template <class TNode>
  static void Release(TNode* node) {
    if (!node) return;
    node->~TNode();
    ReleaseNode(node);
  }
};

// Default allocation policy: one node per NiMemObject::operator new.
class DFALL {
public:
  template <class TNode>
  static TNode* Allocate() {
    void* p = nullptr;
    try {
      p = NiMemObject::operator new(sizeof(TNode));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    return new (p) TNode();
  }
  template <class TNode>
  static void Release(TNode* node) {
    if (!node) return;
    node->~TNode();
    NiMemObject::operator delete(node, sizeof(TNode));
  }
};
