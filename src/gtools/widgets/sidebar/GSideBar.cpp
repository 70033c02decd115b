/*
 * Puts a single inner widget with a GSideBarLayout into a scroll area. Boxes added to the bar go
 * into that layout, which stacks them without gaps, and the area scrolls vertically when they need
 * more height.
 */
#include "GSideBar.h"

#include "GSideBarLayout.h"

#include <QScrollBar>

GSideBar::GSideBar(QWidget* parent)
    : QScrollArea(parent)
    , m_inner(new QWidget(this))
    , m_layout(new GSideBarLayout)
{
    m_inner->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_inner->setLayout(m_layout);
    connect(m_layout, &GSideBarLayout::layoutDone, this, &GSideBar::centerLayoutChanged);

    setWidget(m_inner);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
}

void GSideBar::addWidget(QWidget* widget)
{
    m_layout->addWidget(widget);
}

QSize GSideBar::sizeHint() const
{
    return QSize(10, 10);
}

QSize GSideBar::minimumSizeHint() const
{
    const QScrollBar* bar = verticalScrollBar();
    // With no horizontal scrolling, the bar must be as wide as its widest item plus the vertical
    // scroll bar, or contents would be cut off.
    return QSize(m_layout->minimumSize().width() + (bar ? bar->minimumWidth() : 0), 10);
}

void GSideBar::centerLayoutChanged(const QRect&)
{
}
