/*
 * Shows a month as a grid of day cells and keeps the shown year and month, the active day and that
 * day's cell. The cell is recomputed through the CalendarGrid helpers whenever the date or the
 * first day of the week changes. Arrow keys and left releases end in moveToCell, the month arrows
 * and month menu in mnuMonth_Click, and the year menu in mnuYear_Click; each updates those fields,
 * the menu checks and the date text, then raises Change. The setters report each accepted change
 * through propertyChanged, and most of them redraw. ReadProperties and WriteProperties use the
 * same names and defaults, and UserControl_Resize trims the control so the grid stays a whole
 * number of cells.
 */
#include "monthcalendar.h"
#include "environment/regional.h"
#include "eventargs.h"
#include "propertystore.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QtMath>

using namespace CalendarGrid;

namespace {

// HeaderRow is the height, in pixels, of the month row and of the weekday row; WeekColumn is the
// width of the week-number column. Turning one on or off grows or shrinks the control by that
// much.
constexpr int HeaderRow = 19;
constexpr int WeekColumn = 24;

// Half-open, and empty when a side is 0 or less (QRect::contains would take
// a negative box as its mirror image).
bool inside(const QRect &r, int x, int y)
{
    return x >= r.x() && x < r.x() + r.width() && y >= r.y() && y < r.y() + r.height();
}

// Today's date as regional text, which is also the stored default of ActiveDate on both read and
// write.
QString today()
{
    return Regional::DateToText(QDate::currentDate());
}

} // namespace

MonthCalendar::MonthCalendar(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The menus must exist first, because InitProperties checks a month item and captions the year
    // items.
    UserControl_Initialize();
    UserControl_InitProperties();
}

MonthCalendar::~MonthCalendar()
{
    UserControl_Terminate();
}

// The menus, with each item's handler.
void MonthCalendar::UserControl_Initialize()
{
    mnuMonths = new QMenu(QStringLiteral("Months"), this);
    mnuMonths->setObjectName(QStringLiteral("mnuMonths"));
    // Items run from 1, so an item's index is its month number, which mnuMonth_Click shows as it
    // stands.
    for (int i = 1; i <= 12; ++i) {
        // Nominative: a menu names the month on its own ("Март", not "марта").
        mnuMonth[i] = mnuMonths->addAction(Regional::MonthName(i));
        mnuMonth[i]->setObjectName(QStringLiteral("mnuMonth_%1").arg(i));
        mnuMonth[i]->setCheckable(true);
        connect(mnuMonth[i], &QAction::triggered, this, [this, i] { mnuMonth_Click(i); });
    }
    mnuYears = new QMenu(QStringLiteral("Years"), this);
    mnuYears->setObjectName(QStringLiteral("mnuYears"));
    // FillYearMenu sets the captions from YearCaptions, and YearOfMenuItem turns an item's index
    // back into a year.
    for (int i = 1; i <= 11; ++i) {
        mnuYear[i] = mnuYears->addAction(QString());
        mnuYear[i]->setObjectName(QStringLiteral("mnuYear_%1").arg(i));
        connect(mnuYear[i], &QAction::triggered, this, [this, i] { mnuYear_Click(i); });
    }
    // The middle item is the shown year, always checked.
    mnuYear[6]->setCheckable(true);
    mnuYear[6]->setChecked(true);
}

// A new instance. Unlike a loaded one it is not subclassed; it still gets its
// active cell and year menu, or its first arrow key would start from no cell.
void MonthCalendar::UserControl_InitProperties()
{
    m_dateText = today();
    // Both extra fonts start as the widget font made bold.
    m_activeDayFont = font();
    m_activeDayFont.setBold(true);
    m_monthNameFont = m_activeDayFont;
    takeDate(QDate::currentDate());
    CheckMonthMenu();
    FillYearMenu();
    // Set last: DrawCalendar returns at once until the calendar is ready, so the calls above draw
    // nothing.
    m_isReady = true;
}

void MonthCalendar::UserControl_Terminate()
{
    m_engine.sc_UnSubclassAll();
    // A host deleting the calendar from a menu pick: the menu is still inside
    // its own event loop and must outlive it.
    if (m_runningMenu) {
        m_runningMenu->setParent(nullptr, m_runningMenu->windowFlags());
        m_runningMenu->deleteLater();
    }
    m_runMode = false;
    m_isReady = false;
}

