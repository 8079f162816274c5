// The check box: what the clerk's mouse raises and in which order, what it
// leaves in Value and on screen, and what a press that loses its release
// puts back.
#include "check.h"
#include "pointerprobe.h"
#include "propertystore.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

using Look = Check::Look;

// Drives one box on a 100x60 host through named steps. It compares, in order, the signals raised
// (with Value at each), then the final Value and the look.
class TestCheck : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host, so it is destroyed with the host at cleanup and made again in init.
    Check *m_box = nullptr;
    // The box's hover poll learns what is under the pointer through the probe. Steps set this to
    // the box to place the pointer over it, and back to null to take the pointer away.
    QWidget *m_over = nullptr; // what the pointer probe answers
    // For as long as this member lives, PointerProbe answers every lookup with m_over instead of
    // the widget really under the pointer.
    PointerProbe m_probe{[this](const QPoint &) { return m_over; }};
    // Entries appear in the order they were raised, each as "Signal=Value at that moment". It also
    // collects "host" for a mouse event the host saw, and the "wrote:" and "read:" lists.
    QStringList m_log;

    // A step is either a button letter (L, M or R) followed by "+" for a press, "-" for a release
    // or "2" for a double click, or a named step that is looked up whole.
    void act(const QString &step)
    {
        // Any step that does not start with M or R uses the left button, named steps included.
        const Qt::MouseButton button =
            step.startsWith('M') ? Qt::MiddleButton : step.startsWith('R') ? Qt::RightButton : Qt::LeftButton;
        // The dialog is a temporary that is gone at the end of the statement, so the box meets
        // only a modal window being opened.
        const auto modal = [this] { QDialog(m_host.get()).open(); };
        // Each step gets a fresh store, so "write" lists only its own keys and "load" reads only
        // what it wrote itself.
        PropertyStore store;
        const std::map<QString, std::function<void()>> steps{
            {"+", [&] { QTest::mousePress(m_box, button); }},
            {"-", [&] { QTest::mouseRelease(m_box, button); }},
            // A double click as the window system sends it.
            {"2", [&] { QTest::mouseDClick(m_host->windowHandle(), button, {}, m_box->geometry().center()); }},
            {"off-release", [&] { QTest::mouseRelease(m_box, Qt::LeftButton, {}, QPoint(60, 40)); }},
            {"disable", [&] { m_box->setEnabled(false); }}, {"enable", [&] { m_box->setEnabled(true); }},
            {"tick", [&] { m_box->setValue(true); }},
            {"sibling", [&] {
                 // A second box whose Click toggles this one from code. The rows expect nothing
                 // logged, so a Value set from code raises nothing on this box.
                 Check sibling(m_host.get());
                 connect(&sibling, &Check::Click, m_box, [this] { m_box->setValue(!m_box->Value()); });
                 QTest::mouseClick(&sibling, Qt::LeftButton);
             }},
            {"hide", [&] { m_box->hide(); m_box->show(); }},
            {"deactivate", [&] { QWidget other; other.show(); other.activateWindow(); QVERIFY(QTest::qWaitForWindowActive(&other)); }},
            {"popup", [&] { QMenu menu; menu.addAction(QStringLiteral("Пункт")); menu.popup(QPoint(200, 200)); }},
            {"modal-on-down", [&] { connect(m_box, &Check::MouseDown, this, modal); }},
            {"modal-on-click", [&] { connect(m_box, &Check::Click, this, modal); }},
            {"keys", [&] { QTest::keyClick(m_box, Qt::Key_Space), QTest::keyClick(m_box, Qt::Key_Return); }},
            {"away", [&] { m_over = nullptr; }}, // the pointer elsewhere
            // The pointer over the box, moves sent as they are (QTest's move the cursor, which sends nothing
            // when it is there already), faster than the poll: it must run on while the pointer keeps moving.
            {"moving", [&] {
                 m_over = m_box;
                 // A bare move with no buttons, sent straight to the box. Twenty of them, 10 ms
                 // apart, keep the pointer moving for about 200 ms.
                 QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), m_box->mapToGlobal(QPointF(5, 5)), {}, {}, {});
                 for (int i = 0; i < 20; ++i)
                     QApplication::sendEvent(m_box, &move), QTest::qWait(10);
                 QCOMPARE(m_box->look(), m_box->Value() ? Look::MouseoverChecked : Look::MouseoverNoValue);
             }},
            {"write", [&] { m_box->WriteProperties(store), m_log << "wrote:" + store.writtenKeys().join(','); }},
            {"load", [&] {
                 // Value and Enabled are written with no default given, then the box reads them
                 // back.
                 store.write("Value", true), store.write("Enabled", false), m_box->ReadProperties(store);
                 m_log << "read:" + store.readKeys().join(',');
             }},
        };
        // Two-character steps drop their button letter. std::map::at throws on an unknown step.
        steps.at(step.size() == 2 ? step.mid(1) : step)();
    }

