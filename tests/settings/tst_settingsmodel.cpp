/*
 * Builds a Qt Test program whose single empty slot passes.
 */
#include <QtTest>
class TestSettingsModel : public QObject { Q_OBJECT private slots: void placeholder() {} };
QTEST_GUILESS_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
