/*
 * A month calendar widget that composes the whole calendar into an image in DrawCalendar and
 * copies that image to the screen in paintEvent. Its state is the shown year and month, the active
 * day and the cell that day occupies. The cell is kept together with the first weekday that placed
 * it, so followFirstDay can move it when that weekday changes. Key and mouse events become
 * UserControl_* calls, which move the active day and emit Change and Click. The month and year
 * menus are CalendarMenus: they send their opening, measuring and painting to the calendar as
 * events, which reach DrawMenuItem and related methods through WindowProcHook once ReadProperties
 * has subclassed the calendar through m_engine. The constructor builds the menus first and the
 * date second, and DrawCalendar does nothing until m_isReady is set.
 */
#include "uccalendar.h"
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
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QtMath>

#include <cmath>

using namespace CalendarGrid;

namespace {

// Height in pixels of the month row and of the weekday row. Showing or hiding either row changes
// the control's height by this much, and UserControl_Resize leaves it out before it snaps the grid
// to 6 rows.
constexpr int HeaderRow = 19;
// Width in pixels of the week-number column. setShowWeekNumber widens or narrows the control by
// it, and UserControl_Resize leaves it out before it snaps the grid to 7 columns.
constexpr int WeekColumn = 24;

// Half-open, and empty when a side is 0 or less (QRect::contains would take
// a negative box as its mirror image).
bool inside(const QRect &r, int x, int y)
{
    // Example: for r = (2, 3, 4 x 5), x = 2..5 hits and x = 6 misses. With width -1, x >= 2 and x
    // < 1 can never both hold, so nothing hits.
    return x >= r.x() && x < r.x() + r.width() && y >= r.y() && y < r.y() + r.height();
}

// Today in the regional text form, which is the form m_dateText holds; it is the default for
// ActiveDate both on reading and on writing.
QString today()
{
    return Regional::DateToText(QDate::currentDate());
}

// One switch for every calendar, read through IsThemed and set by setThemedMenus; it chooses
// between the two looks of MeasureMenuItem and DrawMenuItem.
bool themedMenus = true;

// Marks a menu item whose owner measures and paints it.
constexpr char OwnerDrawn[] = "ownerDrawn";

// A menu of the calendar: it tells its owner (its parent widget) when it is
// about to open, and lets it measure and paint the items marked owner-drawn;
// the others are left to the application's style.
class CalendarMenu : public QMenu
{
public:
    CalendarMenu(const QString &title, QWidget *owner);

