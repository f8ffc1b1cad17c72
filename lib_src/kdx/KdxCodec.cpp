// KDX codec: the meta walk of pack and unpack, the meta lookup and the diagnostics.
// The walk keeps a fixed stack of KDX_MAX_LEVEL levels in the call's frame: no allocation,
// no recursion. Positions inside the host and net buffers are 64-bit offsets, checked
// against the buffer lengths before every access.
#include "lib_src/kdx/KdxCodec.h"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib_src/kdx/KdxLayout.h"

namespace {

using kdx::ReadI32;
using u8 = unsigned char;

constexpr const char* kSource = "lib_src\\kdx\\kdx_net";

// Per thread: the transport thread unpacks while the main thread packs.
thread_local char g_errorBuffer[KDX_ERRBUF_SIZE];
// Set in FindMeta when a library's header does not match; Pack and Unpack return their codes and
// leave this alone. It is per thread, so a failed lookup on one thread is not seen by LastError on
// another.
thread_local int g_lastError = 0;

// ---- metalib field access ----

inline const u8* Bytes(const void* p) { return static_cast<const u8*>(p); }
// `field` is a byte offset from the start of the meta, not a field index. E does the same from the
// start of an entry.
inline int32_t M(const u8* meta, int field) { return ReadI32(meta + field); }
inline int32_t E(const u8* entry, int field) { return ReadI32(entry + field); }
inline uint16_t EFlags(const u8* entry) { return kdx::ReadU16(entry + kdx::ent::Flags); }
// Entries are fixed-size records that directly follow the meta header. The index is not checked
// here, so callers must keep it in [0, EntryCount). The product is taken in 64 bits.
inline const u8* EntryAt(const u8* meta, int32_t i) {
  return meta + kdx::kMetaHeaderSize + static_cast<int64_t>(kdx::kEntrySize) * i;
}
// Start of the data area, found from a meta's own offset.
inline const u8* DataArea(const u8* meta) { return meta - M(meta, kdx::meta::SelfOffset); }
// Type metas are stored as offsets from the data area, not from the meta that holds the entry, so
// the entry's own meta is needed to find the base. The same holds for names and default values.
inline const u8* TypeMeta(const u8* meta, const u8* entry) {
  return DataArea(meta) + E(entry, kdx::ent::TypeMetaOffset);
}
// A negative offset stands for "no string" and gives an empty one, so the result can go straight
// into a %s. Because the base is computed from the meta's own address, a meta must stay inside its
// library; a copy placed elsewhere would resolve wrong addresses.
inline const char* StringAt(const u8* meta, int32_t offset) {
  if (offset < 0) return "";
  return reinterpret_cast<const char*>(DataArea(meta) + offset);
}
inline const char* MetaName(const u8* meta) { return StringAt(meta, M(meta, kdx::meta::NameOffset)); }
// `meta` must be the meta that holds the entry, not the meta of the entry's type.
inline const char* EntryName(const u8* meta, const u8* entry) {
  return StringAt(meta, E(entry, kdx::ent::NameOffset));
}

// ---- byte order helpers ----

// Host-order integer of `width` bytes (1, 2 unsigned; 4 signed; 8 its low 32 bits as signed).
int32_t ReadHostSmall(const u8* p, int width) {
  switch (width) {
    case 1: return p[0];
    // memcpy is used because the field may sit at any byte offset in a packed host struct, where a
    // direct typed load could be misaligned.
    case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    // Only the low half is kept: 0x0000000100000005 reads as 5, and a low half of 0xFFFFFFFF reads
    // as -1, which ReferCount then refuses.
    case 8: { uint64_t v; std::memcpy(&v, p, 8); return static_cast<int32_t>(static_cast<uint32_t>(v)); }
    default: return 0;
  }
}

// Writes `value` (sign-extended) into `width` host bytes.
void WriteHostInt(u8* p, int width, int64_t value) {
  switch (width) {
    case 1: { uint8_t v = static_cast<uint8_t>(value); std::memcpy(p, &v, 1); break; }
    case 2: { uint16_t v = static_cast<uint16_t>(value); std::memcpy(p, &v, 2); break; }
    case 4: { uint32_t v = static_cast<uint32_t>(value); std::memcpy(p, &v, 4); break; }
    // The value arrives as int64_t, so a negative one fills the upper bytes too: -1 becomes eight
    // 0xFF bytes.
    case 8: { uint64_t v = static_cast<uint64_t>(value); std::memcpy(p, &v, 8); break; }
    default: break;
  }
}

// Most significant byte first, on a host of either byte order: the bytes 01 02 with width 2 give
// 258. Width 0 gives 0, which UnpackString relies on to refuse a string entry without a length
// prefix.
uint64_t ReadBig(const u8* p, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

// Fills from the last byte backwards: 258 with width 2 becomes 01 02. Bits that do not fit are
// dropped without notice, so callers compare the value with LengthLimit first.
void WriteBig(u8* p, int width, uint64_t v) {
  for (int i = width - 1; i >= 0; --i) {
    p[i] = static_cast<u8>(v);
    v >>= 8;
  }
}

// Largest value a big-endian length of `width` bytes may hold.
uint64_t LengthLimit(int width) {
  // A shift by 64 would be undefined, so full width is answered separately. Width 1 gives 255 and
  // width 2 gives 65535.
  if (width >= 8) return UINT64_MAX;
  // With no length bytes, no positive length fits. PackString therefore reports an overflow for a
  // string entry whose prefix size is 0.
  if (width <= 0) return 0;
  return (uint64_t{1} << (8 * width)) - 1;
}

// Copies `count` elements of `unit` bytes, reversing each element's byte order on a
// little-endian host (both directions are the same operation).
void SwapCopy(u8* dst, const u8* src, int64_t count, int unit) {
  // Single bytes have no order to reverse, so they are copied as they are; CopyBytes uses this
  // path for string bodies.
  if (unit == 1) {
    if (count > 64) {
      std::memcpy(dst, src, static_cast<size_t>(count));
    } else {
      for (int64_t i = 0; i < count; ++i) dst[i] = src[i];
    }
    return;
  }
  if constexpr (std::endian::native == std::endian::big) {
    std::memcpy(dst, src, static_cast<size_t>(count * unit));
    return;
  }
  // Each element is reversed on its own and the element order stays. With unit 4, the host bytes
  // 78 56 34 12 go out as 12 34 56 78. Working byte by byte also means neither side needs
  // alignment. The two areas must not overlap.
  for (int64_t i = 0; i < count; ++i) {
    const u8* s = src + i * unit;
    u8* d = dst + i * unit;
    for (int k = 0; k < unit; ++k) d[k] = s[unit - 1 - k];
  }
}

// Byte copy: block copy for runs over 64 bytes, byte by byte below.
void CopyBytes(u8* dst, const u8* src, int64_t n) { SwapCopy(dst, src, n, 1); }

// ---- diagnostics ----

__attribute__((format(printf, 1, 2))) void AppendError(const char* fmt, ...) {
  // Messages build up: text is added behind what the buffer already holds, so one failure can be
  // described by several calls, such as a check's message followed by AppendEntrySuffix.
  char* buf = KdxCodec::ErrorBuffer();
  const size_t used = std::strlen(buf);
  // When only the terminator's place is left, further text is dropped. A message that fits in part
  // is cut by vsnprintf, which gets the remaining size.
  if (used + 1 >= static_cast<size_t>(KDX_ERRBUF_SIZE)) return;
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf + used, KDX_ERRBUF_SIZE - used, fmt, ap);
  va_end(ap);
  buf[KDX_ERRBUF_SIZE - 1] = '\0';
}

// `line` is the caller's __LINE__, so the text points at the check that failed and not at this
// helper.
void AppendEntrySuffix(const u8* meta, const u8* entry, int line) {
  AppendError("; entry<%s> of meta<%s> %s:%d", EntryName(meta, entry), MetaName(meta), kSource, line);
}

// ---- union member choice ----

// Index of the member of union `umeta` chosen by `selector`, or -1.
int32_t ChooseMember(const u8* umeta, int32_t selector) {
  // Works in three stages: a direct guess by position, then a search over the id ranges, then the
  // default member. A union without members has nothing to choose.
  const int32_t n = M(umeta, kdx::meta::EntryCount);
  if (n <= 0) return -1;
  const u8* m0 = EntryAt(umeta, 0);
  const int32_t min0 = E(m0, kdx::ent::MinId);
  // An empty range (MinId above MaxId) on member 0 marks it as the default, taken when no other
  // member matches. Without such a member an unknown selector gives -1.
  const int32_t deflt = min0 > E(m0, kdx::ent::MaxId) ? 0 : -1;
  // Taken in 64 bits because the difference of two int32 values can overflow, for example
  // 2147483647 minus -1.
  const int64_t d = static_cast<int64_t>(selector) - min0;
  // Shortcut for consecutive ids: with members 1, 2, 3 and selector 3, d is 2 and member 2 is hit
  // at once. The guess counts only if that member's MinId equals the selector and its range is not
  // empty; otherwise the search below decides.
  if (d >= 0 && d < n) {
    const u8* md = EntryAt(umeta, static_cast<int32_t>(d));
    const int32_t mn = E(md, kdx::ent::MinId);
    if (mn == selector && mn <= E(md, kdx::ent::MaxId)) return static_cast<int32_t>(d);
  }
  // Small unions are scanned in order, so the first matching range wins and the members need no
  // sorting.
  if (n < 16) {
    for (int32_t i = 0; i < n; ++i) {
      const u8* m = EntryAt(umeta, i);
      if (E(m, kdx::ent::MinId) <= selector && selector <= E(m, kdx::ent::MaxId)) return i;
    }
  } else {
    // From 16 members on a binary search is used, which needs the ranges in ascending order and
    // without overlap. A large union with unsorted members would miss valid selectors.
    int32_t lo = 0;
    int32_t hi = n - 1;
    while (lo <= hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      const u8* m = EntryAt(umeta, mid);
      const int32_t mn = E(m, kdx::ent::MinId);
      const int32_t mx = E(m, kdx::ent::MaxId);
      // An empty range cannot match and its bounds say nothing about order. The default sits at
      // index 0, so the real ranges lie to the right of it.
      if (mn > mx) {
        lo = mid + 1;
      } else if (selector < mn) {
        hi = mid - 1;
      } else if (selector <= mx) {
        return mid;
      } else {
        lo = mid + 1;
      }
    }
  }
  return deflt;
}

// ---- the walk ----

struct Level {
  // One frame of the walk: a struct or union entry with all its array instances. Going to the next
  // instance reuses the frame and resets only the positions, the length and the entry index.
  const u8* meta;
  const u8* entry;     // entry of the level below that led here; null at level 1
  int32_t remaining;   // instances left, the current one included
  // For a struct the range [first, end) covers all its entries. For a union it covers the one
  // chosen member, so the same walk loop serves both.
  int32_t first;       // first entry index of an instance
  int32_t end;         // one past the last entry index of an instance
  int32_t index;       // next entry index
  int64_t hostBase;    // host offset of the current instance
  // A length prefix is not part of the data: it lies before this offset. Length values and the net
  // offsets of length fields and version indicators count from here.
  int64_t netStart;    // net offset of the current instance's data
  int64_t lenPos;      // net offset of the length, -1 when the instance has none
  int32_t lenSize;
  int32_t version;     // cut-off (pack) or data version (unpack) of the level
};

// How a level's instances carry their length.
struct LengthInfo {
  // A size of 0 means the instances carry no length. With `prefix` set, the length lies directly
  // before the data; otherwise it is a field within the data, found through `rel`.
  int32_t size = 0;
  bool prefix = false;
  bool inParent = false;  // field in the enclosing struct
  int64_t rel = 0;        // field offset from the data start (own or enclosing)
};

LengthInfo LengthOf(const u8* meta, const u8* entry) {
  LengthInfo li;
  // A length described by the type's own meta takes precedence; the one described by the entry is
  // looked at only when the meta has none.
  const int32_t ms = M(meta, kdx::meta::LengthSize);
  if (ms != 0) {
    li.size = ms;
    li.prefix = M(meta, kdx::meta::LengthTypeIndex) != -1;
    li.rel = M(meta, kdx::meta::LengthNetOffset);
    return li;
  }
  // The top record has no entry leading to it, so only its meta can give it a length.
  if (entry == nullptr) return li;
  const int32_t es = E(entry, kdx::ent::LengthSize);
  if (es == 0) return li;
  li.size = es;
  li.prefix = E(entry, kdx::ent::LengthTypeIndex) != -1;
  if (!li.prefix) {
    const int32_t target = E(entry, kdx::ent::LengthTargetNetOffset);
    const int32_t own = E(entry, kdx::ent::NetOffset);
    // Both offsets count from the start of the enclosing struct's data. A target before the entry
    // is a field of that struct: with own 8 and target 2, the length is at the parent's netStart +
    // 2. A target at or behind the entry lies in the entry's own data: with own 4 and target 6, it
    // is at the instance's netStart + 2.
    if (target < own) {
      li.inParent = true;
      li.rel = target;
    } else {
      li.rel = static_cast<int64_t>(target) - own;
    }
  }
  return li;
}

class Walker {
 public:
  // Borrows both buffers for the length of the walk and owns neither. All positions start at 0, so
  // a Walker serves one record in one direction.
  Walker(u8* host, int64_t hostLen, u8* net, int64_t netLen)
      : host_(host), hostLen_(hostLen), net_(net), netLen_(netLen) {}

