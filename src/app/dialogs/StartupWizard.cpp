#include "StartupWizard.h"

#include "InstallCommandLineTool.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

StartupWizard::StartupWizard(int mode)
    : QWizard(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (mode == StartupMode) {
        setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        if (!InstallCommandLineTool::isInstalled())
            setPage(InstallCommandLineToolPage, new InstallCommandLineTool(this));
    } else if (mode == InstallMode) {
        setPage(InstallCommandLineToolPage, new InstallCommandLineTool(this));
        closable = true;
    }
    setWizardStyle(QWizard::MacStyle);
    setOption(QWizard::NoCancelButton, true);
    setStyleSheet(QStringLiteral("QWizard {background-color: qlineargradient(x1: 0, y1: 0, x2: 0, "
                                 "y2: 1, stop: 0 #f6f7fa, stop: 1 #dadbde);}"));
    setModal(true);
    // The wizard makes the labels of the page texts when it first shows a page.
    connect(this, &QWizard::currentIdChanged, this, &StartupWizard::makeTextsSelectable);
}

void StartupWizard::makeTextsSelectable()
{
    for (QLabel* label : findChildren<QLabel*>())
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

StartupWizard* StartupWizard::showAtStartIfNeeded()
{
    // Closing the wizard without confirming counts as seen for this run: it comes back at
    // the next start, not with every window.
    static bool shownThisRun = false;
    if (shownThisRun)
        return nullptr;
    auto* wizard = new StartupWizard(StartupMode);
    if (wizard->pageIds().isEmpty()) {
        delete wizard;
        return nullptr;
    }
    shownThisRun = true;
    wizard->show();
    return wizard;
}

void StartupWizard::closeEvent(QCloseEvent* event)
{
    if (closable)
        QWizard::closeEvent(event);
    else
        event->ignore();
}

void StartupWizard::keyPressEvent(QKeyEvent* event)
{
    if (!closable && event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QWizard::keyPressEvent(event);
}
