/*
 * Shows a publish run as a log with a status line and one button that aborts the run or closes the
 * dialog. watch connects the job's signals to the slots; messages end up in addEntry, which
 * finishes the step in progress and appends a line, and onFinished ends the run. m_state decides
 * what the button says and does: Abort works only in Running, and a finished run waits for Ok
 * unless it may close by itself. Filters only hide lines, so switching one on again brings the
 * earlier lines back.
 */
#include "PublishDialog.h"

#include "jobs/PackerJob.h"
#include "settings/core/GlobalSettings.h"
#include "ui_PublishDialog.h"

#include <QEvent>

namespace {
const char* const showOkKey = "publishDisplayOk";
const char* const showWarningsKey = "publishDisplayWarnings";
const char* const showErrorsKey = "publishDisplayErrors";
const char* const autoCloseKey = "publishAutoClose";

// The fallback counts as long as no choice is stored: the constructor starts with all three
// filters on and AutoClose off.
bool preference(const char* key, bool fallback)
{
    return GlobalSettings().value(QLatin1String(key), fallback).toBool();
}

PublishDialog::ItemType kindOf(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).value<PublishDialog::ItemType>();
}
} // namespace

PublishDialog::PublishDialog(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
    , m_ui(new Ui::PublishDialog)
    , m_errorIcon(QStringLiteral(":/resources/error.png"))
    , m_warningIcon(QStringLiteral(":/resources/warning.png"))
    , m_processingIcon(QStringLiteral(":/resources/processing.png"))
    , m_okIcon(QStringLiteral(":/resources/ok.png"))
    , m_showOk(preference(showOkKey, true))
    , m_showWarnings(preference(showWarningsKey, true))
    , m_showErrors(preference(showErrorsKey, true))
    , m_autoClose(preference(autoCloseKey, false))
{
    m_ui->setupUi(this);
    // setChecked doesn't emit clicked, so restoring the boxes writes nothing back to the
    // preferences.
    m_ui->filterOk->setChecked(m_showOk);
    m_ui->filterWarning->setChecked(m_showWarnings);
    m_ui->filterError->setChecked(m_showErrors);
    m_ui->autoClose->setChecked(m_autoClose);
    m_ui->spinner->start();
    showState();
}

PublishDialog::~PublishDialog()
{
    delete m_ui;
}

void PublishDialog::setJob(PackerJob* job)
{
    m_job = job;
}

void PublishDialog::watch(PackerJob* job)
{
    connect(job, &PackerJob::activity, this, &PublishDialog::onActivity);
    connect(job, &PackerJob::error, this, &PublishDialog::onError);
    connect(job, &PackerJob::warning, this, &PublishDialog::onWarning);
    connect(job, &PackerJob::done, this, &PublishDialog::onFinished);
    setJob(job);
}

void PublishDialog::onActivity(int level, const QString& activity)
{
    // Progress notices (level 2) would only flood the log.
    if (level > 1)
        return;
    addEntry(activity, m_processingIcon, QColor(0, 0, 0), StepInProgress);
}

void PublishDialog::onWarning(const QString& warning)
{
    // Counted even when the filter hides the line, since the count appears in the summary and
    // keeps AutoClose from closing the dialog.
    ++m_warningCount;
    addEntry(warning, m_warningIcon, QColor(255, 0, 0), Warning);
}

void PublishDialog::onError(const QString& error)
{
    ++m_errorCount;
    addEntry(error, m_errorIcon, QColor(255, 0, 0), Error);
}

void PublishDialog::addEntry(const QString& text, const QIcon& icon, const QColor& colour, ItemType kind)
{
    // The first message shows that the job has begun and makes Abort effective. Messages that
    // arrive while aborting leave the state alone.
    if (m_state == Waiting) {
        m_state = Running;
        showState();
    }
    finishCurrentStep();
    auto* item = new QListWidgetItem(icon, text);
    item->setForeground(QBrush(colour));
    item->setData(Qt::UserRole, QVariant::fromValue(kind));
    m_ui->log->addItem(item);
    // Hiding works only for an item that is already in a list, so this must follow addItem.
    item->setHidden(!isShown(kind));
    m_ui->log->scrollToBottom();
    if (kind == StepInProgress)
        m_currentItem = item;
}

// Every shown step is in progress until the next message or the end of the run.
void PublishDialog::finishCurrentStep()
{
    if (!m_currentItem)
        return;
    m_currentItem->setIcon(m_okIcon);
    // The line now falls under the Ok filter; as a step in progress it was shown whatever the
    // filters said.
    m_currentItem->setData(Qt::UserRole, QVariant::fromValue(StepDone));
    m_currentItem->setHidden(!m_showOk);
    m_currentItem = nullptr;
}

bool PublishDialog::isShown(ItemType kind) const
{
    switch (kind) {
    case StepDone: return m_showOk;
    case Warning: return m_showWarnings;
    case Error: return m_showErrors;
    case StepInProgress: return true;
    }
    return true;
}

void PublishDialog::refilter()
{
    for (int row = 0; row < m_ui->log->count(); ++row) {
        QListWidgetItem* item = m_ui->log->item(row);
        item->setHidden(!isShown(kindOf(item)));
    }
}

void PublishDialog::onFinished(PackerJob*)
{
    finishCurrentStep();
    // An aborted run closes whatever its counts. Otherwise AutoClose needs a run without messages
    // of either kind: one warning is enough to keep the dialog open with its summary.
    if (m_state == Aborting || (m_errorCount == 0 && m_warningCount == 0 && m_autoClose)) {
        closeAndDelete();
        return;
    }
    m_state = Finished;
    m_ui->spinner->stop();
    m_ui->spinner->hide();
    showState();
}

void PublishDialog::showState()
{
    m_ui->pushButton->setText(m_state == Finished ? tr("Ok") : tr("Abort"));
    switch (m_state) {
    case Waiting: m_ui->statusLabel->setText(tr("Waiting ...")); break;
    case Running: m_ui->statusLabel->setText(tr("Processing ...")); break;
    case Aborting: m_ui->statusLabel->setText(tr("Aborting ...")); break;
    case Finished:
        m_ui->statusLabel->setText(tr("Completed with <img src=\":/resources/error.png\"/> %1 and "
                                      "<img src=\":/resources/warning.png\"/> %2 ")
                                       .arg(m_errorCount)
                                       .arg(m_warningCount));
        break;
    }
}

void PublishDialog::on_pushButton_clicked()
{
    switch (m_state) {
    case Running:
        // The job is only asked to stop. The dialog stays open until onFinished meets the Aborting
        // state and closes it; further clicks until then do nothing.
        m_state = Aborting;
        showState();
        if (m_job)
            m_job->abort();
        break;
    case Finished:
        closeAndDelete();
        break;
    case Waiting:
    case Aborting:
        break;
    }
}

// Escape and the window's close button arrive here too. They act like the push button and don't
// call QDialog::reject, so the dialog can't vanish while the job is still running.
void PublishDialog::reject()
{
    on_pushButton_clicked();
}

void PublishDialog::closeAndDelete()
{
    // The result is Accepted after an abort as well. Deletion waits for the event loop because
    // this runs inside a slot of the dialog, which must not disappear under its caller; the dialog
    // therefore has to be created with new.
    accept();
    deleteLater();
}

void PublishDialog::on_filterOk_clicked(bool checked)
{
    applyChoice(showOkKey, &m_showOk, checked);
}

void PublishDialog::on_filterWarning_clicked(bool checked)
{
    applyChoice(showWarningsKey, &m_showWarnings, checked);
}

void PublishDialog::on_filterError_clicked(bool checked)
{
    applyChoice(showErrorsKey, &m_showErrors, checked);
}

void PublishDialog::on_autoClose_clicked(bool checked)
{
    applyChoice(autoCloseKey, &m_autoClose, checked);
}

// A filter or AutoClose choice carries over to the next publish.
void PublishDialog::applyChoice(const char* key, bool* choice, bool checked)
{
    GlobalSettings().setValue(QLatin1String(key), checked);
    *choice = checked;
    // Lines already in the log follow the new choice at once; for AutoClose this pass changes
    // nothing.
    refilter();
}

void PublishDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        // retranslateUi sets the texts of the form again, so the texts that depend on the state
        // must be written after it.
        showState();
    }
    QDialog::changeEvent(event);
}