  // Walks the record of meta `top` at `version`: packs host into net, or unpacks net into host.
  int Walk(const u8* top, int32_t version, bool packing);

  // Net bytes written or consumed so far. It is meaningful after a failure too, when it tells how
  // far the walk got.
  int64_t cursor() const { return cursor_; }
  int64_t failHost() const { return failHost_; }

 private:
  // Compares n with the space left instead of adding pos + n, so large values cannot overflow.
  // With a length of 100, position 96 has room for 4 bytes but not 5, and position 100 accepts
  // only 0 bytes.
  bool HostHas(int64_t pos, int64_t n) const { return pos >= 0 && n >= 0 && pos <= hostLen_ && n <= hostLen_ - pos; }
  bool NetHas(int64_t pos, int64_t n) const { return pos >= 0 && n >= 0 && pos <= netLen_ && n <= netLen_ - pos; }

  int ReferCount(const Level& L, const u8* e, int32_t* n);
  int BeginInstance(Level& L, const Level* parent);
  int EnterInstance(Level& L, bool packing);
  int FinishInstancePack(Level& L);
  int FinishInstanceUnpack(Level& L);
  int WriteVersionIndicator(const u8* meta, int64_t hostBase, int32_t version);
  int CopySimple(const Level& L, const u8* e, int32_t n, bool packing);
  int StringCapacity(const Level& L, const u8* e, int64_t elem, int32_t left, int64_t* cap);
  int PackString(const Level& L, const u8* e, int32_t n, bool wide);
  int UnpackString(const Level& L, const u8* e, int32_t n, bool wide);
  int FillAbsent(const Level& L, const u8* e);
  int32_t UnpackDataVersion(const u8* meta, int64_t dataStart, int32_t inherited);
  bool Choose(const Level& L, const u8* e, int32_t* member, int* err);

