#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class GFancyPopup;
class QLabel;
class QPropertyAnimation;

// A small picture that fades in and out and, while the mouse rests on it, shows its
// message in a speech bubble beside it. The editors use it as their error icon.
class GPopupIcon : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float iconOpacity READ iconOpacity WRITE setIconOpacity)
    Q_PROPERTY(bool autoHide READ autoHide WRITE setAutoHide)
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)

public:
    explicit GPopupIcon(QWidget* parent = nullptr);
    ~GPopupIcon() override;

    float iconOpacity() const { return m_iconOpacity; }
    void setIconOpacity(float opacity);
    bool autoHide() const { return m_autoHide; }
    void setAutoHide(bool autoHide) { m_autoHide = autoHide; }
    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap& pixmap);

    // Fades the icon in (true) or out (false) over 200 ms; the message is offered only
    // while the icon is set visible.
    void setIconVisible(bool visible);
    bool isIconActive() const { return m_active; }

    void setText(const QString& text);
    QString text() const;
    GFancyPopup* popup() const { return m_popup; }

    QSize minimumSizeHint() const override;

public slots:
    void closedByKeyPress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    float m_iconOpacity = 0.0f;
    bool m_autoHide = false;
    QPixmap m_pixmap;
    GFancyPopup* m_popup;
    QLabel* m_label;
    bool m_active = false;
    bool m_suppressed = false;
    QPointer<QPropertyAnimation> m_fade;
};
