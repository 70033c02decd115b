/*
 * Keeps a tree of folders, image files and Flash movies in step with the file list and loads their
 * images. update() clears the seen flags, scans the entries while reusing known nodes, unlinks
 * what was not met and marks repeated names. load() then reads changed files in parallel and
 * starts the Flash movies, and loadingDone() follows later through the event loop. A mutex guards
 * the tree during both steps. Unlinked nodes wait in m_pruned until a load() finds no Flash load
 * under way.
 */
#include "SpriteFileTreeModel.h"

#include "LoadFlashVisitor.h"
#include "imagelib/ImageLoader.h"
#include "imagelib/ParallelMap.h"
#include "LoadSpriteVisitor.h"
#include "MarkDuplicatedVisitor.h"
#include "packer/PackerConsole.h"
#include "PruneUnseenSeenVisitor.h"
#include "packer/ReadableImageExtensions.h"
#include "ResetSeenVisitor.h"
#include "SpriteCollectVisitor.h"
#include "SpriteFileNode.h"
#include "SpriteFlashNode.h"
#include "SpriteFolderNode.h"
#include "SpriteHashVisitor.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <vector>

SpriteFileTreeModel::SpriteFileTreeModel(QObject* parent)
    : QObject(parent)
    , m_root(QString(), QString(), FileData())
{
}

SpriteFileTreeModel::~SpriteFileTreeModel()
{
    // The root frees the linked nodes; these were unlinked from it and have no other owner.
    qDeleteAll(m_pruned);
}

void SpriteFileTreeModel::update(const Settings* settings)
{
    QMutexLocker lock(&m_mutex);
    // Kept because isIgnored() and applyRenameRules() read it during the scan. An exception from
    // there skips the pruning below, so nodes not yet reached stay in the tree.
    m_settings = settings;
    ResetSeenVisitor reset;
    m_root.accept(&reset);

    const QStringList entries = settings->fileList().toStringList();
    for (const QString& entry : entries) {
        const QFileInfo info(entry);
        SpriteTreeNode* node = info.isDir() ? addFolder(info.absoluteFilePath(), QString(), &m_root, false)
                                            : addFile(info, QString(), &m_root);
        if (node)
            node->setInFileList(true);
    }

    PruneUnseenSeenVisitor prune;
    m_root.accept(&prune);
    // Not freed here, since a running Flash load may still use them.
    m_pruned += prune.pruned;
    // Runs after the pruning, so a file that is gone cannot cause a warning.
    MarkDuplicatedVisitor duplicates;
    m_root.accept(&duplicates);
}

bool SpriteFileTreeModel::wildcardMatches(const QString& pattern, const QString& text)
{
    QString expression;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            expression += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            expression += QLatin1Char('.');
        } else if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            // A backslash makes the next character literal, so "\*" matches a star. A backslash at
            // the very end falls through to the last branch and stands for itself.
            expression += QRegularExpression::escape(QString(pattern.at(++i)));
        } else if (c == QLatin1Char('[')) {
            const int end = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) {
                // Without a closing bracket the opening one is an ordinary character.
                expression += QLatin1String("\\[");
                continue;
            }
            QString set = pattern.mid(i + 1, end - i - 1);
            // The wildcard negation "[!a-c]" becomes "[^a-c]".
            if (set.startsWith(QLatin1Char('!')))
                set[0] = QLatin1Char('^');
            expression += QLatin1Char('[') + set.replace(QLatin1String("\\"), QLatin1String("\\\\")) + QLatin1Char(']');
            // Continues after the closing bracket, which the loop's increment steps over.
            i = end;
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    const QRegularExpression regex(QRegularExpression::anchoredPattern(expression));
    // An expression that the regex engine rejects matches nothing and raises no error.
    return regex.isValid() && regex.match(text).hasMatch();
}

// Patterns are held against the full path: "*.png" matches "/x/a.png", while "a.png" alone does
// not.
bool SpriteFileTreeModel::isIgnored(const QString& absolutePath) const
{
    const QStringList patterns = m_settings->ignoreFileList();
    for (const QString& pattern : patterns) {
        if (wildcardMatches(pattern, absolutePath)) {
            PackerConsole::print(2, QStringLiteral("Ignoring file due to --ignore-files: %1").arg(absolutePath));
            return true;
        }
    }
    return false;
}

