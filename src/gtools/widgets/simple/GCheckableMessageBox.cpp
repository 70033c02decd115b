/*
 * Runs a modal question box with an extra check box and returns the button that closed it.
 */
#include "GCheckableMessageBox.h"

#include <QCheckBox>

QMessageBox::StandardButton GCheckableMessageBox::question(
    QWidget* parent, const QString& title, const QString& question, const QString& checkBoxText,
    bool* checkBoxSetting, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, title, question, buttons, parent);
    box.setDefaultButton(defaultButton);
    auto* checkBox = new QCheckBox(checkBoxText, &box);
    // A null setting is allowed: the box starts unchecked and its last state is dropped.
    checkBox->setChecked(checkBoxSetting && *checkBoxSetting);
    box.setCheckBox(checkBox);
    box.exec();
    // Read while the message box still exists, since it owns the check box.
    if (checkBoxSetting)
        *checkBoxSetting = checkBox->isChecked();
    return box.standardButton(box.clickedButton());
}
