// Output names derived from a chosen file, and the checks of the settings dock's fields.
#include "app/panels/OutputFileNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace OutputFileNames;

// Tests free functions that work on strings and sizes, mostly by tables: each function ending in
// _data supplies the rows for the test of the same name. The validators share one convention,
// which the tables rely on: they return true and leave the message empty for valid input, and
// return false with a text for the user otherwise. An empty expected error therefore also means
// that true is expected. Only the test for existing files touches the disk; the other paths are
// invented.
class OutputFileNamesTest : public QObject
{
    Q_OBJECT

private slots:
    void derivedNames_data();
    void derivedNames();
    void derivedNameOfAnExistingFileIsEmpty();
    void fixedSizes_data();
    void fixedSizes();
    void mainExtension_data();
    void mainExtension();
    void textureFileNames_data();
    void textureFileNames();
    void scales_data();
    void scales();
};

void OutputFileNamesTest::derivedNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("extension");
    // An empty result means that no name can be suggested.
    QTest::addColumn<QString>("derived");

    QTest::newRow("texture to data") << "/art/sheet.png" << "plist" << "/art/sheet.plist";
    QTest::newRow("texture to java") << "/art/sheet.png" << "java" << "/art/sheet.java";
    // The double suffixes .pvr.ccz and .pvr.gz count as one. Cutting only the last part would give
    // /art/sheet.pvr.plist.
    QTest::newRow("pvr.ccz loses .pvr too") << "/art/sheet.pvr.ccz" << "plist" << "/art/sheet.plist";
    QTest::newRow("pvr.gz loses .pvr too") << "/art/sheet.pvr.gz" << "json" << "/art/sheet.json";
    // The extension is passed without its leading dot but may contain one itself.
    QTest::newRow("data to texture") << "/art/sheet.json" << "pvr.ccz" << "/art/sheet.pvr.ccz";
    QTest::newRow("foreign extension replaced") << "/art/sheet.txt" << "json" << "/art/sheet.json";
    // The search for a suffix must stay within the file name, since the dots in my.game and v1.2
    // belong to folders.
    QTest::newRow("dotted folder untouched") << "/my.game/v1.2/sheet-hd.png" << "plist"
                                             << "/my.game/v1.2/sheet-hd.plist";
    // The .hd part is no known half of a double suffix, so it stays in the name.
    QTest::newRow("only the last suffix goes") << "/art/sheet.hd.png" << "plist" << "/art/sheet.hd.plist";
    QTest::newRow("empty") << "" << "plist" << "";
    // Nothing is left in front of the suffix, so there is no base to build a name on.
    QTest::newRow("no base name") << "/art/.png" << "plist" << "";
}

void OutputFileNamesTest::derivedNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, extension);
    QFETCH(QString, derived);
    QCOMPARE(deriveOutputFileName(chosen, extension), derived);
}

// A derived name never points at a file that is already there.
void OutputFileNamesTest::derivedNameOfAnExistingFileIsEmpty()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile existing(folder.filePath(QStringLiteral("sheet.plist")));
    // Opening for writing creates the file; it can stay empty, as only its existence matters.
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    QCOMPARE(deriveOutputFileName(folder.filePath(QStringLiteral("sheet.png")), QStringLiteral("plist")), QString());
    // The counterpart: same folder and texture, but no sheet.json exists there, so the full name
    // comes back. This shows that the empty result above is due to the existing file.
    QCOMPARE(deriveOutputFileName(folder.filePath(QStringLiteral("sheet.png")), QStringLiteral("json")),
             folder.filePath(QStringLiteral("sheet.json")));
}

