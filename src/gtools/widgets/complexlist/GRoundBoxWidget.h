#pragma once

#include <QWidget>

// A widget drawn as a white box with rounded corners on a translucent background.
class GRoundBoxWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GRoundBoxWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
