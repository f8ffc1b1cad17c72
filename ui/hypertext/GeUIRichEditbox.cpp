#include "ui/hypertext/GeUIRichEditbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "base/GeGbkRule.h"
#include "engine/app/GeApplication.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeCodePage.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIEventFire.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GeFlake.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GeUIMood.h"
#include "ui/hypertext/GuiTextSeparator.h"
#include "windows.h"

const GeWindowClass GeUIRichEditbox::ms_kClass = {"GeUIRichEditbox", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUIRichEditbox)

namespace reb {

constexpr uint32_t kMsgChanged = 1901;
constexpr uint32_t kMsgEnter = 1902;
constexpr uint32_t kMsgArrow = 1903;
constexpr uint32_t kMsgBackAtStart = 1905;
constexpr size_t kMaxTagBody = 2047;
const GeColor kBoxWhite{1.0f, 1.0f, 1.0f, 1.0f};

GeUIModuleImpl* EditModule() { return GeUIModuleImpl::Peek(); }

// The default link style, asked again while the scripts answer nothing.
std::string& DefaultLinkStyle() {
  static std::string s_kStyle;
  return s_kStyle;
}

int32_t UnitsOf(const std::string& gbk) {
  if (gbk.empty()) return 0;
  // ASCII is one unit a byte; only other texts need the conversion.
  if (std::all_of(gbk.begin(), gbk.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return gbk.size() > size_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                    : int32_t(gbk.size());
  const size_t n = ToWide(gbk, GE_CP_GBK).size();
  return n > size_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max() : int32_t(n);
}

// Leading decimal value with an optional sign; 0 when there is none; saturated to 32 bits.
int64_t LeadingValue(const char* text, size_t length) {
  size_t i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t v = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) v = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  }
  v = negative ? -v : v;
  return std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

int32_t LeadingInt(const std::u16string& value) {
  const std::string narrow = ToNarrow(value, GE_CP_GBK);
  return int32_t(LeadingValue(narrow.data(), narrow.size()));
}

bool AllDigits(const char* text) {
  if (!*text) return false;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

bool IsAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool EqualsNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace reb
using namespace reb;

GeUIRichEditbox::GeUIRichEditbox(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeUIRichEditboxPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::TextInput | GeWindowFlag::RootUpdated | GeWindowFlag::AlignPixel;
  m_iFocusMode = 1;
  m_kTextStyle.horzFormat = 1;
  m_kTextStyle.vertFormat = 1;
  m_kTextStyle.effect = 0;
  m_kTextStyle.topColor = m_kTextStyle.bottomColor = m_kTextStyle.effectColor = kBoxWhite;
  m_kTextStyle.flags = 0;
}

GeUIRichEditbox::~GeUIRichEditbox() {
  ClearContent();
  m_pkPushImage = GeCountedPtr<GeImage>();
  m_pkHoverImage = GeCountedPtr<GeImage>();
  m_pkNormalImage = GeCountedPtr<GeImage>();
  m_pkSelectionImage = GeCountedPtr<GeImage>();
}

// ---- pieces

void GeUIRichEditbox::DropDeadPieces() {
  if (m_iWindowPieces <= 0 && m_kLiveMoods.empty()) return;
  auto dead = [this](const Piece& p) {
    if (p.ref.handle == 0 || GeWindow::Resolve(p.ref)) return false;
    --m_iWindowPieces;
    return true;
  };
  for (size_t i = 0; i < m_kPieces.size();) {
    if (m_kPieces[i].ref.handle == 0 || GeWindow::Resolve(m_kPieces[i].ref)) {
      ++i;
      continue;
    }
    --m_iWindowPieces;
    RemoveAt(i);
    if (int32_t(i) < m_iCaret) --m_iCaret;
  }
  m_kFree.erase(std::remove_if(m_kFree.begin(), m_kFree.end(), dead), m_kFree.end());
  m_kLiveMoods.erase(std::remove_if(m_kLiveMoods.begin(), m_kLiveMoods.end(),
                                    [](const GeWindowRef& r) { return !GeWindow::Resolve(r); }),
                     m_kLiveMoods.end());
  m_iCaret = std::clamp(m_iCaret, 0, int32_t(m_kPieces.size()));
}

int32_t GeUIRichEditbox::GetPieceCount() {
  DropDeadPieces();
  return int32_t(m_kPieces.size());
}

GeFlake* GeUIRichEditbox::GetPiece(int32_t index) {
  DropDeadPieces();
  return index >= 0 && size_t(index) < m_kPieces.size() ? m_kPieces[size_t(index)].flake : nullptr;
}

void GeUIRichEditbox::SetCaret(int32_t caret) {
  DropDeadPieces();
  m_iCaret = std::clamp(caret, 0, int32_t(m_kPieces.size()));
}

void GeUIRichEditbox::PrepareChar(GeFlake* piece) {
  auto* c = static_cast<GeUISingleChar*>(piece);
  c->SetHeight(m_fHeight);
  c->SetMasked(m_bMasked);
  c->SetFont(m_pkBoxFont);
  c->Style() = m_kTextStyle;
}

GeFlake* GeUIRichEditbox::CreatePiece(uint32_t kind) {
  if (kind < GeFlake::kChar || kind > GeFlake::kLink) return nullptr;
  DropDeadPieces();
  for (size_t i = 0; i < m_kFree.size(); ++i) {
    if (m_kFree[i].flake->GetKind() != kind) continue;
    const Piece p = m_kFree[i];
    m_kFree.erase(m_kFree.begin() + std::ptrdiff_t(i));
    m_kPending = p;
    if (kind == GeFlake::kChar) {
      PrepareChar(p.flake);
    } else if (kind == GeFlake::kLink) {
      static_cast<GeUILinkCake*>(p.flake)->SetStyle(GetStyleName().c_str());
    }
    return p.flake;
  }
  Piece p;
  if (kind == GeFlake::kChar) {
    p.flake = new GeUISingleChar();
    PrepareChar(p.flake);
  } else {
    GeUIModuleImpl* module = EditModule();
    GeWindow* w = module ? module->CreateWindow(kind == GeFlake::kMood ? "GeUIMood" : "GeUILinkCake", "__REB_")
                         : nullptr;
    GeFlake* flake = dynamic_cast<GeFlake*>(w);
    if (!flake) {
      if (w && module) module->DestroyWindow(w);
      return nullptr;
    }
    module->RegisterWindow(w, "");
    ++m_iWindowPieces;
    p.flake = flake;
    p.ref = w->GetRef();
    if (kind == GeFlake::kMood) {
      m_kLiveMoods.push_back(p.ref);
    } else {
      w->SetStyle(GetStyleName().c_str());
    }
  }
  m_kPending = p;
  return p.flake;
}

std::string GeUIRichEditbox::PieceText(GeFlake* piece) {
  if (piece->GetKind() == GeFlake::kChar) return static_cast<GeUISingleChar*>(piece)->GetText();
  if (piece->GetKind() == GeFlake::kMood) return static_cast<GeUIMood*>(piece)->GeWindow::GetText();
  return static_cast<GeUILinkCake*>(piece)->GeWindow::GetText();
}

void GeUIRichEditbox::ToFree(const Piece& piece) {
  piece.flake->SetSelected(false);
  m_kFree.push_back(Piece{piece.flake, piece.ref});
}

void GeUIRichEditbox::Destroy(const Piece& piece) {
  if (piece.ref.handle == 0) {
    delete static_cast<GeUISingleChar*>(piece.flake);
    return;
  }
  --m_iWindowPieces;
  GeWindow* w = GeWindow::Resolve(piece.ref);
  if (w && EditModule()) EditModule()->DestroyWindow(w);
}

void GeUIRichEditbox::RemoveAt(size_t index) {
  m_iUnits -= m_kPieces[index].units;
  m_fTotalWidth -= m_kPieces[index].width;
  m_kPieces.erase(m_kPieces.begin() + std::ptrdiff_t(index));
}

bool GeUIRichEditbox::InsertPiece(Piece piece) {
  m_iCaret = std::clamp(m_iCaret, 0, int32_t(m_kPieces.size()));
  piece.units = UnitsOf(PieceText(piece.flake));
  m_iUnits += piece.units;
  piece.width = piece.flake->GetWidth();
  m_fTotalWidth += piece.width;
  m_kPieces.insert(m_kPieces.begin() + m_iCaret, piece);
  ++m_iCaret;
  InvalidateCanvas();
  return true;
}

// ---- content operations

int32_t GeUIRichEditbox::GetContentLength() {
  DropDeadPieces();
  return int32_t(std::min<int64_t>(m_iUnits, std::numeric_limits<int32_t>::max()));
}

bool GeUIRichEditbox::InsertChar(const char* text) {
  if (!text || !*text) return true;
  if (GetContentLength() >= m_iMaxLength) return true;
  if (m_bNumberOnly && !AllDigits(text)) return true;
  if (m_bFilter && !IsPlainNameText(text)) return true;
  if (!CreatePiece(GeFlake::kChar)) return true;
  const Piece piece = m_kPending;
  static_cast<GeUISingleChar*>(piece.flake)->SetText(text);
  DeleteSelection();
  InsertPiece(piece);
  ScrollCaretRight();
  return true;
}

bool GeUIRichEditbox::InsertMood(int32_t id) {
  if (!CreatePiece(GeFlake::kMood)) return true;
  const Piece piece = m_kPending;
  auto* mood = static_cast<GeUIMood*>(piece.flake);
  mood->SetMoodId(id);
  DeleteSelection();
  const int64_t need = int64_t(GetContentLength()) + int64_t(mood->GeWindow::GetText().size());
  if (int64_t(m_iMaxLength) < need) {
    ToFree(piece);
    return true;
  }
  InsertPiece(piece);
  ScrollCaretRight();
  return true;
}

bool GeUIRichEditbox::InsertLink(const char* text, int32_t type, const char* data, const char* style, bool copyable) {
  const GeWindowRef self = GetRef();
  if (!CreatePiece(GeFlake::kLink)) return true;
  const Piece piece = m_kPending;
  std::string styleName = style ? style : "";
  if (styleName.empty()) {
    if (DefaultLinkStyle().empty()) DefaultLinkStyle() = GeLuaCall("GetUiDefaultLinkStyle").CallForString();
    if (!IsAlive(self)) return false;
    DropDeadPieces();
    styleName = DefaultLinkStyle();
  }
  GeWindow* w = GeWindow::Resolve(piece.ref);
  if (!w) return true;  // the script destroyed the piece
  auto* link = static_cast<GeUILinkCake*>(piece.flake);
  link->SetStyle(styleName.c_str());
  link->SetText(text ? text : "");
  link->SetData(data ? data : "");
  link->SetLinkType(type);
  link->SetCopyable(copyable);
  DeleteSelection();
  const int64_t need = int64_t(GetContentLength()) + int64_t(std::strlen(text ? text : ""));
  if (int64_t(m_iMaxLength) < need) {
    ToFree(piece);
    return true;
  }
  InsertPiece(piece);
  ScrollCaretRight();
  return true;
}

bool GeUIRichEditbox::InsertPending(std::string& plain) {
  for (size_t i = 0; i < plain.size();) {
    const unsigned char b = static_cast<unsigned char>(plain[i]);
    if (b >= 0x80) {
      if (i + 1 >= plain.size()) break;  // a lone lead byte at the end
      InsertChar(plain.substr(i, 2).c_str());
      i += 2;
    } else {
      InsertChar(plain.substr(i, 1).c_str());
      ++i;
    }
  }
  plain.clear();
  return true;
}

bool GeUIRichEditbox::InsertMarkup(const char* markup) {
  if (!markup) return true;
  const GeWindowRef self = GetRef();
  const std::string text = markup;
  std::string plain;
  size_t i = 0;
  while (i < text.size()) {
    const char b = text[i];
    if (b != '<') {
      plain += b;
      ++i;
      continue;
    }
    if (i + 1 < text.size() && (text[i + 1] == '<' || text[i + 1] == '>' || text[i + 1] == '|')) {
      plain += text[i + 1];
      i += 2;
      continue;
    }
    InsertPending(plain);
    const size_t close = text.find('>', i + 1);
    if (close == std::string::npos) return true;
    std::string body = text.substr(i + 1, close - i - 1);
    if (body.size() > kMaxTagBody) body.resize(kMaxTagBody);
    i = close + 1;
    const size_t bar = body.find('|');
    if (bar == std::string::npos) continue;
    const std::string name = body.substr(0, bar);
    uint32_t kind = 0;
    if (EqualsNoCase(name, "mood")) kind = GeFlake::kMood;
    if (EqualsNoCase(name, "superlink")) kind = GeFlake::kLink;
    if (!kind) continue;
    if (!InsertTaggedPiece(kind, body.c_str() + bar + 1) || !IsAlive(self)) return false;
  }
  InsertPending(plain);
  return true;
}

bool GeUIRichEditbox::InsertTaggedPiece(uint32_t kind, const char* attributes) {
  const GeWindowRef self = GetRef();
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  ParseKeyValueListGbk(attributes ? attributes : "", pairs);
  auto find = [&pairs](const char16_t* key, std::u16string& out) {
    bool found = false;
    for (const auto& [k, v] : pairs) {
      if (k == key) {
        out = v;
        found = true;
      }
    }
    return found;
  };
  std::u16string value;
  if (kind == GeFlake::kMood) {
    const int32_t id = find(u"id", value) ? LeadingInt(value) : -1;
    if (id >= 0) InsertMood(id);
    return true;
  }
  if (kind != GeFlake::kLink) return true;
  const std::string text = find(u"text", value) ? ToNarrow(value, GE_CP_GBK) : std::string();
  const std::string data = find(u"data", value) ? ToNarrow(value, GE_CP_GBK) : std::string();
  const int32_t type = find(u"type", value) ? LeadingInt(value) : 0;
  std::string style;
  if (find(u"style", value)) {
    const std::string name = ToNarrow(value, GE_CP_GBK);
    if (GeStyleManager::GetInstance().FindStyle(name.c_str())) style = name;
  }
  bool copyable = true;
  if (find(u"copyable", value)) copyable = EqualsNoCase(ToNarrow(value, GE_CP_GBK), "true");
  if (text.empty()) return true;
  const std::string filter = GetUserPropertyValue("LinkFilter");
  if (!filter.empty()) {
    bool accepted = false;
    GeLuaCall(filter.c_str()).Invoke(GeLuaReadBool, &accepted, double(type), text, data);
    if (!IsAlive(self)) return false;
    if (!accepted) return true;
  }
  return InsertLink(text.c_str(), type, data.c_str(), style.c_str(), copyable);
}

bool GeUIRichEditbox::DeleteSelection() {
  DropDeadPieces();
  if (!m_bMayHaveMarks) return false;
  m_bMayHaveMarks = false;
  if (std::none_of(m_kPieces.begin(), m_kPieces.end(), [](const Piece& p) { return p.flake->IsSelected(); }))
    return false;
  int32_t removed = 0;
  int32_t first = -1;
  std::vector<Piece> kept;
  kept.reserve(m_kPieces.size());
  for (size_t i = 0; i < m_kPieces.size(); ++i) {
    if (!m_kPieces[i].flake->IsSelected()) {
      kept.push_back(m_kPieces[i]);
      continue;
    }
    if (first < 0) first = int32_t(i);
    ++removed;
    m_iUnits -= m_kPieces[i].units;
    m_fTotalWidth -= m_kPieces[i].width;
    ToFree(m_kPieces[i]);
  }
  if (!removed) return false;
  m_kPieces.swap(kept);
  const bool leftOfCaret = first < m_iCaret;
  if (leftOfCaret) m_iCaret = std::max(0, m_iCaret - removed);
  m_iCaret = std::min(m_iCaret, int32_t(m_kPieces.size()));
  InvalidateCanvas();
  if (leftOfCaret) ScrollCaretLeft();
  return true;
}

void GeUIRichEditbox::ClearSelection() {
  DropDeadPieces();
  if (!m_bMayHaveMarks) return;
  for (const Piece& p : m_kPieces) p.flake->SetSelected(false);
  m_bMayHaveMarks = false;
}

void GeUIRichEditbox::ToggleSelected(int32_t index) {
  DropDeadPieces();
  if (index < 0 || size_t(index) >= m_kPieces.size()) return;
  GeFlake* f = m_kPieces[size_t(index)].flake;
  f->SetSelected(!f->IsSelected());
  m_bMayHaveMarks = true;
}

void GeUIRichEditbox::SelectRange(int32_t a, int32_t b) {
  ClearSelection();
  const int32_t lo = std::max(0, std::min(a, b));
  const int32_t hi = std::min(int32_t(m_kPieces.size()), std::max(a, b));
  for (int32_t i = lo; i < hi; ++i) {
    GeFlake* f = m_kPieces[size_t(i)].flake;
    f->SetSelected(!f->IsSelected());
    m_bMayHaveMarks = true;
  }
}

void GeUIRichEditbox::ClearContent() {
  std::vector<Piece> all;
  all.swap(m_kPieces);
  m_iUnits = 0;
  m_fTotalWidth = 0.0f;
  all.insert(all.end(), m_kFree.begin(), m_kFree.end());
  m_kFree.clear();
  m_kLiveMoods.clear();
  for (const Piece& p : all) Destroy(p);
  m_iWindowPieces = 0;
  m_iCaret = 0;
  m_fScrollX = 0.0f;
  m_bDragging = false;
  InvalidateCanvas();
}

void GeUIRichEditbox::SetText(const char* text) {
  SetTextQuiet(text);
  if (HasFlag(GeWindowFlag::Loaded)) NotifyChanged();
}

void GeUIRichEditbox::SetTextQuiet(const char* text) {
  GeWindow::SetText(text);
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  ClearContent();
  ParsePlainText(text);
}

std::string GeUIRichEditbox::GetText() {
  DropDeadPieces();
  m_kTextBuffer.clear();
  for (const Piece& p : m_kPieces)
    if (p.flake->GetKind() != GeFlake::kLink) m_kTextBuffer += PieceText(p.flake);
  return m_kTextBuffer;
}

std::string GeUIRichEditbox::GetMarkupText() {
  DropDeadPieces();
  std::string out;
  for (const Piece& p : m_kPieces) out += p.flake->ToMarkup();
  return out;
}

std::string GeUIRichEditbox::GetSelectedText() {
  DropDeadPieces();
  std::string out;
  for (const Piece& p : m_kPieces)
    if (p.flake->IsSelected()) out += PieceText(p.flake);
  return out;
}

std::string GeUIRichEditbox::ForScripts(std::string text) const {
  if (m_bMasked) text.assign(text.size(), '*');
  return text;
}

std::string GeUIRichEditbox::GetRangeText(int32_t start, int32_t count) {
  DropDeadPieces();
  if (count == 0) return std::string();
  int64_t from = start;
  int64_t to = int64_t(start) + count;
  if (count < 0) std::swap(from, to);
  std::string out;
  for (int64_t i = std::max<int64_t>(from, 0); i < to && i < int64_t(m_kPieces.size()); ++i) {
    GeFlake* f = m_kPieces[size_t(i)].flake;
    if (f->GetKind() != GeFlake::kLink) out += PieceText(f);
  }
  return out;
}

bool GeUIRichEditbox::ReplaceContent(int32_t start, int32_t count, const char* markup) {
  DropDeadPieces();
  // Indices outside the content are skipped: only the part inside is walked.
  const int64_t last = std::min(int64_t(start) + count - 1, int64_t(m_kPieces.size()) - 1);
  for (int64_t i = last; i >= std::max<int64_t>(start, 0); --i) {
    ToFree(m_kPieces[size_t(i)]);
    RemoveAt(size_t(i));
  }
  // A start outside the content is clamped: the caret stays within it.
  m_iCaret = std::clamp(start, 0, int32_t(m_kPieces.size()));
  InvalidateCanvas();
  return InsertMarkup(markup);
}

int32_t GeUIRichEditbox::CountPieces(uint32_t kind) {
  DropDeadPieces();
  int32_t n = 0;
  for (const Piece& p : m_kPieces)
    if (p.flake->GetKind() == kind) ++n;
  return n;
}

bool GeUIRichEditbox::NotifyChanged() {
  const GeWindowRef self = GetRef();
  if (GeUIModuleImpl* module = EditModule())
    module->PostUIMessage(kMsgChanged, m_uiHandle, m_uiMessageTarget, 0, 0, 0, GetFormHandle());
  const std::string name = m_kName;
  GetUIEventFire().Invoke(nullptr, nullptr, name.c_str(), int32_t(kMsgChanged));
  return IsAlive(self);
}

std::string GeUIRichEditbox::PlainToMarkup(const char* plain) {
  std::string out;
  if (!plain) return out;
  const size_t n = std::strlen(plain);
  for (size_t i = 0; i < n;) {
    const char b = plain[i];
    if (b == '#' && i + 3 < n && LeadingValue(plain + i + 1, 3) > 0) {
      out += "<mood|id=";
      out.append(plain + i + 1, 3);
      out += '>';
      i += 4;
      continue;
    }
    if (b == '<' || b == '>' || b == '|') out += '<';
    out += b;
    ++i;
  }
  return out;
}

void GeUIRichEditbox::ParsePlainText(const char* text) {
  if (!text) return;
  DropDeadPieces();
  const size_t n = std::strlen(text);
  int32_t length = GetContentLength();
  for (size_t i = 0; i < n;) {
    size_t size = static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
    if (i + size > n) break;  // a lone lead byte at the end
    const std::string ch(text + i, size);
    i += size;
    if (length >= m_iMaxLength) break;
    if (m_bNumberOnly && !AllDigits(ch.c_str())) continue;
    if (m_bFilter && size == 1 && !IsAsciiAlnum(static_cast<unsigned char>(ch[0]))) continue;
    if (!CreatePiece(GeFlake::kChar)) break;
    const Piece piece = m_kPending;
    static_cast<GeUISingleChar*>(piece.flake)->SetText(ch.c_str());
    InsertPiece(piece);
    length += UnitsOf(ch);
  }
}

// ---- keys and characters

void GeUIRichEditbox::OnKeyDown(GeKeyArgs& args) {
  if (m_bReadOnly) return;
  args.handled = true;
  const GeWindowRef self = GetRef();
  DropDeadPieces();
  if (args.bControlKeyDown) {
    switch (args.eKey) {
      case 'C':
        if (!m_bMasked) SetClipboardText(GetSelectedText().c_str());
        return;
      case 'V': {
        if (m_bNoPaste) return;
        const std::string markup = PlainToMarkup(GetClipboardText(true).c_str());
        DeleteSelection();
        if (!InsertMarkup(markup.c_str()) || !IsAlive(self)) return;
        if (!NotifyChanged()) return;
        ScrollCaretLeft();
        ScrollCaretRight();
        return;
      }
      case 'X':
        if (m_bMasked) return;
        SetClipboardText(GetSelectedText().c_str());
        if (DeleteSelection() && !NotifyChanged()) return;
        ScrollCaretLeft();
        ScrollCaretRight();
        return;
      default: GeWindow::OnKeyDown(args); return;
    }
  }
  const int32_t count = int32_t(m_kPieces.size());
  switch (args.eKey) {
    case VK_BACK:
      if (DeleteSelection()) {
        if (!NotifyChanged()) return;
        ScrollCaretLeft();
      } else if (m_iCaret <= 0) {
        PostUIMessage(kMsgBackAtStart, 0, 0, 0, 0);
      } else {
        ToFree(m_kPieces[size_t(m_iCaret - 1)]);
        RemoveAt(size_t(m_iCaret - 1));
        --m_iCaret;
        InvalidateCanvas();
        ScrollCaretLeft();
        if (!NotifyChanged()) return;
      }
      break;
    case VK_TAB: break;
    case VK_RETURN: PostUIMessage(kMsgEnter, 0, 0, 0, 0); return;
    case VK_ESCAPE:
      if (GeUIModuleImpl* module = EditModule()) module->SetFocusWindow(0);
      return;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT: break;
    case VK_END:
      if (args.bShiftKeyDown) {
        SelectRange(m_iCaret, count);
      } else {
        ClearSelection();
      }
      m_iCaret = count;
      ScrollCaretRight();
      break;
    case VK_HOME:
      if (args.bShiftKeyDown) {
        SelectRange(m_iCaret, 0);
        m_iCaret = 0;
      } else {
        ClearSelection();
        m_iCaret = 0;
        m_fScrollX = 0.0f;
      }
      ScrollCaretLeft();
      break;
    case VK_LEFT:
      if (m_iCaret > 0) {
        if (args.bShiftKeyDown) {
          ToggleSelected(m_iCaret - 1);
        } else {
          ClearSelection();
        }
        --m_iCaret;
        ScrollCaretLeft();
      }
      PostUIMessage(kMsgArrow, 0, VK_LEFT, 0, 0);
      break;
    case VK_UP:
    case VK_DOWN: PostUIMessage(kMsgArrow, 0, uint32_t(args.eKey), 0, 0); break;
    case VK_RIGHT:
      if (m_iCaret < count) {
        if (args.bShiftKeyDown) {
          ToggleSelected(m_iCaret);
        } else {
          ClearSelection();
        }
        ++m_iCaret;
        ScrollCaretRight();
      }
      PostUIMessage(kMsgArrow, 0, VK_RIGHT, 0, 0);
      break;
    case VK_DELETE:
      if (DeleteSelection()) {
        if (!NotifyChanged()) return;
      } else if (m_iCaret < int32_t(m_kPieces.size())) {
        ToFree(m_kPieces[size_t(m_iCaret)]);
        RemoveAt(size_t(m_iCaret));
        InvalidateCanvas();
        if (!NotifyChanged()) return;
      }
      ScrollCaretLeft();
      break;
    default: return;
  }
  InvalidateCanvas();
  GeWindow::OnKeyDown(args);
}

void GeUIRichEditbox::OnKeyUp(GeKeyArgs& args) { args.handled = true; }

void GeUIRichEditbox::OnChar(GeKeyArgs& args) {
  const GeWindowRef self = GetRef();
  const uint8_t byte = args.ucChar;
  // A masked box tells its listeners the mask, never the character typed.
  if (m_bMasked) args.ucChar = '*';
  GeWindow::OnChar(args);
  args.ucChar = byte;
  if (!IsAlive(self) || m_bReadOnly) return;
  if (m_bAsciiOnly) {
    if (!m_kPendingLead.empty()) {
      m_kPendingLead.clear();
      return;
    }
    if (byte >= 0x80 || byte == ' ') return;
  }
  DeleteSelection();
  if (!m_kPendingLead.empty()) {
    const std::string ch = m_kPendingLead + char(byte);
    InsertChar(ch.c_str());
  } else if (byte >= 0x80) {
    m_kPendingLead.assign(1, char(byte));
    return;
  } else {
    const char ch[2] = {char(byte), '\0'};
    InsertChar(ch);
  }
  m_kPendingLead.clear();
  NotifyChanged();
}

void GeUIRichEditbox::SendChar(GeWindow* window, uint8_t byte) {
  if (!window) return;
  GeKeyArgs args;
  args.window = window;
  args.ucChar = byte;
  args.eKey = 40;
  window->OnChar(args);
}

void GeUIRichEditbox::SendKeyDown(GeWindow* window, int32_t key) {
  if (!window) return;
  GeKeyArgs args;
  args.window = window;
  args.eKey = key;
  window->OnKeyDown(args);
}

// ---- mouse

int32_t GeUIRichEditbox::PieceIndexAt(const GePoint& point) {
  DropDeadPieces();
  float x = m_kScreenRect.x - m_fScrollX;
  for (size_t i = 0; i < m_kPieces.size(); ++i) {
    const float w = m_kPieces[i].flake->GetWidth();
    const GeRect r{x, m_kScreenRect.y, w, m_kScreenRect.h};
    if (r.GetPointInRect(point)) return int32_t(point.x - x > w * 0.5f ? i + 1 : i);
    x += w;
  }
  return int32_t(m_kPieces.size());
}

void GeUIRichEditbox::OnMouseDown(GeMouseArgs& args) {
  if (m_bReadOnly) return;
  m_iCaret = PieceIndexAt(args.kMousePosition);
  ClearSelection();
  ScrollOnClick();
  m_bDragging = true;
  m_iAnchor = m_iCaret;
  // Drag steps start from the press, not from an earlier drag's end.
  m_iDragEnd = m_iCaret;
  m_fDragTimer = 0.0f;
  InvalidateCanvas();
  GeWindow::OnMouseDown(args);
}

void GeUIRichEditbox::OnMouseMove(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseMove(args);
  if (!IsAlive(self) || m_bReadOnly || !m_bDragging) return;
  if (!m_kScreenRect.GetPointInRect(args.kMousePosition)) return;
  const int32_t index = PieceIndexAt(args.kMousePosition);
  if (index == m_iAnchor) return;
  m_iDragEnd = index;
  SelectRange(m_iAnchor, index);
  m_iCaret = index;
  if (index > m_iAnchor) {
    ScrollCaretRight();
  } else {
    ScrollCaretLeft();
  }
  InvalidateCanvas();
}

void GeUIRichEditbox::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseUp(args);
  if (!IsAlive(self) || m_bReadOnly || !m_bDragging) return;
  if (m_kScreenRect.GetPointInRect(args.kMousePosition)) {
    m_iCaret = PieceIndexAt(args.kMousePosition);
    ScrollOnClick();
  }
  m_bDragging = false;
  m_iAnchor = -1;
}

void GeUIRichEditbox::OnMouseEnter(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseEnter(args);
  if (IsAlive(self)) m_bHovered = true;
}

void GeUIRichEditbox::OnMouseLeave(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseLeave(args);
  if (IsAlive(self)) m_bHovered = false;
}

void GeUIRichEditbox::OnSetFocus() {
  if (m_bAutoSelectAll) {
    DropDeadPieces();
    m_iCaret = int32_t(m_kPieces.size());
    m_iAnchor = 0;
    SelectRange(0, m_iCaret);
    m_bDragging = false;
  }
  SetActive(true);
}

void GeUIRichEditbox::OnKillFocus() {
  SetActive(false);
  ClearSelection();
}

// ---- scrolling

float GeUIRichEditbox::GetCaretX() {
  DropDeadPieces();
  if (size_t(m_iCaret) >= m_kPieces.size()) return m_fTotalWidth;
  float x = 0.0f;
  for (int32_t i = 0; i < m_iCaret; ++i) x += m_kPieces[size_t(i)].width;
  return x;
}

void GeUIRichEditbox::ScrollCaretRight() {
  const float caret = GetCaretX();
  const float w = m_fWidth;
  const float v = caret - m_fScrollX;
  if (caret >= w && v >= w) m_fScrollX = std::max(0.0f, caret - w);
}

void GeUIRichEditbox::ScrollCaretLeft() {
  if (m_fScrollX <= 0.0f) return;
  const float caret = GetCaretX();
  const float w = m_fWidth;
  const float v = caret - m_fScrollX;
  if (v <= 0.0f) return;
  if (v >= w || v > 10.0f) {
    m_fScrollX = caret - w;
  } else {
    m_fScrollX = caret - w + w / 3.0f;
  }
  m_fScrollX = std::max(0.0f, m_fScrollX);
}

void GeUIRichEditbox::ScrollOnClick() {
  if (m_fScrollX <= 0.0f) return;
  const float caret = GetCaretX();
  const float v = caret - m_fScrollX;
  if (v <= 0.0f || v >= m_fWidth) m_fScrollX = std::max(0.0f, caret - m_fWidth);
}

// ---- frame

void GeUIRichEditbox::DragStep() {
  GeUIModuleImpl* module = EditModule();
  GeUICursor* cursor = module ? module->GetCursorState() : nullptr;
  if (!cursor) return;
  const GePoint p = cursor->GetMousePosition();
  if (m_kScreenRect.GetPointInRect(p)) return;
  const int32_t count = int32_t(m_kPieces.size());
  if (p.x < m_kScreenRect.x) {
    m_iDragEnd = std::max(0, m_iDragEnd - 1);
    SelectRange(m_iAnchor, m_iDragEnd);
    m_iCaret = std::clamp(m_iDragEnd, 0, count);
    ScrollCaretLeft();
  } else if (p.x > m_kScreenRect.x + m_kScreenRect.w) {
    m_iDragEnd = std::max(0, std::min(m_iDragEnd + 1, count - 1));
    SelectRange(m_iAnchor, m_iDragEnd);
    m_iCaret = std::clamp(m_iDragEnd, 0, count);
    ScrollCaretRight();
  }
  InvalidateCanvas();
}

void GeUIRichEditbox::Update(float seconds) {
  DropDeadPieces();
  if (m_bDragging) {
    m_fDragTimer += seconds;
    if (m_fDragTimer >= 0.03f) {
      m_fDragTimer = 0.0f;
      DragStep();
    }
  }
  const std::vector<GeWindowRef> moods = m_kLiveMoods;
  for (const GeWindowRef& r : moods)
    if (GeWindow* w = GeWindow::Resolve(r)) w->Update(seconds);
  if (IsActive()) {
    m_fBlinkTimer += seconds;
    if (m_fBlinkTimer >= 0.4f) {
      m_fBlinkTimer = 0.0f;
      m_bCaretShown = !m_bCaretShown;
      InvalidateCanvas();
    }
  } else {
    m_bCaretShown = false;
  }
}

GeImage* GeUIRichEditbox::BackgroundImage() {
  if (HasFlag(GeWindowFlag::Pressed)) return m_pkPushImage.Get();
  GeUIModuleImpl* module = EditModule();
  if (IsActive() || m_bHovered || (module && module->GetFocusHandle() == m_uiHandle && m_uiHandle))
    return m_pkHoverImage.Get();
  return m_pkNormalImage.Get();
}

void GeUIRichEditbox::Draw() {
  if (!m_bVisible) return;
  const float alpha = GetAlpha(true);
  if (!(alpha > 0.8f)) return;
  DropDeadPieces();
  const GeRect box = m_kScreenRect;
  const GeRect clip = m_kClippedScreenRect;
  const float clipRight = clip.x + clip.w;
  if (m_bShowBG) {
    if (GeImage* image = BackgroundImage()) {
      const GeSize size = image->GetSize();
      const float hx = size.w * 0.5f * m_fEdgeFactorX;
      const float hy = size.h * 0.5f * m_fEdgeFactorY;
      const GeRect dest{box.x - hx, box.y - hy, box.w + 2.0f * hx, box.h + 2.0f * hy};
      const GeRect grownClip{clip.x - hx, clip.y - hy, clip.w + 2.0f * hx, clip.h + 2.0f * hy};
      image->Draw(dest, grownClip, kBoxWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{0.0f, 0.0f}, nullptr);
    }
  }
  // The selection: one run of marked pieces.
  {
    float x = box.x - m_fScrollX;
    bool found = false;
    GeRect mark{0.0f, box.y, 0.0f, box.h};
    for (const Piece& p : m_kPieces) {
      const float w = p.flake->GetWidth();
      if (x > clipRight) break;
      if (x + w < box.x) {
        x += w;
        continue;
      }
      if (p.flake->IsSelected()) {
        if (!found) mark.x = x;
        found = true;
        mark.w = x + w - mark.x;
      } else if (found) {
        break;
      }
      x += w;
    }
    if (found && m_pkSelectionImage) m_pkSelectionImage->Draw(mark, clip, kBoxWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{0.0f, 0.0f}, nullptr);
  }
  float x = std::round(box.x - m_fScrollX);
  float caretX = box.x;
  for (size_t i = 0; i < m_kPieces.size(); ++i) {
    GeFlake* f = m_kPieces[i].flake;
    const float w = f->GetWidth();
    if (x <= clipRight) {
      const float y = box.y + (box.h - f->GetSize().h) * 0.5f;
      if (x + w >= box.x) f->DrawAt(GePoint{x, y}, clip, alpha);
    }
    x += w;
    if (int32_t(i) + 1 == m_iCaret) caretX = x;
  }
  if (m_bReadOnly || !IsActive()) return;
  const float caretY = box.y + (box.h - m_fLineHeight) * 0.5f;
  if (m_bCaretShown && caretX >= clip.x && caretX <= clipRight) {
    if (GeUIModuleImpl* module = EditModule()) module->DrawCaret(GeRect{caretX, caretY, 2.0f, m_fLineHeight - 2.0f});
  }
  PlaceUIImeComposition(box, GePoint{caretX, caretY});
}

void GeUIRichEditbox::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsAlive(self)) return;
  if (!m_pkBoxFont) {
    m_pkBoxFont = GetFont();
    if (!m_pkBoxFont && EditModule()) m_pkBoxFont = EditModule()->GetDefaultFont();
    m_fLineHeight = m_pkBoxFont ? m_pkBoxFont->GetLineHeight() : 0.0f;
  }
  m_pkSelectionImage = GetUIGlobeResImage(33);
  m_pkNormalImage = GetUIGlobeResImage(93);
  m_pkHoverImage = GetUIGlobeResImage(94);
  m_pkPushImage = GetUIGlobeResImage(95);
  m_fEdgeFactorX = GeLuaCall("GetUiRicheditbox_Width").CallForNumber();
  if (!IsAlive(self)) return;
  m_fEdgeFactorY = GeLuaCall("GetUiRicheditbox_Height").CallForNumber();
  if (!IsAlive(self)) return;
  const std::string text = GeWindow::GetText();
  if (!text.empty()) {
    ClearContent();
    ParsePlainText(text.c_str());
  }
}

