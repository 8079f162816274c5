// The calendar's grid arithmetic: which dates the cells show, where a move
// into a neighbouring month leads, week numbers, and which cell a point hits.
#include "calendargrid.h"

#include <QTest>

using namespace CalendarGrid;

Q_DECLARE_METATYPE(GridMonth)
Q_DECLARE_METATYPE(CellRange)
Q_DECLARE_METATYPE(LayoutSettings)

class TestCalendarGrid : public QObject
{
    Q_OBJECT

private slots:
    void grid_data()
    {
        QTest::addColumn<GridMonth>("m");
        QTest::addColumn<CellRange>("range");
        QTest::addColumn<QDate>("cell7");
        QTest::addColumn<QList<int>>("weeks"); // empty: not looked at
        const auto row = [](const char *name, int y, int mo, Qt::DayOfWeek first, CellRange range,
                            QDate cell7, QList<int> weeks = {}) {
            QTest::newRow(name) << GridMonth{y, mo, first} << range << cell7 << weeks;
        };
        row("Feb 2015 starts on Sunday, Sunday first", 2015, 2, Qt::Sunday, {14, 41}, {2015, 1, 25});
        row("Mar 2025 starts on the last day", 2025, 3, Qt::Sunday, {13, 43}, {2025, 2, 23});
        row("Feb 2024 leap, Monday first", 2024, 2, Qt::Monday, {10, 38}, {2024, 1, 29});
        row("Feb 1900 not leap", 1900, 2, Qt::Monday, {10, 37}, {1900, 1, 29});
        row("Feb 2000 leap", 2000, 2, Qt::Monday, {8, 36}, {2000, 1, 31});
        row("Feb 2100 not leap", 2100, 2, Qt::Monday, {14, 41}, {2100, 1, 25});
        row("Jan 2024, Monday first", 2024, 1, Qt::Monday, {14, 44}, {2023, 12, 25}, {53, 1, 2, 3, 4, 5});
        row("Dec 2024, Monday first", 2024, 12, Qt::Monday, {13, 43}, {2024, 11, 25}, {48, 49, 50, 51, 52, 1});
        row("Jan 2023, Sunday first", 2023, 1, Qt::Sunday, {14, 44}, {2022, 12, 25}, {53, 1, 2, 3, 4, 5});
        row("Jan 2025, Sunday first", 2025, 1, Qt::Sunday, {10, 40}, {2024, 12, 29}, {1, 2, 3, 4, 5, 6});
    }

    void grid()
    {
        QFETCH(GridMonth, m);
        QFETCH(CellRange, range);
        QFETCH(QDate, cell7);
        QFETCH(QList<int>, weeks);
        QCOMPARE(MonthCellRange(m).first, range.first);
        QCOMPARE(MonthCellRange(m).last, range.last);
        QCOMPARE(DaysInMonth(m.year, m.month), range.last - range.first + 1);
        for (int cell = FirstCell; cell <= LastCell; ++cell) {
            const QDate date = cell7.addDays(cell - FirstCell);
            const RowCol rc = CellRowCol(cell);
            QCOMPARE(CellDate(m, cell), date);
            QCOMPARE(DayOfCell(m, cell), date.day());
            QCOMPARE(CellIndex(rc.row, rc.column), cell);
            QCOMPARE(date.dayOfWeek(), int(WeekDayOfColumn(m.firstDay, rc.column)));
            QCOMPARE(IsCellInMonth(m, cell), date.month() == m.month);
            QCOMPARE(CellOfDay(m, date.day()) == cell, date.month() == m.month);
        }
        QCOMPARE(CellOfDay(m, 0), NoCell);
        QCOMPARE(CellOfDay(m, range.last - range.first + 2), NoCell);
        for (int row = 1; row <= weeks.size(); ++row)
            QCOMPARE(WeekNumberOfRow(m, row), weeks.at(row - 1));
    }

    void followCellToMonth_data()
    {
        QTest::addColumn<GridMonth>("m");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QList<int>>("expected"); // year, month, day, cell; empty: refused
        QTest::newRow("December into next January") << GridMonth{2024, 12, Qt::Monday} << 48 << QList{2025, 1, 5, 13};
        QTest::newRow("January into last December") << GridMonth{2025, 1, Qt::Monday} << 7 << QList{2024, 12, 30, 42};
        QTest::newRow("own month stays") << GridMonth{2025, 1, Qt::Monday} << 20 << QList{2025, 1, 12, 20};
        QTest::newRow("past 9999 refused") << GridMonth{9999, 12, Qt::Monday} << 48 << QList<int>();
        QTest::newRow("9999 back to November") << GridMonth{9999, 12, Qt::Monday} << 7 << QList{9999, 11, 29, 42};
        QTest::newRow("before 0100 refused") << GridMonth{100, 1, Qt::Sunday} << 7 << QList<int>();
        QTest::newRow("0100 on to February") << GridMonth{100, 1, Qt::Sunday} << 48 << QList{100, 2, 6, 13};
        QTest::newRow("no cell") << GridMonth{2025, 1, Qt::Monday} << 0 << QList<int>();
    }

