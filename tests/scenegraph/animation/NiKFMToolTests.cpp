// KFM files: the header and its versions, the text records, the binary fields of every version,
// the building operations and their result codes, chains, look-ups, and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "scenegraph/animation/NiKFMTool.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "tests/scenegraph/animation/AnimationTestSupport.h"
#include "tests/support/KfmWriter.h"
#include "tests/support/PlatformTempDir.h"

using kfmtest::KfmFile;
using kfmtest::KfmVersion;
using kfmtest::WriteBinaryKfm;

namespace {

// Each Load replaces the tool, so checks see only the file loaded last, and pointers taken from
// the tool before that must not be used after it.
class KfmToolTest : public animtest::AnimationTest {
protected:
  // The tool goes before the engine (its maps hold nodes of the engine's pool).
  void TearDown() override {
    tool = nullptr;
    AnimationTest::TearDown();
  }
  // Writes the file and loads it into a new tool.
  uint32_t Load(const std::string& bytes, const char* name = "a.kfm") {
    // The same relative name serves for writing and for opening, so the working directory must be
    // the one TempDir::Write writes into.
    TempDir::Write(name, bytes);
    tool = new NiKFMTool();
    return tool->LoadFile(name);
  }
  std::string KfOf(uint32_t code) const {
    const NiKFMTool::Sequence* s = tool->GetSequence(code);
    return s && s->m_kFilename.c_str() ? s->m_kFilename.c_str() : "<none>";
  }