void GeUIRichEditbox::ApplyStyle(GeStyle* style) {
  if (!style || !style->GetFont() || style->GetEntryCount() == 0) return;
  const bool enabled = IsEnabled(true);
  if (enabled || style->GetEntryCount() > 3) m_kTextStyle = *style->GetEntry(enabled ? 0 : 3);
  m_kTextStyle.horzFormat = 0;
  m_pkBoxFont = style->GetFont();
  m_fLineHeight = m_pkBoxFont->GetLineHeight();
  DropDeadPieces();
  m_fTotalWidth = 0.0f;
  for (Piece& p : m_kPieces) {
    if (p.flake->GetKind() == GeFlake::kChar) {
      auto* c = static_cast<GeUISingleChar*>(p.flake);
      c->Style() = m_kTextStyle;
      c->SetFont(m_pkBoxFont);
      const std::string text = c->GetText();
      c->SetText(text.c_str());
    }
    p.width = p.flake->GetWidth();
    m_fTotalWidth += p.width;
  }
  InvalidateCanvas();
}

void GeUIRichEditbox::SetEnable(bool enable) {
  GeWindow::SetEnable(enable);
  if (GeStyle* style = GeStyleManager::GetInstance().FindStyle(GetStyleName().c_str())) ApplyStyle(style);
}