    // The item whose measure or paint the menu is asking its style for: the
    // menu describes an item just before it asks, and the style's question
    // does not name the item.
    QAction *describedItem() const { return m_described; }

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override
    {
        QMenu::initStyleOption(option, action);
        // The override is const, so the last item described is kept in a mutable field; nothing
        // clears it afterwards.
        m_described = const_cast<QAction *>(action);
    }

private:
    mutable QAction *m_described = nullptr;
};

class CalendarMenuStyle : public QProxyStyle
{
public:
    // For an owner-drawn item, the size is whatever the calendar sets on the MenuMeasureEvent;
    // every other request goes to the base style.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (type == CT_MenuItem) {
            if (QAction *item = ownerDrawnItem(widget)) {
                // The owner's measure starts from nothing: Qt's own size is not added.
                MenuMeasureEvent measure(item, QSize(0, 0));
                // ownerDrawnItem has already checked that the menu still has a parent, so the
                // event has a receiver.
                QCoreApplication::sendEvent(widget->parentWidget(), &measure);
                return measure.size();
            }
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    // For an owner-drawn item, the calendar paints with the menu's own painter, rectangle and
    // state, and the base style draws nothing for it.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_MenuItem) {
            if (QAction *item = ownerDrawnItem(widget)) {
                MenuDrawEvent draw(item, painter, option->rect, option->state);
                QCoreApplication::sendEvent(widget->parentWidget(), &draw);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // None for a menu whose calendar has gone (a menu still running when its
    // calendar was deleted).
    static QAction *ownerDrawnItem(const QWidget *widget)
    {
        // The widget may be null or may be something other than a calendar menu; both cases give
        // nullptr, and with it the base style's answer.
        const auto *menu = dynamic_cast<const CalendarMenu *>(widget);
        if (!menu || !menu->parentWidget())
            return nullptr;
        QAction *item = menu->describedItem();
        // Items that MakeMenuOwnerDrawn has not marked stay with the style.
        return item && item->property(OwnerDrawn).toBool() ? item : nullptr;
    }
};

// The proxy style is parented to the menu, so it is deleted with the menu. Without a base style,
// QProxyStyle wraps the application's style.
CalendarMenu::CalendarMenu(const QString &title, QWidget *owner)
    : QMenu(title, owner)
{
    auto *style = new CalendarMenuStyle;
    style->setParent(this);
    setStyle(style);
    // The popup event is sent synchronously from aboutToShow, so the owner can mark and caption
    // the items before the menu opens.
    connect(this, &QMenu::aboutToShow, this, [this] {
        // A menu that UserControl_Terminate has detached has no parent and sends nothing.
        if (QWidget *owner = parentWidget()) {
            MenuPopupEvent popup(this);
            QCoreApplication::sendEvent(owner, &popup);
        }
    });
}

// ---- drawing ---------------------------------------------------------------

// The kinds of ring DrawEdge draws, outer and inner, and the edges made of them.
enum Edge {
    // Bit flags: one outer kind and one inner kind can be combined. When both kinds of the same
    // ring are set, the raised one wins.
    RaisedOuter = 1,
    SunkenOuter = 2,
    RaisedInner = 4,
    SunkenInner = 8,
    EdgeRaised = RaisedOuter | RaisedInner,
    EdgeSunken = SunkenOuter | SunkenInner,
    EdgeEtched = SunkenOuter | RaisedInner,
};

// A rectangle's right and bottom edges lie outside it.
void fill(QPainter &p, const QRect &r, OleColor colour)
{
    // Empty or negative boxes, which can arise when the control is very small, draw nothing.
    if (r.width() > 0 && r.height() > 0)
        p.fillRect(r, toQColor(colour));
}

// A one-pixel ring just inside the rectangle: the top and left lines in one
// colour, the bottom and right lines, with the top-right and bottom-left
// corners, in the other.
void ring(QPainter &p, const QRect &r, OleColor topLeft, OleColor bottomRight)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // Example: r = (0, 0, 5 x 3). The top line covers x 0..3, the left line covers y 0..1, the
    // bottom line is y 2 across x 0..4, and the right line is x 4 across y 0..2. So the corners
    // (4, 0) and (0, 2) take the bottom-right colour.
    const int right = r.x() + r.width();
    const int bottom = r.y() + r.height();
    fill(p, QRect(r.x(), r.y(), r.width() - 1, 1), topLeft);
    fill(p, QRect(r.x(), r.y(), 1, r.height() - 1), topLeft);
    fill(p, QRect(r.x(), bottom - 1, r.width(), 1), bottomRight);
    fill(p, QRect(right - 1, r.y(), 1, r.height()), bottomRight);
}

void frame(QPainter &p, const QRect &r, OleColor colour)
{
    ring(p, r, colour, colour);
}

// The outer ring on the rectangle's edge and the inner one inside it; a lone
// ring of either kind lies on the edge.
void DrawEdge(QPainter &p, QRect r, int edge)
{
    // The outer ring goes on the rectangle's edge; the rectangle then shrinks by one pixel on
    // every side, so an inner ring drawn after it lies inside.
    if (edge & (RaisedOuter | SunkenOuter)) {
        if (edge & RaisedOuter)
            ring(p, r, SystemColor::Light3D, SystemColor::DarkShadow3D);
        else
            ring(p, r, SystemColor::ButtonShadow, SystemColor::ButtonHighlight);
        r.adjust(1, 1, -1, -1);
    }
    if (edge & RaisedInner)
        ring(p, r, SystemColor::ButtonHighlight, SystemColor::ButtonShadow);
    else if (edge & SunkenInner)
        ring(p, r, SystemColor::DarkShadow3D, SystemColor::Light3D);
}

// A font as the calendar draws with it: the size taken to whole points (a
// half to the even one) and then to pixels at the screen's resolution, the
// face name cut to 32 characters, bold or not, and the style flags.
QFont MakeFont(const QFont &from, int dpiY)
{
    // A font given in pixels reports a point size of -1, so its points are worked out back from
    // the pixel size.
    double points = from.pointSizeF();
    if (points <= 0)
        points = from.pixelSize() * 72.0 / dpiY;
    QFont font(from.family().left(32));
    // Example at 96 dpi: 9 points gives 12 pixels. 8.5 points rounds to 8 and gives 10.67, so 11
    // pixels. The qMax keeps at least one pixel.
    font.setPixelSize(qMax(1, qRound(std::nearbyint(points) * dpiY / 72.0)));
    font.setWeight(from.bold() ? QFont::Bold : QFont::Normal);
    font.setItalic(from.italic());
    font.setUnderline(from.underline());
    font.setStrikeOut(from.strikeOut());
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// On one line, cut with an ellipsis when it is wider than the box.
void text(QPainter &p, const QRect &r, const QString &caption, const QFont &font, OleColor colour,
          Qt::Alignment align = Qt::AlignCenter)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.setFont(font);
    p.setPen(toQColor(colour));
    // Widths are measured on the painter's device, so the cut fits what is actually drawn into the
    // image.
    const QString shown = QFontMetrics(font, p.device()).elidedText(caption, Qt::ElideRight, r.width());
    // Vertical centring is always added, whatever horizontal alignment the caller passes.
    p.drawText(r, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

// The arrow buttons' triangles, 4 pixels wide and 7 high, their tip towards
// the month they lead to, centred in the button.
void arrow(QPainter &p, const QRect &box, bool left, OleColor colour)
{
    // Example, for a left arrow in a box 13 wide: x is box.x + 4. Column 0 is a single pixel at
    // the middle (the tip), and column 3 is 7 pixels high. For a right arrow the order is
    // reversed.
    const int x = box.x() + (box.width() - 4) / 2;
    const int middle = box.y() + box.height() / 2;
    for (int i = 0; i < 4; ++i) {
        const int half = left ? i : 3 - i;
        fill(p, QRect(x + i, middle - half, 1, 2 * half + 1), colour);
    }
}

// The check mark, 7 x 7 pixels, centred in the box.
void tick(QPainter &p, const QRect &box, OleColor colour)
{
    // Each '#' sets one pixel of the mark; row 0 is the top.
    static const char *const rows[] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
    const int x = box.x() + (box.width() - 7) / 2;
    const int y = box.y() + (box.height() - 7) / 2;
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 7; ++column)
            if (rows[row][column] == '#')
                fill(p, QRect(x + column, y + row, 1, 1), colour);
}

// A box's lines by LineStyle: a raised inner or sunken outer edge, or a flat
// frame widened so that it shares its right and bottom lines with the
// neighbouring boxes; any other style draws none.
void lines(QPainter &p, const QRect &r, int lineStyle, OleColor lineColor, bool widenRight, bool widenDown)
{
    // LineStyle 1 draws a raised inner edge, 2 a sunken outer edge, and 3 a flat frame in
    // lineColor. For style 3, widening by one pixel puts the right and bottom lines on the
    // neighbour's left and top lines, so the grid shows single-pixel separators.
    if (lineStyle == 1)
        DrawEdge(p, r, RaisedInner);
    else if (lineStyle == 2)
        DrawEdge(p, r, SunkenOuter);
    else if (lineStyle == 3)
        frame(p, r.adjusted(0, 0, widenRight ? 1 : 0, widenDown ? 1 : 0), lineColor);
}

// The dotted focus rectangle: every other pixel of the outline inverted.
void focusRect(QPainter &p, const QRect &r)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const int right = r.x() + r.width() - 1;
    const int bottom = r.y() + r.height() - 1;
    p.save();
    // XOR with white inverts each pixel it covers, so the dots show on any background colour.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const auto dot = [&](int x, int y) {
        // Using the parity of x + y makes the dots alternate along every side and carry on evenly
        // round the corners.
        if ((x + y) % 2 == 0)
            p.fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    for (int x = r.x(); x <= right; ++x) {
        dot(x, r.y());
        // In a box one pixel high the bottom line is the top line; drawing it twice would invert
        // it back.
        if (bottom != r.y())
            dot(x, bottom);
    }
    // The side loops skip the top and bottom rows, which the first loop has already dotted.
    for (int y = r.y() + 1; y < bottom; ++y) {
        dot(r.x(), y);
        if (right != r.x())
            dot(right, y);
    }
    p.restore();
}

} // namespace

