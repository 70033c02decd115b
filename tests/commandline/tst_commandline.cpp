// The option parser (table of options, values and messages) and the program run end
// to end as a build pipeline would run it.
#include "commandline/CommandLine.h"
#include "commandline/CommandLineProgram.h"
#include "commandline/OptionTable.h"
#include "exporters/DataExporterRegistry.h"
#include "../packer/SwfTestWriter.h"
#include "settings/Settings.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Tests the command line on two levels. The option tests call the parser in this process through
// parsed() and failure() and compare a property of Settings or the error text. The endToEnd tests
// start the built program through run() and look at its exit code, its output and the files it
// leaves. They share the temporary folder that initTestCase() fills with two sprites, so they
// write to different output folders to keep out of each other's way.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void options_data();
    void options();
    void refusals_data();
    void refusals();
    void projectFilesAreTakenOut();
    void parseOrder();
    void endToEndFolderToJson();
    void endToEndProjectsWithOneMissing();
    void endToEndHelpAndVersion();
    void endToEndFlashImport();
    void endToEndSheetBytesAreStable();

private:
    QString program() const;
    // The returned process has already finished. It belongs to the test object, so callers do not
    // delete it.
    QProcess* run(const QStringList& arguments);
    QTemporaryDir m_dir;
};

void TestCommandLine::initTestCase()
{
    // The parser tests run inside this process, so the set-up of the program is called by hand. Qt
    // Test runs this function before the tables are filled, one of which already asks the exporter
    // registry for its ids.
    CommandLineProgram::initialize();
    QImage image(8, 6, QImage::Format_ARGB32);
    // The two sprites get different colours, so that neither is a copy of the other.
    image.fill(qRgba(200, 10, 10, 255));
    // Creates sprites and sub in one call; saving an image does not create missing folders.
    QDir().mkpath(m_dir.filePath(QStringLiteral("sprites/sub")));
    image.save(m_dir.filePath(QStringLiteral("sprites/a.png")));
    image.fill(qRgba(10, 200, 10, 255));
    image.save(m_dir.filePath(QStringLiteral("sprites/sub/b.png")));
}

namespace {

// Starts from new Settings on each call, so rows cannot influence each other and options that are
// not given show their defaults. An error leaves as an exception, and the settings are freed on
// the way.
std::unique_ptr<Settings> parsed(const QStringList& arguments)
{
    auto settings = std::make_unique<Settings>();
    CommandLine::parseArguments(settings.get(), CommandLine(arguments));
    return settings;
}

// Gives the error code, a blank and the message, such as "36 Missing value for parameter --sheet".
// The result is empty when the arguments were accepted, so a refusal that does not happen shows up
// as a difference in the text.
QString failure(const QStringList& arguments)
{
    try {
        parsed(arguments);
    } catch (const Error& error) {
        return QString::number(error.code) + QLatin1Char(' ') + error.message;
    }
    return QString();
}

} // namespace

