// The month calendar as a clerk and a host meet it: keys, mouse and menus
// from a set date, the size it snaps to, its stored settings, when it paints,
// and the events it watches through the message-hook engine.
#include "monthcalendar.h"
#include "environment/eventlogrecorder.h"
#include "environment/regional.h"
#include "propertystore.h"
#include "ui/msgbox.h"
#include "ui/msgboxrecorder.h"

#include <QApplication>
#include <QCommonStyle>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>

using namespace CalendarGrid;

namespace {

// Rows write dates as "dd.MM.yyyy" and month captions in Russian, so every test starts from this
// pinned locale; initTestCase and cleanup pin it again because some rows pin en_US.
const QLocale ru(QLocale::Russian, QLocale::Russia);

// A calendar in a shown, active window, loaded from an empty store unless
// `load` is false, 150 x 150 asked (snapped to 144 x 150), with the focus.
// The log takes Change, Click, the names propertyChanged gives, and what a
// row notes.
struct Fx
{
    QWidget host;
    // A QPointer, so that when a Change handler deletes the calendar the fixture sees null: run()
    // then reports "deleted" and header() skips menus().
    QPointer<MonthCalendar> cal = new MonthCalendar(&host);
    // run() joins these entries with '|' and compares them with the row's log column.
    QStringList log;
    QString pick; // what the menu timer picks; empty: Escape
    // Single-shot with zero delay, started just before a header click, so it fires in the event
    // loop that runs while the menu is open; with no popup open its handler does nothing.
    QTimer menuTimer;

