// Nodes of a generated program's graph. A node has input and output sockets (resources);
// fragment nodes also carry HLSL code blocks and a description, producer nodes stand for the
// values entering a program and consumer nodes for what leaves it.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/system/NiRefCountedString.h"
#include "scenegraph/core/system/NiTArray.h"
#include "scenegraph/material/NiMaterialResource.h"

using NiMaterialResourceArray = NiTObjectArray<NiMaterialResourcePtr>;

class NiMaterialNode : public NiRefObject {
public:
  static const NiClassTypeInfo ms_RTTI;

  NiMaterialNode();
  ~NiMaterialNode() override;
  NiMaterialNode(const NiMaterialNode&) = delete;
  NiMaterialNode& operator=(const NiMaterialNode&) = delete;

  virtual const NiClassTypeInfo* GetClassInfo() const { return &ms_RTTI; }
  bool IsKindOf(const NiClassTypeInfo& info) const;

  // Whether the resource is one of the node's inputs or, failing that, outputs.
  virtual bool ContainsResource(const NiMaterialResource* resource) const;
  virtual bool ContainsOutput(const NiMaterialResource* resource) const;
  virtual bool ContainsInput(const NiMaterialResource* resource) const;
  // A new node of the clone's own class (a plain node unless the class clones itself) that
  // copied this one.
  virtual NiMaterialNode* Clone() const;
  // Takes the source's type and name and appends a clone of each of its inputs, then of each
  // of its outputs: resources are never shared between nodes.
  virtual void CopyFrom(const NiMaterialNode* source);

  const NiInternedString& GetType() const { return m_kType; }
  void SetType(const NiInternedString& type) { m_kType = type; }
  const NiInternedString& GetName() const { return m_kName; }
  void SetName(const NiInternedString& name) { m_kName = name; }

  uint16_t GetInputCount() const { return uint16_t(m_kInputs.GetSize()); }
  uint16_t GetOutputCount() const { return uint16_t(m_kOutputs.GetSize()); }
  // Read in place: no reference is taken and dropped for a look.
  NiMaterialResource* GetInputAt(uint32_t i) const { return i < m_kInputs.GetSize() ? m_kInputs.GetBase()[i].Get() : nullptr; }
  NiMaterialResource* GetOutputAt(uint32_t i) const {
    return i < m_kOutputs.GetSize() ? m_kOutputs.GetBase()[i].Get() : nullptr;
  }
  // The first socket whose variable is that interned handle; null when none.
  NiMaterialResource* FindInput(const NiInternedString& variable) const;
  NiMaterialResource* FindOutput(const NiInternedString& variable) const;

  void AddInput(NiMaterialResource* resource);
  void AddOutput(NiMaterialResource* resource);
  // A new input made from the description.
  NiMaterialResource* AddInputResource(const NiMaterialResource::Description& description);
  // A new output made from the description, or the output already holding that variable.
  NiMaterialResource* AddOutputResource(const NiMaterialResource::Description& description);
  // A new output of that type with the value as its default and static source.
  NiMaterialResource* AddStaticOutput(const char* type, const char* value);

protected:
  NiInternedString m_kType;
  NiInternedString m_kName;
  NiMaterialResourceArray m_kInputs{0, 1};
  NiMaterialResourceArray m_kOutputs{0, 1};
};

using NiMaterialNodePtr = NiPointer<NiMaterialNode>;

// One HLSL body of a fragment with the languages, platforms and shader targets it serves,
// each a "/"-separated list such as "hlsl/Cg", "D3D10/DX9/Xenon/PS3", "vs_1_1/ps_2_0".
class NiFragmentCodeBlock : public NiRefObject {
public:
  NiFragmentCodeBlock();
  NiFragmentCodeBlock(const NiFragmentCodeBlock&) = delete;
  NiFragmentCodeBlock& operator=(const NiFragmentCodeBlock&) = delete;

  const NiInternedString& GetLanguage() const { return m_kLanguage; }
  void SetLanguage(const NiInternedString& language) { m_kLanguage = language; }
  const NiInternedString& GetPlatforms() const { return m_kPlatforms; }
  void SetPlatforms(const NiInternedString& platforms) { m_kPlatforms = platforms; }
  const NiInternedString& GetTargets() const { return m_kTargets; }
  void SetTargets(const NiInternedString& targets) { m_kTargets = targets; }
  const NiRefCountedString& GetCode() const { return m_kCode; }
  void SetCode(const char* code) { m_kCode = code; }

private:
  NiInternedString m_kLanguage;
  NiInternedString m_kPlatforms;
  NiInternedString m_kTargets;
  NiRefCountedString m_kCode;
};

using NiFragmentCodeBlockPtr = NiPointer<NiFragmentCodeBlock>;
using NiFragmentCodeBlockArray = NiTObjectArray<NiFragmentCodeBlockPtr>;

class NiMaterialFragmentNode : public NiMaterialNode {
public:
  static const NiClassTypeInfo ms_RTTI;

  NiMaterialFragmentNode();
  ~NiMaterialFragmentNode() override;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  // A new fragment node sharing this one's code blocks.
  NiMaterialNode* Clone() const override;
  // The node's copy, then a reference to each code block of a fragment source and its
  // description.
  void CopyFrom(const NiMaterialNode* source) override;

  void AddCodeBlock(NiFragmentCodeBlock* block);
  const NiFragmentCodeBlockArray& GetCodeBlocks() const { return m_kCodeBlocks; }
  const NiRefCountedString& GetDescription() const { return m_kDescription; }
  void SetDescription(const char* description) { m_kDescription = description; }

  // For each target in order (best first), the first block whose platforms contain the
  // platform, whose languages contain the language and whose targets contain the target (each
  // a case-insensitive text search); null when no target finds one.
  NiFragmentCodeBlock* FindCodeBlock(const char* language, const char* platform, const NiInternedString* targets,
                                     uint32_t targetCount) const;

private:
  struct CloneTag {};
  explicit NiMaterialFragmentNode(CloneTag);

  NiFragmentCodeBlockArray m_kCodeBlocks{0, 1};
  NiRefCountedString m_kDescription;
};

using NiMaterialFragmentNodePtr = NiPointer<NiMaterialFragmentNode>;

// The values entering a program ("VertexIn"/"Vertex", "Uniforms"/"Uniform",
// "Statics"/"Static", "VertexOut"/"Vertex" in pixel programs). Clones are plain nodes.
class NiMaterialResourceProducerNode : public NiMaterialNode {
public:
  static const NiClassTypeInfo ms_RTTI;

  NiMaterialResourceProducerNode(const NiInternedString& name, const NiInternedString& kind);
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  const NiInternedString& GetKind() const { return m_kKind; }

private:
  NiInternedString m_kKind;
};

// What leaves a program ("VertexOut"/"Vertex", "PixelOut"/"Pixel"). Clones are plain nodes.
class NiMaterialResourceConsumerNode : public NiMaterialNode {
public:
  static const NiClassTypeInfo ms_RTTI;

  NiMaterialResourceConsumerNode(const NiInternedString& name, const NiInternedString& kind);
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  const NiInternedString& GetKind() const { return m_kKind; }

private:
  NiInternedString m_kKind;
};

using NiMaterialResourceProducerNodePtr = NiPointer<NiMaterialResourceProducerNode>;
using NiMaterialResourceConsumerNodePtr = NiPointer<NiMaterialResourceConsumerNode>;