void TestCommandLine::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    // The expected value has to carry the type of the property, as the comparison is between
    // QVariants; hence 1u and not 1 for an unsigned property.
    const auto row = [](const char* tag, const QStringList& arguments, const char* property, const QVariant& value) {
        QTest::newRow(tag) << arguments << QString::fromLatin1(property) << value;
    };
    // --padding 4 is written last and sets this value too, yet 1 wins. Options are applied in the
    // order of the table, where --shape-padding comes after --padding. The next row shows that the
    // border still takes the 4.
    row("order does not matter", {"--shape-padding", "1", "--padding", "4"}, "shapePadding", 1u);
    row("padding sets border", {"--shape-padding", "1", "--padding", "4"}, "borderPadding", 4u);
    // --max-size is applied after --max-width and sets both sides, so the 512 is lost.
    row("max size wins over max width", {"--max-width", "512", "--max-size", "1024"}, "maxTextureSize", QSize(1024, 1024));
    // The side that was not given stays at -1.
    row("width keeps height", {"--width", "512"}, "fixedTextureSize", QSize(512, -1));
    row("crop keeps position", {"--crop"}, "globalSpriteSettings.trimModeName", QStringLiteral("CropKeepPos"));
    row("trim mode key", {"--trim-mode", "Crop"}, "globalSpriteSettings.trimModeName", QStringLiteral("Crop"));
    row("trim then no-trim", {"--trim", "--no-trim"}, "globalSpriteSettings.trimModeName", QStringLiteral("None"));
    // Both the spelling of the command line, contactPoint, and the name of the enum key are
    // understood; the row after this one uses a key.
    row("heuristic short name", {"--maxrects-heuristics", "contactPoint"}, "algorithmSettings.maxRects.heuristicName", QStringLiteral("ContactPoint"));
    row("heuristic key", {"--maxrects-heuristics", "Best"}, "algorithmSettings.maxRects.heuristicName", QStringLiteral("Best"));
    row("opt long name", {"--opt", "PVRTC4 (no alpha)"}, "outputFormatName", QStringLiteral("PVRTC4_NOALPHA"));
    row("opt key", {"--opt", "PVRTC4_NOALPHA"}, "outputFormatName", QStringLiteral("PVRTC4_NOALPHA"));
    // The six digits hold red, green and blue. Full opacity is put in front, so ff8000 becomes
    // ffff8000.
    row("background colour", {"--background-color", "ff8000"}, "backgroundColor", 0xffff8000u);
    // The double ending selects the format, so it has to be recognised as a whole.
    row("sheet pvr.ccz", {"--sheet", "a.pvr.ccz"}, "textureFormatName", QStringLiteral("pvr2ccz"));
    // An explicit --texture-format is applied after --sheet and so beats the ending of the file
    // name.
    row("sheet upper-case png", {"--sheet", "a.PNG", "--texture-format", "tga"}, "textureFormatName", QStringLiteral("tga"));
    row("sheet jpeg", {"--sheet", "a.jpeg"}, "textureFormatName", QStringLiteral("jpg"));
    // This ending selects nothing, and the format stays png.
    row("sheet tif stays", {"--sheet", "a.tif"}, "textureFormatName", QStringLiteral("png"));
    // The ending overrules --opt4444 without an error. Asking for another format through --opt is
    // refused instead, as a row in refusals_data() shows.
    row("pkm brings ETC1", {"--sheet", "a.pkm", "--opt4444"}, "outputFormatName", QStringLiteral("ETC1"));
    // --plist is applied near the end of the table, long after --data.
    row("plist wins", {"--data", "x.json", "--plist", "y.plist"}, "dataFileName", QVariant::fromValue(GFileName(QStringLiteral("y.plist"))));
    // Choosing a format can change other settings. --disable-rotation is applied later, so in the
    // next row it still has its effect.
    row("format sets rotation", {"--format", "json"}, "allowRotation", true);
    row("disable rotation after format", {"--format", "json", "--disable-rotation"}, "allowRotation", false);
    // -1 stands for the default, which is stored as 80.
    row("jpg quality default", {"--jpg-quality", "-1"}, "jpgQuality", 80u);
    row("dither atkinson", {"--dither-atkinson"}, "ditherTypeName", QStringLiteral("Atkinson"));
    // The marker is kept with its leading dash and the dot before the ending, but without the
    // folder or the rest of the name.
    row("auto-sd main extension", {"--sheet", "art/sheet-ipadhd.png", "--auto-sd"}, "mainExtension", QStringLiteral("-ipadhd."));
    // Shows that both options are accepted; dpi is just a property to read afterwards.
    row("smart update accepted", {"--smart-update", "--enable-swf-import"}, "dpi", 72u);
}

