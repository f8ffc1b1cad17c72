/*
 * Turns a graph of material nodes and links into the text of one HLSL program and hands it to the
 * program cache to compile. The writer gathers nodes and links through AddNode and the Connect
 * methods, and Write then runs the fixed sequence of index, sort, choose code blocks, name,
 * append. The expression stored on each link is the shared state: naming and call writing put
 * variable names there, and later calls read them back to fill their arguments. Write therefore
 * has to emit the calls in sorted order, sources before the nodes that use them.
 */
#include "scenegraph/material/NiHLSLProgramWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr size_t kSectionCapacity = 1024;
// An argument that would carry the call line past this column starts a continuation line instead.
// The comma before it is counted, the closing parenthesis is not.
constexpr size_t kWrapColumn = 79;
constexpr std::string_view kContinuation = "\n        ";
// Must equal the number of spaces after the line break in kContinuation, because the column count
// restarts from it.
constexpr size_t kContinuationIndent = 8;
constexpr size_t kMaxLocalName = 255;
// Room for the Main section per node in the first reservation of the joined text.
constexpr size_t kMainPerNode = 192;

constexpr std::string_view kHyphenLine = "//---------------------------------------------------------------------------\n";

void AppendBanner(std::string& out, std::string_view title) {
  out += kHyphenLine;
  out += "// ";
  out += title;
  out += '\n';
  out += kHyphenLine;
  out += '\n';
}

// The view borrows the interned text, so it must not outlive the string it came from. A null
// string gives an empty view, which lets callers append it without a test.
std::string_view Text(const NiInternedString& s) {
  return s.Exists() ? std::string_view(s.c_str(), s.GetLength()) : std::string_view();
}

// Null and "" count as the same here. Exists has to be tested first, since the second test reads
// the first character.
bool IsEmptyText(const NiInternedString& s) { return !s.Exists() || !s.c_str()[0]; }

// A text of up to two parts, as an argument or expression is made: one name, or a type
// followed by a default value ("float3" "(0.0, 0.0, 0.0)").
struct Pieces {
  // Both parts are borrowed views, so a Pieces is meant to be appended at once, while the strings
  // behind it are still unchanged.
  std::string_view first;
  std::string_view second;
  size_t size() const { return first.size() + second.size(); }
  bool empty() const { return first.empty() && second.empty(); }
  void AppendTo(std::string& out) const {
    out += first;
    out += second;
  }
};

// Joining type and value without a separator makes an HLSL constructor expression. It serves
// unlinked inputs, sources with a default value and "Static" producers.
Pieces TypedDefaultValue(const NiMaterialResource* socket) {
  return {Text(socket->GetType()), Text(socket->GetDefaultValue())};
}

void AppendNumber(std::string& out, long long value) {
  // The longest 64-bit value takes 20 characters with its sign, so 24 are enough. to_chars writes
  // no closing zero, hence the append by pointer range.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendArrayCount(std::string& out, uint32_t count) {
  // A count of 1 is a plain variable and gets no brackets; a count of 4 appends "[4]".
  if (count == 1) return;
  out += '[';
  AppendNumber(out, count);
  out += ']';
}

// The HLSL function of a fragment: its name, behind an underscore when the name starts with a
// digit ("9thOrderSphericalHarmonicLighting"), which no HLSL identifier may.
Pieces FunctionName(const NiMaterialNode* fragment) {
  // The definition and the call both take the name from here, so the two always match, underscore
  // included.
  const std::string_view name = Text(fragment->GetName());
  const bool digit = !name.empty() && name[0] >= '0' && name[0] <= '9';
  return {digit ? std::string_view("_") : std::string_view(), name};
}

bool IsProducer(const NiMaterialNode* node) {
  return node && node->IsKindOf(NiMaterialResourceProducerNode::ms_RTTI);
}
bool IsConsumer(const NiMaterialNode* node) {
  return node && node->IsKindOf(NiMaterialResourceConsumerNode::ms_RTTI);
}
bool IsFragment(const NiMaterialNode* node) { return node && node->IsKindOf(NiMaterialFragmentNode::ms_RTTI); }

// The cast is unchecked: callers must have seen IsProducer succeed for the node.
const NiInternedString& ProducerKind(const NiMaterialNode* producer) {
  return static_cast<const NiMaterialResourceProducerNode*>(producer)->GetKind();
}

// A null kind matches nothing, and the test keeps strcmp from reading it. The comparison is
// case-sensitive.
bool KindIs(const NiInternedString& kind, const char* text) { return kind.Exists() && std::strcmp(kind, text) == 0; }