// ---- clipboard

namespace reb {
HWND ClipboardOwner() {
  GeApplicationImpl* app = GetApplication();
  return app ? app->GetWindowHandle() : nullptr;
}
}  // namespace reb
using namespace reb;

bool SetClipboardText(const char* text) {
  const char* t = text ? text : "";
  if (!OpenClipboard(ClipboardOwner())) return false;
  EmptyClipboard();
  const size_t n = std::strlen(t);
  bool done = false;
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n + 1)) {
    if (auto* bytes = static_cast<char*>(GlobalLock(memory))) {
      std::memcpy(bytes, t, n + 1);
      GlobalUnlock(memory);
      done = SetClipboardData(CF_TEXT, memory) != nullptr;
    }
    if (!done) GlobalFree(memory);
  }
  CloseClipboard();
  return done;
}

std::string GetClipboardText(bool firstLineOnly) {
  if (!OpenClipboard(ClipboardOwner())) return std::string();
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    const SIZE_T size = GlobalSize(data);
    if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
      text.assign(bytes, strnlen(bytes, size));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (firstLineOnly) {
    const size_t lf = text.find('\n');
    if (lf != std::string::npos) text.resize(lf);
    const size_t cr = text.find('\r');
    if (cr != std::string::npos) text.resize(cr);
  }
  return text;
}

