/*
 * Sends each text through the inherited check, then to the bound property, and announces it last;
 * a refusal at either step ends the run.
 */
#include "GLineEdit.h"

GLineEdit::GLineEdit(QWidget* parent)
    : GPluggableValidatingLineEdit(parent)
    , m_binding(this, "setText(QString)")
{
    setMaximumSize(160000, 160000);
}

void GLineEdit::connectToProperty(QObject* object, const char* propertyName)
{
    m_binding.bind(object, propertyName, [this](const QVariant& value) { setText(value.toString()); });
}

QSize GLineEdit::sizeHint() const
{
    return QSize(50, 20);
}

QSize GLineEdit::minimumSizeHint() const
{
    return QSize(50, 20);
}

void GLineEdit::revalidate()
{
    triggerChanged();
}

void GLineEdit::slotChanged(const QString& text)
{
    GPluggableValidatingLineEdit::slotChanged(text);
    if (!isValid())
        return;
    QString failure;
    if (!m_binding.write(text, &failure)) {
        // The text passed its check, so isValid() stays true while the icon shows the refused
        // write.
        showFailure(failure);
        return;
    }
    emit stringValueChanged(this->text());
}
