// The help text of the program, compared with golden files line by line.
//
// The text lists the template formats found in the "exporters" folder beside the program
// and in the folder of the preference "customExporterPath", so each run uses a copy of
// the program in a folder of its own and its own home and preference store. The image
// formats it lists come from Qt's image plug-ins, the ones scripts/install-deps installs.
// ATLASMITH_UPDATE_GOLDEN=1 rewrites the golden files from what the program prints.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestHelpText : public QObject
{
    Q_OBJECT

private slots:
    void helpText_data();
    void helpText();

private:
    QTemporaryDir m_dir;
};

namespace {

const QString dataFolder = QStringLiteral(ATLASMITH_TEST_DATA "/commandline/");

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY(QFile::copy(source, target));
    }
}

// The version is a build setting; the golden files hold a placeholder for it.
QString withVersionPlaceholder(QString text)
{
    return text.replace(QStringLiteral("Atlasmith - " ATLASMITH_VERSION "\n"), QStringLiteral("Atlasmith - {version}\n"));
}

} // namespace

void TestHelpText::helpText_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("besideProgram");
    QTest::addColumn<QString>("customExporterPath");
    QTest::addColumn<QString>("golden");
    const QString beside = dataFolder + QStringLiteral("exporters/beside-program");
    const QString custom = dataFolder + QStringLiteral("exporters/custom");
    QTest::newRow("no template formats") << QStringList{"--help"} << 0 << QString() << QString() << QString() << "help.txt";
    QTest::newRow("unknown option") << QStringList{"--no-such-option"} << 1
                                    << "Atlasmith:: error: Unknown argument --no-such-option - please check parameters or visit "
                                    << QString() << QString() << "help.txt";
    QTest::newRow("template formats beside the program and in the preference")
        << QStringList{"--help"} << 0 << QString() << beside << custom << "help-template-formats.txt";
}

void TestHelpText::helpText()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(QString, besideProgram);
    QFETCH(QString, customExporterPath);
    QFETCH(QString, golden);

    const QDir run(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())));
    const QString program = run.filePath(QStringLiteral("bin/atlasmith"));
    QVERIFY(QDir().mkpath(run.filePath(QStringLiteral("bin"))));
    QVERIFY(QFile::copy(QStringLiteral(ATLASMITH_PROGRAM), program));
    if (!besideProgram.isEmpty())
        copyFolder(besideProgram, run.filePath(QStringLiteral("bin/exporters")));
    const QString home = run.filePath(QStringLiteral("home"));
    const QString config = run.filePath(QStringLiteral("home/.config"));
    if (!customExporterPath.isEmpty()) {
        QSettings preferences(config + QStringLiteral("/Atlasmith/Atlasmith.conf"), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("customExporterPath"), customExporterPath);
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(run.path());
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString errorOutput = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(errorOutput.left(error.size()), error);
    QCOMPARE(error.isEmpty(), errorOutput.isEmpty());
    QCOMPARE(process.exitCode(), exitCode);
    const QString text = withVersionPlaceholder(QString::fromUtf8(process.readAllStandardOutput()));

    const QString goldenFile = dataFolder + golden;
    if (qEnvironmentVariableIsSet("ATLASMITH_UPDATE_GOLDEN")) {
        QFile file(goldenFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    QFile file(goldenFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared line by line, so that a failure names the first line that differs.
    QCOMPARE(text.split(QLatin1Char('\n')), QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')));
}

QTEST_GUILESS_MAIN(TestHelpText)
#include "tst_helptext.moc"