  TempDir dir;
  NiKFMToolPtr tool;
};

// There is no "b" after the version, so the records appended to this line are read as text.
const std::string kText = ";Meshwork KFM File Version 1.1.0.0\n";

// ---- header and text records

TEST_F(KfmToolTest, HeaderVersionsAndTextRecordsGiveTheirResults) {
  struct Case {
    const char* what;
    std::string file;
    uint32_t result;
  };
  // 301 characters before the newline: what lies past the limit is taken as a record of its own,
  // and since it is no known keyword the file is refused.
  const std::string longComment = ";" + std::string(300, 'x') + "\n";
  const Case cases[] = {
      {"1.1.0.0 ending in b is text", ";Meshwork KFM File Version 1.1.0.0b\r\nMODEL#m.nif#Root#\r\nEND_KFM_FILE\r\n", 0},
      {"1.2.0.0 without b", ";Meshwork KFM File Version 1.2.0.0\n", 14},
      {"2.2.0.1 is too new", ";Meshwork KFM File Version 2.2.0.1b\n", 15},
      {"no header", "MODEL#m.nif#Root#\n", 15},
      {"empty file", "", 15},
      {"DEFAULTPATHS 0 then DEFAULTNIFPATH", kText + "DEFAULTPATHS#0#\nDEFAULTNIFPATH#nif\\#\n", 14},
      {"DEFAULTPATHS 1 at the end", kText + "DEFAULTPATHS#1#\n", 14},
      {"DEFAULTPATHS 1 with a wrong second line", kText + "DEFAULTPATHS#1#\nDEFAULTNIFPATH#n\\#\nKFPATH#k\\#\n", 14},
      {"unknown record", kText + "MODEL#m.nif#Root#\nWHATEVER#1#\n", 14},
      {"MODEL without a root", kText + "MODEL#m.nif\n", 14},
      {"ANIMATION without INDEX", kText + "ANIMATION#EVENTCODE 1#x#a.kf#\n", 14},
      {"ANIMATION with a wrong keyword", kText + "ANIMATION#CODE 1#x#a.kf#INDEX 0#\n", 14},
      {"TRANSITION of an unknown type", kText + "ANIMATION#EVENTCODE 1#x#a.kf#INDEX 0#\n\tTRANSITION#EVENTCODE 2#TYPE FADE#\n", 14},
      {"TRANSITION short of pairs",
       kText + "ANIMATION#EVENTCODE 1#x#a.kf#INDEX 0#\n\tTRANSITION#EVENTCODE 2#TYPE BLEND#DURATION 1#"
               "INTERMEDIATEANIMS 0#TEXTKEYPAIRS 2#a#b#\n",
       14},
      {"chain before any sequence", kText + "\tTRANSITION#EVENTCODE 2#TYPE BLEND#DURATION 1#INTERMEDIATEANIMS 1#3#TEXTKEYPAIRS 0#\n", 14},
      {"LAYERGROUP short of layers", kText + "LAYERGROUP#GROUPID 1#g#LAYERS 2#1#0#\n", 14},
      {"comment over 255 characters continues as a record", kText + longComment, 14},
      {"comments, blank lines and no END_KFM_FILE", kText + "\n;x\n##\nMODEL#m.nif#Root#\n", 0},
      {"data after END_KFM_FILE is not read", kText + "END_KFM_FILE\nWHATEVER\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(c.file), c.result);
  }
  // LoadFile is called directly because Load would create the file first. A missing file, a
  // 300-character name and a null name share the result 13.
  tool = new NiKFMTool();
  EXPECT_EQ(tool->LoadFile("missing.kfm"), 13u);
  const std::string tooLong(300, 'a');
  EXPECT_EQ(tool->LoadFile(tooLong.c_str()), 13u);
  EXPECT_EQ(tool->LoadFile(nullptr), 13u);
}

TEST_F(KfmToolTest, TextFileDescribesModelSequencesTransitionsAndGroups) {
  // The file goes into a subdirectory so that the base path is not empty and its part in the
  // resolved names can be seen.
  mkdir("actors", 0700);
  // A TRANSITION line belongs to the ANIMATION line above it. The chain 1 -> 3 names steps 2 and 4
  // before either sequence has appeared, so the step durations, which depend on 2 -> 4 and 4 -> 3,
  // cannot be settled when the chain's own line is read.
  const std::string file = kText +
                           "DEFAULTPATHS#1#\n"
                           "DEFAULTNIFPATH#nif\\#\n"
                           "DEFAULTKFPATH#kf\\#\n"
                           "MODEL#hero.nif#Bip01#\n"
                           "ANIMATION#EVENTCODE 1#idle#idle.kf#INDEX 0#\n"
                           "\tTRANSITION#EVENTCODE 2#TYPE BLEND#DURATION 0.5#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 2#step#start#NULL#sync#\n"
                           "\tTRANSITION#EVENTCODE 3#TYPE MORPH#DURATION 0.25#INTERMEDIATEANIMS 2#2#4#TEXTKEYPAIRS 1#a#b#\n"
                           "ANIMATION#EVENTCODE 2#walk#walk.kf#INDEX 1#\n"
                           "\tTRANSITION#EVENTCODE 4#TYPE BLEND#DURATION 0.1#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 1#end#NULL#\n"
                           "ANIMATION#EVENTCODE 4#run#NULL#INDEX 2#\n"
                           "\tTRANSITION#EVENTCODE 3#TYPE BLEND#DURATION 0.1#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 2#end#x#y#z#\n"
                           "LAYERGROUP#GROUPID 7#upper body#LAYERS 2#1#3#2#-1#\n"
                           "END_KFM_FILE\n";
  ASSERT_EQ(Load(file, "actors/hero.kfm"), 0u);
  // The slash in the name passed to LoadFile comes back as a backslash.
  EXPECT_EQ(tool->GetBasePath(), "actors\\");
  // The path as read is the default NIF path plus the model name; GetModelPath puts the base path
  // in front: "actors\" + "nif\hero.nif".
  EXPECT_STREQ(tool->GetModelPathAsRead().c_str(), "nif\\hero.nif");
  EXPECT_STREQ(tool->GetModelPath(), "actors\\nif\\hero.nif");
  EXPECT_STREQ(tool->GetModelRoot().c_str(), "Bip01");
  EXPECT_EQ(KfOf(1), "kf\\idle.kf");
  // Unlike the stored name checked through KfOf, GetSequenceFilename includes the base path.
  EXPECT_EQ(tool->GetSequenceFilename(2), "actors\\kf\\walk.kf");
  EXPECT_EQ(tool->GetSequence(2)->m_uiAnimIndex, 1u);
  EXPECT_EQ(tool->GetSequenceFilename(4), "");  // "NULL": no file
  // An unknown code gives the same empty string as a sequence without a file.
  EXPECT_EQ(tool->GetSequenceFilename(9), "");

  const NiKFMTool::Transition* blend = tool->FindTransition(1, 2);
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->m_eType, uint32_t(NiKFMTool::BLEND));
  EXPECT_FLOAT_EQ(blend->m_fDuration, 0.5f);
  EXPECT_EQ(blend->m_uiDefault, 6u);
  ASSERT_EQ(blend->m_kTextKeyPairs.size(), 2u);
  // The second pair is NULL#sync in the file. The NULL key is stored as an empty string, and the
  // pair stays because its other key is set.
  EXPECT_STREQ(blend->m_kTextKeyPairs[1].m_kSrcTextKey.c_str(), "");
  EXPECT_STREQ(blend->m_kTextKeyPairs[1].m_kDesTextKey.c_str(), "sync");

  // Intermediates make a chain whatever the type says; its pair was refused.
  const NiKFMTool::Transition* chain = tool->FindTransition(1, 3);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->m_eType, uint32_t(NiKFMTool::CHAIN));
  EXPECT_TRUE(chain->m_kTextKeyPairs.empty());
  // The same refusal met the pair a#b during loading, yet LoadFile returned 0: a refused pair does
  // not fail the file.
  EXPECT_EQ(tool->AddTextKeyPair(1, 3, "a", "b"), 4u);
  ASSERT_EQ(chain->m_kChainAnims.size(), 2u);
  // 2 -> 4 is a blend on the single key "end": 0.0; 4 -> 3 has two pairs: -1 stays.
  EXPECT_EQ(chain->m_kChainAnims[0].m_uiEventCode, 2u);
  EXPECT_EQ(chain->m_kChainAnims[0].m_fDuration, 0.0f);
  EXPECT_EQ(chain->m_kChainAnims[1].m_uiEventCode, 4u);
  EXPECT_EQ(chain->m_kChainAnims[1].m_fDuration, -1.0f);

