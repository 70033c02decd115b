/*
 * Lets the user edit a project's AutoSD set-up in place and shows which base factor its scales
 * have in common. setSettings binds the controls and connects the project's change signals to
 * calculateLayoutBase, which asks the project for the factor and fills the label and the icon's
 * help text. Applying a preset writes to the project and then rebuilds the rows. Each
 * recalculation also queues a resize, which keeps the bubble's tip in place.
 */
#include "AutoSDSettingsPopup.h"

#include "settings/Settings.h"
#include "settings/core/NumberUtils.h"
#include "ui_AutoSDSettings.h"

#include <QTimer>

#include <cmath>

AutoSDSettingsPopup::AutoSDSettingsPopup(QWidget* owner)
    : GFancyPopup(GFancyPopup::Left, owner)
    , m_ui(new Ui::AutoSDSettings)
    , m_presets(AutoSDPreset::builtIn())
{
    m_ui->setupUi(this);
    // The preset's position is stored as item data, so on_applyButton_clicked finds it without
    // relying on the label.
    for (int i = 0; i < m_presets.size(); ++i)
        m_ui->presetComboBox->addItem(m_presets.at(i).name, i);
}

AutoSDSettingsPopup::~AutoSDSettingsPopup()
{
    // The Ui object is not a QObject, so no parent frees it; the widgets it points to are children
    // of the popup and go with it.
    delete m_ui;
}

void AutoSDSettingsPopup::setSettings(Settings* settings)
{
    m_settings = settings;
    // The list is told about null too, so unbinding empties the rows before the rest is skipped.
    m_ui->editorList->setSettings(settings);
    if (!settings)
        return;
    // The factor depends on the variants, the global scale and both divisors.
    connect(settings, &SettingsBase::onAutoSDSettingsChanged, this,
            &AutoSDSettingsPopup::calculateLayoutBase, Qt::UniqueConnection);
    connect(settings, &SettingsBase::onCommonDivisorXChanged, this,
            &AutoSDSettingsPopup::calculateLayoutBase, Qt::UniqueConnection);
    connect(settings, &SettingsBase::onCommonDivisorYChanged, this,
            &AutoSDSettingsPopup::calculateLayoutBase, Qt::UniqueConnection);
    connect(settings->globalSpriteSettings(), &SpriteSettings::onScaleChanged, this,
            &AutoSDSettingsPopup::calculateLayoutBase, Qt::UniqueConnection);
    m_ui->defaultExtensionLineEdit->connectToProperty(settings, "mainExtension");
    m_ui->forceIdenticalLayout->connectToProperty(settings, "forceIdenticalLayout");
    calculateLayoutBase();
}

void AutoSDSettingsPopup::on_applyButton_clicked()
{
    const int index = m_ui->presetComboBox->currentData().toInt();
    if (!m_settings || index < 0 || index >= m_presets.size())
        return;
    const AutoSDPreset preset = m_presets.at(index);
    m_settings->setMainExtension(preset.mainExtension);
    m_settings->setForceIdenticalLayout(preset.forceIdenticalLayout);
    // The old variants go before the new ones are appended; otherwise applying a preset twice
    // would double its variants.
    m_settings->clearAutoSDSettings();
    for (const AutoSDPresetVariant& variant : preset.variants) {
        // The item gets its values before it joins the project, so whoever reacts to the append
        // finds a finished variant.
        auto* item = new AutoSDSettings();
        item->setScale(variant.scale);
        item->setExtension(variant.extension);
        item->setMaxTextureSize(variant.maxTextureSize);
        m_settings->appendAutoSDSettings(item);
    }
    // The rows were built for the replaced variants and do not follow by themselves.
    m_ui->editorList->setSettings(m_settings);
}

// Runs once on binding and again on each connected change. The zero timer delays the resize until
// control is back in the event loop, when label and rows have their new contents.
void AutoSDSettingsPopup::calculateLayoutBase()
{
    if (!m_settings)
        return;
    // Rows come and go with the variants; the bubble grows or shrinks after them.
    QTimer::singleShot(0, this, &AutoSDSettingsPopup::fitToContents);
    // -1 is the project's answer for scales without a common factor, so it must not reach the
    // table of products.
    const int factor = m_settings->commonBaseFactor();
    if (factor == -1)
        showNoCommonFactor();
    else
        showCommonFactor(factor);
    m_ui->popupIcon->setIconVisible(true);
}

