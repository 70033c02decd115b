// The AndEngine exporter: the loading options on the texture element, the Java
// interface (compiled by javac where it is installed), and failures that leave the
// files on disk as they were.
#include "ExporterFixtures.h"
#include "exporters/ExporterText.h"
#include "settings/core/AtomicFileWriter.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

using namespace fixtures;

// Each test sets options on m_settings, writes a sheet through write and then reads back the XML
// data file, the Java file or both. The slots ending in _data supply the rows for the test of the
// same name, and init runs before each row, so rows do not inherit settings from one another.
class TestAndEngineExporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void textureAttributes_data();
    void textureAttributes();
    void unsupportedPixelFormatTouchesNothing_data();
    void unsupportedPixelFormatTouchesNothing();
    void failuresOfTheJavaFileKeepTheDataFile_data();
    void failuresOfTheJavaFileKeepTheDataFile();
    void javaFileNamesEverySprite();
    void javaNames_data();
    void javaNames();

private:
    // Returns the error as "code: message", or an empty string on success.
    QString write(const PackedTexture& texture);
    // Ends the calling test as skipped or failed only by recording it; the caller itself goes on
    // after the return, so call it last.
    void compile(const QString& javaFile);

    // Holds all files the tests write and removes them when the test object is destroyed.
    QTemporaryDir m_dir;
    QScopedPointer<Settings> m_settings;
    QString m_dataFile;
    QString m_javaFile;
};

void TestAndEngineExporter::initTestCase()
{
    // Runs once, before init creates the first Settings.
    registerSettingsClasses();
    QVERIFY(m_dir.isValid());
    m_dataFile = m_dir.filePath(QStringLiteral("sheet.xml"));
    // The base name matters: the exporter turns SheetIds into the name of the Java interface,
    // which javaFileNamesEverySprite expects.
    m_javaFile = m_dir.filePath(QStringLiteral("SheetIds.java"));
}

void TestAndEngineExporter::init()
{
    // A new object brings back the default values for options that an earlier row changed and that
    // are not set below.
    m_settings.reset(new Settings);
    m_settings->setTextureFileName(GFileName(QStringLiteral("/out/sheet.png")));
    m_settings->setOutputFormat(SettingsBase::RGBA8888);
    m_settings->andEngine()->setPackageName(QStringLiteral("com.example.game"));
    m_settings->andEngine()->setJavaFileName(GFileName(m_javaFile));
    // Old output must go, since a later check that a file is missing or has new content would
    // otherwise be answered by the previous row.
    QFile::remove(m_dataFile);
    QFile::remove(m_javaFile);
}

QString TestAndEngineExporter::write(const PackedTexture& texture)
{
    // A new writer for each call keeps state from one export out of the next. The fixed smart
    // update key ends up in the Java file's header, where the full text comparison expects it.
    std::unique_ptr<DataExporter> writer = writerFor(QStringLiteral("andengine"));
    return writeData(*writer, *m_settings, texture, m_dataFile, QStringLiteral("$Atlasmith:SmartUpdate:abc$"));
}

void TestAndEngineExporter::compile(const QString& javaFile)
{
    // The class files go to a folder of the temporary directory instead of beside the Java source.
    const ToolRun run = runTool(QStringLiteral("javac"), {QStringLiteral("-d"), m_dir.filePath(QStringLiteral("classes")), javaFile});
    if (!run.found)
        QSKIP("javac is not installed");
    // A timeout or crash of javac also fails here, because runTool then leaves exitCode at -1.
    QVERIFY2(run.exitCode == 0, run.errors.constData());
}

