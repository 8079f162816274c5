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
    QPointer<C> cal = new C(&host);
    QStringList log;
    QString date;  // as the last row step set it
    int drawn = 0; // paints counted so far
    QString pick;  // what the timer picks from the open menu; empty: Escape
    QTimer menuTimer;

    explicit Fx(bool load = true)
    {
        PropertyStore empty;
        if (load)
            cal->ReadProperties(empty);
        cal->setGeometry(10, 10, 150, 150);
        host.show();
        if (!QTest::qWaitForWindowActive(&host))
            qFatal("window not active");
        cal->setFocus();
        QObject::connect(cal, &C::Change, &host, [this] { log << "Change"; });
        QObject::connect(cal, &C::Click, &host, [this] { log << "Click"; });
        QObject::connect(cal, &C::propertyChanged, &host, [this](const QString &name) { log << name; });
        QObject::connect(&menuTimer, &QTimer::timeout, &host, [this] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                const int y = menu->y() - cal->mapToGlobal(QPoint()).y();
                log << QStringLiteral("%1 y%2 %3").arg(menu->objectName()).arg(y).arg(focus());
                menu->setActiveAction(menu->findChild<QAction *>(pick));
                QTest::keyClick(menu, pick.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
            }
        });
    }
    QString focus() const { return QStringLiteral("focus %1%2").arg(cal->HasFocus()).arg(cal->MousePressed()); }
    QString size() const { return QStringLiteral("%1x%2").arg(cal->width()).arg(cal->height()); }
    QAction *item(const char *name) const { return cal->findChild<QAction *>(name); }
    QString menus() const // the checked items, then the first year item's caption
    {
        QStringList checked;
        for (QAction *a : cal->findChildren<QAction *>())
            if (a->isChecked())
                checked << a->objectName();
        return checked.join(' ') + ' ' + item("mnuYear_1")->text();
    }
};

using Step = std::function<void(Fx &)>;
using Steps = QList<Step>;

