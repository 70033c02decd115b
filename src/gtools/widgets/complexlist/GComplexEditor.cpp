/*
 * Builds a box whose add and remove buttons report the box's index, leaving the change itself to
 * whoever receives the signals. The index is read at the moment of the click, so it must be
 * updated whenever the box moves within its list.
 */
#include "GComplexEditor.h"

#include "gtools/widgets/sidebar/GImageButton.h"

#include <QGridLayout>
#include <QHBoxLayout>

GComplexEditor::GComplexEditor(int index, QWidget* parent)
    : GRoundBoxWidget(parent)
    , m_index(index)
    , m_addButton(new GImageButton(QStringLiteral(":/gtools/add_normal.png"),
                                   QStringLiteral(":/gtools/add_pressed.png")))
    , m_removeButton(new GImageButton(QStringLiteral(":/gtools/remove_normal.png"),
                                      QStringLiteral(":/gtools/remove_pressed.png")))
    , m_grid(new QGridLayout(this))
{
    // The clicks go through virtual slots, so a subclass can step in before the signal is sent.
    connect(m_addButton, &GImageButton::clicked, this, &GComplexEditor::addPressed);
    connect(m_removeButton, &GImageButton::clicked, this, &GComplexEditor::delPressed);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(m_removeButton);
    buttons->addWidget(m_addButton);
    // Adding the layout also makes this widget the parent of both buttons, which were created
    // without one.
    m_grid->addLayout(buttons, 0, 3);
}

void GComplexEditor::addPressed()
{
    emit add(m_index);
}

void GComplexEditor::delPressed()
{
    emit del(m_index);
}
