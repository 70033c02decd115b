/*
 * Decides which zlib and filter combinations are tried. The constructor merges the user's bit sets
 * with those of a preset and fills any gap with a default, so that no set stays empty; trials
 * expands the sets into an ordered list and trialCount computes its length without building it.
 * replacesBest then settles whether a new result beats the best so far.
 */
#include "PngTrialPlan.h"

#include "PngOptimizerFailure.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

struct PresetRow
{
    // Range texts for parseRangeSet, one row per preset level. presetSet picks a column by
    // SetKind, so its array must keep that enum's order.
    const char* compressionLevels;
    const char* memoryLevels;
    const char* strategies;
    const char* filters;
};

const PresetRow presetTable[] = {
    {"", "", "", ""},
    {"", "", "", ""},
    {"9", "8", "0-", "0,5"},
    {"9", "8-9", "0-", "0,5"},
    {"9", "8", "0-", "0-"},
    {"9", "8-9", "0-", "0-"},
    {"1-9", "8", "0-", "0-"},
    {"1-9", "8-9", "0-", "0-"},
};

int bitCount(quint32 set)
{
    int count = 0;
    // Each round clears the lowest set bit, so 0x21 takes two.
    for (; set; set &= set - 1)
        ++count;
    return count;
}

int lowestBit(quint32 set)
{
    for (int bit = 0; bit < 32; ++bit) {
        if (set & (1u << bit))
            return bit;
    }
    return -1;
}

quint32 bitsFromTo(int first, int last)
{
    quint32 set = 0;
    // last must not exceed 31, since a wider shift is undefined; parseRangeSet clamps to that. A
    // reversed range such as 5-3 gives an empty set.
    for (int bit = first; bit <= last; ++bit)
        set |= 1u << bit;
    return set;
}

} // namespace

quint32 PngTrialPlan::validMask(SetKind kind)
{
    switch (kind) {
    case CompressionLevels:
    case MemoryLevels:
        return LevelMask;
    case Strategies:
        return StrategyMask;
    case Filters:
        return FilterMask;
    }
    return 0;
}

quint32 PngTrialPlan::presetSet(int presetLevel, SetKind kind)
{
    // Negative levels borrow row 2, which the constructor uses only for sets the user left empty;
    // levels above 7 act like 7.
    const int index = presetLevel < 0 ? 2 : qMin(presetLevel, 7);
    const PresetRow& row = presetTable[index];
    const char* texts[] = {row.compressionLevels, row.memoryLevels, row.strategies, row.filters};
    return parseRangeSet(QString::fromLatin1(texts[kind]));
}

quint32 PngTrialPlan::parseRangeSet(const QString& text)
{
    static const QRegularExpression item(QStringLiteral("^(\\d+)(?:(-)(\\d*))?$"));
    quint32 set = 0;
    const QStringList items = QString(text).remove(QLatin1Char(' ')).split(QRegularExpression(QStringLiteral("[,;]")));
    // "1-3,9" gives bits 1, 2, 3 and 9, or 0x20E. An open range such as "0-" runs up to bit 31 and
    // relies on the caller's mask; items that do not match are skipped.
    for (const QString& itemText : items) {
        const QRegularExpressionMatch match = item.match(itemText);
        if (!match.hasMatch())
            continue;
        // Three or more digits count as 31 without conversion, so a long number cannot overflow
        // toInt.
        const auto number = [](const QString& digits) { return digits.size() > 2 ? 31 : qMin(digits.toInt(), 31); };
        const int first = number(match.captured(1));
        int last = first;
        if (!match.captured(2).isEmpty())
            last = match.captured(3).isEmpty() ? 31 : number(match.captured(3));
        set |= bitsFromTo(first, last);
    }
    return set;
}

PngTrialPlan::PngTrialPlan(const PngOptimizerOptions& options, bool lowBitDepthOrPalette)
{
    const quint32 userSets[4] = {options.compressionLevels, options.memoryLevels, options.strategies, options.filters};
    for (int kind = 0; kind < 4; ++kind) {
        const SetKind setKind = SetKind(kind);
        const quint32 masked = userSets[kind] & validMask(setKind);
        // Invalid values are dropped silently as long as one valid one remains; a set made only of
        // invalid ones is refused.
        if (!masked && userSets[kind])
            throw PngOptimizerFailure{QStringLiteral("Iteration parameter(s) out of range")};
        const quint32 preset = presetSet(options.presetLevel, setKind) & validMask(setKind);
        if (!masked)
            m_sets[kind] = preset;
        else
            m_sets[kind] = options.presetLevel >= 0 ? masked | preset : masked;
    }
    if (!m_sets[CompressionLevels])
        m_sets[CompressionLevels] = 1u << 9;
    if (!m_sets[MemoryLevels])
        m_sets[MemoryLevels] = 1u << 8;
    if (!m_sets[Strategies])
        m_sets[Strategies] = lowBitDepthOrPalette ? 1u << 0 : 1u << 1;
    if (!m_sets[Filters])
        m_sets[Filters] = lowBitDepthOrPalette ? 1u << 0 : 1u << 5;
}

int PngTrialPlan::trialCount() const
{
    // Strategies 0 and 1 run once per compression level, 2 and 3 with one fixed level, and trials
    // must keep to the same rule. Levels 1 to 9, one memory level, four strategies and six filters
    // make 6 * 1 * (2 * 9 + 2) = 120.
    const int deflateStrategies = bitCount(m_sets[Strategies] & 0x3);
    const int otherStrategies = bitCount(m_sets[Strategies] & 0xC);
    return bitCount(m_sets[Filters]) * bitCount(m_sets[MemoryLevels])
        * (deflateStrategies * bitCount(m_sets[CompressionLevels]) + otherStrategies);
}

QVector<PngTrialParams> PngTrialPlan::trials() const
{
    QVector<PngTrialParams> result;
    for (int filter = 0; filter <= 5; ++filter) {
        if (!(m_sets[Filters] & (1u << filter)))
            continue;
        for (int strategy = 0; strategy <= 3; ++strategy) {
            if (!(m_sets[Strategies] & (1u << strategy)))
                continue;
            // Huffman-only ignores the level and run-length coding needs no more than one.
            const quint32 levels = strategy == 2 ? 1u << 1 : strategy == 3 ? 1u << 9 : m_sets[CompressionLevels];
            // Levels and memory run from high to low. The order matters, because replacesBest can
            // let a later trial win a tie.
            for (int level = 9; level >= 1; --level) {
                if (!(levels & (1u << level)))
                    continue;
                for (int memory = 9; memory >= 1; --memory) {
                    if (m_sets[MemoryLevels] & (1u << memory))
                        result.append(PngTrialParams{level, memory, strategy, filter});
                }
            }
        }
    }
    return result;
}

PngTrialParams PngTrialPlan::lowestParams() const
{
    // Each field is the lowest of its own set, so the level comes from the compression set even
    // where trials would use a fixed one.
    return PngTrialParams{lowestBit(m_sets[CompressionLevels]), lowestBit(m_sets[MemoryLevels]),
                          lowestBit(m_sets[Strategies]), lowestBit(m_sets[Filters])};
}

bool PngTrialPlan::replacesBest(quint32 idatSize, quint32 bestSize, int bestStrategy)
{
    // On equal size the newcomer replaces a best of strategy 0 or 1 but not one of 2 or 3: 5000
    // against 5000 is true for strategy 0 and false for 2.
    return idatSize < bestSize || (idatSize == bestSize && (bestStrategy == 0 || bestStrategy == 1));
}
