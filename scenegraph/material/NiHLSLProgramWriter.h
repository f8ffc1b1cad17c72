// Turns a program graph of fragment, producer and consumer nodes into one HLSL source text
// (header with uniforms, shared function definitions, Input and Output structures, Main) and
// hands it to a program cache to compile.
#pragma once
#include <cstdint>
#include <string>

#include "scenegraph/core/system/NiTArray.h"
#include "scenegraph/material/NiGPUProgramCache.h"
#include "scenegraph/material/NiMaterialNode.h"

// One output socket joined to one input socket, with the HLSL expression that carries the
// value (empty until a Write names it).
class NiMaterialResourceLink : public NiRefObject {
public:
  NiMaterialResourceLink(NiMaterialResource* source, NiMaterialResource* destination, NiMaterialNode* sourceNode,
                         NiMaterialNode* destinationNode)
      : m_spSource(source), m_spDestination(destination), m_spSourceNode(sourceNode),
        m_spDestinationNode(destinationNode) {}

  NiMaterialResource* GetSourceResource() const { return m_spSource; }
  NiMaterialResource* GetDestinationResource() const { return m_spDestination; }
  NiMaterialNode* GetSourceNode() const { return m_spSourceNode; }
  NiMaterialNode* GetDestinationNode() const { return m_spDestinationNode; }
  const NiInternedString& GetExpression() const { return m_kExpression; }
  void SetExpression(const NiInternedString& expression) { m_kExpression = expression; }

private:
  NiMaterialResourcePtr m_spSource;
  NiMaterialResourcePtr m_spDestination;
  NiMaterialNodePtr m_spSourceNode;
  NiMaterialNodePtr m_spDestinationNode;
  NiInternedString m_kExpression;
};

using NiMaterialResourceLinkPtr = NiPointer<NiMaterialResourceLink>;

class NiHLSLProgramWriter : public NiRefObject {
public:
  explicit NiHLSLProgramWriter(NiGPUProgramCache* cache);
  ~NiHLSLProgramWriter() override;
  NiHLSLProgramWriter(const NiHLSLProgramWriter&) = delete;
  NiHLSLProgramWriter& operator=(const NiHLSLProgramWriter&) = delete;

  // The program the cache builds from the graph's text, the uniforms it reads in the list; null
  // for a graph without links (the list untouched), with a cycle or with a fragment that has no
  // code block for the cache (the list left empty, nothing handed to the cache).
  virtual NiGPUProgram* Write(const NiInternedString& name, uint32_t programType, NiMaterialResourceArray& uniforms);
  // Drops every node and link.
  virtual void RemoveAll();
  // Same type name, or a wider float vector into a narrower one.
  virtual bool AreTypesCompatible(const NiInternedString& sourceType, const NiInternedString& destinationType) const;
  virtual bool IsLinkValid(const NiMaterialResourceLink* link) const;

  void SetDescription(const char* description) { m_kDescription = description ? description : ""; }
  const std::string& GetDescription() const { return m_kDescription; }
  const NiInternedString& GetPlatformName() const { return m_kPlatformName; }

  void AddNode(NiMaterialNode* node);
  uint32_t GetNodeCount() const { return m_kNodes.GetSize(); }
  uint32_t GetLinkCount() const { return m_kLinks.GetSize(); }
  NiMaterialResourceLink* GetLinkAt(uint32_t i) const { return m_kLinks.GetAt(i); }
  // The n-th node (from 0, in the order added) of that name; null when there are fewer.
  NiMaterialNode* FindNodeByName(const NiInternedString& name, uint32_t n) const;
  // The first node holding the socket on either side.
  NiMaterialNode* FindNodeOwning(const NiMaterialResource* socket) const;

  // Each links an output socket to an input socket; false (nothing linked) when a socket or the
  // node owning it is missing or the types do not fit.
  bool Connect(NiMaterialResource* output, NiMaterialResource* input);
  bool ConnectByName(const NiInternedString& outputVariable, NiMaterialNode* source,
                     const NiInternedString& inputVariable, NiMaterialNode* destination);
  bool ConnectToInput(NiMaterialResource* output, const NiInternedString& inputVariable, NiMaterialNode* destination);
  bool ConnectFromOutput(const NiInternedString& outputVariable, NiMaterialNode* source, NiMaterialResource* input);
  // Appends the link unless IsLinkValid refuses it.
  bool AddLink(NiMaterialResourceLink* link);

private:
  NiTObjectArray<NiMaterialNodePtr> m_kNodes{10, 10};
  NiTObjectArray<NiMaterialResourceLinkPtr> m_kLinks{10, 10};
  std::string m_kDescription;
  NiInternedString m_kPlatformName;
  NiGPUProgramCachePtr m_spCache;
};

using NiHLSLProgramWriterPtr = NiPointer<NiHLSLProgramWriter>;
