/*
 * Keeps the recent-files list in the settings, newest first, and mirrors it in a fixed set of menu
 * actions. addFile() rewrites the stored list and then refreshes the actions of all live
 * providers, so the menus of other windows follow at once.
 */
#include "GRecentFileProvider.h"
#include "settings/core/GSettings.h"
#include "gtools/widgets/action/GAction.h"

#include <QFileInfo>
#include <QMenu>

namespace {

const char* const RecentFileListKey = "recentFileList";

QList<GRecentFileProvider*>& liveProviders()
{
    static QList<GRecentFileProvider*> providers;
    return providers;
}

} // namespace

GRecentFileProvider::GRecentFileProvider()
{
    for (int i = 0; i < MaxEntries; ++i) {
        auto* action = new GAction(this);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &GRecentFileProvider::openRecentFile);
        m_actions.append(action);
    }
    liveProviders().append(this);
}

GRecentFileProvider::~GRecentFileProvider()
{
    liveProviders().removeAll(this);
}

QStringList GRecentFileProvider::storedFiles()
{
    return GSettings().value(QLatin1String(RecentFileListKey)).toStringList();
}

void GRecentFileProvider::refreshActions(const QStringList& files)
{
    const QStringList shown = files.isEmpty() ? storedFiles() : files;
    const int count = qMin(shown.size(), int(MaxEntries));
    for (int i = 0; i < count; ++i) {
        GAction* action = m_actions.at(i);
        // The text shows only the file name, so the full path travels in the action's data:
        // /art/a.txt in first place reads "&1 a.txt".
        action->setText(tr("&%1 %2").arg(i + 1).arg(QFileInfo(shown.at(i)).fileName()));
        action->setData(shown.at(i));
        action->setVisible(true);
    }
    for (int i = count; i < MaxEntries; ++i)
        m_actions.at(i)->setVisible(false);
}

void GRecentFileProvider::addToMenu(QMenu* menu)
{
    refreshActions();
    // All actions are added, hidden ones too, so later refreshes fill the menu without rebuilding
    // it.
    for (GAction* action : qAsConst(m_actions))
        menu->addAction(action);
}

QString GRecentFileProvider::mostRecentFile() const
{
    const QStringList files = storedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void GRecentFileProvider::addFile(const QString& fileName)
{
    QStringList files = storedFiles();
    // Removing first moves a known file to the front instead of listing it twice: a, b, c plus c
    // gives c, a, b.
    files.removeAll(fileName);
    files.prepend(fileName);
    while (files.size() > MaxEntries)
        files.removeLast();
    GSettings().setValue(QLatin1String(RecentFileListKey), files);

    for (GRecentFileProvider* provider : qAsConst(liveProviders()))
        provider->refreshActions(files);
    emit fileListRefreshed();
}

void GRecentFileProvider::openRecentFile()
{
    if (auto* action = qobject_cast<GAction*>(sender()))
        emit loadFile(action->data().toString());
}