void OutputFileNamesTest::fixedSizes_data()
{
    QTest::addColumn<QSize>("size");
    // The enum travels as int, which needs no metatype registration, and is cast back in the test.
    QTest::addColumn<int>("constraints");
    QTest::addColumn<QString>("error");

    const QString mustBePot = QStringLiteral("Conflict with <tt>size constraints</tt>: Values must be a power of two.");
    const QString mustNotBePot =
        QStringLiteral("Conflict with <tt>size constraints</tt>: Values must not be a power of two.");
    // A side of -1 or 0 counts as not set and must pass under each of the three constraints; this
    // makes six rows.
    for (int constraints : {int(AlgorithmSettings::POT), int(AlgorithmSettings::AnySize), int(AlgorithmSettings::NPOT)}) {
        QTest::addRow("empty %d", constraints) << QSize(-1, -1) << constraints << QString();
        QTest::addRow("zero %d", constraints) << QSize(0, 0) << constraints << QString();
    }
    // One offending side is enough: 256 is a power of two, 100 is not.
    QTest::newRow("POT 256x100") << QSize(256, 100) << int(AlgorithmSettings::POT) << mustBePot;
    // The unset height is skipped, but the width of 100 is still judged.
    QTest::newRow("POT 100 wide, height empty") << QSize(100, -1) << int(AlgorithmSettings::POT) << mustBePot;
    // 1 is 2 to the power of 0 and therefore accepted.
    QTest::newRow("POT 512x1") << QSize(512, 1) << int(AlgorithmSettings::POT) << QString();
    QTest::newRow("POT width empty, 64 high") << QSize(-1, 64) << int(AlgorithmSettings::POT) << QString();
    QTest::newRow("any 255x100") << QSize(255, 100) << int(AlgorithmSettings::AnySize) << QString();
    // The strict opposite of POT: a single side that is a power of two, here 256, spoils the size
    // even though 100 would be fine.
    QTest::newRow("NPOT 256x100") << QSize(256, 100) << int(AlgorithmSettings::NPOT) << mustNotBePot;
    QTest::newRow("NPOT 255x128") << QSize(255, 128) << int(AlgorithmSettings::NPOT) << mustNotBePot;
    QTest::newRow("NPOT 255x100") << QSize(255, 100) << int(AlgorithmSettings::NPOT) << QString();
}

void OutputFileNamesTest::fixedSizes()
{
    QFETCH(QSize, size);
    QFETCH(int, constraints);
    QFETCH(QString, error);
    QString message;
    // Checks the return value against the row first; the text follows below and must be exactly
    // empty for a valid size.
    QCOMPARE(validateFixedSize(size, AlgorithmSettings::SizeConstraints(constraints), &message), error.isEmpty());
    QCOMPARE(message, error);
}

void OutputFileNamesTest::mainExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mainExtension");
    QTest::addColumn<QString>("example"); // empty when the name is valid

    // An empty marker switches the check off, and an empty name passes as well: this validator
    // does not demand a name.
    QTest::newRow("no main extension") << "/x/sheet.plist" << "" << "";
    QTest::newRow("empty name") << "" << "-hd" << "";
    // The example shows the user's own name with the marker put in bold before the suffix.
    QTest::newRow("missing") << "/x/sheet.plist" << "-hd" << "/x/sheet<b>-hd</b>.plist";
    QTest::newRow("present") << "/x/sheet-hd.plist" << "-hd" << "";
    // The comparison is case-sensitive, so -HD does not stand in for -hd and the marker is added
    // after it.
    QTest::newRow("case counts") << "/x/sheet-HD.plist" << "-hd" << "/x/sheet-HD<b>-hd</b>.plist";
    QTest::newRow("no dot in the name") << "/x/sheet" << "-hd." << "/x/sheet<b>-hd.</b>.png";
    // Only the file name carries a file-name marker: folders with dots or the marker do not count.
    QTest::newRow("dotted folder") << "/my.game/sheet.plist" << "-hd." << "/my.game/sheet<b>-hd.</b>.plist";
    // Here the whole path does contain "-hd.", so a search beyond the file name would wrongly
    // accept it.
    QTest::newRow("marker in a folder only") << "/art-hd.old/sheet.plist" << "-hd."
                                             << "/art-hd.old/sheet<b>-hd.</b>.plist";
    QTest::newRow("dotted folder, marker in name") << "/my.game/sheet-hd.plist" << "-hd." << "";
    // A marker with slashes names a folder; it is looked for in the whole path.
    QTest::newRow("folder marker present") << "/x/HD/sheet.plist" << "/HD/" << "";
    // The marker brings its own slashes and takes the place of the one between folder and name:
    // /x/sheet.plist becomes /x/HD/sheet.plist.
    QTest::newRow("folder marker missing") << "/x/sheet.plist" << "/HD/" << "/x<b>/HD/</b>sheet.plist";
}

