// The month calendar as a clerk and a host meet it: keys, mouse and menus from a set date, the size it snaps to,
// its stored settings, when it paints, and the events it watches through the message-hook engine.
#include "uccalendar.h"
#include "environment/eventlogrecorder.h"
#include "environment/regional.h"
#include "propertystore.h"
#include "ui/msgboxrecorder.h"

#include <QApplication>
#include <QCommonStyle>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace CalendarGrid;
using C = ucCalendar;

namespace {

// A calendar with the focus in a shown, active window, loaded from an empty store unless `load` is false, asked
// for 150 x 150 (it snaps to 144 x 150). The log takes Change, Click, propertyChanged's names and the rows' notes.
struct Fx
{
    QWidget host;
    // A QPointer, so that rows where the host deletes the calendar leave it null; later steps and
    // run() test it before use.
    QPointer<C> cal = new C(&host);
    QStringList log;
    QString date;  // as the last row step set it
    int drawn = 0; // paints counted so far

    explicit Fx(bool load = true)
    {
        PropertyStore empty;
        if (load)
            cal->ReadProperties(empty);
        cal->setGeometry(10, 10, 150, 150);
        host.show();
        // The key and focus rows need an active window, so the test aborts rather than run without
        // one.
        if (!QTest::qWaitForWindowActive(&host))
            qFatal("window not active");
        cal->setFocus();
        // The host is the context object, so these connections end with the host and not only with
        // the calendar.
        QObject::connect(cal, &C::Change, &host, [this] { log << "Change"; });
        QObject::connect(cal, &C::Click, &host, [this] { log << "Click"; });
        QObject::connect(cal, &C::propertyChanged, &host, [this](const QString &name) { log << name; });
    }
    // Two digits, HasFocus then MousePressed, each 1 or 0; for example "focus 11" while a header
    // menu is open after a press.
    QString focus() const { return QStringLiteral("focus %1%2").arg(cal->HasFocus()).arg(cal->MousePressed()); }
    QAction *item(const char *name) const { return cal->findChild<QAction *>(name); }
};

using Step = std::function<void(Fx &)>;
using Steps = QList<Step>;

Step note(std::function<QString(Fx &)> what) { return [=](Fx &f) { f.log << what(f); }; }
// Sets the date and resets every baseline (the expected "=" date, the paint count and the log), so
// a row's log holds only what follows.
Step at(const char *date)
{
    return [=](Fx &f) {
        f.cal->setActiveDate(date);
        f.date = f.cal->ActiveDate();
        f.drawn = f.cal->drawCount();
        f.log.clear();
    };
}
// Runs a step whose log entries the row does not want, then drops them.
Step quiet(const Step &s) { return [=](Fx &f) { s(f); f.log.clear(); }; }
Step trigger(const char *item) { return [=](Fx &f) { f.item(item)->trigger(); }; }
Step click(int x, int y, Qt::MouseButton b = Qt::LeftButton)
{
    return [=](Fx &f) { QTest::mouseClick(f.cal, b, {}, {x, y}); };
}
// The KeyPress is sent directly rather than through QTest so the auto-repeat flag can be set; no
// release follows.
Step key(Qt::Key k, bool autoRepeat = false)
{
    return [=](Fx &f) { QKeyEvent e(QEvent::KeyPress, k, {}, {}, autoRepeat); QApplication::sendEvent(f.cal, &e); };
}
// Pins the locale for the rest of the row; cleanup() pins Russian again afterwards.
Step region(const char *locale) { return [=](Fx &) { Regional::pin(QLocale(locale)); }; }
// The first year item's caption is five below the shown year, as in "menu: the middle year item",
// where 2020 is shown for 2025.
const Step year1 = note([](Fx &f) { return f.item("mnuYear_1")->text(); });
const Step draws = note([](Fx &f) {
    // std::exchange moves the baseline to the current count, so each draws note counts only the
    // paints since the previous one.
    return '+' + QString::number(f.cal->drawCount() - std::exchange(f.drawn, f.cal->drawCount()));
});
// Sets a property and notes the paints it caused; `sized` notes the size after a step.
template<typename T> Step set(void (C::*setter)(T), std::decay_t<T> value)
{
    // std::decay_t lets setters taking a const reference store their value by copy inside the
    // step.
    return [=](Fx &f) { (f.cal->*setter)(value); draws(f); };
}
Step sized(const Step &s)
{
    return [=](Fx &f) { s(f); f.log << QStringLiteral("%1x%2").arg(f.cal->width()).arg(f.cal->height()); };
}
// A release near the left end of the header text (the month name) or its right end (the year), the text measured
// as the calendar measures it; a timer picks `pick` from the menu that opens, or presses Escape. Offscreen the
// closed menu leaves no window active, so the focus state is noted while it is open; then the checked items and
// the first year item's caption.
Step header(bool year, const char *pick, Qt::MouseButton button = Qt::LeftButton)
{
    return [=](Fx &f) {
        QFont bold = f.cal->Font();
        bold.setBold(true);
        const QString text = Regional::MonthName(f.cal->ShownMonth()) + ' ' + QString::number(f.cal->ShownYear());
        // Half the header text's width in the bold font. Together with the centre of the width
        // less 4 (70 at width 144), it places the release 2 px inside the start or end of the
        // text.
        const int half = qRound(QFontMetricsF(bold, f.cal).horizontalAdvance(text)) / 2;
        const int centre = (f.cal->width() - 4) / 2;
        QTimer timer;
        // The click runs the menu's own event loop, so the zero-interval timer fires inside it.
        // The timer keeps firing, but only acts while a popup is open, and ends when the step
        // returns.
        QObject::connect(&timer, &QTimer::timeout, &f.host, [&f, pick] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                // The menu's top relative to the calendar's top, both in global coordinates; every
                // menu row expects 20.
                const int y = menu->y() - f.cal->mapToGlobal(QPoint()).y();
                f.log << QStringLiteral("%1 y%2 %3").arg(menu->objectName()).arg(y).arg(f.focus());
                menu->setActiveAction(menu->findChild<QAction *>(pick));
                // An empty pick closes the menu with Escape, leaving the date unchanged.
                QTest::keyClick(menu, *pick ? Qt::Key_Return : Qt::Key_Escape);
            }
        });
        timer.start(0);
        QTest::mouseClick(f.cal, button, {}, QPoint(year ? centre + half - 2 : centre - half + 2, 10));
        QStringList checked;
        // Skipped when Change deleted the calendar, so those rows log only the menu and Change.
        for (QAction *a : f.cal ? f.cal->findChildren<QAction *>() : QList<QAction *>())
            if (a->isChecked())
                checked << a->objectName();
        if (f.cal)
            f.log << checked.join(' ') + ' ' + f.item("mnuYear_1")->text();
    };
}
// The host deletes the calendar in Change.
const Step deleting = [](Fx &f) { QObject::connect(f.cal, &C::Change, &f.host, [&f] { delete f.cal; }); };
// A store holding only ActiveDate; every other key reads as absent.
Step load(const char *date)
{
    return [=](Fx &f) { PropertyStore s; s.write("ActiveDate", date); f.cal->ReadProperties(s); };
}

