/*
 * Checks how trees of QVariant values become property list XML and how the result reaches a file.
 * The value tests look at the text from PlistWriter::document without touching the disk, and the
 * file tests then only need to show that write() puts the same bytes into the file. Failures come
 * in two kinds: a value of an unsupported type throws an Error, while a file that can't be written
 * makes write() return false and sets errorString(). In neither case may a file appear.
 */
#include "settings/core/Error.h"
#include "exporters/plist/PlistWriter.h"

#include <QDateTime>
#include <QLineF>
#include <QRectF>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The lines of the document between the root's opening and closing plist tags.
QString body(const QVariant& root)
{
    // Cuts away the frame that documentFrame checks in full, and relies on the opening tag being
    // written exactly like this. For QVariant(true) the result is four spaces, <true/> and a
    // newline.
    const QString document = QString::fromUtf8(PlistWriter::document(root));
    const QString start = QStringLiteral("<plist version=\"1.0\">\n");
    const int from = document.indexOf(start) + start.size();
    return document.mid(from, document.lastIndexOf(QLatin1String("</plist>")) - from);
}

} // namespace

class TestPlistWriter : public QObject
{
    Q_OBJECT

private slots:
    void documentFrame();
    void values_data();
    void values();
    void nestedValuesAreIndented();
    void unknownTypesAreErrors_data();
    void unknownTypesAreErrors();
    void writesTheFileInOneStep();
};

// An empty map is the smallest root; it is closed in one tag and already indented by four spaces.
void TestPlistWriter::documentFrame()
{
    QCOMPARE(QString::fromUtf8(PlistWriter::document(QVariantMap())),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n"
                            "    <dict/>\n"
                            "</plist>\n"));
}

// The written column leaves out the indentation of the first line and the last newline, which
// values() adds. Further lines carry their full indentation: eight spaces for children, four for
// the closing tag.
void TestPlistWriter::values_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("true") << QVariant(true) << "<true/>";
    QTest::newRow("false") << QVariant(false) << "<false/>";
    QTest::newRow("int") << QVariant(-42) << "<integer>-42</integer>";
    // The number is above the largest signed 32-bit value, 2147483647; passed through int it would
    // come out as -294967296.
    QTest::newRow("unsigned") << QVariant(4000000000u) << "<integer>4000000000</integer>";
    QTest::newRow("half") << QVariant(0.5) << "<real>0.5</real>";
    // A whole number held as a double stays a real, though no decimal point is written.
    QTest::newRow("whole real") << QVariant(-3.0) << "<real>-3</real>";
    QTest::newRow("real") << QVariant(12.25) << "<real>12.25</real>";
    QTest::newRow("15 digits") << QVariant(1.0 / 3.0) << "<real>0.333333333333333</real>";
    QTest::newRow("string") << QVariant(QStringLiteral("a & b < c \"d\"")) << "<string>a &amp; b &lt; c &quot;d&quot;</string>";
    // Strings keep both tags when empty, unlike arrays and dictionaries, which shrink to a single
    // one.
    QTest::newRow("empty string") << QVariant(QString()) << "<string></string>";
    QTest::newRow("rectangle") << QVariant(QRect(2, 3, 10, 20)) << "<string>{{2,3},{10,20}}</string>";
    QTest::newRow("size") << QVariant(QSize(16, 30)) << "<string>{16,30}</string>";
    QTest::newRow("point") << QVariant(QPoint(-1, 7)) << "<string>{-1,7}</string>";
    QTest::newRow("real point") << QVariant(QPointF(0.5, -1)) << "<string>{0.5,-1}</string>";
    // Coordinates in a point are cut to 6 significant digits, whereas a plain real gets 15.
    QTest::newRow("real point, 6 digits") << QVariant(QPointF(1.0 / 3.0, 2)) << "<string>{0.333333,2}</string>";
    QTest::newRow("empty list") << QVariant(QVariantList()) << "<array/>";
    QTest::newRow("string list") << QVariant(QStringList{"a", "b"}) << "<array>\n        <string>a</string>\n        <string>b</string>\n    </array>";
    // QVariantMap sorts its keys by character code, so upper-case B (66) comes before a (97) and b
    // (98).
    QTest::newRow("key order") << QVariant(QVariantMap{{"b", 1}, {"B", 2}, {"a", 3}})
                               << "<dict>\n        <key>B</key>\n        <integer>2</integer>\n"
                                  "        <key>a</key>\n        <integer>3</integer>\n"
                                  "        <key>b</key>\n        <integer>1</integer>\n    </dict>";
    // One key is enough here, as QHash promises no order that a longer expected text could rely
    // on.
    QTest::newRow("hash") << QVariant(QVariantHash{{"k", true}}) << "<dict>\n        <key>k</key>\n        <true/>\n    </dict>";
}

