#include "engine/screen/GeAtlasesImageset.h"

void GeAtlasesImageset::Setup(const GeAtlasLayout& layout, const char* placeholder) {
  m_kLayout = layout;
  m_kPlaceholder = placeholder ? placeholder : "";
  m_bSetUp = true;
}
