#pragma once

#include "BinRect.h"
#include "packer/sprites/Sprite.h"

#include <QList>
#include <QSize>
#include <QVector>

class QThreadPool;

// Runs the placement rules of several bins side by side as one list of runs on one
// pool of a thread per core (the waiting caller may take a run too), so that the runs
// do not crowd out each other. The run that may settle its bin alone (the first rule)
// starts first, then the slowest (contact scoring), then the others; a bin's runs that
// a complete earlier rule has made useless are cancelled.
class HeuristicBatch
{
public:
    struct Bin
    {
        QList<Sprite> sprites;
        QSize size;
        bool allowRotation = false;
        // The rules in the order a run one after another would try them.
        QList<int> heuristics;
        // The first rule, in order, that places every sprite wins; otherwise the rule
        // that places the most sprites in the least area.
        bool firstCompleteWins = false;
        // Only a placement of every sprite matters: a run may stop once it cannot be one.
        bool stopWhenNotAllFit = false;
    };

    // The placements chosen for each bin. With leading set, the bins from leading on are
    // wanted only while none of the first leading bins has every sprite placed: once one
    // has, their runs are cancelled (those running stop), *trailingDropped is set and
    // their placements are empty.
    static QVector<QVector<BinRect>> run(const QVector<Bin>& bins, QThreadPool* pool, int leading = -1,
                                         bool* trailingDropped = nullptr);

private:
    // The order in which a bin's rules start, as indexes into them.
    static QVector<int> startOrder(const QList<int>& heuristics);
    // The winner among one bin's placements, one per rule in order.
    static QVector<BinRect> choose(const QVector<QVector<BinRect>>& placements, int spriteCount, bool firstCompleteWins);
};
