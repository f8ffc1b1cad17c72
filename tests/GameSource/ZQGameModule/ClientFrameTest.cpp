// The client started in this process on a copy of the sample data: every tick renders and presents
// one frame through the graphics module.
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "tools/nif/SampleWheel.h"
#include "tools/rbin/SampleTables.h"
#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/export/AxChatFunctions.h"
#include "GameSource/AxGameScript/export/AxExportRole.h"
#include "GameSource/AxGameScript/export/AxExportTeam.h"
#include "GameSource/AxGameScript/export/AxGameTextFunctions.h"
#include "GameSource/AxGameScript/export/AxPanelFunctions.h"
#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "net/NetMsgBody.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "GameSource/ZQGameModule/SceneEntryHandlers.h"
#include "GameSource/ZQGameLib/handlers/ViewChangeHandlers.h"
#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"
#include "GameSource/ZQGameLib/handlers/UnitStateHandlers.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseDepot.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelStore.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelQueryDoubleExp.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelFamily.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelFieldBossInquiry.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelShop.h"
#include "GameSource/ZQGameLib/panels/ZQUIStoneCompose.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "engine/util/GeLittleEndian.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include <memory>
#include "engine/modules/GeOptionSet.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/entity/GeActorTitleMgr.h"
#include "tests/support/ViewChangeBuilders.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "zqproto.h"
#include "engine/app/GeAppServices.h"
#include "engine/app/GeApplication.h"
#include "engine/app/GeFrameTimer.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShader.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/panels/AxBroadcastCaption.h"
#include "GameSource/ZQGameLib/panels/AxScriptConsolePanel.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/panels/ZQUILoginLayers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelLogin.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelQuest.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/ui/ZQLoadingBar.h"
#include "GameSource/ZQGameLib/common/LayoutWindowLookup.h"
#include "GameSource/ZQGameLib/ui/AxAvatarCanvasManager.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "ui/hypertext/GuiRichText.h"
#include "engine/modules/GeUIModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.h"
#include "engine/entity/GeActorImpl.h"
#include "engine/scene/GeChunkTerrain.h"
#include "engine/scene/GeMapChunk.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/SampleWorldBodies.h"
#include "tests/support/ScreenShotReader.h"
#include "tools/image/SampleFrameImages.h"
#include "tools/image/SamplePanelImages.h"
#include "tools/nif/ModelEffectWriter.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GeUIRichEditbox.h"

namespace fs = std::filesystem;

