// The sample server's wheel instance: one run at a time, and a new one once the role is back.
#include <gtest/gtest.h>

#include "tests/support/sampleserver/SampleInstance.h"

namespace {

TEST(SampleWheelInstance, TheRoleEntersAgainOnceARunHasEnded) {
  sampleinstance::WheelInstance wheel{10, 20};
  serverpkt::ClientPacket enter;
  enter.rc = 0;
  enter.msgid = SCENE_MSGID_ENTER_INSTANCE_REQ;
  EXPECT_FALSE(wheel.Answers(enter, 7, 0.0).empty());
  EXPECT_TRUE(wheel.Answers(enter, 7, 1.0).empty()) << "one run at a time";
  EXPECT_TRUE(wheel.Due(7, "r", 1.0).empty()) << "the run is not over";
  EXPECT_FALSE(wheel.Due(7, "r", 1000.0).empty()) << "the result and the way back";
  EXPECT_TRUE(wheel.Due(7, "r", 1001.0).empty()) << "once";
  EXPECT_FALSE(wheel.Answers(enter, 7, 1002.0).empty()) << "a second run";
  EXPECT_FALSE(wheel.Due(7, "r", 2000.0).empty());
}

}  // namespace
