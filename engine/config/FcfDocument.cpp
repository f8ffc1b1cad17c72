/*
 * Parses configuration data from a text or a binary form into one tree and answers typed lookups
 * on it. A parse places its strings in a new buffer kept by the document, and the nodes hold bare
 * pointers into it, so no node may be used after the document is gone. Parsing appends to the root
 * without clearing it: a second parse adds to the first, and a failed one leaves behind whatever
 * it had already attached. Values stay text and are converted at each typed lookup.
 */
#include "engine/config/FcfDocument.h"

#include <cstring>

#include "engine/config/FcfBinaryFormat.h"
#include "engine/util/GeFormat.h"
#include "base/GeGbk.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeValueText.h"

namespace {
// Static storage lets nodes point here for an absent part without using a document store.
const char kEmptyText[] = "";
}  // namespace

bool FcfAttribute::ToBool(bool def) const { return ConfigTextToBool(m_value, def); }
int32_t FcfAttribute::ToInt(int32_t def) const { return ConfigTextToInt(m_value, def); }
float FcfAttribute::ToFloat() const { return ConfigTextToFloat(m_value); }

FcfNode::~FcfNode() {
  // Move grandchildren up into a flat work list before each node dies.
  std::vector<std::unique_ptr<FcfNode>> work = std::move(m_children);
  while (!work.empty()) {
    std::unique_ptr<FcfNode> n = std::move(work.back());
    work.pop_back();
    for (auto& c : n->m_children) work.push_back(std::move(c));
    // With its list emptied, n finds no work in its own destructor, which keeps destructor calls
    // from nesting with the depth of the tree.
    n->m_children.clear();
  }
}

const FcfAttribute* FcfNode::GetAttributeAt(size_t index) const {
  return index < m_attributes.size() ? &m_attributes[index] : nullptr;
}

FcfNode* FcfNode::GetChildAt(size_t index) const {
  return index < m_children.size() ? m_children[index].get() : nullptr;
}

const FcfAttribute* FcfNode::FindChild(const char* key) const {
  if (!key) return nullptr;
  // The earliest of several equal keys wins, so a later parse cannot override a root value that an
  // earlier one set.
  for (const FcfAttribute& a : m_attributes)
    if (GbkEqualNoCase(a.GetKey(), key)) return &a;
  return nullptr;
}

std::string FcfNode::GetText(const char* key, const char* def) const {
  const FcfAttribute* a = FindChild(key);
  // An attribute that exists with an empty value gives empty text, not def.
  if (a) return a->GetValue();
  return def ? def : "";
}

int32_t FcfNode::GetInt(const char* key, int32_t def) const {
  const FcfAttribute* a = FindChild(key);
  return a ? a->ToInt(def) : def;
}

FcfDocument::FcfDocument() : m_root(kRootType, kRootName) {}
// The stores are destroyed before m_root, being declared after it. That works because node
// destructors never read the texts they point to.
FcfDocument::~FcfDocument() = default;

std::string FcfDocument::GetText(const char* key, const char* def) const { return m_root.GetText(key, def); }

bool FcfDocument::GetBool(const char* key, bool def) const {
  const FcfAttribute* a = m_root.FindChild(key);
  return a ? a->ToBool(def) : def;
}

int32_t FcfDocument::GetInt(const char* key, int32_t def) const { return m_root.GetInt(key, def); }

float FcfDocument::GetFloat(const char* key, float def) const {
  const FcfAttribute* a = m_root.FindChild(key);
  return a ? a->ToFloat() : def;
}

std::string FcfDocument::ReplaceExtension(const char* name, const char* extension) {
  std::string s = name ? name : "";
  // A plain byte loop is enough for '/', as GBK trail bytes start at 0x40. A backslash is 0x5C and
  // can be a trail byte, hence GbkFindLastChar below.
  for (char& c : s)
    if (c == '/') c = '\\';
  size_t slash = GbkFindLastChar(s, '\\');
  size_t dot = GbkFindLastChar(s, '.');
  // "a/b.fcf" with "fcb" gives "a\b.fcb", while "a.b/c" gives "a.b\c.fcb" because its last dot
  // comes before the last backslash.
  if (dot != std::string::npos && (slash == std::string::npos || slash < dot)) s.resize(dot);
  s += '.';
  s += extension ? extension : "";
  return s;
}

