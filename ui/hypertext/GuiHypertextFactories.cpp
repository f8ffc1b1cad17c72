#include "ui/hypertext/GuiHypertextFactories.h"

#include "ui/framework/GeWindowFactoryRegistry.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GeUIMood.h"

void RegisterHypertextFactories(GeWindowFactoryRegistry* registry) {
  if (!registry) return;
  registry->Register(GeUIMoodFactory::Instance());
  registry->Register(GeUILinkCakeFactory::Instance());
}