void TestCommandLine::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    const auto settings = parsed(arguments);
    QObject* object = settings.get();
    // Follows a path with dots from object to object. For algorithmSettings.maxRects.heuristicName
    // it reads two child objects and then the property itself. All parts but the last must name a
    // QObject property, because a wrong name gives a null object for the next step.
    const QStringList path = property.split(QLatin1Char('.'));
    for (int i = 0; i < path.size() - 1; ++i)
        object = object->property(path.at(i).toLatin1()).value<QObject*>();
    const QVariant actual = object->property(path.last().toLatin1());
    // File names are compared by their text instead of as QVariants that hold a custom type.
    if (expected.userType() == qMetaTypeId<GFileName>())
        QCOMPARE(actual.value<GFileName>().toString(), expected.value<GFileName>().toString());
    else
        QCOMPARE(actual, expected);
}

void TestCommandLine::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The number in front is the error code that failure() adds. Width must be above 0, while the
    // padding in the next row may be 0 but not less.
    QTest::newRow("zero width") << QStringList{"--width", "0"} << "36 Value for --width must be > 0 ";
    QTest::newRow("negative padding") << QStringList{"--padding", "-1"} << "36 Value for --padding must be >= 0 ";
    // An option with a value reports that it was given twice. A switch such as --trim in the next
    // row is taken once, and the second one is left over as an unknown argument.
    QTest::newRow("width twice") << QStringList{"--width", "1", "--width", "2"} << "36 Parameter --width specified multiple times.";
    QTest::newRow("trim twice") << QStringList{"--trim", "--trim"}
                                << "36 Unknown argument --trim - please check parameters or visit https://atlasmith.example.org for newer version";
    QTest::newRow("missing value") << QStringList{"--sheet"} << "36 Missing value for parameter --sheet";
    // x is no number and fails while it is read, with code 36. The 0 in the next row is read
    // without trouble and fails the later check for a positive scale, with code 23.
    QTest::newRow("bad float") << QStringList{"--scale", "x"} << "36 Illegal value for --scale: x, float required";
    QTest::newRow("zero scale") << QStringList{"--scale", "0"} << "23 scale must be a positive floating point number";
    QTest::newRow("negative extrude") << QStringList{"--extrude", "-2"} << "24 extrude must be a positive number";
    QTest::newRow("threshold") << QStringList{"--trim-threshold", "300"} << "24 trimThreshold must be 1..255";
    QTest::newRow("jpg quality") << QStringList{"--jpg-quality", "101"} << "36 Value for --jpg-quality must be -1 (default) or 0..100, is: 101";
    QTest::newRow("png level") << QStringList{"--png-opt-level", "9"}
                               << "36 Optimization levels for --png-opt-level: [0..7] where 0=off (default), 7=extreme";
    // The names of enum keys are case-sensitive: Scale3x would be accepted.
    QTest::newRow("scale mode key") << QStringList{"--scale-mode", "scale3x"}
                                    << "55 scale3x is not element of enum ScaleMode. Possible values are Smooth, Fast, Scale2x, Scale3x, "
                                       "Scale4x, Eagle, Hq2x";
    // A variant needs at least two fields, a scale and an extension, separated by a colon.
    QTest::newRow("variant alone") << QStringList{"--autosd-variant", "0.5"}
                                   << "36 --autosd-variant: Value must contain at least <scale>:<extenstion>, is: 0.5";
    QTest::newRow("variant scale") << QStringList{"--autosd-variant", "11:x"} << "36 --autosd-variant: scale must be between 0.01 and 10.0, is: 11";
    QTest::newRow("variant width") << QStringList{"--autosd-variant", "0.5:x:0"} << "36 --autosd-variant: argument (width/size) at least be 1, is: 0";
    QTest::newRow("variant height") << QStringList{"--autosd-variant", "0.5:x:64:0"} << "36 --autosd-variant: argument (height) at least be 1, is: 0";
    // This is not the word allowfraction, so it is taken for the width and fails as a number.
    QTest::newRow("variant text width") << QStringList{"--autosd-variant", "0.5:x:fraction"}
                                        << "36 --autosd-variant: argument (width/size) must be integer, is: fraction";
    // After the extension come three numbers where at most a width and a height may stand.
    QTest::newRow("variant too long") << QStringList{"--autosd-variant", "0.5:x:1:2:3"}
                                      << "36 --autosd-variant: Value must be <scale>:<extenstion>[:allowfraction][:<width>[:<height>]], is: 0.5:x:1:2:3";
    // The length is right, but g is no hexadecimal digit.
    QTest::newRow("colour") << QStringList{"--background-color", "ff800g"}
                            << "36 Illegal color value specified.\nUse 3 pairs of hexadecimal digits (0-9, a-f), each pair represents a "
                               "color channel\nin the order red, green, blue. E.g. ff0000 = red, ffffff = white, 000000 = black";
    QTest::newRow("auto-sd without marker") << QStringList{"--sheet", "sheet.png", "--auto-sd"}
                                            << "11 Texture filename for --auto-sd must end with -hd, -ipadhd, @2x or 2x. Use --autosd-variant for more options.";
    // The folder name contains "-hd." just as a marked file name would. Only the file name may be
    // searched, or this sheet would pass.
    QTest::newRow("auto-sd marker in a folder name") << QStringList{"--sheet", "art-hd.old/sheet.png", "--auto-sd"}
                                                     << "11 Texture filename for --auto-sd must end with -hd, -ipadhd, @2x or 2x. Use --autosd-variant for more options.";
    // The ending fits two formats, so the parser asks instead of choosing one.
    QTest::newRow("ppm") << QStringList{"--sheet", "a.ppm"} << "36 Can't derive ppm internal format. Please use --texture-format (ppm_ascii|ppm_binary)";
    QTest::newRow("pkm with rgba") << QStringList{"--sheet", "a.pkm", "--opt", "RGBA8888"} << "36 pkm output format is only supported with ETC1 compression";
    // The list comes from the registry, so a new exporter does not break this row.
    QTest::newRow("unknown format") << QStringList{"--format", "nope"} << "19 Unknown format: nope\nAvailable formats: "
                                           + DataExporterRegistry::instance().exporterIds().join(QStringLiteral(", "));
}

