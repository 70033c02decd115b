/*
 * Hands out the process-wide launcher: the replacement while one is set, which must outlive its
 * use, otherwise a D-Bus launcher created on first use.
 */
#include "GFileManagerLauncher.h"
#include "GDBusFileManagerLauncher.h"

namespace {
GFileManagerLauncher* replacement = nullptr;
}

GFileManagerLauncher::~GFileManagerLauncher() = default;

GFileManagerLauncher& GFileManagerLauncher::instance()
{
    static GDBusFileManagerLauncher standard;
    return replacement ? *replacement : standard;
}

void GFileManagerLauncher::setInstance(GFileManagerLauncher* launcher)
{
    replacement = launcher;
}
