/*
 * Turns sprites and settings into one packed layout by running a packing algorithm on many texture
 * sizes and keeping the best outcome. layout() first stores its inputs in members, because
 * constrainSize() and the candidate list read them from there; search() then tries sizes by
 * growing area and, except under POT, optimizeFreeSpace() shrinks the winner's width and height.
 * The runs meet in m_cache: runSideBySide() fills it with batches and returns nothing, and
 * tryLayout() picks results up one at a time, running what it does not find. Cached results are
 * shared, so sprite data is filled in only on a deep copy at the end.
 */
#include "LayoutSearch.h"

#include "packer/Abortable.h"
#include "packer/algorithms/Algorithm.h"
#include "packer/algorithms/AlgorithmRegistry.h"
#include "settings/DataFormatCatalog.h"
#include "settings/Settings.h"

#include <QMap>
#include <QScopeGuard>
#include <QThreadPool>
#include <QVector>

#include <algorithm>

namespace {

// 1 counts as a power of two, so under NPOT a side of 1 drops to 0 and constrainSize() answers (0,
// 0).
bool isPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

int largestPowerOfTwoNotAbove(int value)
{
    int power = 1;
    // Comparing with half the value keeps the doubling from passing it or overflowing: for 100, 32
    // <= 50 still doubles to 64, and 64 <= 50 ends the loop. Values below 1 give 1, so callers
    // rule those out first.
    while (power <= value / 2)
        power *= 2;
    return power;
}

bool isPvrtc(int outputFormat)
{
    return outputFormat == SettingsBase::PVRTC2 || outputFormat == SettingsBase::PVRTC4
        || outputFormat == SettingsBase::PVRTC2_NOALPHA || outputFormat == SettingsBase::PVRTC4_NOALPHA;
}

bool isSixteenBit(int outputFormat)
{
    return outputFormat == SettingsBase::RGBA4444 || outputFormat == SettingsBase::RGB565
        || outputFormat == SettingsBase::RGBA5551 || outputFormat == SettingsBase::ALPHA_INTENSITY;
}

qint64 totalSpriteArea(const QList<Sprite>& sprites)
{
    qint64 total = 0;
    for (const Sprite& sprite : sprites)
        total += sprite.layoutSize().width() * sprite.layoutSize().height();
    return total;
}

} // namespace

LayoutSearch::LayoutSearch(QObject* parent)
    : QObject(parent)
{
}

// Without a job nothing can abort, so a null job counts as still running.
bool LayoutSearch::isAborted(const Abortable* job) const
{
    return job && job->isAborted();
}

// compareAndStore() only ever raises m_changed, so layout() must clear it beforehand. No
// comparison is skipped once a difference is found, because the search reads the stored members
// and needs all of them up to date.
bool LayoutSearch::takeSnapshot(const Settings* settings, const QList<Sprite>& allSprites)
{
    QVector<SpriteVersion> versions;
    versions.reserve(allSprites.size());
    for (const Sprite& sprite : allSprites) {
        const QSize size = sprite.layoutSize();
        versions.append(SpriteVersion{size.width(), size.height(), sprite.fileData().version()});
    }
    std::sort(versions.begin(), versions.end());
    compareAndStore(m_spriteVersions, versions);

    const AlgorithmSettings* algorithm = settings->algorithmSettings();
    compareAndStore(m_maxTextureSize, settings->maxTextureSize());
    compareAndStore(m_fixedTextureSize, settings->fixedTextureSize());
    compareAndStore(m_borderPadding, int(settings->borderPadding()));
    compareAndStore(m_shapePadding, int(settings->shapePadding()));
    compareAndStore(m_outputFormat, int(settings->outputFormat()));
    compareAndStore(m_forceWordAligned, algorithm->forceWordAligned());
    // Reads the output format stored just above, so that line has to come first. PVRTC overrides
    // the user's constraints with square power-of-two textures, and the overridden values are the
    // ones compared: changing an overridden setting is no change in these two members.
    const bool pvrtc = isPvrtc(m_outputFormat);
    compareAndStore(m_sizeConstraints, pvrtc ? int(AlgorithmSettings::POT) : int(algorithm->sizeConstraints()));
    compareAndStore(m_forceSquared, pvrtc ? true : algorithm->forceSquared());
    compareAndStore(m_allowRotation, settings->allowRotation());
    // Covers the algorithm's options that have no member of their own here: a difference in the
    // serialized text is enough to start a new search.
    compareAndStore(m_algorithmSettingsXml, GSerializable::toXml(algorithm));
    return m_changed;
}

