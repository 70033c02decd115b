// The one writer every file goes through: whole files or none, and files that belong
// together replaced together.
#include "settings/core/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Checks AtomicFileWriter by the content of files and by what a folder holds afterwards. Every
// case starts with a.txt and b.txt holding "previous ..." texts, and then writes directly, inside
// a Batch or piece by piece. A Batch changes how write() and finish() behave while it lives: the
// new content is held back until commit() and dropped otherwise. The declaration here lets a Step
// be a column of the data table.
Q_DECLARE_METATYPE(AtomicFileWriter::Step)

class TestAtomicFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writeReplacesWholeFileOrReportsWhy_data();
    void writeReplacesWholeFileOrReportsWhy();
    void batchReplacesTogetherOrNotAtAll();
    void immediateWritesInsideBatch();
    void piecewiseFileAppearsOnlyWhole();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QByteArray read(const QString& name) const;
    // Hidden files are listed too, so a temporary file left behind shows up even if its name
    // starts with a dot.
    QStringList files() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// A file that cannot be opened gives "<missing>", which keeps it apart from an empty one.
QByteArray TestAtomicFileWriter::read(const QString& name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestAtomicFileWriter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(AtomicFileWriter::write(path(QStringLiteral("a.txt")), "previous a"));
    QVERIFY(AtomicFileWriter::write(path(QStringLiteral("b.txt")), "previous b"));
}

void TestAtomicFileWriter::writeReplacesWholeFileOrReportsWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    QTest::addColumn<AtomicFileWriter::Step>("step");
    QTest::addColumn<QString>("reason");
    QTest::newRow("existing file") << "a.txt" << true << AtomicFileWriter::Writing << QString();
    QTest::newRow("new file") << "c.txt" << true << AtomicFileWriter::Writing << QString();
    // The folder is not created on demand, so the write already fails at opening. Step and reason
    // matter in this row alone, as the others return before checking them.
    QTest::newRow("missing folder") << "missing/c.txt" << false << AtomicFileWriter::Opening << "No such file or directory";
}

void TestAtomicFileWriter::writeReplacesWholeFileOrReportsWhy()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    QFETCH(AtomicFileWriter::Step, step);
    QFETCH(QString, reason);
    QString message;
    // Starts with a value other than the expected Opening, so a write that fails without setting
    // the step is noticed.
    AtomicFileWriter::Step failedStep = AtomicFileWriter::Writing;
    QCOMPARE(AtomicFileWriter::write(path(name), "new", &message, &failedStep), written);
    if (written) {
        QCOMPARE(read(name), QByteArray("new"));
        return;
    }
    QCOMPARE(failedStep, step);
    QVERIFY2(message.contains(reason), qPrintable(message));
    // A failed write must leave neither a new file nor a temporary one.
    QCOMPARE(files(), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

void TestAtomicFileWriter::batchReplacesTogetherOrNotAtAll()
{
    {
        AtomicFileWriter::Batch batch;
        QVERIFY(AtomicFileWriter::write(path(QStringLiteral("a.txt")), "new a"));
        QVERIFY(batch.holds(path(QStringLiteral("a.txt"))));
        QVERIFY(!batch.holds(path(QStringLiteral("b.txt"))));
        // Success inside a batch means that the content is held; readers still see the old file.
        QCOMPARE(read(QStringLiteral("a.txt")), QByteArray("previous a"));
        // An unusable path is reported by the write itself and not put off until commit().
        QVERIFY(!AtomicFileWriter::write(path(QStringLiteral("missing/b.txt")), "new b"));
        // The caller gives up: what the batch holds is discarded.
    }
    QCOMPARE(read(QStringLiteral("a.txt")), QByteArray("previous a"));
    QCOMPARE(files(), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));

    // A second batch after the first has ended, this time with both writes good: neither file
    // changes before commit(), and both do with it.
    AtomicFileWriter::Batch batch;
    QVERIFY(AtomicFileWriter::write(path(QStringLiteral("a.txt")), "new a"));
    QVERIFY(AtomicFileWriter::write(path(QStringLiteral("b.txt")), "new b"));
    QCOMPARE(read(QStringLiteral("b.txt")), QByteArray("previous b"));
    QVERIFY(batch.commit());
    QCOMPARE(read(QStringLiteral("a.txt")), QByteArray("new a"));
    QCOMPARE(read(QStringLiteral("b.txt")), QByteArray("new b"));
    // After commit() the batch is empty and no longer claims the file.
    QVERIFY(!batch.holds(path(QStringLiteral("a.txt"))));
    QCOMPARE(files(), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

void TestAtomicFileWriter::immediateWritesInsideBatch()
{
    AtomicFileWriter::Batch batch;
    {
        // While this object lives, writes go past the surrounding batch straight to the file. The
        // inner braces end it, and the next write is held again.
        AtomicFileWriter::Immediate immediate;
        QVERIFY(AtomicFileWriter::write(path(QStringLiteral("a.txt")), "staged at once"));
    }
    QCOMPARE(read(QStringLiteral("a.txt")), QByteArray("staged at once"));
    QVERIFY(AtomicFileWriter::write(path(QStringLiteral("b.txt")), "held"));
    QCOMPARE(read(QStringLiteral("b.txt")), QByteArray("previous b"));
    batch.discard();
    QCOMPARE(read(QStringLiteral("b.txt")), QByteArray("previous b"));
}

// Pieces reach the target only with finish(); one given up half-way, or one whose
// folder is missing, leaves everything as it was.
void TestAtomicFileWriter::piecewiseFileAppearsOnlyWhole()
{
    {
        // Destroyed without finish(), so the half-written content is dropped along with its
        // temporary file.
        AtomicFileWriter::Piecewise abandoned(path(QStringLiteral("a.txt")));
        abandoned.append("half");
    }
    QCOMPARE(read(QStringLiteral("a.txt")), QByteArray("previous a"));
    QCOMPARE(files(), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));

    AtomicFileWriter::Piecewise missing(path(QStringLiteral("missing/c.txt")));
    QVERIFY(missing.hasFailed());
    // Appending after a failed opening is allowed, so callers can check once at the end; finish()
    // still reports the first failure.
    missing.append("ignored");
    QString message;
    // Set to something other than Opening, so that the value checked below can only come from
    // finish().
    AtomicFileWriter::Step step = AtomicFileWriter::Replacing;
    QVERIFY(!missing.finish(&message, &step));
    QCOMPARE(step, AtomicFileWriter::Opening);
    QVERIFY2(message.contains(QStringLiteral("No such file or directory")), qPrintable(message));

    AtomicFileWriter::Batch batch;
    AtomicFileWriter::Piecewise file(path(QStringLiteral("a.txt")));
    QVERIFY(!file.hasFailed());
    // The empty piece adds nothing and must not end the file; together they give "new a in
    // pieces".
    for (const char* piece : {"new ", "", "a in ", "pieces"})
        file.append(piece);
    QCOMPARE(read(QStringLiteral("a.txt")), QByteArray("previous a"));
    // Inside a batch finish() hands the whole file to the batch, and the target changes only with
    // commit().
    QVERIFY(file.finish());
    QVERIFY(batch.holds(path(QStringLiteral("a.txt"))));
    QVERIFY(!file.finish(&message)); // once only
    QVERIFY(batch.commit());
    QCOMPARE(read(QStringLiteral("a.txt")), QByteArray("new a in pieces"));
    QCOMPARE(files(), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

QTEST_GUILESS_MAIN(TestAtomicFileWriter)
#include "tst_atomicfilewriter.moc"
