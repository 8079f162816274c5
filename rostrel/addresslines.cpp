#include "addresslines.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace {

const QChar NoBreakSpace(0x00A0);
// No break on either side, no width: keeps "-" or "/" from ending a line.
const QChar WordJoiner(0x2060);
// A place to break, no width: after a comma with no blank behind it.
const QChar ZeroWidthSpace(0x200B);

QString keptWhole(const QString &part)
{
    QString whole;
    for (int i = 0; i < part.size(); ++i) {
        const QChar c = part.at(i);
        whole += c.isSpace() ? NoBreakSpace : c;
        if (i + 1 < part.size() && !c.isSpace() && !part.at(i + 1).isSpace())
            whole += WordJoiner;
    }
    return whole;
}

} // namespace

QString AddressPartsWhole(const QString &address, const QFontMetrics &metrics, int width)
{
    const QStringList parts = address.split(QLatin1Char(','));
    QString text;
    for (int i = 0; i < parts.size(); ++i) {
        // The blanks after a comma stay the places to break.
        const QString &part = parts.at(i);
        const int start = int(std::find_if(part.cbegin(), part.cend(), [](QChar c) { return !c.isSpace(); })
                              - part.cbegin());
        const QString lead = (i > 0 && start == 0) ? QString(ZeroWidthSpace) : part.left(start);
        const QString body = part.mid(start) + (i + 1 < parts.size() ? QStringLiteral(",") : QString());
        text += lead;
        text += metrics.horizontalAdvance(body) <= width ? keptWhole(body) : body;
    }
    return text;
}