void TestPlistWriter::values()
{
    QFETCH(QVariant, value);
    QFETCH(QString, written);
    QCOMPARE(body(value), QStringLiteral("    ") + written + QLatin1Char('\n'));
}

// Each container adds four spaces, whether it is a list or a map: the root stands at 4, its list
// at 8, the inner map at 12 and that map's key at 16.
void TestPlistWriter::nestedValuesAreIndented()
{
    const QVariantMap root{{"list", QVariantList{QVariantMap{{"x", 1}}}}};
    QCOMPARE(body(root), QStringLiteral("    <dict>\n"
                                        "        <key>list</key>\n"
                                        "        <array>\n"
                                        "            <dict>\n"
                                        "                <key>x</key>\n"
                                        "                <integer>1</integer>\n"
                                        "            </dict>\n"
                                        "        </array>\n"
                                        "    </dict>\n"));
}

// The names are those of Qt's type system, so qint64 appears as qlonglong. Types close to
// supported ones are refused too: int passes but a 64-bit integer doesn't, and QRect passes but
// QRectF doesn't.
void TestPlistWriter::unknownTypesAreErrors_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("typeName");
    QTest::newRow("64-bit integer") << QVariant(qint64(1)) << "qlonglong";
    QTest::newRow("byte array") << QVariant(QByteArray("x")) << "QByteArray";
    QTest::newRow("date") << QVariant(QDateTime::fromSecsSinceEpoch(0)) << "QDateTime";
    QTest::newRow("real rectangle") << QVariant(QRectF(0, 0, 1, 1)) << "QRectF";
    QTest::newRow("line") << QVariant(QLineF(0, 0, 1, 1)) << "QLineF";
    // The error names the type of the value that failed, not that of the map around it.
    QTest::newRow("inside a map") << QVariant(QVariantMap{{"a", QVariant(QSizeF(1, 1))}}) << "QSizeF";
}

void TestPlistWriter::unknownTypesAreErrors()
{
    QFETCH(QVariant, value);
    QFETCH(QString, typeName);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("out.plist"));
    try {
        PlistWriter(fileName).write(value);
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.code, 11);
        // The text is compared only as far as the opening bracket, so the details after it may
        // vary.
        QVERIFY2(error.message.startsWith(QStringLiteral("Unknown format for export : %1 (").arg(typeName)), qPrintable(error.message));
    }
    // A refused value must not leave even an empty or partly written file.
    QVERIFY(!QFileInfo::exists(fileName));
}

void TestPlistWriter::writesTheFileInOneStep()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("out.plist"));
    QVERIFY(PlistWriter(fileName).write(QVariantMap{{"a", 1}}));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), PlistWriter::document(QVariantMap{{"a", 1}}));

    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out.plist"));
    // The writer needs a name here because errorString() is read from the same object after
    // write() has failed.
    PlistWriter writer(missing);
    QVERIFY(!writer.write(QVariantMap()));
    QVERIFY(!writer.errorString().isEmpty());
    QVERIFY(!QFileInfo::exists(missing));
}

QTEST_GUILESS_MAIN(TestPlistWriter)
#include "tst_plistwriter.moc"
