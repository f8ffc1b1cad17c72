/*
 * Builds material fragments from static tables and adds them to a library. AppendFragments walks
 * the fragment rows, has MakeFragment create the node with its code blocks, attaches the sockets
 * that belong to it through AddSocket, and then hands the finished node to the library.
 */
#include "scenegraph/material/NiStandardFragmentCatalogue.h"

#include <cstring>

namespace NiStandardFragments {

namespace {

constexpr char kLanguage[] = "hlsl/Cg";
constexpr char kAllPlatforms[] = "D3D10/DX9/Xenon/PS3";
constexpr char kBothTargets[] = "vs_1_1/ps_2_0/vs_4_0/ps_4_0";
constexpr char kPixelTargets[] = "ps_2_0/ps_4_0";
// DX9 appears in both lists of a pair; the targets tell the two blocks apart, ps_2_0 for the first
// and ps_3_0 or ps_4_0 for the second.
constexpr char kPairFirstPlatforms[] = "DX9";
constexpr char kPairFirstTargets[] = "ps_2_0";
constexpr char kPairSecondPlatforms[] = "DX9/D3D10/Xenon/PS3";
constexpr char kPairSecondTargets[] = "ps_3_0/ps_4_0";

void AddBlock(NiMaterialFragmentNode& fragment, const char* platforms, const char* targets, const char* code) {
  NiFragmentCodeBlockPtr block = new NiFragmentCodeBlock;
  block->SetLanguage(kLanguage);
  block->SetPlatforms(platforms);
  block->SetTargets(targets);
  block->SetCode(code);
  fragment.AddCodeBlock(block);
}

}  // namespace

// secondCode is used only for PixelPair. The new node is returned as a raw pointer, which the
// caller should put into an NiPointer at once, as AppendFragments does.
NiMaterialFragmentNode* MakeFragment(const char* name, const char* type, const char* description, Blocks blocks,
                                     const char* code, const char* secondCode) {
  auto* fragment = new NiMaterialFragmentNode;
  fragment->SetName(name);
  fragment->SetType(type);
  fragment->SetDescription(description);
  switch (blocks) {
    case Blocks::BothStages:
      AddBlock(*fragment, kAllPlatforms, kBothTargets, code);
      break;
    case Blocks::PixelOnly:
      AddBlock(*fragment, kAllPlatforms, kPixelTargets, code);
      break;
    case Blocks::PixelPair:
      AddBlock(*fragment, kPairFirstPlatforms, kPairFirstTargets, code);
      AddBlock(*fragment, kPairSecondPlatforms, kPairSecondTargets, secondCode);
      break;
  }
  return fragment;
}

void AddSocket(NiMaterialFragmentNode& fragment, const SocketRow& row) {
  NiMaterialResourcePtr socket = new NiMaterialResource;
  socket->SetType(row.type);
  // Null marks an optional column as absent, and its setter is then not called. Type and variable
  // are passed on without such a test.
  if (row.semantic) socket->SetSemantic(row.semantic);
  if (row.label) socket->SetLabel(row.label);
  socket->SetVariable(row.variable);
  if (row.defaultValue) socket->SetDefaultValue(row.defaultValue);
  socket->SetCount(row.count);
  if (row.output) {
    fragment.AddOutput(socket);
  } else {
    fragment.AddInput(socket);
  }
}

void AppendFragments(NiMaterialFragmentLibrary& library, const FragmentRow* fragments, size_t fragmentCount,
                     const SocketRow* sockets, size_t socketCount) {
  for (size_t f = 0; f < fragmentCount; ++f) {
    const FragmentRow& row = fragments[f];
    NiPointer<NiMaterialFragmentNode> fragment =
        MakeFragment(row.name, row.type, row.description, row.blocks, row.code, row.secondCode);
    // Socket rows are grouped: the first row of a group names the fragment and the following ones
    // leave the name null. With rows A, null, null, B, fragment A gets the first three.
    size_t s = 0;
    while (s < socketCount && !(sockets[s].fragment && std::strcmp(sockets[s].fragment, row.name) == 0)) ++s;
    // The first row is let through although it has a name; the next named row ends the group. If
    // no row names the fragment, s equals socketCount and it gets no sockets.
    for (size_t first = s; s < socketCount && (s == first || !sockets[s].fragment); ++s) {
      AddSocket(*fragment, sockets[s]);
    }
    library.AddNode(fragment);
  }
}

}  // namespace NiStandardFragments