// Each row gives the settings and the full attribute list expected for them. The texture path has
// a folder, but the file attribute holds only the file name, and the type follows from the file's
// ending and the pixel format.
void TestAndEngineExporter::textureAttributes_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<QString>("textureFile");
    // The order matters, as the test reads these by position: wrap t comes before wrap s, just as
    // in the written attributes.
    QTest::addColumn<QStringList>("options"); // minFilter, magFilter, wrap t, wrap s, premultiplyAlpha
    QTest::addColumn<QString>("attributes");
    QTest::newRow("first values")
        << int(SettingsBase::RGBA8888) << "/out/sheet.png"
        << QStringList{"Nearest", "MagNearest", "Clamp", "Clamp", "false"}
        << "version=1 file=sheet.png type=bitmap width=64 height=32 pixelformat=RGBA_8888 minfilter=nearest "
           "magfilter=nearest wrapt=clamp wraps=clamp premultiplyalpha=false";
    // Wrap t and wrap s differ here and in the next row, the other way round, so swapping the two
    // would show.
    QTest::newRow("last values")
        << int(SettingsBase::RGBA4444) << "/out/sheet.pvr.ccz"
        << QStringList{"NearestMipmapNearest", "MagLinear", "Repeat", "Clamp", "true"}
        << "version=1 file=sheet.pvr.ccz type=pvrccz width=64 height=32 pixelformat=RGBA_4444 "
           "minfilter=nearest_mipmap_nearest magfilter=linear wrapt=repeat wraps=clamp premultiplyalpha=true";
    // ETC1 has its own texture type, while its pixelformat attribute reads RGBA_8888.
    QTest::newRow("etc1")
        << int(SettingsBase::ETC1) << "/out/sheet.pkm" << QStringList{"Linear", "MagLinear", "Clamp", "Repeat", "false"}
        << "version=1 file=sheet.pkm type=etc1 width=64 height=32 pixelformat=RGBA_8888 minfilter=linear "
           "magfilter=linear wrapt=clamp wraps=repeat premultiplyalpha=false";
    // Covers the remaining formats and, alongside them, more minification filters. Entry i here
    // goes with entry i of both lists below: RGB888 is tested with LinearMipmapLinear and expects
    // linear_mipmap_linear. The loop runs over this list, so the other two must be at least as
    // long.
    const QList<QPair<SettingsBase::OutputFormat, QString>> others{{SettingsBase::RGB888, "RGB_888"},
                                                                  {SettingsBase::RGB565, "RGB_565"},
                                                                  {SettingsBase::ALPHA, "A_8"},
                                                                  {SettingsBase::ALPHA_INTENSITY, "AI_8"}};
    const QStringList minFilters{"LinearMipmapLinear", "LinearMipmapNearest", "NearestMipmapLinear", "Nearest"};
    const QStringList minTexts{"linear_mipmap_linear", "linear_mipmap_nearest", "nearest_mipmap_linear", "nearest"};
    for (int i = 0; i < others.size(); ++i) {
        QTest::newRow(qPrintable(others.at(i).second))
            << int(others.at(i).first) << "/out/sheet.png"
            << QStringList{minFilters.at(i), "MagNearest", "Clamp", "Clamp", "false"}
            << QStringLiteral("version=1 file=sheet.png type=bitmap width=64 height=32 pixelformat=%1 minfilter=%2 "
                              "magfilter=nearest wrapt=clamp wraps=clamp premultiplyalpha=false")
                   .arg(others.at(i).second, minTexts.at(i));
    }
}

void TestAndEngineExporter::textureAttributes()
{
    QFETCH(int, pixelFormat);
    QFETCH(QString, textureFile);
    QFETCH(QStringList, options);
    QFETCH(QString, attributes);
    m_settings->setOutputFormat(SettingsBase::OutputFormat(pixelFormat));
    m_settings->setTextureFileName(GFileName(textureFile));
    m_settings->andEngine()->setMinFilter(options.at(0));
    m_settings->andEngine()->setMagFilter(options.at(1));
    m_settings->andEngine()->wrap()->setT(options.at(2));
    m_settings->andEngine()->wrap()->setS(options.at(3));
    m_settings->setPremultiplyAlpha(options.at(4) == QLatin1String("true"));
    // A sheet without sprites is enough, since only the texture element is examined; its size
    // gives the expected width=64 and height=32.
    QCOMPARE(write(textureOf(QSize(64, 32), {})), QString());

    QXmlStreamReader xml(fileContent(m_dataFile));
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QStringLiteral("texture"));
    QStringList found;
    // The reader returns attributes in document order, so the joined string checks their order as
    // well as names and values, and an extra attribute fails too.
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        found.append(attribute.name() + QLatin1Char('=') + attribute.value());
    QCOMPARE(found.join(QLatin1Char(' ')), attributes);
}

void TestAndEngineExporter::unsupportedPixelFormatTouchesNothing_data()
{
    QTest::addColumn<int>("pixelFormat");
    // The row name is the enum's own key, so a failure names the format directly.
    for (SettingsBase::OutputFormat format :
         {SettingsBase::BGRA8888, SettingsBase::RGBA5551, SettingsBase::RGBA5555, SettingsBase::PVRTC2,
          SettingsBase::PVRTC4, SettingsBase::PVRTC2_NOALPHA, SettingsBase::PVRTC4_NOALPHA})
        QTest::newRow(qPrintable(GEnumInfo<SettingsBase::OutputFormat>::keyFromValue(format))) << int(format);
}

