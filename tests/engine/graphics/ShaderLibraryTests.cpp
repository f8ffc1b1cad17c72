// The game's shader libraries at start-up: the S folder's NSF sources compiled, the binary and
// effect libraries filled from loose files and archives, and the ".fxx" program creator.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/GeFileSourceArchive.h"
#include "engine/fs/GeFileSourceDirectory.h"
#include "engine/graphics/GeEffectFileList.h"
#include "engine/graphics/GeShaderLibraries.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShaderLibrary.h"
#include "scenegraph/dx9/renderer/NiD3DHLSLShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/nsfparser/NSFParser.h"
#include "scenegraph/shaderlib/NSBShaderLibrary.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/PlatformTempDir.h"
#include "tools/map/TerrainEffectWriter.h"
#include "tools/vfs/VfsPacker.h"

namespace {

using namespace graphicstest;

// A file source the test fills anew for each case: the process keeps its sources for good.
class SwappableSource : public GeFileSource {
public:
  std::unique_ptr<GeFileSource> inner;
  bool IsWritable(const std::string& name) override { return inner && inner->IsWritable(name); }
  bool Exists(const std::string& name) override { return inner && inner->Exists(name); }
  GeFile* Open(const std::string& name, int mode) override { return inner ? inner->Open(name, mode) : nullptr; }
  void OnFileClosed() override {}
  void FindFiles(std::vector<std::string>& out, const std::string& pattern) override {
    if (inner) inner->FindFiles(out, pattern);
  }
  bool GetFullPath(const std::string& name, std::string& out) override { return inner && inner->GetFullPath(name, out); }
  void ListFiles(std::vector<std::string>& out, const std::string& folder, const std::string& pattern,
                 bool recursive) override {
    if (inner) inner->ListFiles(out, folder, pattern, recursive);
  }
};

SwappableSource* g_disk = nullptr;
SwappableSource* g_archive = nullptr;

const char* kSFolder = "Shader/Shader3S/";  // shader level 2 on the stand-in

// Through the platform's path layer, which matches names whatever their case.
bool OnDisk(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Source(const char* name) {
  return std::string("NSFShader ") + name + " { Implementation I { RenderStates { ZEnable = false } } }\n";
}

class ShaderLibraryTest : public GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    if (!g_disk) {
      auto disk = std::make_unique<SwappableSource>();
      auto archive = std::make_unique<SwappableSource>();
      g_disk = disk.get();
      g_archive = archive.get();
      GeFileSystem::Instance()->AddSource(GeFileSystem::kDirectoryLevel, std::move(disk));
      GeFileSystem::Instance()->AddSource(2, std::move(archive));
    }
    temp_ = std::make_unique<TempDir>();
    mkdir("Shader", 0755);
    mkdir("Shader/Shader3S", 0755);
    g_disk->inner = std::make_unique<GeFileSourceDirectory>();
  }
  void TearDown() override {
    g_disk->inner.reset();
    g_archive->inner.reset();
    GeEffectFileList::Get().Clear();
    GraphicsFixture::TearDown();
    temp_.reset();
  }
  // Mounts the packed entries as the "shader" archive.
  void MountArchive(const std::map<std::string, std::string>& entries) {
    vfs::VfsPacker packer;
    for (const auto& [name, bytes] : entries) packer.Add(name, std::vector<uint8_t>(bytes.begin(), bytes.end()), true);
    ASSERT_TRUE(packer.WriteFile("shader.vfs"));
    auto archive = std::make_unique<GeFileSourceArchive>("shader");
    ASSERT_TRUE(archive->OpenArchive("shader.vfs"));
    g_archive->inner = std::move(archive);
    GeFileSystem::Instance()->ClearCache();
  }
  // The .NSB bytes of a compiled source.
  static std::string CompiledBytes(const char* name) {
    mkdir("scratch", 0755);
    TempDir::Write("scratch/one.nsf", Source(name));
    EXPECT_EQ(RunShaderParser("scratch", false), 1u);
    NSBShaderPtr shader = new NSBShader;
    EXPECT_TRUE(shader->LoadFromFile((std::string("scratch/") + name + ".NSB").c_str()));
    NiMemoryStream stream;
    EXPECT_TRUE(shader->SaveBinary(stream));
    return std::string(static_cast<const char*>(stream.GetBuffer()), stream.GetSize());
  }
  static NSBShaderLibrary* BinaryLibrary() {
    return dynamic_cast<NSBShaderLibrary*>(NiShaderFactory::GetInstance()->FindLibrary(NSBShaderLibrary::LIBRARY_NAME));
  }
  static std::vector<std::string> BinaryNames() {
    std::vector<std::string> names;
    if (NSBShaderLibrary* library = BinaryLibrary()) {
      for (uint32_t i = 0; i < library->GetShaderCount(); ++i) names.push_back(library->GetShaderAt(i)->GetName());
    }
    return names;
  }
  // The start-up again on the current files, as the device check runs it.
  void Restart() {
    GeFileSystem::Instance()->ClearCache();
    ASSERT_TRUE(Module()->CheckDeviceCaps());
  }