PackedResult LayoutSearch::layout(const Settings* settings, const QList<Sprite>& allSprites,
                                  const QList<Sprite>& layoutSprites, int baseFactor, const Abortable* job)
{
    emit activity(2, QStringLiteral("Calculating layout"));
    m_changed = false;
    // constrainSize() takes remainders by this factor, so 0 must not get through.
    m_baseFactor = std::max(1, baseFactor);
    if (allSprites.isEmpty())
        return PackedResult();

    takeSnapshot(settings, allSprites);
    // An empty last result is not reused: it means that no layout has finished yet or that the
    // last one came out empty, and the search runs again.
    if (!m_changed && !m_lastResult.isEmpty()) {
        emit activity(2, QStringLiteral("Layout did not change."));
        return m_lastResult.deepCopy();
    }

    // The count goes up before stale runs are dropped, since their age is measured against the
    // search that is starting.
    ++m_searchCount;
    forgetStaleRuns();
    const QList<QSize> sizes = candidateSizes(totalSpriteArea(layoutSprites));
    const Algorithm* algorithm = AlgorithmRegistry::instance().algorithmById(settings->algorithmSettings()->algorithm());

    PackerInput input;
    input.setAllowRotation(m_allowRotation);
    input.setSizeConstraints(m_sizeConstraints);
    input.setForceSquared(m_forceSquared);
    input.setForceWordAligned(m_forceWordAligned);
    input.setBorderPadding(m_borderPadding);
    input.setShapePadding(m_shapePadding);
    input.setSprites(layoutSprites);
    input.setAlgorithmSettings(settings->algorithmSettings());
    input.setStopWhenAllPlaced(false);
    m_searchSprites.emplace(algorithm->id(), input);
    // Clears the shared key on every way out, including the errors constrainSize() throws during
    // the shrinking, so that no later key is built on this search's sprites.
    const auto forgetSearchSprites = qScopeGuard([this] { m_searchSprites.reset(); });

    PackedResult best = search(algorithm, input, sizes, job);
    reportBestResult(best);
    // Under POT the search has already gone through the allowed sizes in order of area, and no
    // lengths lie between them for a bisection to try.
    if (m_sizeConstraints != AlgorithmSettings::POT)
        best = optimizeFreeSpace(algorithm, input, best, job);

    // The search hands cached records around; the one completed here is a copy.
    best = best.deepCopy();
    completePackedSprites(best, allSprites, rotationDirectionFor(settings->dataFormat()));
    m_lastResult = best;
    // The kept result and the returned one are separate copies; otherwise a caller's changes would
    // show up in the next unchanged layout.
    return best.deepCopy();
}

