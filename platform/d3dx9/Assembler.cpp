// Assembly text to Direct3D 9 tokens: instructions with their modifiers, co-issue and predication,
// registers with write masks, swizzles, source modifiers and relative addressing, dcl and def*.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/ShaderTokens.h"
#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/HlslSource.h"

namespace platform::d3dx9::detail {

namespace {

using d3d9::RegisterTypeBits;

// Changes only the ASCII letters, whatever the locale, and leaves other bytes as they are.
std::string Lower(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The loop runs one step past the last character so that the final part is stored too. There is
// always at least one part, which lets callers read parts[0] unchecked. "mul_x2_sat" gives "mul",
// "x2", "sat"; a doubled or trailing underscore gives an empty part, which callers later refuse as
// an unknown modifier.
std::vector<std::string> SplitUnderscores(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '_') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Pairs the first part of an instruction's name with its opcode.
struct Mnemonic {
  const char* name;
  uint32_t opcode;
};
// Names must be lower case and hold no underscore, because Encode compares them with the first
// lowered part. Several spellings may share an opcode, as texcoord and texcrd do. The forms of if
// and break with a comparison have no entry, as Encode swaps their opcodes, and dcl is handled by
// Declaration.
const Mnemonic kMnemonics[] = {
    {"nop", D3DSIO_NOP}, {"mov", D3DSIO_MOV}, {"add", D3DSIO_ADD}, {"sub", D3DSIO_SUB}, {"mad", D3DSIO_MAD},
    {"mul", D3DSIO_MUL}, {"rcp", D3DSIO_RCP}, {"rsq", D3DSIO_RSQ}, {"dp3", D3DSIO_DP3}, {"dp4", D3DSIO_DP4},
    {"min", D3DSIO_MIN}, {"max", D3DSIO_MAX}, {"slt", D3DSIO_SLT}, {"sge", D3DSIO_SGE}, {"exp", D3DSIO_EXP},
    {"log", D3DSIO_LOG}, {"lit", D3DSIO_LIT}, {"dst", D3DSIO_DST}, {"lrp", D3DSIO_LRP}, {"frc", D3DSIO_FRC},
    {"m4x4", D3DSIO_M4x4}, {"m4x3", D3DSIO_M4x3}, {"m3x4", D3DSIO_M3x4}, {"m3x3", D3DSIO_M3x3},
    {"m3x2", D3DSIO_M3x2}, {"call", D3DSIO_CALL}, {"callnz", D3DSIO_CALLNZ}, {"loop", D3DSIO_LOOP},
    {"ret", D3DSIO_RET}, {"endloop", D3DSIO_ENDLOOP}, {"label", D3DSIO_LABEL}, {"pow", D3DSIO_POW},
    {"crs", D3DSIO_CRS}, {"sgn", D3DSIO_SGN}, {"abs", D3DSIO_ABS}, {"nrm", D3DSIO_NRM}, {"sincos", D3DSIO_SINCOS},
    {"rep", D3DSIO_REP}, {"endrep", D3DSIO_ENDREP}, {"if", D3DSIO_IF}, {"else", D3DSIO_ELSE},
    {"endif", D3DSIO_ENDIF}, {"break", D3DSIO_BREAK}, {"mova", D3DSIO_MOVA}, {"defb", D3DSIO_DEFB},
    {"defi", D3DSIO_DEFI}, {"def", D3DSIO_DEF}, {"texcoord", D3DSIO_TEXCOORD}, {"texcrd", D3DSIO_TEXCOORD},
    {"texkill", D3DSIO_TEXKILL}, {"tex", D3DSIO_TEX}, {"texld", D3DSIO_TEX}, {"texldp", D3DSIO_TEX},
    {"texldb", D3DSIO_TEX}, {"texbem", D3DSIO_TEXBEM}, {"texbeml", D3DSIO_TEXBEML},
    {"texreg2ar", D3DSIO_TEXREG2AR}, {"texreg2gb", D3DSIO_TEXREG2GB}, {"texreg2rgb", D3DSIO_TEXREG2RGB},
    {"texm3x2pad", D3DSIO_TEXM3x2PAD}, {"texm3x2tex", D3DSIO_TEXM3x2TEX}, {"texm3x3pad", D3DSIO_TEXM3x3PAD},
    {"texm3x3tex", D3DSIO_TEXM3x3TEX}, {"texm3x3spec", D3DSIO_TEXM3x3SPEC}, {"texm3x3vspec", D3DSIO_TEXM3x3VSPEC},
    {"texm3x3", D3DSIO_TEXM3x3}, {"texm3x2depth", D3DSIO_TEXM3x2DEPTH}, {"texdp3", D3DSIO_TEXDP3},
    {"texdp3tex", D3DSIO_TEXDP3TEX}, {"texdepth", D3DSIO_TEXDEPTH}, {"expp", D3DSIO_EXPP}, {"logp", D3DSIO_LOGP},
    {"cnd", D3DSIO_CND}, {"cmp", D3DSIO_CMP}, {"bem", D3DSIO_BEM}, {"dp2add", D3DSIO_DP2ADD}, {"dsx", D3DSIO_DSX},
    {"dsy", D3DSIO_DSY}, {"texldd", D3DSIO_TEXLDD}, {"setp", D3DSIO_SETP}, {"texldl", D3DSIO_TEXLDL},
    {"breakp", D3DSIO_BREAKP}, {"phase", D3DSIO_PHASE},
};

// Encode shifts the code into the comparison field of the instruction token, so setp_gt carries
// D3DSPC_GT, which is 1, at bit 16.
const struct {
  const char* name;
  uint32_t value;
} kComparisons[] = {{"gt", D3DSPC_GT}, {"eq", D3DSPC_EQ}, {"ge", D3DSPC_GE},
                    {"lt", D3DSPC_LT}, {"ne", D3DSPC_NE}, {"le", D3DSPC_LE}};

// Encodes the tokens of one line with a cursor, pos_, that its parsing helpers move forward. A
// helper that returns false has already reported the reason, so callers just pass the false on.
// The cursor is not rewound, so one encoder serves one line.
class LineEncoder {
 public:
  // The range must hold at least one token, because Fail falls back on the one before end.
  LineEncoder(const std::vector<Token>& tokens, size_t begin, size_t end, uint32_t version, Diagnostics& d)
      : t_(tokens), pos_(begin), end_(end), version_(version), d_(d) {
    // The high half of the version token is 0xFFFF for pixel shaders and the second byte is the
    // major version: 0xFFFF0200 is ps_2_0, so pixel_ is true and major_ is 2.
    pixel_ = (version >> 16) == 0xFFFF;
    major_ = (version >> 8) & 0xFF;
  }

  // Reads in the order of the text: co-issue sign, predicate, name with its suffixes, then the
  // operands that the instruction's shape asks for. Flags gather for the instruction token and the
  // operand words gather in a separate list, because the token that precedes them needs their
  // number.
  bool Encode(std::vector<uint32_t>& out) {
    uint32_t flags = 0;
    if (Is("+")) {
      ++pos_;
      flags |= D3DSI_COISSUE;
    }
    // The predicate stands before the name in the text but after the destination in the tokens, so
    // its words wait here until the destination is written.
    std::vector<uint32_t> predicate;
    if (Is("(")) {
      ++pos_;
      uint32_t modifier = 0;
      if (Is("!")) {
        ++pos_;
        modifier = D3DSPSM_NOT;
      }
      if (!Source(predicate)) return false;
      predicate[0] |= modifier;
      if (!Expect(")")) return false;
      flags |= D3DSHADER_INSTRUCTION_PREDICATED;
    }
    if (pos_ >= end_ || t_[pos_].kind != TokenKind::Identifier) return Fail("an instruction is expected");
    const Token& name = t_[pos_++];
    std::vector<std::string> parts = SplitUnderscores(Lower(name.text));
    std::vector<uint32_t> words;
    if (parts[0] == "dcl") return Declaration(name, parts, out);
    // All bits set marks a name not found; 0 could not, since it is the opcode of nop.
    uint32_t opcode = ~0u;
    for (const Mnemonic& m : kMnemonics)
      if (parts[0] == m.name) opcode = m.opcode;
    if (opcode == ~0u) return Fail("unknown instruction '" + name.text + "'");
    if (parts[0] == "texldp") flags |= D3DSI_TEXLD_PROJECT;
    if (parts[0] == "texldb") flags |= D3DSI_TEXLD_BIAS;
    uint32_t dstModifier = 0;
    for (size_t i = 1; i < parts.size(); ++i) {
      const std::string& p = parts[i];
      bool matched = false;
      for (const auto& c : kComparisons)
        if (p == c.name) flags |= c.value << D3DSHADER_COMPARISON_SHIFT, matched = true;
      if (matched) continue;
      // These suffixes belong to the destination token, so they are kept apart from flags. The
      // scale is a signed four-bit power of two: x2, x4 and x8 are 1, 2 and 3, while d2, d4 and d8
      // are -1, -2 and -3, written 0xF, 0xE and 0xD.
      if (p == "sat") dstModifier |= D3DSPDM_SATURATE;
      else if (p == "pp") dstModifier |= D3DSPDM_PARTIALPRECISION;
      else if (p == "centroid") dstModifier |= D3DSPDM_MSAMPCENTROID;
      else if (p == "x2") dstModifier |= 1u << D3DSP_DSTSHIFT_SHIFT;
      else if (p == "x4") dstModifier |= 2u << D3DSP_DSTSHIFT_SHIFT;
      else if (p == "x8") dstModifier |= 3u << D3DSP_DSTSHIFT_SHIFT;
      else if (p == "d2") dstModifier |= 0xFu << D3DSP_DSTSHIFT_SHIFT;
      else if (p == "d4") dstModifier |= 0xEu << D3DSP_DSTSHIFT_SHIFT;
      else if (p == "d8") dstModifier |= 0xDu << D3DSP_DSTSHIFT_SHIFT;
      else return Fail("unknown modifier '_" + p + "' of '" + name.text + "'");
    }
    bool compared = (flags >> D3DSHADER_COMPARISON_SHIFT) & 7;
    if (compared && opcode == D3DSIO_IF) opcode = D3DSIO_IFC;
    else if (compared && opcode == D3DSIO_BREAK) opcode = D3DSIO_BREAKC;
    else if (compared && opcode != D3DSIO_SETP) return Fail("'" + name.text + "' takes no comparison");
    // The shape must be asked after IF or BREAK has become IFC or BREAKC, since the compared forms
    // take two sources. It also depends on the version, so an instruction known to one shader
    // model can be refused in another.
    d3d9::ShaderInstructionShape shape = d3d9::ShapeOfInstruction(opcode, version_);
    if (!shape.known) return Fail("'" + name.text + "' is not an instruction of this version");
    // phase is written as a bare token, with no flags and no length.
    if (opcode == D3DSIO_PHASE) {
      out.push_back(D3DSIO_PHASE);
      return pos_ == end_ || Fail("phase takes no operands");
    }
    bool first = true;
    if (shape.destination) {
      if (!Destination(words)) return false;
      // The destination is the first word in the list, so the result modifiers can be merged into
      // it here. The predicate follows, after the address token if the destination has one;
      // without a destination it comes first.
      words[0] |= dstModifier;
      first = false;
      words.insert(words.end(), predicate.begin(), predicate.end());
    } else {
      words.insert(words.end(), predicate.begin(), predicate.end());
    }
    // Only def reads its numbers as floats; defi and defb go through the integer path. The flag
    // first keeps a comma from being demanded before the first operand of an instruction without a
    // destination.
    for (int i = 0; i < shape.literals; ++i) {
      if (!first && !Expect(",")) return false;
      first = false;
      uint32_t word = 0;
      if (!Literal(opcode == D3DSIO_DEF, word)) return false;
      words.push_back(word);
    }
    for (int i = 0; i < shape.sources; ++i) {
      if (!first && !Expect(",")) return false;
      first = false;
      if (!Source(words)) return false;
    }
    if (pos_ != end_) return Fail("unexpected '" + t_[pos_].text + "'");
    // The length field has four bits, so 15 words is the most it can state. It counts the words
    // after the instruction token: mad r0, v0, c1, r2 has four, giving 0x04000004 for shader model
    // 2. Model 1 tokens carry no length.
    if (words.size() > 15) return Fail("too many operands");
    uint32_t token = opcode | flags;
    if (major_ >= 2) token |= static_cast<uint32_t>(words.size()) << D3DSI_INSTLENGTH_SHIFT;
    // Nothing is appended until the whole line has parsed, so an operand error leaves out as it
    // was.
    out.push_back(token);
    out.insert(out.end(), words.begin(), words.end());
    return true;
  }

 private:
  bool Is(const char* punct) const { return pos_ < end_ && t_[pos_].Is(punct); }
  // Reports at the token under the cursor, or at the line's last token once the cursor has run off
  // the end. It returns false so that a caller can report and leave in one statement.
  bool Fail(const std::string& message) {
    d_.Error(pos_ < end_ ? t_[pos_] : t_[end_ - 1], 5500, message);
    return false;
  }
  // The cursor moves only on a match, so a failure is reported at the token that stands in the
  // wrong place.
  bool Expect(const char* punct) {
    if (!Is(punct)) return Fail(std::string("'") + punct + "' expected");
    ++pos_;
    return true;
  }

  // Reads one number or truth value into a token word. Signs may repeat and each minus flips the
  // result, so "- - 3" is 3. true and false become the integers 1 and 0.
  bool Literal(bool isFloat, uint32_t& word) {
    bool negative = false;
    while (Is("-") || Is("+")) negative ^= t_[pos_++].Is("-");
    if (pos_ >= end_) return Fail("a number is expected");
    const Token& t = t_[pos_];
    std::string text = Lower(t.text);
    if (t.kind == TokenKind::Identifier && (text == "true" || text == "false")) {
      ++pos_;
      word = text == "true";
      return true;
    }
    if (t.kind != TokenKind::Number) return Fail("a number is expected, not '" + t.text + "'");
    ++pos_;
    // A type suffix has to go, or the parser would stop at it and the number would be refused:
    // "1.5f" is read as "1.5". Hexadecimal text is left whole because its f is a digit, as in
    // 0x1f.
    if (!text.empty() && (text.back() == 'f' || text.back() == 'h') && text.compare(0, 2, "0x") != 0) text.pop_back();
    char* stop = nullptr;
    if (isFloat) {
      float f = std::strtof(text.c_str(), &stop);
      if (negative) f = -f;
      // Copies the bit pattern instead of converting the value, so 1.0 becomes 0x3F800000.
      std::memcpy(&word, &f, 4);
    } else {
      // Base 0 lets the text choose: 0x10 is 16, and a leading zero means octal, so 010 is 8.
      // Negative values are stored in two's complement, -1 as 0xFFFFFFFF.
      long long v = std::strtoll(text.c_str(), &stop, 0);
      if (negative) v = -v;
      word = static_cast<uint32_t>(static_cast<int32_t>(v));
    }
    // The parser must have used the whole text. "1.5" given to defi stops at the point and is
    // refused here.
    if (!stop || *stop) return Fail("'" + t.text + "' is not a number");
    return true;
  }

  // A register name: type and number; false when the text names none.
  bool Register(const std::string& nameIn, uint32_t& type, uint32_t& number) {
    std::string name = Lower(nameIn);
    struct Fixed {
      const char* name;
      uint32_t type, number;
    };
    // These names carry no number, so they are matched before the split below, which would refuse
    // them for lacking one.
    static const Fixed kFixed[] = {{"opos", D3DSPR_RASTOUT, D3DSRO_POSITION}, {"ofog", D3DSPR_RASTOUT, D3DSRO_FOG},
                                   {"opts", D3DSPR_RASTOUT, D3DSRO_POINT_SIZE}, {"odepth", D3DSPR_DEPTHOUT, 0},
                                   {"vpos", D3DSPR_MISCTYPE, D3DSMO_POSITION}, {"vface", D3DSPR_MISCTYPE, D3DSMO_FACE},
                                   {"al", D3DSPR_LOOP, 0}};
    for (const Fixed& f : kFixed)
      if (name == f.name) {
        type = f.type, number = f.number;
        return true;
      }
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    std::string prefix = name.substr(0, digits);
    std::string index = name.substr(digits);
    // Four digits are enough for the highest register number and keep std::stoul from overflowing;
    // the final comparison with the mask still refuses c9999.
    if (index.size() > 4) return false;
    number = index.empty() ? 0 : static_cast<uint32_t>(std::stoul(index));
    // Only c may stand without a number, for the form c[a0.x + 5], where the index inside the
    // brackets supplies it.
    if (index.empty() && prefix != "c") return false;
    // The a and t registers share one type code in the token format, and so do the ot and o
    // outputs. The kind of shader decides between the former pair, which is why those prefixes
    // test pixel_.
    if (prefix == "r") type = D3DSPR_TEMP;
    else if (prefix == "v") type = D3DSPR_INPUT;
    else if (prefix == "c") type = D3DSPR_CONST;
    else if (prefix == "a" && !pixel_) type = D3DSPR_ADDR;
    else if (prefix == "t" && pixel_) type = D3DSPR_TEXTURE;
    else if (prefix == "od") type = D3DSPR_ATTROUT;
    else if (prefix == "ot") type = D3DSPR_TEXCRDOUT;
    else if (prefix == "o" && !pixel_) type = D3DSPR_OUTPUT;
    else if (prefix == "i") type = D3DSPR_CONSTINT;
    else if (prefix == "b") type = D3DSPR_CONSTBOOL;
    else if (prefix == "oc") type = D3DSPR_COLOROUT;
    else if (prefix == "s") type = D3DSPR_SAMPLER;
    else if (prefix == "l") type = D3DSPR_LABEL;
    else if (prefix == "p") type = D3DSPR_PREDICATE;
    else return false;
    return number <= D3DSP_REGNUM_MASK;
  }

  // Position and colour letters map to the same four indices, so .r and .x encode alike. Only
  // lower case is known, so callers lower the text first; -1 means not a component.
  static int Component(char c) {
    switch (c) {
      case 'x': case 'r': return 0;
      case 'y': case 'g': return 1;
      case 'z': case 'b': return 2;
      case 'w': case 'a': return 3;
      default: return -1;
    }
  }

  // A register with its modifiers, ".swizzle" or ".mask" text and the relative index.
  struct Operand {
    uint32_t type = 0, number = 0;
    std::string selector;           // letters after '.'
    std::vector<std::string> mods;  // "_bx2"-style suffixes
    // The address fields have meaning only when relative is true.
    bool relative = false;
    uint32_t addressType = D3DSPR_ADDR, addressNumber = 0;
    int addressComponent = 0;
  };

  // Reads the register, then an optional index in brackets, then an optional selector. Modifier
  // suffixes may follow the register or the selector, so r0_bx2 and r0.x_abs both end up in mods.
  // Whether the selector is a mask or a swizzle is left to Destination and Source.
  bool ParseOperand(Operand& o) {
    if (pos_ >= end_ || t_[pos_].kind != TokenKind::Identifier) return Fail("a register is expected");
    const Token& name = t_[pos_++];
    std::vector<std::string> parts = SplitUnderscores(name.text);
    if (!Register(parts[0], o.type, o.number)) return Fail("'" + name.text + "' is not a register");
    o.mods.assign(parts.begin() + 1, parts.end());
    if (Is("[")) {
      ++pos_;
      // [a0.x], [a0.x + n], [n + a0.x], [aL], [aL + n]
      int64_t offset = 0;
      bool haveAddress = false;
      // The terms may come in any order, plus signs are skipped as separators, and numbers add up.
      // The end of the line is tested inside the loop so that a missing bracket is reported
      // instead of read past.
      while (!Is("]")) {
        if (pos_ >= end_) return Fail("']' expected");
        if (Is("+")) {
          ++pos_;
          continue;
        }
        const Token& t = t_[pos_];
        if (t.kind == TokenKind::Number) {
          offset += std::strtoll(t.text.c_str(), nullptr, 0);
          ++pos_;
          continue;
        }
        uint32_t type, number;
        if (t.kind != TokenKind::Identifier || !Register(t.text, type, number) ||
            (type != D3DSPR_ADDR && type != D3DSPR_LOOP))
          return Fail("an address register is expected in '[ ]'");
        ++pos_;
        o.addressType = type;
        o.addressNumber = number;
        haveAddress = true;
        if (Is(".")) {
          ++pos_;
          if (pos_ >= end_ || t_[pos_].text.size() != 1 || Component(static_cast<char>(Lower(t_[pos_].text)[0])) < 0)
            return Fail("an address component is expected");
          o.addressComponent = Component(static_cast<char>(Lower(t_[pos_].text)[0]));
          ++pos_;
        }
      }
      ++pos_;
      if (!haveAddress) return Fail("a relative index needs an address register");
      // The number before the bracket counts too: c4[a0.x + 2] starts from register 6. The sum
      // stays 64 bits wide until its range is checked, so the narrowing below cannot wrap.
      offset += o.number;
      if (offset < 0 || offset > D3DSP_REGNUM_MASK) return Fail("the register offset is out of range");
      o.number = static_cast<uint32_t>(offset);
      o.relative = true;
    }
    if (Is(".")) {
      ++pos_;
      if (pos_ >= end_ || t_[pos_].kind != TokenKind::Identifier) return Fail("a swizzle is expected");
      std::vector<std::string> sel = SplitUnderscores(Lower(t_[pos_++].text));
      o.selector = sel[0];
      o.mods.insert(o.mods.end(), sel.begin() + 1, sel.end());
    }
    return true;
  }

  // Builds the extra word that names the address register. Its one component is repeated in all
  // four swizzle places: y is 1, which gives 0x55. The top bit marks it as a parameter token.
  uint32_t AddressToken(const Operand& o) const {
    uint32_t c = static_cast<uint32_t>(o.addressComponent);
    uint32_t swizzle = (c | c << 2 | c << 4 | c << 6) << D3DVS_SWIZZLE_SHIFT;
    return 0x80000000u | RegisterTypeBits(o.addressType) | o.addressNumber | swizzle;
  }

  bool Destination(std::vector<uint32_t>& words) {
    Operand o;
    if (!ParseOperand(o)) return false;
    // Suffixes on a register are source modifiers; those for the result, such as _sat, belong to
    // the instruction's name.
    if (!o.mods.empty()) return Fail("a destination takes no source modifier");
    uint32_t mask = 0;
    if (o.selector.empty()) {
      mask = 0xF;
    } else {
      int last = -1;
      for (char c : o.selector) {
        int k = Component(c);
        // Components must strictly rise, so .xz is accepted while .zx and .xx are refused. An
        // unknown letter gives -1, which fails the same test because last starts at -1.
        if (k <= last) return Fail("invalid write mask '." + o.selector + "'");
        last = k;
        mask |= 1u << k;
      }
    }
    // The mask occupies the four bits from 16 up. r1.xy has mask 3, which gives 0x80030001.
    words.push_back(0x80000000u | RegisterTypeBits(o.type) | o.number | (mask << 16) |
                    (o.relative ? D3DSHADER_ADDRMODE_RELATIVE : 0));
    // From shader model 2 on, the address token follows its register directly. In model 1 the
    // relative bit alone implies a0.x, and a further word would be read as the next operand.
    if (o.relative && major_ >= 2) words.push_back(AddressToken(o));
    return true;
  }

  // Accepts a leading minus, or the complement form "1 -" before the register. Encode uses it for
  // the predicate as well as for ordinary operands. It appends one word, or two when the register
  // is relative and the model is at least 2.
  bool Source(std::vector<uint32_t>& words) {
    bool negate = false, complement = false;
    if (Is("-")) {
      ++pos_;
      negate = true;
    } else if (pos_ + 1 < end_ && t_[pos_].kind == TokenKind::Number && t_[pos_].text == "1" && t_[pos_ + 1].Is("-")) {
      pos_ += 2;
      complement = true;
    }
    Operand o;
    if (!ParseOperand(o)) return false;
    uint32_t swizzle = 0;
    if (o.selector.empty()) {
      // Two bits per component, lowest first: x, y, z, w are 0, 1, 2, 3, which pack to 0xE4, the
      // swizzle that changes nothing.
      swizzle = 0xE4;
    } else {
      if (o.selector.size() > 4) return Fail("invalid swizzle '." + o.selector + "'");
      int k = 0;
      // A short swizzle repeats its last letter because k keeps its value when the letters run
      // out: .xy becomes x, y, y, y, or 0x54.
      for (size_t i = 0; i < 4; ++i) {
        if (i < o.selector.size()) {
          k = Component(o.selector[i]);
          if (k < 0) return Fail("invalid swizzle '." + o.selector + "'");
        }
        swizzle |= static_cast<uint32_t>(k) << (2 * i);
      }
    }
    // The modifier field holds one code, not a set of bits, so the minus and a suffix cannot
    // simply be combined by OR.
    uint32_t modifier = negate ? D3DSPSM_NEG : complement ? D3DSPSM_COMP : D3DSPSM_NONE;
    for (const std::string& m : o.mods) {
      std::string lm = Lower(m);
      uint32_t base;
      if (lm == "bias") base = D3DSPSM_BIAS;
      else if (lm == "bx2") base = D3DSPSM_SIGN;
      else if (lm == "x2") base = D3DSPSM_X2;
      else if (lm == "dz" || lm == "db") base = D3DSPSM_DZ;
      else if (lm == "dw" || lm == "da") base = D3DSPSM_DW;
      else if (lm == "abs") base = D3DSPSM_ABS;
      else return Fail("unknown source modifier '_" + m + "'");
      // The first suffix moves modifier away from its starting value, so a second one is caught
      // here, as in r0_bx2_abs. A complement goes with no suffix at all.
      if (complement || modifier != (negate ? D3DSPSM_NEG : D3DSPSM_NONE)) return Fail("two source modifiers");
      modifier = base;
      // Negation with a suffix has codes of its own, for instance D3DSPSM_ABSNEG for -r0_abs. The
      // divide modifiers have no such pair and are refused.
      if (negate) {
        if (base == D3DSPSM_BIAS) modifier = D3DSPSM_BIASNEG;
        else if (base == D3DSPSM_SIGN) modifier = D3DSPSM_SIGNNEG;
        else if (base == D3DSPSM_X2) modifier = D3DSPSM_X2NEG;
        else if (base == D3DSPSM_ABS) modifier = D3DSPSM_ABSNEG;
        else return Fail("'-' cannot go with '_" + m + "'");
      }
    }
    words.push_back(0x80000000u | RegisterTypeBits(o.type) | o.number | (swizzle << D3DVS_SWIZZLE_SHIFT) | modifier |
                    (o.relative ? D3DSHADER_ADDRMODE_RELATIVE : 0));
    if (o.relative && (major_ >= 2)) words.push_back(AddressToken(o));
    return true;
  }

  // Encodes dcl as a usage word followed by the register it applies to. A plain dcl without a
  // suffix leaves the usage word with just its top bit set.
  bool Declaration(const Token& name, const std::vector<std::string>& parts, std::vector<uint32_t>& out) {
    // The position in this list is the D3DDECLUSAGE code written to the token, so the order must
    // not change, and the search loop's bound of 14 must match its length.
    static const char* const kUsages[] = {"position", "blendweight", "blendindices", "normal",    "psize",
                                          "texcoord", "tangent",     "binormal",     "tessfactor", "positiont",
                                          "color",    "fog",         "depth",        "sample"};
    uint32_t usageToken = 0x80000000u;
    if (parts.size() >= 2) {
      const std::string& u = parts[1];
      if (u == "2d") usageToken |= D3DSTT_2D;
      else if (u == "cube") usageToken |= D3DSTT_CUBE;
      else if (u == "volume") usageToken |= D3DSTT_VOLUME;
      else {
        // Trailing digits give the usage index, and none means 0. dcl_texcoord3 splits into
        // texcoord, code 5, and index 3 at bit 16, so the usage word is 0x80030005. The field has
        // four bits, hence the limit of 15.
        size_t digits = u.size();
        while (digits > 0 && u[digits - 1] >= '0' && u[digits - 1] <= '9') --digits;
        std::string base = u.substr(0, digits);
        uint32_t index = digits < u.size() && u.size() - digits <= 2 ? static_cast<uint32_t>(std::stoul(u.substr(digits))) : 0;
        bool found = false;
        for (uint32_t k = 0; k < 14; ++k)
          if (base == kUsages[k]) usageToken |= k | (index << 16), found = true;
        if (!found || index > 15) return Fail("unknown declaration '" + name.text + "'");
      }
    }
    std::vector<uint32_t> words{usageToken};
    if (!Destination(words)) return false;
    if (pos_ != end_) return Fail("unexpected '" + t_[pos_].text + "'");
    uint32_t token = D3DSIO_DCL;
    // The length counts the usage word and the register, so a plain declaration in shader model 2
    // starts with 0x0200001F.
    if (major_ >= 2) token |= static_cast<uint32_t>(words.size()) << D3DSI_INSTLENGTH_SHIFT;
    out.push_back(token);
    out.insert(out.end(), words.begin(), words.end());
    return true;
  }

  // Tokens and diagnostics are held by reference, so both must outlive the encoder.
  const std::vector<Token>& t_;
  // pos_ is the next unread token and end_ is one past the line's last, so pos_ == end_ means the
  // line is used up.
  size_t pos_, end_;
  uint32_t version_;
  Diagnostics& d_;
  bool pixel_ = false;
  uint32_t major_ = 0;
};

}  // namespace

// Makes a new encoder for each line, so no cursor or flag carries over to the next. The words are
// added after whatever out already holds, which lets a caller build a whole shader in one vector.
bool EncodeAssemblyLine(const std::vector<Token>& tokens, size_t begin, size_t end, uint32_t version,
                        Diagnostics& diagnostics, std::vector<uint32_t>& out) {
  LineEncoder encoder(tokens, begin, end, version, diagnostics);
  return encoder.Encode(out);
}

}  // namespace platform::d3dx9::detail
