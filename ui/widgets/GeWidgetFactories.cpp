#include "ui/widgets/GeWidgetFactories.h"

#include "ui/framework/GeWindowFactoryRegistry.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeFarmButton.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeImageButton.h"
#include "ui/widgets/GeRadioButton.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeStaticText.h"
#include "ui/widgets/GeTestWindow.h"
#include "ui/widgets/GeUIButton.h"
#include "ui/widgets/GeWebBrowserWindow.h"
#include "ui/widgets/GuiVideo.h"

void RegisterWidgetFactories(GeWindowFactoryRegistry* registry) {
  if (!registry) return;
  registry->Register(GeTestWindowFactory::Instance());
  registry->Register(GeStaticTextFactory::Instance());
  registry->Register(GeStaticImageFactory::Instance());
  registry->Register(GeButtonFactory::Instance());
  registry->Register(GeCheckboxFactory::Instance());
  registry->Register(GeUIButtonFactory::Instance());
  registry->Register(GeMouseAdapterFactory::Instance());
  registry->Register(GeImageButtonFactory::Instance());
  registry->Register(GeRadioButtonFactory::Instance());
  registry->Register(GeUICheckboxFactory::Instance());
  registry->Register(GuiVideoFactory::Instance());
  registry->Register(GeWebBrowserWindowFactory::Instance());
  // goods button and farm plot
  registry->Register(GeGoodsButtonFactory::Instance());
  registry->Register(GeFarmButtonFactory::Instance());
}