// Pairs the candidate widths and heights, drops pairs that cannot hold the sprites by area alone,
// and orders the rest for search(), which relies on equal areas standing next to each other.
QList<QSize> LayoutSearch::candidateSizes(qint64 totalArea) const
{
    const auto range = [](int fixed, int maximum) {
        return fixed > 0 ? QPair<int, int>(fixed, fixed) : QPair<int, int>(1, maximum);
    };
    const QPair<int, int> widths = range(m_fixedTextureSize.width(), m_maxTextureSize.width());
    const QPair<int, int> heights = range(m_fixedTextureSize.height(), m_maxTextureSize.height());

    QMultiMap<qint64, QSize> byArea;
    QList<QSize> recorded;
    for (int width : candidateLengths(widths.first, widths.second)) {
        for (int height : candidateLengths(heights.first, heights.second)) {
            if (m_forceSquared && width != height)
                continue;
            // Different pairs can end as the same size, which is why recorded is checked: with a
            // maximum of 1000 under POT, the lengths 512 and 1000 both become 512.
            const QSize size = constrainSize(QSize(width, height));
            if (size.width() < 1 || size.height() < 1 || recorded.contains(size))
                continue;
            // The area left for sprites: the border is taken off both ends, and one shape padding
            // is added back per side. A 256x256 texture with border 2 and shape padding 2 has 254
            // * 254 = 64516, so sprites of 65000 in total rule it out although the texture has
            // 65536. The cast makes the whole product 64-bit.
            const qint64 room = qint64(size.width() + m_shapePadding - 2 * m_borderPadding)
                * (size.height() + m_shapePadding - 2 * m_borderPadding);
            if (totalArea > room)
                continue;
            recorded.append(size);
            byArea.insert(qint64(size.width()) * size.height(), size);
        }
    }
    // When no size has enough room, the largest allowed one is still tried, so that the search can
    // return a layout with some sprites left over instead of nothing.
    if (recorded.isEmpty()) {
        const QSize size = constrainSize(QSize(widths.second, heights.second));
        byArea.insert(qint64(size.width()) * size.height(), size);
    }

    QList<QSize> ordered;
    // uniqueKeys() returns the areas in ascending order, which gives the smallest-first order of
    // the search.
    const QList<qint64> areas = byArea.uniqueKeys();
    for (qint64 area : areas) {
        QList<QSize> sameArea = byArea.values(area);
        // Within an area the smaller sum of sides comes first, which favours squarer textures:
        // 256x256 (512) goes before 128x512 and 512x128 (640 each), and of those two the narrower
        // one leads. Under POT this order decides which size wins.
        std::sort(sameArea.begin(), sameArea.end(), [](const QSize& a, const QSize& b) {
            const int sumA = a.width() + a.height();
            const int sumB = b.width() + b.height();
            return sumA != sumB ? sumA < sumB : a.width() < b.width();
        });
        ordered += sameArea;
    }
    return ordered;
}

// Doubles from minimum while below maximum and then adds maximum itself: 1 and 1000 give 1, 2, 4
// and so on up to 512, then 1000. Equal bounds, as for a fixed side, give that one length.
QList<int> LayoutSearch::candidateLengths(int minimum, int maximum)
{
    QList<int> lengths;
    // The 64-bit counter can double past the int range without wrapping. The test for length > 0
    // ends the loop at once for a minimum of 0, which doubling would never move.
    for (qint64 length = minimum; length < maximum && length > 0; length *= 2)
        lengths.append(int(length));
    if (!lengths.contains(maximum))
        lengths.append(maximum);
    return lengths;
}

PackedResult LayoutSearch::search(const Algorithm* algorithm, PackerInput& input, const QList<QSize>& sizes,
                                  const Abortable* job)
{
    // Sizes are taken by area, smallest first; larger areas are never run once an area
    // holds every sprite. Under POT the first size, in order, that holds every sprite
    // wins: the first size of an area runs alone, and only when it fails do the others
    // of that area run, side by side. Otherwise every size of an area is compared, so
    // they all run side by side at once.
    const bool firstCompleteWins = m_sizeConstraints == AlgorithmSettings::POT;
    const auto areaOf = [&sizes](int index) { return qint64(sizes.at(index).width()) * sizes.at(index).height(); };
    PackedResult best;
    const auto holdsEverySprite = [&best] { return !best.isEmpty() && best.allPacked(); };
    int index = 0;
    // An abort is noticed only between areas; whatever was best by then is returned.
    while (index < sizes.size() && !isAborted(job) && !holdsEverySprite()) {
        int end = index;
        while (end < sizes.size() && areaOf(end) == areaOf(index))
            ++end;
        const int first = index;
        if (!firstCompleteWins)
            runSideBySide(algorithm, input, sizes.mid(first, end - first));
        for (; index < end; ++index) {
            // Reaching the second size means the first one fell short, as the loop would have been
            // left otherwise.
            if (firstCompleteWins && index == first + 1)
                runSideBySide(algorithm, input, sizes.mid(index, end - index));
            input.setTextureSize(sizes.at(index));
            const PackedResult result = tryLayout(algorithm, input);
            // Written as "not better" so that on a tie the later size replaces the earlier one,
            // and so that the empty starting value gives way to a result it does not beat.
            if (!best.isBetterThan(result))
                best = result;
            if (firstCompleteWins && holdsEverySprite())
                break;
        }
        index = end;
    }
    return best;
}

