// kdxgen: schema parsing, record layout, metalib image and host struct emission.
#include "tools/kdxgen/KdxSchema.h"

#include <expat.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "lib_src/kdx/KdxLayout.h"

namespace kdxgen {
namespace {

// ---------------------------------------------------------------- XML

struct Node {
  // One element of the schema. Attributes keep the order they were written in, and text between
  // the tags is dropped because the reader installs no handler for it.
  std::string tag;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::vector<Node> children;
  int line = 0;

  // Null means the attribute is absent, while a present but empty one gives a pointer to an empty
  // string; callers rely on that difference. The pointer refers into attrs and lasts as long as
  // this node is left unchanged.
  const std::string* Attr(const char* name) const {
    for (const auto& a : attrs)
      if (a.first == name) return &a.second;
    return nullptr;
  }
};

struct SchemaError : std::runtime_error {
  int line;
  SchemaError(int l, const std::string& m) : std::runtime_error(m), line(l) {}
};

// The schema's element tree, read by expat; each element keeps the line its start tag is on.
class XmlReader {
 public:
  // Keeps only a reference, so the text must outlive the reader.
  explicit XmlReader(const std::string& text) : s_(text) {}

  Node ReadDocument() {
    // XML_Parse takes its length as an int; this check makes the cast below lossless.
    if (s_.size() > size_t(INT32_MAX)) throw SchemaError(1, "schema too large");
    // The unique_ptr frees the parser on the throwing paths too. parser_ is a plain copy for the
    // callbacks and dangles once this function returns, so it must not be used afterwards.
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
    if (!parser) throw SchemaError(1, "cannot create the XML parser");
    parser_ = parser.get();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &XmlReader::Start, &XmlReader::End);
    if (XML_Parse(parser_, s_.data(), int(s_.size()), XML_TRUE) == XML_STATUS_ERROR) {
      const int line = int(XML_GetCurrentLineNumber(parser_));
      switch (XML_GetErrorCode(parser_)) {
        // Expat gives this same code for a document with no element at all and for input that
        // stops inside an element. Whatever is left in open_ tells the two apart.
        case XML_ERROR_NO_ELEMENTS:
          if (!open_.empty()) throw SchemaError(line, "unterminated element <" + open_.back().tag + ">");
          throw SchemaError(line, "expected the root element");
        case XML_ERROR_DUPLICATE_ATTRIBUTE:
          throw SchemaError(line, "an attribute given twice");
        case XML_ERROR_TAG_MISMATCH:
          // Expat finds the mismatch before it calls End, so the element that should have been
          // closed is still the last one in open_.
          throw SchemaError(line, "a closing tag that does not close <" + (open_.empty() ? std::string() : open_.back().tag) + ">");
        default:
          throw SchemaError(line, XML_ErrorString(XML_GetErrorCode(parser_)));
      }
    }
    return std::move(root_);
  }

 private:
  // The strings belong to expat and last only for the call, so the name and attributes are copied.
  // attrs is a null-terminated list of alternating names and values, hence the step of two.
  static void XMLCALL Start(void* self, const XML_Char* name, const XML_Char** attrs) {
    XmlReader& r = *static_cast<XmlReader*>(self);
    Node n;
    n.tag = name;
    n.line = int(XML_GetCurrentLineNumber(r.parser_));
    for (const XML_Char** a = attrs; a[0] && a[1]; a += 2) n.attrs.emplace_back(a[0], a[1]);
    r.open_.push_back(std::move(n));
  }
  // An element joins its parent only when it is complete, so children end up in document order.
  // Moving it avoids copying whole subtrees at each level. The outermost element has no parent
  // left and becomes root_.
  static void XMLCALL End(void* self, const XML_Char*) {
    XmlReader& r = *static_cast<XmlReader*>(self);
    Node n = std::move(r.open_.back());
    r.open_.pop_back();
    if (r.open_.empty()) r.root_ = std::move(n);
    else r.open_.back().children.push_back(std::move(n));
  }

