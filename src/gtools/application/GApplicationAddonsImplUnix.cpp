/*
 * Serves later starts of the program. The server passes each message to ddeExecute, which splits
 * it into verb and arguments; executeDdeCommand then checks them and queues the opening on the
 * application object.
 */
#include "GApplicationAddonsImplUnix.h"
#include "GInstanceChannel.h"
#include "GInstanceServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

GApplicationAddonsImplUnix::GApplicationAddonsImplUnix() = default;

// Defined here, where GInstanceServer is a complete type, because the unique_ptr must be able to
// delete it.
GApplicationAddonsImplUnix::~GApplicationAddonsImplUnix() = default;

bool GApplicationAddonsImplUnix::initDde()
{
    // The server is created once; a repeated call only asks the same one to listen again.
    if (!m_server) {
        m_server = std::make_unique<GInstanceServer>(
            GInstanceChannel::serverName(),
            [this](const QString& message) { return ddeExecute(message); });
    }
    return m_server->listen();
}

bool GApplicationAddonsImplUnix::isServing() const
{
    return m_server && m_server->isListening();
}

bool GApplicationAddonsImplUnix::ddeExecute(const QString& executeString)
{
    // The argument part is greedy and the pattern anchored, so parentheses in a file name survive:
    // [open("/a/b(1).txt")] gives open and "/a/b(1).txt", still in quotes.
    static const QRegularExpression command(
        QRegularExpression::anchoredPattern(QStringLiteral("\\[(\\w+)\\((.*)\\)\\]")),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = command.match(executeString);
    if (!match.hasMatch())
        return false;
    return executeDdeCommand(match.captured(1), match.captured(2));
}

bool GApplicationAddonsImplUnix::executeDdeCommand(const QString& command,
                                                   const QString& arguments)
{
    static const QRegularExpression quoted(
        QRegularExpression::anchoredPattern(QStringLiteral("\"(.*)\"")),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = quoted.match(arguments);
    if (!match.hasMatch())
        return false;
    // The shell verbs "new" and "print" are understood but do nothing.
    if (command.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return false;
    // The sender resolves the name against its own folder; a relative name here would
    // name some other file.
    const QString path = match.captured(1);
    if (!QDir::isAbsolutePath(path))
        return false;
    // Queued, so the caller gets its answer before the file is opened; true means the request was
    // queued, not that the opening succeeded. The slot is found by name at run time, so renaming
    // openFile breaks this without a compile error.
    return QMetaObject::invokeMethod(QCoreApplication::instance(), "openFile",
                                     Qt::QueuedConnection, Q_ARG(QString, path));
}
