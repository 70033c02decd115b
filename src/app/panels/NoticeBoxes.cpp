/*
 * Puts the dock's messages into Qt's modal boxes: each call blocks until the user has closed the
 * box, and the two questions reduce the pressed button to a bool.
 */
#include "NoticeBoxes.h"

#include "gtools/widgets/simple/GCheckableMessageBox.h"

#include <QMessageBox>

void NoticeBoxes::critical(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

void NoticeBoxes::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void NoticeBoxes::information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

bool NoticeBoxes::askToApply(QWidget* parent, const QString& title, const QString& text)
{
    // Just Apply gives true; any other result counts as a refusal, so the caller changes nothing.
    return QMessageBox::warning(parent, title, text, QMessageBox::Apply | QMessageBox::Ignore)
           == QMessageBox::Apply;
}

bool NoticeBoxes::askWithCheckBox(QWidget* parent, const QString& title, const QString& text,
                                  const QString& checkBoxText, bool* dontAskAgain)
{
    // The check box state travels through dontAskAgain, apart from the answer: the caller gets it
    // for Yes and for No.
    return GCheckableMessageBox::question(parent, title, text, checkBoxText, dontAskAgain,
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}
