// The calendar's grid arithmetic: which dates the cells show, where a move
// into a neighbouring month leads, week numbers, and which cell a point hits.
#include "calendargrid.h"

#include <QTest>

using namespace CalendarGrid;

Q_DECLARE_METATYPE(GridMonth)
Q_DECLARE_METATYPE(CellRange)

namespace {

// Where a move to the cell leads: "day.month.year cell", or "refused".
QString follow(GridMonth m, int cell)
{
    // FollowCellToMonth gives no value when the move is not allowed: past year 9999, before year
    // 100, or from a cell that is no cell. follow turns each of these into the single word
    // "refused", so a row can compare one string.
    const std::optional<Selection> s = FollowCellToMonth(m, cell);
    return s ? QStringLiteral("%1.%2.%3 %4").arg(s->day).arg(s->month).arg(s->year).arg(s->cell) : "refused";
}
// Builds the layout from the settings and returns the cell under (x, y) as text. Rows read 0 where
// the point hits no cell.
QString hit(const LayoutSettings &s, int x, int y) { return QString::number(HitTestCell(MakeLayout(s), x, y)); }
// Prints a rectangle as "x,y wxh" so several boxes fit into one expected string.
QString box(QRect r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

} // namespace

class TestCalendarGrid : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the month, the cells its own days fill, and cell7, the date shown in the
    // first cell. Every other cell's date follows by counting days from cell7. When the month
    // starts on the first weekday, as February 2015 does with Sunday first, a whole row of the
    // previous month comes first, so day 1 sits in cell 14 rather than 7.
    void grid_data()
    {
        QTest::addColumn<GridMonth>("m");
        QTest::addColumn<CellRange>("range");
        QTest::addColumn<QDate>("cell7");
        QTest::addColumn<QList<int>>("weeks"); // empty: not looked at
        // weeks defaults to empty, so most rows skip the week-number check.
        const auto row = [](const char *name, int y, int mo, Qt::DayOfWeek first, CellRange range,
                            QDate cell7, QList<int> weeks = {}) {
            QTest::newRow(name) << GridMonth{y, mo, first} << range << cell7 << weeks;
        };
        row("Feb 2015 starts on Sunday, Sunday first", 2015, 2, Qt::Sunday, {14, 41}, {2015, 1, 25});
        row("Mar 2025 starts on the last day", 2025, 3, Qt::Sunday, {13, 43}, {2025, 2, 23});
        row("Feb 2024 leap, Monday first", 2024, 2, Qt::Monday, {10, 38}, {2024, 1, 29});
        // The rows for 1900, 2000 and 2100 pin the century leap rules: 37-10+1 = 28, 36-8+1 = 29
        // and 41-14+1 = 28 days.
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
        // The range must hold exactly the month's days, so the grid and DaysInMonth cannot
        // disagree. For February 2000 that is 36 - 8 + 1 = 29.
        QCOMPARE(DaysInMonth(m.year, m.month), range.last - range.first + 1);
        for (int cell = FirstCell; cell <= LastCell; ++cell) {
            // Cells are consecutive days. For February 2024 with Monday first, cell 10 is 29
            // January plus 3 days, which is 1 February.
            const QDate date = cell7.addDays(cell - FirstCell);
            const RowCol rc = CellRowCol(cell);
            QCOMPARE(CellDate(m, cell), date);
            QCOMPARE(DayOfCell(m, cell), date.day());
            QCOMPARE(CellIndex(rc.row, rc.column), cell);
            // Each column keeps one weekday down the whole grid, counted from m.firstDay. QDate
            // numbers Monday 1 to Sunday 7.
            QCOMPARE(date.dayOfWeek(), int(WeekDayOfColumn(m.firstDay, rc.column)));
            QCOMPARE(IsCellInMonth(m, cell), date.month() == m.month);
            // Days of the neighbouring months share numbers with this month's days. So CellOfDay
            // leads back to the cell only when the cell lies inside the month.
            QCOMPARE(CellOfDay(m, date.day()) == cell, date.month() == m.month);
        }
        // Day 0 and the day one past the last are out of range and give NoCell.
        QCOMPARE(CellOfDay(m, 0), NoCell);
        QCOMPARE(CellOfDay(m, range.last - range.first + 2), NoCell);
        // Only as many grid rows as the weeks list holds are checked; an empty list checks none.
        for (int row = 1; row <= weeks.size(); ++row)
            QCOMPARE(WeekNumberOfRow(m, row), weeks.at(row - 1));
    }

