#include "boxquote.h"

QString BoxQuote(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= BoxQuoteLength)
        return trimmed;
    qsizetype cut = BoxQuoteLength;
    if (trimmed.at(cut - 1).isHighSurrogate())
        --cut;
    return trimmed.left(cut) + QChar(0x2026);
}
