#include "AppResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerAtlasmithResources()
{
    Q_INIT_RESOURCE(atlasmith);
}

void initAppResources()
{
    static const bool registered = (registerAtlasmithResources(), true);
    Q_UNUSED(registered)
}
