#pragma once

#include <QColor>
#include <QToolButton>

// A button showing a colour swatch; clicking it lets the user pick another colour.
class GColorButton : public QToolButton
{
    Q_OBJECT

public:
    explicit GColorButton(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    bool isAlphaAllowed() const { return m_alphaAllowed; }
    void setAlphaAllowed(bool allowed);

public slots:
    void setColor(const QColor& color);

signals:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void chooseColor();

    QColor m_color = Qt::white;
    bool m_alphaAllowed = true;
};
