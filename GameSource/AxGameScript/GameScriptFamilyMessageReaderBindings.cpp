// The family message reader of "GameScript": scripts take a tournament payload apart value by
// value, or make readers of their own (empty, a copy read from the start, or over given bytes).
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {
using R = UNION_INFO_MSG;

// A negative count, like one from 65536 on, leaves the reader empty.
void SetDataOf(R* reader, const uint8_t* bytes, int32_t count) { reader->SetData(count < 0 ? nullptr : bytes, uint32_t(count)); }
int32_t ReadSizeOf(const R* reader) { return int32_t(reader->ReadSize()); }
int32_t SizeRemainOf(const R* reader) { return int32_t(reader->Remaining()); }
void BeginOf(R* reader) { reader->Begin(); }
int32_t PopAsCharOf(R* reader) { return reader->PopAsChar(); }
int32_t PopAsWordOf(R* reader) { return reader->PopAsWord(); }
int32_t PopAsIntOf(R* reader) { return reader->PopAsInt(); }
AxIdType PopAsUIDOf(R* reader) { return reader->PopAsUID(); }
const char* PopAsStringOf(R* reader, int32_t count) { return reader->PopAsString(count); }
// A collected reader is rewound and emptied, then freed.
void DeleteReader(void* object) {
  R* reader = static_cast<R*>(object);
  reader->Begin();
  reader->SetData(nullptr, 0);
  delete reader;
}
}  // namespace

void DeclareGameScriptFamilyMessageReaderBindings(ScriptBindModuleDecl& m) {
  m.PointerType<uint8_t>("_p_unsigned_char", "FCHAR *|unsigned char *|UCHAR *|BYTE *|TBYTE *|UINT8 *|BOOLEAN *");
  m.Class<R>("UNION_INFO_MSG", "_p_UNION_INFO_MSG", "UNION_INFO_MSG *")
      .Constructors({ScriptBindNew<R>("UNION_INFO_MSG()"),
                     ScriptBindNew<R, const R*>("UNION_INFO_MSG(UNION_INFO_MSG const *)"),
                     ScriptBindNew<R, const uint8_t*, int32_t>("UNION_INFO_MSG(BYTE *,int)")})
      .Method<&SetDataOf>("SetData", "SetData(UNION_INFO_MSG *,BYTE *,int)")
      .Method<&ReadSizeOf>("ReadSize", "ReadSize(UNION_INFO_MSG *)")
      .Method<&SizeRemainOf>("SizeRemain", "SizeRemain(UNION_INFO_MSG *)")
      .Method<&BeginOf>("Begin", "Begin(UNION_INFO_MSG *)")
      .Method<&PopAsCharOf>("PopAsChar", "PopAsChar(UNION_INFO_MSG *)")
      .Method<&PopAsWordOf>("PopAsWord", "PopAsWord(UNION_INFO_MSG *)")
      .Method<&PopAsIntOf>("PopAsInt", "PopAsInt(UNION_INFO_MSG *)")
      .Method<&PopAsUIDOf>("PopAsUID", "PopAsUID(UNION_INFO_MSG *)")
      .Method<&PopAsStringOf>("PopAsString", "PopAsString(UNION_INFO_MSG *,int)");
  m.ClassAt(m.Classes().size() - 1).destructor = &DeleteReader;
}