Step note(std::function<QString(Fx &)> what) { return [=](Fx &f) { f.log << what(f); }; }
Step at(const char *date)
{
    return [=](Fx &f) {
        f.cal->setActiveDate(date);
        f.date = f.cal->ActiveDate();
        f.drawn = f.cal->drawCount();
        f.log.clear();
    };
}
Step quiet(const Step &s) { return [=](Fx &f) { s(f); f.log.clear(); }; }
Step trigger(const char *item) { return [=](Fx &f) { f.item(item)->trigger(); }; }
Step click(int x, int y, Qt::MouseButton b = Qt::LeftButton)
{
    return [=](Fx &f) { QTest::mouseClick(f.cal, b, {}, {x, y}); };
}
Step key(Qt::Key k, bool autoRepeat = false)
{
    return [=](Fx &f) { QKeyEvent e(QEvent::KeyPress, k, {}, {}, autoRepeat); QApplication::sendEvent(f.cal, &e); };
}
const Step year1 = note([](Fx &f) { return f.item("mnuYear_1")->text(); });
const Step draws = note([](Fx &f) {
    return '+' + QString::number(f.cal->drawCount() - std::exchange(f.drawn, f.cal->drawCount()));
});
// Sets a property and notes the paints it caused.
template<typename T> Step set(void (C::*setter)(T), std::decay_t<T> value)
{
    return [=](Fx &f) { (f.cal->*setter)(value); draws(f); };
}
// A release near the left end of the header text (the month name) or its right end (the year), the text measured
// as the calendar measures it; the timer picks from the menu that opens. Offscreen the closed menu leaves no window
// active, so the focus state is noted while it is open.
Step header(bool year, const char *pick, Qt::MouseButton button = Qt::LeftButton)
{
    return [=](Fx &f) {
        QFont bold = f.cal->Font();
        bold.setBold(true);
        const QString text = Regional::MonthName(f.cal->ShownMonth()) + ' ' + QString::number(f.cal->ShownYear());
        const int half = qRound(QFontMetricsF(bold, f.cal).horizontalAdvance(text)) / 2;
        const int centre = (f.cal->width() - 4) / 2;
        f.pick = pick;
        f.menuTimer.start(0);
        QTest::mouseClick(f.cal, button, {}, QPoint(year ? centre + half - 2 : centre - half + 2, 10));
        f.menuTimer.stop();
        if (f.cal)
            f.log << f.menus();
    };
}
Step deleteInChange(const Step &s)
{
    return [=](Fx &f) {
        QObject::connect(f.cal, &C::Change, &f.host, [&f] { delete f.cal; });
        s(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
}
Step load(const char *date)
{
    return [=](Fx &f) { PropertyStore s; s.write("ActiveDate", date); f.cal->ReadProperties(s); };
}
Step region(const char *locale) { return [=](Fx &) { Regional::pin(QLocale(locale)); }; }
Step sized(const Step &s) { return [=](Fx &f) { s(f); f.log << f.size(); }; }

const QStringList keys = {"Font", "ActiveDayFont", "MonthNameFont", "SelFontBold", "HdrFontBold", "ActiveDate",
    "LineStyle", "BorderStyle", "FocusStyle", "FirstDayOfWeek", "LineColor", "BorderColor", "HeaderBackColor",
    "HeaderForeColor", "DaysBackColor", "DaysForeColor", "OutDaysBackColor", "OutDaysForeColor",
    "ActiveDayForeColor", "ShowMonth", "ShowWeekDays", "MonthChangeButtons", "ShowWeekNumber"};
const auto colourSetters = {&C::setLineColor, &C::setBorderColor, &C::setHeaderBackColor, &C::setHeaderForeColor,
    &C::setDaysBackColor, &C::setDaysForeColor, &C::setOutDaysBackColor, &C::setOutDaysForeColor,
    &C::setActiveDayForeColor};

template<typename... V> QString hex(V... v)
{
    return QStringList{QString::number(qint64(v), 16)...}.join(' ');
}
QString settings(const C &c) // styles, first day, colours, Show flags, bold flags
{
    return hex(c.LineStyle(), c.BorderStyle(), c.FocusStyle(), c.FirstDayOfWeek(), c.LineColor(), c.BorderColor(),
               c.HeaderBackColor(), c.HeaderForeColor(), c.DaysBackColor(), c.DaysForeColor(), c.OutDaysBackColor(),
               c.OutDaysForeColor(), c.ActiveDayForeColor(), c.ShowMonth(), c.ShowWeekDays(), c.MonthChangeButtons(),
               c.ShowWeekNumber(), c.ActiveDayFont().bold(), c.MonthNameFont().bold());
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
    static void run()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, expected);
        Fx f;
        f.cal->setFirstDayOfWeek(1);
        at("15.03.2025")(f);
        for (const Step &step : steps)
            step(f);
        const QString today = Regional::DateToText(QDate::currentDate());
        QCOMPARE(f.cal ? f.cal->ActiveDate() : "deleted",
                 expected == "=" ? f.date : expected == "today" ? today : expected);
        QTEST(f.log.join('|'), "log");
    }

private Q_SLOTS:
    void initTestCase() { Regional::pin(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanup() { initTestCase(); }

    void edgeCases_data()
    {
        columns();
        row("31 January, February picked", {at("31.01.2025"), trigger("mnuMonth_2")}, "28.02.2025", "Change");
        row("29 February, the item after the middle", {at("29.02.2024"), trigger("mnuYear_7")}, "28.02.2025", "Change");
        row("text that is not a date", {[](Fx &f) { f.cal->setActiveDate("30.02.2025"); }}, "=", "");
        row("Right after 15 March", {key(Qt::Key_Right)}, "16.03.2025", "Change");
        row("Right and its auto-repeat", {key(Qt::Key_Right), key(Qt::Key_Right, true)}, "17.03.2025", "Change|Change");
        row("Up from row 1", {at("01.03.2025"), key(Qt::Key_Up)}, "=", "");
        row("Down from row 6", {at("31.03.2025"), key(Qt::Key_Down)}, "=", "");
        row("Left from row 3, column 1", {at("09.03.2025"), key(Qt::Key_Left)}, "08.03.2025", "Change");
        row("Down from December", {at("28.12.2025"), key(Qt::Key_Down), year1}, "04.01.2026", "Change|2021");
        row("Up from January", {at("07.01.2026"), key(Qt::Key_Up), year1}, "31.12.2025", "Change|2020");
        row("previous-month button in January", {at("15.01.2025"), click(5, 5), year1}, "15.12.2024", "Change|2019");
        row("disabled: no input", {[](Fx &f) { f.cal->setEnabled(false); }, click(30, 45), key(Qt::Key_Right)}, "=",
            "Enabled");
    }
    void edgeCases() { run(); }

    void settingTheDate_data()
    {
        columns();
        const Step setGet = [](Fx &f) {
            f.cal->setActiveDate(f.cal->ActiveDate());
            f.log << f.cal->date().toString("d.M");
        };
        row("date and time", {[](Fx &f) { f.cal->setActiveDate("1.3.2025 14:30"); }, draws}, "01.03.2025",
            "ActiveDate|+1");
        row("set(get()), ru_RU", {at("1.3.2025"), setGet}, "01.03.2025", "ActiveDate|1.3");
        row("set(get()), en_US", {region("en_US"), at("3/1/2025"), setGet}, "03/01/2025", "ActiveDate|1.3");
    }
    void settingTheDate() { run(); }

    void menus_data()
    {
        columns();
        row("month name: May", {header(false, "mnuMonth_5")}, "15.05.2025",
            "mnuMonths y20 focus 11|Change|mnuMonth_5 mnuYear_6 2020");
        row("year, right button: item 1", {at("29.02.2024"), header(true, "mnuYear_1", Qt::RightButton)}, "28.02.2019",
            "mnuYears y20 focus 11|Change|mnuMonth_2 mnuYear_6 2014");
        row("year: the middle item", {header(true, "mnuYear_6")}, "=",
            "mnuYears y20 focus 11|Change|mnuMonth_3 mnuYear_6 2020");
        row("month name, middle button", {header(false, "", Qt::MiddleButton)}, "=", "mnuMonth_3 mnuYear_6 2020");
        row("year without the header", {quiet(set(&C::setShowMonth, false)), header(true, "")}, "=",
            "mnuMonth_3 mnuYear_6 2020");
        row("host deletes the calendar in Change", {deleteInChange(header(false, "mnuMonth_5"))}, "deleted",
            "mnuMonths y20 focus 11|Change");
        row("focus to and from the calendar's own menu", {[](Fx &f) {
            QTest::mousePress(f.cal, Qt::RightButton, {}, QPoint(127, 81));
            for (const QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
                QFocusEvent popup(type, Qt::PopupFocusReason);
                QApplication::sendEvent(f.cal, &popup);
                f.log << f.focus();
                f.cal->clearFocus();
            }
        }}, "=", "focus 11|focus 00");
        row("captions: nominative months, years Y - 5 to Y + 5",
            {note([](Fx &f) { return f.item("mnuMonth_3")->text() + ' ' + f.item("mnuYear_11")->text(); }), year1},
            "=", "Март 2030|2020");
    }
    void menus() { run(); }

    void mouse_data()
    {
        columns();
        row("previous month's day", {click(23, 41)}, "24.02.2025", "Change|Click");
        row("previous-month button", {click(5, 5)}, "15.02.2025", "Change");
        row("next-month button", {click(130, 5)}, "15.04.2025", "Change");
        row("the selected day", {click(127, 81)}, "=", "Change|Click");
        row("right button on a day", {click(127, 81, Qt::RightButton)}, "=", "");
        row("last cell, and right of it", {click(141, 147), click(142, 147)}, "05.04.2025", "Change|Click");
        row("arrows without the header", {quiet(set(&C::setShowMonth, false)), click(5, 5)}, "=", "");
        row("host deletes the calendar in Change", {deleteInChange(click(23, 41))}, "deleted", "Change");
    }
    void mouse() { run(); }

    void snapping_data()
    {
        columns();
        const Step weekNumbers = sized(set(&C::setShowWeekNumber, true));
        const auto showMonth = [](bool on) { return sized(set(&C::setShowMonth, on)); };
        const auto border = [](int style) { return sized(set(&C::setBorderStyle, style)); };
        const auto width = [](int w) { return sized([=](Fx &f) { f.cal->resize(w, 150); }); };
        row("150 x 150", {note([](Fx &f) { return f.size() + ' ' + QString::number(f.cal->SnapExtraX()); })}, "=",
            "144x150 6");
        row("ShowMonth off, on, on again", {showMonth(false), showMonth(true), showMonth(true)}, "=",
            "ShowMonth|+2|144x131|ShowMonth|+2|144x150|ShowMonth|+1|144x150");
        row("ShowWeekDays off twice", {sized(set(&C::setShowWeekDays, false)), sized(set(&C::setShowWeekDays, false))},
            "=", "ShowWeekDays|+2|144x131|ShowWeekDays|+1|144x131");
        row("ShowWeekNumber on twice", {weekNumbers, weekNumbers}, "=",
            "ShowWeekNumber|+1|168x150|ShowWeekNumber|+0|168x150");
        row("147 wide gives back the last snap", {width(147)}, "=", "151x150");
        row("147 wide with week numbers", {weekNumbers, width(147)}, "=", "ShowWeekNumber|+1|168x150|147x150");
        row("whole cells from the start", {note([](Fx &f) {
            C c(&f.host);
            c.setGeometry(0, 0, 200, 162);
            c.show();
            return QStringLiteral("%1x%2 %3 %4").arg(c.width()).arg(c.height()).arg(c.SnapExtraX()).arg(c.SnapExtraY());
        })}, "=", "200x162 0 0");
        row("BorderStyle 0, then 6", {border(0), border(6)}, "=", "BorderStyle|+1|140x146|BorderStyle|+1|142x148");
    }
    void snapping() { run(); }

    void repaints_data()
    {
        columns();
        row("Enabled, and the focus goes", {set(&C::setEnabled, false)}, "=", "Enabled|+2");
        row("LineStyle, FocusStyle, FirstDayOfWeek, MonthChangeButtons",
            {set(&C::setLineStyle, 0), set(&C::setFocusStyle, 2), set(&C::setFirstDayOfWeek, 2),
             set(&C::setMonthChangeButtons, false)}, "=",
            "LineStyle|+1|FocusStyle|+1|FirstDayOfWeek|+1|MonthChangeButtons|+1");
        row("ActiveDate, then text that is not a date", {at("01.03.2025"), set(&C::setActiveDate, "1 марта")}, "=",
            "+0");
        row("key, day, arrow button, month and year pick", {key(Qt::Key_Right), draws, click(23, 41), draws,
            click(5, 5), draws, trigger("mnuMonth_1"), draws, trigger("mnuYear_2"), draws}, "24.01.2021",
            "Change|+1|Change|Click|+1|Change|+1|Change|+1|Change|+1");
        // Palette and style changes come through the engine: a new instance, not subclassed, misses them.
        const Step engineEvents = [this](Fx &f) {
            f.cal->setPalette(QPalette(Qt::darkRed));
            f.cal->setStyle(&m_style);
            f.cal->setFocusStyle(2); // repaints in run mode only
        };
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
            delete f.cal;
            f.host.setPalette(QPalette(Qt::darkRed));
            f.log << QString::number(boxes.count() + events.entries().size());
        }}, "deleted", "0");
    }
    void repaints() { run(); }

    void storeRules()
    {
        // The defaults: a new instance stores only FirstDayOfWeek 1; an empty store reads in order as the defaults.
        const QString colours = " 80000010 80000010 80000010 80000014 80000005 80000008 8000000f 80000011 8000000d";
        C a, loaded;
        PropertyStore empty, fresh, first, second;
        a.WriteProperties(fresh);
        QCOMPARE(settings(a), "1 1 1 1" + colours + " 1 1 1 0 1 1");
        QCOMPARE(fresh.writtenKeys().join(' ') + QString::number(fresh.read("FirstDayOfWeek", 0).toInt()),
                 "FirstDayOfWeek1");
        loaded.ReadProperties(empty);
        QCOMPARE(empty.readKeys(), keys);
        QCOMPARE(settings(loaded), "1 1 1 0" + colours + " 1 1 1 0 1 1");
        // Every key not its default, read back and written again alike; "Enabled" is not among them.
        QFont serif("DejaVu Serif", 13);
        a.setFont(serif);
        serif.setItalic(true);
        a.setActiveDayFont(serif);
        a.setMonthNameFont(QFont("DejaVu Sans Mono", 15));
        a.setActiveDate("01.02.2003");
        int n = 0;
        for (auto setter : {&C::setLineStyle, &C::setBorderStyle, &C::setFocusStyle, &C::setFirstDayOfWeek})
            (a.*setter)(++n + 1);
        for (auto setter : colourSetters)
            (a.*setter)(OleRgb(++n, 0, 0));
        for (auto setter : {&C::setShowMonth, &C::setShowWeekDays, &C::setMonthChangeButtons, &C::setEnabled})
            (a.*setter)(false);
        a.setShowWeekNumber(true);
        a.WriteProperties(first);
        QCOMPARE(first.writtenKeys(), keys);
        serif.setBold(true); // "SelFontBold" False wins
        first.write("ActiveDayFont", serif);
        C b;
        b.ReadProperties(first);
        QCOMPARE(settings(b), "2 3 4 5 5 6 7 8 9 a b c d 0 0 0 1 0 0");
        b.WriteProperties(second);
        QCOMPARE(second.writtenKeys(), keys);
        for (const QString &k : keys)
            QVERIFY2(first.read(k, "none") == second.read(k, "none"), qPrintable(k));
    }

    void mendedFaults_data()
    {
        columns();
        const Step activeCell = note([](Fx &f) { return QString::number(f.cal->ActiveCell()); });
        row("a new instance has its active cell and year menu", {note([](Fx &) {
            const QDate t = QDate::currentDate();
            const C c;
            const QAction *month = c.findChild<QAction *>(QStringLiteral("mnuMonth_%1").arg(t.month()));
            const int cell = CellOfDay({t.year(), t.month(), Qt::Sunday}, t.day());
            return QStringLiteral("%1 %2 %3").arg(c.ActiveCell() - cell).arg(month->isChecked())
                .arg(c.findChild<QAction *>("mnuYear_1")->text().toInt() - t.year());
        })}, "=", "0 1 -5");
        row("FirstDayOfWeek Sunday to Monday, then Right", {set(&C::setFirstDayOfWeek, 2), key(Qt::Key_Right)},
            "16.03.2025", "FirstDayOfWeek|+1|Change");
        row("the region's first day changes, then Right", {quiet(set(&C::setFirstDayOfWeek, 0)), region("en_US"),
            key(Qt::Key_Right)}, "03/16/2025", "Change");
        row("FirstDayOfWeek 9: the region's Monday", {set(&C::setFirstDayOfWeek, 9), activeCell}, "=",
            "FirstDayOfWeek|+1|26");
        row("stored in the short form", {load("1.3.2025")}, "01.03.2025", "");
        row("stored text that is not a date", {load("завтра")}, "today", "");
        row("stored under another region", {region("en_US"), load("15.03.2025")}, "today", "");
        row("Right from 31.12.9999", {at("31.12.9999"), key(Qt::Key_Right)}, "=", "");
        row("Left from 01.01.0100", {at("01.01.0100"), key(Qt::Key_Left)}, "=", "");
        row("year 10000 picked", {at("15.03.9999"), note([](Fx &f) { return f.item("mnuYear_7")->text(); }),
            trigger("mnuYear_7")}, "=", "10000");
        row("next month after December 9999", {at("15.12.9999"), click(130, 5)}, "=", "");
        row("ActiveDate in year 99", {set(&C::setActiveDate, "01.01.0099")}, "=", "+0");
    }
    void mendedFaults() { run(); }
};

QTEST_MAIN(TestucCalendar)
#include "tst_uccalendar.moc"