ucCalendar::ucCalendar(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The menus must exist before InitProperties checks them and fills them; m_isReady, set at the
    // end of InitProperties, keeps DrawCalendar idle until then.
    UserControl_Initialize();
    UserControl_InitProperties();
}

ucCalendar::~ucCalendar()
{
    UserControl_Terminate();
}

// The menus, with each item's handler.
void ucCalendar::UserControl_Initialize()
{
    // Parented to the calendar: the menu's parent widget is the owner that receives its popup,
    // measure and draw events.
    mnuMonths = new CalendarMenu(QStringLiteral("Months"), this);
    mnuMonths->setObjectName(QStringLiteral("mnuMonths"));
    for (int i = 1; i <= 12; ++i) {
        // Nominative: a menu names the month on its own ("Март", not "марта").
        mnuMonth[i] = mnuMonths->addAction(Regional::MonthName(i));
        mnuMonth[i]->setObjectName(QStringLiteral("mnuMonth_%1").arg(i));
        mnuMonth[i]->setCheckable(true);
        // Each item passes its own month number, 1 to 12.
        connect(mnuMonth[i], &QAction::triggered, this, [this, i] { mnuMonth_Click(i); });
    }
    mnuYears = new CalendarMenu(QStringLiteral("Years"), this);
    mnuYears->setObjectName(QStringLiteral("mnuYears"));
    // Eleven year items; their captions come from FillYearMenu, and until then they are empty.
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
void ucCalendar::UserControl_InitProperties()
{
    m_dateText = today();
    m_activeDayFont = font();
    m_activeDayFont.setBold(true);
    m_monthNameFont = m_activeDayFont;
    // takeDate sets the shown month and year and the active cell, which CheckMonthMenu and
    // FillYearMenu read.
    takeDate(QDate::currentDate());
    CheckMonthMenu();
    FillYearMenu();
    m_isReady = true;
}

void ucCalendar::UserControl_Terminate()
{
    // Subclassing ends first, so no hooked event reaches the calendar during the rest of teardown.
    m_engine.sc_UnSubclassAll();
    // A host deleting the calendar from a menu pick: the menu is still inside
    // its own event loop and must outlive it.
    if (m_runningMenu) {
        // Detaching keeps the menu from being deleted along with the calendar. With no parent,
        // ownerDrawnItem and the aboutToShow handler also find no owner, and deleteLater removes
        // the menu only after control returns to an event loop.
        m_runningMenu->setParent(nullptr, m_runningMenu->windowFlags());
        m_runningMenu->deleteLater();
    }
    // m_runMode is cleared so that a later ReadProperties subclasses again; m_isReady is cleared
    // so that DrawCalendar stops drawing.
    m_runMode = false;
    m_isReady = false;
}

void ucCalendar::ReadProperties(PropertyStore &store)
{
    // The parent's font, or the application's font, is the default for all three fonts.
    const QFont container = containerFont();
    QWidget::setFont(store.read(QStringLiteral("Font"), container).toFont());
    m_activeDayFont = store.read(QStringLiteral("ActiveDayFont"), container).toFont();
    m_monthNameFont = store.read(QStringLiteral("MonthNameFont"), container).toFont();
    // The stored bold flags override the boldness of the fonts read above; both default to bold.
    m_activeDayFont.setBold(store.read(QStringLiteral("SelFontBold"), true).toBool());
    m_monthNameFont.setBold(store.read(QStringLiteral("HdrFontBold"), true).toBool());
    // Read as a date here: a date stored under other regional settings, or
    // anything else this machine cannot read, gives today.
    QDate date = Regional::TextToDate(store.read(QStringLiteral("ActiveDate"), today()).toString());
    if (!date.isValid() || !IsYearInRange(date.year()))
        date = QDate::currentDate();
    m_dateText = Regional::DateToText(date);
    m_lineStyle = store.read(QStringLiteral("LineStyle"), 1).toInt();
    m_borderStyle = store.read(QStringLiteral("BorderStyle"), 1).toInt();
    m_focusStyle = store.read(QStringLiteral("FocusStyle"), 1).toInt();
    m_firstDayOfWeek = store.read(QStringLiteral("FirstDayOfWeek"), 0).toInt();
    // Colours default to the system colours named here. WriteProperties uses the same keys and the
    // same defaults, so any change must be made in both places.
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

    // The menus and m_isReady are set up before FillYearMenu and DrawCalendar, which need them.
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
    // Ordinal 1 with no owner makes the engine call the control it was built with; the user value
    // is 0, and the host-safety flag has no effect.
    m_engine.sc_Subclass(this, 0, 1, nullptr, true);
    // All five messages are added to the after table only, because WindowProcHook ignores before
    // calls.
    for (const qint32 msg : {SubclassEngine::WM_THEMECHANGED, SubclassEngine::WM_SYSCOLORCHANGE,
                             SubclassEngine::WM_INITMENUPOPUP, SubclassEngine::WM_DRAWITEM,
                             SubclassEngine::WM_MEASUREITEM})
        m_engine.sc_AddMsg(this, msg, SubclassEngine::MSG_AFTER);
}

void ucCalendar::WriteProperties(PropertyStore &store) const
{
    const QFont container = containerFont();
    store.write(QStringLiteral("Font"), font(), container);
    store.write(QStringLiteral("ActiveDayFont"), m_activeDayFont, container);
    store.write(QStringLiteral("MonthNameFont"), m_monthNameFont, container);
    store.write(QStringLiteral("SelFontBold"), m_activeDayFont.bold(), true);
    store.write(QStringLiteral("HdrFontBold"), m_monthNameFont.bold(), true);
    // The date is stored as regional text; ReadProperties parses it back with TextToDate and falls
    // back to today when it cannot.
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

QString ucCalendar::ControlVersion() const
{
    // The version text that AboutBox shows on its first line.
    return QStringLiteral("0.9 RC1");
}

bool ucCalendar::Enabled() const
{
    return isEnabled();
}

void ucCalendar::setEnabled(bool value)
{
    QWidget::setEnabled(value);
    markChanged("Enabled");
    DrawCalendar();
}

void ucCalendar::setShowMonth(bool value)
{
    // UserControl_Resize first re-snaps for the new set of header rows; the height changes by one
    // row only when the value really changed.
    const bool changed = value != m_showMonth;
    m_showMonth = value;
    markChanged("ShowMonth");
    UserControl_Resize();
    if (changed)
        changeSize(0, value ? HeaderRow : -HeaderRow);
}

void ucCalendar::setShowWeekDays(bool value)
{
    const bool changed = value != m_showWeekDays;
    m_showWeekDays = value;
    markChanged("ShowWeekDays");
    UserControl_Resize();
    if (changed)
        changeSize(0, value ? HeaderRow : -HeaderRow);
}

void ucCalendar::setMonthChangeButtons(bool value)
{
    m_monthChangeButtons = value;
    markChanged("MonthChangeButtons");
    // The arrow buttons are drawn only on the month row, so there is nothing to redraw while that
    // row is hidden.
    if (m_showMonth)
        DrawCalendar();
}

void ucCalendar::setShowWeekNumber(bool value)
{
    const bool changed = value != m_showWeekNumber;
    m_showWeekNumber = value;
    markChanged("ShowWeekNumber");
    // The width changes by one week column, and only on a real change.
    if (changed)
        changeSize(value ? WeekColumn : -WeekColumn, 0);
}

void ucCalendar::setActiveDate(const QString &dateText)
{
    // Text that does not parse, or a year out of range, is ignored without any report.
    const QDate date = Regional::TextToDate(dateText);
    if (!date.isValid() || !IsYearInRange(date.year()))
        return;
    // m_dateText is stored again from the parsed date, so it always holds the regional form.
    m_dateText = Regional::DateToText(date);
    takeDate(date);
    markChanged("ActiveDate");
    FillYearMenu();
    CheckMonthMenu();
    DrawCalendar();
}

QDate ucCalendar::date() const
{
    // Valid because every path that changes the month or year clamps m_activeDay to the days of
    // that month.
    return QDate(m_shownYear, m_shownMonth, m_activeDay);
}

void ucCalendar::setLineStyle(int value)
{
    m_lineStyle = value;
    markChanged("LineStyle");
    DrawCalendar();
}

// The outer size follows the border, so the cells keep their size.
void ucCalendar::setBorderStyle(int value)
{
    // Each side grows by the difference between the border widths, so the whole control grows by
    // twice that in each direction.
    const int grow = 2 * (BorderWidth(value) - BorderWidth(m_borderStyle));
    m_borderStyle = value;
    markChanged("BorderStyle");
    if (grow != 0) {
        // m_inResize makes the UserControl_Resize started by this resize return at once; the
        // explicit call below then snaps the grid with the new border.
        m_inResize = true;
        changeSize(grow, grow);
        m_inResize = false;
    }
    UserControl_Resize();
}

void ucCalendar::setFocusStyle(int value)
{
    m_focusStyle = value;
    markChanged("FocusStyle");
    // The focus mark shows only at run time; before that the new style is only stored.
    if (m_runMode)
        DrawCalendar();
}

void ucCalendar::setFirstDayOfWeek(int value)
{
    m_firstDayOfWeek = value;
    markChanged("FirstDayOfWeek");
    // If the grid's first weekday changes, the active day moves to the cell it now occupies.
    followFirstDay();
    DrawCalendar();
}

// Shared by all nine colour setters: store the value, report the name, redraw.
void ucCalendar::setColour(OleColor &field, OleColor value, const char *name)
{
    field = value;
    markChanged(name);
    DrawCalendar();
}

void ucCalendar::setLineColor(OleColor value)
{
    setColour(m_lineColor, value, "LineColor");
}

void ucCalendar::setBorderColor(OleColor value)
{
    setColour(m_borderColor, value, "BorderColor");
}

void ucCalendar::setHeaderBackColor(OleColor value)
{
    setColour(m_headerBackColor, value, "HeaderBackColor");
}

void ucCalendar::setHeaderForeColor(OleColor value)
{
    setColour(m_headerForeColor, value, "HeaderForeColor");
}

void ucCalendar::setDaysBackColor(OleColor value)
{
    setColour(m_daysBackColor, value, "DaysBackColor");
}

void ucCalendar::setDaysForeColor(OleColor value)
{
    setColour(m_daysForeColor, value, "DaysForeColor");
}

void ucCalendar::setOutDaysBackColor(OleColor value)
{
    setColour(m_outDaysBackColor, value, "OutDaysBackColor");
}

void ucCalendar::setOutDaysForeColor(OleColor value)
{
    setColour(m_outDaysForeColor, value, "OutDaysForeColor");
}

void ucCalendar::setActiveDayForeColor(OleColor value)
{
    setColour(m_activeDayForeColor, value, "ActiveDayForeColor");
}

void ucCalendar::setActiveDayFont(const QFont &value)
{
    m_activeDayFont = value;
    markChanged("ActiveDayFont");
    DrawCalendar();
}

void ucCalendar::setMonthNameFont(const QFont &value)
{
    m_monthNameFont = value;
    markChanged("MonthNameFont");
    DrawCalendar();
}

QFont ucCalendar::Font() const
{
    return font();
}

void ucCalendar::setFont(const QFont &value)
{
    QWidget::setFont(value);
    markChanged("Font");
    DrawCalendar();
}

void ucCalendar::AboutBox()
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
    // A single OK button, with the lines joined by newlines.
    MsgBox(lines.join(QLatin1Char('\n')), vbOKOnly, QStringLiteral("About ucCalendar"));
}

void ucCalendar::Refresh()
{
    DrawCalendar();
}

void ucCalendar::keyPressEvent(QKeyEvent *event)
{
    // Only key codes from vbKeyLeft to vbKeyDown reach UserControl_KeyDown; its switch returns for
    // any other code in that range.
    const EventArgs::Key key = EventArgs::key(event);
    // Other keys go on to the host (the pop-up's Escape, say).
    if (key.KeyCode < EventArgs::vbKeyLeft || key.KeyCode > EventArgs::vbKeyDown) {
        // Ignored, so the event goes on to the parent widget.
        event->ignore();
        return;
    }
    UserControl_KeyDown(key.KeyCode, key.Shift);
}

void ucCalendar::mousePressEvent(QMouseEvent *event)
{
    const EventArgs::Mouse m = EventArgs::mouse(event);
    // A press only records that the mouse was pressed; all the work happens on release.
    UserControl_MouseDown(m.Button, m.Shift, m.X, m.Y);
}

void ucCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    const EventArgs::Mouse m = EventArgs::mouse(event);
    UserControl_MouseUp(m.Button, m.Shift, m.X, m.Y);
}

