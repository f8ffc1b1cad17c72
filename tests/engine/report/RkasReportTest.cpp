#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "engine/report/CrashReporter.h"
#include "engine/report/RkasHandle.h"
#include "engine/report/RkasReport.h"
#include "tests/support/RecordingReportSink.h"

namespace {

using Numbers = std::vector<int32_t>;
using Texts = std::vector<std::string>;

// Every byte of a record that the report does not fill stays zero.
void ExpectZeroOutside(const RecordingReportSink::Record& r, size_t numbers, size_t texts) {
  for (size_t i = 0; i < r.bytes.size(); ++i) {
    const bool header = i < rkas_record::kNumbers;
    const bool inNumbers = i >= rkas_record::kNumbers && i < rkas_record::kNumbers + 4 * numbers;
    const bool inTextCount = i >= rkas_record::kTextCount && i < rkas_record::kTexts;
    const bool inTexts = i >= rkas_record::kTexts && i < rkas_record::kTexts + rkas_record::kTextSlot * texts;
    if (header || inNumbers || inTextCount || inTexts) continue;
    ASSERT_EQ(r.bytes[i], 0) << "offset " << i;
  }
}

TEST(RkasReport, RecordsAreByteExact) {
  ScopedReportRecorder rec;
  struct Case {
    int32_t channel;
    Numbers numbers;
    Texts texts;
    int32_t serviceId;
  };
  const Case cases[] = {
      {0, {14}, {"123", "server", "zone"}, 5001},
      {1, {2, 3, 4}, {}, 4448},
      {7, {}, {"x"}, 5001},
      {-1, {666666, -5}, {std::string(127, 'y')}, 5001},
  };
  for (const Case& c : cases) {
    RkasReport r;
    r.Begin(c.channel);
    for (int32_t n : c.numbers) r.SetType(n);
    for (const std::string& t : c.texts) r.AddText(t.c_str());
    r.Send();
  }
  ASSERT_EQ(rec.sink.records.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const auto& r = rec.sink.records[i];
    const Case& c = cases[i];
    ASSERT_EQ(r.bytes.size(), 20140u);
    EXPECT_EQ(r.U32(0), 117u);
    for (size_t at = 4; at < 68; ++at) EXPECT_EQ(r.bytes[at], 0) << at;  // client and server ids: empty
    EXPECT_EQ(r.U32(68), 1u);
    EXPECT_EQ(r.ServiceId(), c.serviceId);
    EXPECT_EQ(r.U32(76), 0u);
    EXPECT_EQ(r.U32(80), 2u);
    EXPECT_EQ(r.U32(84), c.numbers.size());
    EXPECT_EQ(r.Numbers(), c.numbers);
    EXPECT_EQ(r.U32(208), c.texts.size());
    EXPECT_EQ(r.Texts(), c.texts);
    for (size_t t = 0; t < c.texts.size(); ++t) EXPECT_EQ(r.bytes[212 + 128 * t + c.texts[t].size()], 0);
    ExpectZeroOutside(r, c.numbers.size(), c.texts.size());
  }
}

TEST(RkasReport, ListsAreBoundedAndTextsCutBetweenCharacters) {
  RkasReport r;
  r.Begin(0);
  for (int i = 0; i < 31; ++i) r.SetType(i);
  r.AddFourValues(100, 101, 102, 103);
  EXPECT_EQ(r.GetNumbers().size(), 30u);
  EXPECT_EQ(r.GetNumbers().back(), 29);
  r.AddText(nullptr);
  for (int i = 0; i < 9; ++i) r.AddText(std::to_string(i).c_str());
  // "中" (D6 D0) across byte 127 moves out whole.
  const std::string wide = std::string(126, 'a') + "\xD6\xD0" + "tail";
  r.AddText(wide.c_str(), "eleventh");
  ASSERT_EQ(r.GetTexts().size(), 10u);
  EXPECT_EQ(r.GetTexts()[9], std::string(126, 'a'));

  struct Case {
    std::string text;
    std::vector<size_t> chunks;
  };
  const Case cases[] = {
      {std::string(300, 'e'), {127, 127, 46}},
      {std::string(127, 'e'), {127}},
      {std::string(128, 'e'), {127, 1}},
      {"", {0}},
      {std::string(126, 'e') + "\xD6\xD0" + "e", {126, 3}},
  };
  for (const Case& c : cases) {
    RkasReport l;
    l.Begin(0);
    l.AddLongText(c.text.c_str());
    std::vector<size_t> sizes;
    std::string joined;
    for (const std::string& p : l.GetTexts()) {
      sizes.push_back(p.size());
      joined += p;
    }
    EXPECT_EQ(sizes, c.chunks) << c.text.size();
    EXPECT_EQ(joined, c.text);
  }
  // A text longer than ten chunks is read no further than the chunks that fit.
  RkasReport full;
  full.Begin(0);
  full.AddText("first");
  full.AddLongText(std::string(5000, 'z').c_str());
  EXPECT_EQ(full.GetTexts().size(), 10u);
}

TEST(RkasReport, NothingLeavesWithoutHandleOrWhileDisabled) {
  RecordingReportSink sink;
  RkasReport r;
  auto send = [&r] {
    r.Begin(0);
    r.SetType(3);
    r.AddText("mac");
    r.Send();
    EXPECT_TRUE(r.GetNumbers().empty());  // emptied in every case
    EXPECT_TRUE(r.GetTexts().empty());
  };
  send();  // no sink, no handle
  InstallReportSink(&sink);
  send();  // a sink, but the handle is not open
  OpenRkasHandle(nullptr);
  OpenRkasHandle("");  // no report host configured: nothing opens
  EXPECT_EQ(sink.creates, 0);
  OpenRkasHandle("qos.example");
  OpenRkasHandle("qos.example");  // once only
  EXPECT_EQ(sink.creates, 1);
  EXPECT_EQ(sink.businessId, 100);
  EXPECT_EQ(sink.port, 8000);
  EXPECT_EQ(sink.server, "qos.example");
  SetRkasReportsEnabled(false);
  send();
  EXPECT_TRUE(sink.records.empty());
  SetRkasReportsEnabled(true);
  send();
  EXPECT_EQ(sink.records.size(), 1u);
  CloseRkasHandle();
  EXPECT_EQ(sink.destroys, 1);
  send();
  EXPECT_EQ(sink.records.size(), 1u);

  // A client that cannot be created leaves reporting off.
  sink.failCreate = true;
  OpenRkasHandle("qos.example");
  EXPECT_FALSE(IsRkasHandleOpen());
  send();
  EXPECT_EQ(sink.records.size(), 1u);
  InstallReportSink(nullptr);
}

TEST(CrashReporter, InvalidParameterSendsKindEightAndTheCallGoesOn) {
  ScopedReportRecorder rec;
  const _invalid_parameter_handler previous = _get_invalid_parameter_handler();
  CrashReporter::ArmInvalidParameterHandler();
  char small[4];
  EXPECT_EQ(sprintf_s(small, sizeof small, "%s", "too long"), -1);
  EXPECT_EQ(small[0], '\0');
  _set_invalid_parameter_handler(previous);
  ASSERT_EQ(rec.sink.records.size(), 1u);
  EXPECT_EQ(rec.sink.records[0].ServiceId(), 5001);
  EXPECT_EQ(rec.sink.records[0].Numbers(), Numbers{8});
  EXPECT_EQ(rec.sink.records[0].Texts(), Texts{"invalid parameter!"});
}

TEST(CrashReporter, UserValueNeedsTheBlock) {
  EXPECT_FALSE(CrashReporter::IsInstalled());
  CrashReporter::SetUserValue(5, u"nobody");  // nothing before Install
  EXPECT_FALSE(CrashReporter::IsHandlingCrash());
}

}  // namespace
