// The NSF scanner's interface: the next token of the current source file and its value.
#pragma once
#include <cstdint>

struct NSFParseContext;

// One 32-bit value per token: an integer (N_INT, N_HEX, N_VERSION, N_BOOL), a float, or a heap
// string (N_STRING, PATH, N_QUOTE) that the parser then owns.
union NSFTokenValue {
  int32_t i;
  float f;
  char* s;
};

class NSFScanner {
public:
  // The token (0 at the end of input) with its value.
  static int NextToken(NSFParseContext& context, NSFTokenValue& value);
  // The scanner object with its 16384-byte buffer, reading from the start of the input.
  static bool Create(NSFParseContext& context);
  static void Restart(NSFParseContext& context);
  static void Destroy(NSFParseContext& context);
  // The name a token has in messages ("$end" for the end of input).
  static const char* TokenName(int token);
};
