// Posted messages reach the game's handler one frame later; sends reach it at once; window
// commands come first for posts and after the handler for sends.
#include <gtest/gtest.h>

#include "tests/support/UITestSupport.h"

using namespace uitest;

namespace {

// The module starts without the recording handler, and a test calls Install when it wants one.
// This lets a test look at sends and posts while no handler is set.
class UIMessageTest : public ::testing::Test {
protected:
  void Install() { ui.module->SetMessageHandler(&HandlerRecorder::Handle); }
  std::vector<uint32_t> Delivered() const {
    std::vector<uint32_t> codes;
    for (const GeUIMSG& r : HandlerRecorder::Records()) codes.push_back(r.Msg);
    return codes;
  }
  UIModuleScope ui;
};

// A post is held back for one whole frame, so two updates are needed to see it. The same rule
// keeps a handler that posts from being fed its own message within one frame.
TEST_F(UIMessageTest, APostArrivesWithTheNextFrameAndAHandlersPostOneFrameLater) {
  Install();
  GeUIModuleImpl* m = ui.module;
  m->PostUIMessage(5000, 1, 0, 7, 8, 9, 3);
  m->Update(0.0f);  // frame N: the post was made during its input
  EXPECT_TRUE(HandlerRecorder::Records().empty());
  m->Update(0.0f);  // frame N + 1
  ASSERT_EQ(Delivered(), std::vector<uint32_t>{5000});
  const GeUIMSG& r = HandlerRecorder::Records()[0];
  EXPECT_EQ(r.SrcWindowId, 1u);
  EXPECT_EQ(r.MsgData, 7u);
  EXPECT_EQ(r.wParam, 8u);
  EXPECT_EQ(r.lParam, 9u);
  EXPECT_EQ(r.SrcFormId, 3u);

  // A handler that posts while it handles.
  struct Reposter {
    // The handler is a plain function pointer and can carry no state, so it reaches the module
    // through Peek.
    static int32_t Handle(const GeUIMSG& msg) {
      HandlerRecorder::Handle(msg);
      if (msg.Msg == 1) GeUIModuleImpl::Peek()->PostUIMessage(2, 0, 0, 0, 0, 0, 0);
      return 0;
    }
  };
  m->SetMessageHandler(&Reposter::Handle);
  // Forgets message 5000, so the next comparisons hold only the reposter's messages.
  HandlerRecorder::Reset();
  m->PostUIMessage(1, 0, 0, 0, 0, 0, 0);
  m->Update(0.0f);
  m->Update(0.0f);
  EXPECT_EQ(Delivered(), std::vector<uint32_t>{1});
  m->Update(0.0f);
  EXPECT_EQ(Delivered(), (std::vector<uint32_t>{1, 2}));
}

TEST_F(UIMessageTest, SixtyFivePostsGrowTheArrayOnceAndArriveInOrder) {
  Install();
  GeUIModuleImpl* m = ui.module;
  // The reference is taken once, so the later checks look at this same array, whatever part it
  // plays after the two frames.
  auto& write = m->GetMessagePump().WriteArray();
  EXPECT_EQ(write.capacity, 64);
  // Codes run from 100 to 164, so a lost, doubled or misplaced message after the growth changes
  // the list. The 65th post is the one that exceeds 64 places and doubles them.
  for (uint32_t i = 0; i < 65; ++i) ASSERT_TRUE(m->PostUIMessage(100 + i, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(write.capacity, 128);
  EXPECT_EQ(write.count, 65);
  m->Update(0.0f);
  m->Update(0.0f);
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < 65; ++i) expected.push_back(100 + i);
  EXPECT_EQ(Delivered(), expected);
  EXPECT_EQ(write.count, 0);  // drained
  EXPECT_EQ(write.capacity, 128);  // never shrinks
}

// A posted message goes to its window first, and to the handler only if the window does not take
// it. So 5001 appears twice, 5002 once, and 5005, which names no window, goes straight to the
// handler.
TEST_F(UIMessageTest, DeliveryAsksTheDestinationFirstAndDropsMissingOnes) {
  Install();
  GeUIModuleImpl* m = ui.module;
  auto* keep = ui.Make("Keep");
  auto* consume = ui.Make<TestWidget>("Consume");
  consume->consumeAll = true;
  auto* gone = ui.Make("Gone");
  const uint32_t goneHandle = gone->GetHandle();
  m->PostUIMessage(5001, 0, keep->GetHandle(), 0, 0, 0, 0);
  m->PostUIMessage(5002, 0, consume->GetHandle(), 0, 0, 0, 0);
  m->PostUIMessage(5003, 0, goneHandle, 0, 0, 0, 0);
  m->PostUIMessage(5004, 0, 0xFFFFFFFFu, 0, 0, 0, 0);  // forged destination
  m->PostUIMessage(5005, 0, 0, 0, 0, 0, 0);            // the handler only
  // Destroyed after the post but before delivery: the handle is resolved only when the message is
  // delivered, so 5003 disappears without reaching the handler.
  m->DestroyWindow(gone);
  Journal().clear();
  m->Update(0.0f);
  m->Update(0.0f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Command:Keep:5001", "Handler:5001", "Command:Consume:5002",
                                                 "Handler:5005"}));
}

