-- The sample's mailbox. 0 (virtual key 48) switches the mailbox panel "MailInbox.fcf" (the first
-- mail's sender and title, its content and attachments once read; its close button closes it) and
-- reads the first mail; Q takes
-- the first mail's first attachment into the bag. The panel follows every list change
-- ("AxUpdateMailList"); a read or a take asked for before its mail is there goes out when it comes.
-- E answers the first mail's sender with a mail of thanks that carries the taken goods back, and
-- logs the friends by level.
local KeyZero = 48
local KeyQ = 81
local KeyE = 69
local inbox = { form = 0, open = false, readAsked = false, takeWanted = false, taken = false }

-- Reads the first mail once the panel is open; takes its first attachment once it is read and
-- the take was asked for.
local function NextMailStep()
  local G = GameScript
  if G.ZQMailSystem_GetMailCount() < 1 then
    return
  end
  local mail = G.ZQMailSystem_GetMail(0)
  if inbox.open and not inbox.readAsked and not mail.bReadyed then
    inbox.readAsked = true
    Log_Log("Script", 100, "MailRead " .. tostring(G.ZQMailSystem_ReadMail(mail.ullMail_id)))
  end
  if inbox.takeWanted and not inbox.taken and mail.bReadyed and mail.chAcce_num > 0 then
    inbox.taken = true
    inbox.goodsId = G.GetItemServerId(mail:GetAcce(0))
    Log_Log("Script", 100, "MailTake " .. tostring(G.ZQMailSystem_UpdateMail(mail.ullMail_id, G.AxIdType(0, 0), 0, 0)))
  end
end

-- The friends from the highest level down.
function LogFriendsByLevel()
  local G = GameScript
  local count = G.ZQRelationSystem_GetFriendCount()
  local line = "FriendsByLevel " .. count
  for i = 0, count - 1 do
    line = line .. " " .. tostring(G.ZQRelationSystem_GetFriendName(i, G.fst_Lv, true)) .. " " ..
      G.ZQRelationSystem_GetFriendLv(i, G.fst_Lv, true)
  end
  Log_Log("Script", 100, line)
end

local function MailLine(mail)
  return string.format("%s：%s", mail.szSender_name, mail.szTitle)
end

local function FillInbox()
  local G = GameScript
  if inbox.form == 0 then
    return
  end
  local head, body = "", "没有邮件"
  if G.ZQMailSystem_GetMailCount() > 0 then
    local mail = G.ZQMailSystem_GetMail(0)
    head = MailLine(mail)
    body = string.format("%s 附件%d", mail.szContent, mail.chAcce_num)
  end
  local headText = G.AxGetWindowChildByName(inbox.form, "MailInboxHead")
  if headText ~= 0 then
    G.AxSetWindowText(headText, head)
  end
  local bodyText = G.AxGetWindowChildByName(inbox.form, "MailInboxBody")
  if bodyText ~= 0 then
    G.AxSetWindowText(bodyText, body)
  end
end

function AxUpdateMailList()
  local G = GameScript
  local count = G.ZQMailSystem_GetMailCount()
  if count > 0 then
    local mail = G.ZQMailSystem_GetMail(0)
    Log_Log("Script", 100, string.format("AxUpdateMailList %d %s read %s acce %d first %d valid %s", count,
                                         MailLine(mail), tostring(mail.bReadyed), mail.chAcce_num, mail:GetAcce(0),
                                         tostring(mail:isValid())))
  else
    Log_Log("Script", 100, "AxUpdateMailList 0")
  end
  FillInbox()
  NextMailStep()
end

function AxInBoxSwitchPanel()
  local G = GameScript
  if inbox.form == 0 then
    inbox.form = G.AxLuaLoadForm("MailInbox.fcf")
    Log_Log("Script", 100, "AxLuaLoadForm MailInbox.fcf " .. tostring(inbox.form))
  end
  if inbox.form == 0 then
    return
  end
  inbox.open = not inbox.open
  if not inbox.open then
    G.AxCloseForm(inbox.form)
    Log_Log("Script", 100, "AxInBoxSwitchPanel closed")
    return
  end
  FillInbox()
  G.AxOpenForm(inbox.form)
  Log_Log("Script", 100, "AxInBoxSwitchPanel open")
  NextMailStep()
end

-- The panel's close button puts it away as 0 does.
function MailInbox_OnMsg(msg)
  local G = GameScript
  if msg.Msg == G.UIMSG_BUTTON_CLICK and G.AxGetWindowName(msg.SrcWindowId) == "MailInboxClose" then
    if inbox.open then
      AxInBoxSwitchPanel()
    end
    return G.UMR_HANDLE
  end
  return G.UMR_PASS
end

-- The sample's game runs no test server: the mailbox is usable there.
local previousCheck = CheckUseableInGTS
function CheckUseableInGTS(name)
  if name == "MAIL" then
    return true
  end
  if previousCheck then
    return previousCheck(name)
  end
  return false
end

function AxHideWritePanel()
  Log_Log("Script", 100, "AxHideWritePanel")
end

function AxSetNearNpc(value)
  Log_Log("Script", 100, "AxSetNearNpc " .. tostring(value))
end

RegisterEvent("ProcedureChanged", function(index)
  inbox = { form = 0, open = false, readAsked = false, takeWanted = false, taken = false }
end)

local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  local G = GameScript
  if event and G and G.AxGetCurProcedure() == 3 then
    if event.eKey == KeyZero then
      G.AxShowMailPanel()
      return true
    end
    if event.eKey == KeyE then
      local sent = 0
      if G.ZQMailSystem_GetMailCount() > 0 then
        local mail = G.ZQMailSystem_GetMail(0)
        -- The goods taken from the mail go back with the answer.
        G.ZQMailSystem_ClearSendAffix()
        if inbox.goodsId then
          G.ZQMailSystem_AddSendAffix(inbox.goodsId)
        end
        sent = G.ZQMailSystem_WriteMail(1, mail.szSender_name, "回复：" .. mail.szTitle, "谢谢", G.AxIdType(0, 0), mail.ullMail_id)
      end
      Log_Log("Script", 100, "MailWrite " .. tostring(sent))
      LogFriendsByLevel()
      return true
    end
    if event.eKey == KeyQ then
      inbox.takeWanted = true
      NextMailStep()
      return true
    end
  end
  if previous then
    return previous(event)
  end
end
