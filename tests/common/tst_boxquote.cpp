#include "boxquote.h"

#include <QtTest>

class TestBoxQuote : public QObject
{
    Q_OBJECT

private slots:
    // A typed text as a box quotes it: whole up to 40 characters, else the
    // first 40 and "…"; a character of two UTF-16 units is never split.
    void quotes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("quoted");
        const QString forty(40, QLatin1Char('7'));
        const QString clef = QString::fromUtf8("\U0001D11E");
        QTest::newRow("short, blanks trimmed") << " 12abc\t" << "12abc";
        QTest::newRow("40 characters") << forty << forty;
        QTest::newRow("41 characters") << forty + "8" << forty + QChar(0x2026);
        QTest::newRow("2 000 digits") << QString(2000, QLatin1Char('9')) << QString(40, QLatin1Char('9')) + QChar(0x2026);
        QTest::newRow("pair across the cut") << QString(39, QLatin1Char('x')) + clef + "y"
                                             << QString(39, QLatin1Char('x')) + QChar(0x2026);
        QTest::newRow("pair before the cut") << QString(38, QLatin1Char('x')) + clef + "yz"
                                             << QString(38, QLatin1Char('x')) + clef + QChar(0x2026);
    }

    void quotes()
    {
        QFETCH(QString, typed);
        QTEST(BoxQuote(typed), "quoted");
    }
};

QTEST_GUILESS_MAIN(TestBoxQuote)
#include "tst_boxquote.moc"
