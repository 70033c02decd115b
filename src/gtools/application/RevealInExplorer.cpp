/*
 * Finds the folder that belongs to a path and asks the shared file manager launcher to show it,
 * handing over a fallback that opens the folder.
 */
#include "RevealInExplorer.h"
#include "GFileManagerLauncher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

void revealInExplorer(QWidget*, const QString& path)
{
    const QFileInfo info(path);
    GFileManagerLauncher& launcher = GFileManagerLauncher::instance();
    // For /a/b.txt this is /a, for a directory its own path; a path that does not exist counts as
    // a file.
    const QUrl folder = QUrl::fromLocalFile(info.isDir() ? info.absoluteFilePath()
                                                         : info.absolutePath());
    // The launcher outlives the call; the instance is looked up again when it fails.
    const auto openFolder = [folder] { GFileManagerLauncher::instance().openFolder(folder); };
    if (info.isDir())
        launcher.showFolder(folder, openFolder);
    else
        launcher.showItem(QUrl::fromLocalFile(info.absoluteFilePath()), openFolder);
}

QString revealInExplorerText()
{
    return QCoreApplication::translate("GFileManager", "Show in File Manager");
}