    // With load false the calendar is never read from a store; the defaults and repaint rows
    // compare this "new instance" with a loaded one (RunMode, FirstDayOfWeek 1 against 0, draw
    // counts).
    explicit Fx(bool load = true)
    {
        if (load) {
            PropertyStore empty;
            // Reading an empty store leaves the defaults but changes the result: FirstDayOfWeek
            // becomes 0 and RunMode true.
            cal->ReadProperties(empty);
        }
        // 150 x 150 is asked, but the calendar snaps itself to 144 x 150 with SnapExtraX 6, as the
        // snapping rows check.
        cal->setGeometry(10, 10, 150, 150);
        host.resize(400, 300);
        host.show();
        // Focus and key handling need an active window, so the run stops here rather than letting
        // every row fail on focus.
        if (!QTest::qWaitForWindowActive(&host))
            qFatal("window not active");
        // Focus is set after showing, so a menu opened from the header reports HasFocus 1 ("focus
        // 11").
        cal->setFocus();
        // The host is the context object, so these connections go away with the fixture; entries
        // made before run() clears the log are dropped.
        QObject::connect(cal, &MonthCalendar::Change, &host, [this] { log << "Change"; });
        QObject::connect(cal, &MonthCalendar::Click, &host, [this] { log << "Click"; });
        QObject::connect(cal, &MonthCalendar::propertyChanged, &host, [this](const QString &n) { log << n; });
        menuTimer.setSingleShot(true);
        QObject::connect(&menuTimer, &QTimer::timeout, &host, [this] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Records the menu's name, its top relative to the calendar's top in global
            // coordinates (rows expect y20), and the focus state while the menu is open.
            log << QStringLiteral("%1 y%2 %3").arg(menu->objectName()).arg(menu->y() - cal->mapToGlobal(QPoint()).y())
                       .arg(focus());
            // Items are found by object name, e.g. "mnuMonth_5"; Return then triggers the active
            // one, while Escape closes the menu with no choice.
            if (!pick.isEmpty())
                menu->setActiveAction(menu->findChild<QAction *>(pick));
            QTest::keyClick(menu, pick.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
        });
    }
    // Two digits, HasFocus then MousePressed, each written as 1 or 0.
    QString focus() const { return QStringLiteral("focus %1%2").arg(cal->HasFocus()).arg(cal->MousePressed()); }
    QString size() const { return QStringLiteral("%1x%2").arg(cal->width()).arg(cal->height()); }
    QAction *item(const char *name) const { return cal->findChild<QAction *>(name); }
    // The checked items, then the first year item's caption.
    QString menus() const
    {
        QStringList checked;
        for (QAction *a : cal->findChildren<QAction *>())
            if (a->isChecked())
                checked << a->objectName();
        // Yields e.g. "mnuMonth_5 mnuYear_6 2020": the checked month item, the checked year item,
        // then the first year caption, which is five years before the shown year.
        return checked.join(' ') + ' ' + item("mnuYear_1")->text();
    }
};

using Steps = std::function<void(Fx &)>;

// Sends only KeyPress events straight to the calendar, with no release, whether or not it holds
// the focus; each press after the first carries the auto-repeat flag.
Steps key(Qt::Key k, int times = 1)
{
    // Auto-repeated presses count each, as held keys give them.
    return [=](Fx &f) {
        for (int i = 0; i < times; ++i) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), i > 0);
            QApplication::sendEvent(f.cal, &press);
        }
    };
}
Steps click(int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    // Press and release at calendar coordinates; (5, 5) is the previous-month button and (130, 5)
    // the next-month one in these rows.
    return [=](Fx &f) { QTest::mouseClick(f.cal, button, {}, QPoint(x, y)); };
}
Steps trigger(const char *item)
{
    // Fires the menu action directly, without opening any menu.
    return [=](Fx &f) { f.item(item)->trigger(); };
}
// A release on the month name or the year; the timer picks `pick` from the
// menu that opens.
Steps header(bool year, const char *pick, Qt::MouseButton button = Qt::LeftButton)
{
    // The header caption is "Month Year" in the calendar's font made bold; the click goes 2 pixels
    // inside its left end for the month or inside its right end for the year.
    return [=](Fx &f) {
        QFont bold = f.cal->Font();
        bold.setBold(true);
        const QFontMetricsF metrics(bold, f.cal);
        const int half = qRound(metrics.horizontalAdvance(Regional::MonthName(f.cal->ShownMonth()) + ' '
                                                          + QString::number(f.cal->ShownYear()))) / 2;
        // The centre leaves 4 pixels out of the width: for the snapped width 144 it is (144 - 4) /
        // 2 = 70.
        const int centre = (f.cal->width() - 4) / 2;
        // Set before the click so the timer's handler sees the item to pick.
        f.pick = pick;
        f.menuTimer.start(0);
        QTest::mouseClick(f.cal, button, {}, QPoint(year ? centre + half - 2 : centre - half + 2, 10));
        // When no menu opened (middle button, hidden header) the timer is still pending; stopping
        // it keeps it from acting on a later popup.
        f.menuTimer.stop();
        // Offscreen, the closed menu leaves no window active: the focus
        // state counts while the menu is open only.
        if (f.cal)
            f.log << f.menus();
    };
}
Steps both(Steps a, Steps b)
{
    // Runs a, then b, on the same fixture; nesting both() chains three or more steps.
    return [=](Fx &f) { a(f); b(f); };
}
Steps note(std::function<QString(Fx &)> what)
{
    // The text is computed when the step runs, not when the row is built.
    return [=](Fx &f) { f.log << what(f); };
}
// The Change handler deletes the calendar in the middle of the steps; the rows then check that
// nothing more is logged after "Change".
Steps deleteInChange(Steps steps)
{
    return [=](Fx &f) {
        QObject::connect(f.cal, &MonthCalendar::Change, &f.host, [&f] { delete f.cal; });
        steps(f);
        // Objects queued with deleteLater during the steps are destroyed before run() checks the
        // pointer and the log.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
}

// WriteProperties writes, and ReadProperties reads, the keys in exactly this order: storeRules
// compares the written and read key lists with this one.
const QStringList keys = {"Font", "ActiveDayFont", "MonthNameFont", "SelFontBold", "HdrFontBold", "ActiveDate",
    "LineStyle", "BorderStyle", "FocusStyle", "FirstDayOfWeek", "LineColor", "BorderColor", "HeaderBackColor",
    "HeaderForeColor", "DaysBackColor", "DaysForeColor", "OutDaysBackColor", "OutDaysForeColor",
    "ActiveDayForeColor", "ShowMonth", "ShowWeekDays", "MonthChangeButtons", "ShowWeekNumber"};

// 19 fields in one line: four style numbers in decimal, nine colours in hex, then six flags (the
// four shown parts, then the bold of the active-day and month-name fonts); colours set with
// OleRgb(1..9, 0, 0) print as 1 to 9.
QString settings(const MonthCalendar &c)
{
    QStringList s;
    for (const int v : {c.LineStyle(), c.BorderStyle(), c.FocusStyle(), c.FirstDayOfWeek()})
        s << QString::number(v);
    for (const OleColor v : {c.LineColor(), c.BorderColor(), c.HeaderBackColor(), c.HeaderForeColor(),
                             c.DaysBackColor(), c.DaysForeColor(), c.OutDaysBackColor(), c.OutDaysForeColor(),
                             c.ActiveDayForeColor()})
        s << QString::number(v, 16);
    for (const bool v : {c.ShowMonth(), c.ShowWeekDays(), c.MonthChangeButtons(), c.ShowWeekNumber(),
                         c.ActiveDayFont().bold(), c.MonthNameFont().bold()})
        s << QString::number(v);
    return s.join(' ');
}

} // namespace