// The order in which an empty store is read, and in which a store is written, as storeRules
// checks.
const QStringList keys = {"Font", "ActiveDayFont", "MonthNameFont", "SelFontBold", "HdrFontBold", "ActiveDate",
    "LineStyle", "BorderStyle", "FocusStyle", "FirstDayOfWeek", "LineColor", "BorderColor", "HeaderBackColor",
    "HeaderForeColor", "DaysBackColor", "DaysForeColor", "OutDaysBackColor", "OutDaysForeColor",
    "ActiveDayForeColor", "ShowMonth", "ShowWeekDays", "MonthChangeButtons", "ShowWeekNumber"};

// Booleans appear as 0 or 1; the colour values print as their full hexadecimal numbers.
QString settings(const C &c) // in hex: styles, first day, colours, Show flags, bold flags
{
    const qint64 values[] = {c.LineStyle(), c.BorderStyle(), c.FocusStyle(), c.FirstDayOfWeek(), c.LineColor(),
        c.BorderColor(), c.HeaderBackColor(), c.HeaderForeColor(), c.DaysBackColor(), c.DaysForeColor(),
        c.OutDaysBackColor(), c.OutDaysForeColor(), c.ActiveDayForeColor(), c.ShowMonth(), c.ShowWeekDays(),
        c.MonthChangeButtons(), c.ShowWeekNumber(), c.ActiveDayFont().bold(), c.MonthNameFont().bold()};
    QStringList out;
    for (const qint64 v : values)
        out << QString::number(v, 16);
    return out.join(' ');
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestucCalendar : public QObject
{
    Q_OBJECT
    QCommonStyle m_style;

    // Rows of a loaded calendar on 15.03.2025, weeks from Sunday: the steps, the date after them ("=" as the last
    // `at` set it, "today") and the log.
    static void columns()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("log");
    }
    static void row(const char *name, const Steps &steps, const char *expected, const char *log)
    {
        QTest::newRow(name) << steps << QString(expected) << QString(log);
    }
    // Every row starts from a loaded calendar with FirstDayOfWeek 1 on 15.03.2025, runs its steps,
    // and then compares the date and the joined log.
    static void run()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, expected);
        Fx f;
        f.cal->setFirstDayOfWeek(1);
        at("15.03.2025")(f);
        for (const Step &step : steps)
            step(f);
        // Deletions the steps queued take place before the calendar is checked for having been
        // deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString today = Regional::DateToText(QDate::currentDate());
        // "deleted" is compared when the calendar is gone. "=" and "today" are swapped for the
        // last set date or today's date in the pinned region's format.
        QCOMPARE(f.cal ? f.cal->ActiveDate() : "deleted",
                 expected == "=" ? f.date : expected == "today" ? today : expected);
        QTEST(f.log.join('|'), "log");
    }