  // host_ and net_ keep their roles in both directions; `packing` alone decides which one is read
  // and which one is written.
  u8* host_;
  int64_t hostLen_;
  u8* net_;
  int64_t netLen_;
  int64_t cursor_ = 0;
  int64_t failHost_ = 0;
  Level stack_[KDX_MAX_LEVEL];
  int depth_ = 0;
};

int Walker::ReferCount(const Level& L, const u8* e, int32_t* n) {
  // Gives the number of elements in use. Without a refer field that is the declared count;
  // otherwise it is read from the host struct, during unpack as well, so the refer field must come
  // before the array in the entry order to be filled by then.
  const int32_t count = E(e, kdx::ent::Count);
  const int32_t rs = E(e, kdx::ent::ReferSize);
  if (rs == 0) {
    *n = count;
    return 0;
  }
  const int64_t pos = L.hostBase + E(e, kdx::ent::ReferHostOffset);
  if (!HostHas(pos, rs)) {
    AppendError("host-buffer NOT enough: host_start<%p> host_end<%p> unit_size<%u> count<%d>",
                static_cast<void*>(host_ + (pos < 0 || pos > hostLen_ ? 0 : pos)),
                static_cast<void*>(host_ + hostLen_), static_cast<unsigned>(rs), 1);
    return KDX_ERR_HOST_BUFF;
  }
  const int32_t value = ReadHostSmall(host_ + pos, rs);
  // A declared count of 0 sets no upper bound, so only a negative value is refused. With count 10,
  // a refer value of 10 passes and 11 fails.
  if (value < 0 || (count != 0 && value > count)) {
    AppendError("invalid refer value: expect refer_value<%d> in [0, array_count<%d>] about entry<%s> of meta<%s>",
                value, count, EntryName(L.meta, e), MetaName(L.meta));
    return KDX_ERR_REFER;
  }
  *n = value;
  return 0;
}

// Chooses the member of a union entry; false with *member -1 when none is chosen.
bool Walker::Choose(const Level& L, const u8* e, int32_t* member, int* err) {
  *err = 0;
  *member = -1;
  const u8* um = TypeMeta(L.meta, e);
  const int32_t ss = E(e, kdx::ent::SelectSize);
  // The selector is read from the host struct in both directions. On unpack its entry must
  // therefore have been walked before the union.
  const int64_t pos = L.hostBase + E(e, kdx::ent::SelectHostOffset);
  if (!HostHas(pos, ss)) {
    AppendError("host-buffer NOT enough: host_start<%p> host_end<%p> unit_size<%u> count<%d>",
                static_cast<void*>(host_ + (pos < 0 || pos > hostLen_ ? 0 : pos)),
                static_cast<void*>(host_ + hostLen_), static_cast<unsigned>(ss), 1);
    *err = KDX_ERR_HOST_BUFF;
    return false;
  }
  // A union without a selector field is treated as if the selector were 0.
  const int32_t selector = ss > 0 ? ReadHostSmall(host_ + pos, ss) : 0;
  const int32_t m = ChooseMember(um, selector);
  // No matching member is not an error: *err stays 0 and Walk goes on to the next entry, with no
  // bytes for the union in the net data.
  if (m < 0) return false;
  // A member added after the level's version is handled like an unknown selector, because a peer
  // at that version has no such member.
  if (E(EntryAt(um, m), kdx::ent::Version) > L.version) return false;
  *member = m;
  return true;
}

int Walker::WriteVersionIndicator(const u8* meta, int64_t hostBase, int32_t version) {
  // Writes into the caller's host struct, so packing changes its input. Walk then packs the field
  // like any other entry, which is how the version reaches the net data.
  const int32_t size = M(meta, kdx::meta::VersionIndicatorSize);
  if (size == 0) return 0;
  const int32_t off = M(meta, kdx::meta::VersionIndicatorHostOffset);
  const int64_t pos = hostBase + off;
  if (!HostHas(pos, size)) {
    AppendError("host-buffer NOT enough: meta<%s>, a_pszHostBase<%p>, a_pszHostEnd<%p>, version-indicator offset<%u> and size<%u>",
                MetaName(meta), static_cast<void*>(host_ + (hostBase <= hostLen_ ? hostBase : hostLen_)),
                static_cast<void*>(host_ + hostLen_), static_cast<unsigned>(off), static_cast<unsigned>(size));
    AppendError("; %s:%d", kSource, __LINE__);
    return KDX_ERR_HOST_BUFF;
  }
  WriteHostInt(host_ + pos, size, version);
  return 0;
}

// Sets up the length of the level's current instance at the cursor.
int Walker::BeginInstance(Level& L, const Level* parent) {
  // Runs once per instance, so each element of an array has its own length. It must run before
  // EnterInstance, which needs netStart.
  const LengthInfo li = LengthOf(L.meta, L.entry);
  L.lenSize = li.size;
  L.lenPos = -1;
  if (li.size == 0) {
    L.netStart = cursor_;
    return 0;
  }
  if (li.prefix) {
    // Checked now, because the bytes are reserved here and on pack filled only when the instance
    // is finished.
    if (!NetHas(cursor_, li.size)) {
      AppendError("net-buffer NOT enough: net_start<%p> net_end<%p> unit_size<%u> count<%d>",
                  static_cast<void*>(net_ + cursor_), static_cast<void*>(net_ + netLen_),
                  static_cast<unsigned>(li.size), 1);
      return KDX_ERR_NET_BUFF;
    }
    // With the cursor at 10 and a 2-byte length, lenPos becomes 10, and both the cursor and
    // netStart become 12.
    L.lenPos = cursor_;
    cursor_ += li.size;
    L.netStart = cursor_;
    return 0;
  }
  L.netStart = cursor_;
  // The length field is itself an entry of the data, so the cursor does not move. The position is
  // not checked here; the finish methods check it before touching the bytes.
  L.lenPos = (li.inParent && parent != nullptr ? parent->netStart : L.netStart) + li.rel;
  return 0;
}

int Walker::FinishInstancePack(Level& L) {
  // Fills in the length once the instance's entries are packed, since the size is unknown before
  // that. If the length is a field in the data, this overwrites the value copied from the host
  // struct.
  if (L.lenPos < 0) return 0;
  // The length covers the data without its prefix. With netStart 12 and the cursor at 17 the value
  // is 5, stored in a 2-byte prefix as 00 05.
  const int64_t value = cursor_ - L.netStart;
  const uint64_t limit = LengthLimit(L.lenSize);
  // The entry belongs to the enclosing level's meta, so its name must be looked up there and not
  // through L.meta.
  const char* en = L.entry != nullptr ? EntryName(stack_[depth_ - 1 < 0 ? 0 : depth_ - 1].meta, L.entry) : "";
  if (static_cast<uint64_t>(value) > limit) {
    AppendError("sizeinfo numeric overflow: real_value<%d> value_limit<%u> entry<%s> meta<%s> unpacked_entry_count<%d>",
                static_cast<int>(value), static_cast<unsigned>(limit), en, MetaName(L.meta), L.index);
    return KDX_ERR_SIZEINFO_OVERFLOW;
  }
  if (!NetHas(L.lenPos, L.lenSize)) {
    AppendError("net-buffer NOT enough: net_start<%p> net_end<%p> unit_size<%u> count<%d>",
                static_cast<void*>(net_ + L.netStart), static_cast<void*>(net_ + netLen_),
                static_cast<unsigned>(L.lenSize), 1);
    return KDX_ERR_NET_BUFF;
  }
  WriteBig(net_ + L.lenPos, L.lenSize, static_cast<uint64_t>(value));
  return 0;
}

int Walker::FinishInstanceUnpack(Level& L) {
  // Without a length the cursor simply stays behind the last entry read, so nothing can be
  // skipped.
  if (L.lenPos < 0) return 0;
  const char* en = L.entry != nullptr ? EntryName(stack_[depth_ - 1 < 0 ? 0 : depth_ - 1].meta, L.entry) : "";
  if (!NetHas(L.lenPos, L.lenSize)) {
    AppendError("net-buffer NOT enough: pszNetStart<%p> pszNetEnd<%p> sizeinfo<%d> entry<%s> meta<%s> unpacked_entry_count<%d>",
                static_cast<void*>(net_ + L.netStart), static_cast<void*>(net_ + netLen_), -1, en, MetaName(L.meta),
                L.index);
    return KDX_ERR_NET_BUFF;
  }
  // The length is read only after the entries, because a length held in a field has a place of its
  // own in the data. For a prefix the time of reading makes no difference.
  const uint64_t value = ReadBig(net_ + L.lenPos, L.lenSize);
  // A length past the input, or one shorter than what the known entries used, is malformed.
  if (value > static_cast<uint64_t>(netLen_ - L.netStart) || static_cast<int64_t>(value) < cursor_ - L.netStart) {
    AppendError("net-buffer NOT enough: pszNetStart<%p> pszNetEnd<%p> sizeinfo<%d> entry<%s> meta<%s> unpacked_entry_count<%d>",
                static_cast<void*>(net_ + L.netStart), static_cast<void*>(net_ + netLen_), static_cast<int>(value), en,
                MetaName(L.meta), L.index);
    return KDX_ERR_NET_BUFF;
  }
  // Jumps to the end the sender declared. If the length says 12 and the known entries used 8, the
  // remaining 4 bytes, such as entries added by a newer sender, are skipped.
  cursor_ = L.netStart + static_cast<int64_t>(value);
  return 0;
}

// Copies n simple units between host and net in the walk's direction. Units of different
// sizes are refused: packing reports it as a net-buffer error, unpacking as a host-buffer one.
int Walker::CopySimple(const Level& L, const u8* e, int32_t n, bool packing) {
  const int32_t hunit = E(e, kdx::ent::HostUnitSize);
  const int32_t nunit = E(e, kdx::ent::NetUnitSize);
  const int64_t hpos = L.hostBase + E(e, kdx::ent::HostOffset);
  // The host side is checked first in both directions. The product is taken in 64 bits, so a large
  // count cannot wrap around and pass.
  if (!HostHas(hpos, static_cast<int64_t>(hunit) * n) || (!packing && nunit != hunit)) {
    AppendError("host-buffer NOT enough: host_start<%p> host_end<%p> unit_size<%u> count<%d>",
                static_cast<void*>(host_ + (hpos >= 0 && hpos <= hostLen_ ? hpos : hostLen_)),
                static_cast<void*>(host_ + hostLen_), static_cast<unsigned>(hunit), n);
    AppendEntrySuffix(L.meta, e, __LINE__);
    return KDX_ERR_HOST_BUFF;
  }
  if (!NetHas(cursor_, static_cast<int64_t>(nunit) * n) || nunit != hunit) {
    AppendError("net-buffer NOT enough: net_start<%p> net_end<%p> unit_size<%u> count<%d>",
                static_cast<void*>(net_ + cursor_), static_cast<void*>(net_ + netLen_), static_cast<unsigned>(nunit), n);
    AppendEntrySuffix(L.meta, e, __LINE__);
    return KDX_ERR_NET_BUFF;
  }
  if (packing)
    SwapCopy(net_ + cursor_, host_ + hpos, n, nunit);
  else
    SwapCopy(host_ + hpos, net_ + cursor_, n, nunit);
  // Only the net side moves on. Host positions are computed from hostBase and the entry's offset
  // each time, so skipped entries leave no gap in the net data but keep their place in the host
  // struct.
  cursor_ += static_cast<int64_t>(nunit) * n;
  return 0;
}

// Host capacity of the string element at `elem`: its custom size, or the rest of the host area.
int Walker::StringCapacity(const Level& L, const u8* e, int64_t elem, int32_t left, int64_t* cap) {
  const int32_t custom = E(e, kdx::ent::CustomSize);
  *cap = custom > 0 ? custom : hostLen_ - elem;
  // An element starting past the host area gives a negative capacity when there is no custom size,
  // which HostHas refuses as well.
  if (HostHas(elem, *cap)) return 0;
  AppendError("host-buffer NOT enough: host_start<%p> host_end<%p> unit_size<%u> count<%d>",
              static_cast<void*>(host_ + (elem >= 0 && elem <= hostLen_ ? elem : hostLen_)),
              static_cast<void*>(host_ + hostLen_), static_cast<unsigned>(custom), left);
  AppendEntrySuffix(L.meta, e, __LINE__);
  return KDX_ERR_HOST_BUFF;
}

int Walker::PackString(const Level& L, const u8* e, int32_t n, bool wide) {
  const int32_t custom = E(e, kdx::ent::CustomSize);
  const int32_t prefix = E(e, kdx::ent::LengthSize);
  int64_t elem = L.hostBase + E(e, kdx::ent::HostOffset);
  // Each string goes out as a big-endian length, the text and its terminator. Only the used part
  // is sent, while the host side moves by the full capacity.
  for (int32_t i = 0; i < n; ++i) {
    int64_t cap = 0;
    if (int rc = StringCapacity(L, e, elem, n - i, &cap); rc != 0) return rc;
    const u8* src = host_ + elem;
    int64_t bytes = 0;  // net bytes after the prefix, terminator included
    if (!wide) {
      // The search stops at the capacity, so an unterminated buffer is reported instead of being
      // read past its end.
      const void* nul = std::memchr(src, 0, static_cast<size_t>(cap));
      if (nul == nullptr) {
        AppendError("has NO sapce for string's null: length<%d> buffer_size<%d>, start<%p> end<%p> custom_size<%u>)",
                    static_cast<int>(cap), static_cast<int>(cap), static_cast<const void*>(src),
                    static_cast<const void*>(src + cap), static_cast<unsigned>(custom));
        AppendEntrySuffix(L.meta, e, __LINE__);
        return KDX_ERR_STRING_LENGTH;
      }
      // The terminator counts: "abc" gives 4 and an empty string gives 1.
      bytes = static_cast<const u8*>(nul) - src + 1;
    } else {
      // Wide text is measured in 2-byte units and ends at the first unit with both bytes zero. An
      // odd last byte of the capacity is ignored.
      const int64_t units = cap / 2;
      int64_t k = 0;
      while (k < units && (src[2 * k] | src[2 * k + 1]) != 0) ++k;
      // True when no terminator was found. With a capacity of 7 there are 3 whole units; if none
      // is zero, k is 3 and 2 * 3 + 2 = 8 exceeds 7.
      if (2 * k + 2 > cap) {
        AppendError("has NO sapce for wstring's null: length<%d> buffer_size<%d>, start<%p> end<%p> custom_size<%u>)",
                    static_cast<int>(2 * k), static_cast<int>(cap), static_cast<const void*>(src),
                    static_cast<const void*>(src + cap), static_cast<unsigned>(custom));
        AppendEntrySuffix(L.meta, e, __LINE__);
        return KDX_ERR_STRING_LENGTH;
      }
      bytes = 2 * k + 2;
    }
    // Covers prefix and text together before either is written, so a string that does not fit
    // leaves no partial output and the cursor stays at its start.
    if (!NetHas(cursor_, prefix + bytes)) {
      AppendError("net-buffer NOT enough: real_len<%d> sizeinfo_size<%u> net_start<%p> net_end<%p>",
                  static_cast<int>(bytes), static_cast<unsigned>(prefix), static_cast<void*>(net_ + cursor_),
                  static_cast<void*>(net_ + netLen_));
      AppendEntrySuffix(L.meta, e, __LINE__);
      return KDX_ERR_NET_BUFF;
    }
    const uint64_t limit = LengthLimit(prefix);
    if (static_cast<uint64_t>(bytes) > limit) {
      AppendError("sizeinfo numeric overflow: real_value<%d> value_limit<%u>", static_cast<int>(bytes),
                  static_cast<unsigned>(limit));
      AppendEntrySuffix(L.meta, e, __LINE__);
      return KDX_ERR_SIZEINFO_OVERFLOW;
    }
    WriteBig(net_ + cursor_, prefix, static_cast<uint64_t>(bytes));
    CopyBytes(net_ + cursor_ + prefix, src, bytes);
    cursor_ += prefix + bytes;
    // The capacity is also the distance to the next element. Without a custom size the first
    // string takes the rest of the host area: with 100 bytes and a start at 40, the capacity is
    // 60, the next element starts at 100 with capacity 0, and it fails.
    elem += cap;
  }
  return 0;
}

int Walker::UnpackString(const Level& L, const u8* e, int32_t n, bool wide) {
  const int32_t custom = E(e, kdx::ent::CustomSize);
  const int32_t prefix = E(e, kdx::ent::LengthSize);
  // Lengths count the terminator, so even an empty string has 1 byte, or 2 when wide. A length of
  // 0 is malformed.
  const int64_t minLen = wide ? 2 : 1;
  int64_t elem = L.hostBase + E(e, kdx::ent::HostOffset);
  for (int32_t i = 0; i < n; ++i) {
    int64_t cap = 0;
    if (int rc = StringCapacity(L, e, elem, n - i, &cap); rc != 0) return rc;
    u8* const start = net_ + cursor_;
    // The comparison is strict, so at least one byte must follow the prefix.
    if (!(prefix >= 0 && prefix < netLen_ - cursor_)) {
      AppendError("net-buffer NOT enough: expect end<%p> > (start<%p> + sizeinfo<%u>)", static_cast<void*>(net_ + netLen_),
                  static_cast<void*>(start), static_cast<unsigned>(prefix));
      AppendEntrySuffix(L.meta, e, __LINE__);
      return KDX_ERR_NET_BUFF;
    }
    const uint64_t len = ReadBig(start, prefix);
    if (len < static_cast<uint64_t>(minLen)) {
      if (wide) {
        AppendError("net-buffer wstring length error: expect length<%d> >= min_wstring_len<2>, start<%p>, sizeinfo<%u>)",
                    static_cast<int>(len), static_cast<void*>(start), static_cast<unsigned>(prefix));
      } else {
        AppendError("net-buffer string length error: expect length<%d> >= min_string_len<1>, start<%p>, sizeinfo<%u>)",
                    static_cast<int>(len), static_cast<void*>(start), static_cast<unsigned>(prefix));
      }
      AppendEntrySuffix(L.meta, e, __LINE__);
      return KDX_ERR_NET_BUFF;
    }
    // Compared as unsigned, so a huge 8-byte length is refused here, before it is converted to a
    // signed value below.
    if (len > static_cast<uint64_t>(netLen_ - cursor_ - prefix)) {
      AppendError("net-buffer NOT enough: expect (end<%p> - start<%p>) >= (length<%d> + sizeinfo<%u>)",
                  static_cast<void*>(net_ + netLen_), static_cast<void*>(start), static_cast<int>(len),
                  static_cast<unsigned>(prefix));
      AppendEntrySuffix(L.meta, e, __LINE__);
      return KDX_ERR_NET_BUFF;
    }
    const int64_t L64 = static_cast<int64_t>(len);
    // The terminator is part of the length, so a custom size of 16 holds at most 15 characters
    // plus the zero.
    if (L64 > cap) {
      AppendError(wide ? "wstring length error: real_len<%d> available_len<%d> net_start<%p> net_end<%p> custom_size<%u>"
                       : "string length error: real_len<%d> available_len<%d> net_start<%p> net_end<%p> custom_size<%u>",
                  static_cast<int>(L64), static_cast<int>(cap), static_cast<void*>(start),
                  static_cast<void*>(net_ + netLen_), static_cast<unsigned>(custom));
      AppendEntrySuffix(L.meta, e, __LINE__);
      return KDX_ERR_STRING_LENGTH;
    }
    const u8* body = start + prefix;
    if (!wide) {
      // The index is valid because the length is known to be at least 1 here. The terminator is
      // checked before the copy, so an unterminated string does not reach the host struct.
      if (body[L64 - 1] != 0) {
        AppendError("string from net-buffer format error: expect last_char_of_string<%d> is null_char<0>, net_start<%p> length<%d> sizeinfo<%u>",
                    static_cast<int>(static_cast<signed char>(body[L64 - 1])), static_cast<void*>(start),
                    static_cast<int>(L64), static_cast<unsigned>(prefix));
        AppendEntrySuffix(L.meta, e, __LINE__);
        return KDX_ERR_STRING_LENGTH;
      }
    } else {
      // Units travel in host order; an odd byte count cannot end in a whole zero unit.
      uint16_t last = 0;
      // The length is at least 2 here, so this stays within the text. memcpy copes with a unit at
      // an odd address.
      std::memcpy(&last, body + L64 - 2, 2);
      if (last != 0 || (L64 & 1) != 0) {
        AppendError("wstring from net-buffer format error: expect last_char_of_wstring<%hu> is null_wchar<0>, net_start<%p> length<%d> sizeinfo<%u>",
                    last, static_cast<void*>(start), static_cast<int>(L64), static_cast<unsigned>(prefix));
        AppendEntrySuffix(L.meta, e, __LINE__);
        return KDX_ERR_STRING_LENGTH;
      }
    }
    // Copied without reversing bytes, for wide text as well, matching PackString. Host bytes
    // behind the terminator keep their former content.
    CopyBytes(host_ + elem, body, L64);
    cursor_ += prefix + L64;
    elem += cap;
  }
  return 0;
}

// An entry newer than the data: its host elements get the default value or zeros.
int Walker::FillAbsent(const Level& L, const u8* e) {
  // The element count still comes from the host struct, so an array is filled only up to its refer
  // value and elements beyond that stay as they are. No net bytes are consumed.
  int32_t n = 0;
  if (int rc = ReferCount(L, e, &n); rc != 0) return rc;
  if (n <= 0) return 0;
  const int64_t hpos = L.hostBase + E(e, kdx::ent::HostOffset);
  const int32_t custom = E(e, kdx::ent::CustomSize);
  const int32_t type = E(e, kdx::ent::TypeCode);
  const bool isString = type == kdx::kTypeString || type == kdx::kTypeWString;
  const int64_t span = custom > 0 ? custom : E(e, kdx::ent::HostUnitSize);
  const int32_t defSize = E(e, kdx::ent::DefaultSize);
  const int32_t defOff = E(e, kdx::ent::DefaultOffset);
  if (defSize > 0 && defOff >= 0) {
    // A string element spans its capacity: the custom size, or the rest of the host area.
    const int64_t unit = !isString ? E(e, kdx::ent::HostUnitSize) : custom > 0 ? custom : hostLen_ - hpos;
    // A default larger than one element would run into the next one, so it is refused. A string
    // array without a custom size also fails for more than one element, since its unit is already
    // the whole rest of the host area.
    if (unit < defSize || !HostHas(hpos, unit * n)) return KDX_ERR_HOST_BUFF;
    const u8* def = DataArea(L.meta) + defOff;
    // The default is copied as stored, without a byte swap, so it must already be in host form.
    // With a unit of 4 and n 3 it lands at offsets 0, 4 and 8; bytes of a unit beyond the
    // default's size are left alone.
    for (int32_t i = 0; i < n; ++i) std::memcpy(host_ + hpos + unit * i, def, static_cast<size_t>(defSize));
    return 0;
  }
  if (!HostHas(hpos, span * n)) return KDX_ERR_HOST_BUFF;
  std::memset(host_ + hpos, 0, static_cast<size_t>(span * n));
  return 0;
}

// Version of the data of a record starting at `dataStart`: its version indicator, or
// `inherited` when it has none, holds 0 or lies past the input.
int32_t Walker::UnpackDataVersion(const u8* meta, int64_t dataStart, int32_t inherited) {
  // Looks ahead in the net data, because the version must be known before the first entry is
  // walked: it decides which entries the data contains.
  const int32_t size = M(meta, kdx::meta::VersionIndicatorSize);
  if (size == 0) return inherited;
  const int64_t pos = dataStart + M(meta, kdx::meta::VersionIndicatorNetOffset);
  if (!NetHas(pos, size)) return inherited;
  const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(ReadBig(net_ + pos, size > 8 ? 8 : size)));
  return v == 0 ? inherited : v;
}

