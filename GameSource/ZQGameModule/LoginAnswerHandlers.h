// The selection layer's start over the login answer's role list (the login handlers live in
// GameSource/ZQGameLib/handlers/LoginHandlers.h).
#pragma once

// The selection layer's start: the role list's first role on its career's character (nothing
// without roles or a loaded scene).
void ShowFirstListedRole();
