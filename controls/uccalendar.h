#pragma once

#include "calendargrid.h"
#include "olecolor.h"
#include "subclassengine.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class MenuDrawEvent;
class MenuMeasureEvent;
class PropertyStore;
class QAction;
class QMenu;

// The month calendar the date boxes pop up: a header with the month, the year
// and two arrow buttons, a row of weekday names, an optional week-number
// column and 6 x 7 day cells that also show the neighbouring months' days.
//
// ActiveDate is the selected date as text in the regional short date format;
// setting it raises nothing, while every pick of the user (a day cell, a month
// or year from the header's menus, an arrow button, an arrow key) raises
// Change, and a click on a day cell then Click. Every setter announces its own
// name through propertyChanged so that the host knows to store the settings
// again.
//
// A calendar that is only constructed is a new instance. A host that keeps
// settings hands its PropertyStore to ReadProperties once, after constructing
// it: the calendar then runs as in a program, watching its own palette and
// style changes through the message-hook engine and drawing the items of its
// own menus. The two menus are children of the calendar.
//
// The whole picture is painted into an image whenever something in it
// changes, and shown at once when the calendar is visible.
class ucCalendar : public QWidget, public SubclassCallback
{
    Q_OBJECT
public:
    explicit ucCalendar(QWidget *parent = nullptr);
    ~ucCalendar() override;

    QString ControlVersion() const;

    // Enabled and Font are the widget's own state; their setters hide
    // QWidget's so that the calendar announces and repaints.
    bool Enabled() const;
    void setEnabled(bool value);
    bool ShowMonth() const { return m_showMonth; }
    void setShowMonth(bool value);
    bool ShowWeekDays() const { return m_showWeekDays; }
    void setShowWeekDays(bool value);
    bool MonthChangeButtons() const { return m_monthChangeButtons; }
    void setMonthChangeButtons(bool value);
    bool ShowWeekNumber() const { return m_showWeekNumber; }
    void setShowWeekNumber(bool value);
    QString ActiveDate() const { return m_dateText; }
    // Text that is not a date, or a date outside 0100-9999, changes nothing.
    void setActiveDate(const QString &dateText);
    QDate date() const;
    int LineStyle() const { return m_lineStyle; }
    void setLineStyle(int value);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int value);
    int FocusStyle() const { return m_focusStyle; }
    void setFocusStyle(int value);
    // 0 and any value outside 1-7 (kept as given) mean the region's first day.
    int FirstDayOfWeek() const { return m_firstDayOfWeek; }
    void setFirstDayOfWeek(int value);
    OleColor LineColor() const { return m_lineColor; }
    void setLineColor(OleColor value);
    OleColor BorderColor() const { return m_borderColor; }
    void setBorderColor(OleColor value);
    OleColor HeaderBackColor() const { return m_headerBackColor; }
    void setHeaderBackColor(OleColor value);
    OleColor HeaderForeColor() const { return m_headerForeColor; }
    void setHeaderForeColor(OleColor value);
    OleColor DaysBackColor() const { return m_daysBackColor; }
    void setDaysBackColor(OleColor value);
    OleColor DaysForeColor() const { return m_daysForeColor; }
    void setDaysForeColor(OleColor value);
    OleColor OutDaysBackColor() const { return m_outDaysBackColor; }
    void setOutDaysBackColor(OleColor value);
    OleColor OutDaysForeColor() const { return m_outDaysForeColor; }
    void setOutDaysForeColor(OleColor value);
    OleColor ActiveDayForeColor() const { return m_activeDayForeColor; }
    void setActiveDayForeColor(OleColor value);
    QFont ActiveDayFont() const { return m_activeDayFont; }
    void setActiveDayFont(const QFont &value);
    QFont MonthNameFont() const { return m_monthNameFont; }
    void setMonthNameFont(const QFont &value);
    QFont Font() const;
    void setFont(const QFont &value);

    void AboutBox();
    void Refresh();

    // The 23 stored settings, each read and written in one fixed order.
    void ReadProperties(PropertyStore &store);
    void WriteProperties(PropertyStore &store) const;

    // The state behind the picture, for tests.
    int ShownYear() const { return m_shownYear; }
    int ShownMonth() const { return m_shownMonth; }
    int ActiveDay() const { return m_activeDay; }
    int ActiveCell() const { return m_activeCell; }
    bool HasFocus() const { return m_hasFocus; }
    bool MousePressed() const { return m_mousePressed; }
    bool IsReady() const { return m_isReady; }
    bool RunMode() const { return m_runMode; }
    bool InResize() const { return m_inResize; }
    int SnapExtraX() const { return m_snapExtraX; }
    int SnapExtraY() const { return m_snapExtraY; }
    // How many times the calendar has been painted since it was created.
    int drawCount() const { return m_drawCount; }

    // The menus' look for every calendar: themed unless a test or a
    // screenshot asks for the classic one.
    static void setThemedMenus(bool themed);

