-- The characters' looks: the model folders and module names the appearance builders ask for.

-- The folder of a career's characters for n = gender + 1 (1 to 4): every sample role is the
-- "Hero" of the "Actor" folder. Other numbers (module names, the creation scene's items) have
-- no answer yet.
function ZQGetChaPrimaryModuleEx(career, n)
  if n >= 1 and n <= 4 then
    return "Hero"
  end
  return nil
end
