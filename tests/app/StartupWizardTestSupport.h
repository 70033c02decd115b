#pragma once

// The start-up wizards a test has made show up as top-level windows of their own.
#include "app/dialogs/StartupWizard.h"

#include <QApplication>
#include <QList>

inline QList<StartupWizard*> openWizards()
{
    QList<StartupWizard*> wizards;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* wizard = qobject_cast<StartupWizard*>(widget); wizard && wizard->isVisible())
            wizards.append(wizard);
    }
    return wizards;
}
