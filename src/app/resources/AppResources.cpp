#include "AppResources.h"

#include "gtools/widgets/action/GToolResources.h"
#include "gtools/widgets/simple/GWidgetPictures.h"

#include <QtGlobal>

static void registerBundle()
{
    Q_INIT_RESOURCE(atlasmith);
}

void initAppResources()
{
    static const bool registered = (registerBundle(), true);
    Q_UNUSED(registered);
    initToolResources();
    initWidgetPictures();
}
