// The scalar vectors of "GameScript" as scripts use them: snippet -> result or exact error text.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "tests/support/LuaEval.h"

namespace {

struct VectorCase {
  const char* code;
  const char* expected;
};

// Each test gets its own Lua state with two globals: G, the module, and join, which writes a
// vector as comma-separated text. join goes through size() and v[i] from 0 to size() - 1, so those
// two have to work before any result built with it means anything.
class GameScriptVectors : public ::testing::Test {
protected:
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    // tostring is needed because table.concat takes only strings and numbers. A failure here ends
    // SetUp and the test body is not run, as the snippets need G.
    ASSERT_EQ(s.Eval("G = GameScript\n"
                     "function join(v) local t = {} for i = 0, v:size() - 1 do t[#t + 1] = tostring(v[i]) end "
                     "return table.concat(t, ',') end"),
              "ok:nil");
  }
  template <size_t N>
  void Run(const VectorCase (&cases)[N]) {
    // The snippets of a table share one state, so they use locals; a global set by one would still
    // be there for the next.
    for (const VectorCase& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
    s.FullGc();  // every vector made is the script's to free once (AddressSanitizer)
  }
  LuaEvalState s;
};

// Builds the text a constructor call gives when no form fits, with the four forms in the order
// empty, count, copy, count and value. The element is passed on its own because its name can
// differ from the one in the type: ClientIdVector has client_id_type in the vector and "unsigned
// int" as the value.
std::string Overloads(const std::string& cls, const std::string& type, const std::string& element) {
  return "err:Wrong arguments for overloaded function 'new_" + cls + "'\n  Possible C/C++ prototypes are:\n    " +
         type + "()\n    " + type + "(unsigned int)\n    " + type + "(" + type + " const &)\n    " + type +
         "(unsigned int," + element + ")\n";
}

TEST_F(GameScriptVectors, ConstructorsMakeOwnedVectors) {
  // Counts go through a number conversion first: 2.7 makes two elements, while -1 is refused with
  // an error. The copy form copies the elements, so b[0] = 9 leaves a at 1,1. The 12 given to a
  // StringVector is taken as the text '12'.
  const VectorCase cases[] = {
      {"local v = G.IntVector() return v:size() .. ' ' .. tostring(v:empty())", "ok:0 true"},
      {"return join(G.IntVector(3))", "ok:0,0,0"},
      {"return join(G.IntVector(3, 7))", "ok:7,7,7"},
      {"return join(G.IntVector(2.7))", "ok:0,0"},
      {"local a = G.IntVector(2, 1) local b = G.IntVector(a) b[0] = 9 b:push_back(4) return join(a) .. '/' .. join(b)",
       "ok:1,1/9,1,4"},
      {"return G.IntVector(-1)", "err:number must not be negative"},
      {"return G.ClientIdVector(2, -1)", "err:number must not be negative"},
      {"return join(G.DoubleVector(2, 0.25))", "ok:0.25,0.25"},
      {"return join(G.StringVector(2))", "ok:,"},
      {"return join(G.StringVector(2, 12))", "ok:12,12"},
      {"local v = G.IdTypeVector(2) return v[1]:ToString()", "ok:0"},
      {"return G.IdTypeVector(1, G.AxIdType(5))[0]:ToString()", "ok:5"},
      {"return swig_type(G.ClientIdVector())", "ok:std::vector< unsigned int > *|std::vector< client_id_type > *"},
      {"return swig_type(G.IdTypeVector())", "ok:AxIdTypeVec *|std::vector< AxIdType > *|IdTypeVector *"},
      // Counts above max_size, or more than a 32-bit process could hold, fail before allocating.
      {"return G.IntVector(1073741824)", "err:Error in std::vector<(int)>: vector<T> too long"},
      {"return G.StringVector(100000000, 'x')", "err:Error in std::vector<(std::string)>: std::bad_alloc"},
  };
  Run(cases);
  // No overload takes three values, a table as the element or a string as the count.
  EXPECT_EQ(s.Eval("return G.IntVector(1, 2, 3)"), Overloads("IntVector", "std::vector< int >", "int"));
  EXPECT_EQ(s.Eval("return G.StringVector(2, {})"),
            Overloads("StringVector", "std::vector< std::string >", "std::string"));
  // A plain 5 does not turn into an AxIdType; the script has to write G.AxIdType(5), as one of the
  // cases above does.
  EXPECT_EQ(s.Eval("return G.IdTypeVector(2, 5)"), Overloads("IdTypeVector", "std::vector< AxIdType >", "AxIdType"));
  EXPECT_EQ(s.Eval("return G.ClientIdVector('x')"),
            Overloads("ClientIdVector", "std::vector< client_id_type >", "unsigned int"));
  EXPECT_EQ(s.Eval("return G.DoubleVector(G.IntVector())"),
            Overloads("DoubleVector", "std::vector< double >", "double"));
}

TEST_F(GameScriptVectors, ElementsAreReadAndWrittenFromZero) {
  // Number rules behind the results: a fraction is cut towards zero, so 2.9 gives 2 and -2.9 gives
  // -2, and numeric text such as '12' is accepted. For unsigned values the sign is tested before
  // the cut, so -0.5 is an error and not 0; too large ones keep their low 32 bits, 4294967297
  // becoming 1. Argument types are checked before signs: v[-1] = 'x' complains of the string.
  const VectorCase cases[] = {
      {"local v = G.IntVector() v:push_back(5) v:push_back(6) return v[0] .. ',' .. v[1]", "ok:5,6"},
      {"local v = G.IntVector(2) return v[2]", "err:SWIG_IndexError:in vector::__getitem__()"},
      {"local v = G.IntVector(2) return v[-1]", "err:number must not be negative"},
      {"local v = G.IntVector(2, 3) local ok, e = pcall(function() v[2] = 9 end) return e .. ' ' .. join(v)",
       "ok:SWIG_IndexError:in vector::__setitem__() 3,3"},
      {"local v = G.IntVector(2) v[4294967297] = 8 return join(v)", "ok:0,8"},  // 2^32 + 1 indexes 1
      {"local v = G.IntVector() v:push_back(2.9) v:push_back(-2.9) v:push_back('12') return join(v)", "ok:2,-2,12"},
      {"local v = G.IntVector() v:push_back(3e9) return v[0]", "ok:-2147483648"},
      {"local v = G.ClientIdVector() v:push_back(4294967297) v:push_back(3.9) return join(v)", "ok:1,3"},
      {"local v = G.ClientIdVector() v:push_back(-1)", "err:number must not be negative"},
      {"local v = G.ClientIdVector(1) v[0] = -0.5", "err:number must not be negative"},
      {"local v = G.ClientIdVector(1) v[-1] = 'x'", "err:Error in __setitem__ (arg 3), expected 'unsigned int' got 'string'"},
      {"local v = G.StringVector() v:push_back(12) v:push_back('a\\0b') return v[0] .. #v[1]", "ok:123"},
      {"local v = G.StringVector() v:push_back(nil)",
       "err:Error in push_back (arg 2), expected 'std::string' got 'nil'"},
      {"local v = G.IdTypeVector() v:push_back(nil)", "err:Error in push_back (arg 2), expected 'AxIdType' got 'nil'"},
      {"local v = G.IdTypeVector(1) v[0] = G.IntVector()",
       "err:Error in IdTypeVector___setitem (arg 3), expected 'AxIdType *' got 'std::vector< int > *|GenItemIds *'"},
      // front, back and [] give copies: changing one leaves the vector as it was.
      {"local v = G.IdTypeVector() v:push_back(G.AxIdType(4)) local f = v:front() f:Plus(1) "
       "return f:ToString() .. ' ' .. v[0]:ToString() .. ' ' .. v:back():ToString()",
       "ok:5 4 4"},
      {"local v = G.DoubleVector() v:push_back(0.5) v:push_back(1.5) return v:front() + v:back()", "ok:2"},
      {"return G.IntVector():front()", "err:SWIG_IndexError:in vector::__getitem__()"},
      {"return G.StringVector():back()", "err:SWIG_IndexError:in vector::__getitem__()"},
      {"local v = G.IntVector() v:pop_back() v:push_back(1) v:push_back(2) v:pop_back() return join(v)", "ok:1"},
      {"local v = G.StringVector(3, 'x') v:clear() return v:size() .. tostring(v:empty())", "ok:0true"},
      {"return G.IntVector():max_size() .. ' ' .. G.ClientIdVector():max_size() .. ' ' .. G.DoubleVector():max_size() .. "
       "' ' .. G.IdTypeVector():max_size() .. ' ' .. G.StringVector():max_size()",
       "ok:1073741823 1073741823 536870911 536870911 153391689"},
      // Keys that are no method reach the element access as they are.
      {"return G.IntVector(1).length", "err:Error in __getitem__ (arg 2), expected 'unsigned int' got 'string'"},
      {"local v = G.IntVector(1) v.size = 3", "err:Error in __setitem__ (arg 2), expected 'unsigned int' got 'string'"},
      {"return type(G.IntVector(1).push_back)", "ok:function"},
      {"return G.IntVector(1).size()", "err:Error in size expected 1..1 args, got 0"},
      {"return G.IntVector(1).size(G.DoubleVector())",
       "err:Error in IntVector_size (arg 1), expected 'std::vector< int > *|GenItemIds *' got 'std::vector< double > *'"},
      {"return G.IntVector(1).size(nil)",
       "err:Error in IntVector_size (arg 1), expected 'std::vector< int > *|GenItemIds *' got 'nil'"},
  };
  // The max_size figures equal (2^32 - 1) divided by an element size: 1073741823 for 4 bytes,
  // 536870911 for 8 and 153391689 for 28. A method called with a dot and no vector arrives with 0
  // arguments, and pop_back on an empty vector does nothing.
  Run(cases);
}

// Scripts are input: seeded random calls of the five classes' constructors and members with any
// values give results or Lua errors, never a crash or a leak (checked under the sanitizers).
TEST_F(GameScriptVectors, RandomCallsGiveOnlyLuaErrors) {
  // The generator starts from a fixed seed, so a failing run can be repeated. rnd(n) gives 1 to n,
  // matching Lua's indexes, and rnd(4) chooses a constructor, a member call, a read or a write.
  // The pool also holds the five vectors, so a vector may be passed to another or to itself. Each
  // call is wrapped in pcall so that an error is counted and the loop goes on; the collection
  // every 500 rounds frees what the constructors made.
  const char* script = R"(
    local seed = 4711
    local function rnd(n) seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n + 1 end
    local classes = { 'IntVector', 'DoubleVector', 'ClientIdVector', 'IdTypeVector', 'StringVector' }
    local pool = { 0, 1, 2, -1, 2.9, -0.5, 300, 3e9, 2^32 + 1, 2^63, 1e300, 0/0, 1/0, '12', 'x', '',
      string.rep('z', 300), true, false, nil, {}, io.stdout, newproxy(), G.AxIdType(3), G.GePoint(1, 2) }
    local vectors = {}
    for _, name in ipairs(classes) do
      vectors[#vectors + 1] = G[name](2)
      pool[#pool + 1] = vectors[#vectors]
    end
    local members = { 'size', 'max_size', 'empty', 'clear', 'push_back', 'pop_back', 'front', 'back' }
    local calls, errors = 0, 0
    for round = 1, 4000 do
      local ok
      local what = rnd(4)
      local a, b = pool[rnd(#pool)], pool[rnd(#pool)]
      if what == 1 then
        ok = pcall(G[classes[rnd(#classes)]], a, b)
      elseif what == 2 then
        local v = vectors[rnd(#vectors)]
        ok = pcall(function() return v[members[rnd(#members)]](v, a) end)
      elseif what == 3 then
        local v = vectors[rnd(#vectors)]
        ok = pcall(function() return v[a] end)
      else
        local v = vectors[rnd(#vectors)]
        ok = pcall(function() v[a] = b end)
      end
      calls = calls + 1
      if not ok then errors = errors + 1 end
      if round % 500 == 0 then collectgarbage() end
    end
    return calls > 0 and errors > 0 and errors < calls
  )";
  // Both outcomes have to occur in the 4000 rounds: without errors the odd values never reached a
  // check, and with nothing but errors no call got through.
  EXPECT_EQ(s.Eval(script), "ok:true");
}

}  // namespace
