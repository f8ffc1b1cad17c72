-- The interface's global resources: image names by index (0 to 101) for the fixed decorations
-- the widgets draw, and the interface settings the engine asks for at start.

UIGlobeRes = {
  [25] = "Frame.ButtonNormal", [26] = "Frame.ButtonHover", [27] = "Frame.ButtonPush", [28] = "Frame.ButtonDisable",
  [29] = "Frame.ButtonNormal",
  -- ground labels: hovered, normal, pressed and the two marked kinds
  [16] = "Frame.LabelHover", [17] = "Frame.Label", [18] = "Frame.LabelHover",
  [19] = "Frame.Label", [20] = "Frame.Label",
  -- the text caret
  [91] = "Frame.Caret", [92] = "Frame.Caret",
  -- rich edit boxes: the selection, then the normal, hover and pressed backgrounds
  [33] = "Frame.LineSelect",
  [93] = "Frame.Inset", [94] = "Frame.Inset", [95] = "Frame.Inset",
  -- pull-down bars: the bar, its highlight (open or hovered, drawn over the bar's content: the glow's
  -- clear middle keeps it readable), the icon's, point's, title's and rewards' backgrounds and the
  -- finished mark
  [52] = "Frame.TabOff", [56] = "Frame.Glow00", [54] = "Frame.Slot", [57] = "Frame.Inset",
  [59] = "Frame.Title", [60] = "Frame.BarBack", [61] = "Frame.CheckOn",
  -- the look-equipment panel's backgrounds: achievements and rules, goods
  [62] = "Frame.Tooltip", [65] = "Frame.Tooltip",
  -- the mini-map's unit icons by kind (77 + kind - 1): hostile NPCs, NPCs, players (family,
  -- camp, others), team mates, quest NPCs
  [77] = "MiniMap.Enemy", [78] = "MiniMap.Npc", [79] = "MiniMap.Player", [80] = "MiniMap.Player",
  [81] = "MiniMap.Player", [82] = "MiniMap.Mate", [83] = "MiniMap.Enemy", [84] = "MiniMap.Npc",
  [85] = "MiniMap.Npc", [86] = "MiniMap.Npc", [87] = "MiniMap.Npc", [88] = "MiniMap.Npc",
  -- the world map's path dot and enemy icon
  [76] = "MiniMap.Dot", [89] = "MiniMap.Enemy",
  -- list view line stripes: odd, even
  [100] = "Frame.LineOdd", [101] = "Frame.LineEven",
}

function LoadUIGlobeRes(index)
  return UIGlobeRes[index] or ""
end

function GetSuperLinkDefaultStyle()
  return "__UI_SLS"
end

local scrollbar = { DefaultWidth = 18 }
function AxGetScrollbarAttrib(key)
  return scrollbar[key]
end

-- Emoticons: number 1 cycles through the three flash frames of the common skin (its frames are
-- the prefix followed by 01, 02, ...).
local moods = { [1] = "Common.Fx" }
function AxGetMoodSize()
  return 1
end

function AxGetMoodResPath(index)
  return moods[index]
end

-- The goods buttons' frame animations: the skill bar's learn effect is the skin's gold edge light,
-- held; the equipment sets glow in the skin's two glow frames, faster the higher the set; the
-- auto-spell glow has no frames here.
local aniRes = {
  SkillLearnEffect = { Interval = 0.5, FrameCount = 1, ImageFile = "Frame.Learn" },
  EquipSetAni = { Interval = 0.6, FrameCount = 2, ImageFile = "Frame.Glow" },
  EquipSetAniLv1 = { Interval = 0.45, FrameCount = 2, ImageFile = "Frame.Glow" },
  EquipSetAniLv2 = { Interval = 0.3, FrameCount = 2, ImageFile = "Frame.Glow" },
  EquipSetAniLv3 = { Interval = 0.2, FrameCount = 2, ImageFile = "Frame.Glow" },
}
function AxUIGetAniRes(name, key, variant)
  local res = aniRes[name]
  if res == nil then return nil end
  return res[key]
end
