/*
 * Data-driven checks of the tariff helpers against fixed rows. Each weights row gives a typed text
 * and the grams WeightValue must return. It also says whether TypedWeight accepts the text under
 * ru_RU and en_US, and how WeightText writes the accepted value back in each locale. Each prices
 * row gives a stored QVariant, whether ReadPrice yields a price, and what PriceText shows. An
 * empty expected text stands for a refusal, so one column carries both the acceptance and the
 * shown form.
 */
#include "tariffs.h"

#include <QtTest>

class TestTariffs : public QObject
{
    Q_OBJECT

private slots:
    // A weight as typed or stored: grams as a stored text counts (0 without
    // a number), and as ru_RU and en_US write back what the clerk typed;
    // empty texts: refused, never stored.
    void weights_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("grams");
        QTest::addColumn<QString>("ru");
        QTest::addColumn<QString>("en");
        QTest::newRow("point") << "20.5" << 20.5 << "20,5" << "20.5";
        QTest::newRow("regional comma") << "20,5" << 20.5 << "20,5" << "20.5";
        QTest::newRow("blanks anywhere") << " 2 0" << 20.0 << "20" << "20";
        QTest::newRow("tab and line feed inside") << "\t4\n9,5" << 49.5 << "49,5" << "49.5";
        QTest::newRow("stops at a letter") << "12abc" << 12.0 << "12" << "12";
        QTest::newRow("exponent E") << "1e2" << 100.0 << "100" << "100";
        QTest::newRow("exponent D") << "1d2" << 100.0 << "100" << "100";
        // This 20-character text is accepted and written back with a capital E; the next row, one
        // digit longer in the exponent, is refused in both locales, though WeightValue still reads
        // its number.
        QTest::newRow("20 characters") << "1.23456789012345e-30" << 1.23456789012345e-30
                                       << "1,23456789012345E-30" << "1.23456789012345E-30";
        QTest::newRow("21 characters") << "1.23456789012345e-300" << 1.23456789012345e-300 << "" << "";
        QTest::newRow("empty") << "" << 0.0 << "" << "";
        QTest::newRow("no number") << "abc" << 0.0 << "" << "";
        QTest::newRow("NaN") << "NaN" << 0.0 << "" << "";
        QTest::newRow("inf") << "inf" << 0.0 << "" << "";
        QTest::newRow("fullwidth digits") << "１２" << 0.0 << "" << "";
        // WeightValue reads the sign and the overflow as numbers (-5, infinity), yet TypedWeight
        // refuses both, as it refuses the NaN and inf texts that WeightValue turns into 0.
        QTest::newRow("negative") << "-5" << -5.0 << "" << "";
        QTest::newRow("endless") << "1e999" << qInf() << "" << "";
    }

    void weights()
    {
        QFETCH(QString, typed);
        QFETCH(double, grams);
        QFETCH(QString, ru);
        const double value = WeightValue(typed);
        // Plain == instead of QCOMPARE, whose double comparison is fuzzy; it also holds for the
        // endless row, since infinity equals infinity, and the failure message prints the value
        // read.
        QVERIFY2(value == grams, qPrintable(QString::number(value)));
        const std::optional<double> stored = TypedWeight(typed, QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(stored.has_value(), !ru.isEmpty());
        // Acceptance must not depend on the locale: en_US takes the comma row and ru_RU the point
        // row alike.
        QCOMPARE(TypedWeight(typed, QLocale(QLocale::English, QLocale::UnitedStates)).has_value(), !ru.isEmpty());
        if (stored) {
            QCOMPARE(WeightText(*stored, QLocale(QLocale::Russian, QLocale::Russia)), ru);
            QTEST(WeightText(*stored, QLocale(QLocale::English, QLocale::UnitedStates)), "en");
        }
    }

    // A stored tariff price read to the kopeck whatever its form, and shown
    // as ru_RU and en_US write it; empty texts: counted as no row.
    void prices_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("ru");
        QTest::addColumn<QString>("en");
        QTest::newRow("tariff editor's text") << QVariant("45,50") << "45,5" << "45.5";
        QTest::newRow("text with a point") << QVariant("45.50") << "45,5" << "45.5";
        QTest::newRow("number column") << QVariant(45.5) << "45,5" << "45.5";
        // The float 33.6f widens to a double just below 33.6; reading to the kopeck must still
        // give 33.6 exactly.
        QTest::newRow("float tariff 33.6") << QVariant(33.6f) << "33,6" << "33.6";
        QTest::newRow("postage plus fee") << QVariant(45.5 + 30) << "75,5" << "75.5";
        // 1.005 is held as a double slightly below it, so rounding the binary value as it stands
        // would give 1.00; the expected 1.01 means the half kopeck goes up.
        QTest::newRow("half a kopeck up") << QVariant(1.005) << "1,01" << "1.01";
        QTest::newRow("nothing to pay") << QVariant(0.0) << "0" << "0";
        QTest::newRow("Null") << QVariant() << "" << "";
        QTest::newRow("typed Null") << QVariant(QMetaType(QMetaType::Double)) << "" << "";
        QTest::newRow("empty text") << QVariant("") << "" << "";
        QTest::newRow("junk") << QVariant("сорок") << "" << "";
        QTest::newRow("number then junk") << QVariant("45,50 руб.") << "" << "";
    }

    void prices()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, ru);
        const std::optional<double> read = ReadPrice(stored);
        QCOMPARE(read.has_value(), !ru.isEmpty());
        if (!read)
            return;
        // Exactly: a cell and its sum must not carry a float's tail.
        QCOMPARE(QString::number(*read, 'g', 17), QString::number(QString(ru).replace(',', '.').toDouble(), 'g', 17));
        if (stored.typeId() != QMetaType::QString)
            QCOMPARE(RoundMoney(stored.toDouble()), *read);
        QCOMPARE(PriceText(*read, QLocale(QLocale::Russian, QLocale::Russia)), ru);
        QTEST(PriceText(*read, QLocale(QLocale::English, QLocale::UnitedStates)), "en");
    }
};

// A core application object only; nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestTariffs)
#include "tst_tariffs.moc"