void MonthCalendar::ReadProperties(PropertyStore &store)
{
    // Stored fonts default to the parent's font, or to the application's font when there is no
    // parent; WriteProperties compares against the same font.
    const QFont container = containerFont();
    QWidget::setFont(store.read(QStringLiteral("Font"), container).toFont());
    m_activeDayFont = store.read(QStringLiteral("ActiveDayFont"), container).toFont();
    m_monthNameFont = store.read(QStringLiteral("MonthNameFont"), container).toFont();
    // Boldness is stored apart and applied after the font, so it wins over the stored font's own
    // weight.
    m_activeDayFont.setBold(store.read(QStringLiteral("SelFontBold"), true).toBool());
    m_monthNameFont.setBold(store.read(QStringLiteral("HdrFontBold"), true).toBool());
    // Read as a date here: a date stored under other regional settings, or
    // anything else this machine cannot read, gives today.
    QDate date = Regional::TextToDate(store.read(QStringLiteral("ActiveDate"), today()).toString());
    // A readable date whose year fails IsYearInRange also falls back to today, just as
    // setActiveDate would refuse it.
    if (!date.isValid() || !IsYearInRange(date.year()))
        date = QDate::currentDate();
    // The text is rebuilt from the parsed date, so what is held and written again is in this
    // machine's format.
    m_dateText = Regional::DateToText(date);
    m_lineStyle = store.read(QStringLiteral("LineStyle"), 1).toInt();
    m_borderStyle = store.read(QStringLiteral("BorderStyle"), 1).toInt();
    m_focusStyle = store.read(QStringLiteral("FocusStyle"), 1).toInt();
    m_firstDayOfWeek = store.read(QStringLiteral("FirstDayOfWeek"), 0).toInt();
    m_lineColor = store.read(QStringLiteral("LineColor"), SystemColor::ButtonShadow).toColor();
    m_borderColor = store.read(QStringLiteral("BorderColor"), SystemColor::ButtonShadow).toColor();
    m_headerBackColor = store.read(QStringLiteral("HeaderBackColor"), SystemColor::ButtonShadow).toColor();
    m_headerForeColor = store.read(QStringLiteral("HeaderForeColor"), SystemColor::ButtonHighlight).toColor();
    m_daysBackColor = store.read(QStringLiteral("DaysBackColor"), SystemColor::Window).toColor();
    m_daysForeColor = store.read(QStringLiteral("DaysForeColor"), SystemColor::WindowText).toColor();
    m_outDaysBackColor = store.read(QStringLiteral("OutDaysBackColor"), SystemColor::ButtonFace).toColor();
    m_outDaysForeColor = store.read(QStringLiteral("OutDaysForeColor"), SystemColor::GrayText).toColor();
    m_activeDayForeColor = store.read(QStringLiteral("ActiveDayForeColor"), SystemColor::Highlight).toColor();
    m_showMonth = store.read(QStringLiteral("ShowMonth"), true).toBool();
    m_showWeekDays = store.read(QStringLiteral("ShowWeekDays"), true).toBool();
    m_monthChangeButtons = store.read(QStringLiteral("MonthChangeButtons"), true).toBool();
    m_showWeekNumber = store.read(QStringLiteral("ShowWeekNumber"), false).toBool();

    takeDate(date);
    CheckMonthMenu();
    m_isReady = true;
    // There is no form designer: a loaded calendar always runs in a program.
    const bool subclassed = m_runMode;
    m_runMode = true;
    FillYearMenu();
    DrawCalendar();
    if (subclassed)
        return;
    m_engine.sc_Subclass(this, 0, 1, nullptr, true);
    // Each message comes after its default handling; WindowProcHook ignores the before calls and
    // redraws on a colour or theme change.
    for (const qint32 msg : {SubclassEngine::WM_THEMECHANGED, SubclassEngine::WM_SYSCOLORCHANGE,
                             SubclassEngine::WM_INITMENUPOPUP, SubclassEngine::WM_DRAWITEM,
                             SubclassEngine::WM_MEASUREITEM})
        m_engine.sc_AddMsg(this, msg, SubclassEngine::MSG_AFTER);
}