    // Moves out of the month, the effective first day, the year menu, hit tests and the layout's boxes.
    void rules_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const QString &got, const char *expected) {
            QTest::newRow(name) << got << QString(expected);
        };
        // Cell 48 of December 2024 (Monday first) shows 25 November plus 41 days, which is 5
        // January 2025. In January's grid, 1 January is a Wednesday in cell 9, so the 5th lands in
        // cell 13.
        row("December into next January", follow({2024, 12, Qt::Monday}, 48), "5.1.2025 13");
        row("January into last December", follow({2025, 1, Qt::Monday}, 7), "30.12.2024 42");
        // A move past year 9999, or back before year 100, is refused rather than clamped. The
        // other direction from the same month still works.
        row("past 9999 refused", follow({9999, 12, Qt::Monday}, 48), "refused");
        row("9999 back to November", follow({9999, 12, Qt::Monday}, 7), "29.11.9999 42");
        row("before 0100 refused", follow({100, 1, Qt::Sunday}, 7), "refused");
        row("0100 on to February", follow({100, 1, Qt::Sunday}, 48), "6.2.100 13");
        row("no cell", follow({2025, 1, Qt::Monday}, 0), "refused");
        // Values 1 to 7 come out one lower, with 1 wrapping to 7. The out-of-range 0 and 8 give
        // the fallback instead: Monday (1) or Tuesday (2).
        row("first day 1, 7, 0 and 8", QStringLiteral("%1 %2 %3 %4").arg(EffectiveFirstDay(1, Qt::Monday))
            .arg(EffectiveFirstDay(7, Qt::Monday)).arg(EffectiveFirstDay(0, Qt::Monday))
            .arg(EffectiveFirstDay(8, Qt::Tuesday)), "7 6 1 2");
        // Eleven captions: five years on either side of the given one.
        row("year captions", YearCaptions(2025).join(' '), "2020 2021 2022 2023 2024 2025 2026 2027 2028 2029 2030");
        // Menu items count from 1, with item 6 being the given year. So item 7 of 9999 and item 5
        // of 100 fall outside and give no year, which value_or prints as 0.
        row("year items at the ends", QStringLiteral("%1 %2 %3").arg(YearOfMenuItem(9999, 6).value_or(0))
            .arg(YearOfMenuItem(9999, 7).value_or(0)).arg(YearOfMenuItem(100, 5).value_or(0)), "9999 0 0");
        // Size, BorderStyle, LineStyle, month, weekdays, week column.
        const LayoutSettings full{144, 150, 1, 1, true, true, false}, bare{140, 108, 0, 1, false, false, false};
        row("hit: first row, second column", hit(full, 22, 40), "8");
        row("hit: line between cells, the right one", hit(full, 42, 40), "9");
        row("hit: last pixel of cell 48", hit(full, 141, 147), "48");
        row("hit: right edge of the last column", hit(full, 142, 147), "0");
        row("hit: weekday row", hit(full, 10, 39), "0");
        // With no border, header or weekday row, 140 wide over 7 columns makes cells 20 wide, and
        // 108 high over 6 rows makes them 18 high. So the two corner pixels hit the first and the
        // last cell.
        row("hit: all off, b 0, the cells fill the control", hit(bare, 0, 0) + ' ' + hit(bare, 139, 107), "7 48");
        // When the cells would have no width or no height, every point misses.
        row("hit: cells 0 wide, cells 0 high", hit({10, 150, 1, 1, false, false, false}, 2, 50) + ' '
            + hit({144, 43, 1, 1, true, true, false}, 10, 40), "0 0");
        row("hit: cells of negative width", hit({0, 150, 1, 1, true, true, true}, 23, 45), "0");
        const GridLayout weeks = MakeLayout({168, 150, 1, 3, true, true, true});
        const GridLayout noMonth = MakeLayout({145, 131, 3, 1, false, true, true});
        const HeaderRegions header = MonthYearRegions(144, 2, 81, 40, 30);
        row("boxes with the week column", box(CellRect(weeks, 8)) + ' ' + box(WeekNumberRect(weeks, 6)) + ' '
            + box(NextMonthButtonRect(weeks)), "46,40 20x18 2,130 25x17 149,4 15x15");
        row("boxes without the header", box(WeekCornerRect(noMonth)) + ' ' + box(WeekDayRect(noMonth, 7)),
            "1,1 24x19 127,1 17x19");
        row("month and year regions", box(header.month) + ' ' + box(header.year), "30,2 40x19 80,2 30x19");
    }

    // Each row's value is computed while the data is built. This slot only compares it, so a
    // failure is reported under the row's name.
    void rules()
    {
        QFETCH(QString, got);
        QTEST(got, "expected");
    }
};

QTEST_GUILESS_MAIN(TestCalendarGrid)
#include "tst_calendargrid.moc"
