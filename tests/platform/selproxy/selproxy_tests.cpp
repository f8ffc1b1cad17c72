#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/PlatformTempDir.h"
#include "platform/selproxy/LaunchFile.h"
#include "platform/selproxy/SelProxy.h"
#include "platform/win32/PlatformTest.h"

namespace {

using namespace platform::selproxy;
namespace L = launch_layout;

TEST(PlatformLaunchFile, WriterOutputParsesBackIntoTheRecord) {
  LaunchRecordWriter w;
  w.AddServer("10.0.0.1:7000,10.0.0.2:7000")
      .AddServer("10.0.0.3:7001")
      .SetKey({0x0A, 0xFF, 0x01})
      .SetUserId(0x12345678)
      .SetTransportValue(7)
      .SetTicketKey(std::vector<uint8_t>(16, 0xAB))
      .SetTicket({1, 2, 3})
      .SetSignature(std::vector<uint8_t>(512, 0x5A))
      .SetSelectedZone(1)
      .SetLauncherText("\xC4\xAB\xB4\xA8")  // 墨川
      .AddZone(11, "a;-n:\xC4\xAB;c")
      .AddZone(22, "second");
  LaunchContext c;
  std::string error;
  ASSERT_TRUE(ParseLaunchFile(w.Text(), &c, &error)) << error;
  EXPECT_EQ(c.servers, w.Context().servers);
  EXPECT_EQ(c.key, (std::vector<uint8_t>{0x0A, 0xFF, 0x01}));

  std::vector<uint8_t> rec(L::kSize, 0);
  FillLaunchRecord(c, rec.data());
  EXPECT_EQ(L::ReadU32(rec.data(), L::kUserId), 0x12345678u);
  EXPECT_EQ(rec[L::kUserId], 0x78);  // little-endian
  EXPECT_EQ(L::ReadU32(rec.data(), L::kTransportValue), 7u);
  EXPECT_EQ(rec[L::kTicketKey + 15], 0xAB);
  EXPECT_EQ(rec[L::kTicketLength], 3);
  EXPECT_EQ(rec[L::kTicket + 2], 3);
  EXPECT_EQ(rec[L::kSignature + 511], 0x5A);
  EXPECT_EQ(L::ReadU32(rec.data(), L::kZoneCount), 2u);
  EXPECT_EQ(L::ReadU32(rec.data(), L::kSelectedZone), 1u);
  EXPECT_EQ(rec[L::kLauncherText], 0xA8);  // U+58A8
  EXPECT_EQ(rec[L::kLauncherText + 1], 0x58);
  EXPECT_EQ(rec[L::kLauncherText + 4], 0);  // terminator after two units
  size_t zone1 = L::kZones + L::kZoneSize;
  EXPECT_EQ(L::ReadU32(rec.data(), zone1 + L::kZoneId), 22u);
  EXPECT_EQ(L::ReadU32(rec.data(), zone1 + L::kZoneTextLength), 6u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&rec[zone1 + L::kZoneText]), 6), "second");
  EXPECT_EQ(L::ReadU32(rec.data(), L::kSize - 2), 0u);  // reads stay inside the record
}

TEST(PlatformLaunchFile, RejectsBadLines) {
  const char* bad[] = {
      "nokey\n",
      "key=0\n",                        // odd digit count
      "key=zz\n",                       // not hex
      "user=4294967296\n",              // above 32 bits
      "user=-1\n",
      "ticketkey=000102030405060708090A0B0C0D0E0F10\n",  // 17 bytes
      "zone=1\n",                       // no text
      "zone=x,text\n",
      "colour=red\n",                   // unknown key
  };
  for (const char* text : bad) {
    LaunchContext c;
    std::string error;
    EXPECT_FALSE(ParseLaunchFile(text, &c, &error)) << text;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
  std::string tooManyZones;
  for (int i = 0; i < 128; ++i) tooManyZones += "zone=" + std::to_string(i) + ",z\n";
  LaunchContext c;
  std::string error;
  EXPECT_FALSE(ParseLaunchFile(tooManyZones, &c, &error));  // the 128th entry would leave the record
  EXPECT_NE(error.find("line 128"), std::string::npos);
  EXPECT_TRUE(ParseLaunchFile("# comment\r\n\r\nresult=-3\r\n", &c, &error));
  EXPECT_EQ(c.result, -3);
  EXPECT_FALSE(ParseLaunchFile("zone=1," + std::string(517, 'x') + "\n", &c, &error));
}

class PlatformProxyDll : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("GE_BINARY_DIR");
    if (!bin) GTEST_SKIP() << "GE_BINARY_DIR not set";
    platform::test::AllowDllFolder(std::string(bin) + "/bin");  // this test program lives elsewhere
    module_ = LoadLibraryA((std::string(bin) + "/bin/SelProxy.dll").c_str());
    ASSERT_NE(module_, nullptr);
    invoke_ = reinterpret_cast<SelProxyInvokeFn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, "Invoke")));
    ASSERT_NE(invoke_, nullptr);
  }
  void TearDown() override {
    unsetenv("GE_LAUNCH_FILE");
    if (module_) FreeLibrary(module_);
  }
  SelProxyObject* Invoke() {
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(invoke_(kSelProxyInvokeId, &obj), 0);
    return static_cast<SelProxyObject*>(obj);
  }
  TempDir dir_;
  HMODULE module_ = nullptr;
  SelProxyInvokeFn invoke_ = nullptr;
};

