// The catalogue expanded once: the generated classes' bodies, the checks of every row against
// its record and class, and the rows the program reads.
#include "GameSource/ZQGameLib/tables/GeTableCatalogue.h"

#include <cstring>
#include <type_traits>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

// ---- bodies of the generated classes (the destructor anchors each class's virtual table here)

#define GE_TABLE_BODY_INDEX_Int0(C, R, Id)
// The integer and text forms, and None, add nothing here: for those rows the generated class has
// only its destructor defined in this file.
#define GE_TABLE_BODY_INDEX_Int4(C, R, Id)
#define GE_TABLE_BODY_INDEX_Int8(C, R, Id)
#define GE_TABLE_BODY_INDEX_Text0(C, R, Id)
#define GE_TABLE_BODY_INDEX_None(C, R, Id)
// A generated class with this index gets a BuildIndex that reports success without building
// anything.
#define GE_TABLE_BODY_INDEX_Own(C, R, Id) \
  bool C::BuildIndex() { return true; }
// Names the template's BuildIndex explicitly, because an unqualified call would call the class's
// own override again without end.
#define GE_TABLE_BODY_INDEX_Int0Own(C, R, Id) \
  bool C::BuildIndex() { return GeIntKeyTable<R, Id>::BuildIndex(); }
// Writes the destructor out of line, then pastes the row's index word onto GE_TABLE_BODY_INDEX_ to
// choose whether a BuildIndex follows. A new index word therefore needs its own macro in that
// family, or the expansion does not compile.
#define GE_TABLE_BODY_Gen(C, R, Id, Index) \
  C::~C() = default;                       \
  GE_TABLE_BODY_INDEX_##Index(C, R, Id)
// Expands to nothing, so a handwritten class gets neither destructor nor BuildIndex from this
// file.
#define GE_TABLE_BODY_Hand(C, R, Id, Index)
// Picks the body by the class form. Row 1 (Gen, Int0) becomes
// GeDataEquipTable::~GeDataEquipTable() = default; and nothing else, while row 5 (Hand) leaves no
// code at all.
#define GE_DEFINE_TABLE_BODY(Id, File, R, RForm, Size, Index, C, CForm) GE_TABLE_BODY_##CForm(C, R, Id, Index)

// A class may stand in only one Gen row, since a second one would define its destructor twice.
GE_TABLE_CATALOGUE(GE_DEFINE_TABLE_BODY)

// ---- every row against its record and class