// ---- properties

namespace reb {

bool ReadBool(const char* t) {
  const std::string s = t ? t : "";
  return s == "True" || s == "true";
}

class BoolProperty final : public GeProperty {
public:
  BoolProperty(const char* name, bool GeUIRichEditbox::*field) : GeProperty(name), m_field(field) {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* b = dynamic_cast<GeUIRichEditbox*>(w)) {
      b->*m_field = ReadBool(t);
      b->InvalidateCanvas();
    }
  }
  std::string Get(GeWindow* w) override {
    auto* b = dynamic_cast<GeUIRichEditbox*>(w);
    return b ? (b->*m_field ? "true" : "false") : std::string();
  }

private:
  bool GeUIRichEditbox::*m_field;
};

class MaxLengthProperty final : public GeProperty {
public:
  MaxLengthProperty() : GeProperty("MaxLength") {}
  void Set(GeWindow* w, const char* t) override {
    int v = 0;
    if (!t || std::sscanf(t, " %d", &v) != 1) return;
    if (auto* b = dynamic_cast<GeUIRichEditbox*>(w)) b->m_iMaxLength = v;
  }
  std::string Get(GeWindow* w) override {
    auto* b = dynamic_cast<GeUIRichEditbox*>(w);
    return b ? std::to_string(b->m_iMaxLength) : std::string();
  }
};

