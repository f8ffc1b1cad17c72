// The least forms of the framework's own widget classes and services.
#include "ui/framework/GeForm.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/framework/GeUILayoutBuilder.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeValueText.h"

#include <algorithm>

const GeWindowClass GeButtonBase::ms_kClass = {"GeButtonBase", &GeWindow::ms_kClass};

