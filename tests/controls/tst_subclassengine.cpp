// The subclassing engine: hooks around a window's own handling, the message
// tables at their limits, releasing from inside a hook, and every report.
#include "subclassengine.h"
#include "environment/eventlogrecorder.h"
#include "ui/msgbox.h"
#include "ui/msgboxrecorder.h"

#include <QCommonStyle>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <functional>

using E = SubclassEngine;
namespace {

// Outer's handling sends Inner; the before call handles Handled (&H103EB), the after call zeroes Zeroed's result.
const int User = QEvent::User, Outer = User + 1, Inner = User + 2, Handled = User + 3, Zeroed = User + 4;
// Both is the two flags added together; the rows pass it to sc_AddMsg and sc_DelMsg to touch the
// before table and the after table in one call.
const int Before = E::MSG_BEFORE, After = E::MSG_AFTER, Both = Before + After;

// A widget that holds an engine and is its callback, as a control would be.
// The hooks, its own handling (of the events under test only: Qt's would send
// more, a theme change restyles), the boxes and the rows' notes go into one log.
struct Fx : QWidget, SubclassCallback
{
    // Every hook call, own handling, message box and row note is appended here in the order it
    // happens, so a row's expected list checks both content and order.
    QStringList log;
    // When a hook's call label, such as "before 103EA", equals this text, that hook unsubclasses
    // the widget from inside the engine's dispatch.
    QString releaseAt;
    // Returned from event() for the events under test. send() reports isAccepted rather than this
    // value, so setting it false shows up only as a 0 result in the after call.
    bool ownResult = true;
    // The name given here is the one the message box titles carry ("Error in ucCalendar.…"), and
    // this widget is the callback.
    E engine{"ucCalendar", this};

    // The engine calls this before and/or after the widget's own handling for messages in its
    // tables. The logs show result as 0 in a before call and as the own handling's result in an
    // after call.
    void WindowProcHook(bool before, bool &handled, qint32 &result, QObject *, qint32 uMsg, qintptr,
                        qintptr lParam, qint32 &userValue) override
    {
        const QString call = (before ? "before " : "after ") + QString::number(uMsg, 16).toUpper();
        log << call + ' ' + QString::number(result);
        // Each call adds one to the window's user value. In the first row the value is set to 9,
        // and one message in both tables makes two calls, giving 11.
        ++userValue;
        // A handled before call keeps own handling and the after call from running. The row shows
        // only "before 103EB 0" and then accepted 0.
        handled = before && uMsg == E::MessageOf(QEvent::Type(Handled));
        if (!before && uMsg == E::MessageOf(QEvent::Type(Zeroed)))
            result = 0;
        // For this message lParam carries the MenuMeasureEvent, so the 74 x 21 set here replaces
        // the 40 x 18 the row sent, and the row notes width 74.
        if (uMsg == E::WM_MEASUREITEM)
            reinterpret_cast<MenuMeasureEvent *>(lParam)->setSize(QSize(74, 21));
        if (call == releaseAt)
            engine.sc_UnSubclass(this);
    }
    // Qt's events below User go to QWidget::event unlogged when their message is at or above
    // EVENT_MESSAGE_BASE. Ones mapped below that base (the logs show 15, 31A, 117, 2C, 2B) are
    // logged like the test's own events.
    bool event(QEvent *e) override
    {
        if (e->type() < User && E::MessageOf(e->type()) >= E::EVENT_MESSAGE_BASE)
            return QWidget::event(e);
        log << "own " + QString::number(E::MessageOf(e->type()), 16).toUpper();
        // Inner is sent synchronously, so its hooks run nested inside Outer's own handling, which
        // is what the release rows depend on.
        if (e->type() == Outer)
            send(Inner);
        return ownResult;
    }
    // ord picks the callback. The rows show that ordinal 2, or an engine built with no callback
    // object, reports "Callback method not found" and returns 0.
    void sub(QObject *o, int ord = 1, qint32 val = 0) { note("sub", engine.sc_Subclass(o, val, ord, nullptr, true)); }
    void add(qint32 msg, int when = After) { engine.sc_AddMsg(this, msg, when); }
    void del(qint32 msg, int when = After) { engine.sc_DelMsg(this, msg, when); }
    void note(const char *what, qint32 value) { log << what + QString(' ') + QString::number(value); }
    bool send(int type) { QEvent e{QEvent::Type(type)}; return send(&e); }
    // sendEvent delivers synchronously. The acceptance read back falls to 0 when a hook handles
    // the message or zeroes its result.
    bool send(QEvent *e) { QCoreApplication::sendEvent(this, e); return e->isAccepted(); }
};

} // namespace

