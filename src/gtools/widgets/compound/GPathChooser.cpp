/*
 * Chooses the file dialog by the expected kind and feeds the result through the inherited
 * setValue(). Whenever that emits nameChanged, the same name goes out again as plain text in
 * pathChanged.
 */
#include "GPathChooser.h"

#include <QFileDialog>

GPathChooser::GPathChooser(QWidget* parent)
    : GNameEditBase(parent)
{
    connect(this, &GNameEditBase::nameChanged, this,
            [this](const GFileName& name) { emit pathChanged(name.toString()); });
}

QString GPathChooser::askForPath()
{
    const QString start = absoluteStart();
    switch (m_kind) {
    case ExistingDirectory:
    // Both folder kinds share one dialog, which offers existing folders.
    case Directory:
        return QFileDialog::getExistingDirectory(this, dialogTitle(), start, QFileDialog::ShowDirsOnly);
    case File:
        return QFileDialog::getOpenFileName(this, dialogTitle(), start, dialogFileTypes());
    case SaveFile:
        break;
    }
    return QFileDialog::getSaveFileName(this, dialogTitle(), start, dialogFileTypes());
}

void GPathChooser::triggerDialog()
{
    const QString chosen = askForPath();
    // An empty result means the dialog was cancelled, so the old path stays.
    if (!chosen.isEmpty())
        setPath(chosen);
}
