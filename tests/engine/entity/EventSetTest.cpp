/*
 * Checks that a set keeps handlers per event name, runs them in the order added and owns them
 * until it is destroyed. The handler logs each call and counts its own deletion in a log declared
 * outside the set's scope, so calls are read while the set lives and deletions after it has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/entity/GeEventSet.h"

namespace {

struct HandlerLog {
  std::vector<std::string> calls;
  int deleted = 0;
};

class NamedHandler : public GeEventHandler {
public:
  NamedHandler(HandlerLog& log, std::string name, bool result) : m_log(log), m_name(std::move(name)), m_result(result) {}
  ~NamedHandler() override { ++m_log.deleted; }
  bool Handle(GeEventRecord& record) override {
    m_log.calls.push_back(m_name + ":" + record.text);
    return m_result;
  }

private:
  HandlerLog& m_log;
  std::string m_name;
  bool m_result;
};

TEST(EventSet, FiresInOrderAndKeepsTheLastResult) {
  HandlerLog log;
  {
    GeEventSet set;
    set.AddHandler("TextKeyEvent", new NamedHandler(log, "first", true));
    set.AddHandler("TextKeyEvent", new NamedHandler(log, "second", false));
    set.AddHandler("EndOfSequence", new NamedHandler(log, "other", true));
    GeEventRecord record;
    record.text = "hit";
    GeEventSet::Fire(set.Find("TextKeyEvent"), record);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"first:hit", "second:hit"}));
    // The record holds the last handler's result, not a combination: true then false leaves 0.
    EXPECT_EQ(record.handled, 0);

    GeEventRecord again;
    GeEventSet::Fire(set.Find("EndOfSequence"), again);
    EXPECT_EQ(again.handled, 1);
  }
  EXPECT_EQ(log.deleted, 3);
}

TEST(EventSet, UnsubscribedEventsDoNothingAndCreateNoEntry) {
  GeEventSet set;
  GeEventRecord record;
  // Starts at 1 so that a firing which wrote a result of 0 would show.
  record.handled = 1;
  GeEventSet::Fire(set.Find("Nobody"), record);
  EXPECT_EQ(record.handled, 1);
  EXPECT_EQ(set.Find("Nobody"), nullptr);
  set.AddHandler("Nobody", nullptr);
  EXPECT_EQ(set.Find("Nobody"), nullptr);
}

TEST(EventSet, AHandlerAddedTwiceIsDeletedOnce) {
  HandlerLog log;
  {
    GeEventSet set;
    auto* handler = new NamedHandler(log, "h", true);
    set.AddHandler("A", handler);
    set.AddHandler("A", handler);
    set.AddHandler("B", handler);
    GeEventRecord record;
    GeEventSet::Fire(set.Find("A"), record);
    EXPECT_EQ(log.calls.size(), 1u);
    // A handler already held under "A" is refused under "B" too, so it has one owner and one
    // deletion.
    EXPECT_EQ(set.Find("B"), nullptr);
  }
  EXPECT_EQ(log.deleted, 1);
}

}  // namespace
