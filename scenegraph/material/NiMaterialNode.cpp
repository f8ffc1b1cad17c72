/*
 * Implements the nodes of a shader graph: each holds input and output sockets, and fragment nodes
 * add code blocks and a description. Sockets are looked up either by identity or by variable name,
 * and the arrays may have empty slots, which the walks skip. Cloning goes through CopyFrom, which
 * copies the sockets but shares the code blocks, so a cloned graph can be rewired without touching
 * its source. The type records at the top form the chain that IsKindOf climbs, and the fragment
 * copy relies on it before casting.
 */
#include "scenegraph/material/NiMaterialNode.h"

// The root record has no base, which ends the climb in IsKindOf; the three records below point to
// it.
const NiClassTypeInfo NiMaterialNode::ms_RTTI("NiMaterialNode", nullptr);
const NiClassTypeInfo NiMaterialFragmentNode::ms_RTTI("NiMaterialFragmentNode", &NiMaterialNode::ms_RTTI);
const NiClassTypeInfo NiMaterialResourceProducerNode::ms_RTTI("NiMaterialResourceProducerNode",
                                                              &NiMaterialNode::ms_RTTI);
const NiClassTypeInfo NiMaterialResourceConsumerNode::ms_RTTI("NiMaterialResourceConsumerNode",
                                                              &NiMaterialNode::ms_RTTI);

namespace {

bool ArrayHolds(const NiMaterialResourceArray& list, const NiMaterialResource* resource) {
  // Without this test a null argument would match an empty slot.
  if (!resource) return false;
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    if (list.GetBase()[i] == resource) return true;
  }
  return false;
}

NiMaterialResource* FindByVariable(const NiMaterialResourceArray& list, const NiInternedString& variable) {
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    NiMaterialResource* resource = list.GetBase()[i];
    if (resource && resource->GetVariable() == variable) return resource;
  }
  return nullptr;
}

// Capacity for that many more elements past the used size.
template <class T>
void Reserve(NiTObjectArray<T>& list, uint32_t more) {
  // With 3 slots used and 10 allocated, 5 more need 8 and nothing changes; 9 more need 12, so the
  // array is resized to 12.
  const uint32_t wanted = list.GetSize() + more;
  if (wanted > list.GetAllocatedSize()) list.SetSize(wanted);
}

// The new resource is handed back as a plain pointer. Both callers put it in a smart pointer at
// once, so that it is freed if the array refuses it.
NiMaterialResource* MakeResource(const NiMaterialResource::Description& d,
                                 const NiInternedString& variable) {
  auto* resource = new NiMaterialResource;
  resource->SetType(d.type);
  resource->SetSemantic(d.semantic);
  resource->SetLabel(d.label);
  resource->SetVariable(variable);
  resource->SetCount(d.count);
  resource->SetSource(d.source);
  resource->SetObjectType(d.objectType);
  resource->SetIndex(d.index);
  return resource;
}

}  // namespace

// ---- node ---------------------------------------------------------------------------------

NiMaterialNode::NiMaterialNode() = default;
NiMaterialNode::~NiMaterialNode() = default;

// Compares records by address, starting with the object's own class, so a class counts as a kind
// of itself.
bool NiMaterialNode::IsKindOf(const NiClassTypeInfo& info) const {
  for (const NiClassTypeInfo* record = GetClassInfo(); record; record = record->GetBaseClass()) {
    if (record == &info) return true;
  }
  return false;
}

bool NiMaterialNode::ContainsResource(const NiMaterialResource* resource) const {
  return ContainsInput(resource) || ContainsOutput(resource);
}

bool NiMaterialNode::ContainsOutput(const NiMaterialResource* resource) const { return ArrayHolds(m_kOutputs, resource); }

bool NiMaterialNode::ContainsInput(const NiMaterialResource* resource) const { return ArrayHolds(m_kInputs, resource); }

NiMaterialNode* NiMaterialNode::Clone() const {
  auto* clone = new NiMaterialNode;
  clone->CopyFrom(this);
  return clone;
}

// Appends to the sockets already here rather than replacing them, so copying twice into one node
// doubles them. Copying from itself is refused; otherwise the loops would add to the array they
// are reading.
void NiMaterialNode::CopyFrom(const NiMaterialNode* source) {
  if (!source || source == this) return;
  m_kType = source->m_kType;
  m_kName = source->m_kName;
  // Room for every copy at once (a refused size leaves the adds their own growth).
  Reserve(m_kInputs, source->m_kInputs.GetSize());
  Reserve(m_kOutputs, source->m_kOutputs.GetSize());
  for (uint32_t i = 0; i < source->m_kInputs.GetSize(); ++i) {
    // Empty slots are dropped, so a socket's index in the copy can be lower than in the source.
    if (NiMaterialResource* input = source->m_kInputs.GetBase()[i].Get()) AddInput(input->Clone());
  }
  for (uint32_t i = 0; i < source->m_kOutputs.GetSize(); ++i) {
    if (NiMaterialResource* output = source->m_kOutputs.GetBase()[i].Get()) AddOutput(output->Clone());
  }
}

NiMaterialResource* NiMaterialNode::FindInput(const NiInternedString& variable) const {
  return FindByVariable(m_kInputs, variable);
}

