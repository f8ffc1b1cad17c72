-- The achievement book's category pages: one page (tab "AxAchPageTab1") with the sample
-- achievements' category (10) and the hidden achievements (34), whose button shows once one of
-- them is listed.
local AchPages = {
  {tab = "AxAchPageTab1", window = "AxAchPage1", pulldown = "AxAchPage1Pulldown", hide = 2,
   categories = {{id = 10, window = "AxAchPage1Cat1"}, {id = 34, window = "AxAchPage1Cat2"}}},
}

function GetAchAllPagesCount()
  return #AchPages
end

function GetAchPageHasHide(page)
  return AchPages[page] ~= nil and AchPages[page].hide ~= nil
end

function GetAchPageCount(page)
  return AchPages[page] and #AchPages[page].categories or 0
end

function GetAchHidePageIndex(page)
  return AchPages[page] and AchPages[page].hide or 0
end

function GetAchPageCategoryID(page, category)
  local p = AchPages[page]
  local c = p and p.categories[category]
  return c and c.id or 0
end

function GetAchPageCategoryWindow(page, category)
  local p = AchPages[page]
  local c = p and p.categories[category]
  return c and c.window or ""
end

function GetAchPageWindowName(page)
  return AchPages[page] and AchPages[page].window or ""
end

function GetAchPagePulldownName(page)
  return AchPages[page] and AchPages[page].pulldown or ""
end

function GetAchPageTabName(page)
  return AchPages[page] and AchPages[page].tab or ""
end

RegisterEvent("AchvMurmurBtnClick", function(id)
  Log_Log("Script", 100, "AchvMurmurBtnClick " .. tostring(id))
end)