// The reverse of a post: a nonzero answer from the handler ends the send and is its result. With 0
// the window is asked, and the result tells whether it took the command.
TEST_F(UIMessageTest, ASendAsksTheHandlerBeforeTheWindow) {
  Install();
  GeUIModuleImpl* m = ui.module;
  auto* w = ui.Make("W");
  const struct {
    int32_t handlerAnswer;
    uint32_t msg;
    int32_t result;
    std::vector<std::string> journal;
  } cases[] = {
      {0, 303, 1, {"Handler:303", "Command:W:303"}},  // the window executes the command
      {0, 302, 0, {"Handler:302", "Command:W:302"}},  // 302 is no command
      {4, 303, 4, {"Handler:303"}},                   // the handler's answer ends it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    HandlerRecorder::Answer() = c.handlerAnswer;
    Journal().clear();
    EXPECT_EQ(m->SendUIMessage(c.msg, 0, w->GetHandle(), 1, 0, 0, 0), c.result);
    EXPECT_EQ(Journal(), c.journal);
  }
  // A destination that does not exist: the handler alone.
  HandlerRecorder::Answer() = 0;
  // The answer was set back to 0 because the last row left it at 4, which would have been returned
  // here.
  EXPECT_EQ(m->SendUIMessage(303, 0, 999, 0, 0, 0, 0), 0);
}

TEST_F(UIMessageTest, WithoutAHandlerSendsGiveZeroAndPostsWait) {
  GeUIModuleImpl* m = ui.module;
  auto* w = ui.Make("W");
  EXPECT_EQ(m->SendUIMessage(303, 0, w->GetHandle(), 0, 0, 0, 0), 0);
  EXPECT_TRUE(w->IsVisible(false));  // not even the window was asked
  m->PostUIMessage(6001, 0, 0, 0, 0, 0, 0);
  // Three frames pass with no handler, and the post must neither be dropped nor age out.
  for (int i = 0; i < 3; ++i) m->Update(0.0f);
  Install();
  m->Update(0.0f);
  m->Update(0.0f);
  EXPECT_EQ(Delivered(), std::vector<uint32_t>{6001});
}

// The handler reads its record through a reference. If sends shared one record, the inner send
// would leave 2/22 in it when the outer handler reads on.
TEST_F(UIMessageTest, ANestedSendLeavesTheOuterRecordAlone) {
  struct Nester {
    static int32_t Handle(const GeUIMSG& msg) {
      if (msg.Msg == 1) {
        GeUIModuleImpl::Peek()->SendUIMessage(2, 20, 0, 22, 0, 0, 0);
        Journal().push_back("outer still " + std::to_string(msg.Msg) + "/" + std::to_string(msg.MsgData));
      }
      // The inner send gets the same answer, so the outer result of 1 depends only on the outer
      // call.
      return 1;
    }
  };
  ui.module->SetMessageHandler(&Nester::Handle);
  EXPECT_EQ(ui.module->SendUIMessage(1, 10, 0, 11, 0, 0, 0), 1);
  EXPECT_EQ(Journal(), std::vector<std::string>{"outer still 1/11"});
}

// A message carries only numbers, so its text is kept by the module and the message passes a token
// for it.
TEST_F(UIMessageTest, SetTextCommandTakesAKnownTokenAndIgnoresOthers) {
  Install();
  GeUIModuleImpl* m = ui.module;
  auto* w = ui.Make("W");
  const uint32_t token = m->AddMessageText("hello");
  EXPECT_NE(token, 0u);
  EXPECT_TRUE(w->SendCommand(301, token, 0, 0));
  EXPECT_EQ(w->GetText(), "hello");
  // Forged or expired tokens change nothing; the command is still taken.
  EXPECT_TRUE(w->SendCommand(301, 0xDEADBEEFu, 0, 0));
  EXPECT_TRUE(w->SendCommand(301, 0, 0, 0));
  EXPECT_EQ(w->GetText(), "hello");
  const uint32_t old = m->AddMessageText("old");
  // The store is limited: 256 newer texts push the old one out, and its token then finds nothing.
  for (int i = 0; i < 256; ++i) m->AddMessageText("newer");
  EXPECT_EQ(m->FindMessageText(old), nullptr);
  EXPECT_TRUE(w->SendCommand(301, old, 0, 0));
  EXPECT_EQ(w->GetText(), "hello");
  // Posted: the window takes it, the handler never sees it.
  m->PostUIMessage(301, 0, w->GetHandle(), m->AddMessageText("posted"), 0, 0, 0);
  m->Update(0.0f);
  m->Update(0.0f);
  EXPECT_EQ(w->GetText(), "posted");
  EXPECT_TRUE(HandlerRecorder::Records().empty());
}

}  // namespace
