/*
 * Derives Java constant names from sprite names and remembers those given out, so one object must
 * serve a whole file.
 */
#include "JavaConstantNames.h"

#include <QRegularExpression>

QString JavaConstantNames::nameFor(const QString& trimmedSpriteName)
{
    static const QRegularExpression notAllowed(QStringLiteral("[^A-Z0-9]"));
    QString stem = trimmedSpriteName.toUpper().replace(notAllowed, QStringLiteral("_"));
    // An empty stem must not reach at(0); it yields "_ID".
    if (!stem.isEmpty() && stem.at(0).isDigit())
        stem.prepend(QLatin1Char('_'));
    QString name = stem + QStringLiteral("_ID");
    // With A_ID and A_2_ID taken, a third "A" becomes A_3_ID.
    for (int number = 2; m_taken.contains(name); ++number)
        name = QStringLiteral("%1_%2_ID").arg(stem).arg(number);
    m_taken.insert(name);
    return name;
}
