// kdxgen: reads a KDX schema (XML text) and produces the metalib image and the matching
// packed host structs.
//
// Schema elements:
//   <metalib name="" version="">          root
//   <macro name="" value="" desc=""/>     an integer constant (value: number or earlier macro)
//   <macrosgroup name="" desc="">         a named group of <macro> elements
//   <struct name="" version="" id="" sizeinfo="" versionindicator="" desc="">  entries
//   <union name="" version="" desc="">    entries; members chosen by id, minid/maxid or none (default)
//   <entry name="" type="" count="" refer="" select="" id="" minid="" maxid="" version=""
//          size="" sizeinfo="" default="" io="noio" desc=""/>
// Types used by an entry must be defined before it. Record versions default to 1, entry
// versions to their record's. A string's `size` is its host capacity in bytes, a wstring's in
// characters; a string without size takes the rest of the record (last entry only).
// `sizeinfo` is an integer type name (a length prefix) or the dotted path of an integer field;
// on a union entry the field lies before the union. A struct may be declared without entries
// (its fields come later): it takes one host byte, like an empty C++ struct, and no net bytes.
// Schemas whose packets would not unpack as they were packed are refused with their line: a
// refer, select, length or version-indicator field must be in the net form whenever its user
// is (not noio, not newer), length and indicator fields keep their net offsets at every
// version, a record that ends in a string without size is used only as a last, single entry,
// and defaults fit their types.
// Descriptions and default texts are UTF-8 in the schema and GBK in the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kdxgen {

struct Options {
  bool checkDepth = true;  // refuse records nested deeper than 32 levels
};

struct Result {
  bool ok = false;
  std::string error;              // "file:line: message" on failure
  std::string libName;
  std::vector<uint8_t> image;     // the metalib bytes
  std::string header;             // host structs, macros, image declaration
  std::string source;             // image definition
};

// `schemaName` names the schema in messages; `headerInclude` is how the source includes the header.
Result Generate(const std::string& schemaText, const std::string& schemaName, const std::string& headerInclude,
                const Options& options = {});

}  // namespace kdxgen