// A small open-addressed map from addresses to numbers, sized once for its keys.
class PointerIndex {
public:
  // Doubles as the number in every empty slot, so looking up an absent key yields it without a
  // separate test.
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  // The capacity is a power of two, so that the mask can replace a modulo, and at least twice the
  // key count: 20 keys give 64 slots. The table never grows, and a probe ends only at its key or
  // at an empty slot, so no more distinct keys may be inserted than were announced here.
  explicit PointerIndex(size_t keys) {
    size_t capacity = 16;
    while (capacity < keys * 2) capacity *= 2;
    m_slots.assign(capacity, Slot{nullptr, kNone});
    m_mask = capacity - 1;
  }

  // The number of the key, given the next free number when the key is new.
  uint32_t Insert(const void* key, uint32_t next) {
    // A caller learns that the key was new when the result equals the number it offered. Keys must
    // not be null, because a null key marks an empty slot; both callers filter null out first.
    Slot& slot = Probe(key);
    if (!slot.key) slot = Slot{key, next};
    return slot.number;
  }

  // The cast only lets Probe be shared with Insert; nothing is written through the slot here.
  uint32_t Find(const void* key) const { return key ? const_cast<PointerIndex*>(this)->Probe(key).number : kNone; }

private:
  struct Slot {
    const void* key;
    uint32_t number;
  };

