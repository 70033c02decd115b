#pragma once

// Stands in for the application in tests: records message boxes instead of showing
// them (answering with a chosen button), records revealed files and the crash flag.
#include "gtools/updater/GApplicationServices.h"

#include <QList>

struct ShownMessage
{
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

class RecordingServices : public GApplicationServices
{
public:
    // Installs a fresh recorder; the registry owns it.
    static RecordingServices* install()
    {
        auto services = std::make_unique<RecordingServices>();
        RecordingServices* recorder = services.get();
        GApplicationServices::install(std::move(services));
        return recorder;
    }

    QString displayName() const override { return QStringLiteral("Atlasmith"); }
    QString osName() const override { return QStringLiteral("TestOS"); }
    QString osVersion() const override { return QStringLiteral("12 (test edition)"); }
    QStringList userEmailAddresses() const override { return emailAddresses; }
    void revealFile(const QString& filePath) override { revealed.append(filePath); }
    void markCrashDetected() override { crashDetected = true; }

    QList<ShownMessage> messages;
    QList<QMessageBox::StandardButton> answers; // taken in order; Ok when none is left
    QStringList revealed;
    QStringList emailAddresses;
    bool crashDetected = false;

protected:
    QMessageBox::StandardButton presentMessage(QMessageBox::Icon icon, QWidget*, const QString& title,
                                               const QString& text, QMessageBox::StandardButtons,
                                               QMessageBox::StandardButton) override
    {
        messages.append({icon, title, text});
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    }
};
