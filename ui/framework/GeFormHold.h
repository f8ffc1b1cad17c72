// Forms held back from the screen: a held form keeps its flags (shown, enabled, where it stands)
// as its own code sets them, but is neither drawn nor reached by the mouse until it is let go.
// A form is named by its registration, so a window given its handle later is never held.
#pragma once

class GeWindow;

void GeHoldForm(GeWindow* form, bool held);
bool GeIsFormHeld(const GeWindow* form);
