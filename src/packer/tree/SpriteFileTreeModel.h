#pragma once

#include "SpriteBranchNode.h"

#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class Abortable;
class Settings;
class SpriteImageNode;

// The sprite source tree: the files, smart folders and Flash movies of a project's file
// list with everything found inside them. The packing engine keeps one from job to job
// so that unchanged files are not read again.
class SpriteFileTreeModel : public QObject
{
    Q_OBJECT

public:
    explicit SpriteFileTreeModel(QObject* parent = nullptr);
    ~SpriteFileTreeModel() override;

    // Rebuilds the tree from the settings' file list, ignore patterns and rename rules.
    // Throws Error 36 for a malformed rename rule or a Flash movie without GUI.
    void update(const Settings* settings);
    // Loads what changed; loadingDone() follows from the event loop. Flash movies still
    // loading when the job is aborted stop early and are loaded again by the next load.
    void load(const Abortable* job = nullptr);

    QList<SpriteImageNode*> imageNodes();
    QString fileKeys();
    // The entries of the file list (absolute paths, in tree order) below which no image was
    // loaded: an empty folder, a folder without readable images, a file that failed to load.
    QStringList entriesWithoutImages();
    SpriteBranchNode* root() { return &m_root; }

    bool tryLock() { return m_mutex.tryLock(); }
    void unlock() { m_mutex.unlock(); }

    // Whether a Unix-style wildcard matches the whole text ('*' also matches '/').
    static bool wildcardMatches(const QString& pattern, const QString& text);

signals:
    void loadingDone();
    void activity(int level, const QString& message);

public slots:
    void allFlashLoaded();

private:
    SpriteTreeNode* addFile(const QFileInfo& file, const QString& prefix, SpriteBranchNode* parent);
    static QSet<QString> readableExtensionSet();
    static bool hasSuffixIn(const QString& fileName, const QSet<QString>& suffixes);
    SpriteBranchNode* addFolder(const QString& path, const QString& prefix, SpriteBranchNode* parent, bool nested);
    QString applyRenameRules(const QString& name) const;
    bool isIgnored(const QString& absolutePath) const;
    void releasePrunedNodes();

    QMutex m_mutex;
    const Settings* m_settings = nullptr;
    SpriteBranchNode m_root;
    // Canonical paths of the folders being scanned, so that links cannot make a loop.
    QSet<QString> m_scanChain;
    // Unlinked nodes, freed once no load can still refer to them.
    QList<SpriteTreeNode*> m_pruned;
    bool m_flashLoading = false;
};
