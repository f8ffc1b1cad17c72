/*
 * Checks the Direct3D 10 shader support without a graphics device: small counted COM objects
 * answer the calls and record them. The tests go from the vertex converter table through start and
 * stop, the program factory and the stream output declaration to the shader factory. The fixtures
 * run the engine around each test, and the program tests start the support inside it and stop it
 * first. The creators' device is shared between tests, so a test that sets one clears it before
 * giving up its own reference. Reference counts read at the end show whether programs and
 * factories let go of what they held.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/PlatformTest.h"
#include "scenegraph/d3d10/D3D10HLSLProgramCreator.h"
#include "scenegraph/d3d10/D3D10ProgramFactory.h"
#include "scenegraph/d3d10/NiD3D10ConverterTable.h"
#include "scenegraph/d3d10/NiD3D10ShaderFactory.h"
#include "scenegraph/d3d10/NiD3D10ShaderSupport.h"
#include "scenegraph/d3d10/NiD3D10Utility.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DShaderSystem.h"
#include "tests/support/RecordingRenderer.h"

namespace {

namespace pt = platform::test;
namespace vc = NiVertexConverters;

// ---- COM stand-ins a Direct3D 10 device would hand out

template <class Interface>
class Counted : public Interface {
public:
  // Offers no other interface: the out pointer is nulled and the count stays as it was, so a
  // caller that gets E_NOINTERFACE owes no Release.
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // The new count is copied to a local first, because refs is a member and is gone once the object
  // has deleted itself. An object starts with one reference for its creator, so a single Release
  // without an AddRef destroys it.
  ULONG Release() override {
    const ULONG left = --refs;
    if (left == 0) delete this;
    return left;
  }
  // Virtual because Release deletes through Counted, while the object may be a Blob or a Device
  // with strings and vectors of its own to destroy.
  virtual ~Counted() { ++destroyed; }
  ULONG refs = 1;
  static inline int destroyed = 0;
};

// Owns its text and hands out a pointer into it, valid while the blob lives and bytes is not
// changed. The size leaves out the terminating zero: "vs code" is 7 bytes, and those 7 are what
// the device records.
class Blob : public Counted<ID3D10Blob> {
public:
  explicit Blob(std::string text) : bytes(std::move(text)) {}
  void* GetBufferPointer() override { return bytes.data(); }
  SIZE_T GetBufferSize() override { return bytes.size(); }
  std::string bytes;
};

// One create call as the device received it. entries and stride stay 0 unless the call asked for
// stream output.
struct DeviceCall {
  std::string kind;
  std::string code;
  UINT entries = 0;
  UINT stride = 0;
};

// Each create method goes through Make under its own kind string, so calls holds the requests in
// the order they came, whichever shader type they were for.
class Device : public Counted<ID3D10Device> {
public:
  HRESULT CreateVertexShader(const void* code, SIZE_T length, ID3D10VertexShader** shader) override {
    return Make("vertex", code, length, 0, 0, shader);
  }
  HRESULT CreateGeometryShader(const void* code, SIZE_T length, ID3D10GeometryShader** shader) override {
    return Make("geometry", code, length, 0, 0, shader);
  }
  // The declaration pointer is not looked at; the entry count and stride are what a test can check
  // from here.
  HRESULT CreateGeometryShaderWithStreamOutput(const void* code, SIZE_T length, const D3D10_SO_DECLARATION_ENTRY*,
                                               UINT entryCount, UINT stride, ID3D10GeometryShader** shader) override {
    return Make("stream output", code, length, entryCount, stride, shader);
  }
  HRESULT CreatePixelShader(const void* code, SIZE_T length, ID3D10PixelShader** shader) override {
    return Make("pixel", code, length, 0, 0, shader);
  }

  std::vector<DeviceCall> calls;
  // Once set, create calls return E_INVALIDARG. They are still recorded, because the record is
  // written before this is looked at.
  bool fail = false;

private:
  // Copies the code by its length, since shader code may hold zero bytes and the record must stay
  // readable after the blob is gone. A new shader carries one reference, which belongs to the
  // caller. When the call fails, *shader is left as the caller had it.
  template <class Shader>
  HRESULT Make(const char* kind, const void* code, SIZE_T length, UINT entries, UINT stride, Shader** shader) {
    calls.push_back({kind, std::string(static_cast<const char*>(code), length), entries, stride});
    if (fail) return E_INVALIDARG;
    *shader = new Counted<Shader>;
    return S_OK;
  }
};

// The support runs inside the engine (its allocator and string table).
class EngineTest : public ::testing::Test {
protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an engine
  // that did not start; TearDown still follows.
  void SetUp() override { ASSERT_TRUE(NiEngineStartup(nullptr)); }
  void TearDown() override { NiEngineShutdown(); }
};
// The same fixture under several names, so that the tests are listed in a suite for each part of
// the support.
class D3D10ConverterTableTest : public EngineTest {};
class D3D10ShaderSupportTest : public EngineTest {};
class D3D10GeometryShaderTest : public EngineTest {};
class D3D10ShaderFactoryTest : public EngineTest {};

// ---- the converter table against its row list

struct Span {
  // Both ends are included, so a single code is written with equal ends, as {5, 5}.
  uint32_t from, to;
  NiVertexConverter converter;
};

// What each row holds, code by code, as the support's table is described; unlisted codes of
// rows 0-8 are empty or the nothing converter as given.
std::vector<Span> RowList(uint32_t row) {
  // A real function and not null: a slot that converts nothing differs from an empty one, and the
  // test compares the pointers.
  const NiVertexConverter nothing = &vc::WriteNothing;
  // The spans of a row must cover codes 0 to 32 once each. After code 0 the codes come in groups
  // of four, and code c lies in group (c - 1) / 4: code 4 in group 0, code 5 in group 1, codes 29
  // to 32 in group 7.
  switch (row) {
    case 0: case 1: case 2: case 3:
      return {{0, 0, nothing},           {1, 4, &vc::FloatPad},           {5, 8, &vc::FloatFromFixed},
              {9, 12, &vc::FloatFromUInt32}, {13, 16, &vc::FloatFromInt16}, {17, 20, &vc::FloatFromUInt16},
              {21, 24, &vc::FloatFromInt8},  {25, 28, &vc::FloatFromUInt8}, {29, 32, nothing}};
    // This row is not filled by whole groups. Of the float codes 3 and 4 have a colour converter,
    // codes 5 and 9 share the one that reads a word, and the two 16-bit groups are served at their
    // last code, 16 and 20. The byte groups are served in full.
    case 4:
      return {{0, 2, nothing},   {3, 4, &vc::ColorRGBAFromFloat},   {5, 5, &vc::ColorFromWord},
              {6, 8, nothing},   {9, 9, &vc::ColorFromWord},        {10, 15, nothing},
              {16, 16, &vc::ColorRGBAFromInt16x4}, {17, 19, nothing}, {20, 20, &vc::ColorRGBAFromUInt16x4},
              {21, 24, &vc::ColorRGBAFromInt8},    {25, 28, &vc::ColorRGBAFromUInt8}, {29, 32, nothing}};
    case 5:
      return {{0, 0, nothing},           {1, 4, &vc::Byte4FromFloat},     {5, 8, &vc::Byte4FromInt32},
              {9, 12, &vc::Byte4FromUInt32}, {13, 16, &vc::Byte4FromInt16}, {17, 20, &vc::Byte4FromUInt16},
              {21, 24, &vc::Byte4FromInt8},  {25, 28, &vc::Byte4FromUInt8}, {29, 32, nothing}};
    case 6: case 7:
      return {{0, 0, nothing},             {1, 4, &vc::Short16FromFloat},     {5, 8, &vc::Short16FromInt32},
              {9, 12, &vc::Short16FromUInt32}, {13, 16, &vc::Short16FromInt16}, {17, 20, &vc::Short16FromUInt16},
              {21, 24, &vc::Short16FromInt8},  {25, 28, &vc::Short16FromUInt8}, {29, 32, nothing}};
    // Differs from row 5 in two groups: floats and signed bytes go to the Byte4N converters, while
    // the other groups use the same functions as there.
    case 8:
      return {{0, 0, nothing},             {1, 4, &vc::Byte4NFromFloat},     {5, 8, &vc::Byte4FromInt32},
              {9, 12, &vc::Byte4FromUInt32}, {13, 16, &vc::Byte4FromInt16},  {17, 20, &vc::Byte4FromUInt16},
              {21, 24, &vc::Byte4NFromInt8}, {25, 28, &vc::Byte4FromUInt8},  {29, 32, nothing}};
    // Rows from 9 on: the nothing converter at code 0 and null for the other 32, which makes 33
    // slots again.
    default: return {{0, 0, nothing}, {1, 32, nullptr}};
  }
}

TEST_F(D3D10ConverterTableTest, EverySlotHoldsItsRowsConverter) {
  // The table is shared by the whole process, so it must be absent here for the next line to show
  // what Get answers before Create.
  ASSERT_FALSE(NiD3D10ConverterTable::Exists());
  EXPECT_EQ(NiD3D10ConverterTable::Get(0, 1), nullptr);
  NiD3D10ConverterTable::Create();
  for (uint32_t row = 0; row < NiD3D10ConverterTable::ROW_COUNT; ++row) {
    // Counts the codes the expected spans name, so that a code left out of RowList shows up as a
    // short count instead of going unchecked. Row 0 gives 1 + 7 x 4 + 4 = 33.
    uint32_t covered = 0;
    for (const Span& span : RowList(row)) {
      for (uint32_t code = span.from; code <= span.to; ++code, ++covered) {
        EXPECT_EQ(NiD3D10ConverterTable::Get(row, code), span.converter) << "row " << row << " code " << code;
      }
    }
    EXPECT_EQ(covered, NiD3D10ConverterTable::SLOT_COUNT) << "row " << row;
  }
  // Row 18 and code 33 lie outside the table. Code 0 of a row inside it is never null, so the null
  // for row 18 must come from the bounds and not from an empty slot.
  EXPECT_EQ(NiD3D10ConverterTable::Get(18, 0), nullptr);
  EXPECT_EQ(NiD3D10ConverterTable::Get(0, 33), nullptr);

  // Slot 0 and the reserved group 7 write nothing through the table.
  float source[4] = {1, 2, 3, 4};
  uint8_t out[16];
  // A fill that no byte of the floats 1 to 4 equals, so a write of even one byte can be seen.
  std::memset(out, 0xCC, sizeof out);
  // One vertex of four floats: element size, stride and buffer length are 16 on both sides, which
  // leaves no spare room.
  NiVertexConversion c;
  c.destinationType = NiVertexConversion::FLOAT4;
  c.vertexCount = 1;
  c.source = reinterpret_cast<const uint8_t*>(source);
  c.sourceElementSize = c.sourceStride = 16;
  c.sourceBytes = sizeof source;
  c.destinationElementSize = c.destinationStride = 16;
  c.destination = out;
  c.destinationBytes = sizeof out;
  // Code 0 and both ends of group 7 report 0 bytes and leave the fill untouched. Code 4 afterwards
  // reports 16 and copies the floats unchanged, so the zeros are due to the codes and not to a bad
  // setup.
  for (uint16_t code : {0, 29, 32}) {
    c.sourceFormat = code;
    EXPECT_EQ(NiD3D10ConverterTable::Convert(c), 0u) << code;
  }
  for (uint8_t b : out) EXPECT_EQ(b, 0xCC);
  c.sourceFormat = 4;
  EXPECT_EQ(NiD3D10ConverterTable::Convert(c), 16u);
  EXPECT_EQ(std::memcmp(out, source, 16), 0);

  // Create on a table that exists keeps its contents, and Destroy is called a second time with no
  // table there to show that it can be repeated.
  const NiVertexConverter first = NiD3D10ConverterTable::Get(4, 3);
  NiD3D10ConverterTable::Create();  // built once
  EXPECT_EQ(NiD3D10ConverterTable::Get(4, 3), first);
  NiD3D10ConverterTable::Destroy();
  EXPECT_FALSE(NiD3D10ConverterTable::Exists());
  EXPECT_EQ(NiD3D10ConverterTable::Get(4, 3), nullptr);
  NiD3D10ConverterTable::Destroy();
}

// ---- start-up and shut-down

TEST_F(D3D10ShaderSupportTest, StartsBesideTheDirect3D9FactoryAndLeavesNothingBehind) {
  // The Direct3D 9 factory starts first and takes the place of the current NiShaderFactory. The
  // Direct3D 10 support must then run beside it under its own accessor and leave that place alone,
  // which the DX9 renderer name shows during and after each round.
  NiD3DShaderSystem::Startup();
  ASSERT_NE(NiShaderFactory::GetInstance(), nullptr);
  // A second round shows that a stop clears enough for a full start to follow it.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    D3D10ShaderSupportStartup();
    NiD3D10ShaderFactory* factory = NiD3D10ShaderFactory::Get();
    ASSERT_NE(factory, nullptr);
    D3D10ShaderSupportStartup();  // once
    // The same pointer as before: a repeated start keeps the factory, so pointers taken earlier
    // stay good.
    EXPECT_EQ(NiD3D10ShaderFactory::Get(), factory);
    EXPECT_STREQ(NiShaderFactory::GetInstance()->GetRendererName(), "DX9");
    EXPECT_STREQ(factory->GetRendererString(), "D3D10");
    EXPECT_TRUE(NiD3D10ConverterTable::Exists());
    EXPECT_STREQ(NiD3D10ShaderSupport::GetConstantMapDataName(), "__NDL_SCMData");
    D3D10ProgramFactory* programs = D3D10ProgramFactory::GetInstance();
    ASSERT_NE(programs, nullptr);
    D3D10ProgramCreator* hlsl = programs->GetProgramCreator("hlsl");
    ASSERT_NE(hlsl, nullptr);
    // Asked for in mixed case, and the three shader extensions lead to the very creator that
    // serves hlsl.
    for (const char* extension : {"VSH", "gsh", "Psh"}) EXPECT_EQ(programs->GetProgramCreator(extension), hlsl);
    EXPECT_EQ(hlsl->GetShaderCreationFlags(), 0u);
    // The size follows the format: 2 is three 32-bit floats, so 3 x 4 = 12 bytes. A number without
    // a format, such as 17, gives DXGI_FORMAT_UNKNOWN together with size 0.
    EXPECT_EQ(NiD3D10ShaderSupport::GetVertexFormat(2), DXGI_FORMAT_R32G32B32_FLOAT);
    EXPECT_EQ(NiD3D10ShaderSupport::GetVertexFormatSize(2), 12u);
    EXPECT_EQ(NiD3D10ShaderSupport::GetVertexFormat(4), DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(NiD3D10ShaderSupport::GetVertexFormatSize(7), 8u);
    EXPECT_EQ(NiD3D10ShaderSupport::GetVertexFormat(17), DXGI_FORMAT_UNKNOWN);
    EXPECT_EQ(NiD3D10ShaderSupport::GetVertexFormatSize(17), 0u);

    D3D10ShaderSupportShutdown();
    D3D10ShaderSupportShutdown();  // once
    // After the stop the accessors answer null or 0 and not what they held a moment ago; even the
    // format size that was 12 is now 0.
    EXPECT_EQ(NiD3D10ShaderFactory::Get(), nullptr);
    EXPECT_EQ(D3D10ProgramFactory::GetInstance(), nullptr);
    EXPECT_FALSE(NiD3D10ConverterTable::Exists());
    EXPECT_EQ(NiD3D10ShaderSupport::GetConstantMapDataName(), nullptr);
    EXPECT_EQ(NiD3D10ShaderSupport::GetVertexFormatSize(2), 0u);
    EXPECT_STREQ(NiShaderFactory::GetInstance()->GetRendererName(), "DX9");
  }
  NiD3DShaderSystem::Shutdown();
  EXPECT_EQ(NiShaderFactory::GetInstance(), nullptr);
}

// With no factory in place the support's own one becomes the current factory, and the stop empties
// that place again. This is the other half of the case above, where the place was already taken.
TEST_F(D3D10ShaderSupportTest, AloneItsFactoryIsTheCurrentOneUntilItStops) {
  ASSERT_EQ(NiShaderFactory::GetInstance(), nullptr);
  D3D10ShaderSupportStartup();
  EXPECT_EQ(NiShaderFactory::GetInstance(), NiD3D10ShaderFactory::Get());
  D3D10ShaderSupportShutdown();
  EXPECT_EQ(NiShaderFactory::GetInstance(), nullptr);
}

TEST_F(D3D10ShaderSupportTest, FormatSizesFollowTheDxgiDefinitions) {
  // Pairs of a DXGI format number and its bits per pixel. A result of 0 means that no size is
  // given: it is expected for 0, for 71 and 84 within the range, and for 89 just after 88, the
  // highest number here with a size.
  const struct {
    uint32_t format, bits;
  } cases[] = {{0, 0}, {2, 128}, {6, 96}, {10, 64}, {28, 32}, {41, 32}, {49, 16}, {61, 8},
               {65, 8}, {66, 1}, {71, 0}, {84, 0}, {85, 16}, {88, 32}, {89, 0}};
  for (const auto& k : cases) EXPECT_EQ(NiD3D10ShaderSupport::GetFormatBits(k.format), k.bits) << k.format;
}

// ---- the program factory

class D3D10ProgramsTest : public EngineTest {
protected:
  // The support needs the running engine, so the base set-up comes first and the base tear-down
  // last. programs_ is borrowed from the support and is not to be used once TearDown has stopped
  // it.
  void SetUp() override {
    EngineTest::SetUp();
    D3D10ShaderSupportStartup();
    programs_ = D3D10ProgramFactory::GetInstance();
    ASSERT_NE(programs_, nullptr);
  }
  void TearDown() override {
    D3D10ShaderSupportShutdown();
    // Looked at after the stop, so that a test cannot leave the utility library loaded for the
    // next one.
    EXPECT_FALSE(NiD3D10Utility::IsLoaded());
    EngineTest::TearDown();
  }
  D3D10ProgramFactory* programs_ = nullptr;
};

TEST_F(D3D10ProgramsTest, CreatorsAreKeptByLowerCaseExtensionWithoutItsDot) {
  // Lives on the stack while the factory keeps its address, so it has to be unregistered before
  // the test returns.
  D3D10HLSLProgramCreator other;
  // Refused are an extension written with its dot, a null one and one of 256 characters; 255
  // characters are still taken. The null for fx further down shows that the refused ".fx" was not
  // stored without its dot either.
  EXPECT_FALSE(programs_->RegisterProgramCreator(".fx", &other));
  EXPECT_FALSE(programs_->RegisterProgramCreator(nullptr, &other));
  EXPECT_FALSE(programs_->RegisterProgramCreator(std::string(256, 'x').c_str(), &other));
  EXPECT_TRUE(programs_->RegisterProgramCreator(std::string(255, 'x').c_str(), &other));
  EXPECT_EQ(programs_->GetProgramCreator("fx"), nullptr);
  EXPECT_TRUE(programs_->RegisterProgramCreator("FX", &other));
  EXPECT_EQ(programs_->GetProgramCreator("fx"), &other);
  EXPECT_TRUE(programs_->RegisterProgramCreator("fx", &other));
  EXPECT_TRUE(programs_->RegisterProgramCreator("HLSL", &other));  // replaces the built-in one
  EXPECT_EQ(programs_->GetProgramCreator("hlsl"), &other);
  // Goes by creator, not by extension, and clears each entry that holds it. hlsl is empty
  // afterwards: the built-in creator replaced there does not come back, but it still serves vsh,
  // whose entry was not touched.
  programs_->UnregisterProgramCreator(&other);
  for (const char* extension : {"fx", "hlsl"}) EXPECT_EQ(programs_->GetProgramCreator(extension), nullptr);
  EXPECT_NE(programs_->GetProgramCreator("vsh"), nullptr);
}

TEST_F(D3D10ProgramsTest, DirectoriesAreKeptOnceWholeAndInOrder) {
  NiD3D10ShaderFactory* factory = NiD3D10ShaderFactory::Get();
  // The next two calls name one directory. Slashes become backslashes and case is ignored in the
  // comparison, so the second call adds nothing and the first spelling is kept. Null and the empty
  // name add nothing either.
  factory->AddProgramDirectory("Data/Shaders/D3D10/");
  factory->AddProgramDirectory("DATA\\shaders\\d3d10\\");
  factory->AddProgramDirectory(nullptr);
  factory->AddProgramDirectory("");
  // 5 + 300 + 1 = 306 characters, which must come back uncut with just the last slash turned. No
  // separator is added where none was given, as "Other" shows.
  const std::string longName = "Data\\" + std::string(300, 'a') + "/";
  factory->AddProgramDirectory(longName.c_str());
  factory->AddProgramDirectory("Other");

  std::vector<std::string> seen;
  // The walk keeps its place in this pointer. It starts at null, and it is null again when the
  // walk has run out.
  void* position = nullptr;
  for (const char* dir = factory->GetFirstProgramDirectory(position); dir;
       dir = factory->GetNextProgramDirectory(position)) {
    seen.emplace_back(dir);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Data\\Shaders\\D3D10\\", "Data\\" + std::string(300, 'a') + "\\",
                                            "Other"}));
  EXPECT_EQ(position, nullptr);

  // Removal compares as adding does, so a third spelling still finds the entry, and the long name
  // moves up to be the first.
  factory->RemoveProgramDirectory("data/SHADERS/d3d10/");
  D3D10ProgramFactory::DirectoryIterator it = 0;
  EXPECT_EQ(std::string(programs_->GetFirstProgramDirectory(it)), "Data\\" + std::string(300, 'a') + "\\");
  factory->RemoveAllProgramDirectories();
  EXPECT_EQ(programs_->GetFirstProgramDirectory(it), nullptr);
}

TEST_F(D3D10ProgramsTest, ProgramsFromFilesFailWhileTheUtilityLibraryIsNotLoaded) {
  // Both a renderer and a device are there, so the failures below are due to the missing utility
  // library and to nothing else.
  niftest::RecordingRenderer renderer;
  auto* device = new Device;
  D3D10ProgramCreator::SetDevice(device);
  D3D10ProgramCreator* hlsl = programs_->GetProgramCreator("hlsl");
  ASSERT_NE(hlsl, nullptr);

  EXPECT_EQ(NiD3D10Utility::CompileFromFile("a.hlsl", nullptr, nullptr, "main", "vs_4_0", 0, nullptr, nullptr),
            E_INVALIDARG);
  // A value that is not null and is never followed: it shows that ReflectShader clears its output
  // even though it fails.
  ID3D10ShaderReflection* reflection = reinterpret_cast<ID3D10ShaderReflection*>(1);
  EXPECT_EQ(NiD3D10Utility::ReflectShader("x", 1, &reflection), E_INVALIDARG);
  EXPECT_EQ(reflection, nullptr);
  EXPECT_EQ(NiD3D10Utility::GetVertexShaderProfile(device), nullptr);

  NiD3D10VertexShaderPtr vertex;
  NiD3D10GeometryShaderPtr geometry;
  NiD3D10PixelShaderPtr pixel;
  EXPECT_FALSE(hlsl->CreateVertexShaderFromFile("a.hlsl", nullptr, nullptr, nullptr, nullptr, 0, "a", vertex));
  EXPECT_FALSE(hlsl->CreateGeometryShaderFromFile("a.gsh", nullptr, nullptr, "GS", "gs_4_0", 0, nullptr, 0, 0, "g",
                                                  geometry));
  EXPECT_FALSE(hlsl->CreatePixelShaderFromFile("a.psh", nullptr, nullptr, "PS", "ps_4_0", 0, "p", pixel));
  EXPECT_EQ(vertex, nullptr);
  EXPECT_EQ(geometry, nullptr);
  EXPECT_EQ(pixel, nullptr);
  // The file functions give up before they ask the device for a shader.
  EXPECT_TRUE(device->calls.empty());
  // Cleared before the test's own reference goes, so that the creators are not left with a pointer
  // to a deleted device.
  D3D10ProgramCreator::SetDevice(nullptr);
  device->Release();
}

TEST_F(D3D10ProgramsTest, ProgramsFromCompiledCodeHoldTheirDeviceShader) {
  D3D10ProgramCreator* hlsl = programs_->GetProgramCreator("vsh");
  // The test keeps this first reference to the end; the count of 1 found there shows that the
  // programs have returned theirs.
  auto* code = new Blob("vs code");
  NiD3D10VertexShaderPtr vertex;
  // No renderer or no device: nothing is made.
  EXPECT_FALSE(hlsl->CreateVertexShaderFromBlob(code, "v", vertex));
  auto* device = new Device;
  D3D10ProgramCreator::SetDevice(device);
  EXPECT_FALSE(hlsl->CreateVertexShaderFromBlob(code, "v", vertex));
  {
    // With the device already set, the renderer was the one thing missing: the call that failed
    // above now succeeds.
    niftest::RecordingRenderer renderer;
    ASSERT_TRUE(hlsl->CreateVertexShaderFromBlob(code, "v", vertex));
    ASSERT_NE(vertex, nullptr);
    EXPECT_STREQ(vertex->GetClassInfo()->GetName(), "NiD3D10VertexShader");
    EXPECT_EQ(vertex->GetProgramType(), NiD3D10ShaderProgram::PROGRAM_VERTEX);
    EXPECT_STREQ(vertex->GetName().c_str(), "v");
    // The program keeps this very blob and not a copy of it; the kept code is what a new shader is
    // made from after a device loss.
    EXPECT_EQ(vertex->GetShaderByteCode(), code);
    EXPECT_NE(vertex->GetVertexShader(), nullptr);
    EXPECT_EQ(vertex->GetShaderReflection(), nullptr);  // no utility library to reflect with
    EXPECT_EQ(vertex->GetConstantBufferCount(), 0u);
    EXPECT_EQ(programs_->FindProgram(NiD3D10ShaderProgram::PROGRAM_VERTEX, "v"), vertex);

    // Device loss and back: a new shader from the kept code.
    vertex->ReleaseRendererData();
    EXPECT_EQ(vertex->GetVertexShader(), nullptr);
    EXPECT_TRUE(vertex->RecreateRendererData());
    EXPECT_NE(vertex->GetVertexShader(), nullptr);

    // Each entry gives the semantic name and index, the first component, the number of components
    // and the output slot. Four and two components of 4 bytes make the stride of 24.
    D3D10_SO_DECLARATION_ENTRY entries[2] = {{"POSITION", 0, 0, 4, 0}, {"TEXCOORD", 1, 0, 2, 0}};
    auto* gsCode = new Blob("gs code");
    NiD3D10GeometryShaderPtr geometry;
    ASSERT_TRUE(hlsl->CreateGeometryShaderFromBlob(gsCode, entries, 2, 24, "g", geometry));
    EXPECT_STREQ(geometry->GetClassInfo()->GetName(), "NiD3D10GeometryShader");
    EXPECT_EQ(geometry->GetStreamOutputEntryCount(), 2u);
    EXPECT_EQ(geometry->GetStreamOutputStride(), 24u);
    EXPECT_STREQ(geometry->GetStreamOutputDeclaration()[1].SemanticName, "TEXCOORD");
    // The array must be the program's own: entries is a local of this block, and making the shader
    // again needs the declaration a second time.
    EXPECT_NE(geometry->GetStreamOutputDeclaration(), entries);
    EXPECT_TRUE(geometry->RecreateRendererData());
    NiD3D10GeometryShaderPtr plain;
    // Without entries the plain creation call is used, recorded as "geometry". A program may also
    // go without a name.
    ASSERT_TRUE(hlsl->CreateGeometryShaderFromBlob(gsCode, nullptr, 0, 0, nullptr, plain));
    gsCode->Release();

    auto* psCode = new Blob("ps code");
    NiD3D10PixelShaderPtr pixel;
    ASSERT_TRUE(hlsl->CreatePixelShaderFromBlob(psCode, "p", pixel));
    psCode->Release();
    EXPECT_EQ(pixel->GetProgramType(), NiD3D10ShaderProgram::PROGRAM_PIXEL);

    // In order: the vertex shader made and remade, the stream output shader made and remade, the
    // plain geometry shader, the pixel shader. The attempt made with a device but no renderer is
    // not among them, so it never reached the device.
    ASSERT_EQ(device->calls.size(), 6u);
    EXPECT_EQ(device->calls[0].kind, "vertex");
    EXPECT_EQ(device->calls[0].code, "vs code");
    EXPECT_EQ(device->calls[1].kind, "vertex");
    EXPECT_EQ(device->calls[2].kind, "stream output");
    EXPECT_EQ(device->calls[2].entries, 2u);
    EXPECT_EQ(device->calls[2].stride, 24u);
    EXPECT_EQ(device->calls[3].kind, "stream output");
    EXPECT_EQ(device->calls[4].kind, "geometry");
    EXPECT_EQ(device->calls[5].kind, "pixel");

    // The device refuses from here on. A new program then gives false and a null pointer, and
    // remaking an existing one reports the failure in its result.
    device->fail = true;
    NiD3D10PixelShaderPtr refused;
    EXPECT_FALSE(hlsl->CreatePixelShaderFromBlob(code, "r", refused));
    EXPECT_EQ(refused, nullptr);
    vertex->ReleaseRendererData();
    EXPECT_FALSE(vertex->RecreateRendererData());
  }
  // The last pointer to the program. The lookup that found it above now finds nothing, so the
  // factory's list did not keep it alive.
  vertex = nullptr;
  EXPECT_EQ(programs_->FindProgram(NiD3D10ShaderProgram::PROGRAM_VERTEX, "v"), nullptr);
  EXPECT_EQ(code->refs, 1u);
  code->Release();
  D3D10ProgramCreator::SetDevice(nullptr);
  EXPECT_EQ(device->refs, 1u);
  device->Release();
}

TEST_F(D3D10GeometryShaderTest, StreamOutputDeclarationKeepsACopyOfTheEntries) {
  // Made directly and not through a creator, as the declaration is handled without a device.
  NiPointer<NiD3D10GeometryShader> program = new NiD3D10GeometryShader(nullptr, nullptr);
  D3D10_SO_DECLARATION_ENTRY entries[4] = {{"A", 0, 0, 4, 0}, {"B", 0, 0, 3, 1}, {"C", 2, 1, 2, 0}, {"D", 0, 0, 1, 0}};
  program->SetStreamOutputDeclaration(entries, 3, 36);
  ASSERT_NE(program->GetStreamOutputDeclaration(), nullptr);
  EXPECT_EQ(program->GetStreamOutputDeclaration()[2].SemanticIndex, 2u);
  const D3D10_SO_DECLARATION_ENTRY* kept = program->GetStreamOutputDeclaration();
  // Starting one entry later puts B, C and D in place of A, B and C, so the contents must change
  // while the address does not.
  program->SetStreamOutputDeclaration(entries + 1, 3, 12);  // same count: the array is reused
  EXPECT_EQ(program->GetStreamOutputDeclaration(), kept);
  EXPECT_STREQ(kept[0].SemanticName, "B");
  EXPECT_EQ(program->GetStreamOutputStride(), 12u);
  program->SetStreamOutputDeclaration(entries, 1, 0);  // another count without a stride: nothing kept
  EXPECT_EQ(program->GetStreamOutputDeclaration(), nullptr);
  EXPECT_EQ(program->GetStreamOutputEntryCount(), 0u);
  program->SetStreamOutputDeclaration(entries, 2, 16);
  EXPECT_EQ(program->GetStreamOutputEntryCount(), 2u);
  program->SetStreamOutputDeclaration(nullptr, 0, 0);
  EXPECT_EQ(program->GetStreamOutputDeclaration(), nullptr);
}

// ---- the shader factory

class D3D10Shader : public NiD3D10ShaderInterface {
public:
  // The flag is what QueryShader asks for besides the class, so a test can make a shader of the
  // right class that is still refused.
  D3D10Shader(const char* name, uint32_t implementation, bool flag) {
    SetName(NiInternedString(name));
    SetImplementation(implementation);
    SetImplementationFlag(flag);
  }
  void DestroyRendererData() override {
    ++destroyed;
    m_bInitialized = false;
  }
  bool RecreateRendererData() override {
    ++recreated;
    m_bInitialized = true;
    return true;
  }
  int destroyed = 0, recreated = 0;
};

// Not derived from NiD3D10ShaderInterface, for the case where QueryShader must refuse by class.
class PlainShader : public NiShader {};

// Knows the one name Water and counts the requests, so a test can tell a shader the factory had
// kept from one made anew. made holds its own reference, which lets the shader's counters be read
// whatever the factory does with it.
class Library : public NiShaderLibrary {
public:
  explicit Library(const char* name) : NiShaderLibrary(name) {}
  NiShader* GetShader(NiRenderer*, const char* name, uint32_t implementation) override {
    ++asked;
    if (std::string(name) != "Water") return nullptr;
    made = new D3D10Shader(name, implementation, true);
    return made;
  }
  bool ReleaseShader(NiShader* shader) override { return shader == made; }
  int asked = 0;
  NiPointer<D3D10Shader> made;
};

// Filled by RecordError and shared by the process, so a test clears the count before it relies on
// it.
uint32_t g_errors = 0;
std::string g_lastError;
uint32_t RecordError(const char* text, uint32_t, uint32_t) {
  ++g_errors;
  g_lastError = text;
  return 0;
}

TEST_F(D3D10ShaderFactoryTest, ShadersComeFromTheLibrariesAndAreKeptByNameAndImplementation) {
  D3D10ShaderSupportStartup();
  NiD3D10ShaderFactory* factory = NiD3D10ShaderFactory::Get();
  ASSERT_EQ(NiShaderFactory::GetInstance(), factory);
  NiShaderFactory::SetErrorCallback(&RecordError);
  g_errors = 0;
  // There is no renderer yet, and this failure is looked for in the debug output and not in the
  // callback's text. The output is cleared after capture begins, so that older text cannot satisfy
  // the search.
  pt::CaptureDebugOutput(true);
  pt::ClearDebugOutput();
  EXPECT_EQ(factory->RetrieveShader("Water", 1, true), nullptr);
  EXPECT_NE(pt::DebugOutput().find("Attempting to RetrieveShader without a valid renderer!\n"), std::string::npos);
  pt::CaptureDebugOutput(false);

  // This pointer is a second holder besides the factory, which decides what RemoveLibrary does
  // further down and lets the count be read at the end.
  NiPointer<Library> library = new Library("NSBShaderLib");
  factory->InsertLibrary(library);
  EXPECT_EQ(factory->FindLibrary("NSBShaderLib"), library);
  {
    niftest::RecordingRenderer renderer;
    EXPECT_EQ(factory->RetrieveShader("", 0, true), nullptr);
    EXPECT_EQ(g_lastError, "Attempting to RetrieveShader w/out a valid name!\n");
    NiShader* water = factory->RetrieveShader("Water", 3, true);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(factory->FindShader("Water", 3), water);
    EXPECT_EQ(factory->RetrieveShader("Water", 3, true), water);
    // Two requests for Water and one for the empty name have been made since the library was
    // added, yet it was asked once: the second Water came from the factory's map, and the empty
    // name was turned away before the library.
    EXPECT_EQ(library->asked, 1);
    EXPECT_EQ(factory->RetrieveShader("Sand", 2, true), nullptr);
    EXPECT_EQ(g_lastError, "Failed to find shader Sand, Implementation 2\n");
    // The last argument decides whether a miss is reported: the same missing shader asked for with
    // false leaves the count where it was.
    const uint32_t errors = g_errors;
    EXPECT_EQ(factory->RetrieveShader("Sand", 2, false), nullptr);
    EXPECT_EQ(g_errors, errors);

    // Accepted is a shader of the Direct3D 10 interface whose flag is set. Null, another class and
    // an unset flag are refused in turn.
    EXPECT_TRUE(factory->QueryShader(water));
    EXPECT_FALSE(factory->QueryShader(nullptr));
    NiPointer<PlainShader> plain = new PlainShader;
    EXPECT_FALSE(factory->QueryShader(plain));
    NiPointer<D3D10Shader> unflagged = new D3D10Shader("Other", 0, false);
    EXPECT_FALSE(factory->QueryShader(unflagged));

    // Kept under its name with implementation -1 as well: still one shader to purge.
    factory->InsertShader(water, 0xFFFFFFFFu);
    factory->PurgeAllShaderRendererData();
    EXPECT_EQ(library->made->destroyed, 1);
    factory->RestoreAllShaderRendererData();
    EXPECT_EQ(library->made->recreated, 1);

    EXPECT_TRUE(factory->ReleaseShader(water));
    EXPECT_FALSE(factory->ReleaseShader(unflagged));  // not kept by the factory
    factory->RemoveShader("Water", 3);
    EXPECT_EQ(factory->FindShader("Water", 3), nullptr);
    factory->RemoveAllShaders();
    EXPECT_EQ(factory->GetShaderCount(), 0u);
  }
  factory->RestoreAllShaderRendererData();  // no renderer: nothing to do

  // A library in use elsewhere stays; the last user besides the map can remove it.
  NiPointer<Library> second = new Library("Effects");
  factory->InsertLibrary(second);
  // The test still holds this library, so the call leaves it in place and the count stays at 2.
  factory->RemoveLibrary("NSBShaderLib");
  EXPECT_EQ(factory->GetLibraryCount(), 2u);
  std::vector<std::string> names;
  for (NiShaderLibrary* l = factory->GetFirstLibrary(); l; l = factory->GetNextLibrary()) names.push_back(l->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Effects", "NSBShaderLib"}));
  // Now the factory's map is the last holder, and the same call takes the library out.
  second = nullptr;
  factory->RemoveLibrary("Effects");
  EXPECT_EQ(factory->FindLibrary("Effects"), nullptr);
  // Does not ask who else holds a library: NSBShaderLib goes although the test still has its
  // pointer, whose single reference is checked after the shutdown.
  factory->RemoveAllLibraries();
  EXPECT_EQ(factory->GetFirstLibrary(), nullptr);
  D3D10ShaderSupportShutdown();
  EXPECT_EQ(library->GetRefCount(), 1u);
}

}  // namespace