void MonthCalendar::WriteProperties(PropertyStore &store) const
{
    const QFont container = containerFont();
    store.write(QStringLiteral("Font"), font(), container);
    store.write(QStringLiteral("ActiveDayFont"), m_activeDayFont, container);
    store.write(QStringLiteral("MonthNameFont"), m_monthNameFont, container);
    store.write(QStringLiteral("SelFontBold"), m_activeDayFont.bold(), true);
    store.write(QStringLiteral("HdrFontBold"), m_monthNameFont.bold(), true);
    // Today's text is the default, so a calendar showing today stores no date and opens on
    // whatever day it is next loaded.
    store.write(QStringLiteral("ActiveDate"), m_dateText, today());
    store.write(QStringLiteral("LineStyle"), m_lineStyle, 1);
    store.write(QStringLiteral("BorderStyle"), m_borderStyle, 1);
    store.write(QStringLiteral("FocusStyle"), m_focusStyle, 1);
    store.write(QStringLiteral("FirstDayOfWeek"), m_firstDayOfWeek, 0);
    store.write(QStringLiteral("LineColor"), m_lineColor, SystemColor::ButtonShadow);
    store.write(QStringLiteral("BorderColor"), m_borderColor, SystemColor::ButtonShadow);
    store.write(QStringLiteral("HeaderBackColor"), m_headerBackColor, SystemColor::ButtonShadow);
    store.write(QStringLiteral("HeaderForeColor"), m_headerForeColor, SystemColor::ButtonHighlight);
    store.write(QStringLiteral("DaysBackColor"), m_daysBackColor, SystemColor::Window);
    store.write(QStringLiteral("DaysForeColor"), m_daysForeColor, SystemColor::WindowText);
    store.write(QStringLiteral("OutDaysBackColor"), m_outDaysBackColor, SystemColor::ButtonFace);
    store.write(QStringLiteral("OutDaysForeColor"), m_outDaysForeColor, SystemColor::GrayText);
    store.write(QStringLiteral("ActiveDayForeColor"), m_activeDayForeColor, SystemColor::Highlight);
    store.write(QStringLiteral("ShowMonth"), m_showMonth, true);
    store.write(QStringLiteral("ShowWeekDays"), m_showWeekDays, true);
    store.write(QStringLiteral("MonthChangeButtons"), m_monthChangeButtons, true);
    store.write(QStringLiteral("ShowWeekNumber"), m_showWeekNumber, false);
}

QString MonthCalendar::ControlVersion() const
{
    return QStringLiteral("0.9 RC1");
}

bool MonthCalendar::Enabled() const
{
    return isEnabled();
}

void MonthCalendar::setEnabled(bool value)
{
    QWidget::setEnabled(value);
    markChanged("Enabled");
    DrawCalendar();
}

void MonthCalendar::setShowMonth(bool value)
{
    // changed keeps a repeated setting from growing the control twice. For example, hiding the
    // month row shrinks the height by 19, and the resize snaps again.
    const bool changed = value != m_showMonth;
    m_showMonth = value;
    markChanged("ShowMonth");
    UserControl_Resize();
    if (changed)
        changeSize(0, value ? HeaderRow : -HeaderRow);
}

void MonthCalendar::setShowWeekDays(bool value)
{
    const bool changed = value != m_showWeekDays;
    m_showWeekDays = value;
    markChanged("ShowWeekDays");
    UserControl_Resize();
    if (changed)
        changeSize(0, value ? HeaderRow : -HeaderRow);
}

void MonthCalendar::setMonthChangeButtons(bool value)
{
    m_monthChangeButtons = value;
    markChanged("MonthChangeButtons");
    // The arrow buttons count only while the month row shows, so a hidden row needs no redraw.
    if (m_showMonth)
        DrawCalendar();
}

void MonthCalendar::setShowWeekNumber(bool value)
{
    const bool changed = value != m_showWeekNumber;
    m_showWeekNumber = value;
    markChanged("ShowWeekNumber");
    // Showing week numbers widens the control by 24 pixels, and hiding them narrows it by the same
    // amount.
    if (changed)
        changeSize(value ? WeekColumn : -WeekColumn, 0);
}

void MonthCalendar::setActiveDate(const QString &dateText)
{
    const QDate date = Regional::TextToDate(dateText);
    // Unreadable text or a year outside the range is ignored: nothing changes and no
    // propertyChanged is raised.
    if (!date.isValid() || !IsYearInRange(date.year()))
        return;
    m_dateText = Regional::DateToText(date);
    takeDate(date);
    markChanged("ActiveDate");
    FillYearMenu();
    CheckMonthMenu();
    // No Change is raised here; only keys, left clicks and menu picks raise it.
    DrawCalendar();
}

