#pragma once

#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <type_traits>

// One rectangle of a bin (origin top-left); a placed rectangle's size is the sprite's
// layout size, exchanged when it is rotated.
struct BinRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool rotated = false;
    // Identifies a free rectangle for as long as it stays in the free list.
    quint32 id = 0;

    bool isContainedIn(const BinRect& other) const
    {
        // Not short-circuited: in a scan over many rectangles one branch instead of four
        // hard-to-predict ones pays.
        return (x >= other.x) & (y >= other.y) & (x + width <= other.x + other.width)
            & (y + height <= other.y + other.height);
    }
};

// Plain data whose defaults are all zero: containers may copy it as bytes and zero-fill new ones.
static_assert(std::is_trivially_copyable<BinRect>::value, "BinRect is copied as bytes");
Q_DECLARE_TYPEINFO(BinRect, Q_PRIMITIVE_TYPE);

// In a list of free rectangles in ascending id order, the first whose id is at least id.
inline QVector<BinRect>::const_iterator firstFreeFromId(const QVector<BinRect>& freeList, quint32 id)
{
    return std::lower_bound(freeList.cbegin(), freeList.cend(), id,
                            [](const BinRect& free, quint32 value) { return free.id < value; });
}