  const NiKFMTool::SequenceGroup* group = tool->GetSequenceGroup(7);
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->m_kName.c_str(), "upper body");
  // LAYERS 2#1#3#2#-1# is the count and then one code and priority per layer: (1, 3) and (2, -1).
  ASSERT_EQ(group->m_kLayers.size(), 2u);
  EXPECT_EQ(group->m_kLayers[1].m_uiEventCode, 2u);
  EXPECT_EQ(group->m_kLayers[1].m_iPriority, -1);
  // A text layer carries only code and priority, so the weight 1.0 and the synchronize ID -2 are
  // what the tool fills in.
  EXPECT_EQ(group->m_kLayers[1].m_fWeight, 1.0f);
  EXPECT_EQ(group->m_kLayers[1].m_iSynchronizeSequenceID, -2);
}

TEST_F(KfmToolTest, NullModelGivesNoPathAndARecordBeforeAFaultIsKept) {
  ASSERT_EQ(Load(kText + "MODEL#NULL#NULL#\n"), 0u);
  EXPECT_STREQ(tool->GetModelPath(), "");
  EXPECT_EQ(tool->GetModelRoot().GetLength(), 0u);
  // Reading stops at BROKEN: sequence 5 was added before it and stays, sequence 6 comes after it
  // and is never reached.
  ASSERT_EQ(Load(kText + "ANIMATION#EVENTCODE 5#x#a.kf#INDEX 0#\nBROKEN\nANIMATION#EVENTCODE 6#x#b.kf#INDEX 0#\n"), 14u);
  EXPECT_EQ(KfOf(5), "a.kf");
  EXPECT_EQ(KfOf(6), "<none>");
}