QDate MonthCalendar::date() const
{
    // The menu handlers clamp m_activeDay to the shown month before this is read, so a month
    // switch still yields a real date.
    return QDate(m_shownYear, m_shownMonth, m_activeDay);
}

void MonthCalendar::setLineStyle(int value)
{
    m_lineStyle = value;
    markChanged("LineStyle");
    DrawCalendar();
}

// The outer size follows the border, so the cells keep their size.
void MonthCalendar::setBorderStyle(int value)
{
    // The growth is twice the width change, one border on each side: if BorderWidth goes from 1 to
    // 2, the control grows 2 pixels each way. m_inResize keeps the resize events from snapping,
    // and the single UserControl_Resize call below does the snapping instead.
    const int grow = 2 * (BorderWidth(value) - BorderWidth(m_borderStyle));
    m_borderStyle = value;
    markChanged("BorderStyle");
    if (grow != 0) {
        m_inResize = true;
        changeSize(grow, grow);
        m_inResize = false;
    }
    UserControl_Resize();
}

void MonthCalendar::setFocusStyle(int value)
{
    m_focusStyle = value;
    markChanged("FocusStyle");
    // The focus look is redrawn only once ReadProperties has set m_runMode.
    if (m_runMode)
        DrawCalendar();
}

void MonthCalendar::setFirstDayOfWeek(int value)
{
    m_firstDayOfWeek = value;
    markChanged("FirstDayOfWeek");
    // The active day keeps its date, and its cell moves to wherever the new first day puts it.
    followFirstDay();
    DrawCalendar();
}

void MonthCalendar::setColour(OleColor &field, OleColor value, const char *name)
{
    // Shared by every colour setter: it stores the field, reports its property name, then redraws.
    field = value;
    markChanged(name);
    DrawCalendar();
}

void MonthCalendar::setLineColor(OleColor value)
{
    setColour(m_lineColor, value, "LineColor");
}

void MonthCalendar::setBorderColor(OleColor value)
{
    setColour(m_borderColor, value, "BorderColor");
}

void MonthCalendar::setHeaderBackColor(OleColor value)
{
    setColour(m_headerBackColor, value, "HeaderBackColor");
}

void MonthCalendar::setHeaderForeColor(OleColor value)
{
    setColour(m_headerForeColor, value, "HeaderForeColor");
}

void MonthCalendar::setDaysBackColor(OleColor value)
{
    setColour(m_daysBackColor, value, "DaysBackColor");
}

void MonthCalendar::setDaysForeColor(OleColor value)
{
    setColour(m_daysForeColor, value, "DaysForeColor");
}

void MonthCalendar::setOutDaysBackColor(OleColor value)
{
    setColour(m_outDaysBackColor, value, "OutDaysBackColor");
}

void MonthCalendar::setOutDaysForeColor(OleColor value)
{
    setColour(m_outDaysForeColor, value, "OutDaysForeColor");
}

void MonthCalendar::setActiveDayForeColor(OleColor value)
{
    setColour(m_activeDayForeColor, value, "ActiveDayForeColor");
}

void MonthCalendar::setActiveDayFont(const QFont &value)
{
    m_activeDayFont = value;
    markChanged("ActiveDayFont");
    DrawCalendar();
}

void MonthCalendar::setMonthNameFont(const QFont &value)
{
    m_monthNameFont = value;
    markChanged("MonthNameFont");
    DrawCalendar();
}

QFont MonthCalendar::Font() const
{
    return font();
}

void MonthCalendar::setFont(const QFont &value)
{
    QWidget::setFont(value);
    markChanged("Font");
    DrawCalendar();
}

void MonthCalendar::AboutBox()
{
    const QStringList lines = {
        QStringLiteral("ucCalendar Control ") + ControlVersion(),
        QString(),
        QStringLiteral("A simple month calendar that needs nothing besides itself,"),
        QStringLiteral("with a look of your choosing and the usual keys and mouse."),
        QString(),
        QStringLiteral("Written for the court office's outgoing mail programs"),
        QStringLiteral("by the developers of those programs."),
        QString(),
        QStringLiteral("This control and its source may be used, copied, changed"),
        QStringLiteral("and passed on freely, in whole or in part, at no charge."),
        QStringLiteral("It is provided as it is, without any warranty, express or implied;"),
        QStringLiteral("its authors are not liable for any loss or damage"),
        QStringLiteral("that its use may cause."),
    };
    MsgBox(lines.join(QLatin1Char('\n')), vbOKOnly, QStringLiteral("About ucCalendar"));
}

