#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button drawn only from two pictures, one normal and one for while it is held down;
// it keeps the size of the normal picture.
class GImageButton : public QAbstractButton
{
    Q_OBJECT

public:
    GImageButton(const QString& normalPicture, const QString& pressedPicture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_pressed;
};