// The calendar's own menu takes the focus for as long as it is open: that is
// no leaving, and its closing no entering.
void ucCalendar::focusInEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::PopupFocusReason)
        UserControl_EnterFocus();
}

void ucCalendar::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::PopupFocusReason)
        UserControl_ExitFocus();
}

void ucCalendar::resizeEvent(QResizeEvent *)
{
    UserControl_Resize();
}

// The engine calls this before and after the calendar's own handling; only the after calls are
// acted on.
void ucCalendar::WindowProcHook(bool before, bool & /*handled*/, qint32 & /*result*/, QObject * /*hWnd*/,
                                   qint32 uMsg, qintptr /*wParam*/, qintptr lParam, qint32 & /*userValue*/)
{
    if (before)
        return;
    // lParam carries the event's address. Each cast below relies on the message number matching
    // the event's class.
    QEvent *event = reinterpret_cast<QEvent *>(lParam);
    switch (uMsg) {
    case SubclassEngine::WM_SYSCOLORCHANGE:
    case SubclassEngine::WM_THEMECHANGED:
        DrawCalendar();
        break;
    case SubclassEngine::WM_INITMENUPOPUP:
        MakeMenuOwnerDrawn(static_cast<MenuPopupEvent *>(event)->menu());
        break;
    case SubclassEngine::WM_MEASUREITEM:
        MeasureMenuItem(static_cast<MenuMeasureEvent *>(event));
        break;
    case SubclassEngine::WM_DRAWITEM:
        DrawMenuItem(static_cast<MenuDrawEvent *>(event));
        break;
    default:
        break;
    }
}