namespace {

namespace pt = platform::test;

// The system clock with the limiter's sleeps skipped.
class NoSleepClock : public GeFrameClock {
public:
  int64_t QueryCounter() override { return GetSystemFrameClock().QueryCounter() + m_skipped * Freq() / 1000; }
  int64_t QueryFrequency() override { return Freq(); }
  uint32_t TickCount() override { return GetSystemFrameClock().TickCount() + static_cast<uint32_t>(m_skipped); }
  void Sleep(uint32_t ms) override { m_skipped += ms; }

private:
  int64_t Freq() { return GetSystemFrameClock().QueryFrequency(); }
  int64_t m_skipped = 0;
};

class QuietServices : public GeAppServices {
public:
  void Log(const char*, int32_t, const char*) override {}
};

// Turns the copied module configuration's "NoMutex" on, so that test programs running side by
// side do not keep each other out (the first value of a key is the one read).
void AllowSecondInstance(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string off = "NoMutex = false";
  if (const size_t at = text.find(off); at != std::string::npos) {
    text.replace(at, off.size(), "NoMutex = true");
  } else {
    text += "NoMutex = true\n";
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A copy of the sample data as the working folder for one test.
class SampleDataFolder {
public:
  SampleDataFolder() {
    std::string tmpl = (fs::temp_directory_path() / "ge-client-frame-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    m_root = tmpl;
    const fs::path data = m_root / "data";
    const char* sample = std::getenv("GE_SAMPLE_DATA_DIR");
    fs::copy(sample ? sample : GE_SAMPLE_DATA_DEFAULT, data, fs::copy_options::recursive);
    AllowSecondInstance(data / "Data" / "Config" / "ZQGameModule.fcf");
    m_old = fs::current_path();
    m_ok = chdir(data.c_str()) == 0;
  }
  ~SampleDataFolder() {
    if (!m_old.empty()) fs::current_path(m_old);
    std::error_code ec;
    if (!m_root.empty()) fs::remove_all(m_root, ec);
  }
  bool Ok() const { return m_ok; }

private:
  fs::path m_root;
  fs::path m_old;
  bool m_ok = false;
};

// Starts the client on a copy of the sample data, runs body(app) and shuts it down again.
template <class Body>
void RunSampleClient(Body body) {
  SampleDataFolder folder;
  ASSERT_TRUE(folder.Ok());
  pt::UseInProcessD3D9();
  pt::SetMessageBoxEcho(false);
  pt::CaptureDebugOutput(true);
  GeApplicationImpl::SetBuiltinGameModuleFactory(CreateBuiltinGameModule);
  SetScriptsManagerStart(AxScriptsManager::StartInstance);
  SetGeUIModuleFactory(GeUIModuleImpl::Factory());
  {
    NoSleepClock clock;
    QuietServices services;
    GeApplicationImpl app(&services, &clock);
    if (app.Init("ZQGameModule")) {
      body(app);
    } else {
      ADD_FAILURE() << "the client did not start";
    }
    app.Shutdown();
    EXPECT_EQ(GeUIModuleImpl::Peek(), nullptr);
  }
  SetGeUIModuleFactory(nullptr);
  pt::ResetWindowSystem();  // the next start-up registers the main window again
  pt::CaptureDebugOutput(false);
}

TEST(ClientFrameTest, TheInterfaceModuleRunsInsideTheGamesFrames) {
  RunSampleClient([](GeApplicationImpl& app) {
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->GetDefaultTooltip(), nullptr);  // started
    EXPECT_EQ(ui->GetMessageHandler(), &ZQUIManager::OnUIMessage);
    // Start-up ends in the login procedure, whose layer built the sample login layout.
    EXPECT_EQ(ZQUIManager::GetCurrentLayer(), 0);
    EXPECT_NE(ui->FindWindow("LoginForm", "Login"), nullptr);
    // A debug message posted now is handled by the game two updates later.
    ui->PostUIMessage(20030022, 0, 0, 0, 0, 0, 0);
    app.RunFrame();
    EXPECT_EQ(ui->GetDebugSwitch(0), 0u);
    app.RunFrame();
    EXPECT_EQ(ui->GetDebugSwitch(0), 1u);
  });
}

// The launcher's context signs the player on by itself: the login screen's account box stays empty
// until the login goes out with the account, then the sample scripts show the account there (read
// through the script API); a box the player has typed into keeps its text.
TEST(ClientFrameTest, TheLoginAccountBoxShowsTheAccountItsLoginWentOutWith) {
  for (const char* typed : {"", "h170"}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    RunSampleClient([typed](GeApplicationImpl& app) {
      GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
      ASSERT_EQ(ZQUIManager::GetCurrentLayer(), 0);
      GeWindow* box = ui->FindWindow("Account", "Login");
      ASSERT_NE(box, nullptr);
      for (int i = 0; i < 6; ++i) app.RunFrame();
      EXPECT_EQ(box->GetText(), "");
      box->SetText(typed);
      SetCurrentAccountNumber(4000000001u);
      for (int i = 0; i < 6; ++i) app.RunFrame();
      EXPECT_EQ(box->GetText(), *typed ? typed : "4000000001");
      // Once shown (or kept), a later account leaves the box as it is.
      SetCurrentAccountNumber(10001);
      for (int i = 0; i < 6; ++i) app.RunFrame();
      EXPECT_EQ(box->GetText(), *typed ? typed : "4000000001");
      SetCurrentAccountNumber(0);
    });
  }
}

// Start, stop, start in one process: the second start boots the scripts into its own new state,
// so the native side's script calls find a state and the sample scripts' functions answer.
TEST(ClientFrameTest, ASecondStartInOneProcessBootsItsScriptsAgain) {
  uint32_t serials[2] = {0, 0};
  for (int run = 0; run < 2; ++run) {
    RunSampleClient([&](GeApplicationImpl&) {
      lua_State* L = GeLuaCall::GetState();
      ASSERT_NE(L, nullptr) << "start " << run;
      serials[run] = GeScriptModuleLuaImpl::Peek()->GetStateSerial();
      lua_getglobal(L, "FireEvent");
      EXPECT_TRUE(lua_isfunction(L, -1)) << "start " << run;
      lua_pop(L, 1);
    });
  }
  EXPECT_NE(serials[0], serials[1]);
}

// The sample client's layers: the login layer carries its console and its two panels, hands a
// script form the messages the manager does not take, posts the exit request of the window's close
// button; switching layers replaces every panel, and the scripts manager prints to the new console.
// (A suite of its own: the first client start in its process.)
TEST(UILayersTest, TheCurrentLayerCarriesThePanelsAndTakesTheMessages) {
  RunSampleClient([](GeApplicationImpl& app) {
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    ASSERT_EQ(ZQUIManager::GetCurrentLayer(), 0);
    ZQUILayer* login = ZQUIManager::CurrentLayer();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(GetCurrentUILayer(), login);
    ASSERT_NE(login->GetConsolePanel(), nullptr);
    // The console, the queue panel (its form hidden until a queue report) and, with no server
    // here, the connection error box; the login form is the scripts' own.
    EXPECT_EQ(login->GetPanelCount(), 3u);
    auto* loginLayer = dynamic_cast<ZQUILayer_Login*>(login);
    ASSERT_NE(loginLayer, nullptr);
    ASSERT_NE(loginLayer->GetQueuePanel(), nullptr);
    EXPECT_EQ(loginLayer->GetQueuePanel()->GetLayoutFile(), "winSeverSelcet.fcf");
    EXPECT_FALSE(loginLayer->GetQueuePanel()->IsMainFormVisible());
    GeWindow* form = ui->FindWindow("LoginForm", "Login");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(login->FindPanelByForm(form->GetHandle()), nullptr);
    EXPECT_NE(login->GetScriptFormRegistry().Find(form->GetHandle()), nullptr);
    // A script form's handler hears a message after the manager's own codes.
    LuaRecorder recorder(GeScriptModuleLuaImpl::Peek()->GetLuaState());
    ASSERT_TRUE(recorder.Install());
    ASSERT_TRUE(recorder.Define("HudHandler", "1"));
    const uint32_t hud = AxLuaLoadForm("SampleHud.fcf");
    ASSERT_NE(hud, 0u);
    AxSetFormMsgCallback(hud, "HudHandler");
    ui->PostUIMessage(4321, 0, 0, 0, 0, 0, hud);
    app.RunFrame();
    app.RunFrame();
    ASSERT_EQ(recorder.Count("HudHandler"), 1u);
    EXPECT_EQ(ZQUIManager::OnUIMessage(GeUIMSG{4321, 0, 0, 0, 0, 0, hud}), 1);
    // The close button's request becomes the layer's exit message.
    GeUIModuleImpl::GeUIMsgPump::Array& posted = ui->GetMessagePump().WriteArray();
    const int32_t before = posted.count;
    RequestExitFromCurrentLayer();
    ASSERT_EQ(posted.count, before + 1);
    EXPECT_EQ(posted.records[before].Msg, ZQUILayer::kExitRequestMessage);
    // Another layer: the login panels and their windows go, the new console takes the lines.
    ZQUIManager::SwitchLayer(1);
    EXPECT_EQ(ui->FindWindow("LoginForm", "Login"), nullptr);
    ZQUILayer* selection = ZQUIManager::CurrentLayer();
    ASSERT_NE(selection, login);
    EXPECT_EQ(GetCurrentUILayer(), selection);
    EXPECT_EQ(login->GetPanelCount(), 0u);
    EXPECT_EQ(login->GetConsolePanel(), nullptr);
    ASSERT_NE(selection->GetConsolePanel(), nullptr);
    AxScriptsManager::Instance().SetConsoleEnable(true);
    AxScriptsManager::Instance().PrintToConsole("to the selection's console");
    EXPECT_EQ(selection->GetConsolePanel()->GetLines().back(), "to the selection's console");
    AxScriptsManager::Instance().SetConsoleEnable(false);
    EXPECT_TRUE(selection->GetConsolePanel()->GetLines().empty());
  });
}

// The enter-scene answer for the sample world (as the sample server sends it) enters the world,
// which loads the sample map from the generated data: its walk grid and its music zone.
TEST(ClientFrameTest, TheEnterSceneAnswerLoadsTheSampleWorldMap) {
  RunSampleClient([](GeApplicationImpl& app) {
    pt::ClearMessageBoxes();  // the login layer's refused connection
    SCENE_ENTER_RSP answer{};
    std::strcpy(answer.info.base.actor_name, "sample");
    answer.info.base.map = 1001;
    answer.info.base.pos_x = 3328;
    answer.info.base.pos_y = 3328;
    On_SCENE_MSGID_ENTER_RSP(&answer, int(sizeof answer));
    auto* main = dynamic_cast<MainProcedure*>(GetCurProcedure());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(std::string(main->GetMapFolder()), "sample_world");
    AxMapLogic* logic = main->GetMapLogic();
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->GetGridWidth(), 128);
    ASSERT_NE(logic->GetAreaMusic(), nullptr);
    ASSERT_EQ(logic->GetAreaMusic()->Zones().size(), 1u);
    EXPECT_EQ(logic->GetAreaMusic()->Zones()[0]->name, "music/sample_world");
    EXPECT_TRUE(pt::MessageBoxes().empty()) << "both logic files found";
    // The world translate table of the sample: an NPC transfer to the neighbour map 1002.
    EXPECT_EQ(logic->GetRouteTable().Maps().size(), 2u);
    std::vector<WorldTransferRecord> route;
    EXPECT_EQ(logic->FindWorldRoute(&route, 3328, 3328, 1001, 1500, 1500, 1002, 1, false), 0);
    ASSERT_EQ(route.size(), 4u);
    EXPECT_EQ(route[2].Type, worldroute::kNpcTransfer);
    EXPECT_EQ(route[2].destMap, 1002);
    // The sample "Spell.data": its cinematics are loaded and their manager is the current one.
    ASSERT_NE(GetCinematicManager(), nullptr);
    EXPECT_EQ(GetCurrentCinematicManager(), GetCinematicManager());
    // Nine of the world's own and the wheel's: a flash per outer slot, a lamp per room, the hub.
    EXPECT_EQ(GetCinematicManager()->GetCount(), 9 + samplewheel::kOuterSlots + samplewheel::kInnerRooms + 1);
    EXPECT_NE(GetCinematicManager()->FindData("SwordSparks.cmt"), nullptr) << "the sword sparks";
    EXPECT_NE(GetCinematicManager()->FindData("status500000006.cmt"), nullptr) << "the prestige change's glow";
    std::string status = "status" + std::to_string(rbin::kSampleBuffEffect) + ".cmt";
    EXPECT_NE(GetCinematicManager()->FindData(status), nullptr)
        << "the sample buff's status cinematic";
    EXPECT_NE(GetCinematicManager()->FindData("spell_select.cmt"), nullptr);
    EXPECT_NE(GetCinematicManager()->FindData("1001_Attack.cmt"), nullptr) << "the sample NPC's cast";
    EXPECT_NE(GetCinematicManager()->FindData("1101_Attack.cmt"), nullptr) << "the role's normal attack";
    // Its spell properties and the sample "KFMPreMap".
    ASSERT_NE(GetSpellManager(), nullptr);
    EXPECT_EQ(GetSpellManager()->GetSpellTargetKind(1002), 5);
    EXPECT_EQ(GetSpellManager()->GetTailBlock(1002).DecalTexture, "Decal_Circle.dds");
    int32_t code = 0;
    EXPECT_TRUE(GetSpellManager()->FindKFMPrefix("MON", code));
    EXPECT_EQ(code, 3);
    app.RunFrame();
    app.RunFrame();
    EXPECT_EQ(AxSoundManager::Instance().GetBgMusic(), "music/sample_world") << "placed at the player on the first frame";
  });
}

// The plate of an actor, found among the plate manager's ids (null without one).
const GeActorTitle* PlateOf(const GeActor* actor) {
  GeActorTitleMgr* plates = GeActorTitleMgr::Peek();
  if (!plates || !actor) return nullptr;
  for (int32_t id = 2; id < 10000; ++id)
    if (const GeActorTitleMgr::Entry* entry = plates->FindTitle(id); entry && entry->plate->GetOwner() == actor)
      return entry->plate.get();
  return nullptr;
}

bool PlateHolds(const GeActorTitle* plate, const std::string& text) {
  if (!plate) return false;
  for (int32_t i = 0; i < plate->GetLineCount(); ++i)
    if (plate->GetLineText(i) == text) return true;
  return false;
}

// In the sample world the plates take the sample layout file ("ZQActorTitleConfig.ini": three
// lines 2 apart, two icons and a text on either side), the main player's plate lines hold its
// role name, and an NPC entering view (message 16011) carries its name on its plate. The scripts'
// role queries read the sample role of the sample enter-scene answer (2001), and the team facade the
// sample team (9221) with its mate in the first head frame. Alone in its process: a second start-up
// in one process loads no role body.
TEST(SamplePlateTest, PlatesInTheSampleWorldHoldTheRoleAndNpcNames) {
  RunSampleClient([](GeApplicationImpl& app) {
    pt::ClearMessageBoxes();
    const std::string role = "\xC4\xAB\xBF\xCD";  // "墨客" in GBK
    // The role list of the login answer and the role chosen, as the sample server's answers give.
    auto login = std::make_unique<LOGIN_WORLD_RSP>();
    std::memset(login.get(), 0, sizeof *login);
    login->actor_count = 1;
    login->actor[0].actor_id = sampleworld::kRoleId;
    std::memcpy(login->actor[0].name, role.c_str(), role.size());
    login->actor[0].level = 1;
    login->actor[0].map = 1001;
    login->actor[0].alive = 1;
    ASSERT_TRUE(AxPlayerServerConfig::Instance()->SetRoleList(login.get(), sizeof *login));
    GetEnterWorldValues().roleId = sampleworld::kRoleId;
    SCENE_ENTER_RSP answer{};
    sampleworld::FillSceneEnter(answer, sampleworld::kRoleId, role.c_str(), role.size(), ACTOR_MODEL{}, sampleworld::kCareer);
    On_SCENE_MSGID_ENTER_RSP(&answer, int(sizeof answer));
    ManPlayer* player = GetMainPlayer();
    ASSERT_NE(player, nullptr);
    // The body loads in the background.
    for (int i = 0; i < 300 && !player->GetActor(); ++i) app.RunFrame();
    ASSERT_NE(player->GetActor(), nullptr);
    app.RunFrame();
    GeActorTitleMgr* plates = GeActorTitleMgr::Peek();
    ASSERT_NE(plates, nullptr);
    EXPECT_EQ(plates->GetLineCount(), 3);
    EXPECT_EQ(plates->GetSpacing(), 2);
    EXPECT_EQ(plates->GetSideGap(), 4);
    EXPECT_EQ(plates->GetLeftColumn().iconCount, 2);
    ASSERT_EQ(plates->GetRightColumn().textPos.size(), 1u);
    EXPECT_FLOAT_EQ(plates->GetRightColumn().textPos[0].first, 60.0f);
    const GeActorTitle* plate = PlateOf(player->GetActor());
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(PlateHolds(plate, role)) << plate->GetLineText(0) << "|" << plate->GetLineText(1) << "|"
                                         << plate->GetLineText(2);

    viewsync::NpcFields npc;
    npc.id = 0x777, npc.x = 3828, npc.y = 3328, npc.name = "\xB4\xAC\xB7\xF2", npc.configId = 101, npc.appearance = 1;
    const serverpkt::Bytes body = viewsync::NpcFull(7, {npc}, 22);
    OnViewChangeMessage(body.data(), int(body.size()));
    app.RunFrame();
    Unit* unit = FindNpcById(0x777);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(PlateHolds(PlateOf(unit->GetActor()), npc.name));

    // The role as the scripts' queries read it, and its team.
    EXPECT_EQ(std::string(AxGetRoleName() ? AxGetRoleName() : ""), role);
    EXPECT_EQ(AxGetRoleLevel(), 1);
    EXPECT_EQ(std::string(AxGetRoleJobName() ? AxGetRoleJobName() : ""), "战士");
    EXPECT_EQ(AxGetHP(), 100);
    EXPECT_EQ(AxGetMaxHP(), 100);
    RecordingNetSystem net;
    const serverpkt::Bytes team = sampleworld::TeamInfoBody(role.c_str());
    GetTeamSystem()->OnInfo(NetMsgBody(team.data(), int(team.size())));
    EXPECT_EQ(AxGetRoleTeamNum(), 2);
    EXPECT_TRUE(AxIsRoleLeader());
    EXPECT_EQ(std::string(ZQTeamSystem::GetTeammateNameByHeadPos(0)), sampleworld::kMateName);
    EXPECT_EQ(ZQTeamSystem::GetTeammateUidByHeadPos(0).ToValue(), sampleworld::kMateId);
    net.Clear();
    EXPECT_EQ(ZQTeamSystem::RequestTeamInvite(sampleworld::kMateName), 1);
    EXPECT_EQ(net.SentIds(), std::vector<int>{9083});
    GetTeamSystem()->ClearSession();

    // The chat window's way out: a world line with an emoticon and a GM line, as the server reads
    // them; and the server's clock as the scripts show it.
    const auto chatBody = [&](int32_t type, const char* content, bool mood) {
      auto r = std::make_unique<CHAT_REQ>();
      std::memset(r.get(), 0, sizeof *r);
      r->type = type;
      r->src_id = sampleworld::kRoleId;
      std::strcpy(r->content, content);
      if (mood) {
        r->param_obj_num = 1;
        r->param_obj_arr[0].obj_type = 32;
        r->param_obj_arr[0].obj_data.mood.id = 5;
        r->param_obj_arr[0].obj_index = 2;
      }
      const auto* bytes = reinterpret_cast<const uint8_t*>(r.get());
      return std::vector<uint8_t>(bytes, bytes + sizeof *r);
    };
    const auto prefix = [](const std::vector<uint8_t>& body, size_t n) {
      return std::vector<uint8_t>(body.begin(), body.begin() + std::min(n, body.size()));
    };
    net.Clear();
    AxDoSendChatMessage("hi<mood|id=5>", AXE_CHAT_CHANNEL_TYPE_WORLD, AxIdType(), nullptr);
    EXPECT_TRUE(AxCheckGMCommand("/gm addequip x,1"));
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, 4911);
    EXPECT_TRUE(prefix(sent[0].body, sizeof(CHAT_REQ)) == chatBody(1, "hi<chatobj>", true));
    EXPECT_EQ(sent[1].id, 4911);
    EXPECT_TRUE(prefix(sent[1].body, sizeof(CHAT_REQ)) == chatBody(9, "/gm addequip x,1", false));
    SetSecondsCounter(1700000000u);  // 2023-11-14 22:13:20 UTC
    {
      ScopedTimeZone zone("Asia/Shanghai");
      EXPECT_STREQ(AxGetTimeText(AxGetServerRealTime()), "2023-11-15");
      EXPECT_STREQ(AxGetTimeHour(AxGetServerRealTime()), "06");
    }
    SetSecondsCounter(0);
  });
}

std::vector<GeUIMSG>& HandledMessages() {
  static std::vector<GeUIMSG> messages;
  return messages;
}

int32_t RecordMessage(const GeUIMSG& msg) {
  HandledMessages().push_back(msg);
  return 0;
}

// Main window -> input module -> game module -> interface -> the window's "UIEventFire"; the
// posted message reaches the game's handler one frame later. Alone in its process: the scripts
// manager starts the scripts once per process.
TEST(ClientInputTest, AClickTravelsFromTheMainWindowToTheInterface) {
  SampleDataFolder folder;
  ASSERT_TRUE(folder.Ok());
  pt::UseInProcessD3D9();
  pt::SetMessageBoxEcho(false);
  pt::CaptureDebugOutput(true);
  GeApplicationImpl::SetBuiltinGameModuleFactory(CreateBuiltinGameModule);
  SetScriptsManagerStart(AxScriptsManager::StartInstance);
  SetGeUIModuleFactory(GeUIModuleImpl::Factory());
  {
    NoSleepClock clock;
    QuietServices services;
    GeApplicationImpl app(&services, &clock);
    ASSERT_TRUE(app.Init("ZQGameModule"));
    // The start-up's switch to the login layer drops the input queued for the first frame.
    app.RunFrame();
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    ASSERT_NE(ui, nullptr);
    GeRootWindow* root = ui->CreateRootWindow();
    ASSERT_NE(root, nullptr);
    auto* form = static_cast<GeForm*>(ui->CreateAndRegisterWindow("GeForm", "ClickForm", ""));
    form->SetSpace(0);
    root->AddChild(form);
    form->SetRect(GeRect{0, 0, 200, 200});
    // The test window comes from the widgets the game layer registers.
    GeWindow* target = ui->CreateAndRegisterWindow("GeTestWindow", "ClickTarget", "");
    ASSERT_NE(target, nullptr);
    form->AddChild(target);
    target->SetRect(GeRect{40, 50, 30, 30});
    root->RecalcLayoutTree();
    lua_State* L = GeScriptModuleLuaImpl::Peek() ? GeScriptModuleLuaImpl::Peek()->GetLuaState() : nullptr;
    ASSERT_NE(L, nullptr) << "run this suite in a process of its own";
    LuaRecorder recorder(L);
    ASSERT_TRUE(recorder.Install());
    ASSERT_TRUE(recorder.Define("UIEventFire"));
    HandledMessages().clear();
    ui->SetMessageHandler(&RecordMessage);

    pt::InjectMessage(app.GetWindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 60));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    auto handled101 = [target] {
      int n = 0;
      for (const GeUIMSG& m : HandledMessages()) n += m.Msg == 101 && m.SrcWindowId == target->GetHandle() ? 1 : 0;
      return n;
    };
    int frames = 0;
    while (recorder.Count("UIEventFire") == 0 && frames < 4) {
      app.RunFrame();
      ++frames;
    }
    // A test window never marks a press handled, so the root offers it to the forms beneath too
    // (the sample login screen's full-screen background hears it): only the test window's events
    // count here.
    auto calls = recorder.Calls("UIEventFire");
    std::erase_if(calls, [](const auto& c) { return c.args.empty() || c.args[0].text != "ClickTarget"; });
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 3u);
    EXPECT_EQ(calls[0].args[0].text, "ClickTarget");
    EXPECT_EQ(calls[0].args[1].number, 101);
    EXPECT_EQ(calls[0].args[2].type, LUA_TUSERDATA);  // the record's copy
    EXPECT_EQ(handled101(), 0);
    app.RunFrame();
    ASSERT_EQ(handled101(), 1);
    for (const GeUIMSG& m : HandledMessages()) {
      if (m.Msg != 101 || m.SrcWindowId != target->GetHandle()) continue;
      EXPECT_EQ(m.SrcFormId, form->GetHandle());
      EXPECT_EQ(m.wParam, 45u);
      EXPECT_EQ(m.lParam, 60u);
    }
    app.Shutdown();
  }
  SetGeUIModuleFactory(nullptr);
  pt::ResetWindowSystem();
  pt::CaptureDebugOutput(false);
}

