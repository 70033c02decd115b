#pragma once

#include "AutoSDPreset.h"
#include "gtools/widgets/simple/GFancyPopup.h"

class Settings;

namespace Ui {
class AutoSDSettings;
}

// The bubble in which the user sets up a project's AutoSD variants: main extension,
// identical layout, the variant rows, ready-made presets and the common factor that
// every variant's scale turns into whole pixels. Every edit goes straight into the
// project; there is nothing to confirm.
class AutoSDSettingsPopup : public GFancyPopup
{
    Q_OBJECT

public:
    explicit AutoSDSettingsPopup(QWidget* owner);
    ~AutoSDSettingsPopup() override;

    // Binds the popup to the project and shows its variants.
    void setSettings(Settings* settings);


public slots:
    // Shows the common factor of the project's scales, with its explanation.
    void calculateLayoutBase();
    // Replaces the project's AutoSD set-up with the preset chosen in the preset box.
    void on_applyButton_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCommonFactor(int factor);
    void showNoCommonFactor();
    // Keeps the arrow on its anchor while the bubble takes the size of its contents.
    void fitToContents();

    Ui::AutoSDSettings* m_ui;
    Settings* m_settings = nullptr;
    const QList<AutoSDPreset> m_presets;
};