TEST_F(PlatformProxyDll, HandsOverTheLaunchContext) {
  LaunchRecordWriter()
      .AddServer("127.0.0.1:7000,127.0.0.1:7001")
      .AddServer("\xC4\xAB:1")
      .SetKey({0x0A, 0x1B, 0x2C})
      .SetUserId(4242)
      .AddZone(5, "x")
      .Write("launch.txt");  // the data folder is the current one
  SelProxyObject* p = Invoke();
  ASSERT_NE(p, nullptr);
  p->Begin();
  uint32_t count = 0;
  ASSERT_EQ(p->GetCount(kSelProxyServerCount, &count), 1);
  EXPECT_EQ(count, 2u);

  char16_t text[520] = {};
  uint32_t size = sizeof text;
  ASSERT_EQ(p->GetText(kSelProxyServerText, text, &size, 2), 1);
  EXPECT_EQ(std::u16string(text), u"\u58A8:1");
  EXPECT_EQ(size, 8u);
  size = sizeof text;
  EXPECT_EQ(p->GetText(kSelProxyServerText, text, &size, 3), 0);
  EXPECT_EQ(p->GetText(kSelProxyServerText, text, &size, 0), 0);
  char16_t tiny[4];
  size = sizeof tiny;
  ASSERT_EQ(p->GetText(kSelProxyServerText, tiny, &size, 1), 1);  // cut to the buffer, terminated
  EXPECT_EQ(std::u16string(tiny), u"127");

  uint8_t len = 0;
  size = 1;
  ASSERT_EQ(p->GetBytes(kSelProxyKeyLength, &len, &size), 1);
  EXPECT_EQ(len, 3);
  uint8_t key[128] = {};
  size = sizeof key;
  ASSERT_EQ(p->GetBytes(kSelProxyKeyBytes, key, &size), 1);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(key[0], 0x0A);
  EXPECT_EQ(key[2], 0x2C);

  std::vector<uint8_t> rec(L::kSize, 0);
  EXPECT_EQ(p->FillLaunchRecord(rec.data()), 1);
  EXPECT_EQ(L::ReadU32(rec.data(), L::kUserId), 4242u);
  EXPECT_EQ(L::ReadU32(rec.data(), L::kZoneCount), 1u);
  p->EndQuery();
  p->NotifyStarted();
  p->Leave();
  p->Release();
}

TEST_F(PlatformProxyDll, LaunchFileVariableAndMissingOrBadFiles) {
  EXPECT_EQ(Invoke(), nullptr);  // no launch file: no object

  LaunchRecordWriter().SetResult(2).Write("other.txt");
  setenv("GE_LAUNCH_FILE", (dir_.path() + "/other.txt").c_str(), 1);
  SelProxyObject* p = Invoke();
  ASSERT_NE(p, nullptr);
  std::vector<uint8_t> rec(L::kSize, 0);
  EXPECT_EQ(p->FillLaunchRecord(rec.data()), 2);
  p->Release();

  TempDir::Write("other.txt", "user=abc\n");
  EXPECT_EQ(Invoke(), nullptr);

  void* obj = nullptr;
  EXPECT_EQ(invoke_(1, &obj), -1);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(invoke_(kSelProxyInvokeId, nullptr), -1);
}

}  // namespace
