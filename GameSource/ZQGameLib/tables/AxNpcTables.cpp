/*
 * Answers questions about an NPC or a monster given a (kind, id) pair, and finds monster speed
 * records by model name. A static getter builds a short-lived accessor through Create, which looks
 * up the row in the stored table for that kind; the accessor reads the row or, without one, gives
 * the base class's answer. No accessor or row is kept between calls, so every getter repeats the
 * lookup. The speed index uses one key function for both building and searching, so names that
 * differ only in ASCII case meet.
 */
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"

#include <memory>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "platform/win32/wincrt.h"

namespace {

// Stored and searched names are cut at the same limit, so longer names that agree up to the cut
// share one key.
constexpr size_t kModelNameBytes = 1023;

// Runs one slot of a fresh accessor.
template <class F>
auto AskAccessor(int32_t kind, int32_t id, F slot) {
  // The accessor is destroyed when this function returns. A slot may hand back a number, or a
  // pointer to table text or a constant, but not a pointer into the accessor itself.
  const std::unique_ptr<AxNpcTableProvider::AxBaseTable> accessor(AxNpcTableProvider::Create(kind, id));
  return slot(*accessor);
}

}  // namespace

std::string MonsterSpeedKey(const char* modelName) {
  // Building a string_view from a null pointer is undefined behaviour, so null becomes the empty
  // name.
  const std::string_view name(modelName ? modelName : "");
  return GbkToLowerAscii(GbkCut(name, kModelNameBytes));
}

AxDataMonsterSpeedTable::~AxDataMonsterSpeedTable() = default;

bool AxDataMonsterSpeedTable::BuildIndex() {
  // The index holds the addresses of rows, so it is emptied and refilled as a whole rather than
  // extended.
  m_byName.Clear();
  // Rows named "Wolf" and then "wolf" both give the key "wolf", and FindByName returns the first
  // of them.
  for (const tagmonster_speed& row : *this) m_byName.AddFirst(MonsterSpeedKey(row.modelName.Get()), &row);
  return true;
}

const tagmonster_speed* AxDataMonsterSpeedTable::FindByName(const char* modelName) const {
  return m_byName.FindRecord(MonsterSpeedKey(modelName));
}

AxNpcTableProvider::AxBaseTable::~AxBaseTable() = default;
AxNpcTableProvider::AxNpcTable::~AxNpcTable() = default;
AxNpcTableProvider::AxMonsterTable::~AxMonsterTable() = default;

// The qualified call bypasses virtual dispatch, so a null row gets the base default instead of
// entering this override again. The getters below follow the same pattern; the default is 0 here
// but -1 for GetValueB.
int32_t AxNpcTableProvider::AxNpcTable::GetValueA() const { return m_row ? m_row->valueA : AxBaseTable::GetValueA(); }
int32_t AxNpcTableProvider::AxNpcTable::GetValueB() const { return m_row ? m_row->valueB : AxBaseTable::GetValueB(); }
const char* AxNpcTableProvider::AxNpcTable::GetTitle() const {
  return m_row ? m_row->title.Get() : AxBaseTable::GetTitle();
}
const char* AxNpcTableProvider::AxNpcTable::GetTextA() const {
  return m_row ? m_row->textA.Get() : AxBaseTable::GetTextA();
}
const char* AxNpcTableProvider::AxNpcTable::GetTextB() const {
  return m_row ? m_row->textB.Get() : AxBaseTable::GetTextB();
}
const char* AxNpcTableProvider::AxNpcTable::GetName() const { return m_row ? m_row->name.Get() : AxBaseTable::GetName(); }

const char* AxNpcTableProvider::AxNpcTable::GetTalkText() const {
  if (!m_row) return AxBaseTable::GetTalkText();
  // For rand() results of 0 to 32767 the start is 0, 1 or 2: 10922 gives 0, 10923 gives 1 and
  // 21846 gives 2. The multiplication must come first, as dividing first would give 0 throughout
  // that range.
  const int32_t start = rand() * 3 / 32768;
  for (int32_t i = 0; i < 3; ++i) {
    // The index wraps, so a start of 2 tries 2, 0, 1. An empty text passes its turn to the next
    // one: with only the middle text empty, starts 1 and 2 both give the third text.
    const char* text = m_row->talk[(start + i) % 3].Get();
    if (text[0] != '\0') return text;
  }
  return kGeRbinEmptyText;
}

