/*
 * Splits a written data file back into plain records so that a test can compare them as strings. A
 * caller runs read with the format's name and then looks at records and header, or at error when
 * read returned false. Slick2D text goes through its own block parser, while the other formats
 * share one loop over single lines. Checks are strict, and the first bad line ends the read, with
 * the records before it still in the list.
 */
#pragma once

#include <QRegularExpression>
#include <QStringList>

// Reads the line formats (Slick2D, AppGameKit, Gideros) back the way their loaders
// split them, strictly: every record becomes "name|x|y|w|h" (Gideros adds its four
// trim margins). A record that does not have the expected shape is an error.
class LineFormatReader
{
public:
    // Returns false and sets error when text is not a well-formed file of format.
    bool read(const QString& format, const QString& text)
    {
        m_records.clear();
        m_header.clear();
        // Text ending in a line feed splits into a final empty piece: "a\nb\n" gives "a", "b" and
        // "". Taking that piece off both proves the line feed and leaves only real lines.
        QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.takeLast() != QString())
            return fail(QStringLiteral("the last line has no line feed"));
        if (format == QLatin1String("slick2d"))
            return readSlick2D(lines);
        const bool agk = format == QLatin1String("agk");
        for (const QString& line : qAsConst(lines)) {
            const QStringList fields = line.split(agk ? QStringLiteral(":") : QStringLiteral(", "));
            // AppGameKit lines have a name and four numbers, the others a name and eight, so a
            // separator inside a name changes the count and is refused.
            if (fields.size() != (agk ? 5 : 9) || !allNumbers(fields.mid(1)))
                return fail(QStringLiteral("malformed line: ") + line);
            m_records.append(fields.join(QLatin1Char('|')));
        }
        return true;
    }

    const QStringList& records() const { return m_records; }
    const QString& header() const { return m_header; }
    // Meaningful only right after read returned false, since a successful read does not clear it.
    const QString& error() const { return m_error; }

private:
    bool readSlick2D(QStringList lines)
    {
        if (lines.isEmpty())
            return fail(QStringLiteral("no texture line"));
        m_header = lines.takeFirst();
        // A block is an opening brace, a name, eight numbers and a closing brace, 11 lines in all.
        // A header followed by no blocks passes, as 0 % 11 is 0.
        if (lines.size() % 11 != 0)
            return fail(QStringLiteral("blocks are not 11 lines long"));
        for (int block = 0; block < lines.size(); block += 11) {
            const QStringList part = lines.mid(block, 11);
            QStringList values;
            for (int i = 1; i < 10; ++i) {
                if (!part.at(i).startsWith(QLatin1Char('\t')))
                    return fail(QStringLiteral("value without tab: ") + part.at(i));
                values.append(part.at(i).mid(1));
            }
            // values holds the name at 0, the rectangle at 1 to 4 and four numbers at 5 to 8 that
            // must be zero. Only the first five go into the record.
            if (part.first() != QLatin1String("{") || part.last() != QLatin1String("}") || !allNumbers(values.mid(1))
                || values.mid(5) != QStringList{"0", "0", "0", "0"})
                return fail(QStringLiteral("malformed block: ") + part.join(QLatin1Char('/')));
            m_records.append(values.mid(0, 5).join(QLatin1Char('|')));
        }
        return true;
    }

    static bool allNumbers(const QStringList& fields)
    {
        // Accepts only the plain form of an integer: "0", "12" and "-3" pass, while "-0", "007",
        // "+5" and "1.0" do not.
        static const QRegularExpression number(QStringLiteral("^(0|-?[1-9][0-9]*)$"));
        for (const QString& field : fields) {
            if (!number.match(field).hasMatch())
                return false;
        }
        return true;
    }

    bool fail(const QString& error)
    {
        m_error = error;
        return false;
    }

    QStringList m_records;
    QString m_header;
    QString m_error;
};