// Version checks of a level about to walk an instance. Pack writes the cut-off into the
// record's version indicator; unpack reads the instance's data version from it.
int Walker::EnterInstance(Level& L, bool packing) {
  // Must run after BeginInstance has set netStart and before the instance's first entry.
  const bool nested = depth_ > 0;
  if (packing) {
    // Unions get no version of their own; they use the one handed down from the enclosing level.
    if (M(L.meta, kdx::meta::Type) != kdx::kMetaStruct) return 0;
    return WriteVersionIndicator(L.meta, L.hostBase, L.version);
  }
  if (!nested) return 0;  // level 1's data version is settled before the walk
  // Settled for each instance, so elements of one array may carry different versions. Without a
  // usable indicator the enclosing level's version applies.
  L.version = UnpackDataVersion(L.meta, L.netStart, stack_[depth_ - 1].version);
  const int32_t base = M(L.meta, kdx::meta::BaseVersion);
  const int32_t minVer = M(L.meta, kdx::meta::VersionIndicatorMinVersion);
  // Data older than the type's base version, or than the first version that had an indicator,
  // cannot be interpreted with this meta.
  if (L.version < base || L.version < minVer) {
    AppendError("invalid cut-off version: expect cut-off version<%d> NOT less than max(base_ver<%d>, min_ver<%d>) about meta<%s>",
                L.version, base, minVer, MetaName(L.meta));
    return KDX_ERR_CUTOFF_VERSION;
  }
  return 0;
}

