-- The sample's farm: when the mate's stall opens, his farm is asked for by his id, and at the
-- sample map's notice 2 the role's own farm; the answer ("FarmDataRsp") is logged with each land,
-- the tree and the first mount, and told as a system notice.
local asked = false

RegisterEvent("GTSNotify_1001_2", function()
  GameScript.RequestFarmData(GameScript.AxGetRoleId(), "")
  Log_Log("Script", 100, "RequestFarmData own")
end)

RegisterEvent("PitchBuyOpen", function()
  if asked then
    return
  end
  asked = true
  GameScript.RequestFarmData(GameScript.AxIdType(0x10000, 0x456), "")
  Log_Log("Script", 100, "RequestFarmData mate")
end)

local StatusNames = { [0] = "荒地", [1] = "空地", [2] = "生长中", [3] = "已成熟" }

RegisterEvent("FarmDataRsp", function(ret, farm)
  if not farm then
    Log_Log("Script", 100, "FarmDataRsp " .. tostring(ret) .. " without a farm")
    return
  end
  Log_Log("Script", 100, string.format("FarmDataRsp %d %s lands %d power %d", ret, farm.famerName, farm.landNum,
                                       farm.power))
  local ripe = 0
  for i = 0, farm.landNum - 1 do
    local land = farm:getLandData(i)
    if land.status == 3 then
      ripe = ripe + 1
    end
    Log_Log("Script", 100, string.format("FarmLand %d %s seed %d output %d stolen %d", i,
                                         StatusNames[land.status] or tostring(land.status), land.seedId,
                                         land.allOutput, land.stolenTimes))
  end
  local tree = farm:getSpecialCropData(0)
  Log_Log("Script", 100, string.format("FarmTree seed %d status %d", tree.seedId, tree.cropStatus))
  Log_Log("Script", 100, "FarmMount " .. GameScript.AxGetPlayerMountInfo(0).Name)
  if ret == 0 then
    GameScript.AxAddSystemNotifyInfo(string.format("%s的农场：%d块地，%d块已成熟。", farm.famerName, farm.landNum, ripe), 0)
  end
end)
