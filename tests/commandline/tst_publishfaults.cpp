// Publishing when the disk does not take the new outputs: a full file system, a file-size
// limit, and read-only output folders. The program must say which file failed and why,
// exit non-zero, and leave the texture and data file of the previous publish as they were.
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

enum class Fault
{
    FullDisk,
    FileSizeLimit,
    ReadOnlyTextureFolder,
    ReadOnlyDataFolder
};

} // namespace

Q_DECLARE_METATYPE(Fault)

namespace {

// Runs the program with the fault applied in the child before it starts: the file-size
// limit with SIGXFSZ ignored (so a write is cut short instead of killing the process),
// or without the capabilities that let root write into a read-only folder.
class FaultyProcess : public QProcess
{
public:
    explicit FaultyProcess(Fault fault)
        : m_fault(fault)
    {
    }

protected:
    void setupChildProcess() override
    {
        if (m_fault == Fault::FileSizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
        } else if (m_fault == Fault::ReadOnlyTextureFolder || m_fault == Fault::ReadOnlyDataFolder) {
            // Dropped from the bounding set, they stay dropped across exec even for root.
            prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        }
    }

private:
    Fault m_fault;
};

// Binary PPM sprites: no image library is needed to make them.
QByteArray ppm(int width, int height, const QByteArray& pixels)
{
    return QByteArray("P6 ") + QByteArray::number(width) + ' ' + QByteArray::number(height) + " 255\n" + pixels;
}

QByteArray noise(int bytes)
{
    QByteArray data(bytes, '\0');
    QRandomGenerator generator(23);
    for (char& byte : data)
        byte = char(generator.bounded(256));
    return data;
}

} // namespace

class TestPublishFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void earlierPairSurvives_data();
    void earlierPairSurvives();

private:
    QProcess* publish(QProcess* process, const QString& folder, const QString& texture, const QString& data,
                      const QStringList& extra);
    bool mountSmallFileSystem(const QString& path);

    bool m_canMount = false;
    QString m_mountRefusal;
};

void TestPublishFaults::initTestCase()
{
    // A private mount namespace for this test's thread and the programs it starts, so that
    // a small file system can be mounted without anyone else seeing it.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        m_mountRefusal = QString::fromLocal8Bit(std::strerror(errno));
    else
        m_canMount = true;
}

bool TestPublishFaults::mountSmallFileSystem(const QString& path)
{
    QDir().mkpath(path);
    if (mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=256k") != 0) {
        m_mountRefusal = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

QProcess* TestPublishFaults::publish(QProcess* process, const QString& folder, const QString& texture,
                                     const QString& data, const QStringList& extra)
{
    process->setParent(this);
    process->setWorkingDirectory(folder);
    process->start(QStringLiteral(ATLASMITH_PROGRAM),
                   QStringList{QStringLiteral("sprites"), QStringLiteral("--format"), QStringLiteral("json"),
                               QStringLiteral("--sheet"), texture, QStringLiteral("--data"), data, QStringLiteral("--quiet")}
                       + extra);
    if (!process->waitForFinished(120000))
        qFatal("atlasmith did not finish");
    return process;
}

void TestPublishFaults::earlierPairSurvives_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("textureName");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("dataFails");
    QTest::addColumn<QString>("reason");

    struct Format
    {
        const char* name;
        const char* texture;
        QStringList extra;
    };
    const QList<Format> formats = {
        {"png", "sheet.png", {}},
        {"jpg", "sheet.jpg", {}},
        {"tga", "sheet.tga", {}},
        {"pvr", "sheet.pvr.ccz", {}},
        {"pkm", "sheet.pkm", {}},
        {"optimised png", "sheet.png", {QStringLiteral("--png-opt-level"), QStringLiteral("1")}},
    };
    struct FaultRow
    {
        const char* name;
        Fault fault;
        bool dataFails;
        const char* reason;
    };
    const QList<FaultRow> faults = {
        {"full disk", Fault::FullDisk, false, "No space left on device"},
        {"file-size limit", Fault::FileSizeLimit, false, "File too large"},
        {"read-only texture folder", Fault::ReadOnlyTextureFolder, false, "Permission denied"},
        {"read-only data folder", Fault::ReadOnlyDataFolder, true, "Permission denied"},
    };
    for (const FaultRow& fault : faults) {
        for (const Format& format : formats) {
            QTest::addRow("%s, %s", format.name, fault.name)
                << fault.fault << QString::fromLatin1(format.texture) << format.extra << fault.dataFails
                << QString::fromLatin1(fault.reason);
        }
    }
}

void TestPublishFaults::earlierPairSurvives()
{
    QFETCH(Fault, fault);
    QFETCH(QString, textureName);
    QFETCH(QStringList, extra);
    QFETCH(bool, dataFails);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir().mkpath(dir.filePath(QStringLiteral("sprites")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("sprites/a.ppm")), ppm(8, 8, QByteArray(8 * 8 * 3, '\x60'))));

    QString outputs = dir.filePath(QStringLiteral("out"));
    if (fault == Fault::FullDisk) {
        if (!m_canMount || !mountSmallFileSystem(outputs))
            QSKIP(qPrintable(QStringLiteral("a small file system cannot be mounted here: %1").arg(m_mountRefusal)));
    }
    const auto unmount = qScopeGuard([&] {
        if (fault == Fault::FullDisk)
            umount2(QFile::encodeName(outputs).constData(), MNT_DETACH);
    });
    const QString textureFolder = outputs + QStringLiteral("/textures");
    const QString dataFolder = outputs + QStringLiteral("/data");
    const QString texture = textureFolder + QLatin1Char('/') + textureName;
    const QString data = dataFolder + QStringLiteral("/sheet.json");

    QProcess first;
    publish(&first, dir.path(), texture, data, extra);
    QCOMPARE(first.exitCode(), 0);
    const QByteArray earlierTexture = readFile(texture);
    const QByteArray earlierData = readFile(data);
    QVERIFY(!earlierTexture.isEmpty());
    QVERIFY(!earlierData.isEmpty());

    // A larger sheet that does not compress: its texture needs more than the fault allows.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("sprites/noise.ppm")), ppm(128, 128, noise(128 * 128 * 3))));
    if (fault == Fault::FullDisk) {
        QFile filler(outputs + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }
    const QString readOnly = fault == Fault::ReadOnlyTextureFolder ? textureFolder
        : fault == Fault::ReadOnlyDataFolder                       ? dataFolder
                                                                   : QString();
    if (!readOnly.isEmpty())
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    const auto writable = qScopeGuard([&] {
        if (!readOnly.isEmpty())
            QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    FaultyProcess second(fault);
    publish(&second, dir.path(), texture, data, extra);
    const QString errors = QString::fromUtf8(second.readAllStandardError());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    const QString failed = dataFails ? data : texture;
    QVERIFY2(errors.contains(failed) && errors.contains(reason), qPrintable(errors));

    QCOMPARE(readFile(texture), earlierTexture);
    QCOMPARE(readFile(data), earlierData);
    // Nothing half-written is left beside them.
    QCOMPARE(QDir(textureFolder).entryList(QDir::Files | QDir::Hidden), QStringList{textureName});
    QCOMPARE(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sheet.json")});
}

QTEST_GUILESS_MAIN(TestPublishFaults)
#include "tst_publishfaults.moc"