void TestCommandLine::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QCOMPARE(failure(arguments), message);
}

void TestCommandLine::projectFilesAreTakenOut()
{
    // Project files are recognised by their ending in upper or lower case and are removed from the
    // arguments. Both lists keep the order in which the words were given.
    CommandLine arguments(QStringList{"a.AMS", "--sheet", "x.png", "b.ams", "-v"});
    QCOMPARE(arguments.takeProjectFiles(), QStringList({"a.AMS", "b.ams"}));
    QCOMPARE(arguments.arguments(), QStringList({"--sheet", "x.png", "-v"}));
    // -v is not in the option table, which knows --verbose, so both words land in the file list.
    const auto settings = parsed({"-v", "sprites"});
    QCOMPARE(settings->fileList().size(), 2);
    // The option may be repeated and adds one variant each time. A single number is used for both
    // sides, so 1024 becomes 1024 x 1024, while 256:128 gives width and height.
    const auto variants = parsed({"--autosd-variant", "0.5:-sd:allowfraction:1024", "--autosd-variant", "0.25:-ld:256:128"});
    QCOMPARE(variants->autoSDSettings().size(), 2);
    QCOMPARE(variants->autoSDSettings().at(0)->maxTextureSize(), QSize(1024, 1024));
    QVERIFY(variants->autoSDSettings().at(0)->acceptFractionalValues());
    QCOMPARE(variants->autoSDSettings().at(1)->maxTextureSize(), QSize(256, 128));
}