void LayoutSearch::runSideBySide(const Algorithm* algorithm, const PackerInput& input, const QList<QSize>& sizes,
                                 int leading)
{
    QVector<PackerInput> inputs;
    // Grows in step with inputs: result i belongs to input i and is stored under key i.
    QVector<PackCacheKey> keys;
    int leadingInputs = -1;
    for (int i = 0; i < sizes.size(); ++i) {
        // Counts the leading sizes that really need a run, since cached and repeated ones are left
        // out. With four sizes, leading = 2 and the first one cached but incomplete, inputs holds
        // the other three and leadingInputs is 1.
        if (i == leading)
            leadingInputs = int(inputs.size());
        PackerInput sized = input;
        sized.setTextureSize(sizes.at(i));
        const PackCacheKey key = keyFor(algorithm, sized);
        const auto cached = m_cache.constFind(key);
        if (cached == m_cache.constEnd()) {
            // Two sizes of a round may be equal, such as a bisection's next step and one of its
            // longest lengths; they share one run.
            if (!keys.contains(key)) {
                inputs.append(sized);
                keys.append(key);
            }
        } else if (i < leading && cached->result.allPacked()) {
            break; // a cached leading size holds every sprite: the sizes after it are not wanted
        }
    }
    if (inputs.isEmpty())
        return;
    const QVector<PackedResult> results = algorithm->packEach(inputs, leadingInputs);
    for (int i = 0; i < results.size(); ++i) {
        if (!results.at(i).isEmpty()) // empty where the algorithm dropped it
            rememberRun(keys.at(i), results.at(i));
    }
}

// Shrinks in two orders, width then height and height then width, because the side cut first
// limits what the other can still give. The threshold is the share of free area at which a pass is
// content: 0.2 for Fast, 0.02 for Good, and 0 otherwise, which lets a pass go on until its
// bisection ends.
PackedResult LayoutSearch::optimizeFreeSpace(const Algorithm* algorithm, PackerInput& input, const PackedResult& start,
                                             const Abortable* job)
{
    PackedResult best = start;
    const AlgorithmSettings* settings = input.algorithmSettings();
    float threshold = 0.0f;
    if (settings->freeSizeMode() == AlgorithmSettings::Fast)
        threshold = 0.2f;
    else if (settings->freeSizeMode() == AlgorithmSettings::Good)
        threshold = 0.02f;

    emit activity(2, QStringLiteral("Optimizing free space"));
    input.setSizeConstraints(m_sizeConstraints);
    const bool triesAllRules = (algorithm->id() == AlgorithmSettings::Basic && settings->basic()->sortBy() == AlgorithmBasicSettings::Best)
        || (algorithm->id() == AlgorithmSettings::MaxRects && settings->maxRects()->heuristic() == AlgorithmMaxRectsSettings::Best);
    if (triesAllRules)
        input.setStopWhenAllPlaced(true);
    // Where the start holds every sprite, shrinking keeps only layouts that hold them all
    // too: any other run may give up as soon as it falls short.
    input.setStopWhenNotAllFit(start.allPacked());

    PackedResult a = shrinkWidth(job, algorithm, input, best, threshold);
    // Has to stand between the two passes: it needs the width pass's result, and the height pass
    // below profits from the runs it caches. Input and threshold must be the same in both calls,
    // or the sizes and keys would not match.
    runFirstHeightRounds(algorithm, input, best, a, threshold);
    a = shrinkHeight(job, algorithm, input, a, threshold, 0);
    if (leavesRoomToShrink(a, threshold)) {
        // Starts again from the search's result, not from a. The area of a caps the heights, since
        // a larger texture could not improve on it.
        PackedResult b = shrinkHeight(job, algorithm, input, best, threshold, a.textures().first().area());
        b = shrinkWidth(job, algorithm, input, b, threshold);
        if (b.isBetterThan(best))
            best = b;
    }
    // Compared after b, so when both orders come out equally good and beat the start, b is kept.
    if (a.isBetterThan(best))
        best = a;
    return best;
}

