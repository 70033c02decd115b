#pragma once

#include "gtools/application/GApplication.h"

class GAction;

// The desktop program's application object: shell integration, the window icon, the
// about box, the application-wide dialogs (preferences, feedback, update check, the
// command-line tool page) and the announcement that application preferences may have
// changed.
class AtlasmithApplication : public GApplication
{
    Q_OBJECT

public:
    AtlasmithApplication(int& argc, char** argv);

    static AtlasmithApplication* instance();
    // Makes the program's pictures (":/resources/...") available; the application object
    // does it, and so may any other program that shows the desktop program's widgets.
    static void initResources();

    void about(QWidget* parent) override;
    // Runs the preferences modally, then emits syncSettings() however they were closed.
    void showPreferences(QWidget* parent) override;
    void showFeedbackDialog(QWidget* parent) override;
    void updateCheck(QWidget* parent) override;

    // "Install Command Line Tool", for each window's File menu (after "Publish").
    GAction* installCommandLineToolAction() const { return m_installCommandLineToolAction; }

public slots:
    void installCommandLineClient();

signals:
    void syncSettings();

private:
    GAction* m_installCommandLineToolAction;
};
