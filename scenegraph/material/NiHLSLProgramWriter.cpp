#include "scenegraph/material/NiHLSLProgramWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr size_t kSectionCapacity = 1024;
constexpr size_t kWrapColumn = 79;
constexpr char kContinuation[] = "\n        ";
constexpr size_t kContinuationIndent = 8;
constexpr size_t kMaxLocalName = 255;

std::string SectionHyphenLine() { return "//" + std::string(75, '-') + "\n"; }

std::string SectionBanner(const char* title) {
  const std::string line = SectionHyphenLine();
  return line + "// " + title + "\n" + line + "\n";
}

const char* SocketText(const NiInternedString& s) { return s.Exists() ? s.c_str() : ""; }

bool IsEmptyText(const NiInternedString& s) { return !s.Exists() || !s.c_str()[0]; }

// Type followed by the default value, as in "float3(0.0, 0.0, 0.0)".
std::string TypedDefaultValue(const NiMaterialResource* socket) {
  return std::string(SocketText(socket->GetType())) + SocketText(socket->GetDefaultValue());
}

void AppendArrayCount(std::string& out, uint32_t count) {
  if (count == 1) return;
  out += '[';
  out += std::to_string(count);
  out += ']';
}

// The HLSL function of a fragment: its name, behind an underscore when the name starts with a
// digit ("9thOrderSphericalHarmonicLighting"), which no HLSL identifier may.
std::string FunctionName(const NiMaterialNode* fragment) {
  const char* name = SocketText(fragment->GetName());
  return (name[0] >= '0' && name[0] <= '9') ? std::string("_") + name : std::string(name);
}

bool IsProducer(const NiMaterialNode* node) {
  return node && node->IsKindOf(NiMaterialResourceProducerNode::ms_RTTI);
}
bool IsConsumer(const NiMaterialNode* node) {
  return node && node->IsKindOf(NiMaterialResourceConsumerNode::ms_RTTI);
}
bool IsFragment(const NiMaterialNode* node) { return node && node->IsKindOf(NiMaterialFragmentNode::ms_RTTI); }

const NiInternedString& ProducerKind(const NiMaterialNode* producer) {
  return static_cast<const NiMaterialResourceProducerNode*>(producer)->GetKind();
}

// One Write: the graph's links, the cache, and the texts being built.
class HLSLProgramText {
public:
  HLSLProgramText(const NiTObjectArray<NiMaterialResourceLinkPtr>& links, NiGPUProgramCache& cache)
      : m_cache(cache) {
    // The links by the input they end at and by the output they leave, in link order within
    // one socket.
    m_linksTo.reserve(links.GetSize());
    m_linksFrom.reserve(links.GetSize());
    for (uint32_t i = 0; i < links.GetSize(); ++i) {
      NiMaterialResourceLink* link = links.GetAt(i);
      if (!link) continue;
      m_linksTo.push_back({link->GetDestinationResource(), link});
      m_linksFrom.push_back({link->GetSourceResource(), link});
    }
    const auto bySocket = [](const SocketLink& a, const SocketLink& b) { return Before(a.socket, b.socket); };
    std::stable_sort(m_linksTo.begin(), m_linksTo.end(), bySocket);
    std::stable_sort(m_linksFrom.begin(), m_linksFrom.end(), bySocket);
  }

  NiMaterialResourceLink* FirstLinkTo(const NiMaterialResource* input) const {
    const auto range = Range(m_linksTo, input);
    return range.first == range.second ? nullptr : range.first->link;
  }

  template <class F>
  void ForLinksTo(const NiMaterialResource* input, F&& f) const {
    const auto range = Range(m_linksTo, input);
    for (auto it = range.first; it != range.second; ++it) f(it->link);
  }

  template <class F>
  void ForLinksFrom(const NiMaterialResource* output, F&& f) const {
    const auto range = Range(m_linksFrom, output);
    for (auto it = range.first; it != range.second; ++it) f(it->link);
  }

  // The expression of the first link leaving the output that has one; null when none has.
  const NiInternedString* FirstNamedLinkFrom(const NiMaterialResource* output) const {
    const NiInternedString* found = nullptr;
    ForLinksFrom(output, [&](NiMaterialResourceLink* link) {
      if (!found && !IsEmptyText(link->GetExpression())) found = &link->GetExpression();
    });
    return found;
  }

