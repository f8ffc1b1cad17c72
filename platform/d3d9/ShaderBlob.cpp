/*
 * Packs a shader's description and code into one run of little-endian words and unpacks it again.
 * WriteShaderBlob checks the limits, appends the fields through BlobWriter and fills in the total
 * size last. ReadShaderBlob checks the header, then reads the fields through a BlobCursor in the
 * order they were written, so a change to the field order or limits must be made on both sides.
 * MakeShaderBody and ReadShaderBody handle the inner layout of the body, a kind and an estimate in
 * front of the payload.
 */
#include "platform/d3d9/ShaderBlob.h"

#include <cstring>

namespace platform::d3d9 {

namespace {

// Put together from bytes, so the data needs no alignment and the host's byte order does not
// matter. The caller makes sure that four bytes are there.
uint32_t WordAt(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Both formats can be read, but WriteShaderBlob produces kShaderBlobFormat alone.
bool IsKnownFormat(uint32_t format) { return format == kShaderBlobFormat || format == kShaderBlobFirstFormat; }

// The high half tells vertex (0xFFFE) from pixel shaders (0xFFFF), and the next byte is the major
// version: 0xFFFE0300 is vertex shader 3.0. The minor version is not looked at here.
bool IsVersionToken(uint32_t token) {
  uint32_t kind = token >> 16;
  uint32_t major = (token >> 8) & 0xFF;
  return (kind == 0xFFFE || kind == 0xFFFF) && major >= 1 && major <= 3;
}

// Reads fields of one blob; every read checks the bytes left.
class BlobCursor {
 public:
  BlobCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Word(uint32_t& value) {
    // pos_ never passes size_, so this subtraction cannot wrap. Adding to pos_ instead could
    // overflow for large counts.
    if (size_ - pos_ < 4) return false;
    value = WordAt(data_ + pos_);
    pos_ += 4;
    return true;
  }

  // Bytes padded to a multiple of 4.
  bool Bytes(size_t count, const uint8_t*& bytes) {
    // Five bytes take up eight. For a count near the top of size_t the sum wraps to a small
    // number, which the comparison with count catches.
    size_t padded = (count + 3) & ~size_t{3};
    if (padded < count || size_ - pos_ < padded) return false;
    // Points into the caller's buffer without copying, so it is valid only as long as that buffer.
    bytes = data_ + pos_;
    pos_ += padded;
    return true;
  }

  size_t Position() const { return pos_; }
  size_t Left() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class BlobWriter {
 public:
  void Word(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  void Bytes(const void* data, size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // The padding below goes by the total size, which equals padding this field alone because each
    // write leaves the buffer at a multiple of 4. BlobCursor::Bytes skips the same padding.
    bytes_.insert(bytes_.end(), p, p + count);
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  void Text(const std::string& text) {
    // The stored length is the unpadded one; the reader needs it to tell text from padding.
    Word(static_cast<uint32_t>(text.size()));
    Bytes(text.data(), text.size());
  }
  std::vector<uint8_t>& Result() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Outcome of one field read: truncated when the bytes ran out, corrupt when a value is out of range.
enum class FieldResult { kOk, kShort, kBad };

FieldResult ReadText(BlobCursor& in, std::string& text) {
  uint32_t length;
  if (!in.Word(length)) return FieldResult::kShort;
  // Tested before the bytes are asked for, so an absurd length counts as corrupt and not as
  // truncated.
  if (length > kShaderBlobMaxText) return FieldResult::kBad;
  const uint8_t* bytes;
  if (!in.Bytes(length, bytes)) return FieldResult::kShort;
  text.assign(reinterpret_cast<const char*>(bytes), length);
  return FieldResult::kOk;
}

FieldResult ReadSemantics(BlobCursor& in, std::vector<ShaderSemantic>& list) {
  uint32_t count;
  if (!in.Word(count)) return FieldResult::kShort;
  if (count > kShaderBlobMaxSemantics) return FieldResult::kBad;
  // Keeps the resize within what the bytes can hold, and guarantees that each Word call in the
  // loop succeeds, which is why its result is not checked there.
  if (in.Left() / 4 < count) return FieldResult::kShort;
  list.resize(count);
  for (auto& semantic : list) {
    uint32_t word = 0;
    in.Word(word);
    // Usage is in the low half and its index in the high half: 0x00020005 is usage 5, index 2.
    semantic.usage = word & 0xFFFF;
    semantic.usageIndex = word >> 16;
    if (semantic.usage > 13 || semantic.usageIndex > 15) return FieldResult::kBad;
  }
  return FieldResult::kOk;
}

// After the name come four words with several fields packed into three of them, then the default
// value's bytes. A registers word of 0x00040010 means index 16 and count 4.
FieldResult ReadConstant(BlobCursor& in, ShaderConstant& constant) {
  FieldResult r = ReadText(in, constant.name);
  if (r != FieldResult::kOk) return r;
  uint32_t kinds, registers, shape, defaultBytes;
  if (!in.Word(kinds) || !in.Word(registers) || !in.Word(shape) || !in.Word(defaultBytes)) return FieldResult::kShort;
  constant.registerSet = kinds & 0xFF;
  constant.parameterClass = (kinds >> 8) & 0xFF;
  constant.parameterType = kinds >> 16;
  constant.registerIndex = registers & 0xFFFF;
  constant.registerCount = registers >> 16;
  constant.rows = shape & 0xFF;
  constant.columns = (shape >> 8) & 0xFF;
  constant.elements = shape >> 16;
  // WriteShaderBlob refuses the same ranges; change them together, or it will write blobs that
  // cannot be read back.
  if (constant.registerSet > 3 || constant.parameterClass > 5 || constant.parameterType > 19) return FieldResult::kBad;
  if (defaultBytes > kShaderBlobMaxDefault) return FieldResult::kBad;
  const uint8_t* bytes;
  if (!in.Bytes(defaultBytes, bytes)) return FieldResult::kShort;
  constant.defaultValue.assign(bytes, bytes + defaultBytes);
  return FieldResult::kOk;
}

// For failures only: kOk would come out as kCorrupt, so callers test for it first.
ShaderBlobStatus StatusOf(FieldResult r) {
  return r == FieldResult::kShort ? ShaderBlobStatus::kTruncated : ShaderBlobStatus::kCorrupt;
}

}  // namespace

std::vector<uint8_t> MakeShaderBody(ShaderCodeKind kind, uint32_t estimate, const void* payload, size_t bytes) {
  std::vector<uint8_t> body(8 + bytes);
  for (int i = 0; i < 4; ++i) {
    body[i] = static_cast<uint8_t>(static_cast<uint32_t>(kind) >> (8 * i));
    body[4 + i] = static_cast<uint8_t>(estimate >> (8 * i));
  }
  // Guarded because memcpy must not be given a null pointer even for zero bytes, and the payload
  // may be null when there is none.
  if (bytes) std::memcpy(body.data() + 8, payload, bytes);
  return body;
}

bool ReadShaderBody(const std::vector<uint8_t>& body, ShaderBody& out) {
  if (body.size() < 8) return false;
  uint32_t kind = WordAt(body.data());
  // kTokens is taken as the highest kind; a kind added after it would be refused until this limit
  // moves.
  if (kind > static_cast<uint32_t>(ShaderCodeKind::kTokens)) return false;
  out.kind = static_cast<ShaderCodeKind>(kind);
  out.estimate = WordAt(body.data() + 4);
  out.payload.assign(body.begin() + 8, body.end());
  return true;
}

const char* ShaderBlobStatusText(ShaderBlobStatus status) {
  switch (status) {
    case ShaderBlobStatus::kOk: return "ok";
    case ShaderBlobStatus::kForeign: return "not shader code of this program";
    case ShaderBlobStatus::kTruncated: return "truncated shader code";
    case ShaderBlobStatus::kCorrupt: return "corrupt shader code";
  }
  return "?";
}

// Gives 0 for an unknown profile, which IsVersionToken does not accept. ps_2_a and ps_2_b share a
// token, so the profile cannot be recovered from the version and the blob stores its name as well.
uint32_t ShaderVersionFromProfile(std::string_view profile) {
  struct Entry {
    const char* name;
    uint32_t token;
  };
  static const Entry kProfiles[] = {
      {"vs_1_1", 0xFFFE0101}, {"vs_2_0", 0xFFFE0200}, {"vs_2_a", 0xFFFE0201}, {"vs_3_0", 0xFFFE0300},
      {"ps_1_1", 0xFFFF0101}, {"ps_1_2", 0xFFFF0102}, {"ps_1_3", 0xFFFF0103}, {"ps_1_4", 0xFFFF0104},
      {"ps_2_0", 0xFFFF0200}, {"ps_2_a", 0xFFFF0201}, {"ps_2_b", 0xFFFF0201}, {"ps_3_0", 0xFFFF0300},
  };
  for (const Entry& e : kProfiles)
    if (profile == e.name) return e.token;
  return 0;
}

// Needs the header alone: the returned size may exceed the bytes available, and the contents are
// not checked. 0 means that the header is not one of ours.
size_t PeekShaderBlobSize(const void* bytes, size_t available) {
  if (!bytes || available < kShaderBlobHeaderBytes) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  // Word by word, so that foreign code is refused after its first word.
  if (!IsVersionToken(WordAt(p))) return 0;
  if (WordAt(p + 4) != kShaderBlobMagic) return 0;
  uint32_t size = WordAt(p + 8);
  if (!IsKnownFormat(WordAt(p + 12))) return 0;
  // The smallest blob is a header and the end token.
  if (size < kShaderBlobHeaderBytes + 4 || size % 4 != 0 || size > kShaderBlobMaxBytes) return 0;
  return size;
}

uint32_t ShaderBlobFormatOf(const void* bytes, size_t available) {
  if (PeekShaderBlobSize(bytes, available) == 0) return 0;
  return WordAt(static_cast<const uint8_t*>(bytes) + 12);
}

ShaderBlobStatus ReadShaderBlob(const void* bytes, size_t available, ShaderBlob& out) {
  if (!bytes) return ShaderBlobStatus::kTruncated;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (available < 4) return ShaderBlobStatus::kTruncated;
  // Tested before the header's length, so a short piece of foreign code is reported as foreign and
  // not as truncated.
  if (!IsVersionToken(WordAt(p))) return ShaderBlobStatus::kForeign;
  if (available < kShaderBlobHeaderBytes) return ShaderBlobStatus::kTruncated;
  if (WordAt(p + 4) != kShaderBlobMagic || !IsKnownFormat(WordAt(p + 12))) return ShaderBlobStatus::kForeign;
  bool firstFormat = WordAt(p + 12) == kShaderBlobFirstFormat;
  uint32_t size = WordAt(p + 8);
  if (size < kShaderBlobHeaderBytes + 4 || size % 4 != 0 || size > kShaderBlobMaxBytes)
    return ShaderBlobStatus::kCorrupt;
  // The opposite case is allowed: bytes after the blob's own size are ignored.
  if (size > available) return ShaderBlobStatus::kTruncated;

  ShaderBlob blob;
  blob.version = WordAt(p);
  // Everything between the header and the end token.
  BlobCursor in(p + kShaderBlobHeaderBytes, size - kShaderBlobHeaderBytes - 4);
  FieldResult r = ReadText(in, blob.profile);
  if (r == FieldResult::kOk) r = ReadText(in, blob.entry);
  if (r == FieldResult::kOk) r = ReadSemantics(in, blob.inputs);
  if (r == FieldResult::kOk) r = ReadSemantics(in, blob.outputs);
  if (r != FieldResult::kOk) return StatusOf(r);

  uint32_t constantCount;
  if (!in.Word(constantCount)) return ShaderBlobStatus::kTruncated;
  if (constantCount > kShaderBlobMaxConstants) return ShaderBlobStatus::kCorrupt;
  // Each constant takes at least 20 bytes: no allocation beyond what the bytes can hold.
  if (in.Left() / 20 < constantCount) return ShaderBlobStatus::kTruncated;
  blob.constants.resize(constantCount);
  for (auto& constant : blob.constants) {
    r = ReadConstant(in, constant);
    if (r != FieldResult::kOk) return StatusOf(r);
  }

  uint32_t bodyBytes;
  if (!in.Word(bodyBytes)) return ShaderBlobStatus::kTruncated;
  const uint8_t* body;
  if (!in.Bytes(bodyBytes, body)) return ShaderBlobStatus::kTruncated;
  blob.body.assign(body, body + bodyBytes);
  if (firstFormat) {
    // The first format's body is the estimate alone: kind 0 in front of it.
    uint32_t estimate = bodyBytes >= 4 ? WordAt(body) : 0;
    // Brings the older layout into the form ReadShaderBody expects, so callers need not know which
    // format was read. A body under 4 bytes gives an estimate of 0.
    blob.body = MakeShaderBody(ShaderCodeKind::kEstimate, estimate, nullptr, 0);
  }
  // Bytes left over mean that the declared size and the fields disagree.
  if (in.Left() != 0) return ShaderBlobStatus::kCorrupt;
  if (WordAt(p + size - 4) != kShaderBlobEndToken) return ShaderBlobStatus::kCorrupt;
  // Also refuses unknown profiles, as their token 0 cannot equal a version that passed
  // IsVersionToken.
  if (ShaderVersionFromProfile(blob.profile) != blob.version) return ShaderBlobStatus::kCorrupt;
  // Assigned last, so a failed read leaves out as it was.
  out = std::move(blob);
  return ShaderBlobStatus::kOk;
}

// An empty result means the blob was refused. Values are checked before they are packed, since one
// that is too wide would spill into the neighbouring field of its word.
std::vector<uint8_t> WriteShaderBlob(const ShaderBlob& blob) {
  auto textFits = [](const std::string& s) { return s.size() <= kShaderBlobMaxText; };
  if (!IsVersionToken(blob.version) || ShaderVersionFromProfile(blob.profile) != blob.version) return {};
  if (!textFits(blob.profile) || !textFits(blob.entry)) return {};
  if (blob.inputs.size() > kShaderBlobMaxSemantics || blob.outputs.size() > kShaderBlobMaxSemantics) return {};
  if (blob.constants.size() > kShaderBlobMaxConstants) return {};

  BlobWriter w;
  w.Word(blob.version);
  w.Word(kShaderBlobMagic);
  w.Word(0);  // size, set below
  w.Word(kShaderBlobFormat);
  w.Text(blob.profile);
  w.Text(blob.entry);
  for (const auto* list : {&blob.inputs, &blob.outputs}) {
    w.Word(static_cast<uint32_t>(list->size()));
    for (const ShaderSemantic& s : *list) {
      if (s.usage > 13 || s.usageIndex > 15) return {};
      w.Word(s.usage | (s.usageIndex << 16));
    }
  }
  w.Word(static_cast<uint32_t>(blob.constants.size()));
  for (const ShaderConstant& c : blob.constants) {
    if (!textFits(c.name) || c.registerSet > 3 || c.parameterClass > 5 || c.parameterType > 19) return {};
    if (c.registerIndex > 0xFFFF || c.registerCount > 0xFFFF || c.rows > 0xFF || c.columns > 0xFF ||
        c.elements > 0xFFFF || c.defaultValue.size() > kShaderBlobMaxDefault)
      return {};
    w.Text(c.name);
    w.Word(c.registerSet | (c.parameterClass << 8) | (c.parameterType << 16));
    w.Word(c.registerIndex | (c.registerCount << 16));
    w.Word(c.rows | (c.columns << 8) | (c.elements << 16));
    w.Word(static_cast<uint32_t>(c.defaultValue.size()));
    w.Bytes(c.defaultValue.data(), c.defaultValue.size());
  }
  w.Word(static_cast<uint32_t>(blob.body.size()));
  w.Bytes(blob.body.data(), blob.body.size());
  w.Word(kShaderBlobEndToken);
  std::vector<uint8_t>& bytes = w.Result();
  // The body has no limit of its own; this check on the whole covers it.
  if (bytes.size() > kShaderBlobMaxBytes) return {};
  uint32_t size = static_cast<uint32_t>(bytes.size());
  // The size goes into the third header word and counts the whole blob, header and end token
  // included.
  for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<uint8_t>(size >> (8 * i));
  // bytes refers to the writer's member, so without the move the vector would be copied.
  return std::move(bytes);
}

}  // namespace platform::d3d9
