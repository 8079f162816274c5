/*
 * Turns typed or stored text into an SQL numeric literal, in one pass, when an exact column takes
 * it unchanged. The sign, the digits and one decimal mark are copied, while whole and decimal
 * digits are counted against precision and scale.
 */
#include "exactnumber.h"

std::optional<QByteArray> ExactNumberLiteral(const QString &text, int precision, int scale)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    QByteArray out;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        if (t[i] == QLatin1Char('-'))
            out += '-';
        ++i;
    }
    int whole = 0;
    int decimals = 0;
    bool point = false;
    bool digits = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            digits = true;
            if (point) {
                ++decimals;
                // Zeros past scale are allowed and kept: with scale 2, "3.500" passes and is
                // written "3.500".
                if (decimals > scale && c != u'0')
                    return std::nullopt;
            } else if (whole > 0 || c != u'0') {
                // Leading zeros do not count: "007,5" has one whole digit, so NUMERIC(4,2) takes
                // it.
                ++whole;
            }
            out += char(c);
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
            out += '.';
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or "." has no digits and is refused; "5." passes and loses its point below.
    if (!digits || whole > precision - scale)
        return std::nullopt;
    if (out.endsWith('.'))
        out.chop(1);
    // ",5" is written "0.5".
    if (out.startsWith('.') || out.startsWith("-."))
        out.insert(out.startsWith('-') ? 1 : 0, '0');
    return out;
}