void TestAndEngineExporter::unsupportedPixelFormatTouchesNothing()
{
    QFETCH(int, pixelFormat);
    // init removed both files, so they are filled here with known text. Finding that text
    // afterwards shows that the format is refused before either file is replaced.
    QVERIFY(AtomicFileWriter::write(m_dataFile, "previous data"));
    QVERIFY(AtomicFileWriter::write(m_javaFile, "previous java"));
    m_settings->setOutputFormat(SettingsBase::OutputFormat(pixelFormat));
    // The number before the colon is the error code, put there by writeData.
    QCOMPARE(write(textureOf(QSize(64, 32), {})), QStringLiteral("11: Can't export in that pixel format for AndEngine"));
    QCOMPARE(fileContent(m_dataFile), QByteArray("previous data"));
    QCOMPARE(fileContent(m_javaFile), QByteArray("previous java"));
}

void TestAndEngineExporter::failuresOfTheJavaFileKeepTheDataFile_data()
{
    QTest::addColumn<QString>("javaFile");
    QTest::addColumn<QString>("error");
    QTest::newRow("no java file name")
        << "" << "36: AndEngine exproter needs a java file name to export definitions. On command line use "
                 "--andengine-java <filename> to set the file name";
    // The folder "missing" is never created, so the writer cannot open a file in it. The row also
    // fixes that the exporter does not create the folder itself. The end of the message is the
    // system's own error text.
    const QString unwritable = m_dir.filePath(QStringLiteral("missing/Ids.java"));
    QTest::newRow("java file cannot be written") << unwritable << "11: Failed to write java file " + unwritable + ": No such file or directory";
}

void TestAndEngineExporter::failuresOfTheJavaFileKeepTheDataFile()
{
    QFETCH(QString, javaFile);
    QFETCH(QString, error);
    // Only the data file needs earlier content, since in both rows no Java file can come into
    // being.
    QVERIFY(AtomicFileWriter::write(m_dataFile, "previous data"));
    m_settings->andEngine()->setJavaFileName(GFileName(javaFile));
    QCOMPARE(write(textureOf(QSize(64, 32), {placedSprite(QStringLiteral("a.png"), {QSize(4, 4), QRect(0, 0, 4, 4)}, QPoint(0, 0))})),
             error);
    // The data file is the one that tells the next run the sheet is up to date, so it
    // is written only once its Java definitions are on disk.
    QCOMPARE(fileContent(m_dataFile), QByteArray("previous data"));
}

void TestAndEngineExporter::javaFileNamesEverySprite()
{
    const SpriteImage image{QSize(4, 4), QRect(0, 0, 4, 4)};
    QList<PackedSprite> sprites;
    // Three names, walk_1.png, walk-1.png and walk-1.bmp, shrink to the same constant WALK_1, one
    // starts with a digit, which Java identifiers may not, and one has a folder. They are also out
    // of order, so that the sorting shows.
    const QStringList names{"walk_1.png", "anim/run.png", "walk-1.png", "1up.png", "walk-1.bmp"};
    // Five sprites of 4 pixels side by side end at x 20, inside the sheet's width of 32.
    for (int i = 0; i < names.size(); ++i)
        sprites.append(placedSprite(names.at(i), image, QPoint(4 * i, 0)));
    QCOMPARE(write(textureOf(QSize(32, 4), sprites)), QString());
    // Taken from the program's own address, so the expected header follows it when it changes.
    const QString host = QUrl(productWebAddress()).host();
    // Sprites are numbered from 0 in the order of their full names. A hyphen sorts before an
    // underscore, so walk-1.bmp comes first and gets WALK_1, walk-1.png becomes WALK_1_2 and
    // walk_1.png becomes WALK_1_3. The leading underscore in _1UP makes the digit legal.
    QCOMPARE(QString::fromUtf8(fileContent(m_javaFile)),
             QStringLiteral("// Definitions for sprite sheet sheet\n"
                            "// Created with %1\n"
                            "\n"
                            "// $Atlasmith:SmartUpdate:abc$\n"
                            "\n"
                            "package com.example.game;\n"
                            "\n"
                            "public interface SheetIds\n"
                            "{\n"
                            "\tpublic static final int _1UP_ID = 0;\n"
                            "\tpublic static final int ANIM_RUN_ID = 1;\n"
                            "\tpublic static final int WALK_1_ID = 2;\n"
                            "\tpublic static final int WALK_1_2_ID = 3;\n"
                            "\tpublic static final int WALK_1_3_ID = 4;\n"
                            "}\n")
                 .arg(host));
    // The regions carry the same numbers in the same order, under their full names.
    QXmlStreamReader xml(fileContent(m_dataFile));
    QStringList regions;
    while (!xml.atEnd()) {
        // readNext has to come first, because name describes the token just read. Broken XML also
        // ends the loop, and the regions then missing make the comparison below fail.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("textureregion"))
            regions.append(xml.attributes().value("id") + QLatin1Char('=') + xml.attributes().value("src"));
    }
    // Ids must match the Java constants, or game code would pick the wrong region: id 2 is
    // walk-1.bmp here and WALK_1_ID above.
    QCOMPARE(regions, (QStringList{"0=1up.png", "1=anim/run.png", "2=walk-1.bmp", "3=walk-1.png", "4=walk_1.png"}));
    // Comes last so that the comparisons above still count where javac is missing and the test is
    // reported as skipped.
    compile(m_javaFile);
}