void ucCalendar::UserControl_KeyDown(qint16 KeyCode, qint16 /*Shift*/)
{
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
    const RowCol rc = CellRowCol(m_activeCell);
    const int cell = CellIndex(rc.row + row, rc.column + column);
    // A move that lands outside the grid, or that moveToCell refuses, changes nothing and emits no
    // Change.
    if (cell < FirstCell || cell > LastCell || !moveToCell(cell))
        return;
    Q_EMIT Change();
}

void ucCalendar::UserControl_MouseDown(qint16 /*Button*/, qint16 /*Shift*/, float /*X*/, float /*Y*/)
{
    // The flag stays set until focus leaves. While it is set, gaining focus does not redraw, which
    // leaves the drawing to the release.
    m_mousePressed = true;
}

void ucCalendar::UserControl_MouseUp(qint16 Button, qint16 /*Shift*/, float X, float Y)
{
    // Mouse positions arrive as floats and are taken down to whole pixels.
    const int x = qFloor(X);
    const int y = qFloor(Y);
    // The host may delete the calendar in Change, from a menu pick as well.
    const QPointer<ucCalendar> self(this);
    const int b = BorderWidth(m_borderStyle);
    // The middle button never opens a menu. The right button can open a menu but does not pick a
    // cell below.
    if (m_showMonth && Button != EventArgs::vbMiddleButton) {
        QFont bold = font();
        bold.setBold(true);
        const QFontMetricsF metrics(bold, this);
        const QString month = Regional::MonthName(m_shownMonth);
        const QString year = QString::number(m_shownYear);
        // Widths are measured in the widget's font made bold, rounded to whole pixels.
        const auto width = [&metrics](const QString &text) { return qRound(metrics.horizontalAdvance(text)); };
        const HeaderRegions regions =
            MonthYearRegions(this->width(), b, width(month + QLatin1Char(' ') + year), width(month), width(year));
        // A menu opens at its region's left edge, at y = b + 18, which is the last line of the
        // month row. Example: b = 2 opens at y 20.
        if (inside(regions.month, x, y))
            runMenu(mnuMonths, regions.month.x(), b + 18);
        else if (inside(regions.year, x, y))
            runMenu(mnuYears, regions.year.x(), b + 18);
        // A pick may have led the host to delete the calendar, so no member may be touched after
        // that.
        if (!self)
            return;
    }
    if (Button != EventArgs::vbLeftButton)
        return;
    const GridLayout l = layout();
    const bool buttons = m_showMonth && m_monthChangeButtons;
    // The arrow buttons are tested before the cells, and only when the month row and its buttons
    // are shown.
    if (buttons && inside(PrevMonthButtonRect(l), x, y)) {
        stepMonth(-1);
    } else if (buttons && inside(NextMonthButtonRect(l), x, y)) {
        stepMonth(1);
    } else {
        // Clicks on a header, a border or the week column give NoCell and do nothing.
        const int cell = HitTestCell(l, x, y);
        if (cell == NoCell || !moveToCell(cell))
            return;
        Q_EMIT Change();
        // The host may delete the calendar in its Change handler; Click is emitted only if the
        // calendar survived.
        if (self)
            Q_EMIT Click();
    }
}