    void followCellToMonth()
    {
        QFETCH(GridMonth, m);
        QFETCH(int, cell);
        QFETCH(QList<int>, expected);
        const std::optional<Selection> s = FollowCellToMonth(m, cell);
        const QList<int> got = s ? QList<int>{s->year, s->month, s->day, s->cell} : QList<int>();
        QCOMPARE(got, expected);
    }

    void firstDayAndYears()
    {
        QCOMPARE(EffectiveFirstDay(1, Qt::Monday), Qt::Sunday);
        QCOMPARE(EffectiveFirstDay(7, Qt::Monday), Qt::Saturday);
        QCOMPARE(EffectiveFirstDay(0, Qt::Monday), Qt::Monday);
        QCOMPARE(EffectiveFirstDay(8, Qt::Tuesday), Qt::Tuesday);
        QCOMPARE(YearCaptions(2025).join(' '), "2020 2021 2022 2023 2024 2025 2026 2027 2028 2029 2030");
        QCOMPARE(YearOfMenuItem(9999, 6), std::optional(9999));
        QCOMPARE(YearOfMenuItem(9999, 7), std::optional<int>());
        QCOMPARE(YearOfMenuItem(100, 5), std::optional<int>());
    }

    void hitTest_data()
    {
        QTest::addColumn<LayoutSettings>("settings"); // size, BorderStyle, LineStyle, month, weekdays, week column
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("cell");
        const LayoutSettings full{144, 150, 1, 1, true, true, false}, bare{140, 108, 0, 1, false, false, false};
        QTest::newRow("first row, second column") << full << QPoint(22, 40) << 8;
        QTest::newRow("line between cells: the right one") << full << QPoint(42, 40) << 9;
        QTest::newRow("last pixel of cell 48") << full << QPoint(141, 147) << 48;
        QTest::newRow("right edge of the last column") << full << QPoint(142, 147) << 0;
        QTest::newRow("weekday row") << full << QPoint(10, 39) << 0;
        QTest::newRow("all off, b 0: top left") << bare << QPoint(0, 0) << 7;
        QTest::newRow("all off, b 0: bottom right") << bare << QPoint(139, 107) << 48;
        QTest::newRow("style 7 has no border") << LayoutSettings{140, 108, 7, 1, false, false, false} << QPoint(139, 107) << 48;
        QTest::newRow("cells 0 wide") << LayoutSettings{10, 150, 1, 1, false, false, false} << QPoint(2, 50) << 0;
        QTest::newRow("cells 0 high") << LayoutSettings{144, 43, 1, 1, true, true, false} << QPoint(10, 40) << 0;
        QTest::newRow("cells of negative width") << LayoutSettings{0, 150, 1, 1, true, true, true} << QPoint(23, 45) << 0;
    }

    void hitTest()
    {
        QFETCH(LayoutSettings, settings);
        QFETCH(QPoint, point);
        QFETCH(int, cell);
        QCOMPARE(HitTestCell(MakeLayout(settings), point.x(), point.y()), cell);
    }

    void boxes()
    {
        const GridLayout full = MakeLayout({168, 150, 1, 3, true, true, true});
        QCOMPARE(CellRect(full, 8), QRect(46, 40, 20, 18));
        QCOMPARE(WeekNumberRect(full, 6), QRect(2, 130, 25, 17));
        QCOMPARE(NextMonthButtonRect(full), QRect(149, 4, 15, 15));
        const GridLayout noMonth = MakeLayout({145, 131, 3, 1, false, true, true});
        QCOMPARE(WeekCornerRect(noMonth), QRect(1, 1, 24, 19));
        QCOMPARE(WeekDayRect(noMonth, 7), QRect(1 + 24 + 6 * 17, 1, 17, 19));
        const HeaderRegions header = MonthYearRegions(144, 2, 81, 40, 30);
        QCOMPARE(header.month, QRect(30, 2, 40, 19));
        QCOMPARE(header.year, QRect(80, 2, 30, 19));
    }
};

QTEST_GUILESS_MAIN(TestCalendarGrid)
#include "tst_calendargrid.moc"