  const std::string& s_;
  XML_Parser parser_ = nullptr;
  std::vector<Node> open_;  // the elements begun and not yet ended, outermost first
  Node root_;
};

// ---------------------------------------------------------------- model

struct TypeInfo {
  // Several names may share a code: int8, tinyint and char all have code 2. Where the spelling
  // itself matters, code must look at the type index instead.
  const char* name;
  int32_t code;
  int32_t width;  // bytes of one element (string: 1, wstring: 2)
};

// The type-name table; a name's position is its type index.
const TypeInfo kTypes[] = {
    {"union", 0, 0},     {"struct", 1, 0},    {"tinyint", 2, 1},    {"tinyuint", 3, 1},  {"smallint", 5, 2},
    {"smalluint", 6, 2}, {"int", 7, 4},       {"uint", 8, 4},       {"bigint", 11, 8},   {"biguint", 12, 8},
    {"int8", 2, 1},      {"uint8", 3, 1},     {"int16", 5, 2},      {"uint16", 6, 2},    {"int32", 7, 4},
    {"uint32", 8, 4},    {"int64", 11, 8},    {"uint64", 12, 8},    {"float", 17, 4},    {"double", 18, 8},
    {"decimal", 17, 4},  {"date", 13, 4},     {"time", 14, 4},      {"datetime", 15, 8}, {"string", 21, 1},
    {"byte", 3, 1},      {"ip", 19, 4},       {"wchar", 20, 2},     {"wstring", 22, 2},  {"void", 23, 1},
    {"char", 2, 1},      {"uchar", 3, 1},     {"short", 5, 2},      {"ushort", 6, 2},    {"long", 9, 4},
    {"ulong", 10, 4},    {"longlong", 11, 8}, {"ulonglong", 12, 8}, {"money", 16, 4},
};
constexpr int kTypeCount = static_cast<int>(sizeof(kTypes) / sizeof(kTypes[0]));
// Position of "int" in kTypes, the length type of strings without a sizeinfo. Adding or moving
// table rows before it changes this index, and also the positions 30 and 31 that CppType tests.
constexpr int kIntTypeIndex = 6;

// Exact, case-sensitive match. -1 is not an error in itself: callers go on to try the text as a
// record name or as the path of a field.
int TypeIndex(const std::string& name) {
  for (int i = 0; i < kTypeCount; ++i)
    if (name == kTypes[i].name) return i;
  return -1;
}
// The types that may hold a count, a selector, a length or a version. Dates, times, ip, money and
// wchar are stored as whole numbers too but are refused. No table row has code 4.
bool IsIntegerCode(int32_t code) { return (code >= 2 && code <= 12 && code != 4); }

// One member of a record, filled by AddEntry. Offsets are bytes from the start of the record that
// holds it, and -1 in an offset or index means there is none.
struct Entry {
  int line = 0;
  std::string name, desc;
  int typeIndex = -1;   // declared type name; 0/1 for union/struct types
  int32_t code = 0;
  // Index into Library::metas, or -1 for simple and string types. Most tests for "is this a
  // record" use meta >= 0.
  int meta = -1;        // type meta for struct/union entries
  int32_t count = 1;
  int32_t version = 0;
  // The initial range 0..-1 is empty, so an entry without ids matches no id.
  int32_t id = -1, minId = 0, maxId = -1;
  int32_t idMacro = -1;
  uint16_t flags = 0;
  // The unit sizes cover one element; totals are the unit times count. For strings and records
  // netUnit is the largest size, not the size of a particular value.
  int32_t hostUnit = 0, netUnit = 0, hostOffset = 0, netOffset = 0, customSize = 0;
  // fixedNet says the entry takes the same number of net bytes whatever its value. fixedBefore
  // says this holds for all entries before it, so that netOffset is where it really lies and not
  // just an upper bound.
  bool fixedNet = false, fixedBefore = false, isDefaultMember = false, hasId = false;
  // Takes the rest of the record: a string without size, or a record that ends in one.
  bool openEnded = false;
  // Width and host offset of the field that holds the element count (refer) or picks the union
  // member (select). A size of 0 means no such field.
  int32_t referSize = 0, referHost = -1, selectSize = 0, selectHost = -1;
  // A length is stored in one of two ways: as a prefix, with lenType set to its type index, or in
  // an existing field, with the lenTarget offsets set and lenType left at -1. lenSize is the width
  // in both cases.
  int32_t lenSize = 0, lenType = -1, lenTargetNet = -1, lenTargetHost = -1;
  std::vector<uint8_t> deflt;
  bool hasDefault = false;
  // generated member text
  std::string cppType;
};

// A struct or union. Once it is in Library::metas its sizes are final, because later records copy
// them by value.
struct Meta {
  int line = 0;
  std::string name, desc;
  bool isUnion = false;
  int32_t id = -1;
  // curVersion is the newest version found in the record, its entries and the records nested in
  // it.
  int32_t baseVersion = 1, curVersion = 1;
  std::vector<Entry> entries;
  // hostSize is the exact size of the packed C++ type; netMax is the upper bound of the packed
  // form.
  int32_t hostSize = 0, netMax = 0;
  bool fixedNet = true, allSimpleFixed = true;
  bool openEnded = false;  // ends in (or, for a union, has a member that is) an open-ended entry
  // 1 for a record without nested records, otherwise one more than its deepest nested record.
  int depth = 1;
  // The record's own length, as a prefix type or as a field, coded like the length of an entry.
  int32_t lenNet = -1, lenHost = -1, lenSize = 0, lenType = -1;
  // Place and width of the version indicator field, and the oldest version the record packs at.
  int32_t viNet = -1, viHost = -1, viSize = 0, viMin = 0;
  int32_t maxMemberId = -1;
  // Unset until BuildImage lays out the metas.
  int32_t offset = 0;   // in the data area
};

struct Macro {
  std::string name, desc;
  int32_t value = 0;
};

struct Group {
  std::string name, desc;
  // Indexes into Library::macros; the macros themselves sit in the one common list.
  std::vector<int> macros;
};

// Filled by Builder in document order. Everything refers to macros and metas by index, since
// growing the vectors would invalidate pointers.
struct Library {
  std::string name;
  int32_t version = 0;
  std::vector<Macro> macros;
  std::vector<Group> groups;
  std::vector<Meta> metas;
  std::map<std::string, int> macroByName, metaByName;
};

// Names line only for the error message. Empty input returns early, so no converter is opened for
// it.
std::string Utf8ToGbk(const std::string& in, int line) {
  if (in.empty()) return in;
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw SchemaError(line, "no UTF-8 to GBK conversion");
  // GBK needs at most two bytes a character and UTF-8 at least one, so twice the input size cannot
  // run out. The unused tail is cut off below.
  std::string out(in.size() * 2 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  // Closed before the result is looked at, so the throw below leaks no descriptor.
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw SchemaError(line, "text not convertible to GBK: " + in);
  out.resize(out.size() - dstLeft);
  return out;
}

// Turns each code point into one UTF-16 unit, or into two from U+10000 up. The result has no
// terminator; DefaultBytes adds it.
std::u16string Utf8ToUtf16(const std::string& in, int line) {
  std::u16string out;
  for (size_t i = 0; i < in.size();) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    uint32_t cp = 0;
    int n = 0;
    // The lead byte gives the sequence length n and the top bits of the code point; each further
    // byte adds six bits.
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
    else throw SchemaError(line, "bad UTF-8 text");
    // A sequence cut short by the end of the text must be caught before the loop below reads its
    // missing bytes.
    if (i + n > in.size()) throw SchemaError(line, "bad UTF-8 text");
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      // Surrogate pair. For U+1F600, cp becomes 0xF600; its upper bits 0x3D give 0xD83D and its
      // lower ten bits 0x200 give 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// Schema names are pasted into the generated C++ as they are, so they must be plain identifiers.
// As no identifier starts with a digit, a macro name can never hide a number in Value.
bool IsIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Turns the element tree into a Library in one pass. Each record is finished, with sizes and
// offsets, before the next one is read, so everything a record uses must be defined above it.
class Builder {
 public:
  // Holds references to both arguments, so they must outlive the builder.
  Builder(Library& lib, const Options& opt) : lib_(lib), opt_(opt) {}

  void Load(const Node& root) {
    if (root.tag != "metalib") Fail(root.line, "the root element must be <metalib>");
    CheckAttrs(root);
    const std::string* name = root.Attr("name");
    if (name == nullptr || !IsIdentifier(*name)) Fail(root.line, "<metalib> needs a name");
    // A name as long as the field is refused too: one byte must stay for the terminating zero,
    // which comes from the zero-filled image.
    if (name->size() >= static_cast<size_t>(kdx::kLibNameSize)) Fail(root.line, "library name too long");
    lib_.name = *name;
    // No macro has been read yet, so the library version must be written as a number.
    lib_.version = Int(root, "version", 1);
    for (const Node& n : root.children) {
      if (n.tag == "macro") {
        AddMacro(n);
      } else if (n.tag == "macrosgroup") {
        CheckAttrs(n);
        Group g;
        g.name = Required(n, "name");
        g.desc = Desc(n);
        for (const Node& m : n.children) {
          if (m.tag != "macro") Fail(m.line, "<macrosgroup> holds only <macro>");
          // Grouped macros also go into the common list and can be used by name like any other;
          // the group only keeps their indexes.
          g.macros.push_back(AddMacro(m));
        }
        lib_.groups.push_back(std::move(g));
      } else if (n.tag == "struct" || n.tag == "union") {
        AddMeta(n);
      } else {
        Fail(n.line, "unknown element <" + n.tag + ">");
      }
    }
    if (lib_.metas.empty()) Fail(root.line, "the library defines no struct or union");
  }

 private:
  // Always throws. Marked noreturn because callers dereference pointers and iterators right after
  // a failed check has been ruled out.
  [[noreturn]] void Fail(int line, const std::string& m) { throw SchemaError(line, m); }

  // A misspelt attribute would silently change a layout: only known ones are accepted.
  void CheckAttrs(const Node& n) {
    // Attributes allowed for each element. A new attribute must be added here as well as where it
    // is read, or schemas using it are refused.
    static const std::map<std::string, std::vector<std::string>> known = {
        {"metalib", {"name", "version", "desc"}},
        {"macro", {"name", "value", "desc"}},
        {"macrosgroup", {"name", "desc"}},
        {"struct", {"name", "version", "id", "sizeinfo", "versionindicator", "desc"}},
        {"union", {"name", "version", "id", "desc"}},
        {"entry", {"name", "type", "count", "refer", "select", "id", "minid", "maxid", "version", "size", "sizeinfo",
                   "default", "io", "desc", "pointer"}},
    };
    auto it = known.find(n.tag);
    if (it == known.end()) return;
    for (const auto& a : n.attrs) {
      if (std::find(it->second.begin(), it->second.end(), a.first) == it->second.end())
        Fail(n.line, "unknown attribute " + a.first + " of <" + n.tag + ">");
    }
  }

  // An empty value counts as missing.
  std::string Required(const Node& n, const char* attr) {
    const std::string* v = n.Attr(attr);
    if (v == nullptr || v->empty()) Fail(n.line, std::string("<") + n.tag + "> needs " + attr);
    return *v;
  }
  // Descriptions go into the image as GBK. An absent one becomes an empty string, which BuildImage
  // later writes as offset -1.
  std::string Desc(const Node& n) {
    const std::string* d = n.Attr("desc");
    return d != nullptr ? Utf8ToGbk(*d, n.line) : std::string();
  }
  // A number (decimal, 0x hex, signed) or the name of an earlier macro.
  int64_t Value(const Node& n, const std::string& text, int32_t* macroIndex = nullptr) {
    if (macroIndex != nullptr) *macroIndex = -1;
    // Macros come first. The index goes back to the caller because the image records which macro a
    // union member id was written with.
    auto it = lib_.macroByName.find(text);
    if (it != lib_.macroByName.end()) {
      if (macroIndex != nullptr) *macroIndex = it->second;
      return lib_.macros[it->second].value;
    }
    // Decimal, or hexadecimal after 0x; a leading 0 does not mean octal.
    const size_t digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // The sign is skipped before looking for 0x: "-0x10" is read with base 16 and gives -16, while
    // "010" is read with base 10 and gives 10.
    const bool hex = text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X');
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    // strtoll stops at the first character it cannot use, so end must have reached the terminator:
    // "12ab" fails here. errno catches values beyond 64 bits, which strtoll would otherwise clamp.
    if (text.empty() || end == nullptr || *end != '\0' || errno != 0) Fail(n.line, "not a number or macro: " + text);
    return v;
  }
  // An absent attribute gives the fallback and resets macroIndex to -1, so the caller never sees a
  // stale index.
  int32_t Int(const Node& n, const char* attr, int32_t fallback, int32_t* macroIndex = nullptr) {
    const std::string* v = n.Attr(attr);
    if (v == nullptr) {
      if (macroIndex != nullptr) *macroIndex = -1;
      return fallback;
    }
    const int64_t x = Value(n, *v, macroIndex);
    if (x < INT32_MIN || x > INT32_MAX) Fail(n.line, std::string(attr) + " out of range");
    return static_cast<int32_t>(x);
  }

  // The macro is registered only after its value is read, so a value may name an earlier macro but
  // not the macro itself.
  int AddMacro(const Node& n) {
    CheckAttrs(n);
    Macro m;
    m.name = Required(n, "name");
    if (!IsIdentifier(m.name)) Fail(n.line, "bad macro name " + m.name);
    if (lib_.macroByName.count(m.name) != 0) Fail(n.line, "macro " + m.name + " defined twice");
    m.value = Int(n, "value", 0);
    // Int has already returned its fallback of 0 for a missing value; this check keeps that 0 from
    // becoming the macro's value.
    if (n.Attr("value") == nullptr) Fail(n.line, "macro " + m.name + " has no value");
    m.desc = Desc(n);
    lib_.macros.push_back(std::move(m));
    const int index = static_cast<int>(lib_.macros.size()) - 1;
    // m has been moved from, so the key is taken from the stored macro.
    lib_.macroByName[lib_.macros.back().name] = index;
    return index;
  }

  // What Resolve found out about a field. Its offsets count from the record whose entries the
  // search began in, even when the field lies in a nested struct.
  struct Field {
    int32_t host = 0, net = 0, width = 0, version = 0, code = 0;
    bool fixedBefore = true;
    bool noio = false;          // the field, or a record on its path, is left out of the net form
    int32_t offsetVersion = 0;  // newest entry at or before the field on its path (its net offset holds from here)
  };

  // A field whose value the receiver needs (refer, selector, length, version indicator) must
  // be in the net form whenever its user is, and a field read at a fixed net offset must
  // keep that offset at every version its user is packed at.
  void CheckCarried(const Node& n, const Field& f, const std::string& what, int32_t userVersion, bool fixedOffset) {
    // Called only when the user itself is packed; a noio user needs nothing from the net form.
    if (f.noio) Fail(n.line, what + " is noio: the receiver never gets it");
    if (f.version > userVersion)
      Fail(n.line, what + " is newer (version " + std::to_string(f.version) + ") than its user (version " +
                       std::to_string(userVersion) + ")");
    // Net offsets are worked out with every entry present. If an entry of version 3 precedes the
    // field, packing at version 2 leaves that entry out and the field moves forward, so a user of
    // version 2 could not find it.
    if (fixedOffset && f.offsetVersion > userVersion)
      Fail(n.line, what + " follows an entry of version " + std::to_string(f.offsetVersion) +
                       ": its net offset moves below that version");
  }

  // Resolves a dotted path of scalar entries among the first `limit` entries of `entries`.
  bool Resolve(const std::vector<Entry>& entries, size_t limit, const std::string& path, Field* out) {
    // Without a dot the whole path is the head. With one, the head must be a struct entry and the
    // rest is resolved inside its record by recursion.
    const size_t dot = path.find('.');
    const std::string head = path.substr(0, dot);
    for (size_t i = 0; i < limit && i < entries.size(); ++i) {
      const Entry& e = entries[i];
      if (e.name != head) continue;
      // An array or a counted entry has no single value to read. Names are unique within a record,
      // so the search can end here.
      if (e.count != 1 || e.referSize != 0) return false;
      Field f;
      f.host = e.hostOffset;
      f.net = e.netOffset;
      f.fixedBefore = e.fixedBefore;
      f.version = e.version;
      f.noio = (e.flags & kdx::kFlagNoIo) != 0;
      // Takes in the field's own entry as well as those before it. Noio entries take no net bytes
      // and so cannot move anything.
      for (size_t k = 0; k <= i; ++k) {
        if ((entries[k].flags & kdx::kFlagNoIo) == 0) f.offsetVersion = std::max(f.offsetVersion, entries[k].version);
      }
      if (dot == std::string::npos) {
        if (!IsIntegerCode(e.code)) return false;
        f.width = e.hostUnit;
        f.code = e.code;
        *out = f;
        return true;
      }
      // Paths do not go into unions, where the field exists only when its member is selected.
      if (e.code != kdx::kTypeStruct) return false;
      const Meta& inner = lib_.metas[e.meta];
      Field g;
      // The inner record is complete, so all its entries may be searched; limit applies only to
      // the outermost level.
      if (!Resolve(inner.entries, inner.entries.size(), path.substr(dot + 1), &g)) return false;
      // Inner offsets count from the nested record and are moved to the outer one: a field at host
      // offset 4 in a struct entry at 8 lies at 12. The other properties combine along the path:
      // fixed only if both levels are, noio if either is, and the newer of the versions.
      g.host += f.host;
      g.net += f.net;
      g.fixedBefore = g.fixedBefore && f.fixedBefore;
      g.version = std::max(g.version, f.version);
      g.noio = g.noio || f.noio;
      g.offsetVersion = std::max(g.offsetVersion, f.offsetVersion);
      *out = g;
      return true;
    }
    return false;
  }

  // The name is registered only after all entries are read, so a record cannot contain itself,
  // directly or through others.
  void AddMeta(const Node& n) {
    CheckAttrs(n);
    Meta m;
    m.line = n.line;
    m.name = Required(n, "name");
    if (!IsIdentifier(m.name)) Fail(n.line, "bad record name " + m.name);
    if (lib_.metaByName.count(m.name) != 0) Fail(n.line, "record " + m.name + " defined twice");
    m.isUnion = n.tag == "union";
    m.desc = Desc(n);
    m.id = Int(n, "id", -1);
    m.baseVersion = Int(n, "version", 1);
    m.curVersion = m.baseVersion;
    for (const Node& c : n.children) {
      if (c.tag != "entry") Fail(c.line, "<" + n.tag + "> holds only <entry>");
      AddEntry(m, c);
    }
    // Only a union must have members; an empty struct is accepted and gets its size in
    // FinishStruct.
    if (m.entries.empty() && m.isUnion) Fail(n.line, "union " + m.name + " has no members");
    if (m.isUnion) FinishUnion(m, n);
    else FinishStruct(m, n);
    if (opt_.checkDepth && m.depth > 32) Fail(n.line, "record " + m.name + " nests deeper than 32 levels");
    // The index is taken before push_back, when size() is still the position the record is about
    // to get.
    lib_.metaByName[m.name] = static_cast<int>(lib_.metas.size());
    lib_.metas.push_back(std::move(m));
  }

  // The steps depend on each other: unit sizes first, then the fields the entry refers to, its
  // placement, its length, its ids and its default. The entry joins m.entries only at the end, so
  // every lookup sees just the entries before it.
  void AddEntry(Meta& m, const Node& n) {
    CheckAttrs(n);
    Entry e;
    e.line = n.line;
    e.name = Required(n, "name");
    if (!IsIdentifier(e.name)) Fail(n.line, "bad entry name " + e.name);
    for (const Entry& o : m.entries)
      if (o.name == e.name) Fail(n.line, "entry " + e.name + " given twice in " + m.name);
    e.desc = Desc(n);
    const std::string type = Required(n, "type");
    e.typeIndex = TypeIndex(type);
    // "union" and "struct" are rows of the type table, but there they only mark the kind of a
    // record; an entry must give the name of the record.
    if (e.typeIndex == 0 || e.typeIndex == 1) Fail(n.line, "type " + type + " names no record");
    if (e.typeIndex < 0) {
      auto it = lib_.metaByName.find(type);
      if (it == lib_.metaByName.end()) Fail(n.line, "unknown type " + type + " (records must be defined before use)");
      e.meta = it->second;
      // The index becomes 0 or 1, so that the table lookup below yields the union or struct code.
      e.typeIndex = lib_.metas[e.meta].isUnion ? 0 : 1;
    }
    e.code = kTypes[e.typeIndex].code;
    // An entry without a version is as old as its record.
    e.version = Int(n, "version", m.baseVersion);
    if (e.version < m.baseVersion) Fail(n.line, "entry " + e.name + " is older than its record");
    e.count = Int(n, "count", 1);
    if (e.count < 1) Fail(n.line, "count must be at least 1");
    if (const std::string* io = n.Attr("io")) {
      // A noio entry keeps its place in the host struct but takes no net bytes.
      if (*io == "noio") e.flags |= kdx::kFlagNoIo;
      else if (*io != "inout") Fail(n.line, "io must be noio or inout");
    }
    if (n.Attr("pointer") != nullptr) Fail(n.line, "pointer entries are not supported");

    // Number of entries before this one, passed to Resolve as the limit so that refer, select and
    // length fields must come earlier.
    const size_t index = m.entries.size();
    // Host and net extent of one element.
    if (e.code == kdx::kTypeString || e.code == kdx::kTypeWString) {
      const bool wide = e.code == kdx::kTypeWString;
      const int32_t size = Int(n, "size", 0);
      if (size < 0) Fail(n.line, "size must not be negative");
      // Each string has a length prefix in the net form, four bytes unless sizeinfo names another
      // integer type.
      e.lenType = kIntTypeIndex;
      e.lenSize = 4;
      if (const std::string* si = n.Attr("sizeinfo")) {
        const int t = TypeIndex(*si);
        if (t < 0 || !IsIntegerCode(kTypes[t].code)) Fail(n.line, "a string's sizeinfo must be an integer type");
        e.lenType = t;
        e.lenSize = kTypes[t].width;
      }
      if (size == 0) {
        if (e.count != 1) Fail(n.line, "a string without size cannot be an array");
        // Host and net sizes count just one character, so the record's sizes cover only the
        // shortest case, and the string must stay last.
        e.openEnded = true;
        e.customSize = 0;
        e.hostUnit = wide ? 2 : 1;
        e.netUnit = e.lenSize + e.hostUnit;
      } else {
        // size counts bytes for a string and two-byte units for a wstring. With the default
        // prefix, size 16 gives 16 host and 20 net bytes for a string, 32 and 36 for a wstring.
        e.customSize = wide ? 2 * size : size;
        e.hostUnit = e.customSize;
        e.netUnit = e.lenSize + e.customSize;
      }
      m.allSimpleFixed = false;
    } else if (e.meta >= 0) {
      const Meta& t = lib_.metas[e.meta];
      if (t.openEnded) {
        // Its last string takes the rest of the host area: a second element would be read
        // over the first one's tail.
        if (e.count != 1) Fail(n.line, "record " + t.name + " ends in a string without size: it cannot be an array");
        // The mark is passed on to the outer record, so PlaceEntry also refuses anything placed
        // after a record that ends this way.
        e.openEnded = true;
      }
      // Sizes are copied from the finished record, with its net size taken as the maximum.
      e.hostUnit = t.hostSize;
      e.netUnit = t.netMax;
      m.allSimpleFixed = false;
      m.depth = std::max(m.depth, t.depth + 1);
      // A newer entry deep inside raises the version of every record around it.
      m.curVersion = std::max(m.curVersion, t.curVersion);
      if (m.isUnion && t.isUnion) Fail(n.line, "a union member cannot be a union");
    } else {
      e.hostUnit = e.netUnit = kTypes[e.typeIndex].width;
    }
    e.cppType = CppType(e);

    // Refer and select fields precede the entry in the same record.
    if (const std::string* r = n.Attr("refer")) {
      if (m.isUnion) Fail(n.line, "union members take no refer");
      Field f;
      if (!Resolve(m.entries, index, *r, &f)) Fail(n.line, "refer " + *r + " names no earlier integer field");
      // The offset may move between versions: only the host offset of a refer field is stored, so
      // just its presence is checked.
      if ((e.flags & kdx::kFlagNoIo) == 0) CheckCarried(n, f, "refer " + *r, e.version, false);
      e.referSize = f.width;
      e.referHost = f.host;
      // A count from a field: the entry's net size varies.
      m.allSimpleFixed = false;
      // Flags the entry that begins the path: for "head.count" the flag goes on "head", not on the
      // inner field.
      for (Entry& o : m.entries)
        if (o.name == r->substr(0, r->find('.'))) o.flags |= kdx::kFlagRefer;
    }
    if (e.code == kdx::kTypeUnion) {
      const std::string* s = n.Attr("select");
      if (s == nullptr) Fail(n.line, "a union entry needs select");
      if (m.isUnion) Fail(n.line, "a union member cannot be a union");
      Field f;
      if (!Resolve(m.entries, index, *s, &f)) Fail(n.line, "select " + *s + " names no earlier integer field");
      if ((e.flags & kdx::kFlagNoIo) == 0) CheckCarried(n, f, "select " + *s, e.version, false);
      e.selectSize = f.width;
      e.selectHost = f.host;
    } else if (n.Attr("select") != nullptr) {
      Fail(n.line, "select belongs to union entries");
    }

    // Offsets in the record (union members all start at 0).
    if (!m.isUnion) PlaceEntry(m, e);

    // Lengths of struct and union entries.
    const bool isRecord = e.code == kdx::kTypeStruct || e.code == kdx::kTypeUnion;
    if (const std::string* si = n.Attr("sizeinfo"); si != nullptr && isRecord) {
      // A type name wins over a field of the same name. A type asks for a new prefix, anything
      // else for an existing field.
      const int t = TypeIndex(*si);
      if (t >= 0) {
        if (!IsIntegerCode(kTypes[t].code)) Fail(n.line, "sizeinfo must name an integer type or field");
        e.lenType = t;
        e.lenSize = kTypes[t].width;
        // PlaceEntry has already added the entry to netMax without the prefix, so it is added
        // here, once for each element. With a uint16 prefix and count 3, netUnit grows by 2 and
        // netMax by 6.
        e.netUnit += e.lenSize;
        if (!m.isUnion) m.netMax += e.lenSize * e.count;
      } else {
        // One field can hold one length; only a prefix repeats with each element.
        if (e.count != 1) Fail(n.line, "an array's length field must be a prefix type");
        Field f;
        if (!m.isUnion && Resolve(m.entries, index, *si, &f)) {
          // The length has to be found at a known place, so nothing of varying size may precede
          // it.
          if (!f.fixedBefore) Fail(n.line, "the length field " + *si + " follows a variable-size entry");
          if ((e.flags & kdx::kFlagNoIo) == 0) CheckCarried(n, f, "length field " + *si, e.version, true);
          e.lenTargetNet = f.net;
          e.lenTargetHost = f.host;
          e.lenSize = f.width;
        } else {
          // A union's members share no field that could hold its length.
          if (e.code == kdx::kTypeUnion) Fail(n.line, "sizeinfo " + *si + " names no integer field before the union");
          // Second choice: the length field lies inside the entry's own record.
          const Meta& t2 = lib_.metas[e.meta];
          if (!Resolve(t2.entries, t2.entries.size(), *si, &f))
            Fail(n.line, "sizeinfo " + *si + " names no integer field");
          if (!f.fixedBefore) Fail(n.line, "the length field " + *si + " follows a variable-size entry");
          if ((e.flags & kdx::kFlagNoIo) == 0) CheckCarried(n, f, "length field " + *si, e.version, true);
          // The field's offsets count from the inner record and are moved to this one: an entry at
          // net offset 10 with the field at 2 gives 12. In a union the entry's own offsets are 0.
          e.lenTargetNet = e.netOffset + f.net;
          e.lenTargetHost = e.hostOffset + f.host;
          e.lenSize = f.width;
        }
      }
    } else if (si != nullptr && e.code != kdx::kTypeString && e.code != kdx::kTypeWString) {
      Fail(n.line, "sizeinfo belongs to struct, union and string entries");
    }

    // Union member ids.
    if (m.isUnion) {
      int32_t macro = -1;
      if (n.Attr("id") != nullptr) {
        // A single id is also kept as a range of one, so the overlap check and maxMemberId treat
        // both forms alike.
        e.id = e.minId = e.maxId = Int(n, "id", 0, &macro);
        e.idMacro = macro;
        e.hasId = true;
        e.flags |= kdx::kFlagSingleId;
      } else if (n.Attr("minid") != nullptr || n.Attr("maxid") != nullptr) {
        if (n.Attr("minid") == nullptr || n.Attr("maxid") == nullptr) Fail(n.line, "minid and maxid go together");
        // Macros used for range bounds are not recorded; idMacro stays -1.
        e.minId = Int(n, "minid", 0);
        e.maxId = Int(n, "maxid", 0);
        if (e.minId > e.maxId) Fail(n.line, "minid above maxid");
        e.hasId = true;
        e.flags |= kdx::kFlagIdRange;
      } else {
        // A member without ids is the union's default. FinishUnion allows one at most.
        e.isDefaultMember = true;
        e.minId = 0;
        e.maxId = -1;
      }
    } else if (n.Attr("id") != nullptr || n.Attr("minid") != nullptr || n.Attr("maxid") != nullptr) {
      Fail(n.line, "ids belong to union members");
    }

    if (const std::string* d = n.Attr("default")) {
      e.hasDefault = true;
      // Needs hostUnit and customSize, so it comes after the entry's sizes are set.
      e.deflt = DefaultBytes(n, e, *d);
    }

    m.curVersion = std::max(m.curVersion, e.version);
    m.entries.push_back(std::move(e));
  }

  // Gives the default as it lies in host memory, low byte first on any build machine. Strings
  // include their terminator.
  std::vector<uint8_t> DefaultBytes(const Node& n, const Entry& e, const std::string& text) {
    std::vector<uint8_t> out;
    if (e.code == kdx::kTypeString) {
      std::string g = Utf8ToGbk(text, n.line);
      out.assign(g.begin(), g.end());
      out.push_back(0);
      // The terminator counts, so a string of size 8 takes a default of at most 7 GBK bytes. A
      // string without size has no limit here.
      if (e.customSize != 0 && out.size() > static_cast<size_t>(e.customSize)) Fail(n.line, "default longer than the string");
      return out;
    }
    if (e.code == kdx::kTypeWString) {
      std::u16string w = Utf8ToUtf16(text, n.line);
      w += u'\0';
      for (char16_t c : w) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
      }
      if (e.customSize != 0 && out.size() > static_cast<size_t>(e.customSize)) Fail(n.line, "default longer than the string");
      return out;
    }
    if (e.meta >= 0) Fail(n.line, "records take no default");
    uint64_t bits = 0;
    if (e.code == 17 || e.code == 18) {
      char* end = nullptr;
      const double d = std::strtod(text.c_str(), &end);
      if (end == nullptr || *end != '\0' || text.empty()) Fail(n.line, "bad default " + text);
      // Codes 17 and 18 differ in width: a four-byte entry must be rounded to float first, as the
      // low half of a double's bits would be a different number.
      if (e.hostUnit == 4) {
        const float f = static_cast<float>(d);
        uint32_t u;
        std::memcpy(&u, &f, 4);
        bits = u;
      } else {
        std::memcpy(&bits, &d, 8);
      }
    } else {
      // Integer defaults may name a macro, unlike the floating-point ones above.
      const int64_t v = Value(n, text);
      if (!FitsInteger(e.code, e.hostUnit, v)) Fail(n.line, "default " + text + " does not fit the entry's type");
      bits = static_cast<uint64_t>(v);
    }
    // Writes just the entry's width: -1 in an int16 entry gives the two bytes FF FF.
    for (int32_t i = 0; i < e.hostUnit; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return out;
  }

  // Whether an integer value fits a simple type of `width` bytes (signed or not by its code).
  static bool FitsInteger(int32_t code, int32_t width, int64_t v) {
    const bool isSigned = code == 2 || code == 5 || code == 7 || code == 9 || code == 11 || code == 16;
    // Handled apart because shifting by 64 bits is undefined. Any int64_t fits a signed eight-byte
    // type, and an unsigned one only has to exclude negative values.
    if (width >= 8) return isSigned || v >= 0;
    const int bits = 8 * width;
    // One byte wide, this allows -128 to 127; the unsigned case below allows 0 to 255.
    if (isSigned) return v >= -(int64_t{1} << (bits - 1)) && v < (int64_t{1} << (bits - 1));
    return v >= 0 && v < (int64_t{1} << bits);
  }

  static std::string CppType(const Entry& e) {
    // char and uchar share their codes with int8 and uint8, so they are told apart by their
    // position in kTypes before the codes are tried.
    switch (e.typeIndex) {
      case 30: return "char";
      case 31: return "unsigned char";
      default: break;
    }
    switch (e.code) {
      case 2: return "int8_t";
      case 3: return "uint8_t";
      case 5: return "int16_t";
      case 6: return "uint16_t";
      case 7: case 9: case 16: return "int32_t";
      case 8: case 10: case 13: case 14: case 19: return "uint32_t";
      case 11: return "int64_t";
      case 12: case 15: return "uint64_t";
      case 17: return "float";
      case 18: return "double";
      case 20: return "char16_t";
      case 21: return "char";
      case 22: return "char16_t";
      case 23: return "uint8_t";
      default: return "";
    }
  }

  // Places a struct's entry after the ones before it, in the host and the maximal net layout.
  void PlaceEntry(Meta& m, Entry& e) {
    // Only the last entry needs a look, since this check has kept any earlier one from being
    // open-ended.
    if (!m.entries.empty()) {
      const Entry& last = m.entries.back();
      if (last.openEnded) {
        if (last.meta >= 0)
          Fail(e.line, "entry " + last.name + " ends in a string without size: it must be the last entry");
        Fail(e.line, "a string without size must be the last entry");
      }
    }
    // No padding is added, which is why the generated header packs its structs to one byte.
    // Example: uint8, string of size 8, int get host offsets 0, 1, 9 and net offsets 0, 1, 13, as
    // the string takes up to 4 + 8 net bytes.
    e.hostOffset = m.hostSize;
    e.netOffset = m.netMax;
    // Read before m.fixedNet is updated below, so it speaks of the earlier entries alone.
    e.fixedBefore = m.fixedNet;
    bool entryFixed = false;
    // Unions, strings, counted entries and structs that vary inside make the net size depend on
    // the data.
    if (e.meta >= 0) entryFixed = !lib_.metas[e.meta].isUnion && lib_.metas[e.meta].fixedNet && e.referSize == 0;
    else if (e.code != kdx::kTypeString && e.code != kdx::kTypeWString) entryFixed = e.referSize == 0;
    // A noio entry adds no net bytes at all, whatever its type, and so never makes later offsets
    // vary.
    if ((e.flags & kdx::kFlagNoIo) != 0) entryFixed = true;
    e.fixedNet = entryFixed;
    if (entryFixed) e.flags |= kdx::kFlagFixedNet;
    // Computed in 64 bits, so a large count is reported instead of overflowing.
    const int64_t host = m.hostSize + static_cast<int64_t>(e.hostUnit) * e.count;
    const int64_t net = m.netMax + ((e.flags & kdx::kFlagNoIo) == 0 ? static_cast<int64_t>(e.netUnit) * e.count : 0);
    if (host > INT32_MAX || net > INT32_MAX) Fail(e.line, "record too large");
    m.hostSize = static_cast<int32_t>(host);
    m.netMax = static_cast<int32_t>(net);
    m.fixedNet = m.fixedNet && entryFixed;
  }

  // Settles what needs the complete entry list: the open end, the record's length and the version
  // indicator.
  void FinishStruct(Meta& m, const Node& n) {
    m.viMin = m.baseVersion;
    // A record declared by name only: one host byte, as a C++ compiler lays out an empty struct.
    if (m.entries.empty()) m.hostSize = 1;
    m.openEnded = !m.entries.empty() && m.entries.back().openEnded;
    if (const std::string* si = n.Attr("sizeinfo")) {
      const int t = TypeIndex(*si);
      if (t >= 0) {
        if (!IsIntegerCode(kTypes[t].code)) Fail(n.line, "sizeinfo must name an integer type or field");
        m.lenType = t;
        m.lenSize = kTypes[t].width;
        // The entries were placed before this prefix was added, so their net offsets do not
        // include it.
        m.netMax += m.lenSize;
      } else {
        Field f;
        if (!Resolve(m.entries, m.entries.size(), *si, &f)) Fail(n.line, "sizeinfo " + *si + " names no integer field");
        if (!f.fixedBefore) Fail(n.line, "the length field " + *si + " follows a variable-size entry");
        // The length is needed at every version the record packs at, so it is checked against the
        // base version.
        CheckCarried(n, f, "length field " + *si, m.baseVersion, true);
        m.lenNet = f.net;
        m.lenHost = f.host;
        m.lenSize = f.width;
      }
      // A record with a length of its own counts as variable-size wherever it is nested, even if
      // all its entries are fixed.
      m.fixedNet = false;
    }
    if (const std::string* vi = n.Attr("versionindicator")) {
      Field f;
      if (!Resolve(m.entries, m.entries.size(), *vi, &f)) Fail(n.line, "versionindicator " + *vi + " names no integer field");
      if (!f.fixedBefore) Fail(n.line, "the version indicator follows a variable-size entry");
      // A newer indicator only raises the oldest version the record packs at.
      CheckCarried(n, f, "versionindicator " + *vi, std::max(m.baseVersion, f.version), true);
      m.viNet = f.net;
      m.viHost = f.host;
      m.viSize = f.width;
      // With base version 1 and an indicator added in version 3, the record packs from version 3
      // on.
      m.viMin = std::max(m.baseVersion, f.version);
    }
  }

  void FinishUnion(Meta& m, const Node& n) {
    if (n.Attr("sizeinfo") != nullptr || n.Attr("versionindicator") != nullptr)
      Fail(n.line, "a union takes no sizeinfo or versionindicator");
    int defaults = 0;
    for (const Entry& e : m.entries) defaults += e.isDefaultMember ? 1 : 0;
    if (defaults > 1) Fail(n.line, "union " + m.name + " has more than one member without an id");
    // The default member goes first and the others follow by rising id. This order, not the
    // schema's, is what the image and the generated union use.
    std::stable_sort(m.entries.begin(), m.entries.end(), [](const Entry& a, const Entry& b) {
      if (a.isDefaultMember != b.isDefaultMember) return a.isDefaultMember;
      return a.minId < b.minId;
    });
    for (size_t i = 1; i < m.entries.size(); ++i) {
      const Entry& a = m.entries[i - 1];
      const Entry& b = m.entries[i];
      // After sorting, comparing neighbours is enough: 1..5 followed by 5..9 fails because 5 <= 5.
      // The default member is left out, since its maxId of -1 would seem to clash with a member
      // whose id is negative.
      if (!a.isDefaultMember && b.minId <= a.maxId) Fail(b.line, "member ids of " + a.name + " and " + b.name + " overlap");
    }
    int64_t host = 0;
    int64_t net = 0;
    m.viMin = 0;
    // The net size depends on the member selected, so a union never counts as fixed.
    m.fixedNet = false;
    for (Entry& e : m.entries) {
      e.hostOffset = 0;
      e.netOffset = 0;
      e.fixedBefore = true;
      if (e.openEnded) m.openEnded = true;
      // Members share their storage, so the union is as large as its largest member, arrays
      // counted in full.
      host = std::max<int64_t>(host, static_cast<int64_t>(e.hostUnit) * e.count);
      net = std::max<int64_t>(net, static_cast<int64_t>(e.netUnit) * e.count);
      if (e.hasId) m.maxMemberId = std::max(m.maxMemberId, e.maxId);
    }
    if (host > INT32_MAX || net > INT32_MAX) Fail(n.line, "record too large");
    m.hostSize = static_cast<int32_t>(host);
    m.netMax = static_cast<int32_t>(net);
  }

  Library& lib_;
  const Options& opt_;
};

// ---------------------------------------------------------------- image

class Image {
 public:
  // Zero-filled, so fields that BuildImage does not write read as 0.
  explicit Image(size_t size) : b_(size, 0) {}
  // Stores the low byte first whatever the build machine. at() throws on a position outside the
  // image, and Generate turns that into an error.
  void I32(size_t at, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b_.at(at + i) = static_cast<uint8_t>(u >> (8 * i));
  }
  void U16(size_t at, uint16_t v) {
    b_.at(at) = static_cast<uint8_t>(v);
    b_.at(at + 1) = static_cast<uint8_t>(v >> 8);
  }
  // count is in four-byte words, not bytes.
  void Fill(size_t at, int count, int32_t v) {
    for (int i = 0; i < count; ++i) I32(at + 4 * i, v);
  }
  // Only the first position is checked; the caller must have sized the image so that all n bytes
  // fit. With n of 0 nothing is touched, so at may then equal the image size.
  void Bytes(size_t at, const void* p, size_t n) {
    if (n != 0) std::memcpy(&b_.at(at), p, n);
  }
  std::vector<uint8_t>& bytes() { return b_; }

 private:
  std::vector<uint8_t> b_;
};

// Collects the zero-terminated strings and raw defaults that follow the metas. Offsets count from
// the start of the pool and stay valid as it grows.
class StringPool {
 public:
  // Equal strings are stored once, so two entries with the same name share one offset.
  int32_t Add(const std::string& s) {
    auto it = seen_.find(s);
    if (it != seen_.end()) return it->second;
    const int32_t at = static_cast<int32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
    seen_[s] = at;
    return at;
  }
  // No terminator and no sharing: the bytes may contain zeros, so the length is stored separately
  // in the entry.
  int32_t AddRaw(const std::vector<uint8_t>& b) {
    const int32_t at = static_cast<int32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return at;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  std::map<std::string, int32_t> seen_;
};

// Works in two steps, first fixing where every part goes and then writing it. lib is not const
// because each meta's offset is stored in it on the way.
std::vector<uint8_t> BuildImage(Library& lib) {
  namespace H = kdx::hdr;
  namespace MF = kdx::meta;
  namespace EF = kdx::ent;
  const int32_t metaCount = static_cast<int32_t>(lib.metas.size());
  const int32_t macroCount = static_cast<int32_t>(lib.macros.size());
  const int32_t groupCount = static_cast<int32_t>(lib.groups.size());

  // Offsets count from the start of the data area, right after the header; D is added only when
  // writing.
  int64_t at = static_cast<int64_t>(kdx::kMacroSize) * macroCount;
  const int64_t idIndex = at;
  at += static_cast<int64_t>(kdx::kIndexRecordSize) * metaCount;
  const int64_t nameIndex = at;
  at += static_cast<int64_t>(kdx::kIndexRecordSize) * metaCount;
  const int64_t posIndex = at;
  at += static_cast<int64_t>(kdx::kIndexRecordSize) * metaCount;
  const int64_t metaArea = at;
  for (Meta& m : lib.metas) {
    // All offsets are fixed before any meta is written, so entries can point at the meta of their
    // type.
    m.offset = static_cast<int32_t>(at);
    at += kdx::kMetaHeaderSize + static_cast<int64_t>(kdx::kEntrySize) * static_cast<int64_t>(m.entries.size());
  }
  const int64_t metaEnd = at;

  // Strings, descriptions and defaults, in a pool placed at metaEnd.
  StringPool pool;
  auto str = [&](const std::string& s) { return static_cast<int32_t>(metaEnd + pool.Add(s)); };
  // -1 marks a missing description, as an offset to an empty string would not tell it from a
  // written one.
  auto desc = [&](const std::string& s) { return s.empty() ? -1 : str(s); };
  std::vector<int32_t> macroName(macroCount), macroDesc(macroCount);
  for (int32_t i = 0; i < macroCount; ++i) {
    macroName[i] = str(lib.macros[i].name);
    macroDesc[i] = desc(lib.macros[i].desc);
  }
  struct EntryStrings { int32_t name, desc, deflt; };
  // One row for each meta and one item for each entry, in the same order as lib.metas, to be read
  // back by the same indexes.
  std::vector<std::vector<EntryStrings>> es(lib.metas.size());
  std::vector<int32_t> metaName(metaCount), metaDesc(metaCount);
  for (int32_t i = 0; i < metaCount; ++i) {
    const Meta& m = lib.metas[i];
    metaName[i] = str(m.name);
    metaDesc[i] = desc(m.desc);
    for (const Entry& e : m.entries)
      es[i].push_back({str(e.name), desc(e.desc), e.hasDefault ? static_cast<int32_t>(metaEnd + pool.AddRaw(e.deflt)) : -1});
  }
  std::vector<int32_t> groupName(groupCount);
  for (int32_t i = 0; i < groupCount; ++i) groupName[i] = str(lib.groups[i].name);
  // The pool must be complete by now, as everything after it is placed by its size; a string added
  // later would run into the group index.
  const int64_t stringEnd = metaEnd + static_cast<int64_t>(pool.bytes().size());
  // Rounds up to a multiple of four, because strings may end anywhere: 101 becomes 104 and 104
  // stays.
  const int64_t groupIndex = (stringEnd + 3) & ~int64_t{3};
  int64_t groupData = groupIndex + static_cast<int64_t>(kdx::kIndexRecordSize) * groupCount;
  int64_t groupDataSize = 0;
  // Three words and one word per macro; this must match the records written near the end.
  for (const Group& g : lib.groups) groupDataSize += 12 + 4 * static_cast<int64_t>(g.macros.size());
  const int64_t dataSize = groupData + groupDataSize;
  // Offsets and sizes are stored as 32-bit integers, so the whole image must fit one.
  if (dataSize + kdx::kHeaderSize > INT32_MAX) throw SchemaError(0, "library too large");

  Image img(static_cast<size_t>(kdx::kHeaderSize + dataSize));
  const size_t D = kdx::kHeaderSize;

  // Header.
  img.U16(H::Magic, kdx::kMagic);
  img.U16(H::Build, kdx::kBuild);
  img.I32(H::PlatformBits, kdx::kPlatformBits);
  img.I32(H::LibSize, static_cast<int32_t>(kdx::kHeaderSize + dataSize));
  img.I32(28, -1);
  img.I32(32, 1);
  // The capacities equal the counts: the image has no spare slots.
  img.I32(H::MaxMetas, metaCount);
  img.I32(H::MetaCount, metaCount);
  img.I32(H::MaxMacros, macroCount);
  img.I32(H::MacroCount, macroCount);
  img.I32(H::MaxMacroGroups, groupCount);
  img.I32(H::MacroGroupCount, groupCount);
  img.I32(H::LibVersion, lib.version);
  img.I32(H::IdIndexOffset, static_cast<int32_t>(idIndex));
  img.I32(H::NameIndexOffset, static_cast<int32_t>(nameIndex));
  img.I32(H::PositionIndexOffset, static_cast<int32_t>(posIndex));
  img.I32(H::MetaAreaOffset, static_cast<int32_t>(metaArea));
  img.I32(H::MetaAreaEnd, static_cast<int32_t>(metaEnd));
  img.I32(H::StringAreaOffset, static_cast<int32_t>(metaEnd));
  img.I32(H::StringAreaEnd, static_cast<int32_t>(stringEnd));
  img.I32(H::MacroGroupIndexOffset, static_cast<int32_t>(groupIndex));
  img.I32(H::MacroGroupDataOffset, static_cast<int32_t>(groupData));
  img.I32(H::MacroGroupDataSize, static_cast<int32_t>(groupDataSize));
  const int32_t tail[6] = {-1, -1, 0, -1, -1, -1};
  for (int i = 0; i < 6; ++i) img.I32(124 + 4 * i, tail[i]);
  // The terminator is not copied; the zero-filled image supplies it.
  img.Bytes(H::LibName, lib.name.data(), lib.name.size());

  // Macros.
  for (int32_t i = 0; i < macroCount; ++i) {
    const size_t p = D + static_cast<size_t>(kdx::kMacroSize) * i;
    img.I32(p + kdx::mac::NameOffset, macroName[i]);
    img.I32(p + kdx::mac::Value, lib.macros[i].value);
    img.I32(p + kdx::mac::DescriptionOffset, macroDesc[i]);
  }

  // Indexes.
  std::vector<int32_t> byName(metaCount);
  // Sorts indexes rather than the metas, whose order other parts refer to.
  for (int32_t i = 0; i < metaCount; ++i) byName[i] = i;
  std::sort(byName.begin(), byName.end(), [&](int32_t a, int32_t b) {
    return std::strcmp(lib.metas[a].name.c_str(), lib.metas[b].name.c_str()) < 0;
  });
  for (int32_t i = 0; i < metaCount; ++i) {
    const Meta& m = lib.metas[i];
    const int32_t bytes = kdx::kMetaHeaderSize + kdx::kEntrySize * static_cast<int32_t>(m.entries.size());
    // Each row is a pair of words. The id index stays in definition order, with -1 for records
    // without an id; only the name index is sorted, by strcmp. The position index pairs the offset
    // of a meta with its size in bytes.
    img.I32(D + idIndex + 8 * i, m.id);
    img.I32(D + idIndex + 8 * i + 4, m.offset);
    const Meta& n = lib.metas[byName[i]];
    img.I32(D + nameIndex + 8 * i, metaName[byName[i]]);
    img.I32(D + nameIndex + 8 * i + 4, n.offset);
    img.I32(D + posIndex + 8 * i, m.offset);
    img.I32(D + posIndex + 8 * i + 4, bytes);
  }

  // Metas.
  for (int32_t i = 0; i < metaCount; ++i) {
    const Meta& m = lib.metas[i];
    const size_t p = D + static_cast<size_t>(m.offset);
    const int32_t bytes = kdx::kMetaHeaderSize + kdx::kEntrySize * static_cast<int32_t>(m.entries.size());
    img.I32(p + MF::MetaFlags, 4 | (m.allSimpleFixed ? 1 : 0) | (m.isUnion ? 2 : 0));
    img.I32(p + MF::MetaId, m.id);
    img.I32(p + MF::BaseVersion, m.baseVersion);
    img.I32(p + MF::CurrentVersion, m.curVersion);
    img.I32(p + MF::Type, m.isUnion ? kdx::kMetaUnion : kdx::kMetaStruct);
    img.I32(p + MF::MetaBytes, bytes);
    img.I32(p + MF::NetSize, m.netMax);
    img.I32(p + MF::HostSize, m.hostSize);
    img.I32(p + 36, -1);
    img.I32(p + MF::MaxMemberId, m.isUnion ? m.maxMemberId : -1);
    img.I32(p + MF::EntryCount, static_cast<int32_t>(m.entries.size()));
    img.Fill(p + 52, 2, -1);
    img.I32(p + MF::SelfOffset, m.offset);
    img.I32(p + MF::MetaIndex, i);
    img.I32(p + 68, m.id >= 0 ? 0 : -1);
    img.I32(p + 72, m.isUnion ? 0 : 1);
    img.I32(p + 76, -1);
    img.Fill(p + 80, 2, 1);
    img.I32(p + MF::VersionIndicatorMinVersion, m.viMin);
    img.I32(p + MF::LengthNetOffset, m.lenNet);
    img.I32(p + MF::LengthHostOffset, m.lenHost);
    img.I32(p + MF::LengthSize, m.lenSize);
    img.I32(p + MF::LengthTypeIndex, m.lenType);
    img.I32(p + MF::VersionIndicatorNetOffset, m.viNet);
    img.I32(p + MF::VersionIndicatorHostOffset, m.viHost);
    img.I32(p + MF::VersionIndicatorSize, m.viSize);
    img.Fill(p + 120, 3, -1);
    img.I32(p + MF::NameOffset, metaName[i]);
    img.I32(p + MF::DescriptionOffset, metaDesc[i]);
    img.I32(p + 140, -1);
    img.Fill(p + 152, 3, -1);
    img.I32(p + MF::SizeFigure, m.netMax);
    img.Fill(p + 168, 4, -1);
    for (size_t k = 0; k < m.entries.size(); ++k) {
      const Entry& e = m.entries[k];
      // Entries follow their meta's header directly, in the order of m.entries.
      const int32_t inMeta = kdx::kMetaHeaderSize + kdx::kEntrySize * static_cast<int32_t>(k);
      const size_t q = p + static_cast<size_t>(inMeta);
      // Only a single id is written here. Range members are found through MinId and MaxId, and the
      // default member has the empty range 0..-1.
      img.I32(q + EF::EntryId, (e.flags & kdx::kFlagSingleId) != 0 ? e.id : -1);
      img.I32(q + EF::Version, e.version);
      img.I32(q + EF::TypeCode, e.code);
      img.I32(q + EF::NameOffset, es[i][k].name);
      // Host and net sizes cover all elements; the unit sizes after them cover one.
      img.I32(q + EF::HostSize, e.hostUnit * e.count);
      img.I32(q + EF::NetSize, e.netUnit * e.count);
      img.I32(q + EF::HostUnitSize, e.hostUnit);
      img.I32(q + EF::NetUnitSize, e.meta >= 0 || e.code == kdx::kTypeString || e.code == kdx::kTypeWString
                                       ? e.netUnit
                                       : kTypes[e.typeIndex].width);
      img.I32(q + EF::CustomSize, e.customSize);
      img.I32(q + EF::Count, e.count);
      img.I32(q + EF::NetOffset, e.netOffset);
      img.I32(q + EF::HostOffset, e.hostOffset);
      img.I32(q + EF::IdMacroIndex, e.idMacro);
      img.I32(q + 52, -1);
      img.I32(q + EF::DeclaredTypeIndex, e.typeIndex);
      img.U16(q + EF::Flags, e.flags);
      img.I32(q + EF::LengthTargetNetOffset, e.lenTargetNet);
      img.I32(q + EF::LengthTargetHostOffset, e.lenTargetHost);
      img.I32(q + EF::LengthSize, e.lenSize);
      img.I32(q + EF::LengthTypeIndex, e.lenType);
      img.I32(q + EF::ReferSize, e.referSize);
      img.I32(q + EF::ReferHostOffset, e.referHost);
      img.I32(q + EF::SelectSize, e.selectSize);
      img.I32(q + EF::SelectHostOffset, e.selectHost);
      img.I32(q + 116, -1);
      // Offset of the meta describing a nested record, again from the start of the data area.
      img.I32(q + EF::TypeMetaOffset, e.meta >= 0 ? lib.metas[e.meta].offset : -1);
      img.I32(q + EF::MaxId, e.maxId);
      img.I32(q + EF::MinId, e.minId);
      img.Fill(q + 132, 2, -1);
      img.I32(q + EF::DefaultSize, static_cast<int32_t>(e.deflt.size()));
      img.I32(q + EF::DescriptionOffset, es[i][k].desc);
      img.I32(q + 148, -1);
      img.I32(q + EF::DefaultOffset, es[i][k].deflt);
      img.I32(q + 160, -1);
      img.I32(q + EF::OffsetInMeta, inMeta);
      img.Fill(q + 168, 3, -1);
    }
  }

  // Strings and macro groups: {name offset, macro count, macro indexes...}.
  img.Bytes(D + static_cast<size_t>(metaEnd), pool.bytes().data(), pool.bytes().size());
  // Runs through the group records, whose sizes vary, while the index before them has fixed rows
  // of offset and size.
  int64_t rec = groupData;
  for (int32_t i = 0; i < groupCount; ++i) {
    const Group& g = lib.groups[i];
    const int32_t size = 12 + 4 * static_cast<int32_t>(g.macros.size());
    img.I32(D + groupIndex + 8 * i, static_cast<int32_t>(rec));
    img.I32(D + groupIndex + 8 * i + 4, size);
    img.I32(D + rec, groupName[i]);
    img.I32(D + rec + 4, static_cast<int32_t>(g.macros.size()));
    img.I32(D + rec + 8, -1);
    for (size_t k = 0; k < g.macros.size(); ++k) img.I32(D + rec + 12 + 4 * k, g.macros[k]);
    rec += size;
  }

  // Content hash (FNV-1a of the data area).
  uint32_t h = 2166136261u;
  // Starts after the header, so the hash does not cover the field it is stored in. It must come
  // last, once all data is written.
  for (size_t i = D; i < img.bytes().size(); ++i) h = (h ^ img.bytes()[i]) * 16777619u;
  img.I32(H::LibHash, static_cast<int32_t>(h));
  return std::move(img.bytes());
}

// ---------------------------------------------------------------- C++ output

std::string EmitHeader(const Library& lib, const std::string& schemaName, size_t imageSize) {
  std::string o;
  char buf[512];
  o += "// Generated by kdxgen from " + schemaName + "; edit the schema, not this file.\n";
  o += "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\n#include \"lib_src/kdx/KdxCodec.h\"\n\n";
  for (const Macro& m : lib.macros) {
    std::snprintf(buf, sizeof buf, "inline constexpr int32_t %s = %d;\n", m.name.c_str(), m.value);
    o += buf;
  }
  // Host offsets were computed without padding, so the structs must be packed to match them.
  o += "\n#pragma pack(push, 1)\n";
  for (const Meta& m : lib.metas) {
    const char* kw = m.isUnion ? "union" : "struct";
    o += std::string(kw) + " tag" + m.name + " {\n";
    for (const Entry& e : m.entries) {
      // Records are emitted in schema order, so a nested type is always defined before it is used.
      std::string type = e.meta >= 0 ? "tag" + lib.metas[e.meta].name : e.cppType;
      std::string dims;
      // The element count comes before the string size: count 3 and size 16 give name[3][16]. A
      // count of 1 adds no dimension.
      if (e.count > 1) dims += "[" + std::to_string(e.count) + "]";
      // A string without size gets one character, the same as the host unit it was laid out with.
      if (e.code == kdx::kTypeString) dims += "[" + std::to_string(e.customSize == 0 ? 1 : e.customSize) + "]";
      // customSize is in bytes, so it is halved to count char16_t elements.
      if (e.code == kdx::kTypeWString) dims += "[" + std::to_string(e.customSize == 0 ? 1 : e.customSize / 2) + "]";
      o += "  " + type + " " + e.name + dims + ";\n";
    }
    o += "};\n";
    o += "typedef " + std::string(kw) + " tag" + m.name + " " + m.name + ";\n";
    o += "typedef " + std::string(kw) + " tag" + m.name + "* LP" + m.name + ";\n\n";
  }
  o += "#pragma pack(pop)\n\n";
  for (const Meta& m : lib.metas) {
    // Makes the user's compiler confirm the computed layout; a difference stops the build instead
    // of misplacing data at run time. An empty struct passes because it was given a host size of
    // 1.
    std::snprintf(buf, sizeof buf, "static_assert(sizeof(tag%s) == %d, \"host size of %s\");\n", m.name.c_str(),
                  m.hostSize, m.name.c_str());
    o += buf;
    for (const Entry& e : m.entries) {
      std::snprintf(buf, sizeof buf, "static_assert(offsetof(tag%s, %s) == %d, \"host offset of %s.%s\");\n",
                    m.name.c_str(), e.name.c_str(), e.hostOffset, m.name.c_str(), e.name.c_str());
      o += buf;
    }
  }
  // One byte more than the image, for the zero that ends the string literal in the generated
  // source. The size constant below leaves it out.
  std::snprintf(buf, sizeof buf, "\nextern const unsigned char g_szMetalib_%s[%zu];\n", lib.name.c_str(), imageSize + 1);
  o += buf;
  o += "inline LPKDXLIB KdxLib_" + lib.name + "() { return reinterpret_cast<LPKDXLIB>(g_szMetalib_" + lib.name +
       "); }\n";
  std::snprintf(buf, sizeof buf, "inline constexpr uint32_t KdxLibSize_%s = %zu;\n", lib.name.c_str(), imageSize);
  o += buf;
  return o;
}

std::string EmitSource(const Library& lib, const std::vector<uint8_t>& image, const std::string& schemaName,
                       const std::string& headerInclude) {
  std::string o;
  o += "// Generated by kdxgen from " + schemaName + "; edit the schema, not this file.\n";
  o += "#include \"" + headerInclude + "\"\n\n";
  // The image is used in place through a cast pointer, and a plain char array would have no
  // alignment guarantee.
  o += "alignas(8) const unsigned char g_szMetalib_" + lib.name + "[" + std::to_string(image.size() + 1) + "] =\n";
  static const char* hex = "0123456789abcdef";
  // Writes 32 bytes a line as neighbouring string literals, which the compiler joins into one.
  for (size_t i = 0; i < image.size(); i += 32) {
    o += "    \"";
    for (size_t k = i; k < image.size() && k < i + 32; ++k) {
      // A hex escape in C++ takes in all hex digits that follow it. As every byte is escaped, the
      // next character is always a backslash or the closing quote, so no escape runs on.
      o += "\\x";
      o += hex[image[k] >> 4];
      o += hex[image[k] & 15];
    }
    o += "\"\n";
  }
  o += ";\n";
  return o;
}

}  // namespace

Result Generate(const std::string& schemaText, const std::string& schemaName, const std::string& headerInclude,
                const Options& options) {
  // Exceptions do not leave through the handlers below; they become the text in r.error. The
  // caller should look at ok before using the outputs.
  Result r;
  try {
    XmlReader reader(schemaText);
    const Node root = reader.ReadDocument();
    Library lib;
    Builder(lib, options).Load(root);
    // The image comes first because the header and the source both need its final size.
    r.image = BuildImage(lib);
    r.libName = lib.name;
    r.header = EmitHeader(lib, schemaName, r.image.size());
    r.source = EmitSource(lib, r.image, schemaName, headerInclude);
    // Set last, so it holds only if every step succeeded.
    r.ok = true;
  } catch (const SchemaError& e) {
    // SchemaError derives from std::exception, so it must be caught first to keep its line. The
    // form is "name:12: message".
    r.error = schemaName + ":" + std::to_string(e.line) + ": " + e.what();
  } catch (const std::exception& e) {
    // Errors that know no schema line, such as running out of memory.
    r.error = schemaName + ": " + e.what();
  }
  return r;
}

}  // namespace kdxgen
