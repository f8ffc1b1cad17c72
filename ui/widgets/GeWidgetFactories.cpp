#include "ui/widgets/GeWidgetFactories.h"

#include "ui/framework/GeWindowFactoryRegistry.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeCanvasWindow.h"
#include "ui/widgets/GeEffectImage.h"
#include "ui/widgets/GePickGoodEffect.h"
#include "ui/widgets/GeFarmButton.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeImageButton.h"
#include "ui/widgets/GeRadioButton.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeStaticText.h"
#include "ui/widgets/GeTestWindow.h"
#include "ui/widgets/GeUIButton.h"
#include "ui/widgets/GeWebBrowserWindow.h"
// scroll bars, lists, menus and combo boxes
#include "ui/widgets/GeUIBox.h"
#include "ui/widgets/GeUICombox.h"
#include "ui/widgets/GeUIListbox.h"
#include "ui/widgets/GeUIMenu.h"
#include "ui/widgets/GeUIScrollBar.h"
#include "ui/widgets/GeUIThumbButton.h"
#include "ui/widgets/GuiVideo.h"
// animations, progress, buffs, cool-downs, links and tick bars
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeBuffGegion.h"
#include "ui/widgets/GeCooldown.h"
#include "ui/widgets/GeLink.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeUITickbar.h"
// NIF model windows and art fonts
#include "ui/widgets/GeUINif.h"
#include "ui/widgets/GeUINifArtFont.h"
// list views, tree views, tree lists and count-down timers
#include "ui/widgets/GeCountDown.h"
#include "ui/widgets/GeListview.h"
#include "ui/widgets/GeTreeList.h"
#include "ui/widgets/GeUITTreeView.h"
// pull-down lists and category buttons
#include "ui/widgets/GeCategoryButton.h"
#include "ui/widgets/GeUIPulldown.h"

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
  // scroll bars, lists, menus and combo boxes
  registry->Register(GeUIThumbButtonFactory::Instance());
  registry->Register(GeUIScrollBarFactory::Instance());
  registry->Register(GeUIListboxFactory::Instance());
  registry->Register(GeUIMenuFactory::Instance());
  registry->Register(GeUIComboxFactory::Instance());
  registry->Register(GeUIBoxFactory::Instance());
  // interface effects
  registry->Register(GeEffectImageFactory::Instance());
  registry->Register(GePickGoodEffectFactory::Instance());
  // goods button and farm plot
  registry->Register(GeGoodsButtonFactory::Instance());
  registry->Register(GeFarmButtonFactory::Instance());
  // animations, progress, buffs, cool-downs, links and tick bars
  registry->Register(GeAniImageFactory::Instance());
  registry->Register(GeProgressFactory::Instance());
  registry->Register(GeProgressBarFactory::Instance());
  registry->Register(GeBuffGegionFactory::Instance());
  registry->Register(GeCooldownFactory::Instance());
  registry->Register(GeLinkFactory::Instance());
  registry->Register(GeUITickbarFactory::Instance());
  // NIF model windows and art fonts
  registry->Register(GeUINifFactory::Instance());
  registry->Register(GeUINifArtFontFactory::Instance());
  registry->Register(GeUINifArtFontPoolFactory::Instance());
  registry->Register(GeUINifArtTipFactory::Instance());
  // list views, tree views, tree lists and count-down timers
  registry->Register(GeListviewFactory::Instance());
  registry->Register(GeTreeListFactory::Instance());
  registry->Register(GeLCDFactory::Instance());
  registry->Register(GeCountDownFactory::Instance());
  registry->Register(GeUITTreeViewNodeFactory::Instance());
  registry->Register(GeUITTreeViewFactory::Instance());
  // the canvas window
  registry->Register(GeCanvasWindowFactory::Instance());
  // pull-down lists and category buttons
  registry->Register(GeUIPulldownBarFactory::Instance());
  registry->Register(GeUIPulldownFactory::Instance());
  registry->Register(GeCategoryButtonFactory::Instance());
}