void MonthCalendar::Refresh()
{
    DrawCalendar();
}

void MonthCalendar::keyPressEvent(QKeyEvent *event)
{
    // The arrow codes run from 37 to 40, so the range test below keeps exactly the four arrows,
    // and an unknown key's 0 fails it too.
    const EventArgs::Key key = EventArgs::key(event);
    // Other keys go on to the host (the pop-up's Escape, say).
    if (key.KeyCode < EventArgs::vbKeyLeft || key.KeyCode > EventArgs::vbKeyDown) {
        event->ignore();
        return;
    }
    UserControl_KeyDown(key.KeyCode, key.Shift);
}

void MonthCalendar::mousePressEvent(QMouseEvent *event)
{
    const EventArgs::Mouse m = EventArgs::mouse(event);
    // A press only records itself; the calendar acts on the release.
    UserControl_MouseDown(m.Button, m.Shift, m.X, m.Y);
}

void MonthCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    const EventArgs::Mouse m = EventArgs::mouse(event);
    UserControl_MouseUp(m.Button, m.Shift, m.X, m.Y);
}

// The calendar's own menu takes the focus for as long as it is open: that is
// no leaving, and its closing no entering.
void MonthCalendar::focusInEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::PopupFocusReason)
        UserControl_EnterFocus();
}

void MonthCalendar::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::PopupFocusReason)
        UserControl_ExitFocus();
}

void MonthCalendar::resizeEvent(QResizeEvent *)
{
    UserControl_Resize();
}

void MonthCalendar::WindowProcHook(bool before, bool & /*handled*/, qint32 & /*result*/, QObject * /*hWnd*/,
                                   qint32 uMsg, qintptr /*wParam*/, qintptr /*lParam*/, qint32 & /*userValue*/)
{
    if (before)
        return;
    if (uMsg == SubclassEngine::WM_SYSCOLORCHANGE || uMsg == SubclassEngine::WM_THEMECHANGED)
        DrawCalendar();
}

void MonthCalendar::UserControl_KeyDown(qint16 KeyCode, qint16 /*Shift*/)
{
    // The step in rows and columns: Up moves one row back, which is the same weekday a week
    // earlier.
    int row = 0;
    int column = 0;
    switch (KeyCode) {
    case EventArgs::vbKeyUp:
        row = -1;
        break;
    case EventArgs::vbKeyDown:
        row = 1;
        break;
    case EventArgs::vbKeyLeft:
        column = -1;
        break;
    case EventArgs::vbKeyRight:
        column = 1;
        break;
    default:
        return;
    }
    // FirstDayOfWeek 0 follows the region, which may have changed meanwhile.
    followFirstDay();
    // A target outside FirstCell to LastCell, or one that moveToCell refuses, ends the key with no
    // Change.
    const RowCol rc = CellRowCol(m_activeCell);
    const int cell = CellIndex(rc.row + row, rc.column + column);
    if (cell < FirstCell || cell > LastCell || !moveToCell(cell))
        return;
    Q_EMIT Change();
}

void MonthCalendar::UserControl_MouseDown(qint16 /*Button*/, qint16 /*Shift*/, float /*X*/, float /*Y*/)
{
    // Only a flag: EnterFocus skips its redraw while it is set, and ExitFocus clears it.
    m_mousePressed = true;
}