// Where two options set the same property the later one wins, and an error found before
// "--help" wins over it: the order is part of the behaviour.
void TestCommandLine::parseOrder()
{
    QStringList names;
    int previous = 0;
    for (const CommandLineOption* option : OptionTable::inParseOrder()) {
        // The numbers must rise strictly, so two options cannot share a place and the first must
        // be above 0.
        QVERIFY2(option->parseOrder > previous, qPrintable(option->name));
        previous = option->parseOrder;
        names.append(option->name);
    }
    // The complete table in the order of application. A new option has to be entered here at its
    // place, and moving one changes which of two options wins.
    const QStringList expected = {
        "--format", "--algorithm", "--maxrects-heuristics", "--basic-sort-by", "--basic-order", "--width", "--height", "--max-width",
        "--max-height", "--max-size", "--scale", "--padding", "--trim-threshold", "--shape-padding", "--border-padding",
        "--inner-padding", "--texturepath", "--main-extension", "--png-opt-level", "--force-identical-layout", "--autosd-variant",
        "--scale-mode", "--data", "--sheet", "--trim", "--no-trim", "--crop", "--trim-mode", "--flip-pvr", "--allow-free-size",
        "--allow-free-size-mode", "--pack-mode", "--size-constraints", "--force-squared", "--force-word-aligned",
        "--disable-rotation", "--enable-rotation", "--opt", "--opt565", "--opt4444", "--dither", "--dither-fs", "--dither-none-nn",
        "--dither-none-linear", "--dither-fs-alpha", "--dither-atkinson", "--dither-atkinson-alpha", "--disable-auto-alias",
        "--extrude", "--dpi", "--jpg-quality", "--shape-debug", "--premultiply-alpha", "--heuristic-mask", "--trim-sprite-names",
        "--ignore-files", "--replace", "--quiet", "--andengine-java", "--andengine-packagename", "--andengine-wraps",
        "--andengine-wrapt", "--andengine-minfilter", "--andengine-magfilter", "--reduce-border-artifacts", "--background-color",
        "--auto-sd", "--texture-format", "--enable-swf-import", "--smart-update", "--help", "--version", "--plist", "--verbose"};
    QCOMPARE(names, expected);
    // An error of an earlier option wins over "--help".
    QCOMPARE(failure({"--help", "--sheet", "a.ppm"}), "36 Can't derive ppm internal format. Please use --texture-format (ppm_ascii|ppm_binary)");
}

QString TestCommandLine::program() const
{
    // The build passes in the path of the finished program through this macro.
    return QStringLiteral(ATLASMITH_PROGRAM);
}

QProcess* TestCommandLine::run(const QStringList& arguments)
{
    auto* process = new QProcess(this);
    // Relative paths, both in the arguments and in the files the program writes, are resolved in
    // the temporary folder.
    process->setWorkingDirectory(m_dir.path());
    process->start(program(), arguments);
    // Waits up to two minutes. A program that does not start ends up here as well. QVERIFY cannot
    // be used in a function that returns a value, so the whole test run is stopped.
    if (!process->waitForFinished(120000))
        qFatal("atlasmith did not finish");
    return process;
}

void TestCommandLine::endToEndFolderToJson()
{
    // The folder out does not exist yet; the program has to create it.
    QProcess* process = run({QStringLiteral("sprites"), QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--sheet"),
                             QStringLiteral("out/sheet.png"), QStringLiteral("--data"), QStringLiteral("out/sheet.json")});
    QCOMPARE(process->exitCode(), 0);
    QVERIFY(process->readAllStandardOutput().contains("Resulting sprite sheet is "));
    QFile data(m_dir.filePath(QStringLiteral("out/sheet.json")));
    QVERIFY(data.open(QIODevice::ReadOnly));
    const QJsonObject frames = QJsonDocument::fromJson(data.readAll()).object().value(QStringLiteral("frames")).toObject();
    // Sprites are named by their path below the folder that was given, so sub stays in the name
    // but sprites does not.
    QCOMPARE(frames.keys(), QStringList({"a.png", "sub/b.png"}));
    QCOMPARE(QImage(m_dir.filePath(QStringLiteral("out/sheet.png"))).isNull(), false);
}

