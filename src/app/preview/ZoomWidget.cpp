/*
 * Keeps a spin box, a slider and four buttons in step around one zoom factor, where 1.0 is 100 %.
 * User input arrives in the on_ slots and goes through applyZoom, which stores the factor, writes
 * it to both controls and emits zoomScaleChanged. A factor set from outside comes through setZoom,
 * which emits no zoomScaleChanged, so a listener may answer the signal with setZoom without
 * starting a loop.
 */
#include "ZoomWidget.h"

#include "gtools/widgets/simple/GSlider.h"
#include "gtools/widgets/spinbox/GDoubleSpinBox.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

// The step buttons walk m_zoomSteps from the front, so the list must stay in ascending order.
ZoomWidget::ZoomWidget(QWidget* parent)
    : QWidget(parent)
    , m_zoomSteps({0.1, 0.2, 0.25, 0.33, 0.5, 0.75, 1.0, 1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50})
{
    setupUi();
    showZoom(m_zoom);
}

void ZoomWidget::setupUi()
{
    setObjectName(QStringLiteral("ZoomWidget"));
    setWindowTitle(tr("Form"));
    resize(400, 33);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(12, 0, 12, 0);

    m_zoomValue = new GDoubleSpinBox(this);
    m_zoomValue->setObjectName(QStringLiteral("zoomValue"));
    // A scale of zero or less would leave the view without a usable transform.
    m_zoomValue->setRange(MinimumZoom, MaximumZoom);
    m_zoomValue->setSingleStep(0.01);
    layout->addWidget(m_zoomValue);

    layout->addWidget(addButton("zoomOut", QStringLiteral(":/resources/ZoomOut.png"), tr("...")));

    m_zoomSlider = new GSlider(this);
    m_zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    m_zoomSlider->setOrientation(Qt::Horizontal);
    // The slider counts whole percent: factors 0.1 to 50 become positions 10 to 5000.
    m_zoomSlider->setRange(int(MinimumZoom * 100), int(MaximumZoom * 100));
    m_zoomSlider->setTickPosition(QSlider::NoTicks);
    m_zoomSlider->setTickInterval(100);
    QSizePolicy sliderPolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    sliderPolicy.setHorizontalStretch(10);
    m_zoomSlider->setSizePolicy(sliderPolicy);
    layout->addWidget(m_zoomSlider);

    layout->addWidget(addButton("zoomIn", QStringLiteral(":/resources/ZoomIn.png"), tr("...")));
    layout->addWidget(addButton("zoom100", QStringLiteral(":/resources/Zoom100.png"), tr("...")));
    layout->addWidget(addButton("zoomFit", QStringLiteral(":/resources/ZoomFit.png"), tr("Fit")));

    // Finds the slots by the object names given above, so a renamed control loses its slot. It
    // comes last because the slots write to both controls, which must exist by then.
    QMetaObject::connectSlotsByName(this);
}

QToolButton* ZoomWidget::addButton(const char* objectName, const QString& icon, const QString& text)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setIcon(QIcon(icon));
    button->setText(text);
    return button;
}

double ZoomWidget::sliderZoom() const
{
    return m_zoomSlider->value() / 100.0;
}

void ZoomWidget::showZoom(double zoomValue)
{
    // Writing the spin box makes it report a changed value; the flag keeps that report from
    // running applyZoom again.
    m_updating = true;
    // Rounded: 0.29 * 100 is a hair below 29.
    m_zoomSlider->setValue(qRound(zoomValue * 100));
    m_zoomValue->setValue(zoomValue);
    m_updating = false;
}

void ZoomWidget::applyZoom(double zoomValue)
{
    m_zoom = zoomValue;
    showZoom(zoomValue);
    emit zoomScaleChanged(zoomValue);
}

void ZoomWidget::on_zoomIn_clicked()
{
    // Position 33 gives exactly the 0.33 of the list, so the step now shown doesn't count as
    // larger and the next one is 0.5. At 50 no step is larger and nothing happens.
    const double current = sliderZoom();
    for (double step : qAsConst(m_zoomSteps)) {
        if (step > current) {
            applyZoom(step);
            return;
        }
    }
}

void ZoomWidget::on_zoomOut_clicked()
{
    const double current = sliderZoom();
    // The last step below the current factor wins: 0.6 goes to 0.5. At 0.1 none is smaller, so 0.1
    // is applied again.
    double zoomValue = m_zoomSteps.first();
    for (double step : qAsConst(m_zoomSteps)) {
        if (step < current)
            zoomValue = step;
    }
    applyZoom(zoomValue);
}

void ZoomWidget::on_zoom100_clicked()
{
    applyZoom(1.0);
}

void ZoomWidget::on_zoomFit_clicked()
{
    applyZoom(m_fitZoom);
}

void ZoomWidget::on_zoomValue_valueChanged(double value)
{
    if (!m_updating)
        applyZoom(value);
}

void ZoomWidget::on_zoomSlider_sliderMoved(int position)
{
    if (!m_updating)
        applyZoom(position / 100.0);
}

void ZoomWidget::setZoom(double zoomValue)
{
    m_zoom = zoomValue;
    showZoom(zoomValue);
}

// Only remembered here; the view changes when Fit is clicked.
void ZoomWidget::setZoomFit(double zoomValue)
{
    m_fitZoom = zoomValue;
}
