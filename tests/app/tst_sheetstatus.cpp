// What the main window's status bar says about a packing result and the running job.
#include "ResultFixtures.h"
#include "app/window/SheetStatus.h"

#include <QtTest>

// Checks the texts SheetStatus produces by calling its static functions and comparing whole
// strings, so a changed word or blank fails a test. Three of the tests are driven by tables: Qt
// Test first runs the function whose name ends in _data, then the test of the same name once per
// row, and QFETCH reads the columns by name. The class keeps no state, so the tests do not depend
// on their order.
class TestSheetStatus : public QObject
{
    Q_OBJECT

private slots:
    void bitsPerPixel_data();
    void bitsPerPixel();
    void summary_data();
    void summary();
    void warningsShowTheirFirstLine_data();
    void warningsShowTheirFirstLine();
    void lowMemoryNoticeKeepsTheShownText();
};

void TestSheetStatus::bitsPerPixel_data()
{
    // The format travels as a plain int, so a row can also hold a number that belongs to no
    // format; the test casts it back.
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("bits");
    QTest::newRow("RGBA8888") << int(SettingsBase::RGBA8888) << 32;
    QTest::newRow("BGRA8888") << int(SettingsBase::BGRA8888) << 32;
    QTest::newRow("RGB888") << int(SettingsBase::RGB888) << 24;
    // The digits in this name add up to 20, but 24 is expected, so the value cannot be worked out
    // from the name.
    QTest::newRow("RGBA5555") << int(SettingsBase::RGBA5555) << 24;
    QTest::newRow("RGBA4444") << int(SettingsBase::RGBA4444) << 16;
    QTest::newRow("RGB565") << int(SettingsBase::RGB565) << 16;
    QTest::newRow("RGBA5551") << int(SettingsBase::RGBA5551) << 16;
    QTest::newRow("ALPHA_INTENSITY") << int(SettingsBase::ALPHA_INTENSITY) << 16;
    QTest::newRow("ALPHA") << int(SettingsBase::ALPHA) << 8;
    QTest::newRow("ETC1") << int(SettingsBase::ETC1) << 8;
    QTest::newRow("PVRTC4") << int(SettingsBase::PVRTC4) << 4;
    QTest::newRow("PVRTC4_NOALPHA") << int(SettingsBase::PVRTC4_NOALPHA) << 4;
    QTest::newRow("PVRTC2") << int(SettingsBase::PVRTC2) << 2;
    QTest::newRow("PVRTC2_NOALPHA") << int(SettingsBase::PVRTC2_NOALPHA) << 2;
    // An unknown format gives 0 bits, the value that makes summary() report an unknown pixel
    // format.
    QTest::newRow("no pixel format") << 99 << 0;
}

void TestSheetStatus::bitsPerPixel()
{
    QFETCH(int, format);
    QFETCH(int, bits);
    QCOMPARE(SheetStatus::bitsPerPixel(SettingsBase::OutputFormat(format)), bits);
}

void TestSheetStatus::summary_data()
{
    QTest::addColumn<PackedResult>("result");
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<QString>("text");
    QTest::newRow("no texture") << resultWith({}) << 32 << "Empty texture";
    // Without a texture the two left-over sprites are not mentioned.
    QTest::newRow("only sprites that did not fit") << resultWith({}, 2) << 32 << "Empty texture";
    // 512 x 256 pixels at 32 bits are 524288 bytes, and divided by 1024 that is 512kB.
    QTest::newRow("one texture") << resultWith({QSize(512, 256)}) << 32
                                 << "Size: 512x256 (512kB)";
    // Sizes are listed one by one without a sum, after the count of loose sprites.
    QTest::newRow("two textures and three loose sprites")
        << resultWith({QSize(1024, 1024), QSize(1024, 1024)}, 3) << 32
        << "3 not fitting sprites, Size: 1024x1024 (4096kB) 1024x1024 (4096kB)";
    // 8192 x 8192 x 32 bits overflows 32-bit arithmetic.
    QTest::newRow("largest texture") << resultWith({QSize(8192, 8192)}) << 32
                                     << "Size: 8192x8192 (262144kB)";
    // 33 x 31 pixels at 2 bits are 2046 bits, which is less than 256 bytes and so 0kB.
    QTest::newRow("divisions truncate") << resultWith({QSize(33, 31)}) << 2
                                        << "Size: 33x31 (0kB)";
    QTest::newRow("PVRTC4") << resultWith({QSize(1024, 512)}) << 4 << "Size: 1024x512 (256kB)";
    // With 0 bits the size is still worked out as if for 32 bits: 512kB, as in the row "one
    // texture".
    QTest::newRow("unknown pixel format") << resultWith({QSize(512, 256)}, 1) << 0
                                          << "Unknown pixel format, 1 not fitting sprites, Size: 512x256 (512kB)";
}

void TestSheetStatus::summary()
{
    QFETCH(PackedResult, result);
    QFETCH(int, bitsPerPixel);
    QFETCH(QString, text);
    QCOMPARE(SheetStatus::summary(result, bitsPerPixel), text);
}

void TestSheetStatus::warningsShowTheirFirstLine_data()
{
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one line") << "Sprite a.png is empty" << "Sprite a.png is empty";
    QTest::newRow("several lines") << "Two sprites share a name:\na.png\nb.png"
                                   << "Two sprites share a name:";
    // The text before the first break is empty, and no later line takes its place.
    QTest::newRow("starts with a line break") << "\nfirst\nsecond" << "";
}

void TestSheetStatus::warningsShowTheirFirstLine()
{
    QFETCH(QString, warning);
    QFETCH(QString, shown);
    QCOMPARE(SheetStatus::firstLine(warning), shown);
}

void TestSheetStatus::lowMemoryNoticeKeepsTheShownText()
{
    const QString notice = SheetStatus::lowMemoryNotice("Size: 512x256 (512kB)");
    QCOMPARE(notice, "Low memory. Things might be a bit slow now... sorry - Size: 512x256 (512kB)");
    QVERIFY(SheetStatus::isLowMemoryNotice(notice));
    // The status text that the notice wraps must not count as a notice itself.
    QVERIFY(!SheetStatus::isLowMemoryNotice("Size: 512x256 (512kB)"));
}

QTEST_GUILESS_MAIN(TestSheetStatus)
#include "tst_sheetstatus.moc"