using Steps = std::function<void(Fx &)>;
// Registers the step type so a std::function can be a QTest data column.
Q_DECLARE_METATYPE(Steps)

class TestSubclassEngine : public QObject
{
    Q_OBJECT
    QCommonStyle m_style;

private Q_SLOTS:
    // The expected event log lines begin with this application name.
    void initTestCase() { QCoreApplication::setApplicationName("Lettrix"); }

    void engine_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("log");
        const auto box = [](const char *routine, const char *text) { return QStringLiteral("Error in ucCalendar.%1: %2.").arg(routine, text); };
        const QString noCallback = box("sc_Subclass", "Callback method not found");
        const QString overflow = box("zAddMsg", "Message table overflow. Either increase the value of Const "
                                                "MSG_ENTRIES or use ALL_MESSAGES instead of specific message values");
        const QString absent = box("zDelMsg", "Message &H31A not found in table");
        const QString noEntry = box("zMap_hWnd", "Window handle isn't subclassed");
        using L = QStringList;
        const auto row = [](const char *name, const Steps &steps, const L &l) { QTest::newRow(name) << steps << l; };

        row("subclassing twice, user value", [](Fx &f) {
            // The second subclassing of the same widget is refused with a box and returns 0; the
            // first call's user value of 7 stays.
            f.sub(&f, 1, 7); f.sub(&f); f.note("value", f.engine.sc_GetThunkValue(&f)); f.engine.sc_SetThunkValue(&f, 9);
            f.add(0x103E8, Both); f.send(User); f.note("value", f.engine.sc_GetThunkValue(&f));
        }, L{"sub 1", box("sc_Subclass", "Window handle is already subclassed"), "sub 0", "value 7", "before 103E8 0",
             "own 103E8", "after 103E8 1", "value 11"});
        row("nothing subclassed; refused starts", [](Fx &f) {
            // UnSubclassAll on nothing raises no box. Adding a message before any subclassing
            // reports from zMap_hWnd, and unsubclassing reports the widget as not subclassed.
            f.engine.sc_UnSubclassAll(); f.add(0x31A); f.engine.sc_UnSubclass(&f);
            f.sub(nullptr); f.sub(&f, 2);
            E bare("ucCalendar", nullptr);
            f.note("sub", bare.sc_Subclass(&f, 0, 1, nullptr, true));
        }, L{box("zMap_hWnd", "Subclassing hasn't been started"), box("sc_UnSubclass", "Window handle isn't subclassed"),
             box("sc_Subclass", "Invalid window handle"), "sub 0", noCallback, "sub 0", noCallback, "sub 0"});
        row("33rd message; a freed place reused, a present one left", [](Fx &f) {
            // The first 32 messages fit, and the 33rd raises the overflow box.
            f.sub(&f); for (int m = 1; m <= 33; ++m) f.add(m);
            // Deleting 5 frees a place that 100 then takes. Adding 7, already present, raises
            // nothing, and adding 5 back overflows again.
            f.del(5); f.add(100); f.add(7); f.add(5);
        }, L{"sub 1", overflow, overflow});
        // A table of every message stays so when one is deleted, and becomes that one when one is added.
        row("absent messages deleted, every message then one", [](Fx &f) {
            // Deleting from empty tables gives one box per table. Deleting 31A from an
            // all-messages after table also reports it absent and leaves that table as all. Adding
            // 31A to the all-messages before table narrows it to 31A, so User gets no before call.
            f.sub(&f); f.del(0x31A, Both); f.add(E::ALL_MESSAGES, Both); f.del(0x31A); f.add(0x31A, Before);
            f.send(User); f.send(QEvent::ThemeChange);
        }, L{"sub 1", absent, absent, absent, "own 103E8", "after 103E8 1", "before 31A 0", "own 31A", "after 31A 1"});
        row("no entry; destroyed objects, one in its own handling", [](Fx &f) {
            auto *gone = new QObject;
            // f.add reports no entry because f is not yet subclassed. The deleted object also has
            // no entry, so the engine dropped it when the object was destroyed.
            f.sub(gone); f.add(0x31A); delete gone; f.engine.sc_SetThunkValue(gone, 1);
            QPointer<QObject> o = new QObject;
            // The expected log shows no after call for DeferredDelete, because the object is
            // destroyed during its own handling.
            f.sub(o); f.engine.sc_AddMsg(o, E::MessageOf(QEvent::DeferredDelete), After); o->deleteLater();
            QCoreApplication::sendPostedEvents(o, QEvent::DeferredDelete); f.note("gone", o.isNull()); f.sub(&f);
        }, L{"sub 1", noEntry, noEntry, "sub 1", "gone 1", "sub 1"});
        row("palette, style and theme changes; in neither table", [this](Fx &f) {
            // 15 and 31A go only in the after table. Each palette change delivers 15, and the
            // style change and theme change each deliver 31A.
            f.sub(&f); f.add(0x15); f.add(0x31A);
            f.setPalette(QPalette(Qt::darkRed)); f.send(QEvent::ApplicationPaletteChange); f.setStyle(&m_style);
            f.ownResult = false; f.note("accepted", f.send(QEvent::ThemeChange)); f.note("accepted", f.send(User));
        }, L{"sub 1", "own 15", "after 15 1", "own 15", "after 15 1", "own 31A", "after 31A 1", "own 31A", "after 31A 0",
             "accepted 1", "own 103E8", "accepted 1"});
        row("menu events", [](Fx &f) {
            f.sub(&f); f.add(0x117); f.add(0x2C); f.add(0x2B);
            MenuPopupEvent popup(nullptr);
            MenuMeasureEvent measure(nullptr, QSize(40, 18));
            MenuDrawEvent draw(nullptr, nullptr, QRect(), QStyle::State_Enabled);
            f.send(&popup); f.send(&measure); f.send(&draw); f.note("width", measure.size().width());
        }, L{"sub 1", "own 117", "after 117 1", "own 2C", "after 2C 1", "own 2B", "after 2B 1", "width 74"});
        row("handled before, result changed after", [](Fx &f) {
            f.sub(&f); f.add(0x103EB, Both); f.add(0x103EC, Both);
            // Handled skips own handling and the after call. Zeroed runs both, but its zeroed
            // result still reports accepted 0.
            f.note("accepted", f.send(Handled)); f.note("accepted", f.send(Zeroed));
        }, L{"sub 1", "before 103EB 0", "accepted 0", "before 103EC 0", "own 103EC", "after 103EC 1", "accepted 0"});

