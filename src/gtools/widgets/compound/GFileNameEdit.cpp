/*
 * Adds a property binding and a remembered folder to the name edit. Typed, chosen and notified
 * names all meet in setValue(), which updates the text and then writes the property if it differs.
 */
#include "GFileNameEdit.h"

#include "settings/core/GSettings.h"

#include <QFileDialog>
#include <QFileInfo>

GFileNameEdit::GFileNameEdit(QWidget* parent)
    : GNameEditBase(parent)
    , m_binding(this, "setValue(GFileName)")
{
}

void GFileNameEdit::connectToProperty(QObject* object, const char* propertyName)
{
    m_binding.bind(object, propertyName,
                   [this](const QVariant& value) { setValue(value.value<GFileName>()); });
}

void GFileNameEdit::setValue(const GFileName& name)
{
    // The base returns early when the edit already shows the name, as with typed text, so the
    // property check below has to run regardless.
    GNameEditBase::setValue(name);
    // The notification of our own write comes back here; writing it again would only
    // call the setter for nothing.
    if (m_binding.value().value<GFileName>() != name)
        m_binding.writeOrWarn(QVariant::fromValue(name));
}

QString GFileNameEdit::lastFolderKey() const
{
    // A property called fileName gives the key "last_fileName", shared by all editors bound to a
    // property of that name.
    return QStringLiteral("last_%1").arg(QString::fromLatin1(m_binding.propertyName()));
}

void GFileNameEdit::triggerDialog()
{
    QString start = absoluteStart();
    // The remembered folder is used only when the edit is empty.
    if (start.isEmpty())
        start = GSettings().value(lastFolderKey()).toString();
    const QString chosen = QFileDialog::getSaveFileName(this, dialogTitle(), start, dialogFileTypes());
    if (chosen.isEmpty())
        return;
    GSettings().setValue(lastFolderKey(), QFileInfo(chosen).absolutePath());
    setValue(GFileName(chosen));
}