private Q_SLOTS:
    // The Russian region gives the dd.MM.yyyy texts the rows use.
    void initTestCase() { Regional::pin(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanup() { initTestCase(); }

    // Edge cases, setting the date, the mouse from 15.03.2025 on 144 x 150, the menus, and a disabled calendar.
    void input_data()
    {
        columns();
        // 31 February does not exist, so the day is cut to the 28th.
        row("31 January, February picked", {at("31.01.2025"), trigger("mnuMonth_2")}, "28.02.2025", "Change");
        // The invalid text leaves the date unchanged and causes no paint.
        row("text that is not a date: no paint either", {set(&C::setActiveDate, "30.02.2025")}, "=", "+0");
        row("Right and its auto-repeat", {key(Qt::Key_Right), key(Qt::Key_Right, true)}, "17.03.2025", "Change|Change");
        // With weeks from Sunday, 1 March 2025 (a Saturday) is in row 1 and 31 March is in row 6,
        // so these keys neither move nor emit Change.
        row("Up from row 1", {at("01.03.2025"), key(Qt::Key_Up)}, "=", "");
        row("Down from row 6", {at("31.03.2025"), key(Qt::Key_Down)}, "=", "");
        row("Left from row 3, column 1", {at("09.03.2025"), key(Qt::Key_Left)}, "08.03.2025", "Change");
        // Down from 28.12.2025 enters January 2026, whose year items start at 2021. Up returns to
        // 2025 and 2020.
        row("Down from December, Up from January", {at("28.12.2025"), key(Qt::Key_Down), year1, key(Qt::Key_Up),
            year1}, "=", "Change|2021|Change|2020");
        row("previous-month button in January", {at("15.01.2025"), click(5, 5), year1}, "15.12.2024", "Change|2019");
        // Disabling logs Enabled and two paints. The click and the key then change nothing and
        // paint nothing.
        row("disabled: the focus goes, no input", {set(&C::setEnabled, false), click(30, 45), key(Qt::Key_Right),
            draws}, "=", "Enabled|+2|+0");
        const Step setGet = [](Fx &f) {
            f.cal->setActiveDate(f.cal->ActiveDate());
            f.log << f.cal->date().toString("d.M");
        };
        row("date and time", {[](Fx &f) { f.cal->setActiveDate("1.3.2025 14:30"); }, draws}, "01.03.2025",
            "ActiveDate|+1");
        row("set(get()), ru_RU", {at("1.3.2025"), setGet}, "01.03.2025", "ActiveDate|1.3");
        // With en_US, "3/1/2025" is read month first, so the round trip still gives 1 March.
        row("set(get()), en_US", {region("en_US"), at("3/1/2025"), setGet}, "03/01/2025", "ActiveDate|1.3");
        // (23, 41) is row 1, column 2, which in this March is 24 February; the date moves there
        // with Change and Click.
        row("mouse: previous month's day", {click(23, 41)}, "24.02.2025", "Change|Click");
        row("mouse: previous-month button", {click(5, 5)}, "15.02.2025", "Change");
        row("mouse: next-month button", {click(130, 5)}, "15.04.2025", "Change");
        row("mouse: the selected day", {click(127, 81)}, "=", "Change|Click");
        // The last cell, row 6 column 7, is 5 April. One pixel to the right there is no cell, so
        // nothing more is logged.
        row("mouse: last cell, and right of it", {click(141, 147), click(142, 147)}, "05.04.2025", "Change|Click");
        row("mouse: host deletes the calendar in Change", {deleting, click(23, 41)}, "deleted", "Change");
        row("menu: May, captions nominative", {note([](Fx &f) { return f.item("mnuMonth_3")->text(); }),
            header(false, "mnuMonth_5")}, "15.05.2025",
            "Март|mnuMonths y20 focus 11|Change|mnuMonth_5 mnuYear_6 2020");
        // Year item 1 is 2019, five below 2024, where 29 February does not exist, so the 28th is
        // kept. The menu is then rebuilt around 2019, starting at 2014.
        row("menu: 29 February, year item 1 by the right button", {at("29.02.2024"),
            header(true, "mnuYear_1", Qt::RightButton)}, "28.02.2019",
            "mnuYears y20 focus 11|Change|mnuMonth_2 mnuYear_6 2014");
        // Picking the shown year still emits Change.
        row("menu: the middle year item", {header(true, "mnuYear_6")}, "=",
            "mnuYears y20 focus 11|Change|mnuMonth_3 mnuYear_6 2020");
        // Neither press opens a menu, so only the checked items are logged.
        row("menu: right button on a day, middle button on the month name", {click(127, 81, Qt::RightButton),
            header(false, "", Qt::MiddleButton)}, "=", "mnuMonth_3 mnuYear_6 2020");
        row("menu: arrow button and year without the header", {quiet(set(&C::setShowMonth, false)), click(5, 5),
            header(true, "")}, "=", "mnuMonth_3 mnuYear_6 2020");
        row("menu: host deletes the calendar in Change", {deleting, header(false, "mnuMonth_5")}, "deleted",
            "mnuMonths y20 focus 11|Change");
        row("menu: focus to and from the calendar's own menu", {[](Fx &f) {
            // The press on a day sets MousePressed. A popup-reason FocusOut keeps both flags;
            // after the focus is cleared, a popup-reason FocusIn sets neither.
            QTest::mousePress(f.cal, Qt::RightButton, {}, QPoint(127, 81));
            for (const QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
                QFocusEvent popup(type, Qt::PopupFocusReason);
                QApplication::sendEvent(f.cal, &popup);
                f.log << f.focus();
                f.cal->clearFocus();
            }
        }}, "=", "focus 11|focus 00");
    }
    void input() { run(); }

    // The size it snaps to, one paint per repaint, and the events it takes through the engine.
    void sizeAndPaints_data()
    {
        columns();
        const Step weekNumbers = sized(set(&C::setShowWeekNumber, true));
        const auto showMonth = [](bool on) { return sized(set(&C::setShowMonth, on)); };
        const auto border = [](int style) { return sized(set(&C::setBorderStyle, style)); };
        const auto resized = [](int w, int h) { return sized([=](Fx &f) { f.cal->resize(w, h); }); };
        // 150 less the 144 it snaps to leaves 6.
        row("150 x 150", {sized(note([](Fx &f) { return QString::number(f.cal->SnapExtraX()); }))}, "=", "6|144x150");
        // Hiding the month header takes the height from 150 to 131. Setting an unchanged value
        // still logs the property name and paints once.
        row("ShowMonth off, on, on again", {showMonth(false), showMonth(true), showMonth(true)}, "=",
            "ShowMonth|+2|144x131|ShowMonth|+2|144x150|ShowMonth|+1|144x150");
        row("ShowWeekDays off twice", {sized(set(&C::setShowWeekDays, false)), sized(set(&C::setShowWeekDays, false))},
            "=", "ShowWeekDays|+2|144x131|ShowWeekDays|+1|144x131");
        // Week numbers widen 144 to 168. Setting them on again logs the name but causes no paint.
        row("ShowWeekNumber on twice", {weekNumbers, weekNumbers}, "=",
            "ShowWeekNumber|+1|168x150|ShowWeekNumber|+0|168x150");
        // Per the expected log, a width of 147 with the default columns comes back as 151.
        row("147 wide gives back the last snap", {resized(147, 150)}, "=", "151x150");
        row("147 wide with week numbers", {weekNumbers, resized(147, 150)}, "=", "ShowWeekNumber|+1|168x150|147x150");
        row("whole cells as the hosts size it", {resized(200, 162)}, "=", "200x162");
        row("BorderStyle 0, then 6", {border(0), border(6)}, "=", "BorderStyle|+1|140x146|BorderStyle|+1|142x148");
        row("LineStyle, FocusStyle, FirstDayOfWeek, MonthChangeButtons",
            {set(&C::setLineStyle, 0), set(&C::setFocusStyle, 2), set(&C::setFirstDayOfWeek, 2),
             set(&C::setMonthChangeButtons, false)}, "=",
            "LineStyle|+1|FocusStyle|+1|FirstDayOfWeek|+1|MonthChangeButtons|+1");
        // Right gives 16.03, the click 24.02, and the arrow 24.01. January is picked, which is
        // already shown, yet Change is still emitted. Year item 2, four below 2025, gives
        // 24.01.2021.
        row("key, day, arrow button, month and year pick", {key(Qt::Key_Right), draws, click(23, 41), draws,
            click(5, 5), draws, trigger("mnuMonth_1"), draws, trigger("mnuYear_2"), draws}, "24.01.2021",
            "Change|+1|Change|Click|+1|Change|+1|Change|+1|Change|+1");
        // Palette and style changes come through the engine: a new instance, not subclassed, misses them.
        const Step engineEvents = [this](Fx &f) {
            f.cal->setPalette(QPalette(Qt::darkRed));
            f.cal->setStyle(&m_style);
            f.cal->setFocusStyle(2); // repaints in run mode only
        };
        // One paint each for the palette, the style and the focus style.
        row("palette, style and FocusStyle, loaded", {engineEvents, draws}, "=", "FocusStyle|+3");
        row("palette, style and FocusStyle, new instance", {[=](Fx &f) {
            Fx fresh(false);
            const int before = fresh.cal->drawCount();
            engineEvents(fresh);
            f.log << QString::number(fresh.cal->drawCount() - before);
        }}, "=", "0");
        row("destroyed, no engine entry left", {[=](Fx &f) {
            const EventLogRecorder events;
            const MsgBoxRecorder boxes;
            // After deletion, a palette change on the host must raise neither a box nor an event
            // log entry, so no engine entry remains.
            delete f.cal;
            f.host.setPalette(QPalette(Qt::darkRed));
            f.log << QString::number(boxes.count() + events.entries().size());
        }}, "deleted", "0");
    }
    void sizeAndPaints() { run(); }

    void storeRules()
    {
        // A new instance stores only FirstDayOfWeek 1; an empty store reads, in order, as the defaults.
        const QString colours = " 80000010 80000010 80000010 80000014 80000005 80000008 8000000f 80000011 8000000d";
        C fresh, loaded, b;
        PropertyStore written, empty, first, second;
        // Only FirstDayOfWeek differs from the stored defaults for a new instance, which has 1
        // where a loaded one has 0.
        fresh.WriteProperties(written);
        QCOMPARE(settings(fresh), "1 1 1 1" + colours + " 1 1 1 0 1 1");
        QCOMPARE(written.writtenKeys().join(' ') + QString::number(written.read("FirstDayOfWeek", 0).toInt()),
                 "FirstDayOfWeek1");
        loaded.ReadProperties(empty);
        QCOMPARE(empty.readKeys(), keys);
        QCOMPARE(settings(loaded), "1 1 1 0" + colours + " 1 1 1 0 1 1");
        // Every key not its default reads, and is written again alike in order: "SelFontBold" False wins over a bold
        // font, and a disabled calendar does not store "Enabled".
        const QList<PropertyValue> values = {QFont("DejaVu Serif", 13), QFont("DejaVu Serif", 13, QFont::Bold, true),
            QFont("DejaVu Sans Mono", 15), false, false, "01.02.2003", 2, 3, 4, 5, OleRgb(5, 0, 0), OleRgb(6, 0, 0),
            OleRgb(7, 0, 0), OleRgb(8, 0, 0), OleRgb(9, 0, 0), OleRgb(10, 0, 0), OleRgb(11, 0, 0), OleRgb(12, 0, 0),
            OleRgb(13, 0, 0), false, false, false, true};
        for (int i = 0; i < keys.size(); ++i)
            first.write(keys[i], values[i]);
        // SelFontBold and HdrFontBold are False, so both bold flags read 0 even though the
        // active-day font in the store is bold.
        b.ReadProperties(first);
        QCOMPARE(settings(b), "2 3 4 5 5 6 7 8 9 a b c d 0 0 0 1 0 0");
        b.setEnabled(false);
        b.WriteProperties(second);
        QCOMPARE(second.writtenKeys(), keys);
        // "none" as the default makes a key that was not written fail against its expected value.
        for (int i = 0; i < keys.size(); ++i)
            QVERIFY2(second.read(keys[i], "none") == values[i], qPrintable(keys[i]));
    }

    void mendedFaults_data()
    {
        columns();
        row("a new instance has its active cell and year menu", {note([](Fx &) {
            const QDate t = QDate::currentDate();
            const C c;
            const QAction *month = c.findChild<QAction *>(QStringLiteral("mnuMonth_%1").arg(t.month()));
            // The cell of today in a grid starting on Sunday, the same first day a new instance
            // uses.
            const int cell = CellOfDay({t.year(), t.month(), Qt::Sunday}, t.day());
            return QStringLiteral("%1 %2 %3").arg(c.ActiveCell() - cell).arg(month->isChecked())
                .arg(c.findChild<QAction *>("mnuYear_1")->text().toInt() - t.year());
        })}, "=", "0 1 -5");
        row("FirstDayOfWeek Sunday to Monday, then Right", {set(&C::setFirstDayOfWeek, 2), key(Qt::Key_Right)},
            "16.03.2025", "FirstDayOfWeek|+1|Change");
        // FirstDayOfWeek 0 follows the region, so switching the region must keep Right moving by
        // one day.
        row("the region's first day changes, then Right", {quiet(set(&C::setFirstDayOfWeek, 0)), region("en_US"),
            key(Qt::Key_Right)}, "03/16/2025", "Change");
        row("FirstDayOfWeek 9: the region's Monday", {set(&C::setFirstDayOfWeek, 9),
            note([](Fx &f) { return QString::number(f.cal->ActiveCell()); })}, "=", "FirstDayOfWeek|+1|26");
        row("stored in the short form", {load("1.3.2025")}, "01.03.2025", "");
        row("stored text that is not a date", {load("завтра")}, "today", "");
        // 31.12.9999 and 01.01.0100 are the ends of the range: moving past either does nothing and
        // emits no Change.
        row("Right from 31.12.9999", {at("31.12.9999"), key(Qt::Key_Right)}, "=", "");
        row("Left from 01.01.0100", {at("01.01.0100"), key(Qt::Key_Left)}, "=", "");
        // The seventh year item shows 10000, but picking it leaves the date as it was.
        row("year 10000 picked", {at("15.03.9999"), note([](Fx &f) { return f.item("mnuYear_7")->text(); }),
            trigger("mnuYear_7")}, "=", "10000");
        row("next month after December 9999", {at("15.12.9999"), click(130, 5)}, "=", "");
        // Year 99 is below the range, so the date stays and nothing is painted.
        row("ActiveDate in year 99", {set(&C::setActiveDate, "01.01.0099")}, "=", "+0");
    }
    void mendedFaults() { run(); }
};

QTEST_MAIN(TestucCalendar)
#include "tst_uccalendar.moc"