void TestCommandLine::endToEndProjectsWithOneMissing()
{
    // One Settings object is saved twice. Both projects use the same sprites and differ just in
    // their output files.
    Settings project;
    project.setFileList(GFileNameList(QStringList{m_dir.filePath(QStringLiteral("sprites"))}));
    project.setTextureFileName(GFileName(m_dir.filePath(QStringLiteral("p/one.png"))));
    project.setDataFileName(GFileName(m_dir.filePath(QStringLiteral("p/one.plist"))));
    project.saveToFile(m_dir.filePath(QStringLiteral("one.ams")));
    project.setTextureFileName(GFileName(m_dir.filePath(QStringLiteral("p/three.png"))));
    project.setDataFileName(GFileName(m_dir.filePath(QStringLiteral("p/three.plist"))));
    project.saveToFile(m_dir.filePath(QStringLiteral("three.ams")));

    // The missing project stands in the middle, so the run shows that the program carries on after
    // an error and still ends with exit code 1.
    QProcess* process = run({QStringLiteral("one.ams"), QStringLiteral("missing.ams"), QStringLiteral("three.ams")});
    QCOMPARE(process->exitCode(), 1);
    const QString out = QString::fromUtf8(process->readAllStandardOutput());
    const QString err = QString::fromUtf8(process->readAllStandardError());
    // The missing project is announced like the other two before it fails.
    QCOMPARE(out.count(QStringLiteral("Processing ")), 3);
    QVERIFY(err.contains(QStringLiteral("Atlasmith:: error: Can't open file missing.ams for reading: ")));
    QVERIFY2(!err.contains(QStringLiteral("Atlasmith:: error: \n")), qPrintable(err)); // no empty error line
    // One file from the project before the missing one and one from the project after it.
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("p/one.plist"))));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("p/three.png"))));
}

void TestCommandLine::endToEndHelpAndVersion()
{
    QProcess* version = run({QStringLiteral("--version")});
    QCOMPARE(version->exitCode(), 0);
    // The whole output is compared, so no further line may be printed.
    QCOMPARE(QString::fromUtf8(version->readAllStandardOutput()), QStringLiteral("Atlasmith %1\n").arg(QStringLiteral(ATLASMITH_VERSION)));
    QProcess* help = run({QStringLiteral("--help")});
    QCOMPARE(help->exitCode(), 0);
    const QString text = QString::fromUtf8(help->readAllStandardOutput());
    // The leading blanks belong to the check: they are the column in which the help lists its
    // values.
    QVERIFY(text.contains(QStringLiteral("                                     swf       Flash")));
    QVERIFY(text.contains(QStringLiteral("                                  ShortSideFit - ShortSideFit")));
    // Options alone give the program nothing to do. The error is still printed although --quiet
    // was asked for.
    QProcess* nothing = run({QStringLiteral("--quiet")});
    QCOMPARE(nothing->exitCode(), 1);
    QVERIFY(nothing->readAllStandardError().contains("Atlasmith:: error: No files specified for processing."));
}

