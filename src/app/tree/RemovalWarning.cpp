/*
 * Builds and shows the message about items that can't be removed, and decides which keys ask for a
 * removal.
 */
#include "RemovalWarning.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

constexpr int MostNamesListed = 10;

} // namespace

QString removalWarningText(const QStringList& names)
{
    // Three names are listed in full; twelve give the first ten and a line with "...".
    QStringList listed = names.mid(0, MostNamesListed);
    if (names.size() > MostNamesListed)
        listed.append(QStringLiteral("..."));
    // Translations are looked up under this context, so changing it would lose them.
    return QCoreApplication::translate(
               "SpriteTreeView",
               "The following item(s) are inside a smart folder or flash file and can't be removed.\n"
               "If you want to remove them you can move them on the file system or remove the "
               "smart folder from the sheet.\n\n%1")
        .arg(listed.join(QLatin1Char('\n')));
}

void showRemovalWarning(QWidget* parent, const QStringList& names)
{
    if (names.isEmpty())
        return;
    QMessageBox::warning(parent, QCoreApplication::translate("SpriteTreeView", "Can't remove items"),
                         removalWarningText(names), QMessageBox::Ok);
}

bool isRemovalKey(const QKeyEvent* event)
{
    // Backspace counts with any modifier held, as only the key is compared.
    return event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Backspace;
}
