// The logic-object manager (creation by type id, the handle and id indexes, removal, deletion of
// what it still holds) and the item manager's two maps.
#include <gtest/gtest.h>

#include <memory>

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/AxObjectManager.h"

namespace {

int& Destroyed() {
  static int n = 0;
  return n;
}

TEST(AxObjectManager, CreatesEachTypeIdOfTheObjectLayer) {
  AxObjectManager objects;
  for (int32_t type = -1; type <= 15; ++type) {
    AxLogicObject* object = objects.Create(type);
    const bool known = type >= 0 && type <= 14 && type != 6;
    EXPECT_EQ(object != nullptr, known) << type;
    if (!object) continue;
    EXPECT_EQ(object->GetType(), type);
    EXPECT_EQ(objects.Find(object->GetHandle()), object);
  }
  EXPECT_NE(dynamic_cast<ManPlayer*>(objects.Find(4)), nullptr);  // type 3, the fourth created
  EXPECT_NE(dynamic_cast<ClientMan*>(objects.Find(14)), nullptr);
}

TEST(AxObjectManager, RemovalErasesBothIndexesAndUnknownHandlesDoNothing) {
  AxObjectManager objects;
  AxLogicObject* a = objects.Create(kObjManNPC);
  AxLogicObject* b = objects.Create(kObjManNPC);
  ASSERT_TRUE(objects.SetObjectId(a->GetHandle(), 100));
  ASSERT_TRUE(objects.SetObjectId(b->GetHandle(), 200));
  EXPECT_FALSE(objects.SetObjectId(b->GetHandle(), 100));  // taken by a
  EXPECT_FALSE(objects.SetObjectId(999, 300));
  EXPECT_EQ(objects.FindById(100), a);
  // A new id moves the object in the id index.
  ASSERT_TRUE(objects.SetObjectId(a->GetHandle(), 150));
  EXPECT_EQ(objects.FindById(100), nullptr);
  EXPECT_EQ(objects.FindById(150), a);

  const uint32_t handle = a->GetHandle();
  objects.Remove(handle);
  EXPECT_EQ(objects.Find(handle), nullptr);
  EXPECT_EQ(objects.FindById(150), nullptr);
  EXPECT_EQ(objects.FindById(200), b);
  objects.Remove(handle);  // gone already
  objects.Remove(12345);
  EXPECT_EQ(objects.GetCount(), 1u);
}

TEST(AxObjectManager, DeletingTheManagerDestroysEachRemainingObjectOnce) {
  struct Counted : AxLogicObject {
    Counted() : AxLogicObject(0) {}
    ~Counted() override { ++Destroyed(); }
  };
  // Objects of this test are filed through the base's map, as Create files them.
  struct Manager : AxObjectManager {
    uint32_t File(AxLogicObject* object, uint32_t handle) {
      object->SetHandle(handle);
      m_objects[handle] = object;
      return handle;
    }
  };
  Destroyed() = 0;
  {
    Manager objects;
    objects.File(new Counted(), 1);
    const uint32_t anchor = objects.File(new Counted(), 2);
    objects.File(new Counted(), 3);
    objects.SetObjectId(anchor, 7);
    objects.Remove(anchor);  // the selection scene removes its anchor first
    EXPECT_EQ(Destroyed(), 1);
  }
  EXPECT_EQ(Destroyed(), 3);
}

TEST(ZQItemManager, ItemsAreFoundByIdAndRemovedFromBothMaps) {
  ZQItemManager items;
  ZQItem* a = items.AddItem(5000000000ull);
  ZQItem* b = items.AddItem(7);
  EXPECT_EQ(items.AddItem(7), b);  // an id already held gives its item
  EXPECT_EQ(items.FindById(5000000000ull), a);
  EXPECT_EQ(items.Find(a->GetHandle()), a);
  items.RemoveItem(5000000000ull);
  EXPECT_EQ(items.FindById(5000000000ull), nullptr);
  EXPECT_EQ(items.GetCount(), 1u);
  items.Remove(b->GetHandle());  // by handle: the id map forgets it too
  EXPECT_EQ(items.FindById(7), nullptr);
  EXPECT_EQ(items.GetCount(), 0u);
  items.RemoveItem(7);
  items.AddItem(8);  // left for the destructor
}

}  // namespace
