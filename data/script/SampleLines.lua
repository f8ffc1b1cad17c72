-- The line list sample "SampleLines.fcf", the ferry's timetable: a second into the world twelve
-- lines are added, one an hour with the boat's doing (every second the skin's odd line, the last
-- its selected line), the list scrolls smoothly to
-- the last line's bottom and logs its arrival (1110); a click on the touch box is logged (103).
local sampleLines = { at = nil }

RegisterEvent("ProcedureChanged", function(index)
  sampleLines.at = index == 3 and GetEventSystemTime() + 1 or nil
end)

local function OpenSampleLines()
  local G = GameScript
  local form = G.AxLuaLoadForm("SampleLines.fcf")
  Log_Log("Script", 100, "AxLuaLoadForm SampleLines.fcf " .. tostring(form))
  if form == 0 then
    return
  end
  AddSampleForm(form, nil, 3)
  local list = G.AxGetWindowChildByName(form, "SampleLinesList")
  local hours = { "×Ó", "³ó", "Òú", "Ã®", "³½", "ËÈ", "Îç", "Î´", "Éê", "ÓÏ", "Ðç", "º¥" }
  for i = 1, 12 do
    local line = G.AxLvAddNewLine(list, "Row")
    local text = G.AxGetWindowChildByName(line, "SampleLinesRowText")
    if text ~= 0 then
      G.AxSetWindowText(text, hours[i] .. "Ê±" .. (i % 2 == 0 and "¿¿°¶" or "Æôº½"))
    end
    if i == 12 then
      G.AxSetWindowProperty(line, "Image", "Frame.LineSelect")
    elseif i % 2 == 0 then
      G.AxSetWindowProperty(line, "Image", "Frame.LineOdd")
    end
  end
  G.AxLvRefresh(list, true)
  G.AxLvAutoScrollToItem(list, G.AxLvGetLineCount(list) - 1, false, 100)
  Log_Log("Script", 100, "SampleLines added " .. tostring(G.AxLvGetLineCount(list)))
  -- The first three hours as a data page, its last row read back through GetRow (a copy).
  local page = G.GuiLVDataPage()
  for i = 1, 3 do
    local row = G.GuiLVDataLine()
    row.Data = i
    row:AddCell(hours[i])
    row:AddCell(tostring(i))
    page:AddLine(row)
  end
  page:ChangeData(2, 1, "Style", "V5_Glob_TextLabel_Gray_Left")
  local last = page:GetRow(2)
  Log_Log("Script", 100, string.format("SampleLines page %d row 2 data %d cells %d cell %s", page:GetCount(), last.Data,
                                       last:GetColumnNum(), swig_type(page:GetCell(2, 1))))
end

-- The list's arrival and the touch box's click, by the window that posted them.
function SampleLines_OnMsg(msg)
  if msg.Msg == 1110 or msg.Msg == 103 then
    Log_Log("Script", 100, string.format("SampleLines_OnMsg %d %s", msg.Msg, GameScript.AxGetWindowName(msg.SrcWindowId)))
  end
  return GameScript.UMR_PASS
end

local previousTick = ScriptSampleTick
function ScriptSampleTick(now)
  if previousTick then
    previousTick(now)
  end
  if sampleLines.at and now >= sampleLines.at then
    sampleLines.at = nil
    OpenSampleLines()
  end
end