void ucCalendar::UserControl_EnterFocus()
{
    m_hasFocus = true;
    if (!m_mousePressed)
        DrawCalendar();
}

void ucCalendar::UserControl_ExitFocus()
{
    m_hasFocus = false;
    // The press flag is reset here, so the next focus gained without a click redraws.
    m_mousePressed = false;
    DrawCalendar();
}

// Keeps the grid a whole number of cells wide and high by shrinking the
// control, giving back first what the last snap took off. Its own size
// changes do not start it again.
void ucCalendar::UserControl_Resize()
{
    if (m_inResize)
        return;
    m_inResize = true;
    // Giving back what the last snap took off first makes repeated passes stable: a user's size is
    // never shrunk twice.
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
    // Example: width 160, b = 2, no week column: 156 % 7 = 2, so the width becomes 158 and the
    // grid 154 = 22 x 7. On the next pass the 2 pixels are added back first.
    m_snapExtraY = (height() - (2 * b + header)) % 6;
    if (m_snapExtraX > 0)
        resize(width() - m_snapExtraX, height());
    if (m_snapExtraY > 0)
        resize(width(), height() - m_snapExtraY);
    m_inResize = false;
    DrawCalendar();
}

void ucCalendar::mnuMonth_Click(int Index)
{
    // Also reached from stepMonth. Example: day 31 with February 2023 chosen is clamped to 28. The
    // first weekday is recorded with the cell for followFirstDay.
    m_shownMonth = Index;
    CheckMonthMenu();
    m_activeDay = qMin(m_activeDay, DaysInMonth(m_shownYear, m_shownMonth));
    m_activeCell = CellOfDay(gridMonth(), m_activeDay);
    m_activeCellFirstDay = gridMonth().firstDay;
    DrawCalendar();
    setDateText();
    Q_EMIT Change();
}

void ucCalendar::mnuYear_Click(int Index)
{
    // Qt has toggled the item if it was the middle one.
    mnuYear[6]->setChecked(true);
    // An item with no year changes nothing, apart from keeping the middle item checked.
    const std::optional<int> year = YearOfMenuItem(m_shownYear, Index);
    if (!year)
        return;
    m_shownYear = *year;
    m_activeDay = qMin(m_activeDay, DaysInMonth(m_shownYear, m_shownMonth));
    m_activeCell = CellOfDay(gridMonth(), m_activeDay);
    m_activeCellFirstDay = gridMonth().firstDay;
    // The captions are centred again on the new year.
    FillYearMenu();
    setDateText();
    DrawCalendar();
    Q_EMIT Change();
}