// The sample login screen's account box: a click gives it the keyboard focus, "abc" typed into
// the main window becomes three pieces, and each change's 1901 reaches the game's handler.
int32_t RecordAndHandle(const GeUIMSG& msg) {
  HandledMessages().push_back(msg);
  return ZQUIManager::OnUIMessage(msg);
}

TEST(LoginTypingTest, TypedCharactersReachTheAccountBox) {
  RunSampleClient([](GeApplicationImpl& app) {
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    ASSERT_NE(ui, nullptr);
    auto* account = dynamic_cast<GeUIRichEditbox*>(ui->FindWindow("Account", "Login"));
    auto* password = dynamic_cast<GeUIRichEditbox*>(ui->FindWindow("Password", "Login"));
    ASSERT_NE(account, nullptr);
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->m_bMasked);
    EXPECT_TRUE(password->m_bAsciiOnly);
    EXPECT_EQ(password->m_iMaxLength, 16);
    EXPECT_TRUE(account->m_bShowBG);
    // The start-up's switch to the login layer drops the input queued for the first frame.
    app.RunFrame();
    HandledMessages().clear();
    ui->SetMessageHandler(&RecordAndHandle);
    const GeRect r = account->GetScreenRect();
    const LPARAM at = MAKELPARAM(int(r.x + 10), int(r.y + r.h / 2));
    auto pump = [] {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    };
    pt::InjectMessage(app.GetWindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    pt::InjectMessage(app.GetWindowHandle(), WM_LBUTTONUP, 0, at);
    pump();
    app.RunFrame();
    for (char c : std::string("abc")) pt::InjectMessage(app.GetWindowHandle(), WM_CHAR, WPARAM(c), 0);
    pump();
    for (int i = 0; i < 3; ++i) app.RunFrame();
    EXPECT_EQ(ui->GetFocusHandle(), account->GetHandle());
    EXPECT_EQ(account->GetPieceCount(), 3);
    EXPECT_EQ(account->GetText(), "abc");
    int changed = 0;
    for (const GeUIMSG& m : HandledMessages())
      if (m.Msg == 1901 && m.SrcWindowId == account->GetHandle()) ++changed;
    EXPECT_EQ(changed, 3);
    ui->SetMessageHandler(&ZQUIManager::OnUIMessage);
  });
}

// A press goes to the front-most window under the mouse that takes it: on the login panel (its
// button, its edit box, its title or its own background) the full-screen login background behind it
// hears nothing.
TEST(LoginTypingTest, APressOnTheLoginPanelStaysOffTheBackgroundBehindIt) {
  RunSampleClient([](GeApplicationImpl& app) {
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    ASSERT_NE(ui, nullptr);
    app.RunFrame();  // the start-up's switch drops the input of the first frame
    GeWindow* back = ui->FindWindow("Picture", "LoginBack");
    GeWindow* backForm = ui->FindWindow("LoginBackForm", "LoginBack");
    ASSERT_TRUE(back && backForm);
    auto pump = [] {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    };
    for (const char* name : {"Login", "Account", "Background", "Title"}) {
      SCOPED_TRACE(name);
      GeWindow* w = ui->FindWindow(name, "Login");
      ASSERT_NE(w, nullptr);
      const GeRect r = w->GetScreenRect();
      // The panel's own background below its buttons, the others in their middle.
      const bool panel = std::string(name) == "Background";
      const LPARAM at = MAKELPARAM(int(r.x + (panel ? 20 : r.w / 2)), int(r.y + (panel ? r.h - 12 : r.h / 2)));
      HandledMessages().clear();
      ui->SetMessageHandler(&RecordAndHandle);
      pt::InjectMessage(app.GetWindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
      pt::InjectMessage(app.GetWindowHandle(), WM_LBUTTONUP, 0, at);
      pump();
      for (int i = 0; i < 3; ++i) app.RunFrame();
      ui->SetMessageHandler(&ZQUIManager::OnUIMessage);
      std::string heard;
      for (const GeUIMSG& m : HandledMessages())
        if (m.Msg == 101 || m.Msg == 103) heard += " " + std::to_string(m.Msg) + ":" + std::to_string(m.SrcWindowId) + "/" + std::to_string(m.SrcFormId);
      for (const GeUIMSG& m : HandledMessages()) {
        if (m.Msg != 101 && m.Msg != 103) continue;
        EXPECT_NE(m.SrcWindowId, back->GetHandle()) << heard;
        EXPECT_NE(m.SrcFormId, backForm->GetHandle()) << heard;
      }
      EXPECT_NE(heard.find(" 101:" + std::to_string(w->GetHandle()) + "/"), std::string::npos) << heard;
    }
  });
}

TEST(ClientFrameTest, EveryTickPresentsOneFrame) {
  std::string tmpl = (fs::temp_directory_path() / "ge-client-frame-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path data = fs::path(tmpl) / "data";
  const char* sample = std::getenv("GE_SAMPLE_DATA_DIR");
  fs::copy(sample ? sample : GE_SAMPLE_DATA_DEFAULT, data, fs::copy_options::recursive);
  AllowSecondInstance(data / "Data" / "Config" / "ZQGameModule.fcf");
  const fs::path old = fs::current_path();
  ASSERT_EQ(chdir(data.c_str()), 0);
  pt::UseInProcessD3D9();
  pt::SetMessageBoxEcho(false);
  pt::CaptureDebugOutput(true);

  GeApplicationImpl::SetBuiltinGameModuleFactory(CreateBuiltinGameModule);
  SetScriptsManagerStart(AxScriptsManager::StartInstance);
  {
    NoSleepClock clock;
    QuietServices services;
    GeApplicationImpl app(&services, &clock);
    ASSERT_TRUE(app.Init("ZQGameModule"));
    GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
    ASSERT_NE(graphics, nullptr);
    GeDX9Renderer* renderer = graphics->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    IDirect3DDevice9* device = renderer->GetD3DDevice();
    const uint64_t before = pt::D3D9PresentCount(device);
    for (uint64_t tick = 1; tick <= 5; ++tick) {
      app.RunFrame();
      EXPECT_EQ(pt::D3D9PresentCount(device) - before, tick);
      EXPECT_EQ(renderer->GetFrameState(), 0u);
      EXPECT_FALSE(renderer->IsRenderTargetGroupActive());
    }
    EXPECT_EQ(graphics->GetScreenSize()[0], float(renderer->GetDefaultBackBuffer()->GetWidth()));
    app.Shutdown();
  }
  fs::current_path(old);
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  pt::CaptureDebugOutput(false);
}

// The sample data's selection scene: the running client loads "ground_CJJ" and the six groups of
// "CameraAnim.data" without a message box, a click on a figure of the career choice picks its
// group, and unloading lets them go. The sample scripts put each
// career's primary look in its own character folder, whose model files the build wrote, and its
// armour parts in the folder of the same name under "Avatar".
TEST(SampleSceneTest, TheSampleSelectionSceneLoadsAndUnloads) {
  SampleDataFolder folder;
  ASSERT_TRUE(folder.Ok());
  pt::UseInProcessD3D9();
  pt::SetMessageBoxEcho(false);
  pt::ClearMessageBoxes();
  pt::CaptureDebugOutput(true);
  GeApplicationImpl::SetBuiltinGameModuleFactory(CreateBuiltinGameModule);
  SetScriptsManagerStart(AxScriptsManager::StartInstance);
  {
    NoSleepClock clock;
    QuietServices services;
    GeApplicationImpl app(&services, &clock);
    ASSERT_TRUE(app.Init("ZQGameModule"));
    CharacterSceneController* scene = GetCharacterSceneController();
    ASSERT_NE(scene, nullptr);
    pt::ClearMessageBoxes();
    scene->LoadScene();
    ASSERT_TRUE(scene->IsLoaded());
    EXPECT_NE(GeSceneModuleImpl::Peek()->GetSceneMap(), nullptr);
    ASSERT_NE(scene->GetGroups(), nullptr);
    EXPECT_EQ(scene->GetGroups()->GetGroups().size(), 6u);
    EXPECT_NE(scene->GetGroups()->Find(0), nullptr);
    EXPECT_NE(scene->GetGroups()->Find(5), nullptr);
    EXPECT_TRUE(pt::MessageBoxes().empty());
    scene->GetGroups()->Reset();
    app.RunFrame();
    // The ground: a 2 x 2 grid of flat chunks whose terrain takes its effect from the sample's
    // shader folder.
    GeSceneMapImpl* map = GeSceneModuleImpl::Peek()->GetSceneMap();
    ASSERT_NE(map, nullptr);
    GeMapChunkGrid* grid = map->GetChunkGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetRows(), 2);
    EXPECT_EQ(grid->GetColumns(), 2);
    for (int32_t row = 0; row < 2; ++row) {
      for (int32_t column = 0; column < 2; ++column) {
        SCOPED_TRACE(testing::Message() << "chunk " << row << ", " << column);
        EXPECT_EQ(grid->GetState(row, column), GeMapChunkGrid::kLoaded);
        GeMapChunk* chunk = grid->GetChunk(row, column);
        ASSERT_NE(chunk, nullptr);
        ASSERT_NE(chunk->m_terrain, nullptr);
        // Its material is the effect shader compiled from the file of its name.
        const std::string& name = chunk->m_terrain->GetShaderName();
        EXPECT_NE(dynamic_cast<NiD3DXEffectShader*>(NiShaderFactory::GetInstance()->FindShader(name.c_str(), 0xFFFFFFFFu)),
                  nullptr)
            << name;
        ASSERT_NE(chunk->m_terrain->GetMesh(), nullptr);
        EXPECT_NE(chunk->m_terrain->GetMesh()->GetActiveMaterial(), nullptr);
      }
    }
    // The drawn terrain asked for its effect and found the file; no terrain effect is missing.
    const std::string log = pt::DebugOutput();
    EXPECT_NE(log.find("Loaded Shader\\Shader3D\\MSTerrian"), std::string::npos) << log;
    for (size_t at = log.find("Failed to load"); at != std::string::npos; at = log.find("Failed to load", at + 1))
      EXPECT_EQ(log.substr(at, log.find('\n', at) - at).find("MSTerrian"), std::string::npos) << log.substr(at, 80);
    // Every terrain effect of every shader level compiles, with the technique of its name; so do
    // the shadow casters', the actors' highlight and the focus actor's seen-through effects.
    IDirect3DDevice9* device = GeGraphicsModuleImpl::Peek()->GetRenderer()->GetD3DDevice();
    std::vector<const char*> effects = {"MSTerrian", "MSTerrianSa", "MSTerrianPs", "MSTerrianSm", "MSTerrianGs"};
    for (const modelfx::DepthEffect& e : modelfx::kDepthEffects) effects.push_back(e.name);
    for (const modelfx::ActorEffect& e : modelfx::kActorEffects) effects.push_back(e.name);
    for (const modelfx::ActorEffect& e : modelfx::kSeenThroughEffects) effects.push_back(e.name);
    for (const char* level : {"Shader1D", "Shader2D", "Shader3D"}) {
      for (const char* name : effects) {
        std::string path = PathManager::Instance()->GetFolder(level) + std::string(name) + ".fxo";
        std::replace(path.begin(), path.end(), '\\', '/');
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr =
            D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr, &effect, &errors);
        EXPECT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        if (errors) errors->Release();
        if (!effect) continue;
        EXPECT_NE(effect->GetTechniqueByName(name), nullptr);
        effect->Release();
      }
    }
    // The career choice of the creation screen: every group's woman under the overview's camera,
    // side by side; a click on each figure's legs or chest picks its group, one on the sky beside
    // them none.
    {
      CharacterSceneGroups* groups = scene->GetGroups();
      groups->ShowIndexInAllGroups(1, false);
      const CharacterSceneGroup* overview = groups->Find(0);
      groups->GetCamera().Jump(overview->cameraPos, overview->lookAt);
      const auto loaded = [&] {
        for (int32_t key = 1; key <= 5; ++key) {
          auto* actor = dynamic_cast<GeActorImpl*>(groups->GetActor(key, 1));
          if (!actor || !actor->GetModelRoot() || actor->GetCollisionSpheres().empty()) return false;
        }
        return true;
      };
      for (int i = 0; i < 600 && !loaded(); ++i) app.RunFrame();
      ASSERT_TRUE(loaded()) << "the figures' models and their collision spheres";
      for (int i = 0; i < 3; ++i) app.RunFrame();
      GeSceneModuleImpl* module = GeSceneModuleImpl::Peek();
      for (int32_t key = 1; key <= 5; ++key) {
        GeActor* actor = groups->GetActor(key, 1);
        for (float height : {50.0f, 120.0f}) {
          SCOPED_TRACE(testing::Message() << "group " << key << ", " << height << " above the feet");
          int32_t x = 0, y = 0;
          ASSERT_TRUE(module->ProjectToScreenInt(actor->GetPosition() + GePoint3{0.0f, 0.0f, height}, x, y));
          EXPECT_EQ(scene->PickGroup(x, y), key) << x << "," << y;
        }
      }
      EXPECT_EQ(scene->PickGroup(4, 4), 0) << "the sky at the top left";
    }
    scene->UnloadScene();
    EXPECT_FALSE(scene->IsLoaded());
    const std::string actors = PathManager::Instance()->GetFolder("Actor");
    const std::string avatars = PathManager::Instance()->GetFolder("Avatar");
    for (int32_t career = 0; career < kPrimaryCareers; ++career) {
      for (int32_t gender = 0; gender < kPrimaryGenders; ++gender) {
        SCOPED_TRACE(testing::Message() << "career " << career << ", gender " << gender);
        const AxAppearanceDesc look = BuildPrimaryAppearance(career, gender);
        // Women have their own body and armour in the career folder's "F" twin.
        const std::string careerFolder = career == 0 ? "Hero" : "Hero" + std::to_string(career);
        const std::string bodyFolder = careerFolder + (gender == 1 ? "F" : "");
        EXPECT_EQ(look.model, bodyFolder + "\\" + bodyFolder + ".KFM");
        // The model and the selection's login poses beside it.
        for (const std::string& name : {bodyFolder + ".KFM", bodyFolder + "_Login.KFM"}) {
          std::string file = actors + bodyFolder + "/" + name;
          std::replace(file.begin(), file.end(), '\\', '/');
          EXPECT_TRUE(fs::is_regular_file(file)) << file;
        }
        // The armour modules: the sample's head piece, breastplate, greaves and boots in the body's
        // folder under "Avatar", nothing for the face and the hands.
        const std::pair<const std::string*, std::string> parts[] = {
            {&look.head, "Head"}, {&look.face, ""}, {&look.chest, "Chest"},
            {&look.hands, ""},    {&look.legs, "Legs"}, {&look.feet, "Feet"}};
        for (const auto& [module, part] : parts) {
          EXPECT_EQ(*module, part.empty() ? "" : bodyFolder + "\\" + part);
          if (part.empty()) continue;
          for (const char* extension : {".nif", ".dds"}) {
            std::string file = avatars + bodyFolder + "/" + part + extension;
            std::replace(file.begin(), file.end(), '\\', '/');
            EXPECT_TRUE(fs::is_regular_file(file)) << file;
          }
        }
      }
    }
    app.Shutdown();
  }
  pt::CaptureDebugOutput(false);
}

}  // namespace