  std::unique_ptr<TempDir> temp_;
};

// Folder contents -> the binary library's shaders and what the start-up counted.
TEST_F(ShaderLibraryTest, StartUpCompilesAndRegistersTheFolderShaders) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> disk;      // paths under the S folder
    std::map<std::string, std::string> archive;   // entries under "shader3s/"
    uint32_t compiled;
    std::vector<std::string> shaders;
  };
  const std::string gammaBytes = [] {
    TempDir scratch;
    return CompiledBytes("Gamma");
  }();
  const std::vector<Case> cases = {
      {"two sources", {{"a.nsf", Source("Alpha")}, {"b.NSF", Source("Beta")}}, {}, 2, {"Alpha", "Beta"}},
      {"archive only", {}, {{"gamma.nsb", gammaBytes}}, 0, {"Gamma"}},
      {"subfolders are not read", {{"x/Gamma.nsb", gammaBytes}, {"y/Gamma.nsb", gammaBytes}}, {}, 0, {}},
      {"empty folder", {}, {}, 0, {}},
      {"corrupt file beside good ones",
       {{"a.nsf", Source("Alpha")}, {"bad.nsb", "NSB garbage"}, {"cut.nsb", gammaBytes.substr(0, 20)}},
       {},
       1,
       {"Alpha"}},
      {"a source with errors", {{"bad.nsf", "NSFShader Broken { Pass }"}, {"b.nsf", Source("Beta")}}, {}, 1, {"Beta"}},
  };
  ASSERT_TRUE(Init());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    temp_.reset();  // each folder returns to where the one before it started
    temp_ = std::make_unique<TempDir>();
    mkdir("Shader", 0755);
    mkdir("Shader/Shader3S", 0755);
    mkdir("Shader/Shader3S/x", 0755);
    mkdir("Shader/Shader3S/y", 0755);
    for (const auto& [path, bytes] : c.disk) TempDir::Write(std::string(kSFolder) + path, bytes);
    g_archive->inner.reset();
    if (!c.archive.empty()) {
      std::map<std::string, std::string> entries;
      for (const auto& [name, bytes] : c.archive) entries["shader3s/" + name] = bytes;
      MountArchive(entries);
    }
    Restart();
    EXPECT_EQ(GetShaderStartupReport().compiled, c.compiled);
    EXPECT_EQ(BinaryNames(), c.shaders);
    EXPECT_EQ(BinaryLibrary() != nullptr, !c.shaders.empty()) << "no library without a shader";
    for (const std::string& name : c.shaders) {
      NiShader* shader = NiShaderFactory::GetInstance()->RetrieveShader(name.c_str(), 0xFFFFFFFFu, false);
      EXPECT_NE(shader, nullptr) << name;
    }
    if (c.compiled) {
      for (const std::string& name : c.shaders) EXPECT_TRUE(OnDisk(std::string(kSFolder) + name + ".nsb"));
      EXPECT_FALSE(OnDisk(std::string(kSFolder) + c.shaders[0] + ".nsb.tmp"));
    }
  }
}

