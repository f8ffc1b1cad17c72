// Writes configuration documents in the binary form the client reads (".fcb").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FcfDocument;
class FcfNode;

// Encodes the document; false (out untouched) when a node is nested deeper than the reader
// accepts or a text is longer than 32 bits can count.
bool WriteFcb(const FcfDocument& doc, std::vector<uint8_t>& out, std::string* error = nullptr);

// Converts text-form bytes to binary-form bytes; false with a message on failure.
bool ConvertFcfToFcb(std::string_view fcfText, std::vector<uint8_t>& out, std::string* error = nullptr);

// Field writers, for building documents (well-formed or not) field by field.
class FcbByteWriter {
public:
  void Magic();
  void Count(uint32_t count);  // masked
  void String(std::string_view text);
  // A raw length field (masked) without the bytes, and raw masked bytes.
  void Length(uint32_t length) { Count(length); }
  void Bytes(std::string_view bytes);
  void U32(uint32_t raw);  // unmasked
  std::vector<uint8_t>& Data() { return m_data; }

private:
  std::vector<uint8_t> m_data;
};
