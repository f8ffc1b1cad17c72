-- The sample's family: F (virtual key 70) in the world asks for the family's event list, for
-- the family's own summary (its answer comes as an event, below), for the fort tournament's sign
-- list and for the first page of a family search.
local KeyF = 70

local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF and GameScript and GameScript.AxGetCurProcedure() == 3 then
    GameScript.ZQFamilySystem_RequestFamilyEventData()
    Log_Log("Script", 100, "ZQFamilySystem_RequestFamilyEventData asked")
    -- The summary by the family's name; true: the answer is this script's event.
    local name = GameScript.ZQFamilySystem_GetFamilyName()
    if name then
      GameScript.ZQFamilySystem_RequestFamilyMiniInfo(name, true)
    end
    -- The fort tournament's sign list: its answer comes as a reader (below).
    GameScript.ZQFamilySystem_SendFortQualifyingInfoReq(1, 1)
    -- The first page of the families of level 1 and up, by level, descending.
    local search = GameScript.AxFamilySearchRequest()
    search:SetPageIndex(0)
    search:AddFilterLevel(1)
    search:AddSortType(1)
    search:SetIsAsc(0)
    search:RequestSearch()
    Log_Log("Script", 100, "AxFamilySearchRequest page 0")
    return true
  end
  if previous then
    return previous(event)
  end
  return false
end

-- The tournament's sign list: 16-byte family names one after the other; the first is logged
-- with the bytes left after it.
RegisterEvent("FamilyTournamentInfoGetted", function(kind, state, level, count, reader, map)
  if state == 1 and count > 0 then
    local first = reader:PopAsString(16)
    Log_Log("Script", 100, "FamilyTournamentSigned " .. count .. " first " .. tostring(first) .. " remain " .. reader:SizeRemain())
  end
end)

-- The summary asked for by F: its name, level, first fort and first building's level.
RegisterEvent("FamilyMiniInfoRsp", function(info)
  Log_Log("Script", 100, "FamilyMiniInfoRsp " .. info.szFamily_name .. " level " .. info.iLevel .. " fort " ..
    info:GetFortInfo(0).dwFort_id .. " building " .. info:GetBuildingLv(0))
end)

-- The family's typed events of the sample: a member's join and the family's level-up are logged
-- with what they carry (the data change is logged by FireEvent itself).
RegisterEvent("FamilyMemberJoin", function(name)
  Log_Log("Script", 100, "FamilyMemberJoin " .. tostring(name))
end)
RegisterEvent("FamilyLevelupSuccess", function(level, name)
  Log_Log("Script", 100, "FamilyLevelupSuccess " .. tostring(level) .. " " .. tostring(name))
end)

-- The family's history, oldest line first: logged when the family's record brings it from the
-- family's file and whenever it changes (the lines pair a time and a sentence).
local loggedHistory = nil
local function LogFamilyHistory(reason)
  local text = GameScript.ZQFamilySystem_GetFamilyEventInfoData()
  if text == loggedHistory then
    return
  end
  loggedHistory = text
  local lines = {}
  for time, sentence in string.gmatch(text, "(.-)<br>(.-)<br>") do
    table.insert(lines, 1, time .. " " .. sentence)
  end
  for _, line in ipairs(lines) do
    Log_Log("Script", 100, "FamilyHistory " .. reason .. " " .. line)
  end
end
RegisterEvent("AxNetFamilySyncInfo", function()
  LogFamilyHistory("record")
end)
RegisterEvent("FamilyEventChange", function(one)
  LogFamilyHistory("change")
end)

-- A search page: its number and count, then each family of the current tab.
RegisterEvent("UpdateJoinFamilyList", function(page, pages)
  local count = GameScript.ZQFamilySystem_GetCurListCount()
  Log_Log("Script", 100, "UpdateJoinFamilyList " .. tostring(page) .. "/" .. tostring(pages) .. " rows " .. count)
  for i = 0, count - 1 do
    local row = GameScript.ZQFamilySystem_GetCurListFamilyInfo(i)
    Log_Log("Script", 100, "FamilySearchRow " .. i .. " " .. row.szFamily_name .. " level " .. row.iFamily_level ..
      " " .. row.szShaikh_name .. " members " .. row.iTotal_count)
  end
end)

-- The sample family at world entry: when its record comes, its name, level, members and the
-- role's own duty, then the members with their ids, the highest contribution first (member sort
-- kind 4 holds them by contribution).
local SortByContribution = 4
RegisterEvent("AxNetFamilySyncInfo", function()
  local name = GameScript.ZQFamilySystem_GetFamilyName()
  if not name then
    return
  end
  local count = GameScript.ZQFamilySystem_GetFamilyMemCount()
  Log_Log("Script", 100, "FamilyInfo " .. name .. " level " .. GameScript.ZQFamilySystem_GetFamilyLevel() ..
    " members " .. count .. " duty " .. GameScript.ZQFamilySystem_GetMemberDuty())
  for i = 0, count - 1 do
    local member = GameScript.ZQFamilySystem_GetMember(i, SortByContribution)
    Log_Log("Script", 100, "FamilyMember " .. (i + 1) .. " " .. member.szActor_name .. " contribution " ..
      member.iCont .. " id " .. member.ullActor_rid:ToString())
  end
end)

-- 1 (virtual key 49) in the world sends the family's two notices (9618), the public one and the private one.
local KeyOne = 49
local beforeNotice = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyOne and GameScript and GameScript.AxGetCurProcedure() == 3 then
    GameScript.ZQFamilySystem_ChangeFamilyNotice("\199\224\201\189\195\203\189\241\205\237\176\203\181\227\210\233\202\194", "\195\203\196\218\190\221\181\227\213\189\184\196\212\218\214\220\193\249")
    Log_Log("Script", 100, "ZQFamilySystem_ChangeFamilyNotice sent")
    return true
  end
  if beforeNotice then
    return beforeNotice(event)
  end
  return false
end
