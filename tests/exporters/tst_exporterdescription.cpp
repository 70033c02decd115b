// Reading exporter descriptions: stored values, booleans, the version check and the
// errors with their codes, file names and lines.
#include "TemplateExporterFixture.h"
#include "settings/core/Error.h"
#include "exporters/template/DataExporterGeneric.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace TemplateExporterFixture;

// Checks DataExporterGeneric by writing an exporter.xml into a temporary directory and
// constructing the object from that directory. A test starts from the description() text, edits it
// by string replacement and passes it to makeExporter(), whose returned path goes to the
// constructor. Accepted text is judged through the getters; rejected text must make the
// constructor throw an Error, whose code and full message are compared. The edits match literal
// text, indentation included, and the messages quote line numbers, so a change to the layout of
// the base text makes replacements miss or shifts the expected lines.
class TestExporterDescription : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryValue();
    void lastFilesEntryDecidesTheDataFile();
    void booleans_data();
    void booleans();
    void errors_data();
    void errors();
    void templateLinkLeadingOutsideIsRefused();

private:
    QString exporterDir(const QString& name) const { return m_dir.filePath(name); }
    // Shared by the tests of one run and deleted with this object. Tests stay apart by using
    // different names under it, so a new test needs a name of its own.
    QTemporaryDir m_dir;
};

void TestExporterDescription::readsEveryValue()
{
    // The padding shows what gets trimmed: the name becomes "my-format", while the display name,
    // "Test " followed by the same padded text, loses its outer whitespace but keeps the inner run
    // of spaces.
    QString text = description(QStringLiteral("  my-format \n"));
    // replace() changes every match, and the more deeply indented displayName of the file entry
    // matches too, so the aliases and the second name also land inside the file element. The
    // checks below therefore cover both levels: the first name wins, giving "my-format" and
    // "data", and aliases inside the file element do not join the exporter's list.
    text.replace(QStringLiteral("  <displayName>"), QStringLiteral("  <nameAlias> first </nameAlias>\n  <nameAlias>second</nameAlias>\n  <name>ignored</name>\n  <displayName>"));
    text.replace(QStringLiteral(">yes</supportsRotation>"), QStringLiteral(">Yes</supportsRotation>"));
    text.replace(QStringLiteral(">cw<"), QStringLiteral(">ccw<"));
    // An empty element reads as false; leaving an element out is different, as the "NPOT missing"
    // row of errors_data() shows.
    text.replace(QStringLiteral(">yes</supportsTrimming>"), QStringLiteral("></supportsTrimming>"));
    text.replace(QStringLiteral(">no</supportsNPOT>"), QStringLiteral(">1</supportsNPOT>"));
    const DataExporterGeneric exporter(makeExporter(exporterDir(QStringLiteral("values")), text));

    QCOMPARE(exporter.name(), QStringLiteral("my-format"));
    QCOMPARE(exporter.nameAliases(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(exporter.displayName(), QStringLiteral("Test   my-format"));
    QCOMPARE(exporter.description(), QStringLiteral("A test format"));
    QCOMPARE(exporter.version(), QStringLiteral("2.5"));
    QVERIFY(exporter.supportsRotation());
    QCOMPARE(exporter.rotationDirection(), DataExporter::CounterClockwise);
    QVERIFY(!exporter.supportsTrimming());
    QVERIFY(exporter.supportsNPOT());
    QVERIFY(exporter.supportsTextureSubPath());
    QVERIFY(!exporter.hasLibGdxOptions() && !exporter.hasAndEngineOptions() && !exporter.supportsTrimSpriteNames());
    QCOMPARE(exporter.files().size(), 1);
    QCOMPARE(exporter.files().first().name, QStringLiteral("data"));
    QCOMPARE(exporter.files().first().templateName, QStringLiteral("data.txt"));
    QCOMPARE(exporter.fileFilter(), QStringLiteral("Text data (*.txt)"));
    QCOMPARE(exporter.defaultFileName(), QStringLiteral("out.txt"));
}

void TestExporterDescription::lastFilesEntryDecidesTheDataFile()
{
    QString text = description(QStringLiteral("two"));
    // Adds a second files element with two file entries. The expected total is two, so the png
    // entry is passed over: a files element contributes its first file. The default name,
    // extension and filter then follow the last entry kept, xml, whose padded extension is
    // trimmed.
    text.replace(QStringLiteral("  </files>\n"),
                 QStringLiteral("  </files>\n  <files>\n    <file>\n      <name>xml</name>\n      <displayName>XML</displayName>\n"
                                "      <fileExtension> xml </fileExtension>\n      <template>data.txt</template>\n    </file>\n"
                                "    <file><name>n</name><displayName>d</displayName><fileExtension>png</fileExtension><template>x</template></file>\n"
                                "  </files>\n"));
    const DataExporterGeneric exporter(makeExporter(exporterDir(QStringLiteral("two")), text));
    QCOMPARE(exporter.files().size(), 2);
    QCOMPARE(exporter.files().at(0).fileExtension, QStringLiteral("txt"));
    QCOMPARE(exporter.files().at(1).fileExtension, QStringLiteral("xml"));
    QCOMPARE(exporter.defaultFileName(), QStringLiteral("out.xml"));
    QCOMPARE(exporter.fileExtension(), QStringLiteral("xml"));
    QCOMPARE(exporter.fileFilter(), QStringLiteral("XML (*.xml)"));
}

void TestExporterDescription::booleans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 error

    for (const char* word : {"yes", "YES", "true", "True", "1"})
        QTest::newRow(word) << QString::fromLatin1(word) << 1;
    for (const char* word : {"no", "No", "false", "FALSE", "0", ""})
        QTest::newRow(*word ? word : "empty") << QString::fromLatin1(word) << 0;
    // Case is ignored but whitespace is not trimmed, unlike in names and extensions, so one space
    // beside "yes" is enough for an error.
    for (const char* word : {" yes", "yes ", "on", "2", "y"})
        QTest::newRow(word) << QString::fromLatin1(word) << -1;
}

void TestExporterDescription::booleans()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const QString directory = makeExporter(exporterDir(QStringLiteral("bool")),
                                           description(QStringLiteral("b")).replace(QStringLiteral(">yes</supportsRotation>"),
                                                                                    QStringLiteral(">%1</supportsRotation>").arg(text)));
    try {
        const DataExporterGeneric exporter(directory);
        // A bool converts to 0 or 1, so a -1 row whose word is accepted fails here, and a valid
        // word that is refused fails on the first comparison in the handler.
        QCOMPARE(int(exporter.supportsRotation()), expected);
    } catch (const Error& error) {
        QCOMPARE(expected, -1);
        QCOMPARE(error.code, 51);
        QCOMPARE(error.message, QStringLiteral("%1/exporter.xml:2: Illegal value for supportsRotation: %2, expected bool (yes,no,true,false,0,1)")
                                    .arg(directory, text.toLower()));
    }
}