#define GE_CHECK_KEY_AT(R, Size, At)                                                        \
  static_assert((At) + 4 <= (Size) && kFieldPosition<R, ge_fields::KeyMember<R>()> == (At), \
                #R ": the key is the 32-bit field at its row's byte");
#define GE_CHECK_KEY_Int0(R, Size) GE_CHECK_KEY_AT(R, Size, 0)
#define GE_CHECK_KEY_Int0Own(R, Size) GE_CHECK_KEY_AT(R, Size, 0)
#define GE_CHECK_KEY_Int4(R, Size) GE_CHECK_KEY_AT(R, Size, 4)
#define GE_CHECK_KEY_Int8(R, Size) GE_CHECK_KEY_AT(R, Size, 8)
#define GE_CHECK_KEY_Text0(R, Size)                                                                  \
  static_assert(4 <= (Size) && std::is_same_v<ge_fields::MemberType<ge_fields::KeyMember<R>()>, GeRbinText>, \
                #R ": the key is the text of the first field");
#define GE_CHECK_KEY_Own(R, Size)
#define GE_CHECK_KEY_None(R, Size)
#define GE_CHECK_FILE_RECORD(R, Size, Index)                                       \
  static_assert(GeFileRecord<R> && kRecordFileSize<R> == (Size), #R ": a record has its row's size"); \
  GE_CHECK_KEY_##Index(R, Size)
#define GE_CHECK_RECORD_Gen(R, Size, Index) GE_CHECK_FILE_RECORD(R, Size, Index)
#define GE_CHECK_RECORD_Same(R, Size, Index) GE_CHECK_FILE_RECORD(R, Size, Index)
#define GE_CHECK_RECORD_Hand(R, Size, Index) GE_CHECK_FILE_RECORD(R, Size, Index)
#define GE_CHECK_RECORD_Memory(R, Size, Index) \
  static_assert(!GeFileRecord<R>, #R ": a record built in memory declares no file fields");
#define GE_CHECK_ROW(Id, File, R, RForm, Size, Index, C, CForm)                                  \
  static_assert(std::is_base_of_v<GE_TABLE_BASE_##Index(R, Id), C>, #C ": derives from its row's template"); \
  GE_CHECK_RECORD_##RForm(R, Size, Index)

GE_TABLE_CATALOGUE(GE_CHECK_ROW)

// ---- the rows

namespace {

// Each of these gives two initialisers at once, for index and keyAt, so the three integer forms
// share the kind Int and differ only in the byte: Int8 becomes GeTableIndex::Int, 8.
#define GE_ROW_INDEX_Int0 GeTableIndex::Int, 0
#define GE_ROW_INDEX_Int4 GeTableIndex::Int, 4
#define GE_ROW_INDEX_Int8 GeTableIndex::Int, 8
// Keeps a kind of its own, so a reader can tell that the class adds indexing beyond the integer
// key at byte 0.
#define GE_ROW_INDEX_Int0Own GeTableIndex::IntOwn, 0
#define GE_ROW_INDEX_Text0 GeTableIndex::Text, 0
#define GE_ROW_INDEX_Own GeTableIndex::Own, 0
#define GE_ROW_INDEX_None GeTableIndex::None, 0
// Gives three initialisers: readsFile, texts and textCount. The row stores a pointer into
// kRecordTextPositions<R>, not a copy, so that array must live as long as the rows do.
#define GE_ROW_FILE(R) true, kRecordTextPositions<R>.data(), uint32_t(kRecordTextPositions<R>.size())
#define GE_ROW_FILE_Gen(R) GE_ROW_FILE(R)
#define GE_ROW_FILE_Same(R) GE_ROW_FILE(R)
#define GE_ROW_FILE_Hand(R) GE_ROW_FILE(R)
// A record built in memory declares no file fields, so there are no text positions to point at.
#define GE_ROW_FILE_Memory(R) false, nullptr, 0
// Fills a GeTableRow by position. Row 15 becomes 15, "entity_common.rbin", "tagentity_common", 24,
// Int, 8, "AxDataEntityTable", true, the record's text positions and their count, and
// &NewTable<AxDataEntityTable>. The names come from the # operator, so they match the C++
// identifiers exactly. The trailing comma separates the rows in the array.
#define GE_CATALOGUE_ROW(Id, File, R, RForm, Size, Index, C, CForm) \
  GeTableRow{Id, File, #R, Size, GE_ROW_INDEX_##Index, #C, GE_ROW_FILE_##RForm(R), &NewTable<C>},

// Turns a class known at compile time into a plain function pointer that a row can hold; every
// instance has the same signature whatever C is. The conversion to the base pointer happens here,
// where C is a complete type, so users of the row need not know the class.
template <class C>
GeDataTableBase* NewTable() {
  return new C();
}


// Positions here are not table ids: element 0 is id 1, element 1 is id 2, but element 2 is id 4,
// and some rows have id -1. Look a row up by its fields, not by subscripting with an id.
const GeTableRow kCatalogueRows[] = {GE_TABLE_CATALOGUE(GE_CATALOGUE_ROW)};

}  // namespace

// The span is a view of the static array, so nothing is copied, and pointers to its rows stay good
// for as long as the program's static data does.
std::span<const GeTableRow> GeTableCatalogue() { return kCatalogueRows; }

// Matches the whole name with case, so "AxKFMTable" finds the row of id 122 while "axkfmtable"
// finds nothing. The result points into the static array and must not be freed.
const GeTableRow* FindTableRow(const char* className) {
  if (!className) return nullptr;
  // A linear walk that stops at the first match; the rows are not sorted by class name, so a
  // binary search would not work on them.
  for (const GeTableRow& row : kCatalogueRows)
    if (std::strcmp(row.className, className) == 0) return &row;
  return nullptr;
}
