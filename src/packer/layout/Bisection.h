#pragma once

#include <QList>
#include <QPair>
#include <QSize>

#include <functional>

// Narrows one side's length of a texture between low and high: each step tries the
// length between them; a step that gains moves high down to that length, one that
// does not moves low up to it. Ends when the next length was tried before.
class Bisection
{
public:
    // The texture size to try for a length, and the length it stands for (a fixed or
    // constrained side may turn several lengths into one).
    using SizeForLength = std::function<QPair<QSize, int>(int)>;

    Bisection(qint64 low, qint64 high, bool roundUp, SizeForLength sizeFor);

    bool isFinished() const;
    QSize nextSize() const;
    void record(bool gained);
    // The sizes the next steps try, whichever way each turns out, the next one first.
    QList<QSize> plannedSizes(int steps) const;
    // The sizes of the count longest lengths a step can try, leaving out current: when
    // none of these gains, shorter lengths hardly ever do.
    QList<QSize> longestSizes(int count, const QSize& current) const;

private:
    int lengthBetween(qint64 a, qint64 b) const;
    void plan(qint64 low, qint64 high, QList<int> tried, int steps, QList<QSize>& sizes) const;

    qint64 m_low;
    qint64 m_high;
    bool m_roundUp;
    SizeForLength m_sizeFor;
    QList<int> m_tried;
};
