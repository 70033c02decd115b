#pragma once

#include <QDialog>
#include <QIcon>

class PackerJob;
class QListWidgetItem;

namespace Ui {
class PublishDialog;
}

// Follows one publish run: the steps the job reports, its warnings and errors, Abort,
// and at the end a summary. The filters and AutoClose are preferences, so that they
// carry over to the next publish. A closed dialog deletes itself; the job belongs to
// the controller, never to the dialog.
class PublishDialog : public QDialog
{
    Q_OBJECT

public:
    // What a line of the log stands for; kept in the line's user-role data.
    enum ItemType
    {
        StepInProgress = 0,
        StepDone = 1,
        Warning = 2,
        Error = 3
    };
    Q_ENUM(ItemType)

    enum State
    {
        Waiting = 0,
        Running = 1,
        Aborting = 2,
        Finished = 3
    };

    explicit PublishDialog(QWidget* parent);
    ~PublishDialog() override;

    // The job that Abort acts on.
    void setJob(PackerJob* job);
    // Connects the job's messages and its end to the dialog and remembers the job.
    void watch(PackerJob* job);

    State state() const { return m_state; }
    int errorCount() const { return m_errorCount; }
    int warningCount() const { return m_warningCount; }

public slots:
    void onActivity(int level, const QString& activity);
    void onError(const QString& error);
    void onWarning(const QString& warning);
    void onFinished(PackerJob* job);
    void reject() override;
    void on_pushButton_clicked();
    void on_filterError_clicked(bool checked);
    void on_filterWarning_clicked(bool checked);
    void on_filterOk_clicked(bool checked);
    void on_autoClose_clicked(bool checked);

protected:
    void changeEvent(QEvent* event) override;

private:
    void addEntry(const QString& text, const QIcon& icon, const QColor& colour, ItemType kind);
    void finishCurrentStep();
    // The status line and the button's text for the current state.
    void showState();
    void refilter();
    void applyChoice(const char* key, bool* choice, bool checked);
    bool isShown(ItemType kind) const;
    void closeAndDelete();

    Ui::PublishDialog* m_ui;
    const QIcon m_errorIcon;
    const QIcon m_warningIcon;
    const QIcon m_processingIcon;
    const QIcon m_okIcon;
    int m_errorCount = 0;
    int m_warningCount = 0;
    bool m_showOk;
    bool m_showWarnings;
    bool m_showErrors;
    bool m_autoClose;
    QListWidgetItem* m_currentItem = nullptr;
    State m_state = Waiting;
    PackerJob* m_job = nullptr;
};
