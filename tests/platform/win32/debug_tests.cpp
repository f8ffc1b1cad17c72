#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/PlatformTest.h"

namespace {

namespace pt = platform::test;

TEST(PlatformDebugOutput, IsCapturedInTests) {
  pt::CaptureDebugOutput(true);
  pt::ClearDebugOutput();
  OutputDebugStringA("NDLS\xB3\xF5\xCA\xBC\xBB\xAF\xCA\xA7\xB0\xDC\xA3\xA1\r\n");
  OutputDebugStringW(u"x");
  OutputDebugStringA(nullptr);
  EXPECT_EQ(pt::DebugOutput(), "NDLS\xB3\xF5\xCA\xBC\xBB\xAF\xCA\xA7\xB0\xDC\xA3\xA1\r\nx");
  pt::ClearDebugOutput();
  pt::CaptureDebugOutput(false);
}

TEST(PlatformMessageBoxes, AreRecordedAndAnsweredWithoutWaiting) {
  pt::ClearMessageBoxes();
  pt::SetMessageBoxEcho(false);
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK | MB_ICONWARNING, IDOK},
      {MB_YESNO, IDYES},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL, IDRETRY},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type), c.answer) << c.type;
  pt::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"\u58A8", u"\u5DDD", MB_YESNO), IDNO);
  auto boxes = pt::MessageBoxes();
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONWARNING);
  EXPECT_EQ(boxes[5].text, "\xC4\xAB");
  EXPECT_EQ(boxes[5].caption, "\xB4\xA8");
  EXPECT_EQ(boxes[5].answer, IDNO);
  pt::ClearMessageBoxes();
  pt::SetMessageBoxEcho(true);
}

}  // namespace
