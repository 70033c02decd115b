/*
 * Makes a box without a record: its index becomes -1 whatever was passed in, so its add signal
 * carries -1, and the remove button is hidden.
 */
#include "GComplexEditorEmpty.h"

#include "gtools/widgets/sidebar/GImageButton.h"

#include <QGridLayout>
#include <QLabel>

GComplexEditorEmpty::GComplexEditorEmpty(int index, QWidget* parent)
    : GComplexEditor(index, parent)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    setIndex(-1);
    removeButton()->hide();
    gridLayout()->addWidget(new QLabel(QStringLiteral("Empty list"), this), 0, 0);
}