  // The nodes in call order: pass after pass, each node whose linked inputs are all computed
  // joins the order. False when a pass finds none (a cycle, or a link from outside the graph).
  bool Sort(const NiTObjectArray<NiMaterialNodePtr>& nodes, std::vector<NiMaterialNode*>& sorted) const {
    // Each waiting node with the source nodes of its linked inputs (the first link of each).
    struct Waiting {
      NiMaterialNode* node;
      std::vector<const NiMaterialNode*> sources;
    };
    std::vector<Waiting> work;
    for (uint32_t i = 0; i < nodes.GetSize(); ++i) {
      NiMaterialNode* node = nodes.GetAt(i);
      if (!node) continue;
      Waiting waiting{node, {}};
      for (uint32_t s = 0; s < node->GetInputCount(); ++s) {
        if (const NiMaterialResourceLink* link = FirstLinkTo(node->GetInputAt(s))) {
          waiting.sources.push_back(link->GetSourceNode());
        }
      }
      work.push_back(std::move(waiting));
    }
    const auto placed = [&](const NiMaterialNode* node) {
      return std::find(sorted.begin(), sorted.end(), node) != sorted.end();
    };
    while (!work.empty()) {
      bool moved = false;
      for (size_t p = 0; p < work.size(); ++p) {
        if (!std::all_of(work[p].sources.begin(), work[p].sources.end(), placed)) continue;
        sorted.push_back(work[p].node);
        work.erase(work.begin() + std::ptrdiff_t(p));
        moved = true;
      }
      if (!moved) return false;
    }
    return true;
  }

  // The value names of the links, the member lists and the shared function definitions.
  void Name(const std::vector<NiMaterialNode*>& sorted, const std::vector<NiFragmentCodeBlock*>& blocks,
            NiMaterialResourceArray& uniforms) {
    std::vector<const NiFragmentCodeBlock*> written;
    for (size_t n = 0; n < sorted.size(); ++n) {
      NiMaterialNode* node = sorted[n];
      if (IsConsumer(node)) {
        for (uint32_t i = 0; i < node->GetInputCount(); ++i) {
          NiMaterialResource* input = node->GetInputAt(i);
          if (!input) continue;
          m_outputMembers.push_back(input);
          const NiInternedString expression((std::string("Out.") + SocketText(input->GetVariable())).c_str());
          ForLinksTo(input, [&](NiMaterialResourceLink* link) { link->SetExpression(expression); });
        }
      } else if (IsProducer(node)) {
        const NiInternedString& kind = ProducerKind(node);
        const bool uniform = kind.Exists() && std::strcmp(kind, "Uniform") == 0;
        const bool isStatic = kind.Exists() && std::strcmp(kind, "Static") == 0;
        for (uint32_t i = 0; i < node->GetOutputCount(); ++i) {
          NiMaterialResource* output = node->GetOutputAt(i);
          if (!output) continue;
          NiInternedString expression;
          if (uniform) {
            uniforms.Add(output);
            expression = output->GetVariable();
          } else if (isStatic) {
            expression = output->GetVariable();
          } else {
            m_inputMembers.push_back(output);
            expression = (std::string("In.") + SocketText(output->GetVariable())).c_str();
          }
          ForLinksFrom(output, [&](NiMaterialResourceLink* link) { link->SetExpression(expression); });
        }
      } else if (IsFragment(node)) {
        const NiFragmentCodeBlock* block = blocks[n];
        if (std::find(written.begin(), written.end(), block) != written.end()) continue;
        written.push_back(block);
        AppendDefinition(static_cast<const NiMaterialFragmentNode*>(node), block);
      }
    }
  }

  void AppendDefinition(const NiMaterialFragmentNode* fragment, const NiFragmentCodeBlock* block) {
    const NiRefCountedString& description = fragment->GetDescription();
    if (!description.IsNull() && !description.IsEmpty()) {
      functions += "/*\n";
      functions += description.c_str();
      functions += "\n*/\n";
    }
    functions += "\nvoid ";
    functions += FunctionName(fragment);
    functions += '(';
    bool first = true;
    auto parameter = [&](const NiMaterialResource* socket, bool output) {
      if (!first) functions += ",\n    ";
      first = false;
      if (output) functions += "out ";
      functions += SocketText(socket->GetType());
      functions += ' ';
      functions += SocketText(socket->GetVariable());
      AppendArrayCount(functions, socket->GetCount());
    };
    for (uint32_t i = 0; i < fragment->GetInputCount(); ++i) {
      if (fragment->GetInputAt(i)) parameter(fragment->GetInputAt(i), false);
    }
    for (uint32_t i = 0; i < fragment->GetOutputCount(); ++i) {
      if (fragment->GetOutputAt(i)) parameter(fragment->GetOutputAt(i), true);
    }
    functions += ")\n{\n";
    if (!block->GetCode().IsNull()) functions += block->GetCode().c_str();
    functions += "\n}\n";
    functions += SectionHyphenLine();
  }

