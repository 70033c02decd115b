#include "AtomicFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The batch that holds back the renames of this thread's writes, if any.
thread_local AtomicFileWriter::Batch* heldBy = nullptr;

QString absolute(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

// The size of the open file as the file system records it, or -1.
qint64 sizeOnDisk(int descriptor)
{
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0)
        return -1;
    return qint64(status.st_size);
}

QString shortWriteReason(qint64 written, qint64 expected)
{
    return QStringLiteral("only %1 of %2 bytes could be written (is the disk full?)").arg(qMax<qint64>(written, 0)).arg(expected);
}

// Writes straight to the descriptor, so that the system's own reason for a short write
// ("No space left on device", "File too large") reaches the caller. Empty on success.
QString writeAll(int descriptor, const QByteArray& data)
{
    const char* next = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, size_t(qMin<qint64>(left, qint64(1) << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return QString::fromLocal8Bit(std::strerror(errno));
        }
        if (written == 0)
            break; // the size check below reports it
        next += written;
        left -= written;
    }
    return QString();
}

} // namespace

bool AtomicFileWriter::write(const QString& fileName, const QByteArray& data, QString* errorMessage,
                             Step* failedStep)
{
    Piecewise file(fileName);
    file.append(data);
    return file.finish(errorMessage, failedStep);
}

AtomicFileWriter::Piecewise::Piecewise(const QString& fileName)
    : m_file(std::make_unique<QSaveFile>(fileName))
{
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_failed = true;
        m_error = m_file->errorString();
        return;
    }
    m_step = Writing;
}

AtomicFileWriter::Piecewise::~Piecewise()
{
    if (m_file)
        m_file->cancelWriting();
}

bool AtomicFileWriter::Piecewise::hasFailed() const
{
    return m_failed;
}

void AtomicFileWriter::Piecewise::append(const QByteArray& piece)
{
    if (m_failed || !m_file)
        return;
    const qint64 offset = m_expected;
    m_expected += piece.size();
    m_error = writeAll(m_file->handle(), piece);
    m_failed = !m_error.isEmpty();
#ifdef Q_OS_LINUX
    // Starts moving the piece to the disk while the next one is made, so that the check in
    // finish() has little left to wait for. Only a hint: finish() still checks.
    if (!m_failed)
        ::sync_file_range(m_file->handle(), offset, piece.size(), SYNC_FILE_RANGE_WRITE);
#endif
}

bool AtomicFileWriter::Piecewise::finish(QString* errorMessage, Step* failedStep)
{
    const auto fail = [this, errorMessage, failedStep](const QString& reason) {
        if (errorMessage)
            *errorMessage = reason.isEmpty() && m_file ? m_file->errorString() : reason;
        if (failedStep)
            *failedStep = m_step;
        if (m_file)
            m_file->cancelWriting();
        m_file.reset();
        return false;
    };
    if (!m_file)
        return fail(QStringLiteral("the file was finished before"));
    if (m_failed)
        return fail(m_error);
    // A full disk or a file-size limit can cut a write short without the device
    // reporting it; the size on disk tells.
    const qint64 written = sizeOnDisk(m_file->handle());
    if (written != m_expected)
        return fail(shortWriteReason(written, m_expected));
    if (heldBy) {
        heldBy->m_files.push_back(std::move(m_file));
        return true;
    }
    m_step = Replacing;
    const bool replaced = m_file->commit();
    if (!replaced)
        return fail(QString());
    m_file.reset();
    return true;
}

bool AtomicFileWriter::writeNew(const QString& fileName, const QByteArray& data, QString* errorMessage)
{
    const QFileInfo target(fileName);
    const auto fail = [errorMessage](const QString& reason) {
        if (errorMessage)
            *errorMessage = reason;
        return false;
    };
    if (target.exists() || target.isSymLink())
        return fail(QStringLiteral("the file already exists"));
    QTemporaryFile file(target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!file.open())
        return fail(file.errorString());
    const QString writeError = writeAll(file.handle(), data);
    if (!writeError.isEmpty())
        return fail(writeError);
    const qint64 written = sizeOnDisk(file.handle());
    if (written != data.size())
        return fail(shortWriteReason(written, data.size()));
    if (::fsync(file.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Renaming a temporary file refuses to replace an existing one.
    if (!file.rename(target.absoluteFilePath()))
        return fail(QFileInfo::exists(target.absoluteFilePath()) ? QStringLiteral("the file already exists") : file.errorString());
    file.setAutoRemove(false);
    return true;
}

AtomicFileWriter::Batch::Batch()
    : m_outer(heldBy)
{
    heldBy = this;
}

AtomicFileWriter::Batch::~Batch()
{
    discard();
    heldBy = m_outer;
}

bool AtomicFileWriter::Batch::holds(const QString& fileName) const
{
    const QString wanted = absolute(fileName);
    for (const auto& file : m_files) {
        if (absolute(file->fileName()) == wanted)
            return true;
    }
    return false;
}

bool AtomicFileWriter::Batch::commit(QString* errorMessage)
{
    std::vector<std::unique_ptr<QSaveFile>> files;
    files.swap(m_files);
    for (const auto& file : files) {
        if (!file->commit()) {
            if (errorMessage)
                *errorMessage = QStringLiteral("%1: %2").arg(file->fileName(), file->errorString());
            return false; // the files not moved yet are discarded with `files`
        }
    }
    return true;
}

void AtomicFileWriter::Batch::discard()
{
    for (const auto& file : m_files)
        file->cancelWriting();
    m_files.clear();
}

AtomicFileWriter::Immediate::Immediate()
    : m_held(heldBy)
{
    heldBy = nullptr;
}

AtomicFileWriter::Immediate::~Immediate()
{
    heldBy = m_held;
}