void TestCommandLine::endToEndFlashImport()
{
    using namespace SwfTest;
    MovieWriter movie(8, 8);
    const QVector<QColor> colours = {Qt::red, Qt::blue, Qt::green};
    // Makes one frame per colour, each with a square of its own. Character ids start at 1, hence i
    // + 1.
    for (int i = 0; i < colours.size(); ++i) {
        ShapeWriter shape(3);
        // SWF measures in twips, 20 to a pixel, so 160 is 8 pixels and the square fills the movie.
        shape.rectangle(0, 0, 160, 160, shape.solidFill(colours.at(i)));
        movie.shape(i + 1, shape);
        Place place = Place::character(1, i + 1);
        // All squares sit at the same depth. From the second frame on, the new one must replace
        // the one already there; in the first frame there is nothing to replace.
        place.move = i > 0;
        movie.place(place);
        movie.showFrame();
    }
    QDir().mkpath(m_dir.filePath(QStringLiteral("flash")));
    QFile file(m_dir.filePath(QStringLiteral("flash/anim.swf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(movie.compressed());
    // Closed before the program starts, so that the whole movie is on disk.
    file.close();

    // Both runs share these arguments. The second differs by a single option, so that option alone
    // explains the different result.
    const QStringList common = {QStringLiteral("flash"), QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--sheet"),
                                QStringLiteral("flash-out/sheet.png"), QStringLiteral("--data"), QStringLiteral("flash-out/sheet.json")};
    QProcess* refused = run(common);
    QCOMPARE(refused->exitCode(), 1);
    QVERIFY(refused->readAllStandardError().contains("you must specify --enable-swf-import"));

    QProcess* imported = run(common + QStringList{QStringLiteral("--enable-swf-import")});
    QCOMPARE(imported->exitCode(), 0);
    QFile data(m_dir.filePath(QStringLiteral("flash-out/sheet.json")));
    QVERIFY(data.open(QIODevice::ReadOnly));
    const QJsonObject frames = QJsonDocument::fromJson(data.readAll()).object().value(QStringLiteral("frames")).toObject();
    // One sprite per frame, named after the movie and a four-digit frame number that starts at 0.
    QCOMPARE(frames.keys(), QStringList({"anim.swf/0000", "anim.swf/0001", "anim.swf/0002"}));
}

namespace {

// A file that is missing or not valid JSON gives an empty object and no error, so callers have to
// check that there are frames.
QJsonObject framesOf(const QString& dataFile)
{
    return QJsonDocument::fromJson(readFile(dataFile)).object().value(QStringLiteral("frames")).toObject();
}

} // namespace

// Trimmed, partly transparent sprites of varied sizes, one of them twice, packed with
// rotation and free sizes. Through the PNG optimiser the sheet is byte for byte the one
// the program wrote before layouts, trimming and sheet composition were made faster (the
// digest was taken from that build); at "smallest files" it holds the same layout and
// the same pixels.
void TestCommandLine::endToEndSheetBytesAreStable()
{
    // These sprites come from the test data in the source tree, not from the temporary folder. The
    // layout options are written out, which keeps the result independent of their defaults.
    const QStringList common = {QStringLiteral(ATLASMITH_TEST_DATA "/commandline/sprites"), QStringLiteral("--format"),
                                QStringLiteral("json"), QStringLiteral("--size-constraints"), QStringLiteral("AnySize"),
                                QStringLiteral("--enable-rotation"), QStringLiteral("--trim"), QStringLiteral("--algorithm"),
                                QStringLiteral("MaxRects"), QStringLiteral("--quiet")};
    // Level 1 sends the sheet through the PNG optimiser and level 0 leaves that out. Everything
    // else is the same for both runs.
    for (const QString& level : {QStringLiteral("1"), QStringLiteral("0")}) {
        QProcess* process = run(common + QStringList{QStringLiteral("--png-opt-level"), level, QStringLiteral("--sheet"),
                                                     QStringLiteral("stable/level%1.png").arg(level), QStringLiteral("--data"),
                                                     QStringLiteral("stable/level%1.json").arg(level)});
        QCOMPARE(process->exitCode(), 0);
    }
    const QString optimised = m_dir.filePath(QStringLiteral("stable/level1.png"));
    const QString smallest = m_dir.filePath(QStringLiteral("stable/level0.png"));
    // Depends on each byte of the file. A change in packing, trimming, drawing or PNG compression
    // alters the digest, even when the picture looks the same.
    QCOMPARE(QCryptographicHash::hash(readFile(optimised), QCryptographicHash::Sha1).toHex(),
             QByteArray("ed86c0e2fae6462fa13ca64efe062be572ae15d9"));
    const QJsonObject frames = framesOf(m_dir.filePath(QStringLiteral("stable/level1.json")));
    // Checked before the two layouts are compared, since two empty results would also be equal.
    QCOMPARE(frames.size(), 31);
    QCOMPARE(framesOf(m_dir.filePath(QStringLiteral("stable/level0.json"))), frames);
    // The two files may load with different pixel formats, and images in different formats do not
    // compare as equal. Converting both leaves the pixels as the thing to compare.
    const QImage expected = QImage(optimised).convertToFormat(QImage::Format_ARGB32);
    // Two unreadable files would give two null images, which would pass the comparison below.
    QVERIFY(!expected.isNull());
    QVERIFY(QImage(smallest).convertToFormat(QImage::Format_ARGB32) == expected);
}

// Runs without a display: QImage needs no GUI application, so this also works on a build machine.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
