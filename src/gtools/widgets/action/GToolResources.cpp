#include "GToolResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerToolBundles()
{
    Q_INIT_RESOURCE(gtools_action);
}

void initToolResources()
{
    static std::once_flag once;
    std::call_once(once, registerToolBundles);
}