int Walker::Walk(const u8* top, int32_t version, bool packing) {
  // One loop serves both directions. Each pass either handles the next entry of the deepest level
  // or, when that level has run out of entries, finishes the instance and moves to the next one or
  // back to the parent. A struct or union entry pushes a level. The first error ends the walk,
  // leaving cursor_ and failHost_ where it stopped.
  depth_ = 0;
  stack_[0] = Level{top, nullptr, 1, 0, M(top, kdx::meta::EntryCount), 0, 0, 0, -1, 0, version};
  if (int rc = BeginInstance(stack_[0], nullptr); rc != 0) return rc;
  if (int rc = EnterInstance(stack_[0], packing); rc != 0) return rc;
  for (;;) {
    Level& L = stack_[depth_];
    if (L.index < L.end) {
      // The index moves on before the entry is handled, so when a nested level is popped the
      // parent continues with its next entry.
      const u8* e = EntryAt(L.meta, L.index++);
      // Noted before any check, so a failed walk can report the host offset of the entry it was
      // working on.
      failHost_ = L.hostBase + E(e, kdx::ent::HostOffset);
      const uint16_t flags = EFlags(e);
      // Entries without I/O are skipped in both directions; on unpack they get no default either,
      // so the host keeps what it had.
      if ((flags & kdx::kFlagNoIo) != 0) continue;
      // Tested before the refer count and the type, since an entry the data does not contain must
      // not use up net bytes. Packing at version 3 leaves out an entry added in version 5.
      if (E(e, kdx::ent::Version) > L.version) {
        // Not in the data: unpack gives the host elements their default.
        if (!packing) {
          if (int rc = FillAbsent(L, e); rc != 0) return rc;
        }
        continue;
      }
      if ((flags & kdx::kFlagPointer) != 0) {
        AppendError("pointer entry not supported: entry<%s> of meta<%s>", EntryName(L.meta, e), MetaName(L.meta));
        return KDX_ERR_UNSUPPORTED_TYPE;
      }
      int32_t n = 0;
      if (int rc = ReferCount(L, e, &n); rc != 0) return rc;
      // An empty array takes no room in the net data, not even for a length.
      if (n == 0) continue;
      const int32_t type = E(e, kdx::ent::TypeCode);
      if (type == kdx::kTypeString || type == kdx::kTypeWString) {
        const bool wide = type == kdx::kTypeWString;
        if (int rc = packing ? PackString(L, e, n, wide) : UnpackString(L, e, n, wide); rc != 0) return rc;
        continue;
      }
      if (type != kdx::kTypeStruct && type != kdx::kTypeUnion) {
        if (int rc = CopySimple(L, e, n, packing); rc != 0) return rc;
        continue;
      }
      // depth_ counts from 0, so at most KDX_MAX_LEVEL levels are open, the top record included.
      // This also stops a type that contains itself.
      if (depth_ + 1 >= KDX_MAX_LEVEL) return KDX_ERR_TOO_DEEP;
      const u8* tm = TypeMeta(L.meta, e);
      int32_t first = 0;
      int32_t end = M(tm, kdx::meta::EntryCount);
      if (type == kdx::kTypeUnion) {
        int err = 0;
        // The member is chosen once, before the level is pushed, so all instances of a union array
        // use the same member.
        if (!Choose(L, e, &first, &err)) {
          if (err != 0) return err;
          continue;
        }
        end = first + 1;
      }
      // When packing, the indicator is written with the enclosing version, so a type whose
      // indicator needs a later version is refused up front. On unpack the check waits until
      // EnterInstance has read the instance's version.
      if (packing && M(tm, kdx::meta::VersionIndicatorMinVersion) > L.version) {
        AppendError("invalid cut-off version: expect a_iVersion<%d> NOT less than min_ver<%d> of meta<%s>'s versionindicator",
                    L.version, M(tm, kdx::meta::VersionIndicatorMinVersion), MetaName(tm));
        return KDX_ERR_CUTOFF_VERSION;
      }
      const int64_t hostBase = L.hostBase + E(e, kdx::ent::HostOffset);
      const int32_t ver = L.version;
      Level& C = stack_[++depth_];
      // The level starts with the enclosing version; on unpack EnterInstance may replace it.
      // lenPos starts at -1, meaning no length.
      C = Level{tm, e, n, first, end, first, hostBase, 0, -1, 0, ver};
      if (int rc = BeginInstance(C, &stack_[depth_ - 1]); rc != 0) return rc;
      if (int rc = EnterInstance(C, packing); rc != 0) return rc;
      continue;
    }
    failHost_ = L.hostBase;
    if (int rc = packing ? FinishInstancePack(L) : FinishInstanceUnpack(L); rc != 0) return rc;
    // `remaining` includes the current instance: with n = 3 this leaves 2, then 1, then 0, and
    // only the last ends the level.
    if (--L.remaining > 0) {
      if (cursor_ > netLen_) {
        AppendError("net-buffer NOT enough: pszNetStart<%p> pszNetEnd<%p> entry<%s> meta<%s> unpacked_entry_count<%d>",
                    static_cast<void*>(net_), static_cast<void*>(net_ + netLen_),
                    L.entry != nullptr ? EntryName(stack_[depth_ - 1].meta, L.entry) : "", MetaName(L.meta), L.index);
        return KDX_ERR_NET_BUFF;
      }
      // Host array elements lie HostSize bytes apart, however many net bytes each one used.
      L.hostBase += M(L.meta, kdx::meta::HostSize);
      L.index = L.first;
      if (int rc = BeginInstance(L, depth_ > 0 ? &stack_[depth_ - 1] : nullptr); rc != 0) return rc;
      if (int rc = EnterInstance(L, packing); rc != 0) return rc;
      continue;
    }
    if (depth_ == 0) return 0;
    --depth_;
  }
}

