/*
 * Stacks a title above a panel and folds the box by animating its own fixed height. A click on the
 * title passes the new checked state to setExpanded(), which runs the animation between the
 * title's height and the full height; each animation step arrives in setTall().
 */
#include "GSideBarBox.h"

#include "GCollapsingPanel.h"
#include "GExpandingTitle.h"

#include <QPropertyAnimation>
#include <QVBoxLayout>

GSideBarBox::GSideBarBox(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(new GExpandingTitle(title, this))
    , m_panel(new GCollapsingPanel(this))
    , m_animation(new QPropertyAnimation(this, "tall", this))
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    // Boxes start open. Only clicked() is connected, and setChecked() does not emit it, so this
    // starts no animation.
    m_title->setChecked(true);
    m_panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addWidget(m_panel);

    connect(m_title, &GExpandingTitle::clicked, m_panel, &GCollapsingPanel::setExpanded);
    connect(m_title, &GExpandingTitle::clicked, this, &GSideBarBox::setExpanded);

    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    m_animation->setDuration(400);
}

void GSideBarBox::setTall(int height)
{
    setFixedHeight(height);
}

void GSideBarBox::setExpanded(bool expanded)
{
    // The first toggle finds the box still open, so its height then is the full one, kept for
    // later unfolding.
    if (m_fullHeight == -1)
        m_fullHeight = height();
    const int titleHeight = m_title->height();
    m_animation->stop();
    // Both ends are given explicitly, since an unset start would be read from "tall", which yields
    // 0. With a 22 pixel title and a full height of 200, folding runs from 200 to 22 and unfolding
    // from 22 to 200.
    m_animation->setStartValue(expanded ? titleHeight : m_fullHeight);
    m_animation->setEndValue(expanded ? m_fullHeight : titleHeight);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_animation->start();
}

void GSideBarBox::mousePressEvent(QMouseEvent* event)
{
    // The title lies at the box's top left corner, without margins, so the event's position is
    // valid in the title's coordinates too.
    m_title->forwardMousePress(event);
    QWidget::mousePressEvent(event);
}

void GSideBarBox::mouseReleaseEvent(QMouseEvent* event)
{
    m_title->forwardMouseRelease(event);
    QWidget::mouseReleaseEvent(event);
}