// ---- the interface manager on the sample client: its own messages, the boxes, the loading bar

namespace {

// What the manager asked of the game through its hooks.
struct HookLog {
  std::vector<int32_t> sounds;
  int32_t labels = 0, quits = 0, roleSwitches = 0, returns = 0;
};
HookLog& Hooked() {
  static HookLog log;
  return log;
}
void InstallRecordingHooks() {
  Hooked() = HookLog{};
  ZQUIManager::Hooks hooks;
  hooks.playSound = [](int32_t id) { Hooked().sounds.push_back(id); };
  hooks.showLabels = [] { ++Hooked().labels; };
  hooks.quit = [] { ++Hooked().quits; };
  hooks.switchToRoleSelect = [](int disconnect) { Hooked().roleSwitches += disconnect; };
  hooks.returnToLogin = [] { ++Hooked().returns; };
  ZQUIManager::SetHooks(hooks);
}

// The answers (MsgData, wParam box, SrcFormId) posted since `from`.
struct Posted {
  uint32_t answer, box, requester;
  bool operator==(const Posted&) const = default;
};
std::vector<Posted> AnswersSince(int32_t from) {
  std::vector<Posted> out;
  const auto& posted = GeUIModuleImpl::Peek()->GetMessagePump().WriteArray();
  for (int32_t i = from; i < posted.count; ++i)
    if (posted.records[i].Msg == 10003)
      out.push_back({posted.records[i].MsgData, posted.records[i].wParam, posted.records[i].SrcFormId});
  return out;
}
int32_t PostedCount() { return GeUIModuleImpl::Peek()->GetMessagePump().WriteArray().count; }

bool BoxWaiting(uint32_t box) {
  for (const auto& open : ZQUIManager::GetOpenMessageBoxes())
    if (open.handle == box) return true;
  return false;
}

GeUIMSG Msg(uint32_t code, uint32_t data = 0, uint32_t wParam = 0, uint32_t lParam = 0, uint32_t srcForm = 0,
            uint32_t srcWindow = 0) {
  return GeUIMSG{code, srcWindow, 0, data, wParam, lParam, srcForm};
}

}  // namespace

// Each kind answers once by its keys and buttons (or never, for MBT_NONE), to whoever asked.
TEST(UIManagerTest, MessageBoxesAnswerOnceByKindAndInput) {
  RunSampleClient([](GeApplicationImpl&) {
    pt::ClearMessageBoxes();
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    ASSERT_EQ(ZQUIManager::GetCurrentLayer(), 0);
    struct Case {
      int32_t kind;
      const char* input;  // "key:N" or "click:Name"
      std::vector<uint32_t> answers;
      bool closed;
    };
    const Case cases[] = {
        {MBT_NO, "key:13", {2}, true},
        {MBT_NO, "key:27", {2}, true},
        {MBT_YES, "key:13", {1}, true},
        {MBT_YESNO, "key:13", {1}, true},
        {MBT_YESNO, "key:27", {2}, true},
        {MBT_YESNO, "key:65", {}, false},
        {MBT_YESNO, "click:MessageBox_BN_Close", {2}, true},
        {MBT_YES, "click:MessageBox_BN_Close", {1}, true},
        {MBT_YESNO, "click:MessageBox_BN_OK_02", {1}, true},
        {MBT_NO, "click:MessageBox_BN_Cancel_01", {2}, true},
        {MBT_NONE, "key:13", {}, false},
        {MBT_NONE, "key:27", {}, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.kind) + " " + c.input);
      const uint32_t box = ZQUIManager::ShowMessageBox("text", c.kind, 0, nullptr);
      ASSERT_NE(box, 0u);
      const int32_t before = PostedCount();
      const std::string input = c.input;
      GeUIMSG msg{};
      if (input.rfind("key:", 0) == 0) {
        msg = Msg(201, uint32_t(std::stoi(input.substr(4))), 0, 0, box);
      } else {
        GeWindow* button = ui->GetWindow(box)->FindChild(input.substr(6).c_str());
        ASSERT_NE(button, nullptr);
        msg = Msg(401, 0, 0, 0, box, button->GetHandle());
      }
      ZQUIManager::OnUIMessage(msg);
      std::vector<uint32_t> answers;
      for (const Posted& p : AnswersSince(before)) {
        EXPECT_EQ(p.box, box);
        answers.push_back(p.answer);
      }
      EXPECT_EQ(answers, c.answers);
      EXPECT_EQ(ui->GetWindow(box) == nullptr, c.closed);
      EXPECT_EQ(BoxWaiting(box), !c.closed);
      // Whatever is left open ends without an answer (MBT_NONE even with the flag).
      ZQUIManager::AnswerMessageBox(box, c.kind == MBT_NONE);
      EXPECT_TRUE(AnswersSince(before).size() == c.answers.size());
      EXPECT_FALSE(BoxWaiting(box));
    }
  });
}

// A closed box gives the keyboard back to where it was before it (none included), also when a form
// took it while the box showed, so that unclaimed keys reach the game again; an edit box the player
// moved into meanwhile and another waiting box keep it.
TEST(UIManagerTest, AClosedBoxGivesTheKeyboardBack) {
  RunSampleClient([](GeApplicationImpl&) {
    pt::ClearMessageBoxes();
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    ASSERT_EQ(ZQUIManager::GetCurrentLayer(), 0);
    GeWindow* form = ui->FindWindow("LoginForm", "Login");
    GeWindow* edit = ui->FindWindow("Account", "Login");
    ASSERT_TRUE(form && edit);
    ASSERT_TRUE(edit->HasFlag(GeWindowFlag::TextInput));
    const uint32_t f = form->GetHandle(), e = edit->GetHandle();
    struct Case {
      const char* name;
      uint32_t before, during, after;
    };
    const Case cases[] = {
        {"a form took it: back to none", 0, f, 0},
        {"nobody took it: back to none", 0, 0, 0},
        {"the form had it", f, 0, f},
        {"the form had it and took it back", f, f, f},
        {"the player moved into the edit box", 0, e, e},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ui->SetFocusWindow(c.before);
      const uint32_t box = ZQUIManager::ShowMessageBox("text", MBT_YES, 0, nullptr);
      ASSERT_NE(box, 0u);
      EXPECT_EQ(ui->GetFocusHandle(), box);
      if (c.during) ui->SetFocusWindow(c.during);
      ZQUIManager::AnswerMessageBox(box, true);
      EXPECT_EQ(ui->GetWindow(box), nullptr);
      EXPECT_EQ(ui->GetFocusHandle(), c.after);
    }
    // Two boxes: the first closed under the second leaves it the keyboard; the second gives it back.
    ui->SetFocusWindow(0);
    const uint32_t first = ZQUIManager::ShowMessageBox("first", MBT_YES, 0, nullptr);
    const uint32_t second = ZQUIManager::ShowMessageBox("second", MBT_YES, 0, nullptr);
    ASSERT_TRUE(first && second);
    ZQUIManager::AnswerMessageBox(first, true);
    EXPECT_EQ(ui->GetFocusHandle(), second);
    ZQUIManager::AnswerMessageBox(second, true);
    EXPECT_EQ(ui->GetFocusHandle(), 0u);
    // The window that had the keyboard goes while the box shows and a new window gets its handle:
    // the keyboard goes back to none, never to the newcomer.
    GeWindow* had = ui->CreateAndRegisterWindow("GeForm", "FocusedBeforeTheBox", "");
    ASSERT_NE(had, nullptr);
    const uint32_t reused = had->GetHandle();
    ui->SetFocusWindow(reused);
    const uint32_t box = ZQUIManager::ShowMessageBox("text", MBT_YES, 0, nullptr);
    ASSERT_NE(box, 0u);
    ui->DestroyWindow(had);
    std::vector<GeWindow*> made;
    GeWindow* newcomer = nullptr;
    while (!newcomer && made.size() < 10000) {
      GeWindow* w = ui->CreateAndRegisterWindow("GeForm", ("Newcomer" + std::to_string(made.size())).c_str(), "");
      ASSERT_NE(w, nullptr);
      made.push_back(w);
      if (w->GetHandle() == reused) newcomer = w;
    }
    ASSERT_NE(newcomer, nullptr) << "the handle is given again";
    ZQUIManager::AnswerMessageBox(box, true);
    EXPECT_EQ(ui->GetFocusHandle(), 0u);
    for (GeWindow* w : made) ui->DestroyWindow(w);
  });
}