class ImageProperty final : public GeProperty {
public:
  ImageProperty(const char* name, GeCountedPtr<GeImage> GeUIRichEditbox::*field) : GeProperty(name), m_field(field) {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* b = dynamic_cast<GeUIRichEditbox*>(w)) {
      b->*m_field = GeImageFromName(t ? t : "");
      b->InvalidateCanvas();
    }
  }
  std::string Get(GeWindow* w) override {
    auto* b = dynamic_cast<GeUIRichEditbox*>(w);
    return b ? GeImageToName((b->*m_field).Get()) : std::string();
  }

private:
  GeCountedPtr<GeImage> GeUIRichEditbox::*m_field;
};

}  // namespace reb
using namespace reb;

GeUIRichEditboxPropertySet* GeUIRichEditboxPropertySet::Instance() {
  static GeUIRichEditboxPropertySet set;
  return &set;
}

GeUIRichEditboxPropertySet::GeUIRichEditboxPropertySet() {
  Add(new BoolProperty("ReadOnly", &GeUIRichEditbox::m_bReadOnly));
  Add(new BoolProperty("Masked", &GeUIRichEditbox::m_bMasked));
  Add(new BoolProperty("NumberOnly", &GeUIRichEditbox::m_bNumberOnly));
  Add(new BoolProperty("Filter", &GeUIRichEditbox::m_bFilter));
  Add(new BoolProperty("ShowLimit", &GeUIRichEditbox::m_bShowLimit));
  Add(new MaxLengthProperty());
  Add(new BoolProperty("AutoSelectAll", &GeUIRichEditbox::m_bAutoSelectAll));
  Add(new BoolProperty("AsciiOnly", &GeUIRichEditbox::m_bAsciiOnly));
  Add(new BoolProperty("NoPaste", &GeUIRichEditbox::m_bNoPaste));
  Add(new BoolProperty("ShowBG", &GeUIRichEditbox::m_bShowBG));
  Add(new ImageProperty("NormalImage", &GeUIRichEditbox::m_pkNormalImage));
  Add(new ImageProperty("HoverImage", &GeUIRichEditbox::m_pkHoverImage));
  Add(new ImageProperty("PushImage", &GeUIRichEditbox::m_pkPushImage));
}
