#include "boxquote.h"

#include <QtTest>

class TestBoxQuote : public QObject
{
    Q_OBJECT

private slots:
    // Whole up to 40 characters, else the first 40 and "…"; a character of
    // two UTF-16 units is never split.
    void quotes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("quoted");
        const QString x39(39, QLatin1Char('x'));
        QTest::newRow("40, blanks trimmed") << " " + x39 + "y " << x39 + "y";
        QTest::newRow("2 000") << x39 + QString(1961, QLatin1Char('9')) << x39 + "9…";
        QTest::newRow("pair across the cut") << x39 + "\U0001D11Ey" << x39 + "…";
    }

    void quotes()
    {
        QFETCH(QString, typed);
        QTEST(BoxQuote(typed), "quoted");
    }
};

QTEST_GUILESS_MAIN(TestBoxQuote)
#include "tst_boxquote.moc"
