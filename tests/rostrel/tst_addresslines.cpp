// The address of Rostrel's current letter in a word-wrapped label like its
// "Куда:" field: lines break only between the address's comma-separated
// parts, and the text still reads as the address.
#include "addresslines.h"

#include <QLabel>
#include <QTextLayout>
#include <QtTest>

namespace {

// The lines a word-wrapped plain-text label of this font and width shows;
// widest: the width of the widest.
QStringList wrapped(const QString &text, const QFont &font, int width, qreal *widest)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
        *widest = qMax(*widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return lines;
}

QString asRead(QString text)
{
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).remove(QChar(0x2060)).remove(QChar(0x200B));
}

} // namespace

class TestAddressLines : public QObject
{
    Q_OBJECT

private slots:
    void breaksOnlyBetweenParts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("mayBreakInside"); // a part too long for a line, or ""

        QTest::newRow("Ukrainian address, the field's width")
            << "36000, Украина, Полтавская обл., г. Полтава, ул. Шевченко, д. 12, кв. 45" << 264 << "";
        QTest::newRow("hyphens and a slash")
            << "344000, Ростовская обл., г. Ростов-на-Дону, пр-кт Будённовского, д. 15/2, кв. 7" << 264 << "";
        QTest::newRow("narrow: one part a line")
            << "603000, Нижегородская обл., г. Нижний Новгород, ул. Большая Покровская, д. 12, кв. 5" << 190 << "";
        QTest::newRow("no blank after the commas") << "170000,Тверская обл.,г. Тверь,ул. Советская,д. 3,кв. 45" << 150
                                                   << "";
        QTest::newRow("a part longer than a line breaks inside, no other does")
            << "125009, г. Москва, ул. Имени Героев Великой Отечественной Войны 1941-1945 годов, д. 1, кв. 45" << 264
            << "ул. Имени Героев Великой Отечественной Войны 1941-1945 годов";
    }

    void breaksOnlyBetweenParts()
    {
        QFETCH(QString, address);
        QFETCH(int, width);
        QFETCH(QString, mayBreakInside);
        QLabel label;
        const QString text = AddressPartsWhole(address, label.fontMetrics(), width);
        QCOMPARE(asRead(text), address);

        qreal widest = 0;
        const QStringList lines = wrapped(text, label.font(), width, &widest);
        QVERIFY2(lines.size() > 1, "the row must need more than one line");
        // Nothing runs past the label's edge, where it would be cut off.
        QVERIFY2(widest <= width, qPrintable(asRead(lines.join(QLatin1Char('|')))));
        int at = 0;
        for (int i = 0; i + 1 < lines.size(); ++i) {
            at += asRead(lines.at(i)).size();
            const QString before = address.left(at).trimmed();
            const bool betweenParts = before.endsWith(QLatin1Char(','));
            const bool insideLongPart = !mayBreakInside.isEmpty()
                                        && address.indexOf(mayBreakInside) < at
                                        && at < address.indexOf(mayBreakInside) + mayBreakInside.size();
            QVERIFY2(betweenParts || insideLongPart,
                     qPrintable(QStringLiteral("line %1 ends inside a part: ").arg(i + 1)
                                + asRead(lines.mid(0, i + 2).join(QLatin1Char('|')))));
        }
    }
};

QTEST_MAIN(TestAddressLines)
#include "tst_addresslines.moc"