// ---- binary form

KfmFile SampleFile() {
  // The values differ from what the tool uses on its own (0.5 against a sync duration of 0.25,
  // layer sync 2 against -2), so a test can tell a field that was read from one that was left
  // alone.
  KfmFile f;
  f.defaults = true;
  f.defaultModel = "nif\\";
  f.defaultKf = "kf\\";
  f.model = "\\\\hero.nif";
  f.root = "Bip01";
  f.syncType = 1;
  f.nonSyncType = 2;
  f.syncDuration = 0.5f;
  f.nonSyncDuration = 0.75f;
  kfmtest::KfmSequence idle{1, "\\idle.kf", 0, {}};
  // Target, type, duration, text key pairs, steps. The four entries cover a blend with a pair, a
  // chain with steps, and types 4 and 5, which resolve to the tool's shared defaults.
  idle.transitions.push_back({2, 0, 0.3f, {{"step", "start"}}, {}});
  idle.transitions.push_back({3, 3, 0.2f, {}, {{2, 0.5f}, {4, -1.0f}}});
  idle.transitions.push_back({4, 4, 0, {}, {}});
  idle.transitions.push_back({5, 5, 0, {}, {}});
  // push_back copies idle, so its transitions have to be complete by now.
  f.sequences.push_back(idle);
  f.sequences.push_back({2, "walk.kf", 1, {}});
  f.sequences.push_back({4, "run\\fast.kf", 2, {}});
  f.groups.push_back({7, "upper", {{1, 3, 0.5f, 0.1f, 0.2f, 2}}});
  return f;
}

TEST_F(KfmToolTest, BinaryFieldsFollowTheFileVersion) {
  struct Case {
    uint32_t version;
    bool bigEndian;
    const char* model;
    const char* idleKf;
    size_t chainKept;
    int32_t sync;
    float syncDuration;
  };
  const Case cases[] = {
      {KfmVersion(1, 2, 0, 0), false, "nif\\hero.nif", "kf\\idle.kf", 1, -2, 0.25f},
      {KfmVersion(1, 2, 1, 0), false, "nif\\hero.nif", "kf\\idle.kf", 1, 2, 0.25f},
      {KfmVersion(1, 2, 2, 0), false, "nif\\hero.nif", "kf\\idle.kf", 1, 2, 0.5f},
      {KfmVersion(1, 2, 3, 0), false, "hero.nif", "idle.kf", 1, 2, 0.5f},
      {KfmVersion(1, 2, 4, 0), false, "hero.nif", "idle.kf", 2, 2, 0.5f},
      {KfmVersion(1, 2, 5, 0), false, "hero.nif", "idle.kf", 2, 2, 0.5f},
      {KfmVersion(1, 2, 6, 0), false, "hero.nif", "idle.kf", 2, 2, 0.5f},
      {KfmVersion(1, 2, 6, 0), true, "hero.nif", "idle.kf", 2, 2, 0.5f},
      {KfmVersion(2, 2, 0, 0), true, "\\\\hero.nif", "\\idle.kf", 2, 2, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.version << (c.bigEndian ? " big" : ""));
    // A fresh sample for each case, since the chain may be shortened below. Without its last step,
    // the chain 2, 4 is written as 2 alone, hence chainKept 1 in the older rows.
    KfmFile f = SampleFile();
    f.groups[0].layers[0].sync = 2;
    // The reader before 1.2.4.0 drops the writer's extra leading entry: both chains keep theirs.
    if (c.version < KfmVersion(1, 2, 4, 0)) f.sequences[0].transitions[1].steps.pop_back();
    ASSERT_EQ(Load(WriteBinaryKfm(f, c.version, c.bigEndian)), 0u);
    EXPECT_STREQ(tool->GetModelPathAsRead().c_str(), c.model);
    EXPECT_STREQ(tool->GetModelRoot().c_str(), "Bip01");
    EXPECT_EQ(KfOf(1), c.idleKf);
    EXPECT_EQ(tool->GetSequence(4)->m_uiAnimIndex, 2u);
    EXPECT_FLOAT_EQ(tool->GetDefaultSyncTransition().m_fDuration, c.syncDuration);
    const NiKFMTool::Transition* blend = tool->FindTransition(1, 2);
    ASSERT_NE(blend, nullptr);
    EXPECT_FLOAT_EQ(blend->m_fDuration, 0.3f);
    ASSERT_EQ(blend->m_kTextKeyPairs.size(), 1u);
    EXPECT_STREQ(blend->m_kTextKeyPairs[0].m_kSrcTextKey.c_str(), "step");
    const NiKFMTool::Transition* chain = tool->FindTransition(1, 3);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->m_kChainAnims.size(), c.chainKept);
    EXPECT_EQ(chain->m_kChainAnims[0].m_uiEventCode, 2u);
    EXPECT_EQ(chain->m_kChainAnims[0].m_fDuration, 0.5f);
    // Addresses are compared, not contents: the sequence must refer to the tool's own default
    // objects and not to copies.
    EXPECT_EQ(tool->FindTransition(1, 4), &tool->GetDefaultSyncTransition());
    EXPECT_EQ(tool->FindTransition(1, 5), &tool->GetDefaultNonSyncTransition());
    const NiKFMTool::SequenceGroup* group = tool->GetSequenceGroup(7);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->m_kLayers.size(), 1u);
    EXPECT_EQ(group->m_kLayers[0].m_iSynchronizeSequenceID, c.sync);
    EXPECT_FLOAT_EQ(group->m_kLayers[0].m_fEaseOutTime, 0.2f);
  }
}