PackedResult LayoutSearch::shrinkWidth(const Abortable* job, const Algorithm* algorithm, PackerInput input,
                                       const PackedResult& start, float threshold)
{
    if (start.hasNoTextures())
        return start;
    const PackedTexture texture = start.textures().first();
    const QSize size = texture.size();
    if (size.width() <= 0 || size.height() <= 0)
        return start;
    // The area the sprites take sets the lower bound: a 512x256 texture with 40000 free uses
    // 91072, and 91072 / 256 = 355, so widths are searched between 355 and 512.
    const qint64 used = texture.area() - texture.freeArea();
    const auto sizeForWidth = [this, size](int width) {
        int height = size.height();
        if (m_sizeConstraints == AlgorithmSettings::NPOT) {
            if (isPowerOfTwo(width))
                --width;
            if (isPowerOfTwo(height))
                --height;
        }
        // A fixed width turns every length into the same one, so the bisection soon meets a length
        // it has tried and ends.
        if (m_fixedTextureSize.width() > 0)
            width = m_fixedTextureSize.width();
        if (m_forceSquared)
            height = width;
        return qMakePair(constrainSize(QSize(width, height)), width);
    };
    return bisect(job, algorithm, input, start, threshold,
                  Bisection(used / size.height(), size.width(), false, sizeForWidth));
}

PackedResult LayoutSearch::shrinkHeight(const Abortable* job, const Algorithm* algorithm, PackerInput input,
                                        const PackedResult& start, float threshold, qint64 areaLimit)
{
    const std::optional<Bisection> bisection = heightBisection(start, areaLimit);
    return bisection ? bisect(job, algorithm, input, start, threshold, *bisection) : start;
}

std::optional<Bisection> LayoutSearch::heightBisection(const PackedResult& start, qint64 areaLimit) const
{
    if (start.hasNoTextures())
        return std::nullopt;
    const PackedTexture texture = start.textures().first();
    const QSize size = texture.size();
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    const qint64 used = texture.area() - texture.freeArea();
    // Rounded up so that the limit itself stays in reach: a limit of 200000 at width 512 gives
    // (200000 + 511) / 512 = 391, where plain division would give 390. A limit of 0 means none,
    // and the start's own height is the upper end.
    const qint64 high = areaLimit != 0 ? (areaLimit + size.width() - 1) / size.width() : size.height();
    const auto sizeForHeight = [this, size](int height) {
        // The length handed back is the one asked for, even where constrainSize() cuts the height
        // further.
        return qMakePair(constrainSize(QSize(size.width(), height)), height);
    };
    return Bisection(used / size.width(), high, true, sizeForHeight);
}

void LayoutSearch::runFirstHeightRounds(const Algorithm* algorithm, const PackerInput& input,
                                        const PackedResult& searched, const PackedResult& narrowed, float threshold)
{
    // The second order runs only where the first leaves free space, which its height
    // pass can only lessen.
    if (!leavesRoomToShrink(narrowed, threshold))
        return;
    const std::optional<Bisection> first = heightBisection(narrowed, 0);
    // The first order's height pass has not run yet, so the width pass's area stands in for the
    // final limit. If that height pass gains, the real limit is lower and these runs may go
    // unused, though the layout stays the same.
    const std::optional<Bisection> second = heightBisection(searched, narrowed.textures().first().area());
    if (!first || !second)
        return;
    const QList<QSize> sizes = firstRoundSizes(narrowed, threshold, *first);
    if (!sizes.isEmpty())
        runSideBySide(algorithm, input, sizes + firstRoundSizes(searched, threshold, *second), sizes.size());
}

// Strictly above the threshold, while a pass also starts at exactly the threshold: with threshold
// 0, a completely filled texture does not get a second order.
bool LayoutSearch::leavesRoomToShrink(const PackedResult& result, float threshold)
{
    return result.totalArea() != 0 && threshold < result.freeAreaRatio() && !result.hasNoTextures();
}

QList<QSize> LayoutSearch::firstRoundSizes(const PackedResult& start, float threshold, const Bisection& bisection) const
{
    if (start.freeAreaRatio() < threshold || bisection.isFinished())
        return {};
    // Relies on start having a texture; callers make sure of that before they build a bisection.
    const QSize startSize = start.textures().first().size();
    return QList<QSize>{bisection.nextSize()} + bisection.longestSizes(longestLengthsProbed, startSize);
}