void ucCalendar::DrawCalendar()
{
    if (!m_isReady)
        return;
    // Counted for every call made while ready, including those made at zero size.
    ++m_drawCount;
    const int sw = width();
    const int sh = height();
    if (sw <= 0 || sh <= 0)
        return;
    // The whole calendar is composed off screen; ButtonFace shows wherever no part draws.
    QImage picture(sw, sh, QImage::Format_RGB32);
    picture.fill(toQColor(SystemColor::ButtonFace));
    QPainter p(&picture);
    // All three fonts are converted at the widget's logical vertical resolution.
    const int dpi = logicalDpiY();
    const QFont dayFont = MakeFont(font(), dpi);
    const QFont activeDayFont = MakeFont(m_activeDayFont, dpi);
    const QFont headerFont = MakeFont(m_monthNameFont, dpi);
    const GridLayout l = layout();
    const GridMonth m = gridMonth();
    const CellRange month = MonthCellRange(m);

    for (int cell = FirstCell; cell <= LastCell; ++cell) {
        const QRect r = CellRect(l, cell);
        const RowCol rc = CellRowCol(cell);
        const int day = DayOfCell(m, cell);
        const bool inMonth = cell >= month.first && cell <= month.last;
        // Only a cell of the shown month can be active, so the same day number in a neighbouring
        // month's cells is never marked.
        const bool active = inMonth && day == m_activeDay;
        fill(p, r, inMonth ? m_daysBackColor : m_outDaysBackColor);
        if (active) {
            const int left = r.x();
            const int top = r.y();
            const int right = r.x() + r.width();
            const int bottom = r.y() + r.height();
            QRect mark;
            // QRect from two points includes both corners. Example, cell (0, 0, 22 x 20) with
            // style 0: the mark runs from (1, 1) to (20, 18). Style 3 frames reach into the
            // neighbours, so the inset is 2, and 3 on the right of the last column, whose frame is
            // not widened.
            if (m_lineStyle == 0)
                mark = QRect(QPoint(left + 1, top + 1), QPoint(right - 2, bottom - 2));
            else if (m_lineStyle == 3)
                mark = QRect(QPoint(left + 2, top + 2), QPoint(right - (rc.column == 7 ? 3 : 2), bottom - 2));
            else
                mark = QRect(QPoint(left + 1, top + 1), QPoint(right - 3, bottom - 3));
            // With focus, style 1 draws the dotted XOR outline and style 2 a blended fill with a
            // frame; any other style draws no mark.
            if (m_hasFocus && m_focusStyle == 1) {
                focusRect(p, mark);
            } else if (m_hasFocus && m_focusStyle == 2) {
                fill(p, mark, BlendColors(m_activeDayForeColor, m_daysBackColor, 50));
                frame(p, mark, m_activeDayForeColor);
            }
            text(p, r, QString::number(day), activeDayFont, m_activeDayForeColor);
        } else {
            text(p, r, QString::number(day), dayFont, inMonth ? m_daysForeColor : m_outDaysForeColor);
        }
        // Widened on the right except in column 7 and downwards except in row 6, so neighbouring
        // frames share their lines.
        lines(p, r, m_lineStyle, m_lineColor, rc.column < 7, rc.row < 6);
    }

    if (m_showWeekDays) {
        for (int column = 1; column <= 7; ++column) {
            const QRect r = WeekDayRect(l, column);
            fill(p, r, m_headerBackColor);
            // The day names start from the grid's first weekday.
            text(p, r, Regional::DayName(WeekDayOfColumn(m.firstDay, column)), dayFont, m_headerForeColor);
            lines(p, r, m_lineStyle, m_lineColor, column < 7, true);
        }
    }

    if (m_showMonth) {
        const QRect r = MonthHeaderRect(l);
        fill(p, r, m_headerBackColor);
        text(p, r, Regional::MonthName(m_shownMonth) + QLatin1Char(' ') + QString::number(m_shownYear), headerFont,
             m_headerForeColor);
        if (m_monthChangeButtons) {
            arrow(p, PrevMonthButtonRect(l), true, m_headerForeColor);
            arrow(p, NextMonthButtonRect(l), false, m_headerForeColor);
        }
        // Style 3 frames the month row across the whole interior width, HeaderRow + 1 pixels high,
        // so its bottom line lies on the top line of the row below.
        if (m_lineStyle == 3)
            frame(p, QRect(QPoint(l.b, l.b), QPoint(sw - l.b - 1, l.b + HeaderRow)), m_lineColor);
        else
            lines(p, r, m_lineStyle, m_lineColor, false, false);
    }

    if (m_showWeekNumber) {
        for (int row = 1; row <= 6; ++row) {
            const QRect r = WeekNumberRect(l, row);
            fill(p, r, m_headerBackColor);
            // Week numbers use the colour of days outside the month.
            text(p, r, QString::number(WeekNumberOfRow(m, row)), dayFont, m_outDaysForeColor);
            lines(p, r, m_lineStyle, m_lineColor, false, true);
        }
        const QRect corner = WeekCornerRect(l);
        fill(p, corner, m_headerBackColor);
        lines(p, corner, m_lineStyle, m_lineColor, false, true);
    }

    // The border is drawn last, on top of everything, at the image's edge. Styles 1 to 6 have a
    // border; any other value draws none.
    const QRect whole(0, 0, sw, sh);
    switch (m_borderStyle) {
    case 1:
        DrawEdge(p, whole, EdgeSunken);
        break;
    case 2:
        DrawEdge(p, whole, EdgeRaised);
        break;
    case 3:
        DrawEdge(p, whole, SunkenOuter);
        break;
    case 4:
        DrawEdge(p, whole, RaisedInner);
        break;
    case 5:
        DrawEdge(p, whole, EdgeEtched);
        break;
    case 6:
        frame(p, whole, m_borderColor);
        break;
    default:
        break;
    }
    p.end();
    // Kept for paintEvent, which only copies it.
    m_picture = picture;
    // Shown before the caller goes on, as one block.
    if (isVisible())
        repaint();
}

void ucCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A picture left from an earlier size does not cover the widget, so the uncovered area is
    // filled with ButtonFace first.
    if (m_picture.size() != size())
        p.fillRect(rect(), toQColor(SystemColor::ButtonFace));
    p.drawImage(0, 0, m_picture);
}

bool ucCalendar::IsThemed()
{
    return themedMenus;
}

void ucCalendar::setThemedMenus(bool themed)
{
    themedMenus = themed;
}

void ucCalendar::MakeMenuOwnerDrawn(QMenu *menu)
{
    // Runs each time a menu is about to open, so the cached captions follow the current item
    // texts. Each item's data becomes its position counted from 1.
    const QList<QAction *> items = menu->actions();
    for (int position = 0; position < items.size(); ++position) {
        QAction *item = items.at(position);
        // As far as a zero character, in at most 127 characters.
        m_menuCaptions.insert(item, item->text().section(QChar(0), 0, 0).left(127));
        item->setData(position + 1);
        item->setProperty(OwnerDrawn, true);
    }
}

// The platform's menu height has no Qt counterpart: the menu font's height
// and a margin of 3 pixels above and below.
void ucCalendar::MeasureMenuItem(MenuMeasureEvent *item)
{
    // The application's font for QMenu widgets.
    const QFontMetrics metrics(QApplication::font("QMenu"), this);
    const int textWidth = metrics.horizontalAdvance(m_menuCaptions.value(item->action()));
    const int menuHeight = metrics.height() + 6;
    // The style starts the size at 0 x 0. Example: text 40 pixels wide and a font 15 pixels high
    // gives 74 x 24 themed and 66 x 21 unthemed.
    if (IsThemed())
        item->setSize(QSize(textWidth + item->size().width() + 34, menuHeight + 3));
    else
        item->setSize(QSize(textWidth + item->size().width() + 26, menuHeight));
}

