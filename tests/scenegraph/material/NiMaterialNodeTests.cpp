/*
 * Checks the rules that material nodes, fragment clones, code block selection, the fragment
 * library and the underlying object array promise their callers. Most tests build their sockets
 * and code blocks with the fixture's two helpers, then compare pointers as well as values, because
 * the main question is which objects are shared and which are new. Nodes and resources are
 * reference counted, so a test keeps a smart pointer to whatever it compares later. The last test
 * works on the array directly and follows its sizes and reference counts step by step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scenegraph/material/NiMaterialFragmentLibrary.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"

namespace {

class MaterialNodeTest : public rendertest::RenderTest {
protected:
  // Count 2, object type 5 and index 3 differ on purpose-built sockets, so a mix-up between these
  // fields shows in the checks. No default value is set, which the first test relies on.
  static NiMaterialResource::Description Socket(const char* variable, const char* type = "float4") {
    NiMaterialResource::Description d;
    d.type = type;
    d.semantic = "Position";
    d.label = "World";
    d.variable = variable;
    d.count = 2;
    d.source = NiMaterialResource::SOURCE_PREDEFINED;
    d.objectType = 5;
    d.index = 3;
    return d;
  }
  // Returns a new block that no smart pointer holds yet, so the caller has to pass it straight to
  // one or to a node. The code text is the same for every block, so tests tell blocks apart by
  // pointer.
  static NiFragmentCodeBlock* Block(const char* language, const char* platforms, const char* targets) {
    auto* block = new NiFragmentCodeBlock;
    block->SetLanguage(language);
    block->SetPlatforms(platforms);
    block->SetTargets(targets);
    block->SetCode("Out = In;");
    return block;
  }
};

TEST_F(MaterialNodeTest, SocketsAreAddedAndFoundByHandle) {
  NiPointer<NiMaterialNode> node = new NiMaterialNode;
  NiMaterialResource* first = node->AddOutputResource(Socket("WorldPos"));
  // The second description asks for float3, but the output that already exists is returned
  // unchanged: the first type, float4, stays.
  NiMaterialResource* again = node->AddOutputResource(Socket("WorldPos", "float3"));
  EXPECT_EQ(first, again);  // one output per variable
  EXPECT_EQ(node->GetOutputCount(), 1u);
  EXPECT_EQ(first->GetType(), "float4");

  NiMaterialResource* in1 = node->AddInputResource(Socket("Normal"));
  NiMaterialResource* in2 = node->AddInputResource(Socket("Normal"));
  EXPECT_NE(in1, in2);  // inputs are never merged
  EXPECT_EQ(node->GetInputCount(), 2u);

  // The description's eight values in their places.
  EXPECT_EQ(in1->GetSemantic(), "Position");
  EXPECT_EQ(in1->GetLabel(), "World");
  EXPECT_EQ(in1->GetCount(), 2u);
  EXPECT_EQ(in1->GetSource(), uint32_t(NiMaterialResource::SOURCE_PREDEFINED));
  EXPECT_EQ(in1->GetObjectType(), 5u);
  EXPECT_EQ(in1->GetIndex(), 3u);
  EXPECT_FALSE(in1->GetDefaultValue().Exists());

  // Two inputs share this variable, and the lookup returns the one added first. The second can't
  // be reached by name, so the checks below test membership with the resource pointer.
  EXPECT_EQ(node->FindInput(NiInternedString("Normal")), in1);
  EXPECT_EQ(node->FindInput(NiInternedString("normal")), nullptr);  // handles, not texts
  EXPECT_EQ(node->FindOutput(NiInternedString("Normal")), nullptr);
  EXPECT_EQ(node->FindOutput(NiInternedString("WorldPos")), first);

  EXPECT_TRUE(node->ContainsInput(in2));
  EXPECT_FALSE(node->ContainsOutput(in2));
  EXPECT_TRUE(node->ContainsResource(first));
  EXPECT_TRUE(node->ContainsResource(in2));
  NiMaterialResourcePtr stranger = new NiMaterialResource;
  EXPECT_FALSE(node->ContainsResource(stranger));
  EXPECT_FALSE(node->ContainsResource(nullptr));

  NiMaterialResource* value = node->AddStaticOutput("float", "0.5");
  EXPECT_EQ(value->GetSource(), uint32_t(NiMaterialResource::SOURCE_STATIC));
  EXPECT_EQ(value->GetDefaultValue(), "0.5");
  EXPECT_EQ(value->GetCount(), 1u);
  // WorldPos holds index 0, so the static output is appended at 1. An index past the end gives
  // null.
  EXPECT_EQ(node->GetOutputAt(1), value);
  EXPECT_EQ(node->GetOutputAt(2), nullptr);
}

TEST_F(MaterialNodeTest, ClonesOwnTheirSocketsAndShareCodeBlocks) {
  NiPointer<NiMaterialFragmentNode> fragment = new NiMaterialFragmentNode;
  fragment->SetType("Vertex/Pixel");
  fragment->SetName("TransformPosition");
  fragment->SetDescription("Moves a position into world space.");
  NiMaterialResource* input = fragment->AddInputResource(Socket("Pos"));
  input->SetDefaultValue("float4(0,0,0,1)");
  fragment->AddOutputResource(Socket("WorldPos"));
  NiFragmentCodeBlockPtr block = Block("hlsl", "DX9", "vs_1_1");
  fragment->AddCodeBlock(block);

  NiPointer<NiMaterialNode> clone = fragment->Clone();
  // Clone returns the base type. This has to stop the test on failure, since the static_cast below
  // is valid only for a real fragment node.
  ASSERT_TRUE(clone->IsKindOf(NiMaterialFragmentNode::ms_RTTI));
  auto* copy = static_cast<NiMaterialFragmentNode*>(clone.Get());
  EXPECT_EQ(copy->GetType(), fragment->GetType());
  EXPECT_EQ(copy->GetName(), fragment->GetName());
  EXPECT_EQ(copy->GetDescription(), "Moves a position into world space.");
  ASSERT_EQ(copy->GetCodeBlocks().GetSize(), 1u);
  EXPECT_EQ(copy->GetCodeBlocks().GetAt(0), block.Get());

  ASSERT_EQ(copy->GetInputCount(), 1u);
  NiMaterialResource* copied = copy->GetInputAt(0);
  EXPECT_NE(copied, input);  // new resources with the same values
  EXPECT_EQ(copied->GetVariable(), input->GetVariable());
  EXPECT_EQ(copied->GetDefaultValue(), "float4(0,0,0,1)");
  EXPECT_EQ(copied->GetCount(), 2u);
  EXPECT_EQ(copied->GetObjectType(), 5u);
  EXPECT_FALSE(fragment->ContainsResource(copied));
  // Changing the copy must leave the source alone, which equal values alone would not prove.
  copied->SetType("float3");
  EXPECT_EQ(input->GetType(), "float4");

  // Producers and consumers keep the node's clone: the copy is a plain node without a kind.
  NiPointer<NiMaterialResourceProducerNode> producer = new NiMaterialResourceProducerNode("Uniforms", "Uniform");
  producer->AddOutputResource(Socket("g_World", "float4x4"));
  NiPointer<NiMaterialNode> plain = producer->Clone();
  // Compares the exact class; IsKindOf would also accept a derived one.
  EXPECT_EQ(plain->GetClassInfo(), &NiMaterialNode::ms_RTTI);
  EXPECT_EQ(plain->GetName(), "Uniforms");
  EXPECT_EQ(plain->GetOutputCount(), 1u);
  EXPECT_NE(plain->GetOutputAt(0), producer->GetOutputAt(0));
  NiPointer<NiMaterialResourceConsumerNode> consumer = new NiMaterialResourceConsumerNode("PixelOut", "Pixel");
  EXPECT_EQ(consumer->GetKind(), "Pixel");
  EXPECT_TRUE(consumer->IsKindOf(NiMaterialNode::ms_RTTI));
  EXPECT_FALSE(consumer->IsKindOf(NiMaterialResourceProducerNode::ms_RTTI));
  // The temporary smart pointer owns the clone until the whole expression has been evaluated.
  EXPECT_EQ(NiPointer<NiMaterialNode>(consumer->Clone())->GetClassInfo(), &NiMaterialNode::ms_RTTI);
}

TEST_F(MaterialNodeTest, CodeBlockChoiceFollowsTheTargetsBestFirst) {
  NiPointer<NiMaterialFragmentNode> fragment = new NiMaterialFragmentNode;
  // Languages, platforms and targets are slash-separated lists, and one matching entry in each is
  // enough. The second block differs in letter case to show that matching ignores it.
  NiFragmentCodeBlockPtr a = Block("hlsl/Cg", "D3D10/DX9/Xenon/PS3", "ps_2_0");
  NiFragmentCodeBlockPtr b = Block("hlsl", "dx9", "PS_3_0");
  fragment->AddCodeBlock(a);
  fragment->AddCodeBlock(b);
  const NiInternedString best[] = {"ps_3_0", "ps_2_0"};
  // Block a was added first and matches ps_2_0, but ps_3_0 comes earlier in the wanted list and
  // matches b. The order of targets outranks the order of blocks.
  EXPECT_EQ(fragment->FindCodeBlock("hlsl", "DX9", best, 2), b.Get());  // the better target wins
  const NiInternedString low[] = {"ps_2_a", "ps_2_0", "ps_1_1"};
  // No block offers ps_2_a, so the search moves on to ps_2_0 and finds a.
  EXPECT_EQ(fragment->FindCodeBlock("HLSL", "DX9", low, 3), a.Get());
  EXPECT_EQ(fragment->FindCodeBlock("hlsl", "D3D11", best, 2), nullptr);
  EXPECT_EQ(fragment->FindCodeBlock("glsl", "DX9", best, 2), nullptr);
  EXPECT_EQ(fragment->FindCodeBlock("hlsl", "DX9", best, 0), nullptr);

  NiPointer<NiMaterialFragmentNode> other = new NiMaterialFragmentNode;
  // The target ps_2_0 is present here, but DX9 is not among the platforms, so the target match
  // alone must not select the block.
  other->AddCodeBlock(Block("hlsl", "D3D10/Xenon", "vs_1_1/ps_2_0/vs_4_0/ps_4_0"));
  EXPECT_EQ(other->FindCodeBlock("hlsl", "DX9", best, 2), nullptr);
}

TEST_F(MaterialNodeTest, LibraryFindsFragmentsByHandle) {
  NiPointer<NiMaterialFragmentLibrary> library = new NiMaterialFragmentLibrary(1);
  EXPECT_EQ(library->GetVersion(), 1u);
  std::vector<NiMaterialFragmentNodePtr> fragments;
  for (int i = 0; i < 101; ++i) {  // past the first capacity of 100
    auto* fragment = new NiMaterialFragmentNode;
    fragment->SetName(NiInternedString(("Fragment" + std::to_string(i)).c_str()));
    fragment->AddInputResource(Socket("In"));
    // The vector's reference keeps each node alive for the pointer comparisons below,
    // independently of the library.
    fragments.emplace_back(fragment);
    library->AddNode(fragment);
  }
  EXPECT_EQ(library->GetFragmentCount(), 101u);

  // With false the library hands out its own node, with true a fresh clone on each call.
  // Fragment100 is the 101st entry, so this also shows that entries added after growth are found.
  NiMaterialNode* own = library->GetFragment("Fragment100", false);
  EXPECT_EQ(own, fragments[100].Get());
  NiPointer<NiMaterialNode> c1 = library->GetFragment("Fragment7", true);
  NiPointer<NiMaterialNode> c2 = library->GetFragment("Fragment7", true);
  ASSERT_TRUE(c1 && c2);
  EXPECT_NE(c1, c2);
  EXPECT_NE(c1.Get(), fragments[7].Get());
  EXPECT_NE(c1->GetInputAt(0), fragments[7]->GetInputAt(0));
  EXPECT_EQ(library->GetFragment("fragment7", false), nullptr);
  EXPECT_EQ(library->GetFragment("Missing", true), nullptr);
}

// The object array's store as the nodes use it: counts follow what replaces what, references
// move with the pointers, and nothing past the capacity is written.
TEST_F(MaterialNodeTest, ObjectArrayStoreKeepsCountsAndReferences) {
  NiMaterialResourcePtr r1 = new NiMaterialResource;
  NiMaterialResourcePtr r2 = new NiMaterialResource;
  NiMaterialResourceArray list(4, 1);
  // Size is the highest index used plus one, 2 + 1 = 3, while the effective size counts only
  // non-null slots. The two references to r1 are the local pointer and slot 2.
  EXPECT_TRUE(list.SetAt(2, r1));  // beyond the used size
  EXPECT_EQ(list.GetSize(), 3u);
  EXPECT_EQ(list.GetEffectiveSize(), 1u);
  EXPECT_EQ(r1->GetRefCount(), 2u);
  EXPECT_TRUE(list.SetAt(0, r2));  // null replaced by an element
  EXPECT_EQ(list.GetEffectiveSize(), 2u);
  EXPECT_TRUE(list.SetAt(2, r2));  // one element for another
  EXPECT_EQ(list.GetEffectiveSize(), 2u);
  EXPECT_EQ(r1->GetRefCount(), 1u);
  // The three references are the local pointer, slot 0 and slot 2.
  EXPECT_EQ(r2->GetRefCount(), 3u);
  EXPECT_TRUE(list.SetAt(2, r2));  // the same: nothing changes
  EXPECT_EQ(r2->GetRefCount(), 3u);
  // Clearing a slot lowers the effective size but leaves the size alone, so positions of later
  // elements don't shift.
  EXPECT_TRUE(list.SetAt(0, nullptr));
  EXPECT_EQ(list.GetEffectiveSize(), 1u);
  EXPECT_EQ(list.GetSize(), 3u);
  EXPECT_TRUE(list.SetAt(3, nullptr));  // at the used size, null: size only
  EXPECT_EQ(list.GetSize(), 4u);
  EXPECT_EQ(list.GetEffectiveSize(), 1u);
  // Index 4 equals the capacity, so the call is refused and must not keep a reference to r1.
  EXPECT_FALSE(list.SetAt(4, r1));  // the store never grows by itself
  EXPECT_EQ(list.GetAllocatedSize(), 4u);
  EXPECT_EQ(r1->GetRefCount(), 1u);
  // Add returns the index it used. It appends at 4 although slots 0, 1 and 3 are null, and the
  // capacity goes from 4 to 4 + 1 = 5.
  EXPECT_EQ(list.Add(r1), 4u);  // appending grows by the step
  EXPECT_EQ(list.GetAllocatedSize(), 5u);
}

}  // namespace