protected:
    // Installed on the host in init. Any mouse event that reaches the host adds "host", which no
    // row expects, so the box must keep every mouse event aimed at it. Returning false lets the
    // event go on.
    bool eventFilter(QObject *, QEvent *event) override // the box takes every mouse event
    {
        if (dynamic_cast<QMouseEvent *>(event))
            m_log << "host";
        return false;
    }

private Q_SLOTS:
    void init()
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(100, 60);
        m_host->installEventFilter(this);
        m_box = new Check(m_host.get());
        m_box->resize(40, 40);
        // The box keeps its own size: both the 40x40 resize and the 20x20 geometry end up as 13x13
        // at the given corner.
        m_box->setGeometry(20, 20, 20, 20); // as the hosts place their boxes
        QCOMPARE(m_box->geometry(), QRect(20, 20, 13, 13));
        // Value is logged as it is when the signal is raised, so "Click=1" after a press on an
        // empty box shows the inversion already done.
        const auto record = [this](const QString &what) { m_log << what + "=" + QString::number(m_box->Value()); };
        connect(m_box, &Check::Click, this, [=] { record("Click"); });
        connect(m_box, &Check::DblClick, this, [=] { record("DblClick"); });
        // The arguments are button, shift and position. A QTest press without a position lands at
        // the centre of the 13x13 box, (6, 6).
        connect(m_box, &Check::MouseDown, this, [=](qint16 b, qint16 s, float x, float y) {
            record(QString("MouseDown(%1,%2,%3,%4)").arg(b).arg(s).arg(x).arg(y));
        });
        // The host is shown and active before any step, because some rows depend on losing
        // activation and on hover.
        m_host->show();
        m_host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    }

    // Resetting the host destroys the box with it. m_over goes back to null so the probe points
    // nowhere.
    void cleanup() { m_host.reset(), m_log.clear(), m_over = nullptr; }

    void mouse_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<bool>("value");
        QTest::addColumn<Look>("look"); // once the hover poll has stopped
        // Value still reads 0 at MouseDown: the press inverts Value only after MouseDown is
        // raised.
        const QString down = "MouseDown(1,0,6,6)=0", downTicked = "MouseDown(1,0,6,6)=1";
        // This is a held press on a ticked box. Value already reads the inversion, false, while
        // the look is the pushed look of the value from before the press.
        QTest::newRow("left press, ticked") << "tick L+" << downTicked << false << Look::PushedChecked;
        QTest::newRow("left click") << "L+ L-" << down + " Click=1" << true << Look::IdleChecked;
        QTest::newRow("released off the box") << "L+ off-release" << down + " Click=1" << true << Look::IdleChecked;
        // The middle button raises Click alone, with no MouseDown and no inversion. The right
        // button raises nothing.
        QTest::newRow("middle click") << "M+ M-" << "Click=0" << false << Look::IdleNoValue;
        QTest::newRow("right click") << "R+ R-" << "" << false << Look::IdleNoValue;
        // A double click inverts only once. The press inverts and the release raises Click; then
        // DblClick and a second Click both see 1.
        QTest::newRow("left double click") << "L2" << down + " Click=1 DblClick=1 Click=1" << true << Look::IdleChecked;
        QTest::newRow("middle double click") << "M2" << "Click=0 Click=0" << false << Look::IdleNoValue;
        QTest::newRow("set in another box's Click") << "sibling" << "" << true << Look::IdleChecked;
        QTest::newRow("pointer over a ticked box, then gone") << "tick moving away" << "" << true << Look::IdleChecked;
        QTest::newRow("space and enter") << "keys" << "" << false << Look::IdleNoValue;
        QTest::newRow("disabled") << "tick disable L+ L- L2 M+ M-" << "" << true << Look::DisabledChecked;
        QTest::newRow("enabled again") << "tick disable L+ L- enable" << "" << true << Look::IdleChecked;
        QTest::newRow("a new box written") << "write" << "wrote:" << false << Look::IdleNoValue;
        // Only values that differ from their defaults are written, so a new box writes no key.
        QTest::newRow("ticked and disabled, written") << "tick disable write" << "wrote:Value,Enabled" << true
                                                      << Look::DisabledChecked;
        QTest::newRow("loaded ticked and disabled") << "load" << "read:Value,Enabled" << true << Look::DisabledChecked;
        // A press whose release is lost takes its inversion back, silently.
        QTest::newRow("hidden while pressed") << "L+ hide" << down << false << Look::IdleNoValue;
        QTest::newRow("disabled while pressed") << "L+ disable" << down << false << Look::DisabledNoValue;
        QTest::newRow("window deactivated") << "tick L+ deactivate" << downTicked << true << Look::IdleChecked;
        QTest::newRow("pop-up opened") << "L+ popup" << down << false << Look::IdleNoValue;
        QTest::newRow("modal window from MouseDown") << "modal-on-down L+" << down << false << Look::IdleNoValue;
        // A modal window opened from Click comes after the release, so the inversion stays. Opened
        // from MouseDown, it undoes the press.
        QTest::newRow("modal window from Click") << "modal-on-click L+ L-" << down + " Click=1" << true
                                                 << Look::IdleChecked;
    }

    void mouse()
    {
        QFETCH(QString, steps);
        for (const QString &step : steps.split(' '))
            act(step);
        QTEST(m_log.join(' '), "raised");
        QTEST(m_box->Value(), "value");
        // QTRY_VERIFY keeps processing events until Timer1, found by name among the box's
        // children, stops or the wait runs out.
        QTRY_VERIFY(!m_box->findChild<QTimer *>("Timer1")->isActive());
        QTEST(m_box->look(), "look");
    }

    void eightLooksTellTheStatesApart()
    {
        QList<QImage> looks;
        QSet<QByteArray> distinct;
        // The loop builds each state in Look's order: enabled for i below 6, ticked for odd i,
        // hovered for i 2 and 3, and pressed for i 4 and 5. For example, i = 5 is an enabled,
        // ticked box under a press, which must show Look(5).
        for (int i = 0; i < 8; ++i) {
            m_box->setEnabled(i < 6);
            m_box->setValue(i % 2 == 1);
            if (i / 2 == 1 || i / 2 == 2)
                act(i < 4 ? "moving" : "L+");
            QTRY_COMPARE(m_box->look(), Look(i));
            looks << m_box->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The raw bytes of each RGB32 grab go into a set; eight entries means no two looks are
            // drawn alike.
            distinct << QByteArray(reinterpret_cast<const char *>(looks[i].constBits()), looks[i].sizeInBytes());
            QCOMPARE(looks[i].size(), QSize(13, 13));
            // Taking the pointer away and hiding ends the hover and drops any held press before
            // the next state is set.
            act("away"), act("hide");
        }
        QCOMPARE(distinct.size(), 8);
        const auto colours = [](const QImage &image, const QRect &area) {
            const QImage part = image.copy(area);
            const auto *pixels = reinterpret_cast<const QRgb *>(part.constBits());
            // Returns the set of colours in the area. RGB32 rows take four bytes per pixel with no
            // padding, so the copied pixels can be read as one run.
            return QSet<QRgb>(pixels, pixels + part.width() * part.height());
        };
        // frame is the left column, hoverRing is the column just inside it, and inside is the 8x8
        // square the mark is drawn in.
        const QRect frame(0, 0, 1, 12), hoverRing(1, 1, 1, 10), inside(2, 2, 8, 8);
        // The hover look must change the ring next to the frame, not only the inside.
        QVERIFY(colours(looks[2], hoverRing) != colours(looks[0], hoverRing));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(colours(looks[i], inside).size() > 1, i % 2 == 1); // the mark, or one colour
            if (i >= 6)
                QVERIFY(!colours(looks[i], looks[i].rect()).intersects(colours(looks[0], frame) + colours(looks[2], hoverRing)));
        }
    }
};

QTEST_MAIN(TestCheck)
#include "tst_check.moc"
