#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class GAction;
class QMenu;

// The five most recently opened or saved documents, kept in the preference store under
// "recentFileList" and offered as five menu actions. Every live provider shows the same
// list: adding a file through one of them refreshes them all.
class GRecentFileProvider : public QObject
{
    Q_OBJECT

public:
    static const int MaxEntries = 5;

    GRecentFileProvider();
    ~GRecentFileProvider() override;

    void refreshActions(const QStringList& files = QStringList());
    void addToMenu(QMenu* menu);
    QString mostRecentFile() const;
    void addFile(const QString& fileName);

    QList<GAction*> actions() const { return m_actions; }
    static QStringList storedFiles();

signals:
    void loadFile(const QString& fileName);
    void fileListRefreshed();

public slots:
    void openRecentFile();

private:
    QList<GAction*> m_actions;
};
