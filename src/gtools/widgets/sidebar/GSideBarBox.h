#pragma once

#include <QWidget>

class GCollapsingPanel;
class GExpandingTitle;
class QPropertyAnimation;

// A settings box of the side bar: a clickable title that folds the box's panel away or
// back with a short height animation.
class GSideBarBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int tall READ tall WRITE setTall)

public:
    explicit GSideBarBox(const QString& title, QWidget* parent = nullptr);

    GCollapsingPanel* panel() const { return m_panel; }
    GExpandingTitle* title() const { return m_title; }
    QPropertyAnimation* animation() const { return m_animation; }

    // Writing fixes the box's height; reading gives 0.
    int tall() const { return 0; }
    void setTall(int height);

public slots:
    void setExpanded(bool expanded);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    GExpandingTitle* m_title;
    GCollapsingPanel* m_panel;
    QPropertyAnimation* m_animation;
    int m_fullHeight = -1;
};
