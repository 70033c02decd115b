#pragma once

#include <QList>
#include <QScrollArea>

class GComplexEditor;
class GComplexEditorEmpty;
class QVBoxLayout;

// A list of records shown as a column of boxes, each with add and remove buttons; an
// empty list shows a placeholder box. The subclass decides what a record is: it makes
// the box for a new record and drops the record of a removed box.
class GComplexEditorList : public QScrollArea
{
    Q_OBJECT

public:
    explicit GComplexEditorList(QWidget* parent = nullptr);
    ~GComplexEditorList() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void addEditor(int position, GComplexEditor* editor);
    void removeEditor(int index);
    void updateIndices();

    int editorCount() const { return m_editors.size(); }
    GComplexEditor* editorAt(int index) const { return m_editors.value(index); }
    GComplexEditorEmpty* placeholder() const { return m_placeholder; }

public slots:
    // index is that of the box whose add button was pressed, -1 for the placeholder's.
    virtual void newItem(int index) = 0;
    virtual void deleteItem(int index) = 0;

private:
    QWidget* m_container;
    QVBoxLayout* m_layout;
    GComplexEditorEmpty* m_placeholder;
    QList<GComplexEditor*> m_editors;
};
