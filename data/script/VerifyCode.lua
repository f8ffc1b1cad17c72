-- The server's picture check: a picture ("VerifyChanged") opens the sample's small form with the
-- picture ("Dynamics.verify") and an edit box, and tells the server the box is shown; its button
-- sends the typed code, its close button puts it away; a pass closes the form. F7 (virtual key 118) in the world asks for a picture,
-- or puts the shown check away.

local KeyF7 = 118
local verify = { form = 0, input = 0, shown = false }

RegisterEvent("FormShow", function(name)
  if name == "SampleVerifyForm" then
    verify.shown = true
  end
end)

RegisterEvent("FormClose", function(name)
  if name == "SampleVerifyForm" then
    verify.shown = false
  end
end)

local function ShowVerify(shown)
  local G = GameScript
  if verify.form ~= 0 and G.AxGetWindowName(verify.form) ~= "SampleVerifyForm" then
    verify.form = 0
  end
  if shown and verify.form == 0 then
    local form = G.AxLuaLoadForm("SampleVerify.fcf")
    local input = form ~= 0 and G.AxGetWindowChildByName(form, "SampleVerifyInput") or 0
    if form == 0 or input == 0 then
      Log_Log("Script", 100, "SampleVerifyForm not built")
      return
    end
    verify.form, verify.input = form, input
  end
  if verify.form ~= 0 then
    if shown then
      G.AxSetWindowText(verify.input, "")
      G.AxOpenForm(verify.form)
      G.AxBringFormToTop(verify.form)
    else
      G.AxCloseForm(verify.form)
    end
    Log_Log("Script", 100, "SampleVerifyForm " .. tostring(shown))
  end
end

RegisterEvent("VerifyChanged", function(left, level, running)
  Log_Log("Script", 100, string.format("VerifyChanged %d %d %d", left, level, running))
  ShowVerify(true)
  GameScript.AxVerifyCodeUIPoped()
end)

RegisterEvent("VerifyPending", function()
  Log_Log("Script", 100, "VerifyPending")
end)

RegisterEvent("VerifyCommited", function()
  Log_Log("Script", 100, "VerifyCommited")
end)

RegisterEvent("VerifyFailed", function(ret)
  Log_Log("Script", 100, "VerifyFailed " .. tostring(ret))
end)

RegisterEvent("VerifyPass", function()
  Log_Log("Script", 100, "VerifyPass")
  ShowVerify(false)
end)

-- Its button sends the code in the box.
function SampleVerify_OnMsg(msg)
  local G = GameScript
  if msg.Msg == G.UIMSG_BUTTON_CLICK and G.AxGetWindowName(msg.SrcWindowId) == "SampleVerifyCommit" then
    local code = tostring(G.AxGetWindowText(verify.input) or "")
    Log_Log("Script", 100, "SampleVerify commit " .. code)
    G.AxVerifyCodeCommitCode(code)
    return G.UMR_HANDLE
  end
  -- The close button puts the check away; the server asks again when it wants an answer.
  if msg.Msg == G.UIMSG_BUTTON_CLICK and G.AxGetWindowName(msg.SrcWindowId) == "SampleVerifyClose" then
    ShowVerify(false)
    return G.UMR_HANDLE
  end
  return G.UMR_PASS
end

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF7 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    if verify.shown then
      ShowVerify(false)
      return true
    end
    Log_Log("Script", 100, "AxVerifyCodeRequire")
    GameScript.AxVerifyCodeRequire()
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end
