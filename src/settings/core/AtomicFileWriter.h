#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QSaveFile;

// Replaces a file's contents all at once: the data goes to a temporary file beside it,
// which takes the file's place only when every byte reached the disk (the size on disk is
// compared with the data before the rename). A failed write leaves the previous file
// untouched. Every file the program writes goes through here.
class AtomicFileWriter
{
public:
    // The step at which a write failed: the file beside the target could not be created,
    // the data did not reach the disk whole, or the target could not be replaced.
    enum Step
    {
        Opening,
        Writing,
        Replacing
    };

    // Returns false and sets errorMessage (the reason, without the file name) and
    // failedStep when the file could not be written.
    static bool write(const QString& fileName, const QByteArray& data, QString* errorMessage = nullptr,
                      Step* failedStep = nullptr);

    // A file written piece by piece, with the checks and the batch of write(): the pieces
    // go to the file beside the target as they come, so a large file is never held whole.
    // Destroyed before finish(), it leaves the target untouched.
    class Piecewise
    {
    public:
        explicit Piecewise(const QString& fileName);
        ~Piecewise();

        // True once opening or a piece failed; later pieces are then dropped.
        bool hasFailed() const;
        void append(const QByteArray& piece);
        // Checks that every piece reached the disk, then replaces the target (or hands the
        // file to the batch of this thread). Reports failures as write() does.
        bool finish(QString* errorMessage = nullptr, Step* failedStep = nullptr);

    private:
        std::unique_ptr<QSaveFile> m_file;
        Step m_step = Opening;
        QString m_error;
        bool m_failed = false;
        qint64 m_expected = 0;

        Piecewise(const Piecewise&) = delete;
        Piecewise& operator=(const Piecewise&) = delete;
    };

    // Writes a file that must not exist yet, with the same checks; never replaces a file,
    // also not one that appears while this one is written. The new file is readable by
    // its owner only. Not held back by a batch.
    static bool writeNew(const QString& fileName, const QByteArray& data, QString* errorMessage = nullptr);

    // While a batch lives, write() on its thread writes and checks each file under its
    // temporary name but holds back the rename; commit() then moves the held files into
    // place in the order they were written. A batch destroyed before commit() discards
    // what it holds, so files that belong together (a texture and its data file) are
    // replaced together or not at all. A batch must end on the thread that made it; an
    // inner batch holds the writes until it ends.
    class Batch
    {
    public:
        Batch();
        ~Batch();

        // True when the batch holds a complete new version of fileName.
        bool holds(const QString& fileName) const;
        // Moves every held file into place and empties the batch. On failure errorMessage
        // names the file that could not be replaced and why; the held files that were not
        // moved yet are discarded.
        bool commit(QString* errorMessage = nullptr);
        // Discards every held file.
        void discard();

    private:
        friend class AtomicFileWriter;

        Batch* m_outer;
        std::vector<std::unique_ptr<QSaveFile>> m_files;

        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // While it lives, write() on its thread replaces files at once even inside a batch: for
    // private staging copies that are read back before the batch commits.
    class Immediate
    {
    public:
        Immediate();
        ~Immediate();

    private:
        Batch* m_held;

        Immediate(const Immediate&) = delete;
        Immediate& operator=(const Immediate&) = delete;
    };
};