  // Members sorted stably by semantic order, numbered within runs of one HLSL semantic.
  void AppendMembers(std::string& out, std::vector<NiMaterialResource*>& members) const {
    std::stable_sort(members.begin(), members.end(), [&](const NiMaterialResource* a, const NiMaterialResource* b) {
      return m_cache.GetSemanticOrder(a->GetSemantic()) < m_cache.GetSemanticOrder(b->GetSemantic());
    });
    const char* previous = nullptr;
    uint32_t index = 0;
    for (const NiMaterialResource* member : members) {
      const char* semantic = m_cache.GetSemanticName(member->GetSemantic());
      if (!semantic) semantic = "";
      index = (previous && std::strcmp(previous, semantic) == 0) ? index + 1 : 0;
      previous = semantic;
      out += "    ";
      out += SocketText(member->GetType());
      out += ' ';
      out += SocketText(member->GetVariable());
      out += " : ";
      out += semantic;
      out += std::to_string(index);
      out += ";\n";
    }
  }

  std::string ResolvedInput(const NiMaterialResource* input) const {
    NiMaterialResourceLink* link = FirstLinkTo(input);
    if (!link) return {};
    if (!IsEmptyText(link->GetExpression())) return link->GetExpression().c_str();
    const NiMaterialResource* source = link->GetSourceResource();
    if (!source) return {};
    if (!IsEmptyText(source->GetDefaultValue())) return TypedDefaultValue(source);
    const NiInternedString* named = FirstNamedLinkFrom(source);
    return named ? named->c_str() : std::string();
  }

  void AppendCall(const NiMaterialNode* fragment, int k) {
    std::string declarations;
    std::string line = "    ";
    line += FunctionName(fragment);
    line += '(';
    size_t column = line.size();
    bool first = true;
    auto argument = [&](const std::string& text) {
      if (!first) {
        line += ", ";
        column += 2;
      }
      first = false;
      if (text.size() + column > kWrapColumn) {
        line += kContinuation;
        column = text.size() + kContinuationIndent;
      } else {
        column += text.size();
      }
      line += text;
    };
    for (uint32_t i = 0; i < fragment->GetInputCount(); ++i) {
      const NiMaterialResource* input = fragment->GetInputAt(i);
      if (!input) continue;
      std::string text = ResolvedInput(input);
      if (text.empty() && !IsEmptyText(input->GetDefaultValue())) text = TypedDefaultValue(input);
      argument(text);
    }
    for (uint32_t i = 0; i < fragment->GetOutputCount(); ++i) {
      const NiMaterialResource* output = fragment->GetOutputAt(i);
      if (!output) continue;
      if (const NiInternedString* named = FirstNamedLinkFrom(output)) {
        argument(named->c_str());
      } else {
        char local[kMaxLocalName + 1];
        std::snprintf(local, sizeof local, "%s_CallOut%d", SocketText(output->GetVariable()), k);
        const NiInternedString name(local);
        declarations += "    ";
        declarations += SocketText(output->GetType());
        declarations += ' ';
        declarations += local;
        declarations += ";\n";
        ForLinksFrom(output, [&](NiMaterialResourceLink* link) { link->SetExpression(name); });
        argument(local);
      }
    }
    line += ");";
    char heading[48];
    std::snprintf(heading, sizeof heading, "\t// Function call #%d\n", k);
    main += heading;
    main += declarations;
    main += line;
  }

  void AppendAssignments(const NiMaterialNode* consumer) {
    for (uint32_t i = 0; i < consumer->GetInputCount(); ++i) {
      const NiMaterialResource* input = consumer->GetInputAt(i);
      if (!input) continue;
      ForLinksTo(input, [&](NiMaterialResourceLink* link) {
        const NiMaterialNode* source = link->GetSourceNode();
        const NiMaterialResource* socket = link->GetSourceResource();
        if (!IsProducer(source) || !socket) return;
        const NiInternedString& kind = ProducerKind(source);
        main += "    Out.";
        main += SocketText(input->GetVariable());
        main += " = ";
        if (kind.Exists() && std::strcmp(kind, "Static") == 0) {
          main += TypedDefaultValue(socket);
        } else if (kind.Exists() && std::strcmp(kind, "Uniform") == 0) {
          main += SocketText(socket->GetVariable());
        } else {
          main += "In.";
          main += SocketText(socket->GetVariable());
        }
        main += ";\n";
      });
    }
  }

