/*
 * Builds one row of controls in a grid and binds them to a single AutoSD variant. The constructor
 * creates and lays out the widgets, fills the scale presets and installs the check for typed
 * scales, but leaves the row unbound. setSettings then connects the controls to the item's
 * properties, after which the row needs no further calls. validateScale hands the verdict on a
 * typed number to OutputFileNames.
 */
#include "AutoSDEditor.h"

#include "app/panels/OutputFileNames.h"
#include "gtools/widgets/combobox/GDoubleComboBox.h"
#include "gtools/widgets/compound/GSizeWidget.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/lineedit/GPluggableValidatorCallback.h"
#include "gtools/widgets/simple/GCheckBox.h"
#include "settings/model/AutoSDSettings.h"

#include <QGridLayout>
#include <QLabel>

AutoSDEditor::AutoSDEditor(int index, QWidget* parent)
    : GComplexEditor(index, parent)
    , m_extensionEdit(new GLineEdit(this))
    , m_acceptFractionalBox(new GCheckBox(this))
    , m_scaleBox(new GDoubleComboBox(this))
    , m_sizeWidget(new GSizeWidget(this))
{
    m_acceptFractionalBox->setText(tr("accept fractional values"));
    m_scaleBox->setEditable(true);
    // Without NoInsert, a scale typed and confirmed with Return would be added to the presets.
    m_scaleBox->setInsertPolicy(QComboBox::NoInsert);
    fillScaleBox();
    m_scaleBox->addValidator(new GPluggableValidatorCallback<double, AutoSDEditor>(this, &AutoSDEditor::validateScale));

    QGridLayout* grid = gridLayout();
    grid->addWidget(new QLabel(tr("Scale"), this), 0, 1);
    grid->addWidget(m_scaleBox, 0, 2);
    grid->addWidget(new QLabel(tr("Extension"), this), 1, 1);
    grid->addWidget(m_extensionEdit, 1, 2, 1, 2);
    grid->addWidget(new QLabel(tr("Max. Texture Size"), this), 2, 1);
    grid->addWidget(m_sizeWidget, 2, 2, 1, 2);
    grid->addWidget(new QLabel(tr("Identical layout"), this), 3, 1);
    grid->addWidget(m_acceptFractionalBox, 3, 2, 1, 2);
}

void AutoSDEditor::fillScaleBox()
{
    // The label is only text; the number beside it is stored as item data. 1024 * 0.9375 is
    // exactly 960, while 768 * 0.83333 is about 639.997, just short of 640.
    const QList<QPair<const char*, float>> presets = {
        {"0.93750 (1024 -> 960)", 0.9375f}, {"0.83333 ( 768 -> 640)", 0.83333f}, {"0.5", 0.5f},
        {"0.46875 (2048 -> 960)", 0.46875f}, {"0.41667 (1536 -> 640)", 0.41667f}, {"0.25", 0.25f}};
    for (const auto& preset : presets)
        m_scaleBox->addItem(QString::fromLatin1(preset.first), preset.second);
}

void AutoSDEditor::setSettings(AutoSDSettings* item)
{
    // Properties are looked up by name, so these strings must match the property names of the
    // item.
    m_scaleBox->connectToProperty(item, "scale");
    m_extensionEdit->connectToProperty(item, "extension");
    m_sizeWidget->connectToProperty(item, "maxTextureSize");
    m_acceptFractionalBox->connectToProperty(item, "acceptFractionalValues");
}

bool AutoSDEditor::validateScale(double value, QString* error)
{
    return OutputFileNames::validateScale(value, error);
}