NiMaterialResource* NiMaterialNode::FindOutput(const NiInternedString& variable) const {
  return FindByVariable(m_kOutputs, variable);
}

void NiMaterialNode::AddInput(NiMaterialResource* resource) { m_kInputs.Add(resource); }

void NiMaterialNode::AddOutput(NiMaterialResource* resource) { m_kOutputs.Add(resource); }

NiMaterialResource* NiMaterialNode::AddInputResource(const NiMaterialResource::Description& description) {
  NiMaterialResourcePtr resource = MakeResource(description, NiInternedString(description.variable));
  // Null when the list cannot grow (the resource goes with the last reference).
  return m_kInputs.Add(resource) == NI_ARRAY_INVALID_INDEX ? nullptr : resource.Get();
}

NiMaterialResource* NiMaterialNode::AddOutputResource(const NiMaterialResource::Description& description) {
  const NiInternedString variable(description.variable);
  // Output variables are kept unique on this path: a repeated name returns the first socket
  // unchanged, and the rest of the new description is ignored. AddInputResource makes no such
  // check.
  if (NiMaterialResource* existing = FindOutput(variable)) return existing;
  NiMaterialResourcePtr resource = MakeResource(description, variable);
  return m_kOutputs.Add(resource) == NI_ARRAY_INVALID_INDEX ? nullptr : resource.Get();
}

NiMaterialResource* NiMaterialNode::AddStaticOutput(const char* type, const char* value) {
  // No variable is set and no search is made, so two calls with the same type and value give two
  // separate sockets.
  NiMaterialResourcePtr resource = new NiMaterialResource;
  resource->SetType(type);
  resource->SetDefaultValue(value);
  resource->SetSource(NiMaterialResource::SOURCE_STATIC);
  return m_kOutputs.Add(resource) == NI_ARRAY_INVALID_INDEX ? nullptr : resource.Get();
}

// ---- code block and fragment --------------------------------------------------------------

NiFragmentCodeBlock::NiFragmentCodeBlock() : m_kCode(NiRefCountedString::CreateWithCapacity(256)) {}

NiMaterialFragmentNode::NiMaterialFragmentNode() : m_kDescription(NiRefCountedString::CreateWithCapacity(256)) {}
NiMaterialFragmentNode::~NiMaterialFragmentNode() = default;

// A clone's description is always replaced by its source's: it starts without one.
NiMaterialFragmentNode::NiMaterialFragmentNode(CloneTag) {}

// Overridden so that cloning through a base pointer still yields a fragment node with its code
// blocks.
NiMaterialNode* NiMaterialFragmentNode::Clone() const {
  auto* clone = new NiMaterialFragmentNode(CloneTag{});
  clone->CopyFrom(this);
  return clone;
}

void NiMaterialFragmentNode::CopyFrom(const NiMaterialNode* source) {
  if (!source || source == this) return;
  NiMaterialNode::CopyFrom(source);
  // The source may be another kind of node. Its name, type and sockets have been copied by then,
  // while the code blocks and description here stay as they were.
  if (!source->IsKindOf(NiMaterialFragmentNode::ms_RTTI)) return;
  const auto* fragment = static_cast<const NiMaterialFragmentNode*>(source);
  Reserve(m_kCodeBlocks, fragment->m_kCodeBlocks.GetSize());
  for (uint32_t i = 0; i < fragment->m_kCodeBlocks.GetSize(); ++i) {
    // The block itself is added, not a copy, so a change made to it shows in every node that holds
    // it.
    if (NiFragmentCodeBlock* block = fragment->m_kCodeBlocks.GetBase()[i].Get()) AddCodeBlock(block);
  }
  m_kDescription = fragment->m_kDescription;
}

void NiMaterialFragmentNode::AddCodeBlock(NiFragmentCodeBlock* block) { m_kCodeBlocks.Add(block); }

NiFragmentCodeBlock* NiMaterialFragmentNode::FindCodeBlock(const char* language, const char* platform,
                                                           const NiInternedString* targets,
                                                           uint32_t targetCount) const {
  if (!targets) return nullptr;
  // Targets are the outer loop, so their order is the order of preference and outranks the order
  // of the blocks. For targets A then B, with block 0 serving only B and block 1 serving A, block
  // 1 is returned. Within one target the earliest matching block wins.
  for (uint32_t t = 0; t < targetCount; ++t) {
    for (uint32_t i = 0; i < m_kCodeBlocks.GetSize(); ++i) {
      NiFragmentCodeBlock* block = m_kCodeBlocks.GetBase()[i];
      if (block && block->GetPlatforms().Contains(platform) && block->GetLanguage().Contains(language) &&
          block->GetTargets().Contains(targets[t]))
        return block;
    }
  }
  return nullptr;
}

// ---- producer and consumer ----------------------------------------------------------------

NiMaterialResourceProducerNode::NiMaterialResourceProducerNode(const NiInternedString& name,
                                                               const NiInternedString& kind)
    : m_kKind(kind) {
  // The name is a member of the base class, so it is assigned in the body; an initializer list can
  // only name this class's own members.
  m_kName = name;
}

NiMaterialResourceConsumerNode::NiMaterialResourceConsumerNode(const NiInternedString& name,
                                                               const NiInternedString& kind)
    : m_kKind(kind) {
  m_kName = name;
}
