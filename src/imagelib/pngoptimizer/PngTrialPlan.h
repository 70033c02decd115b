#pragma once

#include "PngOptimizerOptions.h"
#include "PngTrialParams.h"

#include <QString>
#include <QVector>

// The sets of compression levels, memory levels, strategies and filters that one save tries,
// made from the user's sets and the preset level, and the order in which they are tried.
class PngTrialPlan
{
public:
    enum SetKind { CompressionLevels, MemoryLevels, Strategies, Filters };

    static constexpr quint32 LevelMask = 0x3FE;
    static constexpr quint32 StrategyMask = 0xF;
    static constexpr quint32 FilterMask = 0x3F;

    // Throws PngOptimizerFailure when a user set holds no valid value at all.
    PngTrialPlan(const PngOptimizerOptions& options, bool lowBitDepthOrPalette);

    quint32 set(SetKind kind) const { return m_sets[kind]; }
    int trialCount() const;
    QVector<PngTrialParams> trials() const;
    PngTrialParams lowestParams() const;

    // The rule of the sequential search: a smaller IDAT wins; an equal one wins only over a
    // best made with strategy 0 or 1.
    static bool replacesBest(quint32 idatSize, quint32 bestSize, int bestStrategy);

    static quint32 presetSet(int presetLevel, SetKind kind);
    static quint32 parseRangeSet(const QString& text);
    static quint32 validMask(SetKind kind);

private:
    quint32 m_sets[4] = {0, 0, 0, 0};
};