Q_SIGNALS:
    void Change();
    void Click();
    void propertyChanged(const QString &name);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void WindowProcHook(bool before, bool &handled, qint32 &result, QObject *hWnd, qint32 uMsg,
                        qintptr wParam, qintptr lParam, qint32 &userValue) override;

    void UserControl_Initialize();
    void UserControl_InitProperties();
    void UserControl_Terminate();
    void UserControl_KeyDown(qint16 KeyCode, qint16 Shift);
    void UserControl_MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void UserControl_MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void UserControl_EnterFocus();
    void UserControl_ExitFocus();
    void UserControl_Resize();
    void mnuMonth_Click(int Index);
    void mnuYear_Click(int Index);

    // Paints the whole calendar into m_picture and shows it when visible.
    void DrawCalendar();
    void MakeMenuOwnerDrawn(QMenu *menu);
    void MeasureMenuItem(MenuMeasureEvent *item);
    void DrawMenuItem(MenuDrawEvent *item);
    static bool IsThemed();
    void CheckMonthMenu();
    void FillYearMenu();
    void runMenu(QMenu *menu, int x, int y);

    // The shown month with the weekday its rows start on now.
    CalendarGrid::GridMonth gridMonth() const;
    CalendarGrid::GridLayout layout() const;
    // Takes the date and derives the shown month, day and cell from it.
    void takeDate(const QDate &date);
    // Moves the selection to a day cell, the shown month following it;
    // false when that would leave the years the calendar allows.
    bool moveToCell(int cell);
    // Recomputes the active cell when the weekday the rows start on has
    // changed since it was computed.
    void followFirstDay();
    void setDateText();
    void stepMonth(int step);
    void changeSize(int dx, int dy);
    void setColour(OleColor &field, OleColor value, const char *name);
    // Tells the host that the setting of that name changed.
    void markChanged(const char *name);
    QFont containerFont() const;

    SubclassEngine m_engine{QStringLiteral("ucCalendar"), this};

    QString m_dateText;
    int m_shownYear = 0;
    int m_shownMonth = 1;
    int m_activeDay = 1;
    int m_activeCell = 0;
    Qt::DayOfWeek m_activeCellFirstDay = Qt::Sunday; // the first day m_activeCell was computed with
    bool m_hasFocus = false;
    bool m_mousePressed = false;
    bool m_isReady = false;
    bool m_runMode = false;
    bool m_inResize = false;
    int m_snapExtraX = 0;
    int m_snapExtraY = 0;
    int m_drawCount = 0;
    QImage m_picture;
    // The caption of each owner-drawn menu item, taken when its menu opens.
    QHash<const QAction *, QString> m_menuCaptions;

    bool m_showMonth = true;
    bool m_showWeekDays = true;
    bool m_monthChangeButtons = true;
    bool m_showWeekNumber = false;
    int m_lineStyle = 1;
    int m_borderStyle = 1;
    int m_focusStyle = 1;
    int m_firstDayOfWeek = 1;
    OleColor m_lineColor = SystemColor::ButtonShadow;
    OleColor m_borderColor = SystemColor::ButtonShadow;
    OleColor m_headerBackColor = SystemColor::ButtonShadow;
    OleColor m_headerForeColor = SystemColor::ButtonHighlight;
    OleColor m_daysBackColor = SystemColor::Window;
    OleColor m_daysForeColor = SystemColor::WindowText;
    OleColor m_outDaysBackColor = SystemColor::ButtonFace;
    OleColor m_outDaysForeColor = SystemColor::GrayText;
    OleColor m_activeDayForeColor = SystemColor::Highlight;
    QFont m_activeDayFont;
    QFont m_monthNameFont;

    QMenu *mnuMonths;
    QMenu *mnuYears;
    QAction *mnuMonth[13] = {};
    QAction *mnuYear[12] = {};
    // The menu whose exec() is running: a host that deletes the calendar in
    // Change from a pick must not delete the menu under its own event loop.
    QPointer<QMenu> m_runningMenu;
};
