#pragma once

#include <QSlider>

// A slider that leaves the mouse wheel to the enclosing panel; driven through its slots.
class GSlider : public QSlider
{
    Q_OBJECT

public:
    explicit GSlider(QWidget* parent = nullptr);

public slots:
    void setValue2(int value);
    void updateProperty(int value);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
