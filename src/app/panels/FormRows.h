#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QLayout;
class QWidget;

// Builds the rows of a settings form in code: named widgets, each row a label in
// column 0 and its field in the form's field column.
class FormRows
{
public:
    FormRows(QWidget* form, QGridLayout* grid, int fieldColumn, int fieldColumnSpan = 1);

    // A new widget of the given kind with the object name, child of the form.
    template<typename Widget>
    Widget* widget(const char* objectName) const
    {
        auto* created = new Widget(m_form);
        created->setObjectName(QString::fromLatin1(objectName));
        return created;
    }

    QLabel* label(const char* objectName) const;

    // A new label and a new field of the given kind in the row.
    template<typename Field>
    Field* field(int row, QLabel** label, const char* labelName, const char* fieldName) const
    {
        *label = this->label(labelName);
        auto* created = widget<Field>(fieldName);
        add(row, *label, created);
        return created;
    }

    // Puts the label and the field into the row; the label becomes the field's buddy, so
    // its shortcut and tool tip belong to the field.
    void add(int row, QLabel* label, QWidget* field) const;
    // The same for several widgets in a layout; buddy is the one the label names.
    void add(int row, QLabel* label, QLayout* fields, QWidget* buddy) const;

private:
    QWidget* m_form;
    QGridLayout* m_grid;
    int m_column;
    int m_columnSpan;
};
