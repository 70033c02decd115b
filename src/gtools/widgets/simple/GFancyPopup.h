#pragma once

#include <QBrush>
#include <QPen>
#include <QPixmap>
#include <QWidget>

class QPainterPath;

// A speech-bubble popup window: a rounded box with an arrow on one side whose tip is
// placed on a screen point by showAt(). Closes like any popup and reports key presses.
// As a tool tip it takes no focus and grabs nothing: the pointer, the keys and clicks
// stay with the window beneath; a key press or click anywhere closes it.
class GFancyPopup : public QWidget
{
    Q_OBJECT

public:
    enum Direction { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    // The popup is a top-level window: parent is not used, the creator deletes it.
    GFancyPopup(int direction, QWidget* parent);

    int direction() const { return m_direction; }
    int arrowSize() const { return m_arrowSize; }

    // Switches between a popup (the default: takes the keyboard and the mouse until it
    // closes) and a tool tip. Call it while the bubble is hidden.
    void setToolTipStyle(bool toolTip);
    bool isToolTipStyle() const { return m_toolTip; }

    void setBrush(const QBrush& brush);
    void setPen(const QPen& pen);

    // Redraws the bubble at the widget's size and makes its outline the window's mask.
    void updateShape();

    // Shows the popup with the arrow's tip on the global point.
    void showAt(const QPoint& globalPoint);

    // The arrow's tip inside the window.
    QPoint tipPosition() const;

signals:
    void closedByKeypress();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPainterPath bubblePath() const;

    int m_direction;
    int m_arrowSize;
    QPixmap m_shape;
    QBrush m_brush;
    QPen m_pen;
    bool m_toolTip = false;
};
