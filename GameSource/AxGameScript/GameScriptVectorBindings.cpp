// The scalar vectors of "GameScript": IntVector, DoubleVector, ClientIdVector, IdTypeVector and
// StringVector. List functions return them by value; scripts index them from 0.
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/scriptbind/ScriptBindVector.h"

// max_size of the 32-bit build: 4294967295 divided by the element's size there.
void DeclareGameScriptVectorBindings(ScriptBindModuleDecl& m) {
  ScriptBindDeclareVector<int, 1073741823u>(
      m, {"IntVector", "_p_std__vectorT_int_t", "std::vector< int > *|GenItemIds *", "std::vector< int >",
          "std::vector<(int)>", "int"});
  ScriptBindDeclareVector<double, 536870911u>(
      m, {"DoubleVector", "_p_std__vectorT_double_t", "std::vector< double > *", "std::vector< double >",
          "std::vector<(double)>", "double"});
  ScriptBindDeclareVector<client_id_type, 1073741823u>(
      m, {"ClientIdVector", "_p_std__vectorT_unsigned_int_t",
          "std::vector< unsigned int > *|std::vector< client_id_type > *", "std::vector< client_id_type >",
          "std::vector<(client_id_type)>", "unsigned int"});
  ScriptBindDeclareVector<AxIdType, 536870911u>(
      m, {"IdTypeVector", "_p_std__vectorT_AxIdType_t", "AxIdTypeVec *|std::vector< AxIdType > *|IdTypeVector *",
          "std::vector< AxIdType >", "std::vector<(AxIdType)>", "AxIdType"});
  ScriptBindDeclareVector<std::string, 153391689u>(
      m, {"StringVector", "_p_std__vectorT_std__string_t", "std::vector< std::string > *|StringVector *",
          "std::vector< std::string >", "std::vector<(std::string)>", "std::string"});
}