  Slot& Probe(const void* key) {
    // The low four bits are dropped because they hardly differ between aligned objects. The
    // multiplication binds tighter than the second shift, so the slot comes from the higher,
    // well-mixed bits of the product. Collisions step to the next slot and wrap at the end.
    size_t i = size_t((uintptr_t(key) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & m_mask;
    while (m_slots[i].key && m_slots[i].key != key) i = (i + 1) & m_mask;
    return m_slots[i];
  }

  std::vector<Slot> m_slots;
  size_t m_mask = 0;
};

// One Write: the graph's links, the cache, and the texts being built.
class HLSLProgramText {
public:
  // Each link brings at most two new sockets, which bounds the keys of the index at twice the link
  // count. The lists hold raw pointers, so the links array must stay alive and unchanged while
  // this object is used.
  HLSLProgramText(const NiTObjectArray<NiMaterialResourceLinkPtr>& links, NiGPUProgramCache& cache)
      : m_cache(cache), m_socketIndex(2 * size_t(links.GetSize())) {
    // The links by the input they end at and by the output they leave, in link order within
    // one socket: each linked socket gets a number, the counts of its links give its runs in
    // both lists, and the links are placed in order.
    struct Ends {
      NiMaterialResourceLink* link;
      uint32_t to;
      uint32_t from;
    };
    std::vector<Ends> ends;
    ends.reserve(links.GetSize());
    m_sockets.reserve(2 * size_t(links.GetSize()));
    for (uint32_t i = 0; i < links.GetSize(); ++i) {
      NiMaterialResourceLink* link = links.GetBase()[i];
      if (!link) continue;
      // A null socket gets kNone and is left out of the list for that end, while the other end is
      // still recorded.
      ends.push_back({link, Number(link->GetDestinationResource()), Number(link->GetSourceResource())});
    }
    for (const Ends& e : ends) {
      // In this pass the second member of a run is a plain counter of the socket's links.
      if (e.to != PointerIndex::kNone) ++m_sockets[e.to].to.second;
      if (e.from != PointerIndex::kNone) ++m_sockets[e.from].from.second;
    }
    // Counts become start positions by a running sum. With counts 2, 0 and 1 the runs start at 0,
    // 2 and 2, and the list needs 3 places. Both members are set to the start, so that second can
    // serve as the write position below.
    uint32_t toAt = 0, fromAt = 0;
    for (SocketRuns& runs : m_sockets) {
      const uint32_t to = runs.to.second, from = runs.from.second;
      runs.to = {toAt, toAt};
      runs.from = {fromAt, fromAt};
      toAt += to;
      fromAt += from;
    }
    m_linksTo.resize(toAt);
    m_linksFrom.resize(fromAt);
    for (const Ends& e : ends) {
      // Each placement advances second, so after the last link it is the end of the run. Walking
      // the links in their original order keeps that order within a socket, which FirstLinkTo
      // relies on.
      if (e.to != PointerIndex::kNone) m_linksTo[m_sockets[e.to].to.second++] = e.link;
      if (e.from != PointerIndex::kNone) m_linksFrom[m_sockets[e.from].from.second++] = e.link;
    }
  }

  // Sort and ResolvedInput both go through this method, so the link that orders a fragment is also
  // the one its argument is read from. An input that is null or has no link gives null.
  NiMaterialResourceLink* FirstLinkTo(const NiMaterialResource* input) const {
    const auto range = Range(m_linksTo, input);
    return range.first == range.second ? nullptr : *range.first;
  }

  // The lists do not change after construction, so the callback may set expressions on the links
  // while the loop runs.
  template <class F>
  void ForLinksTo(const NiMaterialResource* input, F&& f) const {
    const auto range = Range(m_linksTo, input);
    for (auto it = range.first; it != range.second; ++it) f(*it);
  }

  template <class F>
  void ForLinksFrom(const NiMaterialResource* output, F&& f) const {
    const auto range = Range(m_linksFrom, output);
    for (auto it = range.first; it != range.second; ++it) f(*it);
  }

  bool HasLinksFrom(const NiMaterialResource* output) const {
    const auto range = Range(m_linksFrom, output);
    return range.first != range.second;
  }

  // The expression of the first link leaving the output that has one; null when none has.
  const NiInternedString* FirstNamedLinkFrom(const NiMaterialResource* output) const {
    // One output may feed several links of which only some carry a name. Any name found stands for
    // the same value, so a call can write to it and other readers can use it.
    const auto range = Range(m_linksFrom, output);
    for (auto it = range.first; it != range.second; ++it) {
      if (!IsEmptyText((*it)->GetExpression())) return &(*it)->GetExpression();
    }
    return nullptr;
  }

  // The nodes in call order: pass after pass, each node whose linked inputs are all computed
  // joins the order; the entry that moves into a taken node's place waits for the next pass.
  // False when a pass finds none (a cycle, or a link from outside the graph).
  bool Sort(const NiTObjectArray<NiMaterialNodePtr>& nodes, std::vector<NiMaterialNode*>& sorted) const {
    // Each distinct node gets a number, so that "placed" is one flag; a source outside the
    // graph has none and is never placed.
    std::vector<NiMaterialNode*> work;
    // Null entries are dropped here. A node listed twice keeps both entries, but they share one
    // number and so one placed flag.
    work.reserve(nodes.GetSize());
    PointerIndex numbers(nodes.GetSize());
    uint32_t distinct = 0;
    for (uint32_t i = 0; i < nodes.GetSize(); ++i) {
      NiMaterialNode* node = nodes.GetBase()[i];
      if (!node) continue;
      work.push_back(node);
      if (numbers.Insert(node, distinct) == distinct) ++distinct;
    }
    // Find returns this value for a null source node as well as for one that was never added, so
    // either keeps the waiting entry from becoming ready.
    constexpr uint32_t kOutside = PointerIndex::kNone;
    const auto number = [&](const NiMaterialNode* node) { return numbers.Find(node); };

    // Each waiting entry: its node's number and its sources' numbers (the first link of each
    // linked input), as a range of one shared list.
    struct Waiting {
      NiMaterialNode* node;
      uint32_t self;
      uint32_t first;
      uint32_t end;
    };
    std::vector<uint32_t> sources;
    std::vector<Waiting> waiting;
    waiting.reserve(work.size());
    for (NiMaterialNode* node : work) {
      // The entry remembers where its sources begin, and its end is filled in after they have been
      // pushed. An entry without linked inputs has an empty range and is ready in the first pass.
      Waiting entry{node, number(node), uint32_t(sources.size()), 0};
      for (uint32_t s = 0; s < node->GetInputCount(); ++s) {
        if (const NiMaterialResourceLink* link = FirstLinkTo(node->GetInputAt(s))) {
          sources.push_back(number(link->GetSourceNode()));
        }
      }
      entry.end = uint32_t(sources.size());
      waiting.push_back(entry);
    }
    std::vector<char> placed(distinct, 0);
    const auto ready = [&](const Waiting& entry) {
      for (uint32_t s = entry.first; s < entry.end; ++s) {
        if (sources[s] == kOutside || !placed[sources[s]]) return false;
      }
      return true;
    };
    sorted.reserve(sorted.size() + waiting.size());
    while (!waiting.empty()) {
      bool moved = false;
      for (size_t p = 0; p < waiting.size(); ++p) {
        if (!ready(waiting[p])) continue;
        sorted.push_back(waiting[p].node);
        placed[waiting[p].self] = 1;
        // The erase shifts the rest down while the loop still advances, so the next entry is
        // skipped until the following pass. With A, B and C all ready, the first pass takes A and
        // C and the second takes B. Call numbers and local names follow from this order, so
        // another way of removing entries would change the generated text.
        waiting.erase(waiting.begin() + std::ptrdiff_t(p));
        moved = true;
      }
      // Every entry still waiting depends on something that can no longer be placed. The sorted
      // list is then only partly filled and must not be used. An empty graph never reaches this
      // test and succeeds.
      if (!moved) return false;
    }
    return true;
  }

  // The value names of the links, the member lists and the shared function definitions.
  void Name(const std::vector<NiMaterialNode*>& sorted, const std::vector<NiFragmentCodeBlock*>& blocks,
            NiMaterialResourceArray& uniforms) {
    // Code blocks whose function is already listed, compared by address. Fragments sharing a block
    // get one definition, taken from the first of them in call order.
    std::vector<const NiFragmentCodeBlock*> written;
    for (size_t n = 0; n < sorted.size(); ++n) {
      NiMaterialNode* node = sorted[n];
      if (IsConsumer(node)) {
        for (uint32_t i = 0; i < node->GetInputCount(); ++i) {
          NiMaterialResource* input = node->GetInputAt(i);
          if (!input) continue;
          m_outputMembers.push_back(input);
          // All links into a consumer input are named after the output member, so a fragment
          // feeding it is called with, for example, "Out.Color" as its argument and needs no
          // separate assignment.
          const NiInternedString expression = Prefixed("Out.", input->GetVariable());
          ForLinksTo(input, [&](NiMaterialResourceLink* link) { link->SetExpression(expression); });
        }
      } else if (IsProducer(node)) {
        const NiInternedString& kind = ProducerKind(node);
        const bool uniform = KindIs(kind, "Uniform");
        const bool isStatic = KindIs(kind, "Static");
        for (uint32_t i = 0; i < node->GetOutputCount(); ++i) {
          NiMaterialResource* output = node->GetOutputAt(i);
          if (!output) continue;
          NiInternedString expression;
          if (uniform) {
            // Uniforms go to the caller's list, from which Write declares the constants and which
            // is later passed to the cache. Unlike the other kinds they are read by their bare
            // name and have no member in either structure.
            uniforms.Add(output);
            expression = output->GetVariable();
          } else if (isStatic) {
            expression = output->GetVariable();
          } else {
            // Any kind other than "Uniform" and "Static" becomes a member of the Input structure.
            m_inputMembers.push_back(output);
            expression = Prefixed("In.", output->GetVariable());
          }
          ForLinksFrom(output, [&](NiMaterialResourceLink* link) { link->SetExpression(expression); });
        }
      } else if (IsFragment(node)) {
        const NiFragmentCodeBlock* block = blocks[n];
        if (std::find(written.begin(), written.end(), block) != written.end()) continue;
        written.push_back(block);
        m_definitions.push_back({static_cast<const NiMaterialFragmentNode*>(node), block});
      }
    }
  }

  // Room the text needs, near enough that it is reserved once: the definitions, uniform lines,
  // structure members and a share of Main per node.
  size_t EstimateSize(const NiMaterialResourceArray& uniforms, size_t nodes) const {
    // Only a reservation: an estimate that is too small costs a reallocation, not a wrong text. It
    // counts what Name has gathered, so it must run after it. Ten nodes with ten uniforms and
    // members together give 4096 + 1920 + 480 = 6496 bytes before the definitions are added.
    constexpr size_t kLine = 48;
    size_t size = 4 * kSectionCapacity + kMainPerNode * nodes +
                  kLine * (uniforms.GetSize() + m_inputMembers.size() + m_outputMembers.size());
    for (const Definition& d : m_definitions) {
      size += kHyphenLine.size() + 64 + kLine * (size_t(d.fragment->GetInputCount()) + d.fragment->GetOutputCount());
      if (!d.fragment->GetDescription().IsNull()) size += d.fragment->GetDescription().Length();
      if (!d.block->GetCode().IsNull()) size += d.block->GetCode().Length();
    }
    return size;
  }

  void AppendDefinitions(std::string& functions) const {
    for (const Definition& d : m_definitions) AppendDefinition(functions, d.fragment, d.block);
  }

  // Parameters are written inputs first, then outputs, passing over null sockets. AppendCall
  // builds its arguments in the same order with the same skips; HLSL matches them by position, so
  // the two must be changed together.
  static void AppendDefinition(std::string& functions, const NiMaterialFragmentNode* fragment,
                               const NiFragmentCodeBlock* block) {
    const NiRefCountedString& description = fragment->GetDescription();
    if (!description.IsNull() && !description.IsEmpty()) {
      functions += "/*\n";
      functions.append(description.c_str(), description.Length());
      functions += "\n*/\n";
    }
    functions += "\nvoid ";
    FunctionName(fragment).AppendTo(functions);
    functions += '(';
    bool first = true;
    auto parameter = [&](const NiMaterialResource* socket, bool output) {
      if (!first) functions += ",\n    ";
      first = false;
      if (output) functions += "out ";
      functions += Text(socket->GetType());
      functions += ' ';
      functions += Text(socket->GetVariable());
      AppendArrayCount(functions, socket->GetCount());
    };
    for (uint32_t i = 0; i < fragment->GetInputCount(); ++i) {
      if (const NiMaterialResource* input = fragment->GetInputAt(i)) parameter(input, false);
    }
    for (uint32_t i = 0; i < fragment->GetOutputCount(); ++i) {
      if (const NiMaterialResource* output = fragment->GetOutputAt(i)) parameter(output, true);
    }
    functions += ")\n{\n";
    const NiRefCountedString& code = block->GetCode();
    // A block without code still yields a function with an empty body.
    if (!code.IsNull()) functions.append(code.c_str(), code.Length());
    functions += "\n}\n";
    functions += kHyphenLine;
  }

  // Members sorted stably by semantic order, numbered within runs of one HLSL semantic.
  void AppendMembers(std::string& out, const std::vector<NiMaterialResource*>& members) const {
    std::vector<std::pair<uint32_t, const NiMaterialResource*>> ordered;
    ordered.reserve(members.size());
    for (const NiMaterialResource* member : members) {
      // The order is fetched once per member and stored beside it, so the sort does not call the
      // cache for each comparison.
      ordered.emplace_back(m_cache.GetSemanticOrder(member->GetSemantic()), member);
    }
    // Stability matters because the semantic index is given out in this order: members of equal
    // rank keep the order in which Name met them.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const char* previous = nullptr;
    uint32_t index = 0;
    for (const auto& entry : ordered) {
      const NiMaterialResource* member = entry.second;
      const char* semantic = m_cache.GetSemanticName(member->GetSemantic());
      // Both strcmp and the append below need a real string, so a null name becomes empty text.
      if (!semantic) semantic = "";
      // Names returned as COLOR, TEXCOORD, TEXCOORD are written COLOR0, TEXCOORD0, TEXCOORD1. Only
      // neighbours are compared, so the count restarts whenever the name changes.
      index = (previous && std::strcmp(previous, semantic) == 0) ? index + 1 : 0;
      previous = semantic;
      out += "    ";
      out += Text(member->GetType());
      out += ' ';
      out += Text(member->GetVariable());
      out += " : ";
      out += semantic;
      AppendNumber(out, index);
      out += ";\n";
    }
  }

  // Tries the link's own expression, then the source's default value, then a name on another link
  // of the same output. The last case arises when an output feeds both a consumer and a fragment:
  // the call wrote straight to "Out.Color" and left the fragment's link unnamed, so the value is
  // read back from "Out.Color". An empty result sends AppendCall to the input's own default.
  Pieces ResolvedInput(const NiMaterialResource* input) const {
    NiMaterialResourceLink* link = FirstLinkTo(input);
    if (!link) return {};
    if (!IsEmptyText(link->GetExpression())) return {Text(link->GetExpression()), {}};
    const NiMaterialResource* source = link->GetSourceResource();
    if (!source) return {};
    if (!IsEmptyText(source->GetDefaultValue())) return TypedDefaultValue(source);
    const NiInternedString* named = FirstNamedLinkFrom(source);
    return named ? Pieces{Text(*named), {}} : Pieces{};
  }

  // The call's heading, the declarations of its fresh locals and the call line, onto main.
  void AppendCall(std::string& main, const NiMaterialNode* fragment, int k) {
    // The call line is built apart from main because the locals it mentions must be declared above
    // it, and they are found only while the outputs are walked. The buffer is a member so that its
    // memory is reused from call to call.
    std::string& line = m_line;
    line.assign("    ");
    FunctionName(fragment).AppendTo(line);
    line += '(';
    size_t column = line.size();
    bool first = true;
    auto argument = [&](const Pieces& text) {
      if (!first) {
        line += ", ";
        column += 2;
      }
      first = false;
      // With the column at 70, an argument of 12 characters would reach 82, so it moves to a new
      // line and the column becomes 8 + 12 = 20. An argument too long for any line is still
      // written whole.
      if (text.size() + column > kWrapColumn) {
        line += kContinuation;
        column = text.size() + kContinuationIndent;
      } else {
        column += text.size();
      }
      text.AppendTo(line);
    };
    main += "\t// Function call #";
    AppendNumber(main, k);
    main += '\n';
    for (uint32_t i = 0; i < fragment->GetInputCount(); ++i) {
      const NiMaterialResource* input = fragment->GetInputAt(i);
      if (!input) continue;
      Pieces text = ResolvedInput(input);
      if (text.empty() && !IsEmptyText(input->GetDefaultValue())) text = TypedDefaultValue(input);
      argument(text);
    }
    for (uint32_t i = 0; i < fragment->GetOutputCount(); ++i) {
      const NiMaterialResource* output = fragment->GetOutputAt(i);
      if (!output) continue;
      // An output that already has a name is written straight to that variable, so no local is
      // declared for it.
      if (const NiInternedString* named = FirstNamedLinkFrom(output)) {
        argument({Text(*named), {}});
        continue;
      }
      // A fresh local "<variable>_CallOut<k>", at most 255 characters.
      std::string& local = m_local;
      // Output "WorldPos" of call 2 becomes "WorldPos_CallOut2"; the call number keeps apart the
      // locals of fragments with equal variable names. An output nobody reads gets a local too,
      // since an out parameter needs a variable to write to.
      local.assign(Text(output->GetVariable()));
      local += "_CallOut";
      AppendNumber(local, k);
      if (local.size() > kMaxLocalName) local.resize(kMaxLocalName);
      main += "    ";
      main += Text(output->GetType());
      main += ' ';
      main += local;
      main += ";\n";
      if (HasLinksFrom(output)) {
        const NiInternedString name(local.c_str());
        // This is how the value reaches later calls: ResolvedInput finds the name on the link when
        // the reading fragment is written. It works because that fragment comes later in the
        // sorted order.
        ForLinksFrom(output, [&](NiMaterialResourceLink* link) { link->SetExpression(name); });
      }
      // The text is copied into the line at once, so the next output may overwrite the shared name
      // buffer.
      argument({local, {}});
    }
    line += ");";
    main += line;
  }

  // Covers producers linked directly to a consumer, as in "Out.Color = In.Color;". Other sources
  // are passed over, because fragments write to the output member in their own call.
  void AppendAssignments(std::string& main, const NiMaterialNode* consumer) const {
    for (uint32_t i = 0; i < consumer->GetInputCount(); ++i) {
      const NiMaterialResource* input = consumer->GetInputAt(i);
      if (!input) continue;
      ForLinksTo(input, [&](NiMaterialResourceLink* link) {
        const NiMaterialNode* source = link->GetSourceNode();
        const NiMaterialResource* socket = link->GetSourceResource();
        if (!IsProducer(source) || !socket) return;
        // The right-hand side is rebuilt from the producer's kind and not read from the link,
        // whose expression Name sets to the "Out." name of the destination.
        const NiInternedString& kind = ProducerKind(source);
        main += "    Out.";
        main += Text(input->GetVariable());
        main += " = ";
        if (KindIs(kind, "Static")) {
          TypedDefaultValue(socket).AppendTo(main);
        } else if (KindIs(kind, "Uniform")) {
          main += Text(socket->GetVariable());
        } else {
          main += "In.";
          main += Text(socket->GetVariable());
        }
        main += ";\n";
      });
    }
  }

  // Filled by Name and read by Write for the two structures, in the order the nodes were sorted.
  std::vector<NiMaterialResource*> m_inputMembers;
  std::vector<NiMaterialResource*> m_outputMembers;

private:
  using SocketLinks = std::vector<NiMaterialResourceLink*>;

  // A fragment whose function the text defines, with the block it is written from.
  struct Definition {
    const NiMaterialFragmentNode* fragment;
    const NiFragmentCodeBlock* block;
  };
  std::vector<Definition> m_definitions;

  // Where a socket's links lie in the two lists (begin, end).
  struct SocketRuns {
    std::pair<uint32_t, uint32_t> to{0, 0};
    std::pair<uint32_t, uint32_t> from{0, 0};
  };

  // The socket's number, a new one for a socket not seen before; none for null.
  uint32_t Number(const NiMaterialResource* socket) {
    if (!socket) return PointerIndex::kNone;
    const uint32_t number = m_socketIndex.Insert(socket, uint32_t(m_sockets.size()));
    // A returned number equal to the size means the socket is new, and its runs are added at once,
    // so every number handed out is a valid index into m_sockets.
    if (number == m_sockets.size()) m_sockets.emplace_back();
    return number;
  }

  std::pair<NiMaterialResourceLink* const*, NiMaterialResourceLink* const*> Range(
      const SocketLinks& list, const NiMaterialResource* socket) const {
    const uint32_t number = m_socketIndex.Find(socket);
    if (number == PointerIndex::kNone) return {nullptr, nullptr};
    // The run is picked by the address of the list, so callers must pass one of the two member
    // lists itself and not a copy.
    const auto& runs = &list == &m_linksTo ? m_sockets[number].to : m_sockets[number].from;
    return {list.data() + runs.first, list.data() + runs.second};
  }

  // The interned text of the prefix followed by the variable.
  NiInternedString Prefixed(std::string_view prefix, const NiInternedString& variable) {
    // Builds, for example, "In.Position" from "In." and "Position". It overwrites m_local, so no
    // view into that buffer may be held across the call.
    m_local.assign(prefix);
    m_local += Text(variable);
    return NiInternedString(m_local.c_str());
  }

  NiGPUProgramCache& m_cache;
  SocketLinks m_linksTo;
  SocketLinks m_linksFrom;
  PointerIndex m_socketIndex;
  std::vector<SocketRuns> m_sockets;
  std::string m_line;   // the call line being built
  std::string m_local;  // a name being built
};

// The code block each fragment of the sorted list writes with, null for other nodes. Fragments
// cloned from one library fragment hold the same blocks and share one search. False when a
// fragment has none for this cache.
bool ChooseCodeBlocks(const std::vector<NiMaterialNode*>& sorted, NiGPUProgramCache& cache,
                      const NiInternedString& platform, std::vector<NiFragmentCodeBlock*>& blocks) {
  // The targets are handed on in the cache's order, which puts the best profile first.
  const std::vector<NiInternedString>& targets = cache.GetShaderTargets();
  const char* language = cache.GetLanguage();
  struct Chosen {
    const NiFragmentCodeBlockArray* candidates;
    NiFragmentCodeBlock* block;
  };
  std::vector<Chosen> chosen;
  // Compares the block addresses position by position, not their code.
  const auto sameBlocks = [](const NiFragmentCodeBlockArray& a, const NiFragmentCodeBlockArray& b) {
    if (a.GetSize() != b.GetSize()) return false;
    for (uint32_t i = 0; i < a.GetSize(); ++i) {
      if (a.GetBase()[i] != b.GetBase()[i]) return false;
    }
    return true;
  };
  blocks.assign(sorted.size(), nullptr);
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (!IsFragment(sorted[i])) continue;
    const auto* fragment = static_cast<const NiMaterialFragmentNode*>(sorted[i]);
    const NiFragmentCodeBlockArray& candidates = fragment->GetCodeBlocks();
    const auto known = std::find_if(chosen.begin(), chosen.end(),
                                    [&](const Chosen& c) { return sameBlocks(*c.candidates, candidates); });
    if (known != chosen.end()) {
      blocks[i] = known->block;
    } else {
      blocks[i] = fragment->FindCodeBlock(language, platform, targets.data(), uint32_t(targets.size()));
      chosen.push_back({&candidates, blocks[i]});
    }
    // Stopping at the first fragment without a block lets Write give up before any link has been
    // renamed or any uniform listed.
    if (!blocks[i]) return false;
  }
  return true;
}

}  // namespace

