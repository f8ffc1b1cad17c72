// The check of HLSL program text that the drawing backend runs before its own compiler sees it.
#pragma once
#include <string>
#include <string_view>

namespace platform::d3dx9 {

// The text of a compiled program's code as this front-end reads it: preprocessed within one
// compile's budget, parsed, every function body checked, the entry defined. text receives the
// tokens again, without macros, directives or comments. False with the reason otherwise.
bool CheckProgramText(std::string_view source, const std::string& entry, std::string& text, std::string& error);

}  // namespace platform::d3dx9
