/*
 * Combines two number boxes into one QSize bound to a property. An edit is checked three times:
 * each box checks its own number through checkCoordinate(), checkSize() judges the pair, and the
 * property's setter may still refuse it. Only a size that passes all three is announced; a box
 * without a valid number is reported as QSize(-1, -1). Errors of one side appear in its box, those
 * of the pair at the widget's own icon.
 */
#include "GSizeWidget.h"

#include "gtools/widgets/combobox/GIntComboBox.h"
#include "gtools/widgets/lineedit/GPluggableValidatorCallback.h"
#include "gtools/widgets/simple/GPopupIcon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
// The message in checkCoordinate() spells this number out, so the two must change together.
const int largestSize = 16384;
}

GSizeWidget::GSizeWidget(QWidget* parent)
    : QWidget(parent)
    , m_widthLabel(new QLabel(QStringLiteral("W:"), this))
    , m_widthBox(createBox())
    , m_heightLabel(new QLabel(QStringLiteral("H:"), this))
    , m_heightBox(createBox())
    , m_errorIcon(new GPopupIcon(this))
    , m_binding(this, "setValue(QSize)")
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);

    m_widthLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_widthLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_heightLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_heightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    layout->addWidget(m_widthLabel);
    layout->addWidget(m_widthBox, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch();
    layout->addWidget(m_heightLabel);
    layout->addWidget(m_heightBox, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_errorIcon);

    m_errorIcon->setPixmap(QPixmap(QStringLiteral(":/gtools/error16.png")));
    // The icon is made active once and then hidden; from here on setError() only toggles the
    // widget's visibility.
    m_errorIcon->setIconVisible(true);
    m_errorIcon->hide();
}

GIntComboBox* GSizeWidget::createBox()
{
    auto* box = new GIntComboBox(this);
    box->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    // Room for "16384" beside the error icon that an invalid number brings.
    box->setMinimumContentsLength(8);
    // The blank item carries -1, the same number that setAllowEmpty() uses for an empty box.
    box->addItem(QString(), -1);
    // Presets double from 32 to 8192, nine in all; larger sizes up to the limit can be typed.
    for (int size = 32; size <= 8192; size *= 2)
        box->addItem(QString::number(size), size);
    box->addValidator(new GPluggableValidatorCallback<int, GSizeWidget>(this, &GSizeWidget::checkCoordinate));
    // Connected only after the items are in: createBox() runs while this widget's members are
    // still being initialised, and the first item added to an empty combo box becomes current,
    // which must not reach coordinateChanged() yet.
    connect(box, &GIntComboBox::valueChanged, this, &GSizeWidget::coordinateChanged);
    // A box only announces valid numbers; a text it refuses must still tell the owner
    // that there is no valid size now.
    connect(box, &QComboBox::editTextChanged, this, [this, box] {
        // The box connected its own check to this signal in its constructor, and slots run in
        // connection order, so isValid() already speaks for the new text.
        if (!box->isValid())
            coordinateChanged();
    });
    return box;
}

void GSizeWidget::connectToProperty(QObject* object, const char* propertyName)
{
    m_binding.bind(object, propertyName, [this](const QVariant& value) { setValue(value.toSize()); });
}

bool GSizeWidget::checkCoordinate(int value, QString* errorMessage)
{
    // -1 stands for an empty side, so it passes before the test for positive numbers.
    if (value == -1 && m_allowEmpty)
        return true;
    if (value < 1) {
        *errorMessage = QStringLiteral("Size must be a positive integer value");
        return false;
    }
    if (value > largestSize) {
        *errorMessage = QStringLiteral("Sizes are restricted to a maximum of 16384 for stability reasons");
        return false;
    }
    return true;
}

void GSizeWidget::setValue(const QSize& size)
{
    // Keeps the boxes' signals from writing a half-updated size: going from 64x64 to 128x256 would
    // otherwise pass through 128x64. It also means that setValue() emits no sizeChanged.
    m_updating = true;
    if (m_widthBox->value() != size.width())
        m_widthBox->setValue(size.width());
    if (m_heightBox->value() != size.height())
        m_heightBox->setValue(size.height());
    m_updating = false;
}

bool GSizeWidget::checkSize(const QSize& size)
{
    QString message;
    if (GPluggableValidator<QSize>::validate(size, &message)) {
        setError();
        return true;
    }
    setError(message);
    return false;
}

void GSizeWidget::coordinateChanged()
{
    if (m_updating)
        return;
    // In squared mode the height box is hidden and its state doesn't count.
    if (!m_widthBox->isValid() || !(m_heightBox->isValid() || m_squared)) {
        emit sizeChanged(QSize(-1, -1));
        return;
    }
    const int width = m_widthBox->value();
    const QSize size(width, m_squared ? width : m_heightBox->value());
    if (!checkSize(size))
        return;
    QString failure;
    // The property is written before the signal, so a listener that reads it finds the new size.
    // The notification coming back through setValue() finds both boxes already right.
    if (!m_binding.write(size, &failure)) {
        setError(failure);
        return;
    }
    emit sizeChanged(size);
}

void GSizeWidget::validate()
{
    // Repeats the check of the pair for the numbers now shown, updating the error icon without
    // writing or announcing anything.
    checkSize(QSize(m_widthBox->value(), m_heightBox->value()));
}

void GSizeWidget::setError(const QString& text)
{
    m_errorIcon->setText(text);
    m_errorIcon->setVisible(!text.isEmpty());
}

void GSizeWidget::setError()
{
    setError(QString());
}

void GSizeWidget::setWidthError(const QString& text)
{
    // This also marks the box invalid until the error is cleared or a valid text is entered;
    // editing the height meanwhile reports QSize(-1, -1).
    m_widthBox->setError(text);
}

void GSizeWidget::setWidthError()
{
    m_widthBox->setError(QString());
}

void GSizeWidget::setHeightError(const QString& text)
{
    m_heightBox->setError(text);
}

void GSizeWidget::setHeightError()
{
    m_heightBox->setError(QString());
}

void GSizeWidget::setWidthEnabled(bool enabled)
{
    m_widthBox->setEnabled(enabled);
}

void GSizeWidget::setHeightEnabled(bool enabled)
{
    m_heightBox->setEnabled(enabled);
}

void GSizeWidget::setWidthVisible(bool visible)
{
    m_widthBox->setVisible(visible);
    m_widthLabel->setVisible(visible);
}

void GSizeWidget::setHeightVisible(bool visible)
{
    m_heightBox->setVisible(visible);
    m_heightLabel->setVisible(visible);
}

void GSizeWidget::setAllowEmpty(bool allow)
{
    m_allowEmpty = allow;
    m_widthBox->setAllowEmpty(allow, -1);
    m_heightBox->setAllowEmpty(allow, -1);
}

void GSizeWidget::setWidth(int width)
{
    // Unlike setValue(), this leaves m_updating alone, so a changed width is checked, written and
    // announced like an edit.
    m_widthBox->setValue(width);
}

void GSizeWidget::setHeight(int height)
{
    m_heightBox->setValue(height);
}

void GSizeWidget::setSquared(bool squared)
{
    // Set before the height box changes, so that the edit this triggers already counts as square:
    // 256x128 goes out as 256x256.
    m_squared = squared;
    m_heightLabel->setVisible(!squared);
    m_heightBox->setVisible(!squared);
    if (squared)
        m_heightBox->setValue(m_widthBox->value());
    m_widthLabel->setText(squared ? QStringLiteral("W/H:") : QStringLiteral("W:"));
}
