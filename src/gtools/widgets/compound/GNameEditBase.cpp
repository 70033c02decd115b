/*
 * Joins a line edit and a browse button into one name editor. Text reported by the line edit goes
 * through stringChanged() to setValue(), where a subclass's dialog also delivers its choice. The
 * line edit's text is the only copy of the name.
 */
#include "GNameEditBase.h"

#include "gtools/widgets/lineedit/GLineEdit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolButton>

GNameEditBase::GNameEditBase(QWidget* parent)
    : QWidget(parent)
    , m_lineEdit(new GLineEdit(this))
    , m_browseButton(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_browseButton->setText(QStringLiteral("..."));
    m_browseButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_browseButton);

    connect(m_lineEdit, &GLineEdit::stringValueChanged, this, &GNameEditBase::stringChanged);
    connect(m_browseButton, &QToolButton::pressed, this, &GNameEditBase::triggerDialog);
}

QString GNameEditBase::text() const
{
    return m_lineEdit->text();
}

void GNameEditBase::setValue(const GFileName& name)
{
    // A name already shown ends here without nameChanged, which also stops the loop when setText()
    // makes the line edit report the same text back.
    if (name.toString() == m_lineEdit->text())
        return;
    m_lineEdit->setText(name.toString());
    emit nameChanged(name);
}

void GNameEditBase::stringChanged(const QString& text)
{
    // The call is virtual, so typed text reaches a subclass's setValue() too.
    setValue(GFileName(text));
}

void GNameEditBase::setDialogTitle(const QString& title)
{
    m_dialogTitle = title;
}

void GNameEditBase::setDialogFileTypes(const QString& fileTypes)
{
    m_dialogFileTypes = fileTypes;
}

void GNameEditBase::setError(const QString&)
{
}

void GNameEditBase::revalidate()
{
    m_lineEdit->revalidate();
}

QString GNameEditBase::absoluteStart() const
{
    const QString start = m_lineEdit->text();
    // With /work as the current folder, "maps/a.png" becomes "/work/maps/a.png". An empty text
    // stays empty, which lets callers pick another start.
    return start.isEmpty() ? start : QFileInfo(start).absoluteFilePath();
}
