/*
 * Writes program messages through two text streams, flushing after each message while holding one
 * mutex, so lines from different threads do not mix.
 */
#include "ConsoleStream.h"

#include <QMutexLocker>

#include <cstdio>

ConsoleStream* ConsoleStream::instance()
{
    // Never deleted, so code that runs during static destruction can still print.
    static ConsoleStream* const console = new ConsoleStream();
    return console;
}

ConsoleStream::ConsoleStream()
    : m_out(stdout)
    , m_err(stderr)
{
}

void ConsoleStream::print(int level, const QString& text)
{
    if (level > m_verbosity)
        return;
    QMutexLocker lock(&m_mutex);
    m_out << text << '\n';
    m_out.flush();
}

void ConsoleStream::printError(const QString& message)
{
    printPrefixed(QStringLiteral("Atlasmith:: error: "), message);
}

void ConsoleStream::printWarning(const QString& message)
{
    printPrefixed(QStringLiteral("Atlasmith:: warning: "), message);
}

void ConsoleStream::printPrefixed(const QString& prefix, const QString& message)
{
    QString text = message;
    // A message that ends with a line break gets no empty prefixed line after it.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Repeats the prefix on each further line: "a\nb\n" is printed as "<prefix>a" and "<prefix>b".
    text.replace(QLatin1Char('\n'), QLatin1Char('\n') + prefix);
    QMutexLocker lock(&m_mutex);
    m_err << prefix << text << '\n';
    m_err.flush();
}
