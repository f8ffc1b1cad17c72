// The common handler shapes as rows: forwarding (id -> a game system's operation with the body),
// result code (id, field offset, category: a negative code is shown as a game text) and event
// (id -> "FireEvent" with the event name and the record's fields). Row tables are bound with
// BindRows; each row gets its own handler function.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "net/NetSystem.h"

struct ForwardRow {
  int table;
  int id;
  void (*operation)(const NetMsgBody& body);
};

struct ResultCodeRow {
  int table;
  int id;
  uint16_t offset;   // the signed 32-bit result field
  int32_t category;  // -1 for server result codes
};

// One event value taken from the record.
struct EventField {
  enum Kind : uint8_t { kI32, kU32, kI16, kU16, kU8, kText, kId };
  Kind kind;
  uint16_t offset;
  uint16_t size = 0;  // kText: the field's bytes
};

struct EventRow {
  static constexpr size_t kMaxFields = 6;
  int table;
  int id;
  const char* event;
  uint8_t fieldCount;
  EventField fields[kMaxFields];
};

void RunForwardRow(const ForwardRow& row, const NetMsgBody& body);
// True when the code was negative (and shown).
bool RunResultCodeRow(const ResultCodeRow& row, const NetMsgBody& body);
void RunEventRow(const EventRow& row, const NetMsgBody& body);

template <const auto& Rows, auto Run>
struct HandlerRowBinder {
  template <size_t I>
  static void Handle(const void* body, int length) {
    Run(Rows[I], NetMsgBody(body, length));
  }
  template <size_t... I>
  static void Bind([[maybe_unused]] NetSystem& net, std::index_sequence<I...>) {
    (net.BindHandler(Rows[I].table, Rows[I].id, &Handle<I>), ...);
  }
};

// Binds every row of a row table (a namespace-scope array or std::array).
template <const auto& Rows, auto Run>
void BindRows(NetSystem& net) {
  HandlerRowBinder<Rows, Run>::Bind(net, std::make_index_sequence<std::size(Rows)>());
}

// The game's row tables.
void BindHandlerRows(NetSystem& net);