NiHLSLProgramWriter::NiHLSLProgramWriter(NiGPUProgramCache* cache) : m_spCache(cache) {
  // A null cache is accepted here; Write then returns null.
  m_kDescription.reserve(256);
  if (cache) m_kPlatformName = cache->GetPlatform();
}

NiHLSLProgramWriter::~NiHLSLProgramWriter() = default;

// The order of adding settles ties in Sort, and so influences the call numbers in the text.
void NiHLSLProgramWriter::AddNode(NiMaterialNode* node) { m_kNodes.Add(node); }

NiMaterialNode* NiHLSLProgramWriter::FindNodeByName(const NiInternedString& name, uint32_t n) const {
  for (uint32_t i = 0; i < m_kNodes.GetSize(); ++i) {
    NiMaterialNode* node = m_kNodes.GetBase()[i];
    // The count goes down only for nodes whose name matches, so n is zero-based among equal names:
    // 1 returns the second such node.
    if (node && node->GetName() == name && n-- == 0) return node;
  }
  return nullptr;
}

NiMaterialNode* NiHLSLProgramWriter::FindNodeOwning(const NiMaterialResource* socket) const {
  if (!socket) return nullptr;
  for (uint32_t i = 0; i < m_kNodes.GetSize(); ++i) {
    NiMaterialNode* node = m_kNodes.GetBase()[i];
    if (node && node->ContainsResource(socket)) return node;
  }
  return nullptr;
}

