#include <gtest/gtest.h>

#include "NdlsGlueFixture.h"

namespace {

using ndlstest::GlueTest;

// Counts callbacks; may destroy sync objects from inside its callback.
class Owner final : public ISyncFileCallback {
public:
  std::vector<GeFileSyncObj*> synced;
  std::vector<std::string> firstArrived;
  GeFileSyncObj* destroyOnCall = nullptr;
  void OnFileSynced(GeFileSyncObj* object) override {
    synced.push_back(object);
    firstArrived.push_back(object->FirstArrivedName());
    if (GeFileSyncObj* victim = std::exchange(destroyOnCall, nullptr)) victim->Release();
  }
};

class SyncServiceTest : public GlueTest {
protected:
  void SetUp() override {
    GlueTest::SetUp();
    lib().AddFile("ui\\a.dds", {1}, false);
    lib().AddFile("ui\\b.dds", {2}, false);
    lib().AddFile("ui\\here.dds", {3}, true);
    lib().AddFile("ui\\c.dds", {4}, false);
    InitGlue();
    GeFileSyncService::Instance()->OnFileArrived("", false);  // forgets objects of earlier tests
  }
  // The library ends the file's task (started here when nobody asked for the file) and the glue
  // hears of it.
  void End(const std::string& name, uint32_t status) {
    int32_t started = -1;
    if (glue->QueryFile(name, 1, &started, false) != 3) glue->QueryFile(name, 1, &started, true);
    for (auto& [id, task] : lib().tasks) {
      if (task.name == name && task.status == kNdlsTaskRunning) {
        lib().EndTask(id, status);
        glue->HandleWindowMessage(kNdlsMsgTaskEnded, static_cast<WPARAM>(id), 0);
        return;
      }
    }
    ADD_FAILURE() << "no task for " << name;
  }
  GeFileSyncObj* Make(Owner& owner, std::initializer_list<const char*> files) {
    auto* object = new GeFileSyncObj(&owner);
    object->AddRef();
    for (const char* f : files) object->AddFile(f);
    return object;
  }
};

TEST_F(SyncServiceTest, CallsBackOnceWhenTheLastFileEnds) {
  Owner owner;
  GeFileSyncObj* object = Make(owner, {"UI/A.dds", "ui\\b.dds"});
  EXPECT_EQ(object->GetEntries().count("ui\\a.dds"), 1u);
  End("ui\\a.dds", kNdlsTaskFinished);
  EXPECT_TRUE(owner.synced.empty());
  End("ui\\b.dds", kNdlsTaskFinished);
  ASSERT_EQ(owner.synced.size(), 1u);
  EXPECT_EQ(owner.synced[0], object);
  EXPECT_EQ(owner.firstArrived[0], "ui\\a.dds");
  EXPECT_FALSE(GeFileSyncService::Instance()->IsLive(object));
  End("ui\\c.dds", kNdlsTaskFinished);  // nothing follows c: not even the object that synced
  EXPECT_EQ(owner.synced.size(), 1u);
  object->Release();
}

TEST_F(SyncServiceTest, PresentFilesAreSettledAtTheNextNotification) {
  Owner owner, other;
  GeFileSyncObj* present = Make(owner, {"ui\\here.dds"});
  GeFileSyncObj* waiting = Make(other, {"ui\\a.dds"});
  ASSERT_TRUE(present->GetEntries().begin()->second.arrived);
  EXPECT_EQ(present->GetEntries().begin()->second.state, nullptr);
  End("ui\\b.dds", kNdlsTaskFinished);  // any file will do
  ASSERT_EQ(owner.synced.size(), 1u);
  EXPECT_EQ(owner.firstArrived[0], "ui\\here.dds");
  // An object that does not follow the file is unchanged.
  EXPECT_TRUE(other.synced.empty());
  EXPECT_NE(waiting->GetEntries().begin()->second.state, nullptr);
  EXPECT_FALSE(waiting->GetEntries().begin()->second.arrived);
  present->Release();
  waiting->Release();
}

TEST_F(SyncServiceTest, DestroyedObjectsAreNeverCalledBack) {
  Owner owner;
  GeFileSyncObj* object = Make(owner, {"ui\\a.dds", "ui\\b.dds"});
  End("ui\\a.dds", kNdlsTaskFinished);
  const size_t live = GeFileSyncService::Instance()->GetLiveCount();
  object->Release();
  // The task of b had nobody else: destroying the object cancelled it.
  EXPECT_EQ(lib().Count("CancelTask"), 1u);
  EXPECT_EQ(GeFileSyncService::Instance()->GetLiveCount(), live);  // until the next notification
  End("ui\\c.dds", kNdlsTaskFinished);
  EXPECT_EQ(GeFileSyncService::Instance()->GetLiveCount(), live - 1);
  EXPECT_TRUE(owner.synced.empty());
}

TEST_F(SyncServiceTest, FailedDownloadsSettleWithoutArriving) {
  Owner owner;
  GeFileSyncObj* object = Make(owner, {"ui\\a.dds", "ui\\b.dds"});
  End("ui\\a.dds", kNdlsTaskBadData);
  EXPECT_TRUE(owner.synced.empty());
  End("ui\\b.dds", kNdlsTaskFinished);
  ASSERT_EQ(owner.synced.size(), 1u);
  EXPECT_EQ(owner.firstArrived[0], "");  // a.dds, first in order, failed
  EXPECT_FALSE(object->GetEntries().at("ui\\a.dds").arrived);
  EXPECT_TRUE(object->GetEntries().at("ui\\b.dds").arrived);
  object->Release();
}

TEST_F(SyncServiceTest, ACallbackMayDestroyAnObjectStillToVisit) {
  // Both objects settle on the same notification; whichever is visited first destroys the other.
  Owner owner;
  GeFileSyncObj* one = Make(owner, {"ui\\a.dds"});
  GeFileSyncObj* two = Make(owner, {"ui\\a.dds"});
  GeFileSyncObj* first = std::min(one, two);
  GeFileSyncObj* second = std::max(one, two);
  owner.destroyOnCall = second;
  End("ui\\a.dds", kNdlsTaskFinished);
  ASSERT_EQ(owner.synced.size(), 1u);
  EXPECT_EQ(owner.synced[0], first);
  EXPECT_FALSE(GeFileSyncService::Instance()->IsLive(first));
  first->Release();
}

TEST_F(SyncServiceTest, GroupsOwnTheirObjects) {
  Owner owner;
  const size_t live = GeFileSyncService::Instance()->GetLiveCount();
  {
    GeFileSyncGroup group(&owner);
    GeFileSyncObj* object = GeFileSyncService::Instance()->Request(group, "ui\\a.dds");
    GeFileSyncService::Instance()->Request(group, "ui\\b.dds");
    EXPECT_EQ(group.GetObjects().size(), 2u);
    EXPECT_EQ(object->GetCallback(), &owner);
    EXPECT_EQ(object->GetRefCount(), 1);
    End("ui\\a.dds", kNdlsTaskFinished);
    EXPECT_EQ(owner.synced.size(), 1u);
  }
  End("ui\\c.dds", kNdlsTaskFinished);  // flushes the removals
  EXPECT_EQ(GeFileSyncService::Instance()->GetLiveCount(), live);
  EXPECT_EQ(lib().Count("CancelTask"), 1u);  // b was still downloading
}

}  // namespace