bool CheckArgs(const u8* meta, KdxBuffer* a, KdxBuffer* b) {
  // The null test on meta comes first because the type is read through it. A union cannot be the
  // top record, since no enclosing struct holds its selector.
  if (meta == nullptr || M(meta, kdx::meta::Type) == kdx::kMetaUnion || a == nullptr || b == nullptr) {
    AppendError("invalid parameters: a_pstMeta<%p>==NULL or a_pstMeta->iType==KDX_TYPE_UNION or a_pstNext<%p>==NULL or a_pstHost<%p>==NULL",
                static_cast<const void*>(meta), static_cast<void*>(a), static_cast<void*>(b));
    return false;
  }
  return true;
}

bool CheckBuffers(KdxBuffer* net, KdxBuffer* host) {
  if (net->pszBuff == nullptr || net->iBuff == 0 || host->pszBuff == nullptr || host->iBuff == 0) {
    AppendError("invalid parameters: a_pstNet->pszBuff<%p>==NULL or a_pstNet->iBuff<%u><=0 or a_pstHost->pszBuff<%p>==NULL or a_pstHost->iBuff<%u><=0",
                static_cast<void*>(net->pszBuff), net->iBuff, static_cast<void*>(host->pszBuff), host->iBuff);
    return false;
  }
  return true;
}