// Lets std::function steps travel in a QTest data column.
Q_DECLARE_METATYPE(Steps)

class TestMonthCalendar : public QObject
{
    Q_OBJECT
    QCommonStyle m_style;

    // Rows of one calendar on `date`, FirstDayOfWeek `first`: the date after
    // the steps and the log.
    static void columns()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("first");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("log");
    }
    // The expected date is text in the pinned locale's format, or "deleted".
    static void row(const char *name, const char *date, int first, const Steps &steps, const char *expected,
                    const char *log)
    {
        QTest::newRow(name) << QString(date) << first << steps << QString(expected) << QString(log);
    }
    // The fixture is loaded from an empty store; first day and date are set before the log is
    // cleared, so their own property notices don't count.
    static void run()
    {
        QFETCH(QString, date);
        QFETCH(int, first);
        QFETCH(Steps, steps);
        Fx f;
        f.cal->setFirstDayOfWeek(first);
        // FirstDayOfWeek 1 lays the grid out with Sunday first, 2 with Monday first, and 0 with
        // the region's first day (Monday for ru).
        f.cal->setActiveDate(date);
        f.log.clear();
        steps(f);
        QTEST(f.cal ? f.cal->ActiveDate() : "deleted", "expected");
        QTEST(f.log.join('|'), "log");
    }
    // Rows of a draw count after steps, on a loaded calendar or a new instance.
    static void drawColumns()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("draws");
    }
    // Counts only the draws between the start and the end of the steps, not those from showing the
    // window.
    static void drawRun()
    {
        QFETCH(bool, loaded);
        QFETCH(Steps, steps);
        Fx f(loaded);
        const int before = f.cal->drawCount();
        steps(f);
        QTEST(f.cal->drawCount() - before, "draws");
    }
    // Logs the size the calendar took, which can differ from the one asked: 147 x 150 becomes 151
    // x 150.
    static Steps size(int w, int h) { return [=](Fx &f) { f.cal->resize(w, h); f.log << f.size(); }; }
    static Steps sized(const Steps &s) { return both(s, note([](Fx &f) { return f.size(); })); }

