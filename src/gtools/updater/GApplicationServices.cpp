/*
 * Gives the updater one replaceable access point to the surrounding application and prepares text
 * for its message boxes. instance() creates the plain implementation on demand, and install()
 * swaps it, destroying the previous object, so callers should not keep the reference across an
 * install. message() is the fixed outer step that cuts the text, while the virtual
 * presentMessage() does the showing.
 */
#include "GApplicationServices.h"

#include "gtools/application/GApplicationAddons.h"
#include "gtools/application/RevealInExplorer.h"
#include "gtools/application/SystemInquiry.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

std::unique_ptr<GApplicationServices>& installedServices()
{
    // Created at first use, so it does not depend on the initialisation order of other static
    // objects.
    static std::unique_ptr<GApplicationServices> services;
    return services;
}

// The application object's shell add-ons, when the program runs on a GApplication.
GApplicationAddons* applicationAddons()
{
    // A cast across to the add-ons: null when there is no application object or it is of another
    // type, so callers must test it.
    return dynamic_cast<GApplicationAddons*>(QCoreApplication::instance());
}

QString cutToLength(const QString& text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    // The ellipsis counts towards the limit: with 400 allowed, a longer text keeps 399 characters
    // plus the ellipsis.
    return text.left(maxLength - 1) + QChar(0x2026);
}

} // namespace

GApplicationServices::~GApplicationServices() = default;

GApplicationServices& GApplicationServices::instance()
{
    auto& services = installedServices();
    if (!services)
        services = std::make_unique<GApplicationServices>();
    return *services;
}

void GApplicationServices::install(std::unique_ptr<GApplicationServices> services)
{
    installedServices() = std::move(services);
}

QString GApplicationServices::displayName() const
{
    const GApplicationAddons* addons = applicationAddons();
    if (addons && !addons->applicationName().isEmpty())
        return addons->applicationName();
    return QGuiApplication::applicationDisplayName();
}

QString GApplicationServices::osName() const
{
    return SystemInquiry::instance()->osName();
}

QString GApplicationServices::osVersion() const
{
    return SystemInquiry::instance()->osVersion();
}

QStringList GApplicationServices::userEmailAddresses() const
{
    return SystemInquiry::instance()->userEmailAddresses();
}

void GApplicationServices::revealFile(const QString& filePath)
{
    revealInExplorer(nullptr, filePath);
}

void GApplicationServices::markCrashDetected()
{
    if (GApplicationAddons* addons = applicationAddons())
        addons->crashDetected = true;
}

QMessageBox::StandardButton GApplicationServices::message(QMessageBox::Icon icon, QWidget* parent,
                                                          const QString& title, const QString& text,
                                                          QMessageBox::StandardButtons buttons,
                                                          QMessageBox::StandardButton defaultButton)
{
    // Cut here and not in presentMessage(), so that overrides receive the shortened text as well.
    return presentMessage(icon, parent, title, cutToLength(text, maxMessageLength), buttons,
                          defaultButton);
}

QString GApplicationServices::serverText(const QString& text)
{
    QString printable;
    printable.reserve(qMin(text.size(), maxServerTextLength * 2));
    for (const QChar c : text) {
        // Tested before isPrint(), because tabs and line breaks are control characters and would
        // otherwise vanish and join two words: "a\tb" becomes "a b".
        if (c.isSpace())
            printable += QLatin1Char(' ');
        else if (c.isPrint())
            printable += c;
    }
    // White space is collapsed before cutting, so padding does not use up the 400 characters.
    return cutToLength(printable.simplified(), maxServerTextLength);
}

QMessageBox::StandardButton GApplicationServices::presentMessage(
    QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // Without this Qt guesses the format, and text that looks like HTML would be rendered instead
    // of shown literally.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
