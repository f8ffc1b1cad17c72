// The standard widgets' factories, registered under their type names.
#pragma once

class GeWindowFactoryRegistry;

void RegisterWidgetFactories(GeWindowFactoryRegistry* registry);
