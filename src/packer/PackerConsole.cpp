/*
 * Passes console messages to one installed function under a mutex, so calls never overlap; that
 * function must not call print() or install(), which would deadlock.
 */
#include "PackerConsole.h"

#include <QMutex>

namespace {
QMutex printerMutex;
PackerConsole::Printer& installedPrinter()
{
    static PackerConsole::Printer printer;
    return printer;
}
} // namespace

void PackerConsole::install(Printer printer)
{
    QMutexLocker lock(&printerMutex);
    installedPrinter() = std::move(printer);
}

void PackerConsole::print(int level, const QString& text)
{
    QMutexLocker lock(&printerMutex);
    if (installedPrinter())
        installedPrinter()(level, text);
}