        // Released from a hook while Inner (&H103EA) is delivered inside Outer
        // (&H103E9): no hook after that, later events as without the engine.
        const auto nested = [](const QString &at) -> Steps { return [at](Fx &f) {
            // The second Outer comes after the release, so it logs only own handling. Subclassing
            // again returns 1, showing the release left no entry behind.
            f.sub(&f); f.add(0x103E9, Both); f.add(0x103EA, Both); f.releaseAt = at; f.send(Outer); f.send(Outer); f.sub(&f);
        }; };
        const L start = {"sub 1", "before 103E9 0", "own 103E9"}, later = {"own 103E9", "own 103EA", "sub 1"};
        row("release in inner after call", nested("after 103EA"),
            start + L{"before 103EA 0", "own 103EA", "after 103EA 1"} + later);
        row("release in inner before call", nested("before 103EA"), start + L{"before 103EA 0", "own 103EA"} + later);
        // Releasing in Outer's before call means Inner is already delivered without hooks, and
        // Outer gets no after call.
        row("release in outer before call", nested("before 103E9"), start + L{"own 103EA"} + later);
    }

    void engine()
    {
        QFETCH(Steps, steps);
        QFETCH(QStringList, log);
        EventLogRecorder events;
        MsgBoxRecorder boxes;
        QStringList expectedEvents;
        {
            Fx fx;
            // Each box is written into the fixture's log where it occurs and answered with OK.
            boxes.setHandler([&](const MsgBoxCall &call) {
                // Boxes with OK only and the exclamation icon are logged plainly; any other
                // buttons are marked.
                fx.log << call.title + ": " + call.prompt + (call.buttons == vbOKOnly + vbExclamation ? "" : " (buttons)");
                // Each box is expected in the event log as well. For example, the title "Error in
                // ucCalendar.sc_Subclass" loses its first 9 characters and the prompt loses its
                // final period, giving "Lettrix: ucCalendar.sc_Subclass: Callback method not
                // found".
                expectedEvents << "Lettrix: " + call.title.mid(9) + ": " + call.prompt.chopped(1);
                return vbOK;
            });
            steps(fx);
            // The fixture's scope ends before the event log is compared, so destroying the engine
            // must add no entry of its own.
            QCOMPARE(fx.log, log);
        }
        QStringList logged;
        for (const EventLogRecorder::Entry &entry : events.entries())
            logged << entry.source + ": " + entry.message;
        QCOMPARE(logged, expectedEvents);
    }
};

QTEST_MAIN(TestSubclassEngine)
#include "tst_subclassengine.moc"