void MonthCalendar::UserControl_MouseUp(qint16 Button, qint16 /*Shift*/, float X, float Y)
{
    // Rounded down to whole pixels so they can be compared with the regions and cell rectangles.
    const int x = qFloor(X);
    const int y = qFloor(Y);
    // The host may delete the calendar in Change, from a menu pick as well.
    const QPointer<MonthCalendar> self(this);
    const int b = BorderWidth(m_borderStyle);
    // Any button but the middle one opens the month or year menu from its text; only a left
    // release goes on to the arrows and cells.
    if (m_showMonth && Button != EventArgs::vbMiddleButton) {
        QFont bold = font();
        bold.setBold(true);
        // The regions are measured with the widget font in bold, and the menu opens at the left
        // edge of the text that was hit.
        const QFontMetricsF metrics(bold, this);
        const QString month = Regional::MonthName(m_shownMonth);
        const QString year = QString::number(m_shownYear);
        const auto width = [&metrics](const QString &text) { return qRound(metrics.horizontalAdvance(text)); };
        const HeaderRegions regions =
            MonthYearRegions(this->width(), b, width(month + QLatin1Char(' ') + year), width(month), width(year));
        if (inside(regions.month, x, y))
            runMenu(mnuMonths, regions.month.x(), b + 18);
        else if (inside(regions.year, x, y))
            runMenu(mnuYears, regions.year.x(), b + 18);
        if (!self)
            return;
    }
    if (Button != EventArgs::vbLeftButton)
        return;
    const GridLayout l = layout();
    const bool buttons = m_showMonth && m_monthChangeButtons;
    // The arrows are tested before the cells, and they count only when the month row shows them.
    if (buttons && inside(PrevMonthButtonRect(l), x, y)) {
        stepMonth(-1);
    } else if (buttons && inside(NextMonthButtonRect(l), x, y)) {
        stepMonth(1);
    } else {
        const int cell = HitTestCell(l, x, y);
        // A release outside every cell, or on a cell that moveToCell refuses, raises nothing.
        if (cell == NoCell || !moveToCell(cell))
            return;
        Q_EMIT Change();
        // Click is raised only if the calendar survived Change.
        if (self)
            Q_EMIT Click();
    }
}

void MonthCalendar::UserControl_EnterFocus()
{
    m_hasFocus = true;
    if (!m_mousePressed)
        DrawCalendar();
}

void MonthCalendar::UserControl_ExitFocus()
{
    m_hasFocus = false;
    // Leaving also forgets any recorded press, so the next EnterFocus redraws.
    m_mousePressed = false;
    DrawCalendar();
}

// Keeps the grid a whole number of cells wide and high by shrinking the
// control, giving back first what the last snap took off. Its own size
// changes do not start it again.
void MonthCalendar::UserControl_Resize()
{
    if (m_inResize)
        return;
    m_inResize = true;
    // The trim is restored first so that each snap works from the size before the last trim, and
    // pixels taken for one layout come back when headers or borders change.
    if (m_snapExtraX > 0)
        resize(width() + m_snapExtraX, height());
    if (m_snapExtraY > 0)
        resize(width(), height() + m_snapExtraY);
    const int b = BorderWidth(m_borderStyle);
    const int header = (m_showMonth ? HeaderRow : 0) + (m_showWeekDays ? HeaderRow : 0);
    const int week = m_showWeekNumber ? WeekColumn : 0;
    // C++'s remainder takes the dividend's sign, as wanted for a control
    // smaller than its headers (nothing is then taken off).
    m_snapExtraX = (width() - (2 * b + week)) % 7;
    // Height works the same way over six rows: a height of 170 with both header rows and a border
    // of 1 gives (170 - 40) % 6 = 4.
    m_snapExtraY = (height() - (2 * b + header)) % 6;
    if (m_snapExtraX > 0)
        resize(width() - m_snapExtraX, height());
    if (m_snapExtraY > 0)
        resize(width(), height() - m_snapExtraY);
    // Cleared before the redraw, so the host's later resizes snap again.
    m_inResize = false;
    DrawCalendar();
}

void MonthCalendar::mnuMonth_Click(int Index)
{
    m_shownMonth = Index;
    CheckMonthMenu();
    // The day is clamped to the new month, so day 31 switched to a 30-day month becomes 30.
    m_activeDay = qMin(m_activeDay, DaysInMonth(m_shownYear, m_shownMonth));
    m_activeCell = CellOfDay(gridMonth(), m_activeDay);
    // Recording the first day the cell was placed under lets followFirstDay tell when the cell is
    // stale.
    m_activeCellFirstDay = gridMonth().firstDay;
    DrawCalendar();
    setDateText();
    // Raised last, once the date text is already up to date for the host to read.
    Q_EMIT Change();
}

void MonthCalendar::mnuYear_Click(int Index)
{
    // Qt has toggled the item if it was the middle one.
    mnuYear[6]->setChecked(true);
    // An item that stands for no year changes nothing and raises no Change.
    const std::optional<int> year = YearOfMenuItem(m_shownYear, Index);
    if (!year)
        return;
    m_shownYear = *year;
    m_activeDay = qMin(m_activeDay, DaysInMonth(m_shownYear, m_shownMonth));
    m_activeCell = CellOfDay(gridMonth(), m_activeDay);
    m_activeCellFirstDay = gridMonth().firstDay;
    // The menu is refilled around the new year, which becomes its middle item.
    FillYearMenu();
    setDateText();
    DrawCalendar();
    Q_EMIT Change();
}