PackedResult LayoutSearch::bisect(const Abortable* job, const Algorithm* algorithm, PackerInput& input,
                                  const PackedResult& start, float threshold, Bisection bisection)
{
    const auto canGo = [&](const PackedResult& result) {
        return result.freeAreaRatio() >= threshold && !isAborted(job) && !bisection.isFinished();
    };
    if (!canGo(start))
        return start;
    // The first step runs beside the longest lengths; when none of them gains, the pass
    // ends at once: shorter lengths hardly ever gain, and finding that out step by
    // step takes a round for every step.
    const QList<QSize> firstRound = firstRoundSizes(start, threshold, bisection);
    runSideBySide(algorithm, input, firstRound);
    bool anyGains = false;
    // A gain here only shows that the pass is worth going on. The result is not taken over: the
    // steps below begin again from start and find their first step in the cache.
    for (int i = 0; i < firstRound.size() && !anyGains; ++i) {
        input.setTextureSize(firstRound.at(i));
        anyGains = tryLayout(algorithm, input).isBetterThan(start);
    }
    if (!anyGains)
        return start;

    // The steps of the next rounds run side by side, whichever way each turns out, so
    // that one round decides several steps.
    PackedResult result = start;
    while (canGo(result)) {
        input.setTextureSize(bisection.nextSize());
        // One round covers this step and both possible next ones, so the following turn usually
        // finds its size cached and starts no runs.
        if (!isCached(algorithm, input))
            runSideBySide(algorithm, input, bisection.plannedSizes(stepsPerRound));
        const PackedResult attempt = tryLayout(algorithm, input);
        const bool gained = attempt.isBetterThan(result);
        // Must follow each attempt, gained or not: it moves the bounds, and without it nextSize()
        // would give the same size again.
        bisection.record(gained);
        if (gained) {
            result = attempt;
            reportBestResult(result);
        }
    }
    return result;
}

// Applies the rules over and over until a pass changes nothing, since one rule can break another.
// Under NPOT with a base factor of 4, 67 is cut to 64, a power of two; the next pass makes it 63
// and then 60, which stands. Each rule only shrinks, so the loop settles or reaches 0.
QSize LayoutSearch::constrainSize(const QSize& size) const
{
    int width = m_fixedTextureSize.width() > 0 ? m_fixedTextureSize.width() : size.width();
    int height = m_fixedTextureSize.height() > 0 ? m_fixedTextureSize.height() : size.height();
    const bool fixedWidth = m_fixedTextureSize.width() > 0;
    const bool fixedHeight = m_fixedTextureSize.height() > 0;
    const auto conflict = [](const char* message) { return Error(39, QString::fromLatin1(message)); };

    while (true) {
        const int startWidth = width;
        const int startHeight = height;
        if (width <= 0 || height <= 0)
            return QSize(0, 0);
        if (m_sizeConstraints == AlgorithmSettings::NPOT) {
            if (isPowerOfTwo(width))
                --width;
            if (isPowerOfTwo(height))
                --height;
            if (fixedWidth && width != m_fixedTextureSize.width())
                throw conflict("Fixed size width is in conflict with size constraint NPOT.");
            if (fixedHeight && height != m_fixedTextureSize.height())
                throw conflict("Fixed size height is in conflict with size constraint NPOT.");
        }
        if (m_sizeConstraints == AlgorithmSettings::POT) {
            width = largestPowerOfTwoNotAbove(width);
            height = largestPowerOfTwoNotAbove(height);
            if (fixedWidth && width != m_fixedTextureSize.width())
                throw conflict("Fixed size width is in conflict with size constraint POT.");
            if (fixedHeight && height != m_fixedTextureSize.height())
                throw conflict("Fixed size height is in conflict with size constraint POT.");
        }
        // Pixels of these formats take two bytes, so an even width makes each row a multiple of
        // four bytes: 101 pixels are 202 bytes, 100 are 200.
        if (isSixteenBit(m_outputFormat) && m_forceWordAligned && width % 2 != 0) {
            --width;
            if (fixedWidth)
                throw conflict("Fixed size width is in conflict with force word aligned textures.");
        }
        if ((isPvrtc(m_outputFormat) || m_forceSquared) && width != height) {
            width = height = std::min(width, height);
            if (fixedWidth || fixedHeight)
                throw conflict("Fixed size width/height is in conflict with force squared");
        }
        width -= width % m_baseFactor;
        height -= height % m_baseFactor;
        if (width == startWidth && height == startHeight)
            return QSize(width, height);
    }
}

PackedResult LayoutSearch::tryLayout(const Algorithm* algorithm, const PackerInput& input)
{
    const PackCacheKey key = keyFor(algorithm, input);
    PackedResult result;
    if (findCachedRun(key, result))
        return result;
    result = algorithm->pack(input);
    rememberRun(key, result);
    return result;
}

