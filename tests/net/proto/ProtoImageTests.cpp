// The three generated metadata libraries, checked against the library format when first
// opened: header, tables and indexes, every meta and entry, union order, refer, selector and
// length placement, versions and nesting depth.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lib_src/kdx/KdxLayout.h"
#include "tests/net/proto/ProtoTestUtil.h"

namespace {

using u8 = unsigned char;

// Walks the raw bytes of a generated metadata image and holds its stored offsets, sizes and
// indexes against what the layout implies. A table row describes an image, and a checker built
// from it runs its passes in a fixed order. The header pass comes first because it sets the data
// length, counts and string bounds that later reads depend on. The meta pass then maps offsets to
// names, and the name index and depth passes use that map. Most mismatches are non-fatal, so one
// run can report many of them.
struct ImageUnderTest {
  const char* name;
  const u8* base;
  uint32_t size;
  int32_t libVersion;
  int32_t baseVersion;  // of every record
};

class ImageChecker {
 public:
  explicit ImageChecker(const ImageUnderTest& img) : img_(img), d_(img.base + kdx::kHeaderSize) {}

  void Run() {
    CheckHeader();
    // An ASSERT leaves only the method it stands in, so Run has to ask whether the header pass
    // broke off. Going on would use counts and bounds that were never set.
    if (::testing::Test::HasFatalFailure()) return;
    CheckMacros();
    CheckMetas();
    CheckNameIndex();
    for (const auto& [off, name] : metaNames_) EXPECT_LE(Depth(off), KDX_MAX_LEVEL) << name;
  }

  const std::map<int32_t, std::string>& metas() const { return metaNames_; }

 private:
  int32_t H(int at) const { return kdx::ReadI32(img_.base + at); }
  // The offset is 64-bit, so the range test itself cannot wrap. A read outside the data area
  // records a failure and yields 0, which lets the walk go on: with 100 data bytes, offset 96 is
  // the last one accepted.
  int32_t I(int64_t at) const {
    EXPECT_TRUE(at >= 0 && at + 4 <= dataLen_) << img_.name << ": read at " << at;
    return at >= 0 && at + 4 <= dataLen_ ? kdx::ReadI32(d_ + at) : 0;
  }
  // A NUL-terminated text inside the string area.
  std::string Text(int32_t off) const {
    EXPECT_GE(off, stringBegin_) << img_.name;
    EXPECT_LT(off, stringEnd_) << img_.name;
    // ASSERT cannot be used in a method that returns a value, so the range is tested again to stop
    // here.
    if (off < stringBegin_ || off >= stringEnd_) return "";
    // The search ends with the string area, so the string built below cannot run past it while
    // looking for its end.
    const void* nul = std::memchr(d_ + off, 0, static_cast<size_t>(stringEnd_ - off));
    EXPECT_NE(nul, nullptr) << img_.name << ": unterminated text at " << off;
    return nul == nullptr ? "" : std::string(reinterpret_cast<const char*>(d_ + off));
  }

