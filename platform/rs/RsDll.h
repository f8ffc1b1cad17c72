// Exports of the presence library "rs.dll" (C calling convention), and the recording surface of
// its stand-in that tests look up by name.
#pragma once
#include <cstdint>

// The presence block: at most 128 bytes, `length` of them used.
using PutRSInfoFn = void (*)(int32_t first, int32_t second, int32_t length, const unsigned char* block);
using ClearRSInfoFn = void (*)(int32_t first, int32_t second);

// Stand-in only: "RsRecordCount" and "RsGetRecord" (index; kind 1 put, 2 clear; the 128-byte
// block as received, zero beyond the used length) and "RsClearRecords".
struct RsRecord {
  int32_t kind;
  int32_t first;
  int32_t second;
  int32_t length;
  unsigned char block[128];
};
using RsRecordCountFn = int32_t (*)();
using RsGetRecordFn = int32_t (*)(int32_t index, RsRecord* out);
using RsClearRecordsFn = void (*)();