// Bad parameters: the descriptors given report nothing written and nothing covered.
int RefuseParams(KdxBuffer* net, KdxBuffer* host) {
  if (net != nullptr) net->iBuff = 0;
  if (host != nullptr) host->iBuff = 0;
  return KDX_ERR_INVALID_PARAM;
}

// Host offset where a failed walk stopped, within the host area.
uint32_t FailedHostBytes(int64_t at, uint32_t hostLen) {
  // Clamps to [0, hostLen], because a failing entry may lie past the caller's buffer.
  if (at < 0) return 0;
  return at < static_cast<int64_t>(hostLen) ? static_cast<uint32_t>(at) : hostLen;
}

uint32_t SuccessHostBytes(const u8* meta, uint32_t hostLen) {
  const int32_t size = M(meta, kdx::meta::HostSize);
  // Reports the size of the host struct, but no more than the buffer given. A buffer shorter than
  // the struct can still succeed if the entries walked all fit into it.
  return size >= 0 && static_cast<uint32_t>(size) < hostLen ? static_cast<uint32_t>(size) : hostLen;
}

}  // namespace

char* KdxCodec::ErrorBuffer() {
  // Restores the final terminator in case a caller overwrote it through the returned pointer;
  // AppendError's strlen depends on it.
  if (g_errorBuffer[KDX_ERRBUF_SIZE - 1] != '\0') g_errorBuffer[KDX_ERRBUF_SIZE - 1] = '\0';
  return g_errorBuffer;
}

// Not reset by a later successful lookup, so it means something only right after FindMeta has
// returned null.
int KdxCodec::LastError() { return g_lastError; }

int KdxCodec::Pack(LPKDXMETA pMeta, KdxBuffer* net, KdxBuffer* host, int version) {
  // Clears the text of an earlier call on this thread, because AppendError only adds to it.
  ErrorBuffer()[0] = '\0';
  const u8* meta = Bytes(pMeta);
  if (!CheckArgs(meta, net, host) || !CheckBuffers(net, host)) return RefuseParams(net, host);
  const int32_t cur = M(meta, kdx::meta::CurrentVersion);
  const int32_t base = M(meta, kdx::meta::BaseVersion);
  // 0 asks for the newest version, and anything newer than the meta is lowered to it. With current
  // version 7 and base 3, both 0 and 9 become 7, and 2 is refused below.
  if (version == 0 || version > cur) version = cur;
  if (version < base) {
    AppendError("invalid parameter: expect a_iVersion<%d> NOT less than base_version<%d> of meta<%s>", version, base,
                MetaName(meta));
    net->iBuff = 0;
    host->iBuff = 0;
    return KDX_ERR_CUTOFF_VERSION;
  }
  const int32_t minVer = M(meta, kdx::meta::VersionIndicatorMinVersion);
  // An indicator introduced at a later version could not be present in data cut off before it, so
  // the receiver would have no field to read.
  if (M(meta, kdx::meta::VersionIndicatorSize) != 0 && version < minVer) {
    AppendError("invalid parameter: expect a_iVersion<%d> NOT less than min_ver<%d> of meta<%s>'s versionindicator",
                version, minVer, MetaName(meta));
    net->iBuff = 0;
    host->iBuff = 0;
    return KDX_ERR_CUTOFF_VERSION;
  }
  const uint32_t hostLen = host->iBuff;
  Walker w(reinterpret_cast<u8*>(host->pszBuff), hostLen, reinterpret_cast<u8*>(net->pszBuff), net->iBuff);
  const int rc = w.Walk(meta, version, true);
  // iBuff goes in as the capacity and comes back as the bytes written. After an error it holds the
  // bytes produced up to that point, so the return code must be checked first.
  net->iBuff = static_cast<uint32_t>(w.cursor());
  host->iBuff = rc == 0 ? SuccessHostBytes(meta, hostLen) : FailedHostBytes(w.failHost(), hostLen);
  return rc;
}

int KdxCodec::Unpack(LPKDXMETA pMeta, KdxBuffer* host, KdxBuffer* net, int version) {
  const u8* meta = Bytes(pMeta);
  if (!CheckArgs(meta, net, host) || !CheckBuffers(net, host)) return RefuseParams(net, host);
  const int32_t cur = M(meta, kdx::meta::CurrentVersion);
  const int32_t base = M(meta, kdx::meta::BaseVersion);
  const int32_t minVer = M(meta, kdx::meta::VersionIndicatorMinVersion);
  const bool hasIndicator = M(meta, kdx::meta::VersionIndicatorSize) != 0;
  // `version` is only the assumed version of the data; a non-zero indicator in the record replaces
  // it below.
  if (version == 0 || version > cur) version = cur;
  if (version < base) {
    AppendError("invalid parameter: expect a_iVersion<%d> in [base_ver<%d>, cur_ver<%d>] of meta<%s>", version, base, cur,
                MetaName(meta));
    net->iBuff = 0;
    host->iBuff = 0;
    return KDX_ERR_CUTOFF_VERSION;
  }
  if (hasIndicator && version < minVer) {
    AppendError("invalid parameter: expect a_iVersion<%d> NOT less than min_ver<%d> of meta<%s>'s versionindicator",
                version, minVer, MetaName(meta));
    net->iBuff = 0;
    host->iBuff = 0;
    return KDX_ERR_CUTOFF_VERSION;
  }
  const uint32_t hostLen = host->iBuff;
  u8* netBytes = reinterpret_cast<u8*>(net->pszBuff);
  // Level 1 is settled here because EnterInstance does so only for nested levels.
  int32_t dataVersion = version;
  if (hasIndicator) {
    // The record's data starts after its length prefix, if it has one.
    const LengthInfo li = LengthOf(meta, nullptr);
    const int64_t dataStart = li.prefix ? li.size : 0;
    const int32_t size = M(meta, kdx::meta::VersionIndicatorSize);
    const int64_t pos = dataStart + M(meta, kdx::meta::VersionIndicatorNetOffset);
    // If the input is too short to hold the indicator, the assumed version stays and the walk
    // reports whatever is missing.
    if (pos >= 0 && size > 0 && size <= 8 && pos + size <= static_cast<int64_t>(net->iBuff)) {
      const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(ReadBig(netBytes + pos, size)));
      // 0 means the sender left the version unset, the same rule as in UnpackDataVersion.
      if (v != 0) dataVersion = v;
    }
    // Unlike the version argument, an indicator above the current version is refused and not
    // lowered.
    if (dataVersion < base || dataVersion > cur || dataVersion < minVer) {
      AppendError("invalid versionindicator value: expect indicator<%d> in [base_ver<%d>, cur_ver<%d>] and indicator<%d> NOT less than min_ver<%d> of meta<%s>'s versionindicator, a_iVersion<%d>",
                  dataVersion, base, cur, dataVersion, minVer, MetaName(meta), version);
      net->iBuff = 0;
      host->iBuff = 0;
      return KDX_ERR_VERSION_INDICATOR;
    }
  }
  Walker w(reinterpret_cast<u8*>(host->pszBuff), hostLen, netBytes, net->iBuff);
  const int rc = w.Walk(meta, dataVersion, false);
  // iBuff goes in as the length of the input and comes back as the bytes consumed, so a caller can
  // find data that follows the record.
  net->iBuff = static_cast<uint32_t>(w.cursor());
  host->iBuff = rc == 0 ? SuccessHostBytes(meta, hostLen) : FailedHostBytes(w.failHost(), hostLen);
  return rc;
}

LPKDXMETA KdxCodec::FindMeta(LPKDXLIB pLib, const char* name) {
  const u8* lib = Bytes(pLib);
  if (lib == nullptr || name == nullptr) return nullptr;
  // The layout constants hold for one build and platform width only, so nothing else in the
  // library is read before these match. This is the one failure that sets the last error.
  if (kdx::ReadU16(lib + kdx::hdr::Magic) != kdx::kMagic || kdx::ReadU16(lib + kdx::hdr::Build) != kdx::kBuild ||
      ReadI32(lib + kdx::hdr::PlatformBits) != kdx::kPlatformBits) {
    g_lastError = KDX_ERR_BUILD_VERSION;
    return nullptr;
  }
  // Offsets in the library count from behind the header, so the limit must leave the header out
  // too.
  const int64_t dataLen = static_cast<int64_t>(ReadI32(lib + kdx::hdr::LibSize)) - kdx::kHeaderSize;
  const int64_t count = ReadI32(lib + kdx::hdr::MetaCount);
  const int64_t index = ReadI32(lib + kdx::hdr::NameIndexOffset);
  // Done in 64 bits so that a large count cannot wrap around; once this holds, each index record
  // lies within the data.
  if (dataLen <= 0 || count <= 0 || index < 0 || index + count * kdx::kIndexRecordSize > dataLen) return nullptr;
  const u8* data = lib + kdx::kHeaderSize;
  const size_t nameLen = std::strlen(name);
  int64_t lo = 0;
  int64_t hi = count - 1;
  // Binary search over the name index, whose records must be sorted by name as unsigned bytes. A
  // record starts with the name offset, followed at byte 4 by the meta offset.
  while (lo <= hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    const u8* rec = data + index + mid * kdx::kIndexRecordSize;
    const int64_t nameOff = ReadI32(rec);
    if (nameOff < 0 || nameOff >= dataLen) return nullptr;
    // Byte-wise comparison, bounded by the end of the library.
    const u8* s = data + nameOff;
    const int64_t room = dataLen - nameOff;
    int cmp = 0;
    for (int64_t i = 0;; ++i) {
      // Past its end the name reads as 0, which sorts before any other byte: "ab" against "abc"
      // differs at index 2, 0 against 'c', and the search goes left.
      const int a = i < static_cast<int64_t>(nameLen) ? static_cast<u8>(name[i]) : 0;
      if (i >= room) return nullptr;
      const int b = s[i];
      if (a != b) {
        cmp = a < b ? -1 : 1;
        break;
      }
      // Both bytes are 0 here, so both strings ended together and cmp stays 0.
      if (a == 0) break;
    }
    if (cmp == 0) {
      const int64_t metaOff = ReadI32(rec + 4);
      // Only the meta's header is checked against the library's size, not the entries behind it.
      // The pointer returned points into the library, so it is valid only as long as the library
      // is.
      if (metaOff < 0 || metaOff + kdx::kMetaHeaderSize > dataLen) return nullptr;
      return reinterpret_cast<LPKDXMETA>(data + metaOff);
    }
    if (cmp < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return nullptr;
}

int KdxCodec::GetMetaVersion(LPKDXMETA meta) {
  return meta == nullptr ? -1 : M(Bytes(meta), kdx::meta::CurrentVersion);
}

int KdxCodec::GetMetaHostSize(LPKDXMETA meta) {
  return meta == nullptr ? -1 : M(Bytes(meta), kdx::meta::HostSize);
}

const char* KdxCodec::GetMetaName(LPKDXMETA meta) {
  return meta == nullptr ? "" : MetaName(Bytes(meta));
}

int KdxCodec::GetEntryCount(LPKDXMETA meta) {
  return meta == nullptr ? 0 : M(Bytes(meta), kdx::meta::EntryCount);
}

LPKDXENTRY KdxCodec::GetEntryAt(LPKDXMETA meta, int index) {
  // The null test must come first: for a null meta GetEntryCount would return 0, but EntryAt needs
  // a real address.
  if (meta == nullptr || index < 0 || index >= GetEntryCount(meta)) return nullptr;
  return reinterpret_cast<LPKDXENTRY>(EntryAt(Bytes(meta), index));
}

int KdxCodec::GetEntryHostSize(LPKDXENTRY pEntry) {
  return pEntry == nullptr ? -1 : E(Bytes(pEntry), kdx::ent::HostSize);
}

LPKDXMETA KdxCodec::GetEntryTypeMeta(LPKDXENTRY pEntry) {
  if (pEntry == nullptr) return nullptr;
  const u8* entry = Bytes(pEntry);
  const int32_t type = E(entry, kdx::ent::TypeCode);
  // Only structs and unions have a type meta; for other types the offset is not used.
  if (type != kdx::kTypeUnion && type != kdx::kTypeStruct) return nullptr;
  // An entry stores its distance from the start of its meta, so subtracting it finds the meta
  // without the caller passing it. This works only for entries still in place inside their
  // library.
  const u8* meta = entry - E(entry, kdx::ent::OffsetInMeta);
  return reinterpret_cast<LPKDXMETA>(TypeMeta(meta, entry));
}

LPKDXENTRY KdxCodec::SelectUnionEntry(LPKDXMETA meta, int32_t selector) {
  if (meta == nullptr || M(Bytes(meta), kdx::meta::Type) != kdx::kMetaUnion) return nullptr;
  // Uses the same choice as the walk but without its version test, so a member newer than some
  // data version can be returned.
  const int32_t member = ChooseMember(Bytes(meta), selector);
  return member < 0 ? nullptr : reinterpret_cast<LPKDXENTRY>(EntryAt(Bytes(meta), member));
}

const char* KdxCodec::GetEntryName(LPKDXENTRY pEntry) {
  if (pEntry == nullptr) return "";
  const u8* entry = Bytes(pEntry);
  // The name offset counts from the data area, which only the meta can locate, so the meta is
  // recovered first.
  const u8* meta = entry - E(entry, kdx::ent::OffsetInMeta);
  return EntryName(meta, entry);
}