  void CheckHeader() {
    const u8* h = img_.base;
    ASSERT_EQ(h[0] | (h[1] << 8), kdx::kMagic) << img_.name;
    ASSERT_EQ(h[2] | (h[3] << 8), kdx::kBuild) << img_.name;
    ASSERT_EQ(H(kdx::hdr::PlatformBits), kdx::kPlatformBits) << img_.name;
    ASSERT_EQ(static_cast<uint32_t>(H(kdx::hdr::LibSize)), img_.size) << img_.name;
    EXPECT_STREQ(reinterpret_cast<const char*>(h + kdx::hdr::LibName), img_.name);
    EXPECT_EQ(H(kdx::hdr::LibVersion), img_.libVersion) << img_.name;
    EXPECT_EQ(H(16), 0);
    EXPECT_EQ(H(28), -1);
    EXPECT_EQ(H(32), 1);
    const int32_t tail[6] = {-1, -1, 0, -1, -1, -1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(H(124 + 4 * i), tail[i]) << img_.name;
    // Must be set before the first call of I, which refuses all reads while it is 0.
    dataLen_ = static_cast<int64_t>(img_.size) - kdx::kHeaderSize;
    metaCount_ = H(kdx::hdr::MetaCount);
    macroCount_ = H(kdx::hdr::MacroCount);
    EXPECT_EQ(H(kdx::hdr::MaxMetas), metaCount_);
    EXPECT_EQ(H(kdx::hdr::MaxMacros), macroCount_);
    EXPECT_EQ(H(kdx::hdr::MaxMacroGroups), H(kdx::hdr::MacroGroupCount));
    ASSERT_GT(metaCount_, 0);
    // The data area's tables follow one another in their order.
    EXPECT_EQ(H(kdx::hdr::IdIndexOffset), kdx::kMacroSize * macroCount_);
    // The three indexes hold one record per meta, so each starts where the one before it ends, and
    // the meta area follows the third. A gap or an overlap breaks one of these equalities.
    EXPECT_EQ(H(kdx::hdr::NameIndexOffset), H(kdx::hdr::IdIndexOffset) + kdx::kIndexRecordSize * metaCount_);
    EXPECT_EQ(H(kdx::hdr::PositionIndexOffset), H(kdx::hdr::NameIndexOffset) + kdx::kIndexRecordSize * metaCount_);
    EXPECT_EQ(H(kdx::hdr::MetaAreaOffset), H(kdx::hdr::PositionIndexOffset) + kdx::kIndexRecordSize * metaCount_);
    EXPECT_EQ(H(kdx::hdr::StringAreaOffset), H(kdx::hdr::MetaAreaEnd));
    stringBegin_ = H(kdx::hdr::StringAreaOffset);
    stringEnd_ = H(kdx::hdr::StringAreaEnd);
    ASSERT_LE(stringBegin_, stringEnd_);
    ASSERT_LE(stringEnd_, H(kdx::hdr::MacroGroupIndexOffset));
    ASSERT_LE(H(kdx::hdr::MacroGroupDataOffset) + H(kdx::hdr::MacroGroupDataSize), dataLen_);
  }

  void CheckMacros() {
    std::set<std::string> names;
    for (int32_t i = 0; i < macroCount_; ++i) {
      // The macro table opens the data area, so record i needs no base offset.
      const int64_t at = int64_t{kdx::kMacroSize} * i;
      EXPECT_TRUE(names.insert(Text(I(at + kdx::mac::NameOffset))).second) << img_.name << ": macro " << i;
      const int32_t desc = I(at + kdx::mac::DescriptionOffset);
      // An offset of -1 means no description. Otherwise Text is called for its checks alone and
      // the result is dropped.
      if (desc != -1) Text(desc);
    }
  }

  // Works in two passes. An entry may name a type stored at any offset, so the map of metas has to
  // be complete before CheckMeta looks types up in it.
  void CheckMetas() {
    const int32_t idIndex = H(kdx::hdr::IdIndexOffset);
    const int32_t posIndex = H(kdx::hdr::PositionIndexOffset);
    int64_t off = H(kdx::hdr::MetaAreaOffset);
    for (int32_t i = 0; i < metaCount_; ++i) {
      const int32_t entries = I(off + kdx::meta::EntryCount);
      const int32_t bytes = kdx::kMetaHeaderSize + kdx::kEntrySize * entries;
      // The position index pairs a meta's offset with its size, and the id index pairs -1 with the
      // offset. Both follow storage order here, so the pair for i = 2 starts 16 bytes into its
      // index.
      EXPECT_EQ(I(posIndex + 8 * i), off) << img_.name;
      EXPECT_EQ(I(posIndex + 8 * i + 4), bytes) << img_.name;
      EXPECT_EQ(I(idIndex + 8 * i), -1) << img_.name;
      EXPECT_EQ(I(idIndex + 8 * i + 4), off) << img_.name;
      EXPECT_EQ(I(off + kdx::meta::MetaBytes), bytes);
      EXPECT_EQ(I(off + kdx::meta::SelfOffset), off);
      EXPECT_EQ(I(off + kdx::meta::MetaIndex), i);
      metaNames_[static_cast<int32_t>(off)] = Text(I(off + kdx::meta::NameOffset));
      off += bytes;
    }
    // Metas lie back to back, each as long as its entry count says, so the walk must land exactly
    // on the end of the area.
    EXPECT_EQ(off, H(kdx::hdr::MetaAreaEnd)) << img_.name;
    for (const auto& [moff, name] : metaNames_) CheckMeta(moff, name);
  }

  // Whether every entry before the field at `hostOffset` of the record at `moff` (nested
  // records followed) has a fixed-size network form, so the field has a fixed net offset.
  bool FixedBefore(int32_t moff, int32_t hostOffset, int32_t width) const {
    const int32_t n = I(moff + kdx::meta::EntryCount);
    for (int32_t k = 0; k < n; ++k) {
      const int64_t e = moff + kdx::kMetaHeaderSize + int64_t{kdx::kEntrySize} * k;
      const int32_t at = I(e + kdx::ent::HostOffset);
      const int32_t size = I(e + kdx::ent::HostSize);
      if (hostOffset >= at && hostOffset + width <= at + size) {
        const int32_t code = I(e + kdx::ent::TypeCode);
        if (code == kdx::kTypeStruct && I(e + kdx::ent::Count) == 1)
          return FixedBefore(I(e + kdx::ent::TypeMetaOffset), hostOffset - at, width);
        // A plain entry counts only if the field starts exactly at it. Unions and arrays of
        // structs give false, as no single position inside them is fixed.
        return code != kdx::kTypeStruct && code != kdx::kTypeUnion && hostOffset == at;
      }
      // One entry of varying length moves everything packed after it, so the answer is settled
      // here.
      if ((kdx::ReadU16(d_ + e + kdx::ent::Flags) & kdx::kFlagFixedNet) == 0) return false;
    }
    return false;
  }

  void CheckMeta(int32_t moff, const std::string& name) {
    const bool isUnion = I(moff + kdx::meta::Type) == kdx::kMetaUnion;
    // isUnion is false for any type other than a union, so this line is what rejects a third
    // value.
    EXPECT_EQ(I(moff + kdx::meta::Type), isUnion ? kdx::kMetaUnion : kdx::kMetaStruct) << name;
    const int32_t base = I(moff + kdx::meta::BaseVersion);
    const int32_t current = I(moff + kdx::meta::CurrentVersion);
    EXPECT_EQ(base, name == "MOUNT_FOSTER_STATE_PRO" ? 0 : img_.baseVersion) << name;
    EXPECT_LE(base, current) << name;
    EXPECT_EQ(I(moff + kdx::meta::VersionIndicatorMinVersion), isUnion ? 0 : base) << name;
    EXPECT_EQ(I(moff + kdx::meta::VersionIndicatorSize), 0) << name << ": no library defines an indicator";
    const int32_t hostSize = I(moff + kdx::meta::HostSize);
    const int32_t n = I(moff + kdx::meta::EntryCount);
    // One byte is also what sizeof gives an empty C++ struct. A union has to have at least one
    // member.
    EXPECT_TRUE(n > 0 || (!isUnion && hostSize == 1)) << name << ": a record without entries takes one host byte";
    if (!isUnion && I(moff + kdx::meta::LengthSize) != 0 && I(moff + kdx::meta::LengthTypeIndex) == -1) {
      EXPECT_TRUE(FixedBefore(moff, I(moff + kdx::meta::LengthHostOffset), I(moff + kdx::meta::LengthSize))) << name;
    }
    int32_t nextHost = 0;
    int32_t biggest = 0;
    // Stays -1 for a union whose only member has no id, and the stored maximum is expected to be
    // -1 then too.
    int32_t maxId = -1;
    bool sawId = false;
    int32_t lastMax = 0;
    for (int32_t k = 0; k < n; ++k) {
      const int64_t e = moff + kdx::kMetaHeaderSize + int64_t{kdx::kEntrySize} * k;
      const std::string en = name + "." + Text(I(e + kdx::ent::NameOffset));
      EXPECT_EQ(I(e + kdx::ent::OffsetInMeta), kdx::kMetaHeaderSize + kdx::kEntrySize * k) << en;
      const uint16_t flags = kdx::ReadU16(d_ + e + kdx::ent::Flags);
      EXPECT_EQ(flags & (kdx::kFlagNoIo | kdx::kFlagPointer), 0) << en;
      const int32_t version = I(e + kdx::ent::Version);
      EXPECT_GE(version, base) << en;
      EXPECT_LE(version, current) << en;
      const int32_t code = I(e + kdx::ent::TypeCode);
      const int32_t unit = I(e + kdx::ent::HostUnitSize);
      const int32_t count = I(e + kdx::ent::Count);
      EXPECT_GE(count, 1) << en;
      EXPECT_EQ(I(e + kdx::ent::HostSize), unit * count) << en;
      if (code == kdx::kTypeStruct || code == kdx::kTypeUnion) {
        const int32_t t = I(e + kdx::ent::TypeMetaOffset);
        EXPECT_EQ(metaNames_.count(t), 1u) << en << ": type meta";
        // Without this guard the reads below would interpret bytes that are not the start of a
        // meta.
        if (metaNames_.count(t) != 0) {
          EXPECT_EQ(I(t + kdx::meta::Type), code == kdx::kTypeStruct ? kdx::kMetaStruct : kdx::kMetaUnion) << en;
          EXPECT_EQ(I(t + kdx::meta::HostSize), unit) << en;
          // A nested record may not be newer than its owner, so raising the version of an inner
          // record raises that of the records around it.
          EXPECT_LE(I(t + kdx::meta::CurrentVersion), current) << en;
        }
      } else if (code == kdx::kTypeString || code == kdx::kTypeWString) {
        // Text travels behind a 4-byte length that counts the closing NUL: "abc" goes out as 00 00
        // 00 04 61 62 63 00.
        EXPECT_EQ(I(e + kdx::ent::LengthSize), 4) << en;
        EXPECT_EQ(I(e + kdx::ent::LengthTypeIndex), 6) << en << ": an int prefix";
      } else {
        EXPECT_EQ(unit, I(e + kdx::ent::NetUnitSize)) << en;
        EXPECT_TRUE(unit == 1 || unit == 2 || unit == 4 || unit == 8) << en;
      }
      const int32_t hostOffset = I(e + kdx::ent::HostOffset);
      // Refer and selector fields come first in the same record. The codec reads them from
      // the host record, so they may follow counted arrays (the merged packet's total_len).
      if (const int32_t rs = I(e + kdx::ent::ReferSize); rs != 0) {
        // The field must end before the entry begins: a 4-byte count at host offset 0 can serve an
        // array at 4, but not one at 2.
        EXPECT_LE(I(e + kdx::ent::ReferHostOffset) + rs, hostOffset) << en;
      }
      if (code == kdx::kTypeUnion) {
        const int32_t ss = I(e + kdx::ent::SelectSize);
        EXPECT_NE(ss, 0) << en;
        EXPECT_LE(I(e + kdx::ent::SelectHostOffset) + ss, hostOffset) << en;
      }
      // A length field, written into the packet, lies at a fixed net offset.
      if (I(e + kdx::ent::LengthSize) != 0 && I(e + kdx::ent::LengthTypeIndex) == -1 &&
          I(e + kdx::ent::LengthTargetNetOffset) < I(e + kdx::ent::NetOffset)) {
        EXPECT_TRUE(FixedBefore(moff, I(e + kdx::ent::LengthTargetHostOffset), I(e + kdx::ent::LengthSize))) << en;
      }
      if (isUnion) {
        EXPECT_EQ(hostOffset, 0) << en;
        biggest = std::max(biggest, unit * count);
        const int32_t mn = I(e + kdx::ent::MinId);
        const int32_t mx = I(e + kdx::ent::MaxId);
        // A minimum above the maximum is how the schema marks a member without an id.
        if (mn > mx) {
          EXPECT_FALSE(sawId) << en << ": members without an id come first";
          EXPECT_EQ(k, 0) << en << ": one member without an id at most";
        } else {
          // Sorted by id, ranges apart.
          if (sawId) {
            // Strictly greater, so ranges may touch but not share an id: after 1 to 799 the next
            // may start at 800, not at 799.
            EXPECT_GT(mn, lastMax) << en;
          }
          sawId = true;
          lastMax = mx;
          maxId = std::max(maxId, mx);
        }
      } else {
        // No alignment padding is allowed: a 4-byte field after a single byte at 0 must sit at
        // offset 1.
        EXPECT_EQ(hostOffset, nextHost) << en << ": packed in declaration order";
        nextHost = hostOffset + unit * count;
      }
    }
    if (isUnion) {
      EXPECT_EQ(hostSize, biggest) << name;
      EXPECT_EQ(I(moff + kdx::meta::MaxMemberId), maxId) << name;
    } else if (n > 0) {
      // Left out for a record without entries, whose size is 1 while nextHost is still 0.
      EXPECT_EQ(hostSize, nextHost) << name;
    }
  }

  void CheckNameIndex() {
    const int32_t nameIndex = H(kdx::hdr::NameIndexOffset);
    std::string previous;
    std::set<int32_t> seen;
    for (int32_t i = 0; i < metaCount_; ++i) {
      const int32_t moff = I(nameIndex + 8 * i + 4);
      const std::string name = Text(I(nameIndex + 8 * i));
      if (i > 0) {
        // The strict comparison also rules out two metas with the same name.
        EXPECT_LT(std::strcmp(previous.c_str(), name.c_str()), 0) << name << ": names in byte order";
      }
      previous = name;
      EXPECT_TRUE(seen.insert(moff).second) << name;
      // Fatal because at() on the next line would throw for an unknown offset. Together with the
      // set above, this shows that the index reaches each meta exactly once.
      ASSERT_EQ(metaNames_.count(moff), 1u) << name;
      EXPECT_EQ(metaNames_.at(moff), name);
      EXPECT_EQ(reinterpret_cast<const u8*>(KdxCodec::FindMeta(reinterpret_cast<LPKDXLIB>(img_.base), name.c_str())),
                d_ + moff)
          << name;
    }
  }

  // A record of plain fields has depth 1, and one that holds such a record has depth 2. Results
  // are kept in depth_ because many records share the same types. The recursion relies on no
  // record containing itself.
  int Depth(int32_t moff) {
    auto it = depth_.find(moff);
    if (it != depth_.end()) return it->second;
    int deepest = 0;
    const int32_t n = I(moff + kdx::meta::EntryCount);
    for (int32_t k = 0; k < n; ++k) {
      const int64_t e = moff + kdx::kMetaHeaderSize + int64_t{kdx::kEntrySize} * k;
      const int32_t code = I(e + kdx::ent::TypeCode);
      if (code == kdx::kTypeStruct || code == kdx::kTypeUnion) deepest = std::max(deepest, Depth(I(e + kdx::ent::TypeMetaOffset)));
    }
    return depth_[moff] = deepest + 1;
  }

  ImageUnderTest img_;
  const u8* d_;
  int64_t dataLen_ = 0;
  int32_t metaCount_ = 0, macroCount_ = 0, stringBegin_ = 0, stringEnd_ = 0;
  std::map<int32_t, std::string> metaNames_;
  std::map<int32_t, int> depth_;
};

// The last two columns are the library version and the base version, so the two qos libraries span
// versions 10 to 11.
const ImageUnderTest kImages[] = {
    {"zqproto", g_szMetalib_zqproto, KdxLibSize_zqproto, 1, 1},
    {"qos_cs", g_szMetalib_qos_cs, KdxLibSize_qos_cs, 11, 10},
    {"qos_ss", g_szMetalib_qos_ss, KdxLibSize_qos_ss, 11, 10},
};

TEST(ProtoImages, PassTheLibraryFormatChecks) {
  for (const ImageUnderTest& img : kImages) {
    // Names the image in failures whose own message does not.
    SCOPED_TRACE(img.name);
    ImageChecker(img).Run();
  }
}

TEST(ProtoImages, QualityOfServiceClientFindsItsSixMetas) {
  for (const char* name : {"QOSCSPkg", "QOSCSPkgHead", "QOSCSPkgBody"})
    EXPECT_NE(KdxCodec::FindMeta(KdxLib_qos_cs(), name), nullptr) << name;
  for (const char* name : {"QOSSSPkg", "QOSSSPkgHead", "QOSSSPkgBody"})
    EXPECT_NE(KdxCodec::FindMeta(KdxLib_qos_ss(), name), nullptr) << name;
  // Versions 10..11: the report gained its flag in 11.
  for (const char* name : {"QOSCSPkg", "QOSRep"}) {
    LPKDXMETA m = KdxCodec::FindMeta(KdxLib_qos_cs(), name);
    EXPECT_EQ(KdxCodec::GetMetaVersion(m), 11) << name;
  }
  // The head stays at 10 inside a library at version 11, so a record's version is its own and not
  // the library's.
  EXPECT_EQ(KdxCodec::GetMetaVersion(KdxCodec::FindMeta(KdxLib_qos_cs(), "QOSCSPkgHead")), 10);
  EXPECT_EQ(KdxCodec::GetMetaVersion(KdxCodec::FindMeta(KdxLib_qos_ss(), "QOSSSPkg")), 11);
}

}  // namespace
