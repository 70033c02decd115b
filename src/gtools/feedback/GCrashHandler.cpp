/*
 * Writes a log file when a fatal signal ends the program. install() does in advance all that needs
 * Qt or memory allocation: it copies folder, version and program name into fixed buffers, then
 * registers onFatalSignal(). On a crash the first caller goes through writeCrashLog(), which
 * assembles the file name and header in stack buffers and writes them with plain system calls,
 * followed by the backtrace. The signal is then raised again so that the process ends. On systems
 * other than Unix nothing is installed and install() returns false.
 */
#include "GCrashHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

// Everything the handler reads is prepared here by install(): a signal handler may not
// allocate, lock or call into Qt.
char folderBuffer[4096];
// Holds 63 bytes and the terminator; copyInto() cuts off longer text.
char versionBuffer[64];
char programBuffer[64];
// Set as the last step of install(); it tells isInstalled() and logFolder() that the buffers are
// valid.
bool installed = false;

// An alternate stack, so that a stack overflow can still be reported.
constexpr size_t alternateStackSize = 64 * 1024;
// Static, because it must outlive install(). sigaltstack() applies to the calling thread. The two
// text buffers in writeCrashLog() take over 9 KB of it.
alignas(16) char alternateStack[alternateStackSize];

const int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Text assembled in a fixed buffer; what does not fit is dropped.
class SignalSafeText
{
public:
    void append(const char* text)
    {
        // One byte stays reserved for the terminator, so text() is a valid C string even when the
        // buffer is full.
        while (*text && length < sizeof(buffer) - 1)
            buffer[length++] = *text++;
        buffer[length] = '\0';
    }
    // Digits are produced from the last to the first, padded with zeros and then reversed: 7 with
    // two digits is collected as "7", "0" and appended as "07". A 64-bit value has at most 20
    // digits, so 24 places suffice.
    void appendNumber(unsigned long long value, int minimumDigits = 1)
    {
        char digits[24];
        int count = 0;
        // The body runs at least once, so that 0 gives "0".
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < int(sizeof(digits)));
        while (count < minimumDigits && count < int(sizeof(digits)))
            digits[count++] = '0';
        char reversed[25];
        for (int i = 0; i < count; ++i)
            reversed[i] = digits[count - 1 - i];
        reversed[count] = '\0';
        append(reversed);
    }
    void appendHex(unsigned long long value)
    {
        static const char hexDigits[] = "0123456789abcdef";
        char text[19] = "0x";
        // Starts at the top four bits of a 64-bit value and skips zero digits: for 31 the shift
        // falls from 60 to 4 and the result is 0x1f. It stops at 0, so zero gives 0x0.
        int start = 60;
        while (start > 0 && ((value >> start) & 0xf) == 0)
            start -= 4;
        int position = 2;
        for (int shift = start; shift >= 0; shift -= 4)
            text[position++] = hexDigits[(value >> shift) & 0xf];
        text[position] = '\0';
        append(text);
    }
    const char* text() const { return buffer; }
    size_t size() const { return length; }

private:
    // Must exceed the longest log path: install() admits folders of up to 4032 bytes, and the file
    // name adds fewer than 64.
    char buffer[4608] = {};
    size_t length = 0;
};

struct UtcTime
{
    long long year;
    unsigned month, day, hour, minute, second;
};

// Calendar date of a count of seconds since 1970 (proleptic Gregorian, UTC), computed
// without the C library, whose time functions may take locks.
UtcTime utcTime(long long seconds)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division rounds towards zero, so times before 1970 need a correction: -1 gives day 0 and
    // rest -1, which becomes day -1 and second 86399.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Moves the start of the count to 1 March of year 0. With years beginning in March the leap
    // day is the last day of a year and does not shift the months.
    days += 719468;
    // A Gregorian cycle of 400 years has 146097 days. For second 0, days is 719468, era 4,
    // dayOfEra 135080, yearOfEra 369 and dayOfYear 306; that makes monthIndex 10, so 1 January
    // 1970.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = unsigned(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    UtcTime time;
    time.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    time.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February belong to the March-based year before, hence the added 1.
    time.year = (long long)yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0);
    time.hour = unsigned(rest / 3600);
    time.minute = unsigned(rest / 60 % 60);
    time.second = unsigned(rest % 60);
    return time;
}

const char* signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (aborted)";
    default:
        return "unexpected signal";
    }
}

// write() may take just part of the data, so the loop continues with the rest; on an error it
// gives up, since a dying program has no better way to react.
void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