void AutoSDSettingsPopup::showNoCommonFactor()
{
    m_ui->commonFactorLabel->setText(tr("Common factor: ERROR"));
    m_ui->popupIcon->setPixmap(QPixmap(QStringLiteral(":/gtools/error16.png")));
    m_ui->popupIcon->setText(
        tr("<html>Could not derive a common factor for the<br/>scaling within the range of 1..64 pixels.<br/><br/>"
           "Please choose scaling factors that create integer<br/>values like for example"
           "<ul><li>0.5 => 2</li><li>0.25 => 4</li><li>0.125 => 8</li></ul>"
           "Some other factors might work too:<ul><li>0.66666666 => 1.5</li><li>0.83333333 => 1.2</li></ul>"
           "As a last resort you might allow fractional values for<br/>some of the factors by selecting "
           "<em>accept fractional values</em><br/>but this might lead to artifacts on the sprites.</html>"));
}

void AutoSDSettingsPopup::showCommonFactor(int factor)
{
    m_ui->commonFactorLabel->setText(tr("Common factor: %1").arg(factor));
    m_ui->popupIcon->setPixmap(QPixmap(QStringLiteral(":/gtools/information16.png")));

    const double globalScale = m_settings->globalSpriteSettings()->scale();
    QString table;
    for (const AutoSDSettings* variant : m_settings->autoSDSettings()) {
        // Both scales apply to a sprite: global 0.5 and variant 0.5 give 0.25, so a factor of 4
        // comes out as 1 pixel.
        const double scale = variant->scale() * globalScale;
        const double pixels = factor * scale;
        const QString product = QStringLiteral("%1 * %2").arg(factor).arg(scale, 0, 'g', 6);
        // The tolerance absorbs scales with few decimals. Factor 6 with scale 0.83333 gives
        // 4.99998 and counts as whole, while factor 2 with scale 0.25 gives 0.5 and is listed as a
        // fraction.
        if (isNearlyInteger(pixels, 0.0001)) {
            // Adding 0.5 before floor rounds to the nearest integer, so 4.99998 is shown as 5;
            // plain truncation would show 4.
            const auto whole = static_cast<long long>(std::floor(static_cast<float>(pixels) + 0.5));
            table += QStringLiteral("<tr><td>%1</td><td> = %2</td>").arg(product).arg(whole);
        } else {
            table += QStringLiteral("<tr><td>%1</td><td> = %2 (accepted as fraction)</td>")
                         .arg(product)
                         .arg(pixels, 0, 'g', 6);
        }
    }
    m_ui->popupIcon->setText(
        tr("<html>The common factor for the sprite sheet is %1.<br/><br/>"
           "This means that all values which are a multiple of this<br/>value can be multiplied with the scale "
           "factors resulting<br/>in integer numbers. E.g.<br/><table>%2</table><br/><br/>"
           "Paddings will all be derived from this value as well as sprites <br/>will be padded to match a "
           "multiple of the factor.<br/><br/>"
           "If the value is too high you can select <em>accept fractional values</em><br/>on individual scale "
           "factors - which might lead to artifacts when<br/>rendering the sprites</html>")
            .arg(factor)
            .arg(table));
}

void AutoSDSettingsPopup::fitToContents()
{
    // A hidden bubble has no tip on screen to hold in place.
    if (!isVisible())
        return;
    const QPoint anchor = pos() + tipPosition();
    // The list's size hint follows its rows without telling the layout.
    m_ui->editorList->updateGeometry();
    adjustSize();
    // The tip's offset may differ after the resize, so it is asked for again. With the window at y
    // 100 and the tip at 50 the anchor is 150; if the tip is then at 80, the window moves to y 70.
    move(anchor - tipPosition());
}

void AutoSDSettingsPopup::showEvent(QShowEvent* event)
{
    m_ui->defaultExtensionLineEdit->triggerChanged();
    GFancyPopup::showEvent(event);
}