// Both sockets must belong to nodes already added, since their owners are looked up in the graph.
bool NiHLSLProgramWriter::Connect(NiMaterialResource* output, NiMaterialResource* input) {
  if (!output || !input) return false;
  NiMaterialNode* source = FindNodeOwning(output);
  NiMaterialNode* destination = FindNodeOwning(input);
  if (!source || !destination) return false;
  NiMaterialResourceLinkPtr link = new NiMaterialResourceLink(output, input, source, destination);
  return AddLink(link);
}

// The nodes are taken as given and are not looked up in the graph. If the source was never added,
// an added node whose input depends on this link can never be placed, and Write returns null.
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

// The owner of the input is looked up but not required, so the destination node passed on may be
// null. Write finds links by their sockets and does not read that node.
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

// Checks that both sockets exist and that their types fit; it does not look at the nodes.
bool NiHLSLProgramWriter::IsLinkValid(const NiMaterialResourceLink* link) const {
  if (!link || !link->GetSourceResource() || !link->GetDestinationResource()) return false;
  return AreTypesCompatible(link->GetSourceResource()->GetType(), link->GetDestinationResource()->GetType());
}

bool NiHLSLProgramWriter::AreTypesCompatible(const NiInternedString& sourceType,
                                             const NiInternedString& destinationType) const {
  if (sourceType == destinationType) return true;
  // Pairs of source and destination: a wider float vector may feed a narrower one, which HLSL
  // truncates. Widening, such as float3 to float4, is refused, as is any other pair of differing
  // types.
  static constexpr const char* kNarrowing[][2] = {
      {"float4", "float3"}, {"float4", "float2"}, {"float4", "float"},
      {"float3", "float2"}, {"float3", "float"},  {"float2", "float"},
  };
  for (const auto& pair : kNarrowing) {
    if (sourceType == pair[0] && destinationType == pair[1]) return true;
  }
  return false;
}

