#pragma once

#include <QScrollArea>

class GSideBarLayout;

// The scrollable column of settings boxes. It never scrolls horizontally.
class GSideBar : public QScrollArea
{
    Q_OBJECT

public:
    explicit GSideBar(QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    GSideBarLayout* sideBarLayout() const { return m_layout; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void centerLayoutChanged(const QRect& rect);

private:
    QWidget* m_inner;
    GSideBarLayout* m_layout;
};