// Only looks: unlike findCachedRun(), it does not mark the run as used by this search.
bool LayoutSearch::isCached(const Algorithm* algorithm, const PackerInput& input) const
{
    return m_cache.contains(keyFor(algorithm, input));
}

PackCacheKey LayoutSearch::keyFor(const Algorithm* algorithm, const PackerInput& input) const
{
    if (m_searchSprites)
        return PackCacheKey(algorithm->id(), input, *m_searchSprites);
    return PackCacheKey(algorithm->id(), input);
}

bool LayoutSearch::findCachedRun(const PackCacheKey& key, PackedResult& result)
{
    const auto cached = m_cache.find(key);
    if (cached == m_cache.end())
        return false;
    // Renewing the mark keeps runs in use from being dropped by forgetStaleRuns().
    cached->lastSearch = m_searchCount;
    result = cached->result; // shared: the search only reads results
    return true;
}

void LayoutSearch::rememberRun(const PackCacheKey& key, const PackedResult& result)
{
    // Counted even when the result is not cacheable; such a run is made, and counted, again when
    // tryLayout() asks for it.
    ++m_algorithmRuns;
    if (result.isCacheable())
        m_cache.insert(key, CachedRun{result, m_searchCount});
}

void LayoutSearch::forgetStaleRuns()
{
    for (auto run = m_cache.begin(); run != m_cache.end();) {
        // With 4 searches remembered, a run last used in search 3 is still there in search 7 (7 -
        // 3 = 4) and goes at the start of search 8.
        if (m_searchCount - run->lastSearch > searchesRemembered)
            run = m_cache.erase(run);
        else
            ++run;
    }
}

void LayoutSearch::reportBestResult(const PackedResult& result)
{
    if (result.hasNoTextures())
        return;
    const QSize size = result.textures().first().size();
    emit activity(2, QStringLiteral("Best result: %1x%2. Optimizing...").arg(size.width()).arg(size.height()));
}

int LayoutSearch::rotationDirectionFor(const QString& dataFormat)
{
    const DataFormatCatalog* catalog = DataFormatCatalog::installed();
    DataFormatCapabilities capabilities;
    // A catalog that is not installed ends in the same error as an unknown format.
    if (!catalog || !catalog->find(dataFormat, &capabilities))
        throw Error(36, QStringLiteral("Exporter with id %1 not found!").arg(dataFormat));
    return capabilities.rotationDirection;
}

// The loops change copies of the packed sprites, which works because copies share their data with
// result. For the same reason the caller must pass a result that shares nothing with the cache, as
// layout() does with its deep copy.
void LayoutSearch::completePackedSprites(const PackedResult& result, const QList<Sprite>& sprites, int rotationDirection)
{
    // Matched by serial number, not by name: two sprites may share a name.
    QHash<int, Sprite> bySerial;
    for (const Sprite& sprite : sprites)
        bySerial.insert(sprite.serial(), sprite);
    const auto fill = [&bySerial, rotationDirection](PackedSprite& packed) {
        const auto found = bySerial.constFind(packed.index());
        // A packed sprite whose serial is not in the list keeps the data it has.
        if (found != bySerial.constEnd())
            packed.setFromSprite(found.value(), rotationDirection);
    };

    const QList<PackedTexture> textures = result.textures();
    for (const PackedTexture& texture : textures) {
        const QList<PackedSprite> placed = texture.sprites();
        for (PackedSprite sprite : placed) {
            fill(sprite);
            sprite.setTextureSize(texture.size());
        }
        for (const PackedSprite& sprite : placed) {
            const QList<PackedSprite> aliases = sprite.aliases();
            for (PackedSprite alias : aliases) {
                // An alias has no place of its own and takes over its sprite's position and
                // rotation. Rotation is set before fill(), here and for sprites left over, so that
                // setFromSprite() already sees it.
                alias.setPosition(sprite.position());
                alias.setRotated(sprite.isRotated());
                fill(alias);
                alias.setTextureSize(texture.size());
            }
        }
    }
    const QList<PackedSprite> notPacked = result.notPacked();
    for (PackedSprite sprite : notPacked) {
        sprite.setRotated(false);
        fill(sprite);
    }
}
