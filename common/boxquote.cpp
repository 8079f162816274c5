/*
 * Trims the text and, when it is longer than length, keeps a prefix and appends an ellipsis.
 */
#include "boxquote.h"

QString BoxQuote(const QString &text, int length)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= length)
        return trimmed;
    qsizetype cut = length;
    if (trimmed.at(cut - 1).isHighSurrogate())
        --cut;
    return trimmed.left(cut) + QChar(0x2026);
}