TEST_F(KfmToolTest, SwappedFileIsRefusedWhenTheEngineForbidsSwapping) {
  const std::string bytes = WriteBinaryKfm(SampleFile(), KfmVersion(1, 2, 6, 0), true);
  // The setting is static and outlives the tool. The check below is an EXPECT so that a failure
  // still reaches the line that turns it off; an ASSERT would leave it on for later tests.
  NiNifStream::SetEndianSwapForbidden(true);
  EXPECT_EQ(Load(bytes), 16u);
  NiNifStream::SetEndianSwapForbidden(false);
  EXPECT_EQ(Load(bytes), 0u);
}

// Every cut of a written file is refused (the whole file is read), nothing overreads, and what
// came before the cut stays.
TEST_F(KfmToolTest, EveryTruncationOfABinaryFileGivesFourteenAndKeepsWhatWasRead) {
  for (uint32_t version : {KfmVersion(1, 2, 0, 0), KfmVersion(1, 2, 6, 0), KfmVersion(2, 2, 0, 0)}) {
    const std::string whole = WriteBinaryKfm(SampleFile(), version);
    // Cuts begin where the header ends, so each one leaves a complete header; a file without one
    // gives 15 instead.
    const size_t header = kfmtest::KfmHeader(version, true).size();
    for (size_t n = header; n < whole.size(); ++n) {
      SCOPED_TRACE(n);
      ASSERT_EQ(Load(whole.substr(0, n)), 14u);
    }
    // The uncut file must load, or the refusals above would prove nothing about the cuts.
    ASSERT_EQ(Load(whole), 0u);
  }
  // Cut inside the third sequence: the first two are kept.
  KfmFile f = SampleFile();
  const std::string whole = WriteBinaryKfm(f, KfmVersion(2, 2, 0, 0));
  const size_t at = whole.find("run\\fast.kf");
  ASSERT_NE(at, std::string::npos);
  // Keeps "run" of the 11 characters in "run\fast.kf", so the cut falls inside the name of
  // sequence 4. That sequence must not be added half read.
  EXPECT_EQ(Load(whole.substr(0, at + 3)), 14u);
  EXPECT_NE(tool->GetSequence(1), nullptr);
  EXPECT_NE(tool->GetSequence(2), nullptr);
  EXPECT_EQ(tool->GetSequence(4), nullptr);
}