  std::string functions;
  std::string main;
  std::vector<NiMaterialResource*> m_inputMembers;
  std::vector<NiMaterialResource*> m_outputMembers;

private:
  struct SocketLink {
    const NiMaterialResource* socket;
    NiMaterialResourceLink* link;
  };
  using SocketLinks = std::vector<SocketLink>;

  static bool Before(const NiMaterialResource* a, const NiMaterialResource* b) {
    return std::less<const NiMaterialResource*>()(a, b);
  }

  static std::pair<SocketLinks::const_iterator, SocketLinks::const_iterator> Range(const SocketLinks& list,
                                                                                  const NiMaterialResource* socket) {
    const auto lower = std::lower_bound(list.begin(), list.end(), socket,
                                        [](const SocketLink& a, const NiMaterialResource* s) { return Before(a.socket, s); });
    auto upper = lower;
    while (upper != list.end() && upper->socket == socket) ++upper;
    return {lower, upper};
  }

  NiGPUProgramCache& m_cache;
  SocketLinks m_linksTo;
  SocketLinks m_linksFrom;
};

}  // namespace

NiHLSLProgramWriter::NiHLSLProgramWriter(NiGPUProgramCache* cache) : m_spCache(cache) {
  m_kDescription.reserve(256);
  if (cache) m_kPlatformName = cache->GetPlatform();
}

NiHLSLProgramWriter::~NiHLSLProgramWriter() = default;

void NiHLSLProgramWriter::AddNode(NiMaterialNode* node) { m_kNodes.Add(node); }

NiMaterialNode* NiHLSLProgramWriter::FindNodeByName(const NiInternedString& name, uint32_t n) const {
  for (uint32_t i = 0; i < m_kNodes.GetSize(); ++i) {
    NiMaterialNode* node = m_kNodes.GetAt(i);
    if (node && node->GetName() == name && n-- == 0) return node;
  }
  return nullptr;
}

NiMaterialNode* NiHLSLProgramWriter::FindNodeOwning(const NiMaterialResource* socket) const {
  if (!socket) return nullptr;
  for (uint32_t i = 0; i < m_kNodes.GetSize(); ++i) {
    NiMaterialNode* node = m_kNodes.GetAt(i);
    if (node && node->ContainsResource(socket)) return node;
  }
  return nullptr;
}

bool NiHLSLProgramWriter::Connect(NiMaterialResource* output, NiMaterialResource* input) {
  if (!output || !input) return false;
  NiMaterialNode* source = FindNodeOwning(output);
  NiMaterialNode* destination = FindNodeOwning(input);
  if (!source || !destination) return false;
  NiMaterialResourceLinkPtr link = new NiMaterialResourceLink(output, input, source, destination);
  return AddLink(link);
}

bool NiHLSLProgramWriter::ConnectByName(const NiInternedString& outputVariable, NiMaterialNode* source,
                                        const NiInternedString& inputVariable, NiMaterialNode* destination) {
  if (!source || !destination) return false;
  NiMaterialResource* output = source->FindOutput(outputVariable);
  NiMaterialResource* input = destination->FindInput(inputVariable);
  if (!output || !input) return false;
  NiMaterialResourceLinkPtr link = new NiMaterialResourceLink(output, input, source, destination);
  return AddLink(link);
}

bool NiHLSLProgramWriter::ConnectToInput(NiMaterialResource* output, const NiInternedString& inputVariable,
                                         NiMaterialNode* destination) {
  NiMaterialResource* input = destination ? destination->FindInput(inputVariable) : nullptr;
  if (!input || !output) return false;
  NiMaterialNode* source = FindNodeOwning(output);
  if (!source) return false;
  NiMaterialResourceLinkPtr link = new NiMaterialResourceLink(output, input, source, destination);
  return AddLink(link);
}

