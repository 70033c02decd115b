/*
 * Turns the file list of the settings into processed sprites, lays them out and computes the key
 * that tells whether existing outputs are current. The calls build on each other through members:
 * setSettings(), checkFiles() for the tree, syncSprites() for m_sprites, collectAliases() for
 * m_layoutSprites, then pack(). Sprites are carried from one run to the next by node id, so an
 * unchanged leaf keeps its Sprite and its serial.
 */
#include "PackerCore.h"

#include "imagelib/ParallelMap.h"
#include "packer/tree/SpriteImageNode.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>

#include <algorithm>

PackerCore::PackerCore(QObject* parent)
    : QObject(parent)
{
    connect(&m_layoutSearch, &LayoutSearch::activity, this, &PackerCore::activity);
}

void PackerCore::setSettings(Settings* settings)
{
    m_settings = settings;
}

void PackerCore::checkFiles(bool rescan)
{
    const GFileNameList files = m_settings->fileList();
    // m_treeBuilt makes the first call build the tree even when the file list is empty and so
    // equals the initial m_lastFileList.
    if (!rescan && m_treeBuilt && files == m_lastFileList)
        return;
    emit activity(2, QStringLiteral("Checking files and file system"));
    m_model.update(m_settings);
    m_lastFileList = files;
    m_treeBuilt = true;
}

void PackerCore::reportLeafProblem(const SpriteImageNode* node, QHash<quint64, QString>& reported)
{
    if (node->errorMessage().isEmpty())
        return;
    const QString message = QStringLiteral("%1: %2").arg(node->name(), node->errorMessage());
    reported.insert(node->nodeId(), message);
    // A leaf without an entry yields an empty string, which no message equals, so a new problem is
    // emitted. The caller rebuilds the table on each run: a leaf that recovers drops out, and the
    // same problem is emitted again if it returns.
    if (m_reportedProblems.value(node->nodeId()) != message)
        emit error(message);
}

void PackerCore::syncSprites()
{
    emit activity(2, QStringLiteral("Synchronizing sprite data"));
    const QList<SpriteImageNode*> leaves = m_model.imageNodes();
    QHash<quint64, Sprite> synced;
    QHash<quint64, QString> reported;
    for (SpriteImageNode* leaf : leaves) {
        const auto existing = m_nodeSprites.constFind(leaf->nodeId());
        Sprite sprite;
        if (existing != m_nodeSprites.constEnd() && existing.value().name() == leaf->name()) {
            sprite = existing.value();
            if (leaf->isChanged()) {
                sprite.setInputImage(leaf->image());
                // Clearing the flag keeps the next run from setting the same image again.
                leaf->setChanged(false);
            }
        } else {
            // A new leaf, or one whose name a rename rule changed: a sprite of its own.
            sprite = Sprite(leaf->name(), leaf->fileData());
            sprite.setInputImage(leaf->image());
            leaf->setChanged(false); // the new sprite has the image; no second processing
        }
        synced.insert(leaf->nodeId(), sprite);
        reportLeafProblem(leaf, reported);
    }
    // Replacing the whole map also drops the sprites of leaves that have left the tree.
    m_nodeSprites = synced;
    m_reportedProblems = reported;
    m_sprites = synced.values();

    emit activity(2, QStringLiteral("Sorting"));
    // values() comes in hash order, so the sort is what makes the order repeatable. Equal names
    // fall back to the serial: two sprites "a" with serials 7 and 3 end up as 3, 7. This order
    // also decides which of several identical images collectAliases() keeps.
    std::stable_sort(m_sprites.begin(), m_sprites.end(), [](const Sprite& a, const Sprite& b) {
        return a.name() != b.name() ? a.name() < b.name() : a.serial() < b.serial();
    });

    emit activity(2, QStringLiteral("Optimizing sprites"));
    parallelMap(m_sprites, ConcurrentSpriteUpdate(m_settings));
}

