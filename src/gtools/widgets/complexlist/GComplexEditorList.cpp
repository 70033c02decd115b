/*
 * Keeps a column of boxes inside a scrolled container, with m_editors and the layout in the same
 * order. Button clicks arrive at the subclass's newItem() and deleteItem(), while addEditor() and
 * removeEditor() change the boxes only, not the records. Both renumber the boxes afterwards, since
 * the signals carry the index each box holds.
 */
#include "GComplexEditorList.h"

#include "GComplexEditor.h"
#include "GComplexEditorEmpty.h"

#include <QScrollBar>
#include <QVBoxLayout>

GComplexEditorList::GComplexEditorList(QWidget* parent)
    : QScrollArea(parent)
    , m_container(new QWidget)
    , m_layout(new QVBoxLayout(m_container))
    , m_placeholder(new GComplexEditorEmpty(-1, m_container))
{
    setWidgetResizable(true);
    m_container->setObjectName(QStringLiteral("center"));
    m_container->setStyleSheet(QStringLiteral("#center {background-color: #eef4f8}"));
    setWidget(m_container);
    m_container->resize(100, 100);
    m_layout->addWidget(m_placeholder);
    connect(m_placeholder, &GComplexEditor::add, this, &GComplexEditorList::newItem);
    // The spacer stays last and takes the spare height, so the boxes keep to the top.
    m_layout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding,
                                            QSizePolicy::MinimumExpanding));
}

GComplexEditorList::~GComplexEditorList()
{
    // Destroys the container, with the boxes and the placeholder in it, while the list's own
    // members still exist; takeWidget() first releases it from the scroll area.
    delete takeWidget();
}

QSize GComplexEditorList::sizeHint() const
{
    return m_container->sizeHint();
}

QSize GComplexEditorList::minimumSizeHint() const
{
    return m_container->minimumSizeHint();
}

void GComplexEditorList::addEditor(int position, GComplexEditor* editor)
{
    // The placeholder must leave the layout before the first box enters, or layout positions would
    // no longer match those in m_editors.
    if (m_editors.isEmpty()) {
        m_layout->removeWidget(m_placeholder);
        m_placeholder->hide();
    }
    editor->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    connect(editor, &GComplexEditor::add, this, &GComplexEditorList::newItem);
    connect(editor, &GComplexEditor::del, this, &GComplexEditorList::deleteItem);
    m_editors.insert(position, editor);
    m_layout->insertWidget(position, editor);
    const int scrollBarRoom = verticalScrollBar()->isVisible() ? 20 : 0;
    // A box with a width hint of 200 asks for 240, or 260 while the scroll bar shows.
    setMinimumWidth(editor->sizeHint().width() + 40 + scrollBarRoom);
    updateIndices();
}

void GComplexEditorList::removeEditor(int index)
{
    // The box is usually removed from inside the click of its own remove button, so it
    // must outlive that click.
    GComplexEditor* editor = m_editors.takeAt(index);
    m_layout->removeWidget(editor);
    editor->hide();
    editor->deleteLater();
    // After box 1 of 0, 1, 2 is removed, the last box must report 1 instead of 2.
    updateIndices();
    if (m_editors.isEmpty()) {
        // Position 0 puts the placeholder above the spacer.
        m_layout->insertWidget(0, m_placeholder);
        m_placeholder->show();
    }
}

void GComplexEditorList::updateIndices()
{
    for (int position = 0; position < m_editors.size(); ++position)
        m_editors.at(position)->setIndex(position);
}