TEST_F(KfmToolTest, OversizedStringsAndCountsAreRefused) {
  KfmFile f;
  // 1023 characters is the longest model name accepted; 1024 is refused.
  f.model = std::string(1023, 'm');
  f.root = "r";
  EXPECT_EQ(Load(WriteBinaryKfm(f)), 0u);
  f.model = std::string(1024, 'm');
  EXPECT_EQ(Load(WriteBinaryKfm(f)), 14u);
  // A sequence count far beyond the bytes left.
  f.model = "m.nif";
  std::string bytes = WriteBinaryKfm(f);
  // With no sequences and no groups, the file ends in these two four-byte counts. Offset 3 is the
  // top byte of a little-endian count, which would turn 0 into 0x7F000000.
  const size_t counts = bytes.size() - 8;  // sequence count, group count
  bytes[counts + 3] = char(0x7F);
  EXPECT_EQ(Load(bytes), 14u);
  // A negative string length reads as empty.
  kfmtest::KfmBytes w(false);
  w.Raw(kfmtest::KfmHeader(KfmVersion(2, 2, 0, 0), true));
  w.Byte(1);
  // No characters follow the length, so the reader must consume nothing for it; otherwise "root"
  // would be read from the wrong place.
  w.I32(-5);
  w.String("root");
  // The default types and durations, then zero sequences and zero groups. They are needed for
  // result 0, as a file that ends early gives 14.
  w.U32(1), w.U32(2), w.F32(0.25f), w.F32(0.25f), w.U32(0), w.U32(0);
  EXPECT_EQ(Load(w.Out()), 0u);
  EXPECT_STREQ(tool->GetModelPath(), "");
  EXPECT_STREQ(tool->GetModelRoot().c_str(), "root");
}

// ---- building and look-ups

