// Compact text of a configuration tree for comparisons in tests:
// attributes as [kind|key|value], nodes as type/name{...}.
#pragma once
#include <string>

#include "engine/config/FcfDocument.h"

inline void FcfDumpTo(const FcfNode& node, std::string& out) {
  for (const FcfAttribute& a : node.GetAttributes()) {
    out += '[';
    out += a.GetKind();
    out += '|';
    out += a.GetKey();
    out += '|';
    out += a.GetValue();
    out += ']';
  }
  for (const auto& c : node.GetChildren()) {
    out += c->GetType();
    out += '/';
    out += c->GetName();
    out += '{';
    FcfDumpTo(*c, out);
    out += '}';
  }
}

inline std::string FcfDump(const FcfNode& node) {
  std::string s;
  FcfDumpTo(node, s);
  return s;
}