// The sample data's sources: each level's folder compiles to the same three shaders.
TEST_F(ShaderLibraryTest, TheSampleSourcesCompile) {
  for (const char* level : {"Shader1S", "Shader2S", "Shader3S"}) {
    std::ifstream in(std::string(GE_TEST_SOURCE_DIR) + "/data/sample/Shader/" + level + "/SampleShaders.nsf");
    ASSERT_TRUE(in) << level;
    TempDir::Write(std::string(kSFolder) + "SampleShaders.nsf",
                   std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (!Module()->GetRenderer()) {
      ASSERT_TRUE(Init());
    } else {
      Restart();
    }
    EXPECT_EQ(GetShaderStartupReport().compiled, 3u) << level;
    EXPECT_EQ(BinaryNames(), (std::vector<std::string>{"SamplePlain", "SampleTint", "SwooshShader"})) << level;
  }
}

TEST_F(ShaderLibraryTest, ShaderLevelWithoutFolderLoadsNothingAndStartUpGoesOn) {
  TempDir::Write(std::string(kSFolder) + "a.nsf", Source("Alpha"));
  ASSERT_TRUE(Init());
  ASSERT_EQ(BinaryNames(), std::vector<std::string>{"Alpha"});
  NiShaderFactory::GetInstance()->RemoveAllShaders();
  NiShaderFactory::GetInstance()->RemoveAllLibraries();
  GeGraphicsModuleImpl::SetShaderLevel(3);
  TempDir::Write("Loose.nsb", CompiledBytes("Loose"));  // at the file system's root
  Module()->LoadShaderLibraries();
  EXPECT_EQ(BinaryLibrary(), nullptr);
  EXPECT_EQ(GetShaderStartupReport().compiled, 0u);
  GeGraphicsModuleImpl::SetShaderLevel(2);
}

// A file that cannot be written leaves its source uncompiled; what exists still loads.
TEST_F(ShaderLibraryTest, UnwritableOutputGivesNoFileAndNoFailure) {
  ASSERT_TRUE(Init());
  const std::string gamma = CompiledBytes("Gamma");
  TempDir::Write(std::string(kSFolder) + "a.nsf", Source("Alpha"));
  TempDir::Write(std::string(kSFolder) + "gamma.nsb", gamma);
  // Every fresh temporary name this process could take is a folder already: the compiled file
  // cannot be written (even as root).
  for (int serial = 1; serial <= 4096; ++serial)
    mkdir(("Shader/Shader3S/alpha.nsb." + std::to_string(getpid()) + "." + std::to_string(serial) + ".tmp").c_str(), 0755);
  Restart();
  EXPECT_EQ(GetShaderStartupReport().compiled, 0u);
  EXPECT_FALSE(OnDisk(std::string(kSFolder) + "alpha.nsb"));
  EXPECT_EQ(BinaryNames(), std::vector<std::string>{"Gamma"});
}

// The factory's messages are dropped, but counted into the start-up's log line.
TEST_F(ShaderLibraryTest, DroppedFactoryMessagesAreCounted) {
  ASSERT_TRUE(Init());
  const uint32_t before = GetShaderStartupReport().droppedMessages;
  NiShaderFactory::ReportError(1, 0, "one %s\n", "message");
  NiShaderFactory::ReportError(1, 0, "two\n");
  EXPECT_EQ(GetShaderStartupReport().droppedMessages, before + 2);
}

// Effect files of the S folder and its subfolders make the effect library; a broken one is
// skipped with its message; after Init the factory serves both kinds by name.
TEST_F(ShaderLibraryTest, InitRegistersBinaryAndEffectShadersByName) {
  mkdir("Shader/Shader3S/fx", 0755);
  TempDir::Write(std::string(kSFolder) + "a.nsf", Source("Alpha"));
  TempDir::Write(std::string(kSFolder) + "fx/Water.fxo", terrainfx::Effect("Water", 0, 0, 1));
  TempDir::Write(std::string(kSFolder) + "fx/Broken.fxo", "technique Broken { pass P0 { VertexShader = ");
  pt::ClearDebugOutput();
  ASSERT_TRUE(Init());
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  EXPECT_NE(factory->RetrieveShader("Alpha", 0xFFFFFFFFu, false), nullptr);
  EXPECT_NE(factory->RetrieveShader("Water", 0xFFFFFFFFu, false), nullptr);
  auto* effects = dynamic_cast<NiD3DXEffectShaderLibrary*>(factory->FindLibrary(NiD3DXEffectShaderLibrary::LIBRARY_NAME));
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(effects->GetFileCount(), 1u);
  EXPECT_EQ(GetShaderStartupReport().effectFiles, 1u);
  const std::string debug = pt::DebugOutput();
  EXPECT_NE(debug.find("Failed to load shader/shader3s/fx/broken.fxo\n"), std::string::npos) << debug;
  EXPECT_NE(debug.find("Loaded shader/shader3s/fx/water.fxo\n"), std::string::npos) << debug;
  // An effect the library serves is not loaded again on demand.
  pt::ClearDebugOutput();
  EXPECT_EQ(Module()->GetEffectShader("Water"), factory->RetrieveShader("Water", 0xFFFFFFFFu, false));
  EXPECT_EQ(pt::DebugOutput(), "");
}

// Recursing, two files of one name in different subfolders give one shader; a corrupt one fails
// the folder but not the others.
TEST_F(ShaderLibraryTest, OneNameInTwoSubfoldersLoadsOnce) {
  const std::string gamma = CompiledBytes("Gamma");
  mkdir("Shader/Shader3S/x", 0755);
  mkdir("Shader/Shader3S/y", 0755);
  TempDir::Write(std::string(kSFolder) + "x/Gamma.nsb", gamma);
  TempDir::Write(std::string(kSFolder) + "y/GAMMA.nsb", gamma);
  NiPointer<GeNSBShaderLibrary> library = new GeNSBShaderLibrary;
  EXPECT_TRUE(GeGraphicsModuleImpl::LoadNSBFolder("Shader\\Shader3S", library, true));
  EXPECT_EQ(library->GetShaderCount(), 1u);
  TempDir::Write(std::string(kSFolder) + "x/Broken.nsb", "not a shader");
  library = new GeNSBShaderLibrary;
  EXPECT_TRUE(GeGraphicsModuleImpl::LoadNSBFolder("Shader/Shader3S/", library, true)) << "one was added";
  EXPECT_EQ(library->GetShaderCount(), 1u);
  mkdir("Shader/Shader3S/z", 0755);
  TempDir::Write(std::string(kSFolder) + "z/Broken.nsb", "not a shader");
  library = new GeNSBShaderLibrary;
  EXPECT_FALSE(GeGraphicsModuleImpl::LoadNSBFolder("Shader/Shader3S/z", library, false)) << "none added, one failed";
  EXPECT_EQ(library->GetShaderCount(), 0u);
}

// A renderer of another kind: both callbacks succeed without a library.
TEST_F(ShaderLibraryTest, AnotherRendererGetsNoLibraries) {
  const char* folders[1] = {kSFolder};
  for (auto create : {&GeGraphicsModuleImpl::CreateNSBLibrary, &GeGraphicsModuleImpl::CreateEffectLibrary}) {
    NiShaderLibrary* out = reinterpret_cast<NiShaderLibrary*>(1);
    EXPECT_TRUE(create(0, nullptr, 1, folders, false, out));
    EXPECT_EQ(out, nullptr);
  }
}

// ".fxx" programs: found through the S folder inside an archive, "main" and the best profile
// by default; a missing file and a compile error give null and their message.
TEST_F(ShaderLibraryTest, FxxProgramsCompileFromTheArchive) {
  const std::string pixel = "float4 main() : COLOR { return float4(1, 0.5, 0.25, 1); }\n";
  const std::string vertex = "float4 Entry(float4 p : POSITION) : POSITION { return p; }\n";
  MountArchive({{"shader3s/tint.fxx", pixel}, {"shader3s/pos.fxx", vertex}, {"shader3s/bad.fxx", "float4 main( {"}});
  ASSERT_TRUE(Init());
  EXPECT_NE(NiD3DShaderProgramFactory::GetProgramCreator("tint.fxx"), nullptr);
  static std::vector<std::string> messages;
  messages.clear();
  static std::vector<std::string>* s_messages;
  s_messages = &messages;
  NiShaderFactory::SetErrorCallback([](const char* text, uint32_t, uint32_t) -> uint32_t {
    s_messages->push_back(text);
    return 0;
  });

  auto* tint = dynamic_cast<NiD3DHLSLPixelShader*>(
      NiD3DShaderProgramFactory::CreatePixelShaderFromFile("tint.fxx", "Tint", nullptr, nullptr, true));
  ASSERT_NE(tint, nullptr) << ::testing::PrintToString(messages);
  EXPECT_STREQ(tint->GetEntryPoint(), "main");
  EXPECT_STREQ(tint->GetShaderTarget(), "ps_3_0") << "the stand-in device's best profile";
  EXPECT_STREQ(tint->GetProgramFileName(), "Shader\\Shader3S\\tint.fxx");
  auto* pos = dynamic_cast<NiD3DHLSLVertexShader*>(
      NiD3DShaderProgramFactory::CreateVertexShaderFromFile("pos.fxx", "Pos", "Entry", "vs_2_0", nullptr, 0, false, true));
  ASSERT_NE(pos, nullptr);
  EXPECT_STREQ(pos->GetEntryPoint(), "Entry");
  EXPECT_STREQ(pos->GetShaderTarget(), "vs_2_0");

  EXPECT_EQ(NiD3DShaderProgramFactory::CreatePixelShaderFromFile("none.fxx", "None", nullptr, nullptr, true), nullptr);
  EXPECT_EQ(NiD3DShaderProgramFactory::CreatePixelShaderFromFile("bad.fxx", "Bad", nullptr, nullptr, true), nullptr);
  bool missing = false, compile = false;
  for (const std::string& m : messages) {
    missing = missing || m == "Failed to find shader program file none.fxx\n";
    compile = compile || m.find("Failed to assemble shader main") == 0;
  }
  EXPECT_TRUE(missing);
  EXPECT_TRUE(compile);
  NiShaderFactory::SetErrorCallback(nullptr);
  NiPointer<NiD3DPixelShader> releaseTint = tint;
  NiPointer<NiD3DVertexShader> releasePos = pos;
}

}  // namespace