TEST_F(KfmToolTest, AddOperationsGiveTheirResultCodes) {
  NiKFMToolPtr t = new NiKFMTool();
  // 2 means the source sequence is missing. The target need not exist: 1 -> 3 is accepted below
  // without a sequence 3.
  EXPECT_EQ(t->AddTransition(1, 2, NiKFMTool::BLEND, 1), 2u);
  t->AddSequence(1, "a.kf", 0);
  t->AddSequence(2, "b.kf", 0);
  EXPECT_EQ(t->AddTextKeyPair(9, 2, "a", "b"), 2u);
  EXPECT_EQ(t->AddTextKeyPair(1, 2, "a", "b"), 3u);
  // Pairs are refused with 4 on a morph and accepted once the same transition is replaced by a
  // blend.
  EXPECT_EQ(t->AddTransition(1, 2, NiKFMTool::MORPH, 1), 0u);
  EXPECT_EQ(t->AddTextKeyPair(1, 2, "a", "b"), 4u);
  EXPECT_EQ(t->AddTransition(1, 2, NiKFMTool::BLEND, 1), 0u);
  // 6 is for a pair with both keys empty, where null counts as empty; one key is enough.
  EXPECT_EQ(t->AddTextKeyPair(1, 2, "", nullptr), 6u);
  EXPECT_EQ(t->AddTextKeyPair(1, 2, "", "b"), 0u);
  EXPECT_EQ(t->AddIntermediateAnim(1, 2, 3, -1), 4u);
  EXPECT_EQ(t->AddIntermediateAnim(1, 5, 3, -1), 3u);
  // A chain step that is itself a chain is walked into.
  t->AddSequence(4, "d.kf", 0);
  EXPECT_EQ(t->AddTransition(1, 3, NiKFMTool::CHAIN, 0), 0u);
  EXPECT_EQ(t->AddTransition(1, 5, NiKFMTool::CHAIN, 0), 0u);
  EXPECT_EQ(t->AddIntermediateAnim(1, 5, 4, -1), 0u);
  EXPECT_EQ(t->AddIntermediateAnim(1, 3, 5, -1), 0u);
  std::vector<uint32_t> list;
  EXPECT_TRUE(t->CollectChainTransitions(1, 3, t->FindTransition(1, 3), list));
  // The step 5 of 1 -> 3 is reached through 1 -> 5, itself a chain with step 4. So the list is the
  // source 1, then the nested walk 1, 4, 5, then the target 3, and 1 appears twice.
  EXPECT_EQ(list, (std::vector<uint32_t>{1, 1, 4, 5, 3}));
  // A chain through itself nests without end: refused and taken out again.
  NiKFMToolPtr loop = new NiKFMTool();
  loop->AddSequence(1, "a.kf", 0);
  loop->AddTransition(1, 5, NiKFMTool::CHAIN, 0);
  // To reach step 5 from 1, the walk would need 1 -> 5 again, which is this very chain.
  EXPECT_EQ(loop->AddIntermediateAnim(1, 5, 5, -1), 10u);
  EXPECT_TRUE(loop->FindTransition(1, 5)->m_kChainAnims.empty());
  // A flat chain of 998 steps fits in 1000 entries; the next one does not.
  NiKFMToolPtr flat = new NiKFMTool();
  flat->AddSequence(1, "a.kf", 0);
  flat->AddTransition(1, 2, NiKFMTool::CHAIN, 0);
  // Source and target take two entries: 998 + 2 = 1000. Codes 100 to 1097 have no transitions of
  // their own, so no step expands into more.
  for (uint32_t i = 0; i < 998; ++i) ASSERT_EQ(flat->AddIntermediateAnim(1, 2, 100 + i, -1), 0u) << i;
  EXPECT_EQ(flat->AddIntermediateAnim(1, 2, 5000, -1), 10u);
  EXPECT_EQ(flat->FindTransition(1, 2)->m_kChainAnims.size(), 998u);

  // 11 means the group does not exist; the same call succeeds once the group is added.
  EXPECT_EQ(t->AddGroupLayer(4, 1, 0, 1, 0, 0, -2), 11u);
  EXPECT_EQ(t->AddSequenceGroup(4, "g"), 0u);
  EXPECT_EQ(t->AddGroupLayer(4, 1, 0, 1, 0, 0, -2), 0u);
  // Starts as true to show that the call clears it even when it returns 2. An existing sequence
  // without the transition gives 0 and false, so callers need both the result and the flag.
  bool found = true;
  EXPECT_EQ(t->HasTransition(9, 1, found), 2u);
  EXPECT_FALSE(found);
  EXPECT_EQ(t->HasTransition(1, 2, found), 0u);
  EXPECT_TRUE(found);
  EXPECT_EQ(t->HasTransition(2, 3, found), 0u);
  EXPECT_FALSE(found);
}

// The shared defaults survive being replaced and the sequence that used them being replaced.
TEST_F(KfmToolTest, SharedDefaultTransitionsAreNeverFreedWithASequence) {
  NiKFMToolPtr t = new NiKFMTool();
  t->AddSequence(1, "a.kf", 0);
  // The duration 9 is ignored for a default type: the shared transition still has 0.25 below.
  t->AddTransition(1, 2, NiKFMTool::DEFAULT_SYNC, 9);
  t->AddTransition(1, 3, NiKFMTool::DEFAULT_NONSYNC, 9);
  EXPECT_EQ(t->FindTransition(1, 2), &t->GetDefaultSyncTransition());
  EXPECT_EQ(t->FindTransition(1, 2)->m_uiDefault, 4u);
  EXPECT_EQ(t->FindTransition(1, 3)->m_uiDefault, 5u);
  EXPECT_EQ(t->GetDefaultSyncTransition().m_eType, uint32_t(NiKFMTool::MORPH));
  EXPECT_FLOAT_EQ(t->GetDefaultSyncTransition().m_fDuration, 0.25f);
  // Each way of dropping a reference to a default is tried: replaced by the other default,
  // replaced by an own transition, and lost with its sequence.
  t->AddTransition(1, 2, NiKFMTool::DEFAULT_NONSYNC, 0);
  t->AddTransition(1, 3, NiKFMTool::FADE, 1);
  t->AddTransition(1, 3, NiKFMTool::DEFAULT_SYNC, 0);
  // Adding code 1 again replaces the whole sequence, so its transitions are gone as well.
  t->AddSequence(1, "b.kf", 0);
  EXPECT_EQ(t->FindTransition(1, 2), nullptr);
  EXPECT_EQ(t->GetDefaultNonSyncTransition().m_eType, uint32_t(NiKFMTool::FADE));
}

