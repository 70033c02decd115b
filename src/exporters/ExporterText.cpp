/*
 * Supplies text pieces that several exporters share: JSON string escaping and the web address set
 * at build time.
 */
#include "ExporterText.h"

#ifndef ATLASMITH_WEBSITE_URL
#define ATLASMITH_WEBSITE_URL "https://atlasmith.example.org"
#endif

QString escapeJsonString(QString text)
{
    // Backslashes go first: handled later, the ones that the other replacements insert would be
    // doubled as well.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    text.replace(QChar(0x08), QLatin1String("\\b"));
    text.replace(QChar(0x0c), QLatin1String("\\f"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return text;
}

QString productWebAddress()
{
    return QStringLiteral(ATLASMITH_WEBSITE_URL);
}
