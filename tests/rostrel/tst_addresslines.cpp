// The address in a word-wrapped label like Rostrel's "Куда:" field breaks only
// between its comma-separated parts, runs past no edge, and reads as the address.
#include "addresslines.h"

#include <QLabel>
#include <QTextLayout>
#include <QtTest>

// Each row builds the wrapped text, lays it out the way a word-wrapped label would, then checks
// that no line is too wide and that every break falls after a comma.
class TestAddressLines : public QObject
{
    Q_OBJECT
private slots:
    void breaksOnlyBetweenParts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("width");
        // If this is empty, no part may be broken inside.
        QTest::addColumn<QString>("tooLong"); // a part that may break inside
        QTest::newRow("Ukrainian, the field's width")
            << "36000, Украина, Полтавская обл., г. Полтава, ул. Шевченко, д. 12, кв. 45" << 264 << "";
        QTest::newRow("hyphens and a slash")
            << "344000, Ростовская обл., г. Ростов-на-Дону, пр-кт Будённовского, д. 15/2, кв. 7" << 264 << "";
        QTest::newRow("no blank after the commas") << "170000,Тверская обл.,г. Тверь,ул. Советская,д. 3,кв. 45" << 150 << "";
        QTest::newRow("a part longer than a line")
            << "125009, г. Москва, ул. Героев Великой Отечественной Войны 1941-1945 годов, д. 1, кв. 45" << 264
            << "ул. Героев Великой Отечественной Войны 1941-1945 годов";
    }

    void breaksOnlyBetweenParts()
    {
        QFETCH(QString, address);
        QFETCH(int, width);
        QFETCH(QString, tooLong);
        QLabel label;
        // The returned text carries no-break spaces, word joiners and zero-width spaces. These are
        // stripped from each line so that the lines can be compared with the address.
        const QString text = AddressPartsWhole(address, label.fontMetrics(), width);
        // Laid out as a word-wrapped plain-text label lays it out; each line as read.
        QTextLayout layout(text, label.font());
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << text.mid(line.textStart(), line.textLength()).replace(QChar(0x00A0), u' ').remove(QChar(0x2060)).remove(QChar(0x200B));
            QVERIFY2(line.naturalTextWidth() <= width, qPrintable(lines.last()));
        }
        layout.endLayout();
        // The joined lines equal the address, so nothing but those marks was added.
        QCOMPARE(lines.join(QString()), address);
        // The address must wrap at least once, so that the break rule below is exercised.
        QVERIFY(lines.size() > 1);
        const int longFrom = tooLong.isEmpty() ? -1 : int(address.indexOf(tooLong));
        // at accumulates the line lengths, giving each break's offset in the address. For example,
        // a first line "36000, Украина, " puts the break at 16, and address.left(16).trimmed()
        // ends with a comma. A break is also allowed strictly inside tooLong.
        for (int i = 0, at = 0; i + 1 < lines.size(); ++i) {
            at += lines.at(i).size();
            const bool insideLong = longFrom >= 0 && longFrom < at && at < longFrom + tooLong.size();
            QVERIFY2(address.left(at).trimmed().endsWith(u',') || insideLong, qPrintable(lines.join(u'|')));
        }
    }
};

QTEST_MAIN(TestAddressLines)
#include "tst_addresslines.moc"