// ---------------------------------------------------------------------------------------------
// Text form

namespace {

// Further tokens on a line are scanned but not recorded, so an overlong value ends at the 128th
// token.
constexpr size_t kMaxLineTokens = 128;

struct Token {
  size_t start;
  size_t length;
};

// Works line by line: Run splits a line into tokens, then FinishLine has Apply interpret them by
// their number and the position of the first '='. Strings are terminated inside the buffer instead
// of being copied, so the buffer must be writable and outlive the tree's use of it.
class TextParser {
public:
  TextParser(char* buf, size_t size, FcfNode* root) : m_buf(buf), m_size(size) { m_stack.push_back(root); }

  bool Run() {
    size_t i = 0;
    while (i < m_size) {
      char c = m_buf[i];
      if (c == ' ' || c == '\t') {
        EndToken(i);
        ++i;
      } else if (c == '\n' || c == '\r') {
        EndToken(i);
        if (!FinishLine()) return false;
        ++i;
      } else if (c == '#') {
        // Ends the line even inside a value, so a value cannot contain '#'.
        EndToken(i);
        const void* lf = std::memchr(m_buf + i + 1, '\n', m_size - i - 1);
        if (!FinishLine()) return false;
        i = lf ? static_cast<size_t>(static_cast<const char*>(lf) - m_buf) + 1 : i + 1;
      } else if (c == '=' && !m_hasEquals) {
        EndToken(i);
        m_hasEquals = true;
        m_equals = i;
        ++i;
      } else {
        // In "a = b=c" the tokens are "a", "b" and "=c"; the value runs from the second to the
        // last and so reads "b=c".
        if (c == '=') EndToken(i);  // a later '=' always starts a new token
        if (!m_inToken) {
          m_inToken = true;
          if (m_count < kMaxLineTokens) {
            m_tokens[m_count++] = Token{i, 0};
            m_recording = true;
          } else {
            m_recording = false;
          }
        }
        ++i;
      }
    }
    return true;
  }

private:
  void EndToken(size_t pos) {
    if (!m_inToken) return;
    if (m_recording) m_tokens[m_count - 1].length = pos - m_tokens[m_count - 1].start;
    m_inToken = false;
    m_recording = false;
  }

  char* Text(size_t k) {
    // The zero replaces the byte behind the token, so this may run only once the line is split.
    // That byte can be the newline Run stands on, which it has already read and will step over.
    m_buf[m_tokens[k].start + m_tokens[k].length] = '\0';
    return m_buf + m_tokens[k].start;
  }

  // Value: from the start of token `first` to the end of the last token.
  char* Value(size_t first) {
    // Only the end is terminated, so spacing between the words of a value is kept as written.
    const Token& last = m_tokens[m_count - 1];
    m_buf[last.start + last.length] = '\0';
    return m_buf + m_tokens[first].start;
  }

  bool IsBrace(char brace) const {
    return m_tokens[0].length == 1 && m_buf[m_tokens[0].start] == brace;
  }

  bool FinishLine() {
    bool ok = Apply();
    // The pending type and name are not reset, because the brace that opens their node comes on a
    // later line.
    m_count = 0;
    m_inToken = false;
    m_recording = false;
    m_hasEquals = false;
    return ok;
  }