// Selected and checked come from the menu; a greyed item looks like any other.
void ucCalendar::DrawMenuItem(MenuDrawEvent *item)
{
    const int w = item->rect().width();
    const int h = item->rect().height();
    if (w <= 0 || h <= 0)
        return;
    const bool themed = IsThemed();
    const bool selected = item->state() & QStyle::State_Selected;
    const bool checked = item->action()->isChecked();
    // Composed in an image of its own and copied into the menu's rectangle, so none of this
    // painter's settings reach the menu's painter.
    QImage picture(w, h, QImage::Format_RGB32);
    QPainter p(&picture);
    const QFont menuFont = QApplication::font("QMenu");
    // The check column is 24 pixels wide themed and 18 unthemed; themed, it has its own ButtonFace
    // background.
    const int checkColumn = themed ? 24 : 18;

    fill(p, QRect(0, 0, w, h), SystemColor::Menu);
    if (themed)
        fill(p, QRect(0, 0, checkColumn, h), SystemColor::ButtonFace);
    OleColor textColour = SystemColor::MenuText;
    // Unthemed, a selection is solid highlight with highlight text. Themed, it is a 70% blend
    // framed in highlight, with the text left in menu text colour.
    if (selected && !themed) {
        fill(p, QRect(0, 0, w, h), SystemColor::Highlight);
        textColour = SystemColor::HighlightText;
    } else if (selected) {
        fill(p, QRect(0, 0, w, h), BlendColors(SystemColor::Highlight, SystemColor::Window, 70));
        frame(p, QRect(0, 0, w, h), SystemColor::Highlight);
    }
    if (checked && themed) {
        // The box runs from (1, 1) to (21, h - 2) inclusive, inside the 24-pixel column, and the
        // tick is centred over that column.
        const QRect box(QPoint(1, 1), QPoint(21, h - 2));
        fill(p, box, BlendColors(SystemColor::Highlight, SystemColor::Window, 30));
        frame(p, box, SystemColor::Highlight);
        textColour = SystemColor::MenuText;
        tick(p, QRect(0, 0, 24, h), textColour);
    } else if (checked) {
        tick(p, QRect(0, 0, checkColumn, h), textColour);
    }
    // Text starts at 30 pixels themed and 20 unthemed, clear of the check column.
    const int left = themed ? 30 : 20;
    text(p, QRect(left, 0, w - left, h), m_menuCaptions.value(item->action()), menuFont, textColour, Qt::AlignLeft);
    p.end();
    item->painter()->drawImage(item->rect().topLeft(), picture);
}

void ucCalendar::CheckMonthMenu()
{
    // Exactly the shown month is checked.
    for (int i = 1; i <= 12; ++i)
        mnuMonth[i]->setChecked(i == m_shownMonth);
}

void ucCalendar::FillYearMenu()
{
    // YearCaptions must give at least 11 captions: item i takes caption i - 1.
    const QStringList captions = YearCaptions(m_shownYear);
    for (int i = 1; i <= 11; ++i)
        mnuYear[i]->setText(captions.at(i - 1));
}

// Modal: the pick runs inside exec(), before the release goes on.
void ucCalendar::runMenu(QMenu *menu, int x, int y)
{
    // exec runs a nested event loop. If the calendar is deleted meanwhile, UserControl_Terminate
    // has already detached the menu, and no member is touched afterwards.
    const QPointer<ucCalendar> self(this);
    m_runningMenu = menu;
    // Widget coordinates are mapped to the screen for the popup.
    menu->exec(mapToGlobal(QPoint(x, y)));
    if (self)
        m_runningMenu = nullptr;
}

GridMonth ucCalendar::gridMonth() const
{
    // EffectiveFirstDay combines the property with the region's first weekday.
    return {m_shownYear, m_shownMonth, EffectiveFirstDay(m_firstDayOfWeek, Regional::firstDayOfWeek())};
}

GridLayout ucCalendar::layout() const
{
    // Worked out again on each call from the current size and display flags.
    return MakeLayout(
        {width(), height(), m_borderStyle, m_lineStyle, m_showMonth, m_showWeekDays, m_showWeekNumber});
}

// Sets the date fields only; callers update the menus and redraw.
void ucCalendar::takeDate(const QDate &date)
{
    m_shownYear = date.year();
    m_shownMonth = date.month();
    m_activeDay = date.day();
    const GridMonth m = gridMonth();
    m_activeCell = CellOfDay(m, m_activeDay);
    m_activeCellFirstDay = m.firstDay;
}

bool ucCalendar::moveToCell(int cell)
{
    const GridMonth m = gridMonth();
    // A cell in a neighbouring month's part of the grid selects that month; no selection leaves
    // everything as it is.
    const std::optional<Selection> selection = FollowCellToMonth(m, cell);
    if (!selection)
        return false;
    const bool yearChanged = selection->year != m_shownYear;
    m_shownYear = selection->year;
    m_shownMonth = selection->month;
    m_activeDay = selection->day;
    m_activeCell = selection->cell;
    m_activeCellFirstDay = m.firstDay;
    // The year menu is refilled only when the year changed; the month checks are always updated.
    if (yearChanged)
        FillYearMenu();
    CheckMonthMenu();
    DrawCalendar();
    setDateText();
    return true;
}

void ucCalendar::followFirstDay()
{
    const GridMonth m = gridMonth();
    // Nothing moves while the grid's first weekday is the one the cell was placed with.
    if (m.firstDay == m_activeCellFirstDay)
        return;
    m_activeCell = CellOfDay(m, m_activeDay);
    m_activeCellFirstDay = m.firstDay;
}

void ucCalendar::setDateText()
{
    m_dateText = Regional::DateToText(date());
}

// The arrow buttons: the neighbouring month, then a month pick.
void ucCalendar::stepMonth(int step)
{
    // No neighbouring month leaves the calendar unchanged.
    const std::optional<GridMonth> next = NeighbourMonth(gridMonth(), step);
    if (!next)
        return;
    // The year is stored first, because mnuMonth_Click clamps the active day using m_shownYear.
    if (next->year != m_shownYear) {
        m_shownYear = next->year;
        FillYearMenu();
    }
    mnuMonth_Click(next->month);
}

void ucCalendar::changeSize(int dx, int dy)
{
    resize(width() + dx, height() + dy);
}

void ucCalendar::markChanged(const char *name)
{
    // Reports the property's name to whoever listens.
    Q_EMIT propertyChanged(QLatin1String(name));
}

QFont ucCalendar::containerFont() const
{
    // The parent's font when there is a parent; otherwise the application's font.
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}