int32_t AxNpcTableProvider::AxNpcTable::GetAppearId() const {
  return m_row ? m_row->appearId : AxBaseTable::GetAppearId();
}
int32_t AxNpcTableProvider::AxNpcTable::GetAppearanceDecoId() const {
  return m_row ? m_row->appearDecoId : AxBaseTable::GetAppearanceDecoId();
}
int32_t AxNpcTableProvider::AxNpcTable::GetValueC() const { return m_row ? m_row->valueC : AxBaseTable::GetValueC(); }
double AxNpcTableProvider::AxNpcTable::GetInteractDistance() const {
  return m_row ? double(m_row->interactDistance) : AxBaseTable::GetInteractDistance();
}
const char* AxNpcTableProvider::AxNpcTable::GetHeadTitle() const {
  return m_row ? m_row->headTitle.Get() : AxBaseTable::GetHeadTitle();
}

// Monsters have no override for GetTextA, GetTextB, GetTalkText, GetInteractDistance or
// GetHeadTitle, so those answer empty text or 0.0 even when the row exists.
int32_t AxNpcTableProvider::AxMonsterTable::GetValueA() const {
  return m_row ? m_row->valueA : AxBaseTable::GetValueA();
}
int32_t AxNpcTableProvider::AxMonsterTable::GetValueB() const {
  return m_row ? m_row->valueB : AxBaseTable::GetValueB();
}
const char* AxNpcTableProvider::AxMonsterTable::GetTitle() const {
  return m_row ? m_row->title.Get() : AxBaseTable::GetTitle();
}
const char* AxNpcTableProvider::AxMonsterTable::GetName() const {
  return m_row ? m_row->name.Get() : AxBaseTable::GetName();
}
int32_t AxNpcTableProvider::AxMonsterTable::GetAppearId() const {
  return m_row ? m_row->appearId : AxBaseTable::GetAppearId();
}
int32_t AxNpcTableProvider::AxMonsterTable::GetAppearanceDecoId() const {
  return m_row ? m_row->appearDecoId : AxBaseTable::GetAppearanceDecoId();
}
bool AxNpcTableProvider::AxMonsterTable::IsCatchable() const {
  return m_row ? m_row->catchable != 0 : AxBaseTable::IsCatchable();
}
bool AxNpcTableProvider::AxMonsterTable::GetFlagB() const { return m_row ? m_row->flagB != 0 : AxBaseTable::GetFlagB(); }
int32_t AxNpcTableProvider::AxMonsterTable::GetValueC() const {
  return m_row ? m_row->valueC : AxBaseTable::GetValueC();
}

AxNpcTableProvider::AxBaseTable* AxNpcTableProvider::Create(int32_t kind, int32_t id) {
  if (kind == kNpcKind) {
    const GeNPCInfoTable* table = FindStoredTable<GeNPCInfoTable>();
    // A missing table or row still yields an accessor, one holding null. AskAccessor relies on
    // this when it dereferences the result unchecked.
    return new AxNpcTable(table ? table->FindRow(id) : nullptr);
  }
  const GeMonsterTypeData* table = FindStoredTable<GeMonsterTypeData>();
  return new AxMonsterTable(table ? table->FindRow(id) : nullptr);
}

int32_t AxNpcTableProvider::GetValueA(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.GetValueA(); });
}
const char* AxNpcTableProvider::GetTitle(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.GetTitle(); });
}
const char* AxNpcTableProvider::GetTextA(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.GetTextA(); });
}
const char* AxNpcTableProvider::GetTextB(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.GetTextB(); });
}
const char* AxNpcTableProvider::GetName(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.GetName(); });
}
// Each call draws a new random start, so two calls for one NPC may give different texts. Keep the
// returned pointer when the same text is needed twice.
const char* AxNpcTableProvider::GetTalkText(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.GetTalkText(); });
}
int32_t AxNpcTableProvider::GetAppearId(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.GetAppearId(); });
}
int32_t AxNpcTableProvider::GetAppearanceDecoId(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.GetAppearanceDecoId(); });
}
// Kind 2 answers false here and in GetFlagB, since AxNpcTable overrides neither.
bool AxNpcTableProvider::IsCatchable(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.IsCatchable(); });
}
bool AxNpcTableProvider::GetFlagB(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.GetFlagB(); });
}
int32_t AxNpcTableProvider::GetValueC(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.GetValueC(); });
}
float AxNpcTableProvider::GetInteractDistance(int32_t kind, int32_t id) {
  // The column is an integer passed on as a double; narrowing it to float stays exact up to
  // 16777216.
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return float(t.GetInteractDistance()); });
}
const char* AxNpcTableProvider::GetHeadTitle(int32_t kind, int32_t id) {
  return AskAccessor(kind, id, [](const AxBaseTable& t) { return t.GetHeadTitle(); });
}