void PackerCore::collectAliases()
{
    if (!m_settings->autoAliasEnabled()) {
        m_layoutSprites = m_sprites;
        return;
    }
    emit activity(2, QStringLiteral("Collecting aliases"));
    m_layoutSprites.clear();
    QMultiHash<quint32, Sprite> byHash;
    for (const Sprite& sprite : qAsConst(m_sprites)) {
        const QSize size = sprite.processedSize();
        // A negative size keeps the sprite out of the layout, also as an alias; a size of 0
        // passes.
        if (size.width() < 0 || size.height() < 0)
            continue;
        bool isAlias = false;
        const QImage pixels = sprite.processedPixels();
        // Equal keys lie next to each other in a QMultiHash, so the loop ends at the first other
        // key. An equal hash only nominates a candidate; size and pixels decide. If A, B and C
        // share a hash but only A and B look alike, B becomes an alias of A and C is laid out
        // itself.
        for (auto it = byHash.constFind(sprite.hash()); it != byHash.constEnd() && it.key() == sprite.hash(); ++it) {
            Sprite recorded = it.value();
            if (recorded.processedSize() == size && recorded.processedPixels() == pixels) {
                // Called on a copy, so this counts on copies of a Sprite sharing their data.
                recorded.addAlias(sprite);
                isAlias = true;
                break;
            }
        }
        if (!isAlias) {
            byHash.insert(sprite.hash(), sprite);
            m_layoutSprites.append(sprite);
        }
    }
}

PackedResult PackerCore::pack(const Abortable* job, int baseFactor)
{
    PackedResult result = m_layoutSearch.layout(m_settings, m_sprites, m_layoutSprites, baseFactor, job);
    const int direction = LayoutSearch::rotationDirectionFor(m_settings->dataFormat());
    const QHash<int, PackedSprite> packed = result.spritesByIndex();
    for (const Sprite& sprite : qAsConst(m_layoutSprites)) {
        auto found = packed.constFind(sprite.serial());
        // A sprite the layout did not place has no entry here and is passed over. The fill goes
        // through a copy too, so it reaches the result only if copies of a PackedSprite share
        // their data.
        if (found != packed.constEnd()) {
            PackedSprite target = found.value();
            target.setFromSprite(sprite, direction);
        }
    }
    return result;
}

// Covers the laid-out sprites only; the serial of a sprite that became an alias is not found here.
QHash<int, Sprite> PackerCore::spritesBySerial() const
{
    QHash<int, Sprite> bySerial;
    bySerial.reserve(m_layoutSprites.size());
    for (const Sprite& sprite : m_layoutSprites)
        bySerial.insert(sprite.serial(), sprite);
    return bySerial;
}

QString PackerCore::smartUpdateKey()
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString(Qt::TextDate);
    // The file keys come from the tree, so checkFiles() must have run for these settings. A
    // rebuilt program changes the key as well, through its modification time.
    const QString keyText = m_settings->toByteArray() + program + QCoreApplication::applicationVersion() + m_model.fileKeys();
    const QByteArray digest = QCryptographicHash::hash(keyText.toUtf8(), QCryptographicHash::Md5).toHex();
    return QStringLiteral("$Atlasmith:SmartUpdate:%1$").arg(QString::fromLatin1(digest));
}

bool PackerCore::isSheetUnchanged()
{
    // Stored before any early return, because writeDataFile() needs the key just when the sheet
    // has to be written again.
    m_smartUpdateKeyText = smartUpdateKey();
    const QString dataFile = m_settings->dataFileName().toString();
    const QString textureFile = m_settings->textureFileName().toString();
    if (dataFile.isEmpty() || textureFile.isEmpty() || !QFileInfo::exists(dataFile) || !QFileInfo::exists(textureFile))
        return false;
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the data file is searched; the texture merely has to exist. Latin-1 maps every byte to
    // one character, so the ASCII key is found whatever other bytes surround it.
    return QString::fromLatin1(file.readAll()).contains(m_smartUpdateKeyText);
}