  bool Apply() {
    size_t n = m_count;
    if (n == 0) return true;
    if (n == 1) {
      // A key with no value, such as "speed =", adds no attribute, so lookups fall back to their
      // default.
      if (m_hasEquals) return true;
      if (IsBrace('{')) {
        if (m_hasPending) {
          auto node = std::make_unique<FcfNode>(m_pendingType, m_pendingName);
          // Taken before the move empties node. It stays valid as siblings are added, since the
          // parent's vector moves the owning pointers and not the nodes.
          FcfNode* raw = node.get();
          m_stack.back()->AppendChild(std::move(node));
          m_stack.push_back(raw);
          m_hasPending = false;
        }
        return true;
      }
      if (IsBrace('}')) {
        // The root at the bottom of the stack must remain; one closing brace too many fails the
        // parse.
        if (m_stack.size() <= 1) return false;
        m_stack.pop_back();
        return true;
      }
      // A single word is a node type with an empty name. A new header replaces one that no brace
      // has followed yet.
      m_pendingType = Text(0);
      m_pendingName = kEmptyText;
      m_hasPending = true;
      return true;
    }
    if (n == 2 && !m_hasEquals) {
      m_pendingType = Text(0);
      m_pendingName = Text(1);
      m_hasPending = true;
      return true;
    }
    if (!m_hasEquals) return true;
    // "speed = 5" has its '=' before the second token and becomes key "speed", value "5", with an
    // empty kind.
    if (n == 2 || m_equals < m_tokens[1].start) {
      char* value = Value(1);
      m_stack.back()->AppendAttribute(kEmptyText, Text(0), value);
      return true;
    }
    // "int speed = 5" gives kind "int", key "speed" and value "5". With the '=' any further right
    // the line is ignored.
    if (m_equals < m_tokens[2].start) {
      char* value = Value(2);
      char* key = Text(1);
      m_stack.back()->AppendAttribute(Text(0), key, value);
    }
    return true;
  }

  char* m_buf;
  size_t m_size;
  std::vector<FcfNode*> m_stack;
  const char* m_pendingType = kEmptyText;
  const char* m_pendingName = kEmptyText;
  bool m_hasPending = false;
  Token m_tokens[kMaxLineTokens];
  size_t m_count = 0;
  bool m_inToken = false;
  bool m_recording = false;
  bool m_hasEquals = false;
  size_t m_equals = 0;
};

}  // namespace

bool FcfDocument::ParseText(const char* data, size_t size) {
  if (!data && size) return false;
  std::unique_ptr<char[]> store(new (std::nothrow) char[size + 1]);
  if (!store) return false;
  if (size) std::memcpy(store.get(), data, size);
  store[size] = '\0';
  char* buf = store.get();
  // The document takes the buffer before parsing, so nodes attached before a failure still point
  // to live text.
  m_textStores.push_back(std::move(store));
  TextParser parser(buf, size, &m_root);
  return parser.Run();
}

// ---------------------------------------------------------------------------------------------
// Binary form

namespace {

// Reads depth first with two positions that only move forward: m_pos in the input and m_cursor in
// the string store. Each read checks the remaining bytes before advancing, so m_pos never passes
// m_size and the unsigned m_size - m_pos cannot wrap.
class BinaryParser {
public:
  BinaryParser(const uint8_t* data, size_t size, char* store, size_t storeSize)
      : m_data(data), m_size(size), m_store(store), m_storeSize(storeSize) {}

  bool ReadAttributes(FcfNode* node) {
    uint32_t count;
    if (!ReadCount(count, kFcbMinAttributeBytes)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const char *kind, *key, *value;
      if (!ReadString(kind) || !ReadString(key) || !ReadString(value)) return false;
      node->AppendAttribute(kind, key, value);
    }
    return true;
  }

  bool ReadChildren(FcfNode* parent, int depth) {
    uint32_t count;
    if (!ReadCount(count, kFcbMinNodeBytes)) return false;
    // The root's call has depth 0, so a node at depth 64 is accepted only if it has no children.
    // This bounds the recursion on any input.
    if (count && depth >= kFcbMaxDepth) return Fail("nodes nested too deep");
    for (uint32_t i = 0; i < count; ++i) {
      const char *type, *name;
      if (!ReadString(type) || !ReadString(name)) return false;
      auto node = std::make_unique<FcfNode>(type, name);
      if (!ReadAttributes(node.get()) || !ReadChildren(node.get(), depth + 1)) return false;
      // Attached only once its whole subtree is read; a failure frees the unfinished node, while
      // completed siblings stay if their parent is the root.
      parent->AppendChild(std::move(node));
    }
    return true;
  }

