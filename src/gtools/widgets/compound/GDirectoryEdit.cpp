/*
 * Opens the folder dialog at the current path and hands the choice to setValue(); a cancelled
 * dialog returns an empty text and changes nothing.
 */
#include "GDirectoryEdit.h"

#include <QFileDialog>

GDirectoryEdit::GDirectoryEdit(QWidget* parent)
    : GNameEditBase(parent)
{
}

void GDirectoryEdit::triggerDialog()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, dialogTitle(), absoluteStart(),
                                                             QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        setValue(GFileName(chosen));
}