void OutputFileNamesTest::mainExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, mainExtension);
    QFETCH(QString, example);
    // Filled beforehand, so that a valid name proves the validator clears an old message and does
    // not just leave it alone.
    QString error = QStringLiteral("left over");
    QCOMPARE(validateMainExtension(name, mainExtension, &error), example.isEmpty());
    if (example.isEmpty()) {
        QVERIFY(error.isEmpty());
        return;
    }
    const QString expected =
        QStringLiteral("File name must use <tt>%1</tt> as extension to work with AutoSD.<br/><br/>E.g. <tt>%2</tt>"
                       "<br/><br/>The extension will be replaced with the extension for the current<br/>"
                       "AutoSD-Variation during publish.<br/><br/>You can change the extension in the AutoSD "
                       "settings.<br/><br/>")
            .arg(mainExtension, example);
    QCOMPARE(error, expected);
}

void OutputFileNamesTest::textureFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mainExtension");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("error");

    const QString needsPvrCcz = QStringLiteral("Texture file name must end with \".pvr.ccz\"");
    QTest::newRow("pvr.ccz") << "/x/sheet-hd.pvr.ccz" << "" << int(SettingsBase::pvr2ccz) << "";
    QTest::newRow("pvr for pvr.ccz") << "/x/sheet-hd.pvr" << "" << int(SettingsBase::pvr2ccz) << needsPvrCcz;
    // The suffix has to match including its leading dot; "sheetpvr.ccz" merely ends in the same
    // letters.
    QTest::newRow("no dot before pvr") << "/x/sheetpvr.ccz" << "" << int(SettingsBase::pvr2ccz) << needsPvrCcz;
    // Unlike the check of the main extension alone, this one rejects an empty name.
    QTest::newRow("empty") << "" << "" << int(SettingsBase::pvr2ccz) << needsPvrCcz;
    // Case counts here too: .PNG is not accepted for .png.
    QTest::newRow("upper case") << "/x/sheet.PNG" << "" << int(SettingsBase::png)
                                << "Texture file name must end with \".png\"";
    QTest::newRow("ppm binary") << "/x/sheet.ppm" << "" << int(SettingsBase::ppm_binary) << "";
    // Two things are wrong, the missing "-hd." and .png for a jpg. The message about AutoSD must
    // come first.
    QTest::newRow("main extension first") << "/x/sheet.png" << "-hd." << int(SettingsBase::jpg) << "AutoSD";
}

void OutputFileNamesTest::textureFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, mainExtension);
    QFETCH(int, format);
    QFETCH(QString, error);
    QString message;
    QCOMPARE(validateTextureFileName(name, mainExtension, SettingsBase::TextureFormat(format), &message),
             error.isEmpty());
    // A fragment is enough here, since the full AutoSD text is compared in mainExtension(). For
    // valid rows the fragment is empty and the return value decides.
    QVERIFY2(message.contains(error), qPrintable(message));
}

void OutputFileNamesTest::scales_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("error");

    // Both limits belong to the valid range: 0.01 and 10 pass, 0.005 and 10.5 do not.
    QTest::newRow("below") << 0.005 << "Minimum scale is 0.01";
    QTest::newRow("lowest") << 0.01 << "";
    QTest::newRow("one") << 1.0 << "";
    QTest::newRow("highest") << 10.0 << "";
    QTest::newRow("above") << 10.5 << "Maximum scale is 10";
}

void OutputFileNamesTest::scales()
{
    QFETCH(double, scale);
    QFETCH(QString, error);
    QString message;
    QCOMPARE(validateScale(scale, &message), error.isEmpty());
    QCOMPARE(message, error);
}

// The functions need neither widgets nor a screen, so a QCoreApplication is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(OutputFileNamesTest)
#include "tst_outputfilenames.moc"
