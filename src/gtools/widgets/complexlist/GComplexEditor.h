#pragma once

#include "GRoundBoxWidget.h"

class GImageButton;
class QGridLayout;

// One box of a complex list: the subclass puts its fields into columns 0 to 2 of the
// grid; column 3 of row 0 holds the remove and add buttons.
class GComplexEditor : public GRoundBoxWidget
{
    Q_OBJECT

public:
    GComplexEditor(int index, QWidget* parent = nullptr);

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    QGridLayout* gridLayout() const { return m_grid; }
    GImageButton* addButton() const { return m_addButton; }
    GImageButton* removeButton() const { return m_removeButton; }

public slots:
    virtual void addPressed();
    virtual void delPressed();

signals:
    void add(int index);
    void del(int index);

private:
    int m_index;
    GImageButton* m_addButton;
    GImageButton* m_removeButton;
    QGridLayout* m_grid;
};
