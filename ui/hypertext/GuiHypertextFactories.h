// The hypertext widgets' factories; the game layer's widget hook calls this after the standard
// widgets are registered.
#pragma once

class GeWindowFactoryRegistry;

void RegisterHypertextFactories(GeWindowFactoryRegistry* registry);
