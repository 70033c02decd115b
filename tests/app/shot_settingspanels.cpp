// Pictures of the settings dock for a person to look at: the four boxes of a fresh
// project, the dock after format changes that show errors, and the AutoSD popup.
#include "AppTestSupport.h"
#include "DesktopTestSupport.h"
#include "app/autosd/AutoSDSettingsPopup.h"
#include "app/panels/TextureSettings.h"
#include "gtools/widgets/combobox/GComboBox.h"
#include "gtools/widgets/combobox/GIntComboBox.h"
#include "gtools/widgets/compound/GSizeWidget.h"
#include "gtools/widgets/sidebar/GSideBarBox.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

void save(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(ATLASMITH_SCREENSHOT_DIR));
    const QString path = QStringLiteral(ATLASMITH_SCREENSHOT_DIR "/%1.png").arg(name);
    QVERIFY2(widget->grab().save(path), qPrintable(path));
}

void settle()
{
    // Fades of error icons take 200 ms.
    QTest::qWait(400);
}

} // namespace

class SettingsPanelsShot : public QObject
{
    Q_OBJECT

private slots:
    void panels();
};

void SettingsPanelsShot::panels()
{
    std::unique_ptr<Settings> project(Settings::loadDefaults());
    project->setTextureFileName(GFileName(QStringLiteral("/home/me/game/art/sheet.png")));
    project->setDataFileName(GFileName(QStringLiteral("/home/me/game/art/sheet.plist")));

    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("sheet preview"), &window));
    auto* dock = new TextureSettings(&window);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->setSettings(project.get());
    window.resize(900, 980);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    settle();
    save(&window, QStringLiteral("panels-window"));

    const QList<GSideBarBox*> boxes = dock->findChildren<GSideBarBox*>();
    QCOMPARE(boxes.size(), 4);
    const QStringList names = {"panels-output", "panels-geometry", "panels-layout", "panels-advanced"};
    for (int i = 0; i < boxes.size(); ++i)
        save(boxes.at(i), names.at(i));

    // Choices that the panels refuse or correct: a fixed size that is not a power of two,
    // PVRTC in a PNG, names without the main extension, the AndEngine rows.
    dock->setNoticeBoxes(std::make_unique<NoticeBoxes>());
    dock->findChild<GSizeWidget*>(QStringLiteral("fixedTextureSize"))->widthBox()->setEditText(QStringLiteral("300"));
    settle();
    save(boxes.at(1), QStringLiteral("panels-geometry-errors"));
    project->setOutputFormat(SettingsBase::PVRTC4);
    project->setDataFormat(QStringLiteral("andengine"));
    project->setMainExtension(QStringLiteral("-hd."));
    settle();
    save(boxes.at(0), QStringLiteral("panels-output-errors"));
    save(boxes.at(1), QStringLiteral("panels-geometry-pvrtc"));
    save(boxes.at(3), QStringLiteral("panels-advanced-andengine"));

    // The AutoSD popup beside its button, with a preset applied.
    project->setMainExtension(QString());
    dock->findChild<QToolButton*>(QStringLiteral("autoSDSettings"))->click();
    AutoSDSettingsPopup* popup = dock->autoSDPopup();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    auto* presets = popup->findChild<GComboBox*>(QStringLiteral("presetComboBox"));
    presets->setCurrentIndex(1);
    popup->findChild<QPushButton*>(QStringLiteral("applyButton"))->click();
    settle();
    save(popup, QStringLiteral("autosd-popup"));
    popup->hide();
    dock->setSettings(nullptr);
}

ATLASMITH_APP_TEST_MAIN(SettingsPanelsShot)
#include "shot_settingspanels.moc"
