#pragma once

#include <QAbstractButton>
#include <QPixmap>

// The clickable header of a side-bar box: a gradient bar with an arrow pointing down
// while checked (expanded) and right while not, and the title text.
class GExpandingTitle : public QAbstractButton
{
    Q_OBJECT

public:
    GExpandingTitle(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QPixmap renderTitle(const QSize& size, bool checked) const;

    // Lets the owning box make presses and releases on its header act on the title.
    void forwardMousePress(QMouseEvent* event);
    void forwardMouseRelease(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawArrow(QPainter& painter, bool checked) const;
    void drawTitleText(QPainter& painter) const;

    QPixmap m_checkedPicture;
    QPixmap m_uncheckedPicture;
};