// Rules apply in list order, each to the result of the one before: "a=b" and then "b=c" turn "cat"
// into "cbt" and then "cct".
QString SpriteFileTreeModel::applyRenameRules(const QString& name) const
{
    QString renamed = name;
    const QStringList rules = m_settings->replaceList();
    for (const QString& rule : rules) {
        const QStringList parts = rule.split(QLatin1Char('='));
        // Exactly one equals sign is accepted, so neither the expression nor the replacement can
        // contain one.
        if (parts.size() != 2)
            throw Error(36, QStringLiteral("Format for replacement: <regexp>=<string>"));
        const QRegularExpression expression(parts.at(0));
        if (!expression.isValid()) {
            throw Error(36, QStringLiteral("Invalid regular expression in replacement %1: %2")
                                .arg(rule, expression.errorString()));
        }
        renamed.replace(expression, parts.at(1));
    }
    return renamed;
}

// Returns the node for a file, reusing the parent's child of that file name so that its loaded
// state survives a rescan. For an ignored file it returns null and leaves a known node unseen,
// which gets that node pruned.
SpriteTreeNode* SpriteFileTreeModel::addFile(const QFileInfo& file, const QString& prefix, SpriteBranchNode* parent)
{
    // Forward slashes are needed for the ignore patterns, where a backslash is an escape.
    const QString absolutePath = QDir::fromNativeSeparators(file.absoluteFilePath());
    const QString fileName = file.fileName();
    if (isIgnored(absolutePath))
        return nullptr;
    const QString candidate = prefix + fileName;
    const QString name = applyRenameRules(candidate);
    if (name != candidate)
        PackerConsole::print(2, QStringLiteral("Renamed %1 => %2").arg(candidate, name));

    SpriteTreeNode* node = parent->findChild(fileName);
    if (node && dynamic_cast<SpriteFolderNode*>(node) == nullptr && node->name() != name)
        node->setName(name); // rename rules apply to existing sprites as well
    if (!node) {
        PackerConsole::print(2, QStringLiteral("Adding: %1").arg(absolutePath));
        if (file.suffix().toLower() == QLatin1String("swf")) {
            if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                throw Error(36, QStringLiteral("When using Flash importer from command line you must specify --enable-swf-import"));
            node = new SpriteFlashNode(name, fileName, FileData(absolutePath));
        } else {
            node = new SpriteFileNode(name, fileName, FileData(absolutePath));
        }
        parent->appendChild(node);
    }
    node->setSeen(true);
    return node;
}

// The file name suffixes of sprites, in lower case: a set is looked up once per file,
// where one name pattern per format would be matched in turn.
QSet<QString> SpriteFileTreeModel::readableExtensionSet()
{
    QSet<QString> extensions;
    const QStringList readable = readableImageExtensions().keys();
    for (const QString& extension : readable)
        extensions.insert(extension.toLower());
    return extensions;
}

// Whether the name ends with a dot and one of the suffixes, which may hold dots of their
// own ("pvr.gz").
bool SpriteFileTreeModel::hasSuffixIn(const QString& fileName, const QSet<QString>& suffixes)
{
    // Tries the longest suffix first: "a.pvr.gz" is looked up as "pvr.gz" and then as "gz".
    for (int dot = fileName.indexOf(QLatin1Char('.')); dot >= 0; dot = fileName.indexOf(QLatin1Char('.'), dot + 1)) {
        if (suffixes.contains(fileName.mid(dot + 1).toLower()))
            return true;
    }
    return false;
}

// Scans a folder recursively into its node. The prefix goes in front of the sprite names of its
// files; a folder from the file list adds nothing to it, only subfolders do.
SpriteBranchNode* SpriteFileTreeModel::addFolder(const QString& path, const QString& prefix, SpriteBranchNode* parent,
                                                 bool nested)
{
    const QDir directory(path);
    const QString directoryName = directory.dirName();
    auto* folder = dynamic_cast<SpriteBranchNode*>(parent->findChild(directoryName));
    if (!folder) {
        folder = new SpriteFolderNode(prefix + QLatin1Char('/') + directoryName, directoryName, FileData(), path, nested);
        parent->appendChild(folder);
    }
    folder->setSeen(true);

    const QString canonical = directory.canonicalPath();
    // The canonical path resolves links and is empty if the folder does not exist. The set holds
    // just the folders on the current path down, so a folder reached by two separate routes is
    // scanned both times.
    if (canonical.isEmpty() || m_scanChain.contains(canonical))
        return folder; // a link back to a folder being scanned
    m_scanChain.insert(canonical);

    const QFileInfoList files = directory.entryInfoList(QDir::Files, QDir::Unsorted);
    try {
        const QSet<QString> extensions = readableExtensionSet();
        for (const QFileInfo& file : files) {
            // The suffix filter belongs to the folder scan; a file named directly in the file list
            // goes to addFile() without it.
            if (hasSuffixIn(file.fileName(), extensions))
                addFile(file, prefix, folder);
        }
        const QFileInfoList subdirectories = directory.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo& subdirectory : subdirectories) {
            // The name up to its first dot extends the prefix: below "hero/", a subfolder
            // "walk.v2" gives "hero/walk/".
            addFolder(subdirectory.absoluteFilePath(), prefix + subdirectory.fileName().section(QLatin1Char('.'), 0, 0) + QLatin1Char('/'), folder, true);
        }
    } catch (...) {
        // Also removed on failure: a leftover path would make the next update() skip this folder
        // as a loop.
        m_scanChain.remove(canonical);
        throw;
    }
    m_scanChain.remove(canonical);
    return folder;
}