  bool ReadU32(uint32_t& v) {
    if (m_size - m_pos < 4) return Fail("unexpected end of data");
    // Assembled byte by byte as little-endian, so neither alignment nor the host's byte order
    // matters.
    v = static_cast<uint32_t>(m_data[m_pos]) | (static_cast<uint32_t>(m_data[m_pos + 1]) << 8) |
        (static_cast<uint32_t>(m_data[m_pos + 2]) << 16) | (static_cast<uint32_t>(m_data[m_pos + 3]) << 24);
    m_pos += 4;
    return true;
  }

  bool Fail(const char* what) {
    // Only the first failure is logged, with the offset where reading stopped.
    if (!m_failed) {
      m_failed = true;
      WriteLog("FcfDocument", GE_LOG_ERROR,
               GeFormat("FcfDocument::LoadBinary: %s at offset %u, document refused", what,
                        static_cast<uint32_t>(m_pos)).c_str());
    }
    return false;
  }

private:
  // A count of more items than the bytes left can hold (each takes at least itemBytes) is
  // refused before any of them is read.
  bool ReadCount(uint32_t& count, uint32_t itemBytes) {
    uint32_t raw;
    if (!ReadU32(raw)) return false;
    count = raw ^ kFcbCountMask;
    // Widened because 0x20000000 items of 12 bytes would wrap to 0x80000000 in 32 bits.
    if (static_cast<uint64_t>(count) * itemBytes > static_cast<uint64_t>(m_size - m_pos))
      return Fail("count past the end of data");
    return true;
  }

  bool ReadString(const char*& out) {
    uint32_t raw;
    if (!ReadU32(raw)) return false;
    uint32_t len = raw ^ kFcbCountMask;
    if (len == 0) {
      out = kEmptyText;
      return true;
    }
    if (static_cast<uint64_t>(len) > static_cast<uint64_t>(m_size - m_pos)) return Fail("string past the end of data");
    // The extra byte is for the terminator, which the input does not contain.
    if (static_cast<uint64_t>(m_cursor) + len + 1 > m_storeSize) return Fail("string store full");
    char* dst = m_store + m_cursor;
    for (uint32_t i = 0; i < len; ++i) dst[i] = static_cast<char>(m_data[m_pos + i] ^ kFcbByteMask);
    dst[len] = '\0';
    m_pos += len;
    m_cursor += static_cast<size_t>(len) + 1;
    out = dst;
    return true;
  }

  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
  char* m_store;
  size_t m_storeSize;
  size_t m_cursor = 0;
  bool m_failed = false;
};

}  // namespace

bool FcfDocument::ParseBinary(const uint8_t* data, size_t size) {
  if (!data || size < 4) return false;
  uint32_t magic = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                   (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
  if (magic != kFcbMagic) return false;
  // A string of len bytes takes len + 4 in the input and at most len + 1 in the store, so twice
  // the input size is ample.
  size_t storeSize = size * 2;
  std::unique_ptr<char[]> store(new (std::nothrow) char[storeSize]);
  if (!store) return false;
  char* raw = store.get();
  m_binaryStores.push_back(std::move(store));
  BinaryParser parser(data, size, raw, storeSize);
  uint32_t skip;
  // Steps over the magic compared above; it cannot fail, as size is at least 4.
  parser.ReadU32(skip);
  // The data holds no type or name for the root, only its attributes followed by its children, so
  // this order is fixed by the format.
  return parser.ReadAttributes(&m_root) && parser.ReadChildren(&m_root, 0);
}