bool NiHLSLProgramWriter::ConnectFromOutput(const NiInternedString& outputVariable, NiMaterialNode* source,
                                            NiMaterialResource* input) {
  NiMaterialResource* output = source ? source->FindOutput(outputVariable) : nullptr;
  if (!output || !input) return false;
  NiMaterialResourceLinkPtr link = new NiMaterialResourceLink(output, input, source, FindNodeOwning(input));
  return AddLink(link);
}

bool NiHLSLProgramWriter::AddLink(NiMaterialResourceLink* link) {
  NiMaterialResourceLinkPtr held = link;  // a refused link goes with this reference
  if (!IsLinkValid(link)) return false;
  return m_kLinks.Add(held) != NI_ARRAY_INVALID_INDEX;
}

bool NiHLSLProgramWriter::IsLinkValid(const NiMaterialResourceLink* link) const {
  if (!link || !link->GetSourceResource() || !link->GetDestinationResource()) return false;
  return AreTypesCompatible(link->GetSourceResource()->GetType(), link->GetDestinationResource()->GetType());
}

bool NiHLSLProgramWriter::AreTypesCompatible(const NiInternedString& sourceType,
                                             const NiInternedString& destinationType) const {
  if (sourceType == destinationType) return true;
  static constexpr const char* kNarrowing[][2] = {
      {"float4", "float3"}, {"float4", "float2"}, {"float4", "float"},
      {"float3", "float2"}, {"float3", "float"},  {"float2", "float"},
  };
  for (const auto& pair : kNarrowing) {
    if (sourceType == pair[0] && destinationType == pair[1]) return true;
  }
  return false;
}

void NiHLSLProgramWriter::RemoveAll() {
  m_kNodes.RemoveAll();
  m_kLinks.RemoveAll();
}

NiGPUProgram* NiHLSLProgramWriter::Write(const NiInternedString& name, uint32_t, NiMaterialResourceArray& uniforms) {
  if (m_kLinks.GetEffectiveSize() == 0 || !m_spCache) return nullptr;
  uniforms.RemoveAll();

  HLSLProgramText text(m_kLinks, *m_spCache);
  std::vector<NiMaterialNode*> sorted;
  if (!text.Sort(m_kNodes, sorted)) return nullptr;

  // Every fragment needs a body for this cache before anything is named.
  const std::vector<NiInternedString>& targets = m_spCache->GetShaderTargets();
  std::vector<NiFragmentCodeBlock*> blocks(sorted.size(), nullptr);
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (!IsFragment(sorted[i])) continue;
    blocks[i] = static_cast<NiMaterialFragmentNode*>(sorted[i])->FindCodeBlock(
        m_spCache->GetLanguage(), m_kPlatformName, targets.data(), uint32_t(targets.size()));
    if (!blocks[i]) return nullptr;
  }

  std::string header;
  header.reserve(kSectionCapacity);
  header += "/*\nShader description:\n";
  header += m_kDescription;
  header += "\n*/\n\n";
  header += SectionBanner("Constant variables:");
  text.functions.reserve(kSectionCapacity);
  text.functions += SectionBanner("Functions:");
  std::string input = SectionBanner("Input:") + "struct Input\n{\n";
  std::string output = SectionBanner("Output:") + "struct Output\n{\n";
  text.main.reserve(kSectionCapacity);
  text.main += SectionBanner("Main():");
  text.main += "Output Main(Input In)\n{\n    Output Out;\n";

  text.Name(sorted, blocks, uniforms);

  for (uint32_t i = 0; i < uniforms.GetSize(); ++i) {
    const NiMaterialResource* uniform = uniforms.GetAt(i);
    if (!uniform) continue;
    header += SocketText(uniform->GetType());
    header += ' ';
    header += SocketText(uniform->GetVariable());
    AppendArrayCount(header, uniform->GetCount());
    header += ";\n";
  }
  text.AppendMembers(input, text.m_inputMembers);
  input += "\n};\n\n";
  text.AppendMembers(output, text.m_outputMembers);
  output += "\n};\n\n";

  int call = 0;
  for (NiMaterialNode* node : sorted) {
    if (IsFragment(node)) {
      text.AppendCall(node, call++);
      text.main += '\n';
    } else if (IsConsumer(node)) {
      text.AppendAssignments(node);
    }
  }
  text.main += "    return Out;\n}\n\n";

  std::string source;
  source.reserve(header.size() + text.functions.size() + input.size() + output.size() + text.main.size());
  source += header;
  source += text.functions;
  source += input;
  source += output;
  source += text.main;
  return m_spCache->GenerateProgram(name, source.c_str(), uniforms);
}