void writeCrashLog(int signalNumber, const siginfo_t* info)
{
    timespec now{};
    // clock_gettime() and getpid() are among the calls permitted in a signal handler.
    clock_gettime(CLOCK_REALTIME, &now);
    const UtcTime time = utcTime(now.tv_sec);
    const pid_t pid = getpid();

    // The name has the form crash-, date, -, time, -, process id, .log. Fixed widths make names
    // sort by time, and the process id separates programs crashing in the same second.
    SignalSafeText path;
    path.append(folderBuffer);
    path.append("/crash-");
    path.appendNumber((unsigned long long)time.year, 4);
    path.appendNumber(time.month, 2);
    path.appendNumber(time.day, 2);
    path.append("-");
    path.appendNumber(time.hour, 2);
    path.appendNumber(time.minute, 2);
    path.appendNumber(time.second, 2);
    path.append("-");
    path.appendNumber((unsigned long long)pid);
    path.append(".log");
    // O_EXCL refuses an existing file, so an earlier log is never overwritten; 0600 keeps the log
    // private to the user. On failure no log is written and the signal still ends the process.
    const int fd = open(path.text(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    SignalSafeText header;
    header.append(programBuffer);
    header.append(" crash log\nVersion: ");
    header.append(versionBuffer);
    header.append("\nTime: ");
    header.appendNumber((unsigned long long)time.year, 4);
    header.append("-");
    header.appendNumber(time.month, 2);
    header.append("-");
    header.appendNumber(time.day, 2);
    header.append(" ");
    header.appendNumber(time.hour, 2);
    header.append(":");
    header.appendNumber(time.minute, 2);
    header.append(":");
    header.appendNumber(time.second, 2);
    header.append(" UTC\nSignal: ");
    header.appendNumber((unsigned long long)signalNumber);
    header.append(" ");
    header.append(signalName(signalNumber));
    // Only a fault raised by the processor has an address; a signal sent by kill() has none.
    if (info && info->si_code > 0 && (signalNumber == SIGSEGV || signalNumber == SIGBUS)) {
        header.append("\nAddress: ");
        header.appendHex((unsigned long long)(quintptr)info->si_addr);
    }
    header.append("\nProcess: ");
    header.appendNumber((unsigned long long)pid);
    header.append("\nBacktrace:\n");
    // Written before the stack is walked, so the header survives if a damaged stack causes another
    // fault in backtrace().
    writeAll(fd, header.text(), header.size());

    void* frames[64];
    const int frameCount = backtrace(frames, 64);
    // Writes straight to the descriptor, whereas backtrace_symbols() would allocate its result.
    backtrace_symbols_fd(frames, frameCount, fd);
    fsync(fd);
    close(fd);
}

void onFatalSignal(int signalNumber, siginfo_t* info, void*)
{
    // Only the first crashing thread writes; the others wait for the process to end.
    static std::atomic<bool> writing{false};
    if (!writing.exchange(true))
        writeCrashLog(signalNumber, info);
    // The handler was reset on entry (SA_RESETHAND): the signal now ends the process as it
    // would have without us, with a core dump where the system keeps them.
    raise(signalNumber);
}

// Copies at most size - 1 bytes and terminates the text; size must be at least 1.
void copyInto(char* buffer, size_t size, const QByteArray& text)
{
    const size_t length = qMin(size - 1, size_t(text.size()));
    std::memcpy(buffer, text.constData(), length);
    buffer[length] = '\0';
}

} // namespace
#endif

// Qt derives this location from the organization and application names, so they should be set
// before the call.
QString GCrashHandler::defaultLogFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("crashlogs"));
}

// Call it after the application's name and version are set, as they are copied once here. A folder
// that is too long or cannot be created returns false before any buffer or signal is touched.
bool GCrashHandler::install(const QString& logFolder)
{
#ifdef Q_OS_UNIX
    // Made absolute so that a later change of the working directory does not move the logs, and
    // encoded into the bytes open() expects.
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(QDir(logFolder).absolutePath()));
    // Leaves room for the file name within the handler's path buffer.
    if (folder.size() > int(sizeof(folderBuffer)) - 64 || !QDir().mkpath(logFolder))
        return false;
    const QString program = QCoreApplication::applicationName().isEmpty()
                                ? QStringLiteral("Program")
                                : QCoreApplication::applicationName();
    // The buffers are filled before the handlers are registered, so a signal arriving right
    // afterwards finds complete data.
    copyInto(folderBuffer, sizeof(folderBuffer), folder);
    copyInto(versionBuffer, sizeof(versionBuffer), QCoreApplication::applicationVersion().toUtf8());
    copyInto(programBuffer, sizeof(programBuffer), program.toUtf8());

    // The first backtrace() loads the unwinder, which allocates: do it now, not in the handler.
    void* frame[1];
    backtrace(frame, 1);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = alternateStackSize;
    sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO supplies the fault address, and SA_ONSTACK selects the alternate stack set above.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    // Other fatal signals stay unblocked in the handler: a different fault while writing enters it
    // again, finds the writing flag set and ends the process.
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : fatalSignals)
        sigaction(signalNumber, &action, nullptr);
    installed = true;
    return true;
#else
    Q_UNUSED(logFolder)
    return false;
#endif
}

bool GCrashHandler::isInstalled()
{
#ifdef Q_OS_UNIX
    return installed;
#else
    return false;
#endif
}

QString GCrashHandler::logFolder()
{
#ifdef Q_OS_UNIX
    // Gives the cleaned absolute path, which may differ in form from the one passed to install();
    // null before a successful install().
    return installed ? QFile::decodeName(folderBuffer) : QString();
#else
    return QString();
#endif
}
