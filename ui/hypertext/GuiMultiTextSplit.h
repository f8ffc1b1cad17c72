// Cuts a text run into pieces that fit the lines of a document: the first piece into the room
// left on the current line, the others into whole lines, never starting a piece with closing
// punctuation when the character before can carry it along.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/fs/GeCountedObject.h"
#include "ui/hypertext/GuiBuffer.h"

class GeFont;

class GuiMultiTextSplit : public GuiBuffer<float> {
public:
  struct GuiSingleLine {
    uint32_t start = 0;   // character index into the text
    uint32_t length = 0;  // characters
    float width = 0.0f;
  };
  // Filled by the caller; the two results by Split.
  struct Request {
    const char16_t* text = nullptr;
    uint32_t length = 0;
    GeFont* font = nullptr;
    uint32_t firstLimit = 0;
    int32_t furtherLimit = 0;
    int32_t spacing = -100;
    uint32_t pieceCount = 0;
    const GuiSingleLine* pieces = nullptr;
  };

  GuiMultiTextSplit();

  // Fills the request's pieces (valid until the next call); none without text, font or limit.
  void Split(Request& request);
  // The text whole when it fits the first limit, else cut with "..." appended; false when
  // nothing can be shown or the request is incomplete.
  bool FitWithEllipsis(const Request& request, std::u16string* text, float* width);
  // The pieces in order as views into the request's text; false after the last.
  bool FirstPiece(const Request& request, std::u16string_view* piece, float* width);
  bool NextPiece(const Request& request, std::u16string_view* piece, float* width);

  // Whether a piece should not start with the character.
  static bool IsNoBreak(char16_t ch);

private:
  // The advances of the request's text into the own buffer (length + 1 entries); false when the
  // font measures nothing.
  bool Measure(const Request& request);
  void Append(uint32_t start, uint32_t length, float width);

  GuiBuffer<char16_t> m_kText;
  GuiBuffer<GuiSingleLine> m_kPieces;
  uint32_t m_uiPieceCount = 0;
  uint32_t m_uiNext = 0;
};