// The first column is replaced by the second throughout the base text; an empty first column means
// no exporter.xml at all. A missing child is reported at its parent's line (2 for exporter, 8 for
// file), a bad template or extension at its own line (12 or 11), and a child whose parent was not
// found at line -1 with an empty path.
void TestExporterDescription::errors_data()
{
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("with");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message"); // %DIR% the exporter directory, %FILE% its exporter.xml

    QTest::newRow("no description") << QString() << QString() << 45 << "Can't read %FILE%";
    QTest::newRow("not well-formed") << "</exporter>" << "" << 45 << "Can't read %FILE%: (20,1) unexpected end of file ";
    QTest::newRow("version 1.1") << "version=\"1.0\"" << "version=\"1.1\"" << 40
                                 << "Can't read exporter %DIR% with version \"1.1\". Supported versions are: \"1.0\"";
    // Two faults at once: the version error must win, so the version has to be checked before the
    // name is looked up.
    QTest::newRow("version missing, name missing") << "<exporter version=\"1.0\">\n  <name>n</name>" << "<exporter>" << 40
                                                   << "Can't read exporter %DIR% with version \"\". Supported versions are: \"1.0\"";
    // Renames the opening and closing tags together, so the XML stays well-formed and the fault
    // shows up as a missing name.
    QTest::newRow("other root") << "exporter" << "format" << 51 << "%FILE%:-1: Missing value for name as subelement of <>";
    QTest::newRow("displayName missing") << "  <displayName>Test n</displayName>\n" << "" << 51
                                         << "%FILE%:2: Missing value for displayName as subelement of <exporter>";
    QTest::newRow("file displayName missing") << "      <displayName>Text data</displayName>\n" << "" << 51
                                              << "%FILE%:8: Missing value for displayName as subelement of <exporter>/<files>/<file>";
    QTest::newRow("no files") << "files>" << "other>" << 51 << "%FILE%:-1: Missing value for fileExtension as subelement of <>";
    QTest::newRow("rotation CW") << ">cw<" << ">CW<" << 51 << "%FILE%:2: Illegal value CW for <rotationDirection>. Possible values are: ccw, cw";
    QTest::newRow("rotation up") << ">cw<" << "> up <" << 51 << "%FILE%:2: Illegal value  up  for <rotationDirection>. Possible values are: ccw, cw";
    QTest::newRow("NPOT missing") << "  <supportsNPOT>no</supportsNPOT>\n" << "" << 51
                                  << "%FILE%:2: Missing value for supportsNPOT as subelement of <exporter>";
    QTest::newRow("template ..") << "data.txt</template>" << "../outside.txt</template>" << 51
                                 << "%FILE%:12: Template ../outside.txt must lie inside the exporter directory";
    // This path would resolve to data.txt inside the directory, but the ".." is refused for
    // itself, not for where it leads.
    QTest::newRow("template inner ..") << "data.txt</template>" << "sub/../data.txt</template>" << 51
                                       << "%FILE%:12: Template sub/../data.txt must lie inside the exporter directory";
    QTest::newRow("template absolute") << "data.txt</template>" << "/etc/hostname</template>" << 51
                                       << "%FILE%:12: Template /etc/hostname must lie inside the exporter directory";
    // The row is not tied to a platform, so a drive path must also be refused on Unix, where it
    // would otherwise be an ordinary relative file name.
    QTest::newRow("template drive") << "data.txt</template>" << "C:\\data.txt</template>" << 51
                                    << "%FILE%:12: Template C:\\data.txt must lie inside the exporter directory";
    QTest::newRow("extension with folder") << ">txt<" << ">../txt<" << 51
                                           << "%FILE%:11: File extension ../txt must not contain a folder separator";
    QTest::newRow("extension twice")
        << "  </files>\n"
        << "  </files>\n  <files>\n    <file><name>b</name><displayName>B</displayName>\n      <fileExtension>TXT</fileExtension><template>data.txt</template></file>\n  </files>\n"
        << 51 << "%FILE%:17: File extension TXT is already used by another template of this exporter";
}

