/*
 * Keeps the layout items in a list and places them from top to bottom at the full width.
 * setGeometry() hands the rectangle to place(), which first adds up the preferred heights and then
 * assigns the positions, and reports with layoutDone() once the items are in place.
 */
#include "GSideBarLayout.h"

GSideBarLayout::GSideBarLayout(QWidget* parent)
    : QLayout(parent)
{
}

GSideBarLayout::~GSideBarLayout()
{
    // The layout owns its items, and QLayout does not delete them for a subclass. Widgets held by
    // the items belong to their parent and are not deleted here.
    qDeleteAll(m_items);
}

void GSideBarLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int GSideBarLayout::count() const
{
    return m_items.size();
}

QLayoutItem* GSideBarLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* GSideBarLayout::takeAt(int index)
{
    // The item leaves the list, so the caller must delete it. Qt expects null for an index out of
    // range, which is how loops over takeAt() end.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize GSideBarLayout::minimumSize() const
{
    QSize size(0, 0);
    for (const QLayoutItem* item : m_items) {
        const QSize itemMinimum = item->minimumSize();
        size.setWidth(qMax(size.width(), itemMinimum.width()));
        // Widths take the maximum and heights add up; the spacing is counted after the last item
        // too, as in place().
        size.rheight() += itemMinimum.height() + spacing();
    }
    return size;
}

QSize GSideBarLayout::sizeHint() const
{
    return minimumSize();
}

Qt::Orientations GSideBarLayout::expandingDirections() const
{
    return Qt::Orientations();
}

void GSideBarLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect);
    emit layoutDone(rect);
}

void GSideBarLayout::place(const QRect& rect)
{
    int needed = 0;
    int growing = 0;
    for (const QLayoutItem* item : m_items) {
        needed += item->sizeHint().height() + spacing();
        if (item->expandingDirections() & Qt::Vertical)
            ++growing;
    }
    const int surplus = rect.height() - needed;
    // Guards the division when no item grows; the surplus then stays empty below the last item.
    const int share = growing > 0 ? surplus / growing : 0;

    int top = rect.top();
    int growingSeen = 0;
    for (QLayoutItem* item : m_items) {
        int height = item->sizeHint().height();
        if (surplus > 0 && (item->expandingDirections() & Qt::Vertical)) {
            ++growingSeen;
            // The last growing item also takes the remainder of the integer division: a surplus of
            // 10 over three items gives 3, 3 and 4. Without a surplus, items keep their preferred
            // height and may reach past the rectangle.
            height += growingSeen < growing ? share : surplus - share * (growing - 1);
        }
        item->setGeometry(QRect(rect.left(), top, rect.width(), height));
        top += height + spacing();
    }
}