void MonthCalendar::DrawCalendar()
{
    if (!m_isReady)
        return;
    ++m_drawCount;
}

void MonthCalendar::CheckMonthMenu()
{
    for (int i = 1; i <= 12; ++i)
        mnuMonth[i]->setChecked(i == m_shownMonth);
}

void MonthCalendar::FillYearMenu()
{
    const QStringList captions = YearCaptions(m_shownYear);
    // Items run from 1, while the captions run from 0.
    for (int i = 1; i <= 11; ++i)
        mnuYear[i]->setText(captions.at(i - 1));
}

// Modal: the pick runs inside exec(), before the release goes on.
void MonthCalendar::runMenu(QMenu *menu, int x, int y)
{
    const QPointer<MonthCalendar> self(this);
    // Held while exec runs, so UserControl_Terminate can defer deleting a menu that is still in
    // its own loop.
    m_runningMenu = menu;
    menu->exec(mapToGlobal(QPoint(x, y)));
    // If the calendar was deleted during exec, its fields are gone and are left alone.
    if (self)
        m_runningMenu = nullptr;
}

GridMonth MonthCalendar::gridMonth() const
{
    // EffectiveFirstDay resolves the stored setting, where 0 means the region's first day, against
    // the region's current first day.
    return {m_shownYear, m_shownMonth, EffectiveFirstDay(m_firstDayOfWeek, Regional::firstDayOfWeek())};
}

GridLayout MonthCalendar::layout() const
{
    return MakeLayout(
        {width(), height(), m_borderStyle, m_lineStyle, m_showMonth, m_showWeekDays, m_showWeekNumber});
}

void MonthCalendar::takeDate(const QDate &date)
{
    m_shownYear = date.year();
    m_shownMonth = date.month();
    m_activeDay = date.day();
    const GridMonth m = gridMonth();
    m_activeCell = CellOfDay(m, m_activeDay);
    // Records the first day this cell was placed under, for followFirstDay.
    m_activeCellFirstDay = m.firstDay;
}

bool MonthCalendar::moveToCell(int cell)
{
    const GridMonth m = gridMonth();
    // The selection may lie in another month or year. When there is none, nothing changes, and
    // false tells the caller to raise nothing.
    const std::optional<Selection> selection = FollowCellToMonth(m, cell);
    if (!selection)
        return false;
    const bool yearChanged = selection->year != m_shownYear;
    m_shownYear = selection->year;
    m_shownMonth = selection->month;
    m_activeDay = selection->day;
    m_activeCell = selection->cell;
    m_activeCellFirstDay = m.firstDay;
    // The year captions change only with the year, while the month checks are set every time.
    if (yearChanged)
        FillYearMenu();
    CheckMonthMenu();
    DrawCalendar();
    setDateText();
    return true;
}

void MonthCalendar::followFirstDay()
{
    const GridMonth m = gridMonth();
    // Only a change in the effective first day moves the cell; for example, weeks starting on
    // Monday instead of Sunday shift the active day's column.
    if (m.firstDay == m_activeCellFirstDay)
        return;
    m_activeCell = CellOfDay(m, m_activeDay);
    m_activeCellFirstDay = m.firstDay;
}

void MonthCalendar::setDateText()
{
    m_dateText = Regional::DateToText(date());
}

// The arrow buttons: the neighbouring month, then a month pick.
void MonthCalendar::stepMonth(int step)
{
    // When NeighbourMonth gives no month, the arrow does nothing. mnuMonth_Click clamps the day,
    // redraws and raises Change but never touches the year menu, so a step across a year refills
    // that menu here.
    const std::optional<GridMonth> next = NeighbourMonth(gridMonth(), step);
    if (!next)
        return;
    if (next->year != m_shownYear) {
        m_shownYear = next->year;
        FillYearMenu();
    }
    mnuMonth_Click(next->month);
}

void MonthCalendar::changeSize(int dx, int dy)
{
    resize(width() + dx, height() + dy);
}

void MonthCalendar::markChanged(const char *name)
{
    Q_EMIT propertyChanged(QLatin1String(name));
}

QFont MonthCalendar::containerFont() const
{
    // The default for the three stored fonts.
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}