void TestExporterDescription::errors()
{
    QFETCH(QString, replace);
    QFETCH(QString, with);
    QFETCH(int, code);
    QFETCH(QString, message);
    // One directory per row, named after its tag, so an exporter.xml written for one row cannot be
    // found by another. The row without a description depends on this.
    const QString directory = exporterDir(QStringLiteral("error-%1").arg(QTest::currentDataTag()));
    if (replace.isEmpty())
        QDir().mkpath(directory);
    else
        makeExporter(directory, description(QStringLiteral("n")).replace(replace, with));
    try {
        const DataExporterGeneric exporter(directory);
        QFAIL("the description was accepted");
    } catch (const Error& error) {
        message.replace(QStringLiteral("%FILE%"), directory + QStringLiteral("/exporter.xml")).replace(QStringLiteral("%DIR%"), directory);
        QCOMPARE(error.message, message);
        QCOMPARE(error.code, code);
    }
}

void TestExporterDescription::templateLinkLeadingOutsideIsRefused()
{
    const QString secret = m_dir.filePath(QStringLiteral("secret.txt"));
    writeFile(secret, "secret");
    const QString directory = makeExporter(exporterDir(QStringLiteral("link")), description(QStringLiteral("l"), QStringLiteral("link.txt")));
    // The link needs the directory that makeExporter() has just filled. Its name is plain, with no
    // ".." and no absolute path, so a check of the written path alone would accept it; the refusal
    // has to come from resolving the link, and its message is worded differently from the path
    // errors.
    QVERIFY(QFile::link(secret, directory + QStringLiteral("/link.txt")));
    try {
        const DataExporterGeneric exporter(directory);
        QFAIL("the link was followed");
    } catch (const Error& error) {
        QCOMPARE(error.code, 51);
        QCOMPARE(error.message, QStringLiteral("%1/exporter.xml:12: Template link.txt leads outside the exporter directory").arg(directory));
    }
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestExporterDescription)
#include "tst_exporterdescription.moc"