namespace {

// Reads the files that changed, the largest first: one large image started last would
// keep a single core busy long after the others are done. The sizes come from the same
// look at each file that tells whether it changed.
void loadLargestFirst(const QList<SpriteFileNode*>& nodes)
{
    struct Pending
    {
        SpriteFileNode* node;
        bool stale;
        qint64 bytes;
    };
    std::vector<Pending> pending;
    pending.reserve(size_t(nodes.size()));
    for (SpriteFileNode* node : nodes)
        pending.push_back(Pending{node, false, 0});
    // Every task writes to its own element, so the vector needs no lock, but it must not grow
    // meanwhile.
    parallelMap(pending, [](Pending& file) {
        file.stale = file.node->refreshFileStatus();
        file.bytes = file.node->fileData().fileSize();
    });
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const Pending& file) { return !file.stale; }),
                  pending.end());
    // Files of equal size keep their walk order. A negative size, which readImage() reports as a
    // missing file, sorts to the end.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.bytes > b.bytes; });
    parallelMap(pending, [](Pending& file) { file.node->readImage(); });
}

} // namespace

// Image files are finished when this returns, Flash movies perhaps not: callers have to wait for
// loadingDone().
void SpriteFileTreeModel::load(const Abortable* job)
{
    emit activity(2, QStringLiteral("Loading images..."));
    QMutexLocker lock(&m_mutex);
    // Has to come before a new Flash load starts, while m_flashLoading still describes the
    // previous one.
    releasePrunedNodes();
    // Files are decoded in parallel; each node is touched by one thread only.
    LoadSpriteVisitor collectFiles;
    m_root.accept(&collectFiles);
    QtUniversalImageLoader::ImageLoader::instance(); // built once, before the pool reads it
    loadLargestFirst(collectFiles.nodes);

    auto* flash = new LoadFlashVisitor(job);
    // Connected before the walk, since visiting a movie already starts its loading.
    connect(flash, &LoadFlashVisitor::allFlashLoaded, this, &SpriteFileTreeModel::allFlashLoaded);
    connect(flash, &LoadFlashVisitor::activity, this, &SpriteFileTreeModel::activity);
    m_root.accept(flash);
    lock.unlock();
    if (!flash->hasPending()) {
        // Posted rather than emitted directly, so that the signal arrives after load() has
        // returned.
        QTimer::singleShot(0, this, &SpriteFileTreeModel::loadingDone);
        // Nothing is pending, so done() will not come to delete the visitor; otherwise it deletes
        // itself there.
        delete flash;
        return;
    }
    // Reset by allFlashLoaded(); until then releasePrunedNodes() frees nothing.
    m_flashLoading = true;
}

void SpriteFileTreeModel::allFlashLoaded()
{
    m_flashLoading = false;
    emit loadingDone();
}

void SpriteFileTreeModel::releasePrunedNodes()
{
    // A Flash load in progress may still deliver frames to an unlinked movie.
    if (m_flashLoading)
        return;
    qDeleteAll(m_pruned);
    m_pruned.clear();
}

// The tree keeps ownership: a pointer may dangle once an update() has unlinked its node and a
// later load() has freed it.
QList<SpriteImageNode*> SpriteFileTreeModel::imageNodes()
{
    SpriteCollectVisitor collect;
    m_root.accept(&collect);
    return collect.nodes;
}

// Lists the entries that yielded no picture at all; one loaded leaf anywhere below a folder is
// enough to leave it out. Meaningful after loading, as unread leaves have null images.
QStringList SpriteFileTreeModel::entriesWithoutImages()
{
    QMutexLocker lock(&m_mutex);
    QStringList entries;
    const QList<SpriteTreeNode*> children = m_root.children();
    for (SpriteTreeNode* child : children) {
        if (!child->isInFileList())
            continue;
        SpriteCollectVisitor collect;
        child->accept(&collect);
        const bool hasImage = std::any_of(collect.nodes.cbegin(), collect.nodes.cend(),
                                          [](const SpriteImageNode* leaf) { return !leaf->image().isNull(); });
        if (!hasImage)
            entries.append(child->absoluteFileName());
    }
    return entries;
}

// Describes the tree as the last update() left it, so it has to be asked for after that.
QString SpriteFileTreeModel::fileKeys()
{
    SpriteHashVisitor hash;
    m_root.accept(&hash);
    return hash.text;
}
