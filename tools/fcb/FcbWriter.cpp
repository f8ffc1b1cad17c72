/*
 * Flattens a document tree depth first into one byte buffer. After the magic, each node gives its
 * attribute count and attributes, then its child count and children, a child's type and name
 * coming just before its own lists. Counts and text are XOR-masked by FcbByteWriter, while the
 * magic stays plain.
 */
#include "tools/fcb/FcbWriter.h"

#include <limits>

#include "engine/config/FcfBinaryFormat.h"
#include "engine/config/FcfDocument.h"

// Shifts fix the order as low byte first, whatever the host's byte order.
void FcbByteWriter::U32(uint32_t v) {
  m_data.push_back(static_cast<uint8_t>(v));
  m_data.push_back(static_cast<uint8_t>(v >> 8));
  m_data.push_back(static_cast<uint8_t>(v >> 16));
  m_data.push_back(static_cast<uint8_t>(v >> 24));
}

void FcbByteWriter::Magic() { U32(kFcbMagic); }
void FcbByteWriter::Count(uint32_t count) { U32(count ^ kFcbCountMask); }

void FcbByteWriter::Bytes(std::string_view bytes) {
  for (char c : bytes) m_data.push_back(static_cast<uint8_t>(static_cast<uint8_t>(c) ^ kFcbByteMask));
}

// The length prefix counts the text bytes and no terminator follows, so "ab" takes 6 bytes.
void FcbByteWriter::String(std::string_view text) {
  Count(static_cast<uint32_t>(text.size()));
  Bytes(text);
}

namespace {

bool Fits(std::string_view s) { return s.size() <= std::numeric_limits<uint32_t>::max(); }

bool WriteLists(FcbByteWriter& w, const FcfNode& node, int depth, std::string* error) {
  const auto& attrs = node.GetAttributes();
  const auto& children = node.GetChildren();
  if (attrs.size() > std::numeric_limits<uint32_t>::max() || children.size() > std::numeric_limits<uint32_t>::max()) {
    if (error) *error = "too many entries in one node";
    return false;
  }
  w.Count(static_cast<uint32_t>(attrs.size()));
  for (const FcfAttribute& a : attrs) {
    if (!Fits(a.GetKind()) || !Fits(a.GetKey()) || !Fits(a.GetValue())) {
      if (error) *error = "text too long";
      return false;
    }
    w.String(a.GetKind());
    w.String(a.GetKey());
    w.String(a.GetValue());
  }
  w.Count(static_cast<uint32_t>(children.size()));
  // The root is at depth 0, so a node at depth kFcbMaxDepth may exist but must have no children.
  if (!children.empty() && depth >= kFcbMaxDepth) {
    if (error) *error = "nodes nested deeper than " + std::to_string(kFcbMaxDepth);
    return false;
  }
  for (const auto& c : children) {
    // The root's own type and name are never written, since only this loop writes them.
    w.String(c->GetType());
    w.String(c->GetName());
    if (!WriteLists(w, *c, depth + 1, error)) return false;
  }
  return true;
}

}  // namespace

bool WriteFcb(const FcfDocument& doc, std::vector<uint8_t>& out, std::string* error) {
  FcbByteWriter w;
  w.Magic();
  // A failure part way leaves its partial bytes in the local writer, so out changes only on
  // success.
  if (!WriteLists(w, *doc.GetRoot(), 0, error)) return false;
  out = std::move(w.Data());
  return true;
}

bool ConvertFcfToFcb(std::string_view fcfText, std::vector<uint8_t>& out, std::string* error) {
  FcfDocument doc;
  if (!doc.ParseText(fcfText.data(), fcfText.size())) {
    if (error) *error = "a closing '}' has no open node";
    return false;
  }
  return WriteFcb(doc, out, error);
}
