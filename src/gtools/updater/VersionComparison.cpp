/*
 * Splits each version text into lists of digit strings, one for the release and one for the
 * pre-release tag, and compares the lists number by number. Numbers stay text throughout, so none
 * can overflow. The release decides first, then whether there is a tag, then the numbers in the
 * tag.
 */
#include "VersionComparison.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// For "v3.0.3b2" release holds 3, 0, 3 and preRelease holds 2. A tag without numbers leaves
// preRelease empty, so isPreRelease has to be kept separately.
struct ParsedVersion
{
    bool hasDigits = false;
    QStringList release;
    bool isPreRelease = false;
    QStringList preRelease;
};

QStringList numbersIn(const QString& text)
{
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]+"));
    return text.split(nonDigits, Qt::SkipEmptyParts);
}

ParsedVersion parseVersion(const QString& text)
{
    static const QRegularExpression firstLetter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression firstDigit(QStringLiteral("[0-9]"));

    ParsedVersion version;
    const int start = text.indexOf(firstDigit);
    if (start < 0)
        return version;
    version.hasDigits = true;
    const QString numbered = text.mid(start);
    const int tagStart = numbered.indexOf(firstLetter);
    version.release = numbersIn(numbered.left(tagStart < 0 ? numbered.size() : tagStart));
    if (tagStart >= 0) {
        version.isPreRelease = true;
        version.preRelease = numbersIn(numbered.mid(tagStart));
    }
    return version;
}

int compareNumbers(QString a, QString b)
{
    // Without leading zeros the longer number is the larger one, and equal lengths sort as text:
    // "10" beats "9" by length, "007" equals "7", and "0" becomes empty like "00".
    static const QRegularExpression leadingZeros(QStringLiteral("^0+"));
    a.remove(leadingZeros);
    b.remove(leadingZeros);
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : -1;
    const int order = a.compare(b);
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

int compareComponents(const QStringList& a, const QStringList& b)
{
    const QString zero(QStringLiteral("0"));
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const int order = compareNumbers(a.value(i, zero), b.value(i, zero));
        if (order != 0)
            return order;
    }
    return 0;
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    const ParsedVersion left = parseVersion(a);
    const ParsedVersion right = parseVersion(b);
    if (left.hasDigits != right.hasDigits)
        return left.hasDigits ? 1 : -1;
    if (const int order = compareComponents(left.release, right.release))
        return order;
    if (left.isPreRelease != right.isPreRelease)
        return left.isPreRelease ? -1 : 1;
    // Only numbers count here, so "3.0.3b2" and "3.0.3rc2" compare as equal.
    return compareComponents(left.preRelease, right.preRelease);
}
