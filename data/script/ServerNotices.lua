-- The server's close notice ("ServerClose" with the seconds left): a system notice counts down
-- every ten seconds and at the last five, each step logged; at its end it says the server closes,
-- and a close the server calls off (0 seconds while counting) says so once.
local closeAt, shownLeft

local function ShowCloseLeft(left)
  shownLeft = left
  Log_Log("Script", 100, "ServerCloseLeft " .. tostring(left))
  GameScript.AxAddSystemNotifyInfo(string.format("服务器将在%d秒后关闭，请及时下线。", left), 0)
end

RegisterEvent("ServerClose", function(seconds)
  Log_Log("Script", 100, "ServerClose " .. tostring(seconds))
  if type(seconds) ~= "number" or seconds <= 0 then
    if closeAt then
      Log_Log("Script", 100, "ServerCloseCalledOff")
      GameScript.AxAddSystemNotifyInfo("服务器关闭已取消，祝您游戏愉快。", 0)
    end
    closeAt = nil
    return
  end
  closeAt = GetEventSystemTime() + seconds
  ShowCloseLeft(math.floor(seconds))
end)

local closeTick = EventSystemTick
function EventSystemTick(now)
  if closeAt then
    local left = math.max(0, math.ceil(closeAt - now))
    if left == 0 then
      closeAt = nil
      Log_Log("Script", 100, "ServerCloseLeft 0")
      GameScript.AxAddSystemNotifyInfo("服务器正在关闭，请重新登录。", 0)
    elseif left < shownLeft and (left % 10 == 0 or left <= 5) then
      ShowCloseLeft(left)
    end
  end
  if closeTick then
    closeTick(now)
  end
end
