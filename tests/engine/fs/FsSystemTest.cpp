/*
 * Drives GeFileSystem mainly with fake sources that record the names they receive, which makes
 * search order, caching and name refusal visible from outside. Fill puts three such sources on
 * levels 0, 1 and 4, and the tests compare the answers with what each source was asked. The ndls
 * factory and GeFileSystem::Instance are shared by the whole process, so changes to them outlast a
 * single test. The closing tests cover reference counting and scoped locking.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/fs/GeFileSystem.h"

namespace {

// A file source over a fixed name set that records every name it is asked about.
class FakeSource : public GeFileSource {
public:
  FakeSource(std::string tag, std::set<std::string> names, bool writable = false)
      : tag_(std::move(tag)), names_(std::move(names)), writable_(writable) {}

  bool IsWritable(const std::string& name) override {
    asked.push_back(name);
    return writable_;
  }
  bool Exists(const std::string& name) override {
    asked.push_back(name);
    ++existsCalls;
    return names_.count(name) != 0;
  }
  // Defined below TagFile, because creating one needs the complete type.
  GeFile* Open(const std::string& name, int mode) override;
  void OnFileClosed() override {}
  void FindFiles(std::vector<std::string>&, const std::string&) override {}
  bool GetFullPath(const std::string&, std::string&) override { return false; }
  // Ignores folder, suffix and depth and returns every name, so any filtering, sorting or merging
  // seen in a test is not done here.
  void ListFiles(std::vector<std::string>& out, const std::string&, const std::string&, bool) override {
    out.insert(out.end(), names_.begin(), names_.end());
  }

  std::string tag_;
  std::set<std::string> names_;
  bool writable_;
  // Filled by IsWritable, Exists and Open, but not by ListFiles.
  std::vector<std::string> asked;
  // Counts real searches: an answer from the cache leaves it unchanged.
  int existsCalls = 0;
};

// A file that only knows which source made it.
class TagFile : public GeFile {
public:
  explicit TagFile(FakeSource* s) : source(s) {}
  uint32_t GetSize() override { return 0; }
  uint32_t GetCreationTime() override { return 0; }
  uint32_t GetModificationTime() override { return 0; }
  uint32_t Tell() override { return 0; }
  GeFileSource* GetSource() override { return source; }
  int Seek(int, int32_t) override { return 0; }
  uint32_t Read(void*, uint32_t) override { return 0; }
  uint32_t Write(const void*, uint32_t) override { return 0; }
  FakeSource* source;
};

GeFile* FakeSource::Open(const std::string& name, int) {
  asked.push_back(name);
  return names_.count(name) ? new TagFile(this) : nullptr;
}

// Borrowed pointers: the file system owns the sources, so these are valid only while it lives.
struct Sources {
  FakeSource* ndls;
  FakeSource* dir;
  FakeSource* late;
};

Sources Fill(GeFileSystem& fs) {
  auto ndls = std::make_unique<FakeSource>("ndls", std::set<std::string>{"a/b.nif", "both.txt"});
  auto dir = std::make_unique<FakeSource>("dir", std::set<std::string>{"both.txt", "c.txt", "d.txt"}, true);
  auto late = std::make_unique<FakeSource>("late", std::set<std::string>{"d.txt", "e.txt"});
  // The raw pointers must be taken before the moves below empty the unique_ptrs.
  Sources s{ndls.get(), dir.get(), late.get()};
  // Added in the order 4, 1, 0, so a search that simply followed adding order would give different
  // answers.
  fs.AddSource(4, std::move(late));
  fs.AddSource(1, std::move(dir));
  fs.AddSource(0, std::move(ndls));
  return s;
}

std::string OpenedBy(GeFileSystem& fs, const char* name) {
  std::unique_ptr<GeFile> f(fs.Open(name, 0));
  // The cast holds only while every source in fs is a FakeSource, since those open nothing but
  // TagFile.
  return f ? static_cast<TagFile*>(f.get())->source->tag_ : "";
}

TEST(FsSystem, LevelsAreSearchedInOrder) {
  GeFileSystem fs;
  Fill(fs);
  EXPECT_EQ(OpenedBy(fs, "BOTH.txt"), "ndls");  // level 0 beats the loose file
  EXPECT_EQ(OpenedBy(fs, "d.txt"), "dir");      // level 1 beats level 4, whatever the adding order
  EXPECT_EQ(OpenedBy(fs, "e.txt"), "late");
  EXPECT_EQ(OpenedBy(fs, "missing.txt"), "");
  EXPECT_EQ(fs.Open(nullptr, 0), nullptr);

  std::unique_ptr<GeFile> at4(fs.OpenAt("d.txt", 4));
  ASSERT_NE(at4, nullptr);
  EXPECT_EQ(static_cast<TagFile*>(at4.get())->source->tag_, "late");
  // OpenAt looks at the given level alone: "d.txt" is on levels 1 and 4, so level 2 finds nothing.
  // Levels outside 0 to 4 give null as well.
  EXPECT_EQ(fs.OpenAt("d.txt", 2), nullptr);
  EXPECT_EQ(fs.OpenAt("d.txt", 5), nullptr);
  EXPECT_EQ(fs.OpenAt("d.txt", -1), nullptr);
}

TEST(FsSystem, SourcesWithinALevelKeepTheirAddingOrder) {
  GeFileSystem fs;
  fs.AddSource(3, std::make_unique<FakeSource>("first", std::set<std::string>{"x"}));
  fs.AddSource(3, std::make_unique<FakeSource>("second", std::set<std::string>{"x"}));
  EXPECT_EQ(OpenedBy(fs, "x"), "first");
  // Level 5 is one past the last, and a null source is refused too; both calls report false.
  EXPECT_FALSE(fs.AddSource(5, std::make_unique<FakeSource>("bad", std::set<std::string>{})));
  EXPECT_FALSE(fs.AddSource(0, nullptr));
}

TEST(FsSystem, NameCacheKeepsSpellingsAndIgnoresLevels) {
  GeFileSystem fs;
  Sources s = Fill(fs);
  EXPECT_TRUE(fs.Exists("a/b.nif"));
  // The cache key is the name as the caller wrote it, so this spelling misses, searches again and
  // becomes a second entry.
  EXPECT_TRUE(fs.Exists("A\\B.NIF"));  // a second spelling searches again
  EXPECT_EQ(s.ndls->existsCalls, 2);
  EXPECT_EQ(fs.GetCacheSize(), 2u);
  EXPECT_TRUE(fs.Exists("A\\B.NIF"));
  EXPECT_EQ(s.ndls->existsCalls, 2);  // answered by the cache

  // Found on level 0, so level 3 answers true from the cache.
  EXPECT_TRUE(fs.ExistsAt("a/b.nif", 3));
  // Must come before the level 1 query: once "c.txt" is cached, the level is no longer looked at.
  EXPECT_FALSE(fs.ExistsAt("c.txt", 0));
  EXPECT_TRUE(fs.ExistsAt("c.txt", 1));
  EXPECT_FALSE(fs.ExistsAt(nullptr, 1));
  EXPECT_FALSE(fs.Exists(nullptr));
  // Misses are not cached.
  EXPECT_FALSE(fs.Exists("nothing"));
  // The three entries are "a/b.nif", "A\B.NIF" and "c.txt".
  EXPECT_EQ(fs.GetCacheSize(), 3u);

  // Open does not use or fill the cache.
  delete fs.Open("e.txt", 0);
  EXPECT_EQ(fs.GetCacheSize(), 3u);
}

TEST(FsSystem, CacheEmptiesAfterTheLimit) {
  GeFileSystem fs;
  std::set<std::string> names;
  // The <= makes kCacheLimit + 1 names: enough to fill the cache and one more to overflow it.
  for (int i = 0; i <= GeFileSystem::kCacheLimit; ++i) names.insert("f" + std::to_string(i));
  fs.AddSource(1, std::make_unique<FakeSource>("dir", names));
  for (int i = 0; i < GeFileSystem::kCacheLimit; ++i) ASSERT_TRUE(fs.Exists(("f" + std::to_string(i)).c_str()));
  EXPECT_EQ(fs.GetCacheSize(), static_cast<size_t>(GeFileSystem::kCacheLimit));
  EXPECT_TRUE(fs.Exists(("f" + std::to_string(GeFileSystem::kCacheLimit)).c_str()));
  EXPECT_EQ(fs.GetCacheSize(), 1u);  // emptied, then the new name stored
}

TEST(FsSystem, UnsafeNamesNeverReachASource) {
  GeFileSystem fs;
  Sources s = Fill(fs);
  // One name for each way out: a leading "..", a climb that collapses above the root, a drive
  // letter, and "...", which turns into ".." when one leading dot is dropped.
  const char* bad[] = {"../secret.txt", "data/../../x", "c:\\x.txt", "...\\secret.txt"};
  for (const char* name : bad) {
    EXPECT_FALSE(fs.Exists(name)) << name;
    EXPECT_FALSE(fs.ExistsAt(name, 1)) << name;
    EXPECT_FALSE(fs.IsWritable(name)) << name;
    EXPECT_EQ(fs.Open(name, 0), nullptr) << name;
    // The third argument asks for a write mode, so refusal covers creating files too.
    EXPECT_EQ(fs.OpenAt(name, 1, 1), nullptr) << name;
  }
  std::vector<std::string> list;
  fs.ListFiles(list, "../..", "", true);
  // Listing has to be checked by its result, because FakeSource does not record ListFiles calls.
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(s.ndls->asked.empty());
  EXPECT_TRUE(s.dir->asked.empty());
  // Sources get the normalised, collapsed name.
  EXPECT_TRUE(fs.Exists("X\\..\\C.TXT"));
  // Calling back() on an empty vector is undefined, so the test stops here if nothing was asked.
  ASSERT_FALSE(s.dir->asked.empty());
  EXPECT_EQ(s.dir->asked.back(), "c.txt");
}

TEST(FsSystem, WritableListAndWhere) {
  GeFileSystem fs;
  Fill(fs);
  EXPECT_TRUE(fs.IsWritable("anything.dat"));  // the directory source says so
  EXPECT_FALSE(fs.IsWritable(nullptr));

  // Entries already in the list are kept and sorted in with the new ones. The sources give seven
  // names, of which "both.txt" and "d.txt" come twice, leaving five.
  std::vector<std::string> list{"zzz"};
  fs.ListFiles(list, "", "", false);
  const std::vector<std::string> want{"a/b.nif", "both.txt", "c.txt", "d.txt", "e.txt", "zzz"};
  EXPECT_EQ(list, want);  // sorted, duplicates removed

  GeFileSystem empty;
  EXPECT_FALSE(empty.AddNdlsSource());  // no download glue registered
  EXPECT_EQ(empty.GetSourceCount(0), 0u);
  GeFileSystem::SetNdlsSourceFactory(
      [] { return std::unique_ptr<GeFileSource>(new FakeSource("ndls", {"n.txt"})); });
  EXPECT_TRUE(empty.AddNdlsSource());
  // The factory is static, so it is cleared for later tests that expect level 0 to stay empty. The
  // source already added remains.
  GeFileSystem::SetNdlsSourceFactory(nullptr);
  EXPECT_EQ(empty.GetSourceCount(0), 1u);
  EXPECT_TRUE(empty.AddDirectory());
  EXPECT_EQ(empty.GetSourceCount(1), 1u);
}

TEST(FsSystem, FileExistsWhereUsesTheInstance) {
  GeFileSystem* fs = GeFileSystem::Instance();
  ASSERT_EQ(fs, GeFileSystem::Instance());
  // Sources added to the instance stay there after this test; the "where/" prefix keeps their
  // names apart from others.
  fs->AddSource(1, std::make_unique<FakeSource>("dir", std::set<std::string>{"where/loose.txt"}));
  fs->AddSource(0, std::make_unique<FakeSource>("ndls", std::set<std::string>{"where/dl.txt"}));
  EXPECT_TRUE(FileExists("where/loose.txt"));
  EXPECT_TRUE(FileExistsWhere("where/loose.txt", 0));
  // The lower-case name was cached by the calls above, and a cached name is answered without
  // regard to level, hence the other spelling.
  EXPECT_FALSE(FileExistsWhere("WHERE/LOOSE.TXT", 1));  // not on level 0 (and not cached in this spelling)
  EXPECT_TRUE(FileExistsWhere("where/dl.txt", 1));
  EXPECT_FALSE(FileExistsWhere("where/dl.txt", 2));
  std::unique_ptr<GeFile> f(GeFileSystem::OpenRead("where/dl.txt", 0));
  EXPECT_NE(f, nullptr);
}

}  // namespace

#include "engine/fs/GeCountedObject.h"
#include "engine/fs/VrkCriticalSection.h"

namespace {

struct Counted : GeCountedObject {
  // The counter lives outside the object, so it can still be read after the object is deleted.
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  int* deaths_;
};

TEST(FsCounted, LastReleaseDeletes) {
  int deaths = 0;
  auto* c = new Counted(&deaths);
  // A new object starts at 0; the first GeCountedPtr takes it to 1. From then on the holders own
  // it, and c must not be deleted by hand.
  EXPECT_EQ(c->GetRefCount(), 0);
  {
    GeCountedPtr<Counted> p1(c);
    GeCountedPtr<Counted> p2 = p1;
    EXPECT_EQ(c->GetRefCount(), 2);
    // Moving hands the reference over, so the count stays at 2, now held by p1 and p3.
    GeCountedPtr<Counted> p3(std::move(p2));
    EXPECT_EQ(c->GetRefCount(), 2);
    // Assigning an empty holder drops p1's reference. p3 keeps the last one until the scope ends,
    // which deletes the object.
    p1 = GeCountedPtr<Counted>();
    EXPECT_EQ(c->GetRefCount(), 1);
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(FsCounted, ReleaseDropsOneReferenceAndEmptiesTheHolder) {
  int deaths = 0;
  auto* c = new Counted(&deaths);
  GeCountedPtr<Counted> first(c);
  GeCountedPtr<Counted> second = first;
  first.Release();
  EXPECT_FALSE(first);
  EXPECT_EQ(c->GetRefCount(), 1);
  first.Release();  // holds nothing: ignored
  EXPECT_EQ(c->GetRefCount(), 1);
  EXPECT_EQ(deaths, 0);
  // This drops the last reference, so c dangles from here on and only deaths may be read.
  second.Release();
  EXPECT_EQ(deaths, 1);
}

TEST(FsLocks, AScopedLockIsLeftWhenAnExceptionLeavesItsScope) {
  VrkCriticalSection section;
  try {
    VrkCriticalSectionLock lock(&section);
    throw std::runtime_error("load failed");
  } catch (const std::runtime_error&) {
  }
  // Another thread can enter: the lock was left during unwinding.
  bool entered = false;
  // The check needs a second thread: a recursive lock, as Windows critical sections are, would let
  // its owner enter again even if it had not been left.
  std::thread other([&] {
    VrkCriticalSectionLock lock(&section);
    entered = true;
  });
  // Joining first makes reading entered free of a data race. Had the lock stayed held, the test
  // would hang here instead of failing.
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace
