// KDX codec: converts records between their host form and their big-endian network form,
// guided by the record's meta in a metadata library image.
#pragma once

#include <cstdint>

// Opaque views into a metadata library image; never defined, only pointed at.
struct KdxLib;
struct KdxMeta;
struct KdxEntry;

typedef const KdxLib* LPKDXLIB;
typedef const KdxMeta* LPKDXMETA;
typedef const KdxEntry* LPKDXENTRY;

// Buffer descriptor: iBuff is a capacity on entry and the bytes used on return.
struct KdxBuffer {
  char* pszBuff;
  uint32_t iBuff;
};

constexpr int32_t KdxErrorCode(int n) { return static_cast<int32_t>(0x82010400u + static_cast<uint32_t>(n)); }

inline constexpr int32_t KDX_SUCCESS = 0;
inline constexpr int32_t KDX_ERR_CUTOFF_VERSION = KdxErrorCode(1);
inline constexpr int32_t KDX_ERR_NET_BUFF = KdxErrorCode(2);
inline constexpr int32_t KDX_ERR_REFER = KdxErrorCode(3);
inline constexpr int32_t KDX_ERR_TOO_DEEP = KdxErrorCode(4);
inline constexpr int32_t KDX_ERR_UNSUPPORTED_TYPE = KdxErrorCode(5);
inline constexpr int32_t KDX_ERR_STRING_LENGTH = KdxErrorCode(6);
inline constexpr int32_t KDX_ERR_HOST_BUFF = KdxErrorCode(7);
inline constexpr int32_t KDX_ERR_BUILD_VERSION = KdxErrorCode(89);
inline constexpr int32_t KDX_ERR_INVALID_PARAM = KdxErrorCode(104);
inline constexpr int32_t KDX_ERR_VERSION_INDICATOR = KdxErrorCode(112);
inline constexpr int32_t KDX_ERR_SIZEINFO_OVERFLOW = KdxErrorCode(121);

inline constexpr int KDX_MAX_LEVEL = 32;
inline constexpr int KDX_ERRBUF_SIZE = 1024;

class KdxCodec {
 public:
  // Meta of the record named `name`, or null (missing library or name, wrong library header).
  static LPKDXMETA FindMeta(LPKDXLIB lib, const char* name);

  // Packs `host` (iBuff = readable host bytes) into `net` (iBuff = capacity) at the cut-off
  // `version` (0 = current). Returns 0 or an error code; both iBuff are overwritten with the
  // bytes written / host bytes covered, also on failure.
  static int Pack(LPKDXMETA meta, KdxBuffer* net, KdxBuffer* host, int version);

  // Unpacks `net` (iBuff = bytes available) into `host` (iBuff = its size). Host bytes that no
  // entry covers are left untouched. Returns 0 or an error code; lengths as for Pack.
  static int Unpack(LPKDXMETA meta, KdxBuffer* host, KdxBuffer* net, int version);

  static int GetMetaVersion(LPKDXMETA meta);   // currentVersion, -1 for none
  static int GetMetaHostSize(LPKDXMETA meta);  // host bytes of the record, -1 for none
  static const char* GetMetaName(LPKDXMETA meta);
  static int GetEntryCount(LPKDXMETA meta);
  static LPKDXENTRY GetEntryAt(LPKDXMETA meta, int index);  // null when out of range
  static const char* GetEntryName(LPKDXENTRY entry);
  static int GetEntryHostSize(LPKDXENTRY entry);  // host bytes of the entry, -1 for none
  // The record of a struct or union entry; null for other types.
  static LPKDXMETA GetEntryTypeMeta(LPKDXENTRY entry);
  // The member of union `meta` that `selector` chooses; null when none is chosen or `meta` is no
  // union.
  static LPKDXENTRY SelectUnionEntry(LPKDXMETA meta, int32_t selector);

  static const char* ErrorText(int code);
  // The calling thread's diagnostic text of its last failures, NUL-terminated,
  // KDX_ERRBUF_SIZE bytes.
  static char* ErrorBuffer();
  // The calling thread's last lookup error: set only by FindMeta when a library header does
  // not match.
  static int LastError();
};
