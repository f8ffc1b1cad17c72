-- The sample's relations. Another player's friend request is said in a bubble over the role and
-- agreed to at once, and the friend list that follows logs its first friend by name; Z writes the
-- sample mood ("ÄæË®ÐÐÖÛ").
local KeyZ = 90
local sampleMood = "\196\230\203\174\208\208\214\219"

local agreed = false

function AxAddFriendRequest(text, id, name)
  local G = GameScript
  Log_Log("Script", 100, "AxAddFriendRequest " .. tostring(name))
  if text and text ~= "" then
    G.AxAddBubble(text, G.AxGetRoleId())
  end
  agreed = G.ZQRelationSystem_TellAddFriendReq(name, 0) == 1
end

-- The first friend list after an agreed request: its first friend in name order.
function AxRelationUpdateList(list)
  local G = GameScript
  if agreed and list == G.rms_Friend then
    agreed = false
    Log_Log("Script", 100, "RelationFirstFriend " .. tostring(G.ZQRelationSystem_GetFriendName(0, G.fst_Name, true)) ..
      " of " .. G.ZQRelationSystem_GetFriendCount())
  end
end

local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyZ and GameScript.AxGetCurProcedure() == 3 then
    local sent = GameScript.ZQRelationSystem_RequestWriteMood(sampleMood, #sampleMood)
    Log_Log("Script", 100, "RelationMood " .. tostring(sent))
    return true
  end
  if previous then
    return previous(event)
  end
end
