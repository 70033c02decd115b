/*
 * Places labels and fields in a grid that the caller supplies and must keep alive; the object
 * stores only pointers and column settings.
 */
#include "FormRows.h"

#include <QGridLayout>
#include <QLabel>

FormRows::FormRows(QWidget* form, QGridLayout* grid, int fieldColumn, int fieldColumnSpan)
    : m_form(form)
    , m_grid(grid)
    , m_column(fieldColumn)
    , m_columnSpan(fieldColumnSpan)
{
}

QLabel* FormRows::label(const char* objectName) const
{
    return widget<QLabel>(objectName);
}

void FormRows::add(int row, QLabel* label, QWidget* field) const
{
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(field, row, m_column, 1, m_columnSpan);
    label->setBuddy(field);
}

void FormRows::add(int row, QLabel* label, QLayout* fields, QWidget* buddy) const
{
    m_grid->addWidget(label, row, 0);
    m_grid->addLayout(fields, row, m_column, 1, m_columnSpan);
    // A layout cannot be a buddy, because setBuddy() takes a widget, so the caller picks one.
    label->setBuddy(buddy);
}
