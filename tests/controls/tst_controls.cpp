// The members every window relies on: what raises Click and Change, and what
// setting a value from code does not raise.
#include "environment/regional.h"
#include "uccalendar.h"

#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

class TestControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Regional::pin(QLocale(QLocale::Russian, QLocale::Russia)); }

    void calendarActiveDateIsRegionalTextAndSilent()
    {
        ucCalendar cal;
        QSignalSpy changes(&cal, &ucCalendar::Change);
        cal.setActiveDate(QStringLiteral("29.02.2024"));
        QCOMPARE(cal.ActiveDate(), QStringLiteral("29.02.2024"));
        QCOMPARE(changes.count(), 0);
        // Text that is no date leaves the selection alone.
        cal.setActiveDate(QStringLiteral("31.02.2024"));
        QCOMPARE(cal.ActiveDate(), QStringLiteral("29.02.2024"));
        QCOMPARE(changes.count(), 0);
    }

    void calendarUserPickRaisesChangeOnce()
    {
        ucCalendar cal;
        cal.show();
        cal.setActiveDate(QStringLiteral("10.12.2026"));
        QSignalSpy changes(&cal, &ucCalendar::Change);
        auto *grid = cal.findChild<QCalendarWidget *>();
        auto *view = grid->findChild<QTableView *>();
        QVERIFY(view);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(cal.ActiveDate(), QStringLiteral("11.12.2026"));
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
