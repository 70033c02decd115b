#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// What the update checker and the feedback dialog need of the application around them:
// its display name, the system it runs on, a way to reveal a saved file, the crash flag
// and message boxes. The application registers an implementation at start-up that
// forwards to its own objects; tests install one that records and answers instead of
// opening boxes. Without a registration, the plain implementation forwards to the
// application object's shell add-ons, SystemInquiry and revealInExplorer.
class GApplicationServices
{
public:
    virtual ~GApplicationServices();

    static GApplicationServices& instance();
    // Takes ownership; a null pointer restores the plain implementation.
    static void install(std::unique_ptr<GApplicationServices> services);

    virtual QString displayName() const;
    virtual QString osName() const;
    virtual QString osVersion() const;
    virtual QStringList userEmailAddresses() const;
    virtual void revealFile(const QString& filePath);
    virtual void markCrashDetected();

    // Shows a modal box with the text as plain text, cut to a readable length.
    QMessageBox::StandardButton message(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                        const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Text that came from a server, made fit for a message box: control characters
    // dropped, white space collapsed and the length capped.
    static QString serverText(const QString& text);

    static constexpr int maxMessageLength = 2000;
    static constexpr int maxServerTextLength = 400;

protected:
    virtual QMessageBox::StandardButton presentMessage(QMessageBox::Icon icon, QWidget* parent,
                                                       const QString& title, const QString& text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton);
};