// The description text is kept; only the graph is emptied.
void NiHLSLProgramWriter::RemoveAll() {
  m_kNodes.RemoveAll();
  m_kLinks.RemoveAll();
}

NiGPUProgram* NiHLSLProgramWriter::Write(const NiInternedString& name, uint32_t, NiMaterialResourceArray& uniforms) {
  // Returning here leaves the caller's uniform list as it was. The later failures return after it
  // has been emptied.
  if (m_kLinks.GetEffectiveSize() == 0 || !m_spCache) return nullptr;
  uniforms.RemoveAll();

  HLSLProgramText text(m_kLinks, *m_spCache);
  std::vector<NiMaterialNode*> sorted;
  if (!text.Sort(m_kNodes, sorted)) return nullptr;

  // Every fragment needs a body for this cache before anything is named.
  std::vector<NiFragmentCodeBlock*> blocks;
  if (!ChooseCodeBlocks(sorted, *m_spCache, m_kPlatformName, blocks)) return nullptr;

  // Has to come before the size estimate and all the sections below, which read the member lists,
  // definitions and link expressions it sets.
  text.Name(sorted, blocks, uniforms);

  // Every section written straight onto one text, reserved once.
  std::string source;
  source.reserve(m_kDescription.size() + text.EstimateSize(uniforms, sorted.size()));
  source += "/*\nShader description:\n";
  source += m_kDescription;
  source += "\n*/\n\n";
  AppendBanner(source, "Constant variables:");
  for (uint32_t i = 0; i < uniforms.GetSize(); ++i) {
    const NiMaterialResource* uniform = uniforms.GetBase()[i];
    if (!uniform) continue;
    source += Text(uniform->GetType());
    source += ' ';
    source += Text(uniform->GetVariable());
    AppendArrayCount(source, uniform->GetCount());
    source += ";\n";
  }
  // HLSL needs names declared before their use, so the functions stand after the constants their
  // bodies may mention and before Main, which calls them.
  AppendBanner(source, "Functions:");
  text.AppendDefinitions(source);
  AppendBanner(source, "Input:");
  source += "struct Input\n{\n";
  text.AppendMembers(source, text.m_inputMembers);
  source += "\n};\n\n";
  AppendBanner(source, "Output:");
  source += "struct Output\n{\n";
  text.AppendMembers(source, text.m_outputMembers);
  source += "\n};\n\n";
  AppendBanner(source, "Main():");
  source += "Output Main(Input In)\n{\n    Output Out;\n";
  // Counts fragments only, from 0, so producers and consumers leave no gaps in the call numbers.
  int call = 0;
  for (NiMaterialNode* node : sorted) {
    if (IsFragment(node)) {
      text.AppendCall(source, node, call++);
      source += '\n';
    } else if (IsConsumer(node)) {
      text.AppendAssignments(source, node);
    }
  }
  source += "    return Out;\n}\n\n";
  // The cache's answer is returned unchanged, so null here means that it produced no program from
  // the text.
  return m_spCache->GenerateProgram(name, source.c_str(), uniforms);
}
