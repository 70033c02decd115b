#pragma once

#include <QString>

class QWidget;

// The message boxes by which the settings dock tells and asks the user. Tests put in a
// recorder; the program uses the platform's modal boxes.
class NoticeBoxes
{
public:
    virtual ~NoticeBoxes() = default;

    virtual void critical(QWidget* parent, const QString& title, const QString& text);
    virtual void warning(QWidget* parent, const QString& title, const QString& text);
    virtual void information(QWidget* parent, const QString& title, const QString& text);
    // A warning with the buttons Apply and Ignore; true for Apply.
    virtual bool askToApply(QWidget* parent, const QString& title, const QString& text);
    // A Yes/No question (Yes by default) with a check box below the text; dontAskAgain
    // gives the box's first state and receives its last one. True for Yes.
    virtual bool askWithCheckBox(QWidget* parent, const QString& title, const QString& text,
                                 const QString& checkBoxText, bool* dontAskAgain);
};
