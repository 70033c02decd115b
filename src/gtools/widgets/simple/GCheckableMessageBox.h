#pragma once

#include <QMessageBox>

// A question box with a "don't ask again" kind of check box below the text.
class GCheckableMessageBox
{
public:
    // Asks the question; checkBoxSetting gives the check box's first state and receives
    // its last one, whatever button was pressed.
    static QMessageBox::StandardButton question(
        QWidget* parent, const QString& title, const QString& question,
        const QString& checkBoxText, bool* checkBoxSetting,
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
        QMessageBox::StandardButton defaultButton = QMessageBox::No);
};