private Q_SLOTS:
    // Pinned again after each test because rows pin other locales.
    void initTestCase() { Regional::pin(ru); }
    void cleanup() { Regional::pin(ru); }

    void edgeCases_data()
    {
        columns();
        // The first year caption follows the shown year: 2021 once January 2026 is shown.
        const Steps year1 = note([](Fx &f) { return f.item("mnuYear_1")->text(); });
        // 31 January moved to February clamps to the month's last day, 28.02.2025.
        row("31 January, February picked", "31.01.2025", 1, trigger("mnuMonth_2"), "28.02.2025", "Change");
        // mnuYear_6 is the shown year, so item 7 is 2025; 29 February clamps to 28 February.
        row("29 February, item after the middle", "29.02.2024", 1, trigger("mnuYear_7"), "28.02.2025", "Change");
        // Text that is no date is ignored: no Change and no property notice.
        row("text that is not a date", "15.03.2025", 1, [](Fx &f) { f.cal->setActiveDate("30.02.2025"); },
            "15.03.2025", "");
        row("Right after 15 March", "15.03.2025", 1, key(Qt::Key_Right), "16.03.2025", "Change");
        row("Right twice by auto-repeat", "15.03.2025", 1, key(Qt::Key_Right, 2), "17.03.2025", "Change|Change");
        // With Sunday first, 1 March 2025 sits in row 1, so Up has nowhere to go and nothing is
        // logged.
        row("Up from row 1", "01.03.2025", 1, key(Qt::Key_Up), "01.03.2025", "");
        row("Down from row 6", "31.03.2025", 1, key(Qt::Key_Down), "31.03.2025", "");
        // 9 March 2025 is a Sunday, column 1; Left goes to Saturday the 8th in the row above.
        row("Left from row 3, column 1", "09.03.2025", 1, key(Qt::Key_Left), "08.03.2025", "Change");
        // Down from the 29th in row 5 adds seven days, to 5 April, which is still shown in row 6;
        // from the 31st in row 6 Down does nothing.
        row("Down from row 5 into April", "29.03.2025", 1, key(Qt::Key_Down), "05.04.2025", "Change");
        row("Down from December into January", "28.12.2025", 1, both(key(Qt::Key_Down), year1), "04.01.2026",
            "Change|2021");
        row("Up from January into December", "07.01.2026", 1, both(key(Qt::Key_Up), year1), "31.12.2025",
            "Change|2020");
        row("previous-month button in January", "15.01.2025", 1, both(click(5, 5), year1), "15.12.2024",
            "Change|2019");
        // Eleven items, from five years before to five years after the shown year.
        row("year menu around the shown year", "15.03.2025", 1,
            note([](Fx &f) { return f.item("mnuYear_1")->text() + '-' + f.item("mnuYear_11")->text(); }),
            "15.03.2025", "2020-2030");
        row("a key other than the arrows", "15.03.2025", 1, key(Qt::Key_Space), "15.03.2025", "");
        // "Enabled" is the only log entry; click and key change nothing while disabled.
        row("disabled: no input", "15.03.2025", 1,
            [](Fx &f) { f.cal->setEnabled(false); click(30, 45)(f); QTest::keyClick(f.cal, Qt::Key_Right); },
            "15.03.2025", "Enabled");
    }
    void edgeCases() { run(); }

    void settingTheDate_data()
    {
        columns();
        // The time is dropped; the date becomes 01.03.2025.
        row("date and time", "15.03.2025", 1, [](Fx &f) { f.cal->setActiveDate("1.3.2025 14:30"); }, "01.03.2025",
            "ActiveDate");
        // set(get()) keeps the text as it is.
        for (const auto &[locale, typed, text] : {std::array<const char *, 3>{"ru_RU", "1.3.2025", "01.03.2025"},
                                                  std::array<const char *, 3>{"en_US", "3/1/2025", "03/01/2025"}})
            QTest::newRow(locale) << "15.03.2025" << 1 << Steps([=](Fx &f) {
                // The pinned locale decides both parsing and output: "3/1/2025" under en_US reads
                // back as "03/01/2025", and date() gives 1 March in both locales.
                Regional::pin(QLocale(locale));
                f.cal->setActiveDate(typed);
                // Setting the same date again still sends "ActiveDate", hence two notices in the
                // log.
                f.cal->setActiveDate(f.cal->ActiveDate());
                f.log << f.cal->date().toString("d.M");
            }) << text << "ActiveDate|ActiveDate|1.3";
    }
    void settingTheDate() { run(); }

    void menus_data()
    {
        columns();
        // A left release on the month name opens "mnuMonths" 20 pixels below the calendar's top,
        // with focus and mouse-pressed both 1; picking May checks mnuMonth_5.
        row("month name: May", "15.03.2025", 1, header(false, "mnuMonth_5"), "15.05.2025",
            "mnuMonths y20 focus 11|Change|mnuMonth_5 mnuYear_6 2020");
        row("month name: Escape", "15.03.2025", 1, header(false, ""), "15.03.2025",
            "mnuMonths y20 focus 11|mnuMonth_3 mnuYear_6 2020");
        // The right button opens the year menu too; item 1 for 2024 is 2019, 29 February clamps to
        // the 28th, and the first caption becomes 2014.
        row("year, right button: item 1", "29.02.2024", 1, header(true, "mnuYear_1", Qt::RightButton), "28.02.2019",
            "mnuYears y20 focus 11|Change|mnuMonth_2 mnuYear_6 2014");
        // Picking the shown year still sends Change.
        row("year: the middle item", "15.03.2025", 1, header(true, "mnuYear_6"), "15.03.2025",
            "mnuYears y20 focus 11|Change|mnuMonth_3 mnuYear_6 2020");
        // The middle button opens no menu, so the timer logs nothing.
        row("month name, middle button", "15.03.2025", 1, header(false, "", Qt::MiddleButton), "15.03.2025",
            "mnuMonth_3 mnuYear_6 2020");
        row("year without the header", "15.03.2025", 1,
            both([](Fx &f) { f.cal->setShowMonth(false); f.log.clear(); }, header(true, "")), "15.03.2025",
            "mnuMonth_3 mnuYear_6 2020");
        // After Change deletes the calendar, nothing more is logged and menus() is skipped.
        row("host deletes the calendar in Change", "15.03.2025", 1, deleteInChange(header(false, "mnuMonth_5")),
            "deleted", "mnuMonths y20 focus 11|Change");
        row("focus moves to and from the calendar's own menu", "15.03.2025", 1, [](Fx &f) {
            // (127, 81) is the selected day's cell, as the mouse row "the selected day" shows.
            QTest::mousePress(f.cal, Qt::RightButton, {}, QPoint(127, 81));
            // A popup-reason FocusOut leaves both HasFocus and MousePressed at 1; after
            // clearFocus, a popup-reason FocusIn leaves them at 0.
            for (const QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
                QFocusEvent popup(type, Qt::PopupFocusReason);
                QApplication::sendEvent(f.cal, &popup);
                f.log << f.focus();
                f.cal->clearFocus();
            }
        }, "15.03.2025", "focus 11|focus 00");
        // Captions use the nominative month names.
        row("captions in the nominative", "15.03.2025", 1,
            note([](Fx &f) { return f.item("mnuMonth_3")->text() + ' ' + f.item("mnuMonth_5")->text(); }),
            "15.03.2025", "Март Май");
    }
    void menus() { run(); }

    void mouse_data()
    {
        columns();
        // With Sunday first, March 2025 opens on a Saturday, so x 23 in the first row is Monday 24
        // February; Change comes before Click.
        row("previous month's day", "15.03.2025", 1, click(23, 41), "24.02.2025", "Change|Click");
        row("previous-month button", "15.03.2025", 1, click(5, 5), "15.02.2025", "Change");
        row("next-month button", "15.03.2025", 1, click(130, 5), "15.04.2025", "Change");
        // Clicking the selected day still sends both Change and Click.
        row("the selected day", "15.03.2025", 1, click(127, 81), "15.03.2025", "Change|Click");
        row("right button on a day", "15.03.2025", 1, click(127, 81, Qt::RightButton), "15.03.2025", "");
        // (141, 147) is the last cell, 5 April; one pixel further right, at 142, lies outside the
        // cells and changes nothing.
        row("last cell", "15.03.2025", 1, click(141, 147), "05.04.2025", "Change|Click");
        row("right edge of the last column", "15.03.2025", 1, click(142, 147), "15.03.2025", "");
        // The arrow buttons act only while the header is shown and MonthChangeButtons is on.
        row("arrow buttons without the header", "15.03.2025", 1,
            both([](Fx &f) { f.cal->setShowMonth(false); f.log.clear(); }, click(5, 5)), "15.03.2025", "");
        row("arrow buttons switched off", "15.03.2025", 1,
            both([](Fx &f) { f.cal->setMonthChangeButtons(false); f.log.clear(); }, click(130, 5)), "15.03.2025",
            "");
        // No Click follows a Change whose handler deleted the calendar.
        row("host deletes the calendar in Change", "15.03.2025", 1, deleteInChange(click(23, 41)), "deleted",
            "Change");
    }
    void mouse() { run(); }

    void snapping_data()
    {
        columns();
        // Wraps a bool setter in a step that sets the value and then logs the size the calendar
        // took.
        const auto set = [](void (MonthCalendar::*setter)(bool), bool value) {
            return sized([=](Fx &f) { (f.cal->*setter)(value); });
        };
        const Steps weekNumbers = set(&MonthCalendar::setShowWeekNumber, true);
        // The 6 pixels taken off the asked width are reported by SnapExtraX.
        row("150 x 150", "15.03.2025", 1, note([](Fx &f) { return f.size() + ' ' + QString::number(f.cal->SnapExtraX()); }),
            "15.03.2025", "144x150 6");
        // Hiding the header takes the height from 150 to 131; setting the same value again still
        // logs the property and keeps the size.
        row("ShowMonth off, on, on again", "15.03.2025", 1,
            both(both(set(&MonthCalendar::setShowMonth, false), set(&MonthCalendar::setShowMonth, true)),
                 set(&MonthCalendar::setShowMonth, true)),
            "15.03.2025", "ShowMonth|144x131|ShowMonth|144x150|ShowMonth|144x150");
        row("ShowWeekDays off twice", "15.03.2025", 1,
            both(set(&MonthCalendar::setShowWeekDays, false), set(&MonthCalendar::setShowWeekDays, false)),
            "15.03.2025", "ShowWeekDays|144x131|ShowWeekDays|144x131");
        // Week numbers widen the calendar from 144 to 168.
        row("ShowWeekNumber on twice", "15.03.2025", 1, both(weekNumbers, weekNumbers), "15.03.2025",
            "ShowWeekNumber|168x150|ShowWeekNumber|168x150");
        row("147 wide gives back the last snap", "15.03.2025", 1, size(147, 150), "15.03.2025", "151x150");
        row("147 wide with week numbers", "15.03.2025", 1, both(weekNumbers, size(147, 150)), "15.03.2025",
            "ShowWeekNumber|168x150|147x150");
        // 200 x 162 already holds whole cells, so no extra is taken on either axis.
        row("whole cells from the start", "15.03.2025", 1, note([](Fx &f) {
            MonthCalendar c(&f.host);
            c.setGeometry(0, 0, 200, 162);
            c.show();
            return QStringLiteral("%1x%2 %3 %4").arg(c.width()).arg(c.height()).arg(c.SnapExtraX()).arg(c.SnapExtraY());
        }), "15.03.2025", "200x162 0 0");
        row("BorderStyle 0, then 6", "15.03.2025", 1,
            both(sized([](Fx &f) { f.cal->setBorderStyle(0); }), sized([](Fx &f) { f.cal->setBorderStyle(6); })),
            "15.03.2025", "BorderStyle|140x146|BorderStyle|142x148");
    }
    void snapping() { run(); }

    void defaults_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("written");
        // Expected default colour values, compared as written.
        const QString colours = "80000010 80000010 80000010 80000014 80000005 80000008 8000000f 80000011 8000000d";
        QTest::newRow("new instance") << false << "1 1 1 1 " + colours + " 1 1 1 0 1 1" << QStringList{"FirstDayOfWeek"};
        QTest::newRow("empty store") << true << "1 1 1 0 " + colours + " 1 1 1 0 1 1" << QStringList{};
    }
    void defaults()
    {
        QFETCH(bool, loaded);
        Fx f(loaded);
        QTEST(settings(*f.cal), "settings");
        // The active date defaults to today; its cell is computed with Monday first when loaded
        // (FirstDayOfWeek 0 takes the ru region's Monday) and Sunday first otherwise (1).
        const QDate today = QDate::currentDate();
        QCOMPARE(f.cal->ActiveDate(), Regional::DateToText(today));
        QCOMPARE(f.cal->ActiveCell(), CellOfDay({today.year(), today.month(), loaded ? Qt::Monday : Qt::Sunday},
                                                today.day()));
        QCOMPARE(f.menus(), QStringLiteral("mnuMonth_%1 mnuYear_6 %2").arg(today.month()).arg(today.year() - 5));
        // RunMode is true only after ReadProperties.
        QCOMPARE(f.cal->RunMode(), loaded);
        PropertyStore store;
        f.cal->WriteProperties(store);
        // An instance never loaded writes FirstDayOfWeek; one loaded from an empty store writes no
        // key at all.
        QTEST(store.writtenKeys(), "written");
        QCOMPARE(store.read("FirstDayOfWeek", 0).toInt(), loaded ? 0 : 1);
    }

    void storedDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("date");
        const QDate today = QDate::currentDate();
        // A stored date is parsed in the pinned locale; text that fails, or a year before 100,
        // leaves today's date.
        QTest::newRow("short form") << "ru_RU" << "1.3.2025" << QDate(2025, 3, 1);
        QTest::newRow("another region's date") << "en_US" << "15.03.2025" << today;
        QTest::newRow("not a date") << "ru_RU" << "завтра" << today;
        QTest::newRow("before year 100") << "ru_RU" << "01.01.0099" << today;
    }
    void storedDate()
    {
        QFETCH(QString, stored);
        QFETCH(QString, locale);
        Regional::pin(QLocale(locale));
        PropertyStore store;
        store.write("ActiveDate", stored);
        MonthCalendar cal;
        cal.ReadProperties(store);
        QTEST(cal.date(), "date");
        QCOMPARE(cal.ActiveDate(), Regional::DateToText(cal.date()));
    }

    void storeRules()
    {
        // Every key non-default, read back in order and written again alike.
        MonthCalendar a;
        // Each value is set away from its default, so the write and the read of every key are
        // checked.
        QFont serif("DejaVu Serif", 13);
        a.setFont(serif);
        serif.setItalic(true);
        a.setActiveDayFont(serif);
        // Bold is added after the font was given to setActiveDayFont; this bold copy is stored
        // over ActiveDayFont below.
        serif.setBold(true);
        a.setMonthNameFont(QFont("DejaVu Sans Mono", 15));
        a.setActiveDate("01.02.2003");
        a.setLineStyle(3);
        a.setBorderStyle(6);
        a.setFocusStyle(2);
        a.setFirstDayOfWeek(5);
        int n = 0;
        // The colours become OleRgb(1, 0, 0) to OleRgb(9, 0, 0), which settings() prints as 1 to
        // 9.
        for (auto setter : {&MonthCalendar::setLineColor, &MonthCalendar::setBorderColor,
                            &MonthCalendar::setHeaderBackColor, &MonthCalendar::setHeaderForeColor,
                            &MonthCalendar::setDaysBackColor, &MonthCalendar::setDaysForeColor,
                            &MonthCalendar::setOutDaysBackColor, &MonthCalendar::setOutDaysForeColor,
                            &MonthCalendar::setActiveDayForeColor})
            (a.*setter)(OleRgb(++n, 0, 0));
        a.setShowMonth(false);
        a.setShowWeekDays(false);
        a.setMonthChangeButtons(false);
        a.setShowWeekNumber(true);
        a.setEnabled(false);
        PropertyStore first, second;
        a.WriteProperties(first);
        QCOMPARE(first.writtenKeys(), keys);
        // "SelFontBold" wins over the stored font's own bold flag.
        first.write("ActiveDayFont", serif);
        first.write("SelFontBold", false);
        MonthCalendar b;
        b.ReadProperties(first);
        QCOMPARE(first.readKeys(), keys);
        QVERIFY(!b.ActiveDayFont().bold());
        // The month-name font was set without bold, so HdrFontBold stores false.
        QVERIFY(!b.MonthNameFont().bold());
        b.WriteProperties(second);
        QCOMPARE(second.writtenKeys(), keys);
        for (const QString &k : keys)
            QVERIFY2(first.read(k, "none") == second.read(k, "none"), qPrintable(k));
        // 3 6 2 5 are the style numbers, 1 to 9 the colours, then ShowMonth, ShowWeekDays and
        // MonthChangeButtons off, week numbers on, and both fonts not bold.
        QCOMPARE(settings(b), "3 6 2 5 1 2 3 4 5 6 7 8 9 0 0 0 1 0 0");
    }

    void aboutBox()
    {
        // Message boxes are recorded rather than shown.
        MsgBoxRecorder boxes;
        MonthCalendar().AboutBox();
        const QStringList lines = boxes.last().prompt.split('\n');
        QCOMPARE(boxes.last().title, "About ucCalendar");
        QCOMPARE(boxes.last().buttons, vbOKOnly);
        QCOMPARE(lines.first(), "ucCalendar Control 0.9 RC1");
        QCOMPARE(lines.size(), 13);
        QVERIFY(lines[1].isEmpty() && lines[4].isEmpty() && lines[7].isEmpty());
    }

    void repaints_data()
    {
        drawColumns();
        // Shadows the static row(); loaded defaults to true.
        const auto row = [](const char *name, const Steps &steps, int draws, bool loaded = true) {
            QTest::newRow(name) << loaded << steps << draws;
        };
        // Disabling takes the focus away too: two repaints.
        row("Enabled", [](Fx &f) { f.cal->setEnabled(false); }, 2);
        row("LineStyle", [](Fx &f) { f.cal->setLineStyle(0); }, 1);
        row("FocusStyle", [](Fx &f) { f.cal->setFocusStyle(2); }, 1);
        // On an instance never loaded, the same setter causes no draw.
        row("FocusStyle, new instance", [](Fx &f) { f.cal->setFocusStyle(2); }, 0, false);
        row("FirstDayOfWeek", [](Fx &f) { f.cal->setFirstDayOfWeek(2); }, 1);
        row("MonthChangeButtons", [](Fx &f) { f.cal->setMonthChangeButtons(false); }, 1);
        // Hiding the header costs two draws; setting a value it already has costs one.
        row("ShowMonth: two resizes", [](Fx &f) { f.cal->setShowMonth(false); }, 2);
        row("ShowMonth unchanged", [](Fx &f) { f.cal->setShowMonth(true); }, 1);
        row("ShowWeekNumber", [](Fx &f) { f.cal->setShowWeekNumber(true); }, 1);
        row("BorderStyle", [](Fx &f) { f.cal->setBorderStyle(0); }, 1);
        // One draw each: nine colours, three fonts and Refresh give 13.
        row("each colour and font, Refresh", [](Fx &f) {
            for (auto setter : {&MonthCalendar::setLineColor, &MonthCalendar::setBorderColor,
                                &MonthCalendar::setHeaderBackColor, &MonthCalendar::setHeaderForeColor,
                                &MonthCalendar::setDaysBackColor, &MonthCalendar::setDaysForeColor,
                                &MonthCalendar::setOutDaysBackColor, &MonthCalendar::setOutDaysForeColor,
                                &MonthCalendar::setActiveDayForeColor})
                (f.cal->*setter)(0xFF);
            f.cal->setFont(QFont("DejaVu Serif"));
            f.cal->setActiveDayFont(QFont("DejaVu Serif"));
            f.cal->setMonthNameFont(QFont("DejaVu Serif"));
            f.cal->Refresh();
        }, 13);
        // The second text is no date and adds no draw.
        row("ActiveDate, and one that is not a date", [](Fx &f) {
            f.cal->setActiveDate("01.03.2025");
            f.cal->setActiveDate("1 марта");
        }, 1);
        // Five inputs, each moving the date or the shown month once: five draws.
        row("key, day, arrow button, month and year pick", [](Fx &f) {
            key(Qt::Key_Right)(f);
            click(23, 41)(f);
            click(5, 5)(f);
            trigger("mnuMonth_1")(f);
            trigger("mnuYear_2")(f);
        }, 5);
        row("focus leaves", [](Fx &f) { f.cal->clearFocus(); }, 1);
    }
    void repaints() { drawRun(); }

    // A palette or style change draws once on a loaded calendar and not at all on one never
    // loaded.
    void engine_data()
    {
        drawColumns();
        const Steps palette = [](Fx &f) { f.cal->setPalette(QPalette(Qt::darkRed)); };
        // m_style belongs to the test object, so it outlives every calendar given it.
        const Steps style = [this](Fx &f) { f.cal->setStyle(&m_style); };
        QTest::newRow("palette, loaded") << true << palette << 1;
        QTest::newRow("style, loaded") << true << style << 1;
        QTest::newRow("palette, new instance") << false << palette << 0;
        QTest::newRow("style, new instance") << false << style << 0;
    }
    void engine() { drawRun(); }

    void engineLeftNothing()
    {
        EventLogRecorder events;
        MsgBoxRecorder boxes;
        {
            Fx f;
            // Once the calendar is gone, palette and style changes on its host must produce
            // neither message boxes nor event-log entries.
            delete f.cal;
            f.host.setPalette(QPalette(Qt::darkRed));
            f.host.setStyle(&m_style);
        }
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(events.entries().size(), 0);
    }

    void mendedFaults_data()
    {
        columns();
        // Switching from Sunday first to Monday first, Right still moves one day.
        row("FirstDayOfWeek Sunday to Monday, then Right", "15.03.2025", 1,
            both([](Fx &f) { f.cal->setFirstDayOfWeek(2); }, key(Qt::Key_Right)), "16.03.2025",
            "FirstDayOfWeek|Change");
        // With FirstDayOfWeek 0 the region decides; pinning en_US changes it, yet Right moves one
        // day, and the text follows the US format.
        row("region's first day changes under FirstDayOfWeek 0, then Right", "15.03.2025", 0,
            both([](Fx &) { Regional::pin(QLocale("en_US")); }, key(Qt::Key_Right)), "03/16/2025", "Change");
        // 9 is kept as given, but the active cell is placed as in the region's Monday-first
        // layout.
        row("FirstDayOfWeek 9 kept, the region's Monday used", "15.03.2025", 1,
            both([](Fx &f) { f.cal->setFirstDayOfWeek(9); },
                 note([](Fx &f) { return QStringLiteral("%1 %2").arg(f.cal->FirstDayOfWeek()).arg(f.cal->ActiveCell()); })),
            "15.03.2025", "FirstDayOfWeek|9 26");
        // At the last and first supported days, keys that would leave the range change nothing and
        // send nothing.
        row("Right from 31.12.9999", "31.12.9999", 1, key(Qt::Key_Right), "31.12.9999", "");
        row("Left from 01.01.0100", "01.01.0100", 1, key(Qt::Key_Left), "01.01.0100", "");
        // The day at (10, 45) belongs to December 0099, before the range, so clicking it does
        // nothing.
        row("December 0099 clicked", "01.01.0100", 1, click(10, 45), "01.01.0100", "");
        // The year menu lists 10000 for 9999, but picking it leaves the date unchanged and sends
        // no Change.
        row("year 10000 picked", "15.03.9999", 1, both(note([](Fx &f) { return f.item("mnuYear_7")->text(); }),
            trigger("mnuYear_7")), "15.03.9999", "10000");
        row("next month after December 9999", "15.12.9999", 1, click(130, 5), "15.12.9999", "");
        row("previous month before January 0100", "15.01.0100", 1, click(5, 5), "15.01.0100", "");
        // A year-99 date is refused without any notice, as in storedDate.
        row("ActiveDate in year 99", "15.03.2025", 1, [](Fx &f) { f.cal->setActiveDate("01.01.0099"); }, "15.03.2025",
            "");
    }
    void mendedFaults() { run(); }
};

QTEST_MAIN(TestMonthCalendar)
#include "tst_monthcalendar.moc"
