/*
 * Puts the shared factory instances of the hypertext widgets into the window factory registry it
 * is given. It keeps no state of its own and makes the calls in one fixed sequence. A widget type
 * added to this group needs both its header above and its own Register call below.
 */
#include "ui/hypertext/GuiHypertextFactories.h"

#include "ui/framework/GeWindowFactoryRegistry.h"
#include "ui/hypertext/GeFadeRichText.h"
#include "ui/hypertext/GeLinkText.h"
#include "ui/hypertext/GeMultiEditbox.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GeUIMood.h"
#include "ui/hypertext/GeUIRichEditbox.h"
#include "ui/hypertext/GuiListview.h"
#include "ui/hypertext/GuiListviewEx.h"
#include "ui/hypertext/GuiRichText.h"
#include "ui/hypertext/GuiTouchBox.h"

void RegisterHypertextFactories(GeWindowFactoryRegistry* registry) {
  // With no registry the call does nothing, so none of these factories becomes registered.
  if (!registry) return;
  registry->Register(GeLinkTextFactory::Instance());
  registry->Register(GeMultiEditboxFactory::Instance());
  registry->Register(GeUIMoodFactory::Instance());
  registry->Register(GeUILinkCakeFactory::Instance());
  registry->Register(GeUIRichEditboxFactory::Instance());
  registry->Register(GuiRichTextFactory::Instance());
  registry->Register(GeRichTextFactory::Instance());
  registry->Register(GeFadeRichTextFactory::Instance());
  registry->Register(GuiListviewItemFactory::Instance());
  registry->Register(GuiListviewFactory::Instance());
  registry->Register(GuiListviewExFactory::Instance());
  registry->Register(GuiTouchBoxFactory::Instance());
}
