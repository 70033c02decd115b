#pragma once

#include "packer/layout/LayoutSearch.h"
#include "packer/results/PackedResult.h"
#include "packer/sprites/Sprite.h"
#include "packer/tree/SpriteFileTreeModel.h"
#include "settings/serializable/GFileName.h"

#include <QHash>
#include <QList>
#include <QObject>

class Abortable;
class Settings;

// The packing engine. It keeps the sprite source tree, one processed sprite per image
// leaf, the last layout and the cache of layout runs from job to job, so that a
// re-pack after a small change does only the work that change needs.
class PackerCore : public QObject
{
    Q_OBJECT

public:
    explicit PackerCore(QObject* parent = nullptr);

    void setSettings(Settings* settings);
    Settings* settings() const { return m_settings; }
    // Rebuilds the tree when the file list changed or rescan is set.
    void checkFiles(bool rescan);
    SpriteFileTreeModel* model() { return &m_model; }
    // One sprite per image leaf, sorted by name and processed on the thread pool.
    void syncSprites();
    // Chooses the sprites to lay out; identical images become aliases of the first.
    void collectAliases();
    // Lays the sprites out and fills every packed sprite from its sprite. The result
    // belongs to the caller.
    PackedResult pack(const Abortable* job, int baseFactor);
    QHash<int, Sprite> spritesBySerial() const;

    // "$Atlasmith:SmartUpdate:<md5>$" over the settings, the program build and the
    // identity of every sprite file.
    QString smartUpdateKey();
    // Computes the key and tells whether the current outputs already carry it.
    bool isSheetUnchanged();

    const LayoutSearch& layoutSearch() const { return m_layoutSearch; }
    const QList<Sprite>& sprites() const { return m_sprites; }
    const QList<Sprite>& layoutSprites() const { return m_layoutSprites; }
    QString smartUpdateKeyText() const { return m_smartUpdateKeyText; }
    void setSmartUpdateKeyText(const QString& text) { m_smartUpdateKeyText = text; }

signals:
    void error(const QString& message);
    void warning(const QString& message);
    void activity(int level, const QString& message);

private:
    void reportLeafProblem(const SpriteImageNode* node, QHash<quint64, QString>& reported);

    Settings* m_settings = nullptr;
    GFileNameList m_lastFileList;
    bool m_treeBuilt = false;
    SpriteFileTreeModel m_model;
    QHash<quint64, Sprite> m_nodeSprites;
    // The message last reported per leaf, so that a problem is reported once per change.
    QHash<quint64, QString> m_reportedProblems;
    QList<Sprite> m_sprites;
    QList<Sprite> m_layoutSprites;
    QString m_smartUpdateKeyText;
    LayoutSearch m_layoutSearch;
};
