-- The sample's small world systems: the memory gate's refresh and answers are logged with the
-- stored places, every map transfer's level condition passes, and an obtained drift bottle is
-- logged with its thrower and content.
function AxGamePortal_Refresh()
  local info = GameScript.AxGetPortalInfo()
  Log_Log("Script", 100, string.format("AxGamePortal_Refresh places %d uses %d/%d repair %d",
                                       info.m_dwPos_num, info.m_dwAvailable_time, info.m_dwMax_available_time,
                                       info.m_iRepair_cost))
  for i = 0, info.m_dwPos_num - 1 do
    local place = GameScript.AxGetPortalPos(i)
    if place then
      Log_Log("Script", 100, string.format("AxGamePortal place %d %s map %d", i, place:GetName(), place.m_uiMapId))
    end
  end
end

function AxGamePortal_OpRsp(kind, result)
  Log_Log("Script", 100, string.format("AxGamePortal_OpRsp %d %d", kind, result))
end

function CheckMapTransLevelCondition(mapId)
  return true
end

-- At the first map entry the sample's web notice, which the tools write beside the sample
-- server's files, is cached from its file address without a check and logged from the cache once
-- it is ready; then one generic request goes to the scene server's second logic.
local SampleNoticeName = "SampleWebNotice"
local SampleNoticeFile = "/Server/Web/notice.txt"
local sampleNoticeAsked = false
RegisterEvent("EnterMap", function()
  if sampleNoticeAsked then
    return
  end
  sampleNoticeAsked = true
  local G = GameScript
  -- The client runs in the sample's data folder, which the shell that started it names.
  local folder = os.getenv("PWD")
  if folder then
    Log_Log("Script", 100, "AxHttpDownloadToCache notice " ..
      tostring(G.AxHttpDownloadToCache("file://" .. folder .. SampleNoticeFile, SampleNoticeName, "UNSAFE")))
  else
    Log_Log("Script", 100, "AxHttpDownloadToCache notice: no data folder")
  end
  local request = G.AxSC_GENERIC_CHANNEL_DATA()
  request:SelectServerChannel(G.AXE_GSC_REQ_MSG_SCENE)
  request:SetMsgLogicId(2)
  request:SetMsgType(7)
  request:SetMsg32(3, 9)
  request:SetMsgChar(1, "notice")
  G.AxGenericReq(request)
end)

RegisterEvent("HTTPCacheReady", function(url)
  if string.sub(url, -string.len(SampleNoticeFile)) == SampleNoticeFile then
    Log_Log("Script", 100, "HTTPCacheReady notice " .. GameScript.AxGetTextFromCache(SampleNoticeName))
  end
end)

RegisterEvent("HTTPCacheFailed", function(url, reason)
  Log_Log("Script", 100, "HTTPCacheFailed " .. tostring(url) .. " " .. tostring(reason))
end)

RegisterEvent("GameDrifterReplying", function(bottle)
  if not bottle then
    Log_Log("Script", 100, "GameDrifterReplying without a bottle")
    return
  end
  Log_Log("Script", 100, string.format("GameDrifterReplying %s: %s", bottle:GetThrower():GetName(), bottle:GetContent()))
end)

-- At each map entry: the client's version, the delay seeded by the role's id and whether the
-- world boss's gameplay is open are logged; the role's first bonus shield (slot 1) holds 1000 at
-- rate 2500, which the head frame adds to the life it shows.
RegisterEvent("EnterMap", function()
  local G = GameScript
  local role = G.AxGetRoleId()
  G.AxSetPlayerMaxShild(role, 1000, 1)
  G.AxSetPlayerShildRate(role, 2500, 1)
  G.AxSetRandomSeedAsManPlayerID()
  local delay = G.AxGetRandomDelayTime()
  Log_Log("Script", 100, string.format("WorldSystems version [%s] delay %.2f world boss %s shield %d",
                                       G.GetCurVersionString(), delay,
                                       tostring(G.AxIsGameplayOpened(G.AX_GAMEPLAY_WORLDBOSS)),
                                       G.AxGetPlayerShild(role, 1)))
end)
