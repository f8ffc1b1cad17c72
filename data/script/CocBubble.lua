-- The escort carriage's place (5111): its text, the position link converted, is said in a bubble
-- over the role's head (the link shows its text, the cells in brackets).
function AddCocBubble(text)
  local G = GameScript
  Log_Log("Script", 100, "AddCocBubble " .. tostring(text))
  if text and text ~= "" then
    G.AxAddBubble(text, G.AxGetRoleId())
  end
end
