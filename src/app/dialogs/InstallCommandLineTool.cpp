/*
 * Builds a wizard page that shows the program's folder as a ready-made shell line and records that
 * the user has confirmed it. Showing the page unlocks closing of the StartupWizard around it;
 * validatePage(), which QWizard calls on Next or Finish, writes the preference through
 * markInstalled(). isInstalled() reads the same key back, and the wizard uses it at start-up to
 * decide whether to add the page.
 */
#include "InstallCommandLineTool.h"

#include "StartupWizard.h"

#include "app/application/AtlasmithApplication.h"
#include "settings/core/GSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QIcon>

const char* const InstallCommandLineTool::commandlineToolPathKey = "commandlineToolPath";

InstallCommandLineTool::InstallCommandLineTool(QWidget* parent)
    : QWizardPage(parent)
{
    AtlasmithApplication::initResources();
    setLayout(new QGridLayout);
    const QPixmap picture(QStringLiteral(":/resources/pgCommandline.png"));
    setPixmap(QWizard::WatermarkPixmap, picture);
    setPixmap(QWizard::BackgroundPixmap, picture);
    setTitle(tr("Install commandline client (optional)"));
    setSubTitle(subTitleFor(QDir::fromNativeSeparators(QCoreApplication::applicationDirPath())));
}

QString InstallCommandLineTool::subTitleFor(const QString& programFolder)
{
    // Shell escaping comes before HTML escaping: the other way round, a double quote would already
    // be an HTML entity and miss its backslash. Both values go into one arg() call, so a folder
    // name containing %2 is not itself filled in.
    return tr("<p>Installing the command line client will allow you to use Atlasmith from the "
              "terminal, inside scripts or make files.<p/><p>Simply add <tt>%1</tt> to your path "
              "variable or add the following line to your scripts calling Atlasmith:</p>"
              "<p style=\"white-space:pre\"><tt>export PATH=\"%2:$PATH\"</tt></p>")
        .arg(programFolder.toHtmlEscaped(), escapedForDoubleQuotes(programFolder).toHtmlEscaped());
}

QString InstallCommandLineTool::escapedForDoubleQuotes(const QString& text)
{
    // Inside double quotes the shell still expands $, ` and \, and " ends the word. The
    // backslash goes first, so that the ones added here stay single.
    QString escaped = text;
    // For example, a$b\c first becomes a$b\\c and then a\$b\\c.
    for (const QChar special : {QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('$'),
                                QLatin1Char('`')})
        escaped.replace(special, QStringLiteral("\\") + special);
    return escaped;
}

void InstallCommandLineTool::setVisible(bool visible)
{
    QWizardPage::setVisible(visible);
    if (!visible)
        return;
    if (auto* startupWizard = qobject_cast<StartupWizard*>(wizard()))
        startupWizard->setClosable(true);
}

bool InstallCommandLineTool::validatePage()
{
    markInstalled();
    return true;
}

void InstallCommandLineTool::markInstalled()
{
    GSettings().setValue(QLatin1String(commandlineToolPathKey), QStringLiteral("ok"));
}

bool InstallCommandLineTool::isInstalled()
{
    // Any non-empty value counts as confirmed, not just "ok".
    return !GSettings().value(QLatin1String(commandlineToolPathKey), QString()).toString().isEmpty();
}
