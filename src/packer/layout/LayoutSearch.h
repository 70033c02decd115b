#pragma once

#include "Bisection.h"
#include "PackCacheKey.h"
#include "packer/results/FileData.h"
#include "packer/results/PackedResult.h"
#include "packer/algorithms/PackerInput.h"
#include "packer/sprites/Sprite.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSize>
#include <QVector>

#include <optional>
#include <tuple>

class Abortable;
class Algorithm;
class Settings;

// Finds the texture size for the layout: tries the sizes the settings allow, smallest
// area first, through a cache of algorithm runs, keeps the best result and then
// shrinks it by bisection. Remembers its inputs so that an unchanged layout is not
// searched again. Lives on the packing engine's thread.
class LayoutSearch : public QObject
{
    Q_OBJECT

public:
    explicit LayoutSearch(QObject* parent = nullptr);

    // allSprites decide whether anything changed; layoutSprites are laid out. Returns a
    // result of its own for the caller, which may change it. Throws Error 18, 36, 39.
    PackedResult layout(const Settings* settings, const QList<Sprite>& allSprites, const QList<Sprite>& layoutSprites,
                        int baseFactor, const Abortable* job);

    // The nearest allowed size not larger than size, or (0, 0). Uses the inputs of the
    // current layout. Throws Error 39 on a conflict with a fixed size.
    QSize constrainSize(const QSize& size) const;
    static QList<int> candidateLengths(int minimum, int maximum);

    // Fills every packed sprite of result from its sprite.
    static void completePackedSprites(const PackedResult& result, const QList<Sprite>& sprites, int rotationDirection);
    // The data format's rotation direction; throws Error 36 when the format is unknown.
    static int rotationDirectionFor(const QString& dataFormat);

    // Number of algorithm runs so far (cache hits not counted).
    int algorithmRuns() const { return m_algorithmRuns; }
    // Number of algorithm runs kept for later searches.
    int cachedRuns() const { return m_cache.size(); }

signals:
    void activity(int level, const QString& message);

private:
    bool takeSnapshot(const Settings* settings, const QList<Sprite>& allSprites);
    QList<QSize> candidateSizes(qint64 totalArea) const;
    PackedResult search(const Algorithm* algorithm, PackerInput& input, const QList<QSize>& sizes, const Abortable* job);
    // Runs the sizes that are not cached yet side by side and caches them. With leading
    // set, the sizes from leading on are run only while none of the first leading holds
    // every sprite (see Algorithm::packEach()).
    void runSideBySide(const Algorithm* algorithm, const PackerInput& input, const QList<QSize>& sizes,
                       int leading = -1);
    PackedResult optimizeFreeSpace(const Algorithm* algorithm, PackerInput& input, const PackedResult& best,
                                   const Abortable* job);
    PackedResult shrinkWidth(const Abortable* job, const Algorithm* algorithm, PackerInput input,
                             const PackedResult& start, float threshold);
    PackedResult shrinkHeight(const Abortable* job, const Algorithm* algorithm, PackerInput input,
                              const PackedResult& start, float threshold, qint64 areaLimit);
    // The bisection of start's height, below areaLimit / width where that is set; none
    // for an empty start.
    std::optional<Bisection> heightBisection(const PackedResult& start, qint64 areaLimit) const;
    // The height pass after the width pass (from narrowed) and the height pass that
    // starts the other order (from searched) often both end with their first round,
    // each a round of runs that fail and so take the longest: their first rounds run
    // side by side as one, the second's only while no size of the first holds every
    // sprite, since its sizes depend on the first pass's result. The passes then find
    // their runs cached.
    void runFirstHeightRounds(const Algorithm* algorithm, const PackerInput& input, const PackedResult& searched,
                              const PackedResult& narrowed, float threshold);
    // Whether result has more free space than threshold, so that shrinking in the other
    // order may still gain.
    static bool leavesRoomToShrink(const PackedResult& result, float threshold);
    // The sizes of a bisection's first round: its first step and the longest lengths;
    // none where the pass does not start.
    QList<QSize> firstRoundSizes(const PackedResult& start, float threshold, const Bisection& bisection) const;
    // Steps through bisection until the free-area ratio drops below threshold or the
    // bisection ends.
    PackedResult bisect(const Abortable* job, const Algorithm* algorithm, PackerInput& input, const PackedResult& start,
                        float threshold, Bisection bisection);
    PackedResult tryLayout(const Algorithm* algorithm, const PackerInput& input);
    PackCacheKey keyFor(const Algorithm* algorithm, const PackerInput& input) const;
    bool isCached(const Algorithm* algorithm, const PackerInput& input) const;
    // The cached run for key, shared with the cache (so never to be changed); false when
    // there is none.
    bool findCachedRun(const PackCacheKey& key, PackedResult& result);
    // Counts an algorithm run and keeps a cacheable result, shared: nothing changes it later.
    void rememberRun(const PackCacheKey& key, const PackedResult& result);
    // Drops the runs that none of the last searches used, so that a long session of
    // edits keeps the runs of the latest few layouts rather than of every one.
    void forgetStaleRuns();
    void reportBestResult(const PackedResult& result);
    bool isAborted(const Abortable* job) const;

    template<typename T>
    void compareAndStore(T& stored, const T& current)
    {
        if (!(stored == current)) {
            stored = current;
            m_changed = true;
        }
    }

    // Bisection steps decided by one round of runs side by side: 2 steps take 3 runs,
    // 3 steps 7, which costs more on eight cores than the round saved.
    static constexpr int stepsPerRound = 2;
    // Longest lengths run beside a bisection's first step. One would do if every length
    // longer than one that fits fitted too, but near the limit a length may fit where a
    // slightly longer one does not; with three, every folder we tried came out as with
    // a search of every step.
    static constexpr int longestLengthsProbed = 3;

    bool m_changed = false;
    // Inputs of the last layout that ran.
    QSize m_fixedTextureSize{-1, -1};
    int m_outputFormat = -1;
    QSize m_maxTextureSize{-1, -1};
    int m_borderPadding = -1;
    int m_shapePadding = -1;
    int m_sizeConstraints = -1;
    bool m_forceSquared = false;
    bool m_forceWordAligned = false;
    bool m_allowRotation = false;
    QString m_algorithmSettingsXml;
    // The layout size and file version of every sprite, sorted: equal lists, in any
    // order, lay out alike.
    struct SpriteVersion
    {
        int width;
        int height;
        FileData::Version file;

        std::tuple<const FileData::Version&, const int&, const int&> tied() const { return std::tie(file, width, height); }
        bool operator==(const SpriteVersion& other) const { return tied() == other.tied(); }
        bool operator<(const SpriteVersion& other) const { return tied() < other.tied(); }
    };
    QVector<SpriteVersion> m_spriteVersions;
    int m_baseFactor = 1;

    PackedResult m_lastResult;
    struct CachedRun
    {
        PackedResult result;
        int lastSearch; // the search that last made or used it
    };
    static constexpr int searchesRemembered = 4;
    QHash<PackCacheKey, CachedRun> m_cache;
    // A key of the running search's sprites, whose description the keys of its runs share.
    std::optional<PackCacheKey> m_searchSprites;
    int m_searchCount = 0;
    int m_algorithmRuns = 0;
};
