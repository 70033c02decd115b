/*
 * Runs each change of the edit text through doValidate(): validate() judges it, a good text clears
 * the error, and acceptValue() then publishes the value. setError() is the one place that changes
 * the error text, the red style and the icon together, and subclasses or owners may call it
 * directly.
 */
#include "GComboBox.h"

#include "gtools/widgets/simple/GPopupIcon.h"

#include <QLineEdit>
#include <QWheelEvent>

GComboBox::GComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_errorIcon(new GPopupIcon(this))
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &GComboBox::indexChanged);
    connect(this, &QComboBox::editTextChanged, this, &GComboBox::doValidate);
    m_errorIcon->setPixmap(QPixmap(QStringLiteral(":/gtools/error16.png")));
}

void GComboBox::indexChanged(int)
{
}

void GComboBox::doValidate(const QString& text)
{
    m_valid = validate(text);
    if (!m_valid)
        return;
    // Clearing comes before publishing because acceptValue() may itself set an error, which a
    // later clear would wipe out.
    setError(QString());
    acceptValue();
}

bool GComboBox::validate(const QString&)
{
    return true;
}

void GComboBox::acceptValue()
{
}

void GComboBox::setError(const QString& text)
{
    m_errorText = text;
    m_valid = text.isEmpty();
    if (isEditable())
        setStyleSheet(m_valid ? QString() : QStringLiteral("color:red"));
    m_errorIcon->raise();
    // Equal flags mean the icon is out of step, such as still active on a valid box; only then is
    // it switched.
    if (m_errorIcon->isIconActive() == m_valid)
        m_errorIcon->setIconVisible(!m_valid);
    m_errorIcon->setText(text);
    updateTextMargins();
}

void GComboBox::updateTextMargins()
{
    if (QLineEdit* edit = lineEdit())
        edit->setTextMargins(0, 0, m_valid ? 0 : 24, 0);
}

void GComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    const QLineEdit* edit = lineEdit();
    if (!edit) {
        m_errorIcon->setGeometry(width() - 40, 6, 16, 16);
    } else {
        const QRect field = edit->geometry();
        // QRect::right() is one less than the true edge, hence the + 1. The 16 pixel icon starts
        // 20 pixels inside, leaving 4 free beside it.
        m_errorIcon->setGeometry(field.right() + 1 - 20, field.top() - 1, 16, 16);
        updateTextMargins();
    }
    m_errorIcon->show();
}

void GComboBox::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event passes to the parent, so scrolling a form over the box doesn't change
    // its value.
    event->ignore();
}
