#pragma once

#include <QWizard>

// The wizard shown at start-up until the user has confirmed its pages, and on request
// (the "Install Command Line Tool" action). It has no parent, deletes itself when closed
// and has no Cancel button; in start-up mode it can be closed only once a page has been
// shown.
class StartupWizard : public QWizard
{
    Q_OBJECT

public:
    enum Mode { StartupMode = 0, InstallMode = 2 };
    enum PageId { InstallCommandLineToolPage = 4 };

    explicit StartupWizard(int mode);

    // Called by the first window of a run: shows a start-up wizard unless every page has
    // been confirmed, or a wizard was already shown in this run. Returns the wizard shown,
    // or null.
    static StartupWizard* showAtStartIfNeeded();

    bool isClosable() const { return closable; }
    void setClosable(bool closable) { this->closable = closable; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The page texts hold a line to copy into scripts.
    void makeTextsSelectable();

    bool closable = false;
};
