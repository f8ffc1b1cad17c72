-- The chat window's lines: each chat line received is shown in the chat form's text (hidden until
-- the first line; the newest last, eight kept), its links clickable. A click on a link (2001) opens what it names: an item
-- (type 2 equipment, 3 goods) in the look-equipment panel beside the worn pieces.

local chatLines = {}
local kChatLinesKept = 8

local recvChat = OnNetEvent_Chat_RecvChat
function OnNetEvent_Chat_RecvChat(channel, sender, name, career, source, receiver, receiverName, receiverCareer, text,
                                  subtype)
  recvChat(channel, sender, name, career, source, receiver, receiverName, receiverCareer, text, subtype)
  local G = GameScript
  local content = G.AxGetWindow("ChatContent")
  if content == 0 or text == nil or text == "" then
    return
  end
  chatLines[#chatLines + 1] = text
  if #chatLines > kChatLinesKept then
    table.remove(chatLines, 1)
  end
  G.AxSetWindowText(content, table.concat(chatLines, "<br>"))
  G.AxSetWindowVisible(content, true)
  Log_Log("Script", 100, "ChatContent " .. #chatLines .. " lines")
end

-- The chat's input line: Enter (with no box holding the keyboard) shows it and gives it the
-- keyboard; Enter in it sends the line (an action's command word or a GM line as such, any other
-- text as chat) and leaves it; Escape leaves it too.
local kChatSendType = 1

function OpenChatInput()
  local G = GameScript
  local input = G.AxGetWindow("ChatInput")
  if input == 0 then
    return false
  end
  G.AxSetWindowVisible(input, true)
  G.AxSetFocusWindow(input)
  Log_Log("Script", 100, "ChatInput opened")
  return true
end

local function SendChatInput(input)
  local G = GameScript
  local text = G.AxGetWindowText(input) or ""
  if text ~= "" and not G.CheckActionKeyword(text) and not G.AxCheckGMCommand(text) then
    G.AxDoSendChatMessage(text, kChatSendType, G.AxIdType(0, 0), "")
  end
  Log_Log("Script", 100, "ChatInput sent '" .. text .. "'")
  G.AxSetWindowText(input, "")
  G.AxSetWindowVisible(input, false)
  G.AxSetFocusWindow(0)
end

local kLinkClick = 2001
local kEditEnter = 1902
function AxChat_RecvUIMessage(msg, src, dest, data, wParam, lParam, form)
  if msg == kEditEnter then
    local input = GameScript.AxGetWindow("ChatInput")
    if input ~= 0 and src == input then
      SendChatInput(input)
      return 1
    end
    return 0
  end
  if msg ~= kLinkClick then
    return 0
  end
  local G = GameScript
  local kind = G.AxGetSuperLinkType(src)
  local linkData = G.AxGetSuperLinkData(src)
  Log_Log("Script", 100, "ChatLinkClick " .. tostring(kind) .. " " .. tostring(linkData))
  if linkData == nil then
    return 1
  end
  if kind == 2 then
    G.AxOnChatSuperLinkClick_Equip(linkData)
  elseif kind == 3 then
    G.AxOnChatSuperLinkClick_Goods(linkData)
  end
  return 1
end
