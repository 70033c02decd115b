#pragma once

#include <QDoubleSpinBox>

// A spin box for numbers with two decimals that sizes itself to the text it shows.
class GDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit GDoubleSpinBox(QWidget* parent = nullptr);

    // The size a spin box needs to show the text, computed as the style sizes spin boxes.
    QSize getMinimumSize(const QString& text) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setValue(double value);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
