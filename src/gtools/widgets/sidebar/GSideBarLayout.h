#pragma once

#include <QLayout>
#include <QList>

// A vertical layout that gives every item its preferred height and shares any surplus
// height among the items that grow vertically.
class GSideBarLayout : public QLayout
{
    Q_OBJECT

public:
    explicit GSideBarLayout(QWidget* parent = nullptr);
    ~GSideBarLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;

signals:
    void layoutDone(const QRect& rect);

private:
    void place(const QRect& rect);

    QList<QLayoutItem*> m_items;
};
