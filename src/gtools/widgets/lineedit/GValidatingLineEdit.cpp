/*
 * Keeps icon, message and right text margin in step with the last check, or with a failure
 * reported through showFailure().
 */
#include "GValidatingLineEdit.h"

#include "gtools/widgets/simple/GPopupIcon.h"

#include <QPixmap>

GValidatingLineEdit::GValidatingLineEdit(QWidget* parent)
    : GBaseValidatingLineEdit(parent)
    , m_errorIcon(new GPopupIcon(this))
{
    m_errorIcon->setPixmap(QPixmap(QStringLiteral(":/gtools/error16.png")));
    placeIcon();
    connect(this, &GBaseValidatingLineEdit::validChanged, this, &GValidatingLineEdit::toggleIcon);
}

void GValidatingLineEdit::toggleIcon()
{
    showState(isValid(), errorMessage());
}

void GValidatingLineEdit::slotChanged(const QString& text)
{
    GBaseValidatingLineEdit::slotChanged(text);
    // validChanged() fires only when the validity flips, so this call also updates the message
    // when one refusal follows another, and clears an earlier showFailure().
    showState(isValid(), errorMessage());
}

void GValidatingLineEdit::showFailure(const QString& message)
{
    showState(false, message);
}

void GValidatingLineEdit::showState(bool valid, const QString& message)
{
    m_errorIcon->setText(message);
    if (m_errorIcon->isIconActive() == valid)
        m_errorIcon->setIconVisible(!valid);
    updateMargins(valid);
}

void GValidatingLineEdit::updateMargins(bool valid)
{
    setTextMargins(0, 0, valid ? 0 : 30, 0);
}

void GValidatingLineEdit::resizeEvent(QResizeEvent* event)
{
    GBaseValidatingLineEdit::resizeEvent(event);
    placeIcon();
}

void GValidatingLineEdit::placeIcon()
{
    // A failure from showFailure() leaves isValid() true, so the icon is asked too, or a resize
    // would drop the margin beneath it.
    updateMargins(isValid() && !m_errorIcon->isIconActive());
    const int iconWidth = 26;
    m_errorIcon->setGeometry(width() - iconWidth, 0, iconWidth, height());
}
