/*
 * Pure calendar arithmetic: cell numbering, the date in each cell, month stepping, week numbers,
 * the year menu and the geometry of every box. All dates come from DaysBeforeFirst, which puts the
 * 1st at cell 7 plus 1 to 7; each cell's date is the 1st shifted by its distance from that cell.
 * Geometry starts with MakeLayout, whose border, header, week column and cell sizes feed CellRect,
 * on which the other boxes and the hit test build. The functions keep no state, so the caller
 * passes the month or layout each time.
 */
#include "calendargrid.h"

namespace CalendarGrid {

namespace {

// Height in pixels of the month header and of the weekday row; each one shown adds this to the
// layout's h.
constexpr int HeaderRow = 19;
// Width in pixels of the week-number column when it is shown.
constexpr int WeekColumn = 24;

bool IsCell(int cell)
{
    return cell >= FirstCell && cell <= LastCell;
}

// Place of a weekday in a week starting on firstDay, 0-6.
int PlaceInWeek(int dayOfWeek, Qt::DayOfWeek firstDay)
{
    // Adding 7 keeps the operand non-negative: Sunday (7) in a Monday week gives (7-1+7)%7 = 6,
    // and Monday (1) in a Sunday week gives (1-7+7)%7 = 1.
    return (dayOfWeek - firstDay + 7) % 7;
}

// Days of the previous month before the 1st: 1-7, never 0, so that row 1
// always shows some of them.
int DaysBeforeFirst(const QDate &first, Qt::DayOfWeek firstDay)
{
    const int place = PlaceInWeek(first.dayOfWeek(), firstDay);
    // A 1st on the first day would give 0; 7 pushes it to row 2, so its cell is 14.
    return place == 0 ? 7 : place;
}

QRect HalfOpen(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

bool IsYearInRange(int year)
{
    return year >= MinYear && year <= MaxYear;
}

Qt::DayOfWeek EffectiveFirstDay(int firstDayOfWeek, Qt::DayOfWeek systemFirstDay)
{
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7)
        return systemFirstDay;
    // Stored values count from Sunday, Qt's from Monday.
    return firstDayOfWeek == 1 ? Qt::Sunday : Qt::DayOfWeek(firstDayOfWeek - 1);
}

Qt::DayOfWeek WeekDayOfColumn(Qt::DayOfWeek firstDay, int column)
{
    // Shifts the first day by column - 1 and wraps within 1-7; with Saturday (6) first, column 3
    // gives (5+2)%7+1 = Monday.
    return Qt::DayOfWeek((firstDay - 1 + column - 1) % 7 + 1);
}

int DaysInMonth(int year, int month)
{
    const QDate first(year, month, 1);
    // QDate rejects a month outside 1-12, so validity decides the 0.
    return first.isValid() ? first.daysInMonth() : 0;
}

int CellIndex(int row, int column)
{
    // For example, row 2, column 3 gives 7 + 3 + 6 = 16.
    return (row - 1) * 7 + column + 6;
}

RowCol CellRowCol(int cell)
{
    if (!IsCell(cell))
        return {0, 0};
    // Cell 7 becomes k = 1, so k - 1 splits into row and column from 0. Cell 16 gives k = 10,
    // which is row 2, column 3.
    const int k = cell - 6;
    return {(k - 1) / 7 + 1, (k - 1) % 7 + 1};
}

QDate CellDate(const GridMonth &m, int cell)
{
    const QDate first(m.year, m.month, 1);
    if (!IsCell(cell) || !first.isValid())
        return QDate();
    // For a month whose 1st has place 2, cell 7 shows the 1st minus 2 days, and each later cell
    // shows one day more.
    return first.addDays(cell - FirstCell - DaysBeforeFirst(first, m.firstDay));
}

int DayOfCell(const GridMonth &m, int cell)
{
    const QDate date = CellDate(m, cell);
    return date.isValid() ? date.day() : 0;
}

CellRange MonthCellRange(const GridMonth &m)
{
    const QDate first(m.year, m.month, 1);
    if (!first.isValid())
        return {NoCell, NoCell};
    // For example, a 30-day month with 3 days before its 1st runs from cell 10 to cell 39.
    const int firstCell = FirstCell + DaysBeforeFirst(first, m.firstDay);
    return {firstCell, firstCell + first.daysInMonth() - 1};
}

bool IsCellInMonth(const GridMonth &m, int cell)
{
    const CellRange range = MonthCellRange(m);
    return range.first != NoCell && cell >= range.first && cell <= range.last;
}

int CellOfDay(const GridMonth &m, int day)
{
    // A month outside 1-12 has 0 days, so it refuses every day.
    if (day < 1 || day > DaysInMonth(m.year, m.month))
        return NoCell;
    return MonthCellRange(m).first + day - 1;
}

std::optional<GridMonth> NeighbourMonth(const GridMonth &m, int step)
{
    // Counting months from year 0 lets a step cross the year's end: December 2025 + 1 gives index
    // 24312, which is January 2026.
    const int index = m.year * 12 + (m.month - 1) + step;
    const GridMonth next{index / 12, index % 12 + 1, m.firstDay};
    if (!IsYearInRange(next.year))
        return std::nullopt;
    return next;
}

std::optional<Selection> FollowCellToMonth(const GridMonth &m, int cell)
{
    const int day = DayOfCell(m, cell);
    if (day == 0)
        return std::nullopt;
    if (IsCellInMonth(m, cell))
        return Selection{m.year, m.month, day, cell};
    // A month's 1st lies at cell 14 at most, so a foreign cell below 15 is the previous month's
    // end and any later one is the next month's start.
    const std::optional<GridMonth> shown = NeighbourMonth(m, cell >= 15 ? 1 : -1);
    if (!shown)
        return std::nullopt;
    // The same day is looked up in the shown month to find the cell it holds there.
    return Selection{shown->year, shown->month, day, CellOfDay(*shown, day)};
}

int WeekNumber(const QDate &date, Qt::DayOfWeek firstDay)
{
    const int newYearPlace = PlaceInWeek(QDate(date.year(), 1, 1).dayOfWeek(), firstDay);
    // With 1 January on a Wednesday in a Monday week (place 2), 5 January gives (4+2)/7+1 = 1 and
    // 6 January gives 2.
    return (date.dayOfYear() - 1 + newYearPlace) / 7 + 1;
}

int WeekNumberOfRow(const GridMonth &m, int row)
{
    // Column 7 holds the row's last date. A row outside 1-6 gives 0 whatever that cell computes
    // to.
    const QDate last = CellDate(m, CellIndex(row, 7));
    return row >= 1 && row <= 6 && last.isValid() ? WeekNumber(last, m.firstDay) : 0;
}

QStringList YearCaptions(int shownYear)
{
    QStringList captions;
    for (int item = 1; item <= 11; ++item)
        captions << QString::number(shownYear + item - 6);
    return captions;
}

std::optional<int> YearOfMenuItem(int shownYear, int item)
{
    // Uses the same offset as YearCaptions, so an item's caption and the year it picks always
    // agree.
    const int year = shownYear + item - 6;
    if (item < 1 || item > 11 || !IsYearInRange(year))
        return std::nullopt;
    return year;
}

int BorderWidth(int borderStyle)
{
    switch (borderStyle) {
    case 1:
    case 2:
    case 5:
        return 2;
    case 3:
    case 4:
    case 6:
        return 1;
    default:
        return 0;
    }
}

GridLayout MakeLayout(const LayoutSettings &settings)
{
    GridLayout l{settings, BorderWidth(settings.borderStyle), 0, 0, 0, 0};
    l.h = (settings.showMonth ? HeaderRow : 0) + (settings.showWeekDays ? HeaderRow : 0);
    l.w = settings.showWeekNumber ? WeekColumn : 0;
    // C++ division cuts toward zero, as the cell size wants for small controls.
    l.cw = (settings.width - (2 * l.b + l.w)) / 7;
    // For example, a 200 by 162 control with border 2 and both headers has ch = (162 - 4 - 38) / 6
    // = 20.
    l.ch = (settings.height - (2 * l.b + l.h)) / 6;
    return l;
}

QRect CellRect(const GridLayout &l, int cell)
{
    if (!IsCell(cell))
        return QRect();
    const RowCol rc = CellRowCol(cell);
    // Cell 16 (row 2, column 3) starts at b + w + 2 * cw, after the border and the week column.
    const int left = l.b + l.w + (rc.column - 1) * l.cw;
    const int top = l.b + l.h + (rc.row - 1) * l.ch;
    return HalfOpen(left, top, left + l.cw, top + l.ch);
}

QRect WeekDayRect(const GridLayout &l, int column)
{
    if (column < 1 || column > 7)
        return QRect();
    // Takes its left edge and width from the row-1 cell of that column, between the month header
    // and the cells.
    const QRect cell = CellRect(l, CellIndex(1, column));
    const int top = l.b + (l.settings.showMonth ? HeaderRow : 0);
    return HalfOpen(cell.x(), top, cell.x() + cell.width(), l.b + l.h);
}

QRect MonthHeaderRect(const GridLayout &l)
{
    return HalfOpen(l.b, l.b, l.settings.width - l.b, l.b + HeaderRow);
}

QRect PrevMonthButtonRect(const GridLayout &l)
{
    // The arrow buttons are 15-pixel squares set 2 pixels in from the header's corners.
    return HalfOpen(l.b + 2, l.b + 2, l.b + 17, l.b + 17);
}

QRect NextMonthButtonRect(const GridLayout &l)
{
    const int right = l.settings.width - l.b;
    return HalfOpen(right - 17, l.b + 2, right - 2, l.b + 17);
}

// With flat lines each box is one pixel wider so that its frame meets the
// first column's, and row 6 stops one short of the bottom border.
QRect WeekNumberRect(const GridLayout &l, int row)
{
    if (row < 1 || row > 6)
        return QRect();
    const bool flat = l.settings.lineStyle == 3;
    const int right = l.b + WeekColumn + (flat ? 1 : 0);
    const int bottom = l.b + l.h + row * l.ch - (flat && row == 6 ? 1 : 0);
    return HalfOpen(l.b, l.b + l.h + (row - 1) * l.ch, right, bottom);
}

QRect WeekCornerRect(const GridLayout &l)
{
    // Flat lines widen the corner by one pixel, as they do the week boxes.
    const int right = l.b + WeekColumn + (l.settings.lineStyle == 3 ? 1 : 0);
    return HalfOpen(l.b, l.b + (l.settings.showMonth ? HeaderRow : 0), right, l.b + l.h);
}

int HitTestCell(const GridLayout &l, int x, int y)
{
    // Compared by hand: QRect::contains() takes a box of negative size as
    // its mirror image, and a control smaller than its headers has such cells.
    for (int cell = FirstCell; cell <= LastCell; ++cell) {
        const QRect r = CellRect(l, cell);
        if (x >= r.x() && x < r.x() + r.width() && y >= r.y() && y < r.y() + r.height())
            return cell;
    }
    return NoCell;
}

HeaderRegions MonthYearRegions(int width, int b, int headerTextWidth, int monthNameWidth,
                               int yearWidth)
{
    // For width 200, b 2 and text 80 wide: the centre is 98, the month starts at 58 and the year
    // ends at 138.
    const int c = (width - 2 * b) / 2;
    const int half = headerTextWidth / 2;
    return {HalfOpen(c - half, b, c - half + monthNameWidth, b + HeaderRow),
            HalfOpen(c + half - yearWidth, b, c + half, b + HeaderRow)};
}

} // namespace CalendarGrid