// The ways a box ends besides its input: the manager's answer, its form closed by the layer, a
// requester's answer (only its SrcFormId), a layer switch; and how the text is laid out.
TEST(UIManagerTest, MessageBoxesEndThroughTheManagerAndTheLayer) {
  RunSampleClient([](GeApplicationImpl&) {
    pt::ClearMessageBoxes();
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    ZQUILayer* layer = ZQUIManager::CurrentLayer();
    ASSERT_NE(layer, nullptr);
    // AnswerMessageBox with the flag answers the default.
    uint32_t box = ZQUIManager::ShowMessageBox("a", MBT_YESNO, 0, nullptr);
    int32_t before = PostedCount();
    ZQUIManager::AnswerMessageBox(box, true);
    EXPECT_EQ(AnswersSince(before), (std::vector<Posted>{{2, box, 0}}));
    EXPECT_EQ(ui->GetWindow(box), nullptr);
    EXPECT_EQ(layer->FindPanelByForm(box), nullptr);
    // The form closed through the layer: the default once, the panel kept until the release.
    box = ZQUIManager::ShowMessageBox("b", MBT_YES, 0, nullptr);
    before = PostedCount();
    layer->CloseForm(box);
    EXPECT_EQ(AnswersSince(before), (std::vector<Posted>{{1, box, 0}}));
    EXPECT_FALSE(BoxWaiting(box));
    // A requester's answer carries its form; the manager leaves the exit box to the layer then.
    const uint32_t requester = 4242;
    box = ZQUIManager::ShowMessageBox("c", MBT_YESNO, requester, nullptr);
    before = PostedCount();
    ZQUIManager::OnUIMessage(Msg(201, 13, 0, 0, box));
    EXPECT_EQ(AnswersSince(before), (std::vector<Posted>{{1, box, requester}}));
    InstallRecordingHooks();
    ZQUIManager::OnUIMessage(Msg(40002));
    const uint32_t exitBox = ZQUIManager::GetExitBox();
    ASSERT_NE(exitBox, 0u);
    ZQUIManager::OnUIMessage(Msg(10003, 1, exitBox, 0, requester));
    EXPECT_EQ(ZQUIManager::GetExitBox(), exitBox);
    EXPECT_EQ(Hooked().quits, 0);
    // One line centred; several lines left-aligned with the indent.
    GuiRichText* text = nullptr;
    box = ZQUIManager::ShowMessageBox("short", MBT_YES, 0, nullptr);
    text = dynamic_cast<GuiRichText*>(ui->GetWindow(box)->FindChild("MessageBox_Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLineCount(), 1u);
    EXPECT_NE(text->GetText().find("<anchor|horz=center>short"), std::string::npos);
    const std::string longText(200, 'w');
    box = ZQUIManager::ShowMessageBox(longText.c_str(), MBT_YES, 0, nullptr);
    text = dynamic_cast<GuiRichText*>(ui->GetWindow(box)->FindChild("MessageBox_Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->GetLineCount(), 1u);
    EXPECT_EQ(text->GetText().find("anchor"), std::string::npos);
    EXPECT_NE(text->GetText().find("\xA1\xA1\xA1\xA1" + longText), std::string::npos);  // two GBK ideographic spaces
    // A null text and a script kind outside 0..3 make nothing.
    EXPECT_EQ(AxShowMessageBox(nullptr), 0u);
    EXPECT_EQ(AxShowMessageBox("x", 7), 0u);
    // A layer switch deletes the open boxes without an answer and forgets the exit box.
    before = PostedCount();
    ZQUIManager::SwitchLayer(1);
    EXPECT_TRUE(AnswersSince(before).empty());
    EXPECT_TRUE(ZQUIManager::GetOpenMessageBoxes().empty());
    EXPECT_EQ(ZQUIManager::GetExitBox(), 0u);
    // Without the box layout nothing is set up: 0, no box waits, the disconnect prompt stays unmarked
    // (the next loss asks again).
    fs::remove(fs::current_path() / "UI" / "Layout" / "Messagebox.fcf");
    GeFileSystem::Instance()->ClearCache();
    const size_t panels = ZQUIManager::CurrentLayer()->GetPanelCount();
    EXPECT_EQ(ZQUIManager::ShowMessageBox("gone", MBT_YES, 0, nullptr), 0u);
    EXPECT_EQ(ZQUIManager::ShowMessageBoxById(1, MBT_YESNO), 0u);
    ZQUIManager::ShowDisconnectPrompt();
    EXPECT_EQ(ZQUIManager::GetDisconnectBox(), 0u);
    EXPECT_FALSE(ZQUIManager::IsDisconnectPromptShown());
    EXPECT_TRUE(ZQUIManager::GetOpenMessageBoxes().empty());
    EXPECT_EQ(ZQUIManager::CurrentLayer()->GetPanelCount(), panels);
  });
}

// The manager's own codes, each with the state it needs, and what it asks of the game.
TEST(UIManagerTest, TheManagersOwnMessagesAct) {
  RunSampleClient([](GeApplicationImpl&) {
    pt::ClearMessageBoxes();
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    ZQUILayer* login = ZQUIManager::CurrentLayer();
    ASSERT_NE(login, nullptr);
    InstallRecordingHooks();
    // No server here: the login layer's connection failed with its box, closed unanswered.
    const auto boxes = ZQUIManager::GetOpenMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ZQUILayer_Login::kConnectErrorText);
    ZQUIManager::AnswerMessageBox(boxes[0].handle, false);
    // The same index again: no release, the windows kept.
    const size_t panels = login->GetPanelCount();
    GeWindow* form = ui->FindWindow("LoginForm", "Login");
    ZQUIManager::SwitchLayer(0);
    EXPECT_EQ(login->GetPanelCount(), panels);
    EXPECT_EQ(ui->FindWindow("LoginForm", "Login"), form);
    // Two exit requests, one prompt; no keeps the game, yes leaves it.
    ZQUIManager::OnUIMessage(Msg(40002));
    ZQUIManager::OnUIMessage(Msg(40002));
    uint32_t exitBox = ZQUIManager::GetExitBox();
    ASSERT_NE(exitBox, 0u);
    EXPECT_EQ(ZQUIManager::GetOpenMessageBoxes().size(), 1u);
    ZQUIManager::OnUIMessage(Msg(10003, 2, exitBox));
    EXPECT_EQ(ZQUIManager::GetExitBox(), 0u);
    EXPECT_EQ(Hooked().quits, 0);
    ZQUIManager::AnswerMessageBox(exitBox, false);
    ZQUIManager::OnUIMessage(Msg(40002));
    exitBox = ZQUIManager::GetExitBox();
    ASSERT_NE(exitBox, 0u);
    ZQUIManager::OnUIMessage(Msg(10003, 1, exitBox));
    EXPECT_EQ(Hooked().roleSwitches, 1);
    EXPECT_EQ(Hooked().quits, 1);
    ZQUIManager::AnswerMessageBox(exitBox, false);
    // A forged answer naming no box of the manager does nothing.
    ZQUIManager::OnUIMessage(Msg(10003, 1, 0x7777));
    EXPECT_EQ(Hooked().quits, 1);
    EXPECT_EQ(Hooked().returns, 0);
    // The disconnect prompt: once per loss; no leaves the player, the next loss asks again.
    ZQUIManager::ShowDisconnectPrompt();
    ZQUIManager::ShowDisconnectPrompt();
    const uint32_t lost = ZQUIManager::GetDisconnectBox();
    ASSERT_NE(lost, 0u);
    EXPECT_EQ(ZQUIManager::GetOpenMessageBoxes().size(), 1u);
    ZQUIManager::OnUIMessage(Msg(10003, 2, lost));
    ZQUIManager::AnswerMessageBox(lost, false);
    EXPECT_EQ(Hooked().returns, 0);
    ZQUIManager::ShowDisconnectPrompt();
    EXPECT_NE(ZQUIManager::GetDisconnectBox(), 0u);
    ZQUIManager::OnUIMessage(Msg(10003, 1, ZQUIManager::GetDisconnectBox()));
    EXPECT_EQ(Hooked().returns, 1);
    // Sounds 1 and 8 for choices 1 and 2 only; ALT shows the labels once per press: a held key
    // repeats its key-down, another key's release changes nothing, ALT's release arms it again.
    for (uint32_t choice : {1u, 2u, 3u, 0u}) ZQUIManager::OnUIMessage(Msg(30001, choice));
    EXPECT_EQ(Hooked().sounds, (std::vector<int32_t>{1, 8}));
    const struct {
      uint32_t code, key;
      int32_t labels;
    } kAltSteps[] = {{201, 18, 1}, {201, 18, 1}, {202, 17, 1}, {201, 18, 1}, {202, 18, 1}, {201, 18, 2}, {201, 18, 2}};
    for (const auto& step : kAltSteps) {
      ZQUIManager::OnUIMessage(Msg(step.code, step.key));
      EXPECT_EQ(Hooked().labels, step.labels) << step.code << " " << step.key;
    }
    ZQUIManager::OnUIMessage(Msg(202, 18));
    // The log code ends in the manager: 1, and the form's handler never hears it.
    LuaRecorder recorder(GeScriptModuleLuaImpl::Peek()->GetLuaState());
    ASSERT_TRUE(recorder.Install());
    ASSERT_TRUE(recorder.Define("HudHandler", "1"));
    const uint32_t hud = AxLuaLoadForm("SampleHud.fcf");
    ASSERT_NE(hud, 0u);
    AxSetFormMsgCallback(hud, "HudHandler");
    EXPECT_EQ(ZQUIManager::OnUIMessage(Msg(10004, 0, 0, 0, hud)), 1);
    EXPECT_EQ(recorder.Count("HudHandler"), 0u);
    ZQUIManager::OnUIMessage(Msg(10003, 1, 0, 0, hud));
    EXPECT_EQ(recorder.Count("HudHandler"), 1u);
    ZQUIManager::SetHooks(ZQUIManager::Hooks{});
  });
}

// The display listener applies a change seen without focus on the next activation, once.
TEST(UIManagerTest, AnUnfocusedDisplayChangeWaitsForTheActivation) {
  SDisplayChangedProcessor processor;
  SetFocus(nullptr);
  EXPECT_FALSE(processor.HandleMessage(WM_DISPLAYCHANGE, 32, 0));
  EXPECT_TRUE(processor.IsPending());
  EXPECT_FALSE(processor.HandleMessage(WM_ACTIVATE, 0, 0));
  EXPECT_TRUE(processor.IsPending());
  EXPECT_FALSE(processor.HandleMessage(WM_ACTIVATE, 1, 0));
  EXPECT_FALSE(processor.IsPending());
}

// Each percentage step of the bar draws and presents one frame; the transfer screen is inactive
// outside the world.
TEST(UIManagerTest, TheLoadingBarDrawsEachStepAndTheTransferScreenNeedsTheWorld) {
  RunSampleClient([](GeApplicationImpl&) {
    pt::ClearMessageBoxes();
    IDirect3DDevice9* device = GeGraphicsModuleImpl::Peek()->GetRenderer()->GetD3DDevice();
    ZQUIManager::ShowLoadingBar(1, 1);
    ASSERT_NE(ZQUIManager::GetLoadingBar(), nullptr);
    ASSERT_NE(ZQUIManager::GetLoadingBar()->GetProgressBar(), nullptr);
    struct Step {
      int from, to;
      uint64_t presents;
    };
    for (const Step& s : {Step{30, 30, 0}, Step{80, 100, 20}, Step{50, 40, 0}, Step{-20, 5, 5}, Step{98, 250, 2}}) {
      const uint64_t before = pt::D3D9PresentCount(device);
      ZQUIManager::SetLoadingProgress(s.from, s.to);
      EXPECT_EQ(pt::D3D9PresentCount(device) - before, s.presents) << s.from << " -> " << s.to;
    }
    ZQUIManager::DestroyLoadingBar();
    EXPECT_EQ(GeUIModuleImpl::Peek()->FindWindow("LoadingProgressbar", ""), nullptr);
    // Outside the world: the screen exists, inactive, and draws nothing.
    ZQUIManager::ShowLoadingScreen();
    ASSERT_NE(ZQUIManager::GetLoadingScreen(), nullptr);
    EXPECT_FALSE(ZQUIManager::GetLoadingScreen()->IsActive());
    const uint64_t before = pt::D3D9PresentCount(device);
    ZQUIManager::AdvanceLoading(100);
    EXPECT_EQ(pt::D3D9PresentCount(device), before);
    ZQUIManager::DestroyLoadingScreen();
    EXPECT_TRUE(GeUIModuleImpl::Peek()->AreTooltipsEnabled());
  });
}

// ---- the boxes and the loading bar through the OpenGL backend

namespace {

// 0xRRGGBB of a read pixel.
uint32_t Rgb(const ScreenShot& shot, int x, int y) {
  const uint8_t* p = shot.At(x, y);
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
bool NearRgb(uint32_t a, uint32_t b) {
  for (int shift : {16, 8, 0})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
  return true;
}

}  // namespace

// The sample's box ("Messagebox.fcf" at (352, 24), 320 x 160, framed by the skin's nearly opaque panel
// "Frame.Panel" over the black clear colour) drawn alone for each kind: its buttons (100 x 36, the
// skin's normal button, corners at their own size) where the kind shows them, the panel's centre
// where it hides them. The loading bar ("winLoading.fcf": the bar at (112, 680), 800 x 24, the
// skin's gold fill over its bar back) at 40 % fills 40 % of its width, and its fill's first and
// last rows and columns show what linear filtering makes of the fill's own texels there: nothing of
// the skin's images beside it reaches in.
TEST(UIManagerDrawTest, BoxButtonsAndTheLoadingBarShowThroughTheGlBackend) {
  pt::D3D9DrawNewDevices(1);
  RunSampleClient([](GeApplicationImpl&) {
    pt::ClearMessageBoxes();
    GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
    GeDX9Renderer* renderer = graphics->GetRenderer();
    if (!pt::D3D9Drawing(renderer->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
    const uint32_t width = renderer->GetDefaultBackBuffer()->GetWidth();
    const uint32_t height = renderer->GetDefaultBackBuffer()->GetHeight();
    ASSERT_EQ(width, 1024u);  // the layouts' reference size: scale 1
    ASSERT_EQ(height, 768u);
    graphics->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
    using namespace sampleframe;
    const uint32_t frame = Over(kPanelCentre, 0);
    const auto face = [](int x, int y) { return ImageTexel(kButtonNormal, x, y) & 0xFFFFFF; };
    constexpr int kBoxX = 352, kBoxY = 24;
    // The buttons' places on the screen: one button in the middle, or two.
    struct Place {
      int x, y;
    };
    const Place single{kBoxX + 110, kBoxY + 110}, left{kBoxX + 40, kBoxY + 110}, right{kBoxX + 180, kBoxY + 110};
    const auto button = [&](const ScreenShot& shot, Place b) {
      const int r = b.x + 99, bottom = b.y + 35, middle = b.y + 18;
      (void)middle;
      // (Its top edge's middle too: a pair's two buttons leave a gap where the single one stands.)
      return NearRgb(Rgb(shot, b.x + 4, b.y + 4), face(4, 4)) && NearRgb(Rgb(shot, r - 4, b.y + 4), face(27, 4)) &&
             NearRgb(Rgb(shot, b.x + 50, b.y + 4), face(16, 4)) &&
             NearRgb(Rgb(shot, b.x + 4, bottom - 4), face(4, 11)) && NearRgb(Rgb(shot, r - 4, bottom - 4), face(27, 11));
    };
    // No button there: the frame's colour at each of those probes.
    const auto bare = [&](const ScreenShot& shot, Place b) {
      for (const auto& [x, y] : {std::pair{b.x + 4, b.y + 4}, std::pair{b.x + 95, b.y + 4}, std::pair{b.x + 4, b.y + 31},
                                 std::pair{b.x + 95, b.y + 31}, std::pair{b.x + 4, b.y + 18}})
        if (!NearRgb(Rgb(shot, x, y), frame)) return false;
      return true;
    };
    struct Case {
      int32_t kind;
      bool single, pair;
    };
    for (const Case& c : {Case{MBT_NONE, false, false}, Case{MBT_YES, true, false}, Case{MBT_NO, true, false},
                          Case{MBT_YESNO, false, true}}) {
      SCOPED_TRACE(c.kind);
      const uint32_t box = ZQUIManager::ShowMessageBox("box", c.kind, 0, nullptr);
      ASSERT_NE(box, 0u);
      RenderWindowNow(box);
      ScreenShot shot;
      ASSERT_TRUE(ReadScreenShot(renderer, width, height, shot));
      // The frame's corners; the clear colour around the box.
      EXPECT_TRUE(NearRgb(Rgb(shot, kBoxX + 4, kBoxY + 155), frame));
      EXPECT_TRUE(NearRgb(Rgb(shot, kBoxX + 4, kBoxY + 4), frame));
      EXPECT_EQ(Rgb(shot, kBoxX - 2, kBoxY + 80), 0u);
      EXPECT_EQ(Rgb(shot, kBoxX + 322, kBoxY + 80), 0u);
      EXPECT_EQ(Rgb(shot, kBoxX + 160, kBoxY + 162), 0u);
      EXPECT_EQ(button(shot, single), c.single);
      EXPECT_EQ(bare(shot, single), !c.single && !c.pair);
      EXPECT_EQ(button(shot, left), c.pair);
      EXPECT_EQ(button(shot, right), c.pair);
      EXPECT_EQ(bare(shot, left) && bare(shot, right), !c.pair && !c.single);
      ZQUIManager::AnswerMessageBox(box, false);
    }
    // The bar at 40 %: one step draws it.
    ZQUIManager::ShowLoadingBar(1, 1);
    ASSERT_NE(ZQUIManager::GetLoadingBar(), nullptr);
    ZQUIManager::SetLoadingProgress(40, 41);
    ScreenShot shot;
    ASSERT_TRUE(ReadScreenShot(renderer, width, height, shot));
    constexpr int kBarX = 112, kBarW = 800, kBarMiddle = 680 + 12;
    // The fill's gradient, top to bottom, stretched over the bar's inner rows.
    const uint32_t gold = kExpFill.top & 0xFFFFFF, gold2 = kExpFill.bottom & 0xFFFFFF;
    const auto isGold = [&](uint32_t p) {
      for (int shift : {16, 8, 0}) {
        const int c = int(p >> shift & 0xFF), lo = std::min(int(gold >> shift & 0xFF), int(gold2 >> shift & 0xFF)),
                  hi = std::max(int(gold >> shift & 0xFF), int(gold2 >> shift & 0xFF));
        if (c < lo - 4 || c > hi + 4) return false;
      }
      return true;
    };
    int filled = 0;
    for (int x = kBarX; x < kBarX + kBarW; ++x) filled += isGold(Rgb(shot, x, kBarMiddle)) ? 1 : 0;
    EXPECT_NEAR(filled, kBarW * 40 / 100, 16) << std::hex << Rgb(shot, kBarX + 100, kBarMiddle) << " " << gold << " " << gold2;
    for (int x = kBarX + 8; x < kBarX + filled - 8; ++x)
      ASSERT_TRUE(isGold(Rgb(shot, x, kBarMiddle))) << "from the left: " << x << ": " << std::hex << Rgb(shot, x, kBarMiddle);
    // The fill's edges: its left two columns in every row, its top and bottom rows along it.
    constexpr int kBarY = 680, kBarH = 24;
    int edgeWrong = 0;
    const auto edge = [&](int x, int y) {
      const uint32_t want = Stretched(kExpBar, kBarW, kBarH, x - kBarX, y - kBarY) & 0xFFFFFF;
      if (NearRgb(Rgb(shot, x, y), want)) return;
      if (++edgeWrong <= 4) ADD_FAILURE() << "fill edge at " << x << "," << y << ": " << std::hex << Rgb(shot, x, y) << " for " << want;
    };
    for (int y = kBarY; y < kBarY + kBarH; ++y)
      for (int x = kBarX; x < kBarX + 2; ++x) edge(x, y);
    for (int x = kBarX; x < kBarX + filled - 2; x += 7)
      for (int y : {kBarY, kBarY + kBarH - 1}) edge(x, y);
    EXPECT_EQ(edgeWrong, 0);
    ZQUIManager::DestroyLoadingBar();
    EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  });
  pt::D3D9DrawNewDevices(0);
}

// An appearance canvas of the sample NPC look (model N001, its clothes blue) on a 128 x 128 form in
// the middle of the screen over a red clear colour: the model shows at the form's centre, every
// pixel outside the form keeps the clear colour, and disabled the canvas draws nothing.
TEST(UIManagerDrawTest, AnAvatarCanvasDrawsItsModelInsideItsWindow) {
  pt::D3D9DrawNewDevices(1);
  RunSampleClient([](GeApplicationImpl&) {
    pt::ClearMessageBoxes();
    GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
    GeDX9Renderer* renderer = graphics->GetRenderer();
    if (!pt::D3D9Drawing(renderer->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
    const uint32_t width = renderer->GetDefaultBackBuffer()->GetWidth();
    const uint32_t height = renderer->GetDefaultBackBuffer()->GetHeight();
    std::string folder = PathManager::Instance()->GetFolder("Layout");
    std::replace(folder.begin(), folder.end(), '\\', '/');
    constexpr int kX = 448, kY = 320, kSide = 128;
    std::ofstream(folder + "CanvasTest.fcf") << "GeForm CanvasTest\n{\n\tProperty Rect = x:" << kX << " y:" << kY
                                             << " w:" << kSide << " h:" << kSide
                                             << "\n\tUserProperty CanvasDistance = 500\n\tUserProperty CanvasHeight = 90\n}\n";
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    std::vector<uint32_t> forms;
    ui->LoadLayout(forms, "CanvasTest.fcf");
    ASSERT_EQ(forms.size(), 1u);
    GeWindow* form = ui->GetWindow(forms[0]);
    ASSERT_NE(form, nullptr);
    form->SetVisible(true);
    AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager();
    ASSERT_NE(canvases, nullptr);
    canvases->Create("CanvasTest", 0, "CanvasDistance", "CanvasHeight", "", 0, 0, false);
    AxAvatarCanvasBase* canvas = canvases->Find("CanvasTest");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetDistance(), 500);
    EXPECT_EQ(canvas->GetHeight(), 90);
    EXPECT_EQ(form->GetRenderListener(), canvas);
    EXPECT_FALSE(canvases->IsShown("CanvasTest")) << "created disabled";
    canvases->SetEnabled("CanvasTest", true);
    EXPECT_TRUE(canvases->IsShown("CanvasTest"));
    canvases->SetAppearance("CanvasTest", rbin::kSampleNpcLookId, 400.0f, -360);
    ASSERT_NE(canvas->GetActor(), nullptr);
    EXPECT_TRUE(pt::MessageBoxes().empty());

    graphics->SetClearColor(GeColor{0.5f, 0.0f, 0.0f, 1.0f});
    const uint32_t clear = 0x800000;
    int frames = 0;
    const auto draw = [&](ScreenShot& shot) {
      RenderWindowNow(forms[0]);
      // GE_SCREENSHOT_DIR keeps the frame for a look.
      if (const char* dir = std::getenv("GE_SCREENSHOT_DIR"))
        renderer->SaveScreenShot((std::string(dir) + "/avatar-canvas-" + std::to_string(++frames) + ".png").c_str(), 1);
      return ReadScreenShot(renderer, width, height, shot);
    };
    ScreenShot shot;
    ASSERT_TRUE(draw(shot));
    const uint32_t centre = Rgb(shot, kX + kSide / 2, kY + kSide / 2);
    EXPECT_FALSE(NearRgb(centre, clear)) << std::hex << centre;
    EXPECT_GT(centre & 0xFF, centre >> 16 & 0xFF) << "blue clothes: " << std::hex << centre;
    EXPECT_EQ(graphics->GetCamera(), nullptr) << "the canvas lets go of the renderer's camera";
    EXPECT_EQ(GeSceneModuleImpl::Peek()->GetModelViewCamera()->GetTarget(), nullptr);
    // Outside the form nothing of the model: a ring of pixels just beyond each side.
    for (int i = 0; i < kSide; i += 8) {
      for (const auto& [x, y] : {std::pair{kX - 2, kY + i}, std::pair{kX + kSide + 1, kY + i}, std::pair{kX + i, kY - 2},
                                 std::pair{kX + i, kY + kSide + 1}})
        EXPECT_TRUE(NearRgb(Rgb(shot, x, y), clear)) << x << ", " << y << ": " << std::hex << Rgb(shot, x, y);
    }
    canvases->SetEnabled("CanvasTest", false);
    ASSERT_TRUE(draw(shot));
    EXPECT_TRUE(NearRgb(Rgb(shot, kX + kSide / 2, kY + kSide / 2), clear)) << "a disabled canvas draws nothing";

    // The canvas's calls on the model: facing, turning, camera, appearance and recycling.
    GeActor* model = canvas->GetActor();
    EXPECT_EQ(canvases->GetRotation("CanvasTest"), canvas->GetInitialRotation());
    canvases->SetAppearance("CanvasTest", rbin::kSampleNpcLookId, 100.0f, 45);
    EXPECT_EQ(canvas->GetActor(), model) << "the same appearance reloads nothing";
    canvases->SetPitch("CanvasTest", 90.0f);
    EXPECT_FLOAT_EQ(canvas->GetPitch(), 1.57079625f);
    canvases->SetEnabled("CanvasTest", true);
    const int32_t facing = canvases->GetRotation("CanvasTest");
    canvases->SetTurnLeft("CanvasTest", true);
    canvases->SetTurnRight("CanvasTest", true);
    canvases->UpdateAll(0.5f);
    EXPECT_EQ(canvases->GetRotation("CanvasTest"), facing + 30) << "both turns: left only, 60 degrees a second";
    canvases->SetTurnLeft("CanvasTest", false);
    canvases->UpdateAll(0.5f);
    EXPECT_EQ(canvases->GetRotation("CanvasTest"), facing);
    canvases->SetTurnRight("CanvasTest", false);
    canvases->UpdateAll(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(canvases->GetRotation("CanvasTest"), facing) << "a non-finite frame time is ignored";
    // Hidden for 30 s the model stays; a moment longer and it goes; shown again it comes back.
    form->SetVisible(false);
    EXPECT_FALSE(canvases->IsShown("CanvasTest"));
    for (int i = 0; i < 30; ++i) canvases->UpdateAll(1.0f);
    EXPECT_NE(canvas->GetActor(), nullptr);
    EXPECT_EQ(canvases->CountInState(AxAvatarCanvasBase::kInUse), 1);
    canvases->UpdateAll(0.25f);
    EXPECT_EQ(canvas->GetActor(), nullptr);
    EXPECT_EQ(canvases->GetRotation("CanvasTest"), 0) << "no model";
    EXPECT_EQ(canvases->CountInState(AxAvatarCanvasBase::kReleased), 1);
    form->SetVisible(true);
    canvases->UpdateAll(0.0f);
    EXPECT_NE(canvas->GetActor(), nullptr);
    EXPECT_EQ(canvases->CountInState(AxAvatarCanvasBase::kInUse), 1);
    // Outside the world: no appearance cinematic.
    EXPECT_EQ(dynamic_cast<AxAppAvatarCanvas*>(canvas)->GetCinematic(), 0u);
    // Wrong kinds and unknown names do nothing.
    canvases->SetPlayerUnit("CanvasTest", 5);
    EXPECT_FALSE(canvases->ChangeHorse("CanvasTest", 0));
    EXPECT_FALSE(canvases->ChangeHorse("Nobody", 0));
    EXPECT_EQ(canvases->GetRotation("Nobody"), 0);
    // A name used again: a new disabled canvas, the window's listener with it.
    canvases->Create("CanvasTest", 0, "", "", "", 0, 0, true);
    AxAvatarCanvasBase* again = canvases->Find("CanvasTest");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(dynamic_cast<AxPlayerAvatarCanvas*>(again), nullptr);
    EXPECT_FALSE(again->IsEnabled());
    EXPECT_EQ(form->GetRenderListener(), again);
    EXPECT_EQ(again->GetDistance(), 600);
    // A missing window: one box with the window's name, and the canvas never draws.
    pt::ClearMessageBoxes();
    canvases->Create("NoSuchCanvasWindow", 0, "", "", "", 0, 0, false);
    ASSERT_EQ(pt::MessageBoxes().size(), 1u);
    EXPECT_EQ(pt::MessageBoxes()[0].caption, "NoSuchCanvasWindow");
    EXPECT_EQ(pt::MessageBoxes()[0].text, kLayoutWindowMissingText);
    ASSERT_NE(canvases->Find("NoSuchCanvasWindow"), nullptr);
    canvases->SetEnabled("NoSuchCanvasWindow", true);
    EXPECT_FALSE(canvases->IsShown("NoSuchCanvasWindow"));
    // The window goes first: the canvas outlives it and lets go of nothing it no longer has.
    ui->DestroyWindowByHandle(forms[0]);
    EXPECT_FALSE(canvases->IsShown("CanvasTest"));
    canvases->UpdateAll(1.0f);
    canvases->ReleaseAll();
    EXPECT_EQ(canvases->GetCount(), 0u);
    EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  });
  pt::D3D9DrawNewDevices(0);
}

// The world layer builds its panel table from the sample layouts: each table class under its id,
// empty ids null, the transfer panel beside them, the overlays; a slot rebuilt replaces its panel;
// after Release every slot is empty and showing a panel by id does nothing.
TEST(MainLayerTest, ThePanelTableStandsOnTheSampleLayouts) {
  RunSampleClient([](GeApplicationImpl&) {
    pt::ClearMessageBoxes();
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    ZQUIManager::SwitchLayer(3);
    ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetLoadingPercent(), 80);
    bool inTable[APGT_PANEL_COUNT] = {};
    for (int i = 0; i < kGamePanelRowCount; ++i) {
      const AxGamePanelRow& row = GetGamePanelRows()[i];
      inTable[row.id] = true;
      GeUIPanel* panel = layer->GetPanel(row.id);
      ASSERT_NE(panel, nullptr) << row.className;
      // The quest, warehouse, shop, family, double-experience, field-boss, compose and stable panels are NPC
      // panels, the trade a panel of its own; every other table panel names its class.
      if (auto* named = dynamic_cast<AxNamedPanel*>(panel)) EXPECT_EQ(named->GetClassName(), row.className);
      else if (row.id == APGT_STORE) EXPECT_TRUE(dynamic_cast<AxUIPanelStore*>(panel)) << row.className;
      else if (row.id == APGT_DEAL) EXPECT_TRUE(dynamic_cast<AxUIPanelDeal*>(panel)) << row.className;
      else if (row.id == APGT_SHOP) EXPECT_TRUE(dynamic_cast<ZQUIPanelShop*>(panel)) << row.className;
      else if (row.id == AGPT_MY_FAMILY) EXPECT_TRUE(dynamic_cast<ZQUIPanelFamily*>(panel)) << row.className;
      else if (row.id == APGT_QUERY_DOUBLE) EXPECT_TRUE(dynamic_cast<ZQUIPanelQueryDoubleExp*>(panel)) << row.className;
      else if (row.id == APGT_FIELD_BOSS_INQUIRY)
        EXPECT_TRUE(dynamic_cast<AxUIPanelFieldBossInquiry*>(panel)) << row.className;
      else if (row.id == APGT_STONE_COMPOSE) EXPECT_TRUE(dynamic_cast<ZQUIStoneCompose*>(panel)) << row.className;
      else if (row.id == APGT_HORSEDEPOT) EXPECT_TRUE(dynamic_cast<AxUIPanelHorseDepot*>(panel)) << row.className;
      else EXPECT_TRUE(dynamic_cast<ZQUIPanelQuest*>(panel)) << row.className;
      EXPECT_EQ(panel->GetLayoutFile(), row.layout);
      EXPECT_NE(panel->GetMainForm(), 0u) << row.layout;
      EXPECT_TRUE(layer->HoldsPanel(panel));
    }
    for (int id = 0; id < APGT_PANEL_COUNT; ++id)
      if (!inTable[id]) { EXPECT_EQ(layer->GetPanel(id), nullptr) << id; }
    EXPECT_EQ(layer->GetPanel(APGT_PANEL_COUNT), nullptr);
    // 43 panels, the transfer panel and the console.
    EXPECT_EQ(layer->GetPanelCount(), 45u);
    ASSERT_NE(layer->GetTransferPanel(), nullptr);
    EXPECT_EQ(layer->GetTransferPanel()->GetLayoutFile(), "winTrans.fcf");
    // The transfer panel's form was loaded between the tower's and the passport's.
    EXPECT_GT(layer->GetTransferPanel()->GetMainForm(), layer->GetPanel(APGT_TTT_INSTNACE)->GetMainForm());
    EXPECT_LT(layer->GetTransferPanel()->GetMainForm(), layer->GetPanel(APGT_PASSPORT)->GetMainForm());
    // The overlays and the cast bar's window; no box about missing data.
    EXPECT_NE(layer->GetGoodsCaption(), nullptr);
    EXPECT_NE(layer->GetPitchCaption(), nullptr);
    EXPECT_NE(layer->GetScrollCaption(), nullptr);
    EXPECT_NE(ui->FindWindow("__chatbubble__", ""), nullptr);
    EXPECT_NE(dynamic_cast<AxArtTipWindow*>(ui->FindWindow("_BackArtTips", "")), nullptr);
    EXPECT_NE(dynamic_cast<AxArtTipWindow*>(ui->FindWindow("_FrontArtTips", "")), nullptr);
    EXPECT_TRUE(layer->GetIntonateBar().HasWindow());
    EXPECT_TRUE(pt::MessageBoxes().empty());
    // The manager's getters answer the panels in the slots, the map panels included.
    const struct {
      GeUIPanel* (*get)();
      int id;
    } getters[] = {
        {[]() -> GeUIPanel* { return ZQUIManager::GetPlayerPanel(); }, AGPT_PLAYER},
        {[]() -> GeUIPanel* { return ZQUIManager::GetHeadPanel(); }, AGPT_HEAD},
        {[]() -> GeUIPanel* { return ZQUIManager::GetMinMapPanel(); }, AGPT_MINMAP},
        {[]() -> GeUIPanel* { return ZQUIManager::GetGoodsPanel(); }, AGPT_GOODS},
        {[]() -> GeUIPanel* { return ZQUIManager::GetChatPanel(); }, AGPT_CHAT},
        {[]() -> GeUIPanel* { return ZQUIManager::GetWorldMapPanel(); }, AGPT_WORLDMAP},
        {[]() -> GeUIPanel* { return ZQUIManager::GetSkillPanel(); }, AGPT_SKILL},
        {[]() -> GeUIPanel* { return ZQUIManager::GetFamilyPanel(); }, AGPT_MY_FAMILY},
        {[]() -> GeUIPanel* { return ZQUIManager::GetNpcListPanel(); }, AGPT_NPCLIST},
        {[]() -> GeUIPanel* { return ZQUIManager::GetShopPanel(); }, APGT_SHOP},
        {[]() -> GeUIPanel* { return ZQUIManager::GetDealPanel(); }, APGT_DEAL},
        {[]() -> GeUIPanel* { return ZQUIManager::GetStorePanel(); }, APGT_STORE},
        {[]() -> GeUIPanel* { return ZQUIManager::GetShikigamiPanel(); }, APGT_SHIKIGAMI},
        {[]() -> GeUIPanel* { return ZQUIManager::GetHorseDepotPanel(); }, APGT_HORSEDEPOT},
        {[]() -> GeUIPanel* { return ZQUIManager::GetHorseBreedPanel(); }, APGT_HORSEBREED},
        {[]() -> GeUIPanel* { return ZQUIManager::GetHorseRefinePanel(); }, APGT_HORSEREFINE},
        {[]() -> GeUIPanel* { return ZQUIManager::GetCapitolPanel(); }, APGT_CAPITOL},
    };
    for (const auto& g : getters) {
      ASSERT_NE(g.get(), nullptr) << g.id;
      EXPECT_EQ(g.get(), layer->GetPanel(g.id)) << g.id;
    }
    EXPECT_EQ(ZQUIManager::GetUIModule(), ui);
    // A panel's main form opened and closed through the manager; null does nothing.
    GeUIPanel* store = ZQUIManager::GetStorePanel();
    ASSERT_FALSE(store->IsMainFormVisible());
    ZQUIManager::OpenPanelForm(store);
    EXPECT_TRUE(store->IsMainFormVisible());
    ZQUIManager::ClosePanelForm(store);
    EXPECT_FALSE(store->IsMainFormVisible());
    ZQUIManager::OpenPanelForm(nullptr);
    ZQUIManager::ClosePanelForm(nullptr);
    // The skill panel's extension group follows the switch; without the window nothing happens.
    ZQUIManager::SetSkillExtendGroup(false);
    GeWindow* extend = ui->CreateAndRegisterWindow("GeStaticImage", "panelskill_extend_group", "");
    ASSERT_NE(extend, nullptr);
    for (bool on : {false, true}) {
      ZQUIManager::SetSkillExtendGroup(on);
      EXPECT_EQ(extend->IsVisible(false), on);
    }
    // The skill-shortcut option drives it when the player changes it.
    GeOptionItem* shortcut = GeOptionSet::Instance()->GetOption(13);
    for (const char* value : {"0", "1", "0"}) {
      shortcut->SetValue(value);
      EXPECT_EQ(extend->IsVisible(false), value[0] == '1') << value;
    }
    shortcut->SetValue(nullptr);
    EXPECT_TRUE(extend->IsVisible(false));
    // The shown forms of the sample and a hidden one shown and hidden again by id.
    for (int id : {AGPT_HEAD, AGPT_MINMAP, AGPT_CHAT, AGPT_SKILL}) EXPECT_TRUE(layer->GetPanel(id)->IsMainFormVisible()) << id;
    GeUIPanel* shop = layer->GetPanel(APGT_SHOP);
    EXPECT_FALSE(shop->IsMainFormVisible());
    AxSetGamePanelVisible(APGT_SHOP, GUPSS_SHOW);
    EXPECT_TRUE(shop->IsMainFormVisible());
    AxSetGamePanelVisible(APGT_SHOP, GUPSS_SWITCH);
    EXPECT_FALSE(shop->IsMainFormVisible());
    // Ids without a panel keep no state of their own.
    for (int id : {0, 2, 74, int(APGT_PANEL_COUNT), -1}) {
      AxSetGamePanelVisible(id, GUPSS_SHOW);
      EXPECT_FALSE(AxIsGamePanelVisible(id)) << id;
    }
    // The scripts' switch by panel id does the same.
    GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Peek();
    ASSERT_TRUE(scripts->DoString("GameScript.AxSwitchForm(GameScript.APGT_SHOP, GameScript.GUPSS_SWITCH)"));
    EXPECT_TRUE(shop->IsMainFormVisible());
    ASSERT_TRUE(scripts->DoString("GameScript.AxSwitchForm(GameScript.APGT_SHOP, GameScript.GUPSS_HIDE)"));
    EXPECT_FALSE(shop->IsMainFormVisible());
    // The scripts' screen notice: kind 3 in red on the lane of two; kind 7 and a nil text show nothing.
    ASSERT_TRUE(scripts->DoString("GameScript.AxAddSystemNotifyInfo('ferry', 3) GameScript.AxAddSystemNotifyInfo('no', 7) "
                                  "GameScript.AxAddSystemNotifyInfo(nil, 3)"));
    const AxCaptionLane& lane = layer->GetScrollCaption()->GetLane(1);
    ASSERT_EQ(lane.GetItems().size(), 2u);
    EXPECT_EQ(lane.GetItems()[1].text, "ferry");
    EXPECT_TRUE(lane.GetItems()[1].active);
    EXPECT_FALSE(lane.GetItems()[0].active);
    EXPECT_EQ(lane.GetItems()[1].fillColor.r, 1.0f);
    EXPECT_EQ(lane.GetItems()[1].fillColor.g, 0.0f);
    for (int other : {0, 2})
      for (const AxCaptionLaneItem& item : layer->GetScrollCaption()->GetLane(other).GetItems()) EXPECT_FALSE(item.active);
    // A text by key on the notice board (kind 3); a key without text shows "(null string)".
    const std::string keyed = ZQUIManager::ShowScreenNoticeByKey("E_STRING_LOCK_SPELL_TIPS");
    EXPECT_FALSE(keyed.empty());
    EXPECT_EQ(ZQUIManager::LastScreenNotice(), keyed);
    EXPECT_EQ(ZQUIManager::ShowScreenNoticeByKey("NO_SUCH_KEY"), "(null string)");
    EXPECT_EQ(ZQUIManager::LastScreenNotice(), "(null string)");
    // The sample game text with a stored argument (the store keeps it after use), a bubble over
    // the sample NPC and the attribute page switched twice on the sample layout.
    LuaAxClearShowGameInfoVar();
    ASSERT_TRUE(LuaAxAddShowGameInfoVar("\xC4\xAB\xBF\xCD"));
    const char* welcome = LuaAxGetGameInfo(0, 2003, 1);
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(std::string(welcome), "\xBB\xB6\xD3\xAD\xC0\xB4\xB5\xBD\xC4\xAB\xB4\xA8\xA3\xAC\xC4\xAB\xBF\xCD");
    LuaAxShowGameInfo(0, "WELCOME_TO_MOCHUAN", 1);
    EXPECT_EQ(GetShowGameInfoVarCount(), 1);
    LuaAxClearShowGameInfoVar();
    constexpr uint64_t kSampleNpcUnit = 0x0002000000000777ull;
    AxChatBubble::SetAnchorSource([](uint64_t, float& x, float& y) { return x = 512.0f, y = 300.0f, true; });
    AxAddBubble("ferry", AxIdType::FromValue(kSampleNpcUnit), "\xB4\xAC\xB7\xF2");
    AxAddBubble("ferry at dusk", AxIdType::FromValue(kSampleNpcUnit));
    AxChatBubble::SetAnchorSource(nullptr);
    ASSERT_NE(layer->GetChatBubbles(), nullptr);
    ASSERT_EQ(layer->GetChatBubbles()->GetBubbles().size(), 1u);
    EXPECT_EQ(layer->GetChatBubbles()->GetBubbles()[0].text, "ferry at dusk");
    GeUIPanel* sheet = layer->GetPanel(AGPT_PLAYER);
    const bool sheetShown = sheet->IsMainFormVisible();
    AxSwitchPlayerAttrPanel();
    EXPECT_NE(sheet->IsMainFormVisible(), sheetShown);
    AxSwitchPlayerAttrPanel();
    EXPECT_EQ(sheet->IsMainFormVisible(), sheetShown);
    AxShowPlayerAttrPanel();
    EXPECT_TRUE(sheet->IsMainFormVisible());
    EXPECT_TRUE(IsPlayerPanel(int32_t(sheet->GetMainForm())));
    EXPECT_FALSE(IsGoodsPanel(int32_t(sheet->GetMainForm())));
    AxSetGamePanelVisible(AGPT_PLAYER, GUPSS_HIDE);
    // A filled slot rebuilt: the old panel goes through the registry; id 77 changes nothing.
    GeUIPanel* family = layer->GetPanel(AGPT_MY_FAMILY);
    layer->CreatePanel(AGPT_MY_FAMILY, "winFamily.fcf");
    EXPECT_FALSE(layer->HoldsPanel(family));
    ASSERT_NE(layer->GetPanel(AGPT_MY_FAMILY), nullptr);
    EXPECT_TRUE(layer->HoldsPanel(layer->GetPanel(AGPT_MY_FAMILY)));
    EXPECT_EQ(layer->GetPanelCount(), 45u);
    layer->CreatePanel(APGT_PANEL_COUNT, "winFamily.fcf");
    EXPECT_EQ(layer->GetPanelCount(), 45u);
    // The interface hooks the game module installs reach the main layer.
    const HandlerUiHooks& hooks = GetHandlerUiHooks();
    ASSERT_TRUE(hooks.resetRevivePanel && hooks.showDoubleExp && hooks.setIntonateText);
    // 2147: a failed answer leaves panel 64 alone; a good one stores both times and shows it.
    auto* doubleExp = dynamic_cast<ZQUIPanelQueryDoubleExp*>(layer->GetPanel(APGT_QUERY_DOUBLE));
    ASSERT_NE(doubleExp, nullptr);
    AxSetGamePanelVisible(APGT_QUERY_DOUBLE, GUPSS_HIDE);
    uint8_t extraExp[16] = {};
    PutLeU32(extraExp, 0, 5);
    PutLeU32(extraExp, 8, 3600);
    PutLeU32(extraExp, 12, 120);
    On_SCENE_MSGID_QUERY_EXTRA_EXP_RSP(extraExp, sizeof extraExp);
    EXPECT_EQ(doubleExp->GetFirstTime(), 0);
    EXPECT_FALSE(doubleExp->IsMainFormVisible());
    PutLeU32(extraExp, 0, 0);
    On_SCENE_MSGID_QUERY_EXTRA_EXP_RSP(extraExp, sizeof extraExp);
    EXPECT_EQ(doubleExp->GetFirstTime(), 3600);
    EXPECT_EQ(doubleExp->GetSecondTime(), 120);
    EXPECT_TRUE(doubleExp->IsMainFormVisible());
    // The revive choice counts and shows on its update, then a revival's hook stops it: hidden on
    // the next update.
    const uint8_t reviveOptions[4] = {1, 1, 0, 1};
    layer->ShowReviveChoice(reviveOptions, 7, 30);
    ASSERT_NE(layer->GetRevivePanel(), nullptr);
    EXPECT_EQ(layer->GetShownReviveSeconds(), 30);
    EXPECT_EQ(layer->GetRevivePanel()->GetReviveCount(), 7);
    layer->GetRevivePanel()->Update(0.0f);
    EXPECT_TRUE(layer->GetRevivePanel()->IsMainFormVisible());
    hooks.resetRevivePanel();
    EXPECT_FALSE(layer->GetRevivePanel()->IsCounting());
    layer->GetRevivePanel()->Update(0.1f);
    EXPECT_FALSE(layer->GetRevivePanel()->IsMainFormVisible());
    EXPECT_EQ(layer->GetShownReviveSeconds(), -1);
    // The cast bar's executing text, cleared by an activation answer (1006).
    hooks.setIntonateText("gathering");
    EXPECT_EQ(layer->GetIntonateBar().GetExecutingText(), "gathering");
    uint8_t activate[20] = {};
    PutLeU32(activate, 0, 0x55);
    On_SCENE_MSGID_ENTITY_ACTIVATE_RSP(activate, sizeof activate);
    EXPECT_EQ(layer->GetIntonateBar().GetExecutingText(), "");
    // A learned spell of no row reaches the skill panel's new-spell strip through the installed
    // seam, which takes no spell without a learn record.
    ASSERT_NE(ZQUIPanelSkill::Get(), nullptr);
    PlaceLearnedSpell(999999);
    EXPECT_FALSE(ZQUIPanelSkill::Get()->GetNewObtainBar().HasEntries());
    layer->Release();
    for (int id = 0; id < APGT_PANEL_COUNT; ++id) EXPECT_EQ(layer->GetPanel(id), nullptr) << id;
    for (const auto& g : getters) EXPECT_EQ(g.get(), nullptr) << "released: " << g.id;
    AxSetGamePanelVisible(APGT_SHOP, GUPSS_SHOW);
    EXPECT_FALSE(AxIsGamePanelVisible(APGT_SHOP));
    EXPECT_EQ(layer->GetPanelCount(), 0u);
    layer->Init();
  });
}

// Messages and keys: a message of no form goes to the scripts only; Escape and Enter still act
// unless a modifier is held; Escape closes the open forms, then asks for the exit hint.
TEST(MainLayerTest, UnclaimedMessagesReachTheScriptsAndEscapeStepsThrough) {
  RunSampleClient([](GeApplicationImpl&) {
    ZQUIManager::SwitchLayer(3);
    ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
    ASSERT_NE(layer, nullptr);
    LuaRecorder recorder(GeScriptModuleLuaImpl::Peek()->GetLuaState());
    ASSERT_TRUE(recorder.Install());
    ASSERT_TRUE(recorder.Define("IsShowNormalExitPanel", "false"));
    ASSERT_TRUE(recorder.Define("SwitchScriptPanel"));
    GeUIPanel* shop = layer->GetPanel(APGT_SHOP);
    GeUIPanel* head = layer->GetPanel(AGPT_HEAD);
    struct Case {
      const char* name;
      const char* scriptAnswer;  // of "AxDispGlobeUIMsg"
      GeUIMSG msg;
      bool shopOpen;             // before the message
      int32_t result;
      size_t scriptCalls;
      bool shopOpenAfter;
      size_t exitHints;
    };
    const Case cases[] = {
        {"a formless message the script takes", "true", Msg(4321), false, 1, 1, false, 0},
        {"a formless message the script leaves", "false", Msg(4321), false, 0, 1, false, 0},
        {"a script error counts as not handled", nullptr, Msg(4321), false, 0, 1, false, 0},
        {"Escape closes the open form", "false", Msg(201, 27), true, 1, 1, false, 0},
        {"Escape with Shift held does nothing", "false", Msg(201, 27, 1), true, 0, 1, true, 0},
        {"Escape with Ctrl held does nothing", "false", Msg(201, 27, 0, 1), true, 0, 1, true, 0},
        {"Escape the script took does nothing", "true", Msg(201, 27), true, 1, 1, true, 0},
        {"Escape with nothing open asks for the exit hint", "false", Msg(201, 27), false, 1, 1, false, 1},
        {"Enter over a form is not consumed", "false", Msg(201, 13), false, 0, 1, false, 0},
        {"another key is not handled", "false", Msg(201, 65), false, 0, 1, false, 0},
        {"a message of a panel's form never reaches the script", "true", Msg(4321, 0, 0, 0, head->GetMainForm()),
         false, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(recorder.Clear());
      if (c.scriptAnswer) ASSERT_TRUE(recorder.Define("AxDispGlobeUIMsg", c.scriptAnswer));
      else ASSERT_TRUE(recorder.Raise("AxDispGlobeUIMsg", "'broken'"));
      AxSetGamePanelVisible(APGT_SHOP, c.shopOpen ? GUPSS_SHOW : GUPSS_HIDE);
      ASSERT_EQ(shop->IsMainFormVisible(), c.shopOpen);
      ASSERT_TRUE(recorder.Clear());
      GeUIMSG msg = c.msg;
      if (msg.Msg == 201 && msg.SrcWindowId == 0) msg.SrcWindowId = head->GetMainForm();
      EXPECT_EQ(layer->DispatchUIMessage(msg), c.result);
      EXPECT_EQ(recorder.Count("AxDispGlobeUIMsg"), c.scriptCalls);
      EXPECT_EQ(shop->IsMainFormVisible(), c.shopOpenAfter);
      const auto hints = recorder.Calls("SwitchScriptPanel");
      EXPECT_EQ(hints.size(), c.exitHints);
      if (!hints.empty()) { EXPECT_EQ(hints[0].args.at(0).text, "OldFriendExitHintPanel"); }
      // The static forms of the sample stay.
      EXPECT_TRUE(head->IsMainFormVisible());
    }
    // The input method: the layer's start gave the context its font once; only a change of state,
    // of the box or of the caret reaches it, and the caret stays inside the box.
    const std::vector<std::string> before = pt::ImeCalls();
    EXPECT_EQ(std::count(before.begin(), before.end(), "font(SIMSUN,12,400,1,2)"), 1) << testing::PrintToString(before);
    pt::ClearImeCalls();
    EnableIme(false);
    EXPECT_TRUE(pt::ImeCalls().empty());
    EnableIme(true);
    EnableIme(true);
    EXPECT_EQ(pt::ImeCalls(), (std::vector<std::string>{"associate", "open"}));
    pt::ClearImeCalls();
    EnableIme(false);
    EXPECT_EQ(pt::ImeCalls(), (std::vector<std::string>{"dissociate", "shut"}));
    pt::ClearImeCalls();
    UpdateImeWindowPos(GeRect{10, 20, 100, 30}, GePoint{150, 25});
    UpdateImeWindowPos(GeRect{10, 20, 100, 30}, GePoint{150, 25});
    EXPECT_EQ(pt::ImeCalls(),
              (std::vector<std::string>{"candidate(109,25,10,20,110,50)", "composition(109,25,10,20,110,50)"}));
    pt::ClearImeCalls();
    UpdateImeWindowPos(GeRect{10, 20, 100, 30}, GePoint{40, 25});
    EXPECT_EQ(pt::ImeCalls(),
              (std::vector<std::string>{"candidate(40,25,10,20,110,50)", "composition(40,25,10,20,110,50)"}));
  });
}

// A resolution change that resized the drawable: the screen rectangle, the root window and the
// shell's back buffer take the new size, the options are applied again before the scripts hear of
// the change; the same size again changes nothing.
TEST(UIManagerTest, AResolutionChangeReachesTheScreenTheInterfaceTheOptionsAndTheShell) {
  RunSampleClient([](GeApplicationImpl& app) {
    LuaRecorder recorder(GeScriptModuleLuaImpl::Peek()->GetLuaState());
    ASSERT_TRUE(recorder.Install());
    ASSERT_TRUE(recorder.Define("FireEvent"));
    // The desired size outlives the client: the next starts of this process get theirs back.
    struct Restore {
      uint32_t w = ZQUIManager::GetDesiredDisplayWidth(), h = ZQUIManager::GetDesiredDisplayHeight();
      ~Restore() {
        ZQUIManager::ChangeResolution(w, h);
        CBrisanSys::SetBackBufferSize(0, 0);
      }
    } restore;
    ZQUIManager::ChangeResolution(800, 600);
    EXPECT_EQ(app.GetWidth(), 800u);
    EXPECT_EQ(app.GetHeight(), 600u);
    const GeRect screen = GeUIModuleImpl::Peek()->GetScreenRect();
    EXPECT_EQ(screen.w, 800.0f);
    EXPECT_EQ(screen.h, 600.0f);
    ASSERT_NE(GeUIModuleImpl::Peek()->GetRootWindow(), nullptr);
    const GeSize root = GeUIModuleImpl::Peek()->GetRootWindow()->GetSize();
    EXPECT_EQ(root.w, 800.0f);
    EXPECT_EQ(root.h, 600.0f);
    EXPECT_EQ(CBrisanSys::GetBackBufferWidth(), 800u);
    EXPECT_EQ(CBrisanSys::GetBackBufferHeight(), 600u);
    std::vector<std::string> events;
    for (const auto& call : recorder.Calls("FireEvent"))
      events.push_back(call.args.empty() ? "" : call.args[0].text + (call.args.size() > 1 ? " " + call.args[1].text : ""));
    // The display change re-applies the loaded options (the items that announce themselves), then
    // tells the scripts.
    EXPECT_EQ(events, (std::vector<std::string>{"BuffTimeTextShowEnable 1", "OptionChanged Auto", "OptionChanged Reset",
                                                "Resolution_Changed"}));
    ASSERT_TRUE(recorder.Clear());
    ZQUIManager::ChangeResolution(800, 600);
    EXPECT_EQ(recorder.Count("FireEvent"), 0u);
  });
}
