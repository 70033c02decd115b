#pragma once

#include <QMutex>
#include <QString>
#include <QTextStream>

// The console writer of the whole program: leveled messages on standard output,
// errors and warnings on standard error behind their prefixes. Safe to use from
// several threads.
class ConsoleStream
{
public:
    static ConsoleStream* instance();

    // Shown when level is not above the verbosity (1 by default).
    void print(int level, const QString& text);
    void printError(const QString& message);
    void printWarning(const QString& message);

    int verbosity() const { return m_verbosity; }
    void setVerbosity(int verbosity) { m_verbosity = verbosity; }

private:
    ConsoleStream();
    void printPrefixed(const QString& prefix, const QString& message);

    QMutex m_mutex;
    QTextStream m_out;
    QTextStream m_err;
    int m_verbosity = 1;
};
