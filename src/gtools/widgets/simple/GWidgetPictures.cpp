/*
 * Registers the compiled-in picture resources once, on the first call.
 */
#include "GWidgetPictures.h"

#include <QtGlobal>

static void registerBundle()
{
    Q_INIT_RESOURCE(gtoolswidgets);
}

void initWidgetPictures()
{
    static const bool registered = (registerBundle(), true);
    Q_UNUSED(registered);
}