TEST_F(KfmToolTest, SequenceIdsComeInBucketOrderNewestFirst) {
  NiKFMToolPtr t = new NiKFMTool();
  // Starts from a pointer that is not null and is never dereferenced, and a count of 9, to show
  // that an empty tool overwrites both.
  uint32_t* ids = reinterpret_cast<uint32_t*>(1);
  uint32_t count = 9;
  t->GetSequenceIds(ids, count);
  EXPECT_EQ(ids, nullptr);
  EXPECT_EQ(count, 0u);
  for (uint32_t code : {1u, 38u, 2u, 75u, 36u}) t->AddSequence(code, "x.kf", 0);
  t->GetSequenceIds(ids, count);
  ASSERT_EQ(count, 5u);
  // The order fits 37 buckets chosen by code modulo 37: 1, 38 and 75 all fall in bucket 1 and come
  // out newest first, followed by buckets 2 and 36.
  EXPECT_EQ(std::vector<uint32_t>(ids, ids + count), (std::vector<uint32_t>{75, 38, 1, 2, 36}));
  // The caller owns the returned array and releases it with the engine's own function.
  NiMemFree(ids);
}

// Two threads reading KFM files at once each get their own records (no shared tokenizer), and
// model paths resolved on one tool from two threads agree.
TEST_F(KfmToolTest, TwoThreadsReadTextFilesAtOnce) {
  // Both files are written before any thread starts. The names differ by thread (f0_17.kf and
  // f1_17.kf), so records mixed between the two readers would show.
  for (int i = 0; i < 2; ++i) {
    std::string text = kText + "MODEL#m" + std::to_string(i) + ".nif#Root#\n";
    for (int code = 0; code < 40; ++code) {
      text += "ANIMATION#EVENTCODE " + std::to_string(code) + "#n#f" + std::to_string(i) + "_" +
              std::to_string(code) + ".kf#INDEX " + std::to_string(code) + "#\n";
    }
    mkdir(("t" + std::to_string(i)).c_str(), 0700);
    TempDir::Write("t" + std::to_string(i) + "/a.kfm", text);
  }
  NiKFMToolPtr shared = new NiKFMTool("m.nif");
  shared->SetBasePath("base\\");
  // Plain bools are separate memory locations, so each thread can write its own without a lock; a
  // std::vector<bool> may pack them together.
  bool ok[2] = {true, true};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    // i is captured by value because the loop changes it while the thread runs. The rest is
    // captured by reference and stays alive until the joins below.
    threads.emplace_back([&, i] {
      for (int round = 0; round < 30; ++round) {
        NiKFMToolPtr t = new NiKFMTool();
        const std::string path = "t" + std::to_string(i) + "/a.kfm";
        // Once ok[i] is false it stays false, and the later checks are skipped by the &&.
        ok[i] = ok[i] && t->LoadFile(path.c_str()) == 0 && t->GetSequenceCount() == 40;
        const std::string kf = "f" + std::to_string(i) + "_17.kf";
        ok[i] = ok[i] && t->GetSequence(17) && kf == t->GetSequence(17)->m_kFilename.c_str();
        ok[i] = ok[i] && std::string(shared->GetModelPath()) == "base\\m.nif";
      }
    });
  }
  // The joins must come before ok is read, and before shared goes out of scope.
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(ok[0]);
  EXPECT_TRUE(ok[1]);
}

}  // namespace
