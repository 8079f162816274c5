#pragma once

#include <QDate>
#include <QRect>
#include <QStringList>

#include <optional>

// The month calendar's arithmetic without any widget: which date each of the
// 42 day cells shows for a month and a first day of the week, where the arrow
// keys and a click on a neighbouring month's day lead, the week number of each
// row, the year menu, and where every box of the control lies for a size. The
// control keeps its state and asks these functions; they keep none.
//
// Conventions: cells are numbered 7 to 48 row by row (7 top left, 13 top
// right, 48 bottom right); rows 1-6 and columns 1-7 count from 1; 0 is no
// cell. Every rectangle is half-open, QRect(left, top, right - left,
// bottom - top): its right and bottom edge lie outside it, as QPainter fills
// it. Take right and bottom as x() + width() and y() + height(); a width or
// height of 0 or less is an empty box.
namespace CalendarGrid {

constexpr int NoCell = 0;
constexpr int FirstCell = 7;
constexpr int LastCell = 48;

// The calendar selects dates from 01.01.0100 to 31.12.9999 only; a step that
// would leave them is refused.
constexpr int MinYear = 100;
constexpr int MaxYear = 9999;
bool IsYearInRange(int year);

// A shown month, and the weekday each row starts with.
struct GridMonth
{
    int year;
    int month; // 1-12
    Qt::DayOfWeek firstDay;
};

// The stored first day of the week (1 Sunday, 2 Monday ... 7 Saturday) as a
// weekday; 0 and any value outside 1-7 give the system's first day.
Qt::DayOfWeek EffectiveFirstDay(int firstDayOfWeek, Qt::DayOfWeek systemFirstDay);

// The weekday in column 1-7, for the weekday row's names.
Qt::DayOfWeek WeekDayOfColumn(Qt::DayOfWeek firstDay, int column);

// 28 to 31; 0 for a month outside 1-12.
int DaysInMonth(int year, int month);

// (row - 1) * 7 + column + 6 without checks: column 0 gives the last cell of
// the row above, column 8 the first cell of the row below, as the arrow keys
// want. A result outside 7-48 is no cell.
int CellIndex(int row, int column);

struct RowCol
{
    int row;
    int column;
};
// {0, 0} for no cell.
RowCol CellRowCol(int cell);

// The 42 cells show 42 consecutive dates. A month whose 1st is the first day
// of the week starts in row 2, so row 1 always holds the previous month's end.
// Invalid for no cell or a month outside 1-12.
QDate CellDate(const GridMonth &m, int cell);
// The day of the month of CellDate, neighbouring months included; 0 for no cell.
int DayOfCell(const GridMonth &m, int cell);

struct CellRange
{
    int first; // cell of the 1st
    int last;  // cell of the month's last day
};
CellRange MonthCellRange(const GridMonth &m);
bool IsCellInMonth(const GridMonth &m, int cell);
// 0 when the month has no such day.
int CellOfDay(const GridMonth &m, int day);

// The month before (step -1) or after (step 1), across the year's end; none
// when it lies outside the years the calendar allows.
std::optional<GridMonth> NeighbourMonth(const GridMonth &m, int step);

struct Selection
{
    int year;
    int month;
    int day;
    int cell; // in the month of year and month
};
// Where the selection goes when the active cell moves to `cell`: its day, and
// the month shown after it. A neighbouring month's cell shows the next month
// from cell 15 on and the previous one below it. None for no cell or a month
// outside the allowed years; the caller then changes nothing.
std::optional<Selection> FollowCellToMonth(const GridMonth &m, int cell);

// Weeks start on firstDay and the week holding 1 January is week 1: (day of
// year - 1 + place of 1 January in its week, 0-6) / 7 + 1.
int WeekNumber(const QDate &date, Qt::DayOfWeek firstDay);
// The number row 1-6 shows: that of the row's last date, so the row across
// New Year shows 1 in December too.
int WeekNumberOfRow(const GridMonth &m, int row);

// Captions of year menu items 1-11: shownYear - 5 to shownYear + 5, digits only.
QStringList YearCaptions(int shownYear);
// The year item 1-11 picks; none outside the allowed years.
std::optional<int> YearOfMenuItem(int shownYear, int item);

// 2 for BorderStyle 1, 2 and 5; 1 for 3, 4 and 6; 0 for 0 and anything else.
int BorderWidth(int borderStyle);

struct LayoutSettings
{
    int width;  // the control's inner size in pixels
    int height;
    int borderStyle;
    int lineStyle;
    bool showMonth;
    bool showWeekDays;
    bool showWeekNumber;
};

// The sizes every box is made of: border b, header rows h (0, 19 or 38),
// week column w (0 or 24), cell width cw and height ch (cut toward zero, so a
// control too small for its headers has cells of 0 or less).
struct GridLayout
{
    LayoutSettings settings;
    int b;
    int h;
    int w;
    int cw;
    int ch;
};
GridLayout MakeLayout(const LayoutSettings &settings);

// Boxes whatever the Show settings say; whether one is drawn or reacts is the
// control's business. Columns 1-7, rows 1-6; an empty box for others.
QRect CellRect(const GridLayout &l, int cell);
QRect WeekDayRect(const GridLayout &l, int column);
QRect MonthHeaderRect(const GridLayout &l);
QRect PrevMonthButtonRect(const GridLayout &l);
QRect NextMonthButtonRect(const GridLayout &l);
QRect WeekNumberRect(const GridLayout &l, int row);
QRect WeekCornerRect(const GridLayout &l);

// The cell under a point, 0 for none (border, headers, week column, or cells
// of no size).
int HitTestCell(const GridLayout &l, int x, int y);

// Where a release opens the month and the year menu: the header text ("Март
// 2025") centred on (width - 2b) / 2, the month name at its left end and the
// year at its right, from y = b to b + 19. Widths in whole pixels, measured by
// the caller in the bold day font.
struct HeaderRegions
{
    QRect month;
    QRect year;
};
HeaderRegions MonthYearRegions(int width, int b, int headerTextWidth, int monthNameWidth,
                               int yearWidth);

} // namespace CalendarGrid