void TestAndEngineExporter::javaNames_data()
{
    QTest::addColumn<QString>("packageName");
    QTest::addColumn<QString>("javaFile");
    QTest::addColumn<QString>("textureFile");
    QTest::addColumn<QString>("error"); // empty: written and compiled
    // Without a package name the file must have no package statement and still compile.
    QTest::newRow("default package") << "" << "Ids.java" << "/out/sheet.png" << "";
    // A texture name that would end the comment once javac reads "\u000a" as a line
    // break, and a package name with letters outside ASCII.
    QTest::newRow("escaped comment and package")
        << QStringLiteral("com.\u00e9t\u00e9") << "Ids.java" << "/out/sheet\\u000aint broken = ;.png" << "";
    // From here on each row must be refused. The error column holds only the end of the message,
    // as its start contains the path of the temporary directory.
    QTest::newRow("package part starting with a digit")
        << "com.1bad" << "Ids.java" << "/out/sheet.png" << "\"com.1bad\" is not a valid Java package name";
    QTest::newRow("code in the package name") << "com.x; class Evil {}" << "Ids.java" << "/out/sheet.png"
                                              << "\"com.x; class Evil {}\" is not a valid Java package name";
    QTest::newRow("keyword in the package name")
        << "com.class" << "Ids.java" << "/out/sheet.png" << "\"com.class\" is not a valid Java package name";
    QTest::newRow("empty package part")
        << "com..game" << "Ids.java" << "/out/sheet.png" << "\"com..game\" is not a valid Java package name";
    // The interface takes its name from the file, and a hyphen cannot be part of a Java
    // identifier.
    QTest::newRow("file name no interface can have")
        << "com.example" << "my-ids.java" << "/out/sheet.png" << "\"my-ids\" is not a valid name for a Java interface";
    QTest::newRow("keyword as interface name")
        << "com.example" << "class.java" << "/out/sheet.png" << "\"class\" is not a valid name for a Java interface";
}

void TestAndEngineExporter::javaNames()
{
    QFETCH(QString, packageName);
    QFETCH(QString, javaFile);
    QFETCH(QString, textureFile);
    QFETCH(QString, error);
    const QString path = m_dir.filePath(javaFile);
    // Several rows share Ids.java and init removes only SheetIds.java, so a file left by a
    // successful row would break the check that a refused name writes nothing.
    QFile::remove(path);
    m_settings->andEngine()->setPackageName(packageName);
    m_settings->andEngine()->setJavaFileName(GFileName(path));
    m_settings->setTextureFileName(GFileName(textureFile));
    const QString message
        = write(textureOf(QSize(8, 8), {placedSprite(QStringLiteral("a.png"), {QSize(4, 4), QRect(0, 0, 4, 4)}, QPoint(0, 0))}));
    if (!error.isEmpty()) {
        // Only the start with the path and the end with the reason are fixed; the words between
        // them are free to change.
        QVERIFY2(message.startsWith(QStringLiteral("11: Cannot write the java file ") + path) && message.endsWith(error),
                 qPrintable(message));
        QVERIFY(!QFile::exists(path));
        // The data file must be missing too, or the next run would take the sheet as up to date
        // without its Java definitions.
        QVERIFY(!QFile::exists(m_dataFile));
        return;
    }
    QCOMPARE(message, QString());
    const QString source = QString::fromUtf8(fileContent(path));
    // The leading line feed makes sure the statement starts a line, so the word inside other text
    // does not count.
    QCOMPARE(source.contains(QStringLiteral("\npackage ")), !packageName.isEmpty());
    // Compiling is the real proof for the escaped row: left unescaped, the texture name would put
    // "int broken = ;" on a line of its own and javac would reject the file.
    compile(path);
}

// Runs with a QCoreApplication, so no display is needed; the tests use images but no windows.
QTEST_GUILESS_MAIN(TestAndEngineExporter)
#include "tst_andengineexporter.moc"
