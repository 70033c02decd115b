/*
 * Ties the minimum size of a spin box to the text it shows: setting a value measures its new text,
 * while both size hints measure a fixed sample.
 */
#include "GDoubleSpinBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

GDoubleSpinBox::GDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setDecimals(2);
    setRange(-99999999999999.0, 99999999999999.0);
    setSingleStep(0.1);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Hides the base slot, which is not virtual, so a call through a QDoubleSpinBox pointer skips the
// resizing.
void GDoubleSpinBox::setValue(double value)
{
    QDoubleSpinBox::setValue(value);
    setMinimumSize(getMinimumSize(text()));
}

QSize GDoubleSpinBox::getMinimumSize(const QString& text) const
{
    ensurePolished();
    const QString shown = text.size() < 5 ? QStringLiteral("99999") : text;
    QSize hint(fontMetrics().horizontalAdvance(shown) + 2, QDoubleSpinBox::sizeHint().height());
    QSize extra(35, 6);

    QStyleOptionSpinBox option;
    initStyleOption(&option);
    // Each round corrects the guessed frame by what the edit field lacks: width 50 plus 35 extra
    // giving a field of 60 leaves 25 extra.
    for (int round = 0; round < 2; ++round) {
        option.rect.setSize(hint + extra);
        const QRect field = style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                    QStyle::SC_SpinBoxEditField, this);
        extra += hint - field.size();
    }
    hint += extra;
    option.rect = rect();
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, hint, this)
        .expandedTo(QApplication::globalStrut());
}

QSize GDoubleSpinBox::sizeHint() const
{
    return getMinimumSize(QStringLiteral("-1000.00"));
}

QSize GDoubleSpinBox::minimumSizeHint() const
{
    return getMinimumSize(QStringLiteral("-1000.00"));
}

// An ignored wheel event goes on to the parent, so scrolling there leaves the value alone.
void GDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
