// The push button: the events each input raises and their order, access keys,
// stored settings, and the regions and colours of its face.
#include "environment/regional.h"
#include "named.h"
#include "propertystore.h"
#include "xpb.h"

#include <QApplication>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Drops the alpha byte so a colour compares equal to image pixels masked with 0xFFFFFF, the way
// boxOf and pixels() mask them.
QRgb rgb(OleColor colour) { return toQColor(colour).rgb() & 0xFFFFFF; }
// Converting the grab to RGB32 makes pixel() return one layout whatever format the grab had, and
// each call captures A as it is drawn at that moment.
QImage shot(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The bounding box of the pixels in area of that colour (or, with other, of
// any other colour).
QRect boxOf(const QImage &image, const QRect &area, QRgb colour, bool other = false)
{
    // Starts null. Uniting a null QRect with a 1 x 1 rect yields that rect, so the box grows pixel
    // by pixel and stays null when nothing matches, which caption() tests with isNull().
    QRect box;
    // QRect's right() and bottom() are inclusive, hence <=: for a 100 x 30 area at the origin, x
    // runs 0..99 and y runs 0..29.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (((image.pixel(x, y) & 0xFFFFFF) == colour) != other)
                box |= QRect(x, y, 1, 1);
    return box;
}

// 8 x 6 red, its top-left pixel and the one at (4, 3) in the mask colour.
QImage bitmap(QRgb mask)
{
    // RGB32 lets setPixel take the QRgb as given. The two mask pixels span (0, 0) to (4, 3), a 5 x
    // 4 bounding box, which is the size picture() checks.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(0, 0, mask);
    image.setPixel(4, 3, mask);
    return image;
}

} // namespace

// Fixture shared by every test function: init builds a fresh window with buttons A and B for each
// data row, run() drives A from a script, record() turns both buttons' events into m_log, and
// cleanup destroys it all.
class TestXpB : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> m_window;
    // A and B are children of m_window and die with it. A "del" step can delete A during its
    // Click, so cleanup looks A up by name before touching it.
    XpB *m_a = nullptr;
    XpB *m_b = nullptr;
    // Holds one entry per event or logged query; the entries are joined with "; " and compared
    // with the data row's log column.
    QStringList m_log;
    // Raised by eventFilter, which is installed on A only; "cap" compares it around setCaption to
    // see whether a paint happened inside that call.
    int m_paints = 0; // of A
    // Set by "p" and cleared by "r"; cleanup releases the button when a row ended with it still
    // down.
    bool m_held = false; // QTest keeps a pressed mouse button across tests

    // Every event as a line, B's with "b " before it; a position outside the
    // button as "out", a Click while drawn pressed (black top-left) "Click*".
    void record(XpB *button, const QString &who)
    {
        // Takes a pointer to one of XpB's signals. The connection's context is the button itself,
        // so the connection ends when the button is destroyed.
        const auto log = [=](auto signal) {
            // The prefix plus the signal's own name is captured by value, and the variadic generic
            // lambda fits every signal's argument list.
            connect(button, signal, button, [=, name = who + QMetaMethod::fromSignal(signal).name()](auto... args) {
                // Each argument becomes a number after the name, so a mouse signal yields five
                // entries, e.g. "MouseMove 0 0 50 15": two numbers, then x 50 and y 15.
                QStringList line{name, QString::number(args)...};
                // Five entries mean a mouse position sits in entries 3 and 4. Outside the button's
                // rect, y is dropped and x is replaced: (50, 45) on a 100 x 30 button logs
                // "MouseMove 1 0 out".
                if (line.size() == 5 && !button->rect().contains(int(line[3].toFloat()), int(line[4].toFloat())))
                    line.removeLast(), line.last() = "out";
                // Click carries no arguments. Reading the face image's top-left pixel at that
                // moment tells whether A is still drawn pressed when Click fires.
                if (line.size() == 1 && name.endsWith("Click") && button->face().image().pixel(0, 0) == qRgb(0, 0, 0))
                    line[0] += '*';
                m_log << line.join(' ');
            });
        };
        // Eight signals are logged. Within one input the entries follow emission order, which is
        // what the rows check.
        log(&XpB::Click), log(&XpB::KeyDown), log(&XpB::KeyUp), log(&XpB::MouseDown), log(&XpB::MouseMove);
        log(&XpB::MouseUp), log(&XpB::MouseIn), log(&XpB::MouseOut);
    }

    // Steps on button A, positions in its pixels: "m x y" move, "p b x y" /
    // "r b x y" press / release mouse button b, "d x y" Qt's double-click
    // event, "h x y" a move with the left button held that no grab brought;
    // to the focus: "k+ K" / "k- K" key press / release, "k* K" / "k~ K" their
    // auto-repeats, "T" Tab, "alt" Alt+П; "w" another window activated;
    // "off"/"on" EnabledCtrl, "panel"/"panel on" A in a disabled container
    // and that enabled; "hide"; "del" deletes A in its Click; "cap" sets its
    // caption in its Click, logging "painted" when painted at once ("*"
    // pressed); "style n", "dots" (ShowFocusRect), "c text" (Caption), "tip
    // text" (MyTip), "colours" (XP colours 7 and 9), "pic" (a bitmap), "icon"
    // (48 x 64) set A up; "size w h" resizes A, logging its size; "refresh"
    // with a logged timer due; "?x" logs x.
    void run(const QString &script)
    {
        // SkipEmptyParts lets rows concatenate fragments that end with "; " without producing an
        // empty step.
        for (const QString &step : script.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            const QStringList w = step.split(' ');
            // Everything after the first word, spaces kept, so captions and tips may contain
            // spaces. A word alone, as "c" or "tip", gives an empty rest and so clears the value.
            const QString rest = step.section(' ', 1);
            // Reads words i and i + 1 as a point: "m 50 15" uses at(1), and "p 1 50 15" uses at(2)
            // after the button number.
            const auto at = [&w](int i) { return QPoint(w[i].toInt(), w[i + 1].toInt()); };
            // Only "p" and "r" use this: a word 1 of "2" means the right button, anything else the
            // left.
            const Qt::MouseButton button = w.value(1) == "2" ? Qt::RightButton : Qt::LeftButton;
            // Keys go to whatever has focus, falling back to A when no widget has it, so after "T"
            // they reach B.
            QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : m_a;
            const auto key = [&](bool press, bool repeat) {
                // A bare "T" has no second word, so the default names Tab. The PortableText parse
                // turns names such as "Space" or "Esc" into a Qt key code.
                const int code = QKeySequence::fromString(w.value(1, "Tab"), QKeySequence::PortableText)[0].key();
                // Only Space carries text, the space character; every other key is sent without
                // text.
                QTest::simulateEvent(focus, press, code, {}, code == Qt::Key_Space ? " " : "", repeat);
            };
            // Rebuilt for each step. at() throws std::out_of_range for a word not in the map, so a
            // misspelt step stops the test instead of being skipped.
            const std::map<QString, std::function<void()>> steps{
                {"m", [&] { QTest::mouseMove(m_a, at(1)); }},
                {"p", [&] { m_held = true, QTest::mousePress(m_a, button, {}, at(2)); }},
                {"r", [&] { m_held = false, QTest::mouseRelease(m_a, button, {}, at(2)); }},
                {"d", [&] { QTest::mouseDClick(m_a, Qt::LeftButton, {}, at(1)); }},
                {"h", [&] {
                     // A move that reports the left button held although no press reached A, as
                     // when the press began elsewhere. It is sent directly, so QTest's own button
                     // state stays untouched.
                     QMouseEvent held(QEvent::MouseMove, at(1), m_a->mapToGlobal(at(1)), Qt::NoButton, Qt::LeftButton, {});
                     QApplication::sendEvent(m_a, &held);
                 }},
                {"k+", [&] { key(true, false); }}, {"k-", [&] { key(false, false); }}, {"T", [&] { key(true, false); }},
                {"k*", [&] { key(true, true); }}, {"k~", [&] { key(false, true); }},
                {"alt", [&] { QTest::simulateEvent(focus, true, 0x41F, Qt::AltModifier, QStringLiteral("п"), false); }},
                {"w", [&] {
                     // A child window of m_window, so it is destroyed with it in cleanup;
                     // activating it deactivates the window that holds A and B.
                     auto *other = new QWidget(m_window.get(), Qt::Window);
                     other->show(), QApplication::setActiveWindow(other);
                     QVERIFY(QTest::qWaitForWindowActive(other));
                 }},
                {"off", [&] { m_a->setEnabledCtrl(false); }}, {"on", [&] { m_a->setEnabledCtrl(true); }},
                {"panel", [&] {
                     // Needs an earlier "panel", which makes A's parent the disabled container.
                     if (rest == "on")
                         return m_a->parentWidget()->setEnabled(true);
                     // The container takes A's geometry and A moves to (0, 0) inside it, so A
                     // stays at the same place in the window; setParent hides a widget, hence the
                     // show().
                     auto *panel = new QWidget(m_window.get());
                     panel->setGeometry(m_a->geometry()), panel->show(), panel->setEnabled(false);
                     m_a->setParent(panel), m_a->move(0, 0), m_a->show();
                 }},
                {"del", [&] { connect(m_a, &XpB::Click, m_window.get(), [this] { delete m_a; }); }},
                {"cap", [&] {
                     connect(m_a, &XpB::Click, m_window.get(), [this] {
                         // Paint events delivered during setCaption mean A repainted
                         // synchronously; a fresh shot then shows whether it still draws pressed.
                         const int before = m_paints;
                         m_a->setCaption(QStringLiteral("Проверка обновления..."));
                         if (m_paints > before)
                             m_log << (shot(m_a).pixel(0, 0) == qRgb(0, 0, 0) ? "painted*" : "painted");
                     });
                 }},
                {"style", [&] { m_a->setButtonStyle(w[1].toInt()); }},
                {"dots", [&] { m_a->setShowFocusRect(true); }}, {"hide", [&] { m_a->hide(); }},
                {"c", [&] { m_a->setCaption(rest); }}, {"tip", [&] { m_a->setMyTip(rest); }},
                {"colours", [&] { m_a->setXPColor_Pressed(7), m_a->setXPColor_Hover(9); }},
                {"pic", [&] { m_a->setPicture(PictureObject::fromBitmap(bitmap(qRgb(1, 2, 3)))); }},
                {"icon", [&] { m_a->setPicture(PictureObject::fromIcon(QPixmap::fromImage(bitmap(0).scaled(48, 64)), {48, 64})); }},
                {"size", [&] {
                     // Logs the size A actually took, which may exceed the request: the caption
                     // rows ask for 5 x 5 and expect 10 x 10.
                     m_a->resize(at(1).x(), at(1).y()), m_log << QStringLiteral("size %1x%2").arg(m_a->width()).arg(m_a->height());
                 }},
                {"refresh", [&] {
                     // The zero timer is queued before Refresh. Had Refresh run the event loop,
                     // "timer" would come before "refreshed"; processEvents delivers it
                     // afterwards.
                     QTimer::singleShot(0, m_window.get(), [this] { m_log << "timer"; }), m_a->Refresh(), m_log << "refreshed";
                     QCoreApplication::processEvents();
                 }},
                {"?focus", [&] { m_log << "focus " + focus->objectName(); }},
                {"?key", [&] { m_log << "key " + m_a->AccessKey(); }}, {"?tip", [&] { m_log << "tip " + m_a->toolTip(); }},
                {"?enabled", [&] { m_log << "enabled " + QString::number(m_a->EnabledCtrl()); }},
                {"?colours", [&] {
                     // Hex without padding, so a colour of 7 logs as "7".
                     m_log << QStringLiteral("colours %1 %2 %3").arg(m_a->XPColor_Pressed(), 0, 16)
                                  .arg(m_a->XPColor_Hover(), 0, 16).arg(m_a->MaskColor(), 0, 16);
                 }},
                // At least what a standard button asks for with that caption or an icon of that size.
                {"?hint", [&] {
                     // A standard push button with the same caption, and A's picture as its icon
                     // at the picture's own size, gives the hint the content needs.
                     QPushButton standard(m_a->Caption(), m_window.get());
                     if (!m_a->Picture().isNone())
                         standard.setIcon(m_a->Picture().icon()), standard.setIconSize(m_a->Picture().size());
                     // expandedTo leaves A's hint unchanged only if the standard hint is no larger
                     // in width or height.
                     m_log << (m_a->sizeHint().expandedTo(standard.sizeHint()) == m_a->sizeHint() ? "hint" : "hint too small");
                 }},
            };
            steps.at(w[0])();
        }
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Counts A's paints and returns false, so the event still reaches A.
        m_paints += event->type() == QEvent::Paint;
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Regional::pin(QLocale(QLocale::Russian, QLocale::Russia));
        // Text without grey edges: a caption pixel is exactly its pen colour.
        QFont font = QApplication::font();
        font.setStyleStrategy(QFont::NoAntialias);
        QApplication::setFont(font);
    }

    // Buttons A (100 x 30, focused, the gradient look's own colours) and B
    // in a shown, active window; the pointer over the window, off both.
    void init()
    {
        // Undone in cleanup; pixels() and caption() compare against the colours it fixes.
        setFixedSystemColors(true);
        m_window = std::make_unique<QWidget>();
        m_window->resize(300, 200);
        // The object name "a" is what "?focus" logs and what cleanup's findChild looks for. The &
        // in the caption gives A the access key that "alt" presses.
        m_a = named<XpB>(QStringLiteral("a"), QStringLiteral("&Печать"), m_window.get());
        m_a->setGeometry(10, 10, 100, 30);
        m_a->setXPDefaultColors(true);
        m_a->installEventFilter(this);
        m_b = named<XpB>(QStringLiteral("b"), QStringLiteral("Б"), m_window.get());
        m_b->setGeometry(10, 60, 100, 30);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Checked after activation: A, created first, must hold the focus, since the key steps and
        // the rows assume it.
        QCOMPARE(QApplication::focusWidget(), m_a);
        // Leaves the pointer inside the window but off both buttons, so the first "m" over A
        // raises MouseIn.
        QTest::mouseMove(m_window.get(), QPoint(250, 180));
        // Connected after setup, so showing and activating the window log nothing.
        record(m_a, "");
        record(m_b, "b ");
    }

    void cleanup()
    {
        // std::exchange clears the flag in every case; the release goes to A only if A still
        // exists after a "del" row.
        if (std::exchange(m_held, false) && m_window->findChild<XpB *>("a"))
            QTest::mouseRelease(m_a, Qt::LeftButton);
        // Destroying the window deletes A, B and any panel or extra window the steps made.
        m_window.reset(), m_log.clear(), setFixedSystemColors(false);
    }

    void events_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("log");
        // in is what a first move over A logs. click is a full left click, whose Click fires
        // between MouseDown and MouseUp while A is drawn pressed.
        const QString in = "MouseIn 0; MouseMove 0 0 50 15; ", click = "MouseDown 1 0 50 15; Click*; MouseUp 1 0 50 15";
        // A Space press and release: KeyDown on the press, then Click, a MouseUp at (0, 0) and
        // KeyUp last.
        const QString space = "KeyDown 32 0; Click; MouseUp 1 0 0 0; KeyUp 32 0";
        const auto row = [](const char *name, const QString &script, const QString &log) { QTest::newRow(name) << script << log; };
        // After a click, the next move counts as re-entering and raises MouseIn again.
        row("mouse click, then a move", "m 50 15; p 1 50 15; r 1 50 15; m 51 15", in + click + "; MouseIn 0; MouseMove 0 0 51 15");
        // Releasing outside gives no Click, and both later mouse events log "out".
        row("drag out and release", "m 50 15; p 1 50 15; m 50 45; r 1 50 45",
            in + "MouseDown 1 0 50 15; MouseOut 0; MouseMove 1 0 out; MouseUp 1 0 out");
        row("right click", "m 50 15; p 2 50 15; r 2 50 15", in + "MouseDown 2 0 50 15; MouseUp 2 0 50 15");
        // No MouseDown reaches A, yet the release over it still clicks.
        row("pressed outside, moved on held", "h 50 15; r 1 50 15", "MouseIn 0; MouseMove 1 0 50 15; Click*; MouseUp 1 0 50 15");
        // Qt's double-click event counts as a second press, so two identical clicks are logged.
        row("double click", "p 1 50 15; r 1 50 15; d 50 15; r 1 50 15", click + "; " + click);
        row("pointer leaves", "m 50 15; m 50 45", in + "MouseOut 0; MouseMove 0 0 out");
        row("window deactivated", "m 50 15; w", in + "MouseOut 0; MouseMove 0 0 50 15");
        row("window deactivated, focus on another", "T; m 50 15; w", in + "MouseOut 0; MouseMove 0 0 50 15");
        // Each repeated press logs KeyDown, repeated releases log nothing, and only the real
        // release clicks.
        row("space, three auto-repeat pairs", "k+ Space; k~ Space; k* Space; k~ Space; k* Space; k~ Space; k* Space; k- Space",
            "KeyDown 32 0; KeyDown 32 0; KeyDown 32 0; " + space);
        // Tab moves focus to B while Space is down: A never clicks, and B sees only the release.
        row("space carried from another button", "k+ Space; T; k- Space", "KeyDown 32 0; b KeyUp 32 0");
        // These keys log their down and up only, never a Click.
        for (const auto &[key, code] : {std::pair{"Return", 13}, {"Esc", 27}, {"Left", 37}, {"Up", 38}, {"Right", 39}, {"Down", 40}})
            row(key, QStringLiteral("k+ %1; k- %1").arg(key), QStringLiteral("KeyDown %1 0; KeyUp %1 0").arg(code));
        row("caption set in Click shows at once", "cap; p 1 50 15; r 1 50 15", "MouseDown 1 0 50 15; Click*; painted*; MouseUp 1 0 50 15");
        // The access key clicks A without taking focus from B.
        row("access key, focus on another", "T; alt; ?focus", "Click; focus b");
        // Disabled A logs nothing and every key step reaches B, the access key included; each
        // entry of space gets the "b " prefix.
        row("disabled, then enabled", "off; m 50 15; p 1 50 15; r 1 50 15; k+ Space; k- Space; alt; on; p 1 50 15; r 1 50 15",
            "b " + QString(space).replace("; ", "; b ") + "; b KeyDown 0 4; " + click);
        // A hidden A does not answer its access key, and the key goes to B.
        row("hidden: access key", "hide; alt", "b KeyDown 0 4");
        // After the deleting Click, A raises nothing, not even MouseUp.
        row("deleted in Click: mouse", "del; p 1 50 15; r 1 50 15", "MouseDown 1 0 50 15; Click*");
        row("deleted in Click: space", "del; k+ Space; k- Space", "KeyDown 32 0; Click");
        // "&&" is a literal ampersand. The first single & followed by a character marks the key,
        // reported in lower case, so "x&Y&z" gives "y"; a trailing & or none gives nothing.
        const char *const keys[][2] = {{"A&&B", ""}, {"&&A&b", "b"}, {"&&&x", "x"}, {"&&a&&b", ""}, {"&&a&", ""},
                                       {"&", ""},    {"abc&", ""},   {"x&&", ""},   {"x&Y&z", "y"}, {"&Печать", "п"}};
        for (const auto &[caption, key] : keys)
            row(caption, QStringLiteral("c %1; ?key").arg(QString::fromUtf8(caption)), "key " + QString::fromUtf8(key));
        // Three rows read the colour getters after the same setters: hidden, disabled, and in look
        // 1.
        row("XP colours on a hidden button", "hide; colours; style 3; pic; ?colours", "colours e6aa8c 4799e1 30201");
        row("XP colours, disabled", "hide; off; colours; style 3; pic; ?colours", "colours 7 9 0");
        row("XP colours, look 1", "hide; colours; style 1; pic; ?colours", "colours 7 9 30201");
        row("tooltip replaced, then removed", "tip Печать; tip Конверт; ?tip; tip; ?tip", "tip Конверт; tip ");
        row("no events while the face is drawn", "pic; refresh", "refreshed; timer");
        // Inside a disabled container A still reports EnabledCtrl 1 but ignores the first click;
        // enabling the container restores clicks.
        row("in a disabled container, then enabled", "panel; p 1 50 15; r 1 50 15; ?enabled; panel on; p 1 50 15; r 1 50 15",
            "enabled 1; " + click);
        // For every caption the hint covers a standard button's, and resizing to 5 x 5 yields 10 x
        // 10.
        for (const char *caption : {"", "OK", "&Печать", "Создать дополнительные таблицы для почты в БД"})
            row(caption, QStringLiteral("c %1; ?hint; size 5 5").arg(QString::fromUtf8(caption)), "hint; size 10x10");
        // An empty caption with a 48 x 64 icon must still give a hint that covers the standard
        // button's.
        row("notification picture", "c; icon; ?hint", "hint");
    }

    void events()
    {
        QFETCH(QString, script);
        run(script);
        QTEST(m_log.join("; "), "log");
    }

    void storedSettings()
    {
        PropertyStore empty, back, lower, fresh;
        XpB *b = named<XpB>(QStringLiteral("XpB1"), m_window.get());
        // readKeys lists the keys ReadProperties asked for, in the order it asked.
        b->ReadProperties(empty);
        QCOMPARE(empty.readKeys().join(' '), "ShowFocusRect Caption PicturePosition ButtonStyle PictureWidth PictureHeight Picture "
                                             "Enabled XPColor_Pressed XPColor_Hover XPDefaultColors MaskColor UseMaskColor ToolTip");
        // Every default in one string: hex for the two colours, and the tip in brackets so that an
        // empty tip still shows.
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5x%6 %7 %8 %9").arg(b->ShowFocusRect()).arg(b->Caption()).arg(b->PicturePosition())
                         .arg(b->ButtonStyle()).arg(b->PictureWidth()).arg(b->PictureHeight()).arg(b->EnabledCtrl())
                         .arg(b->XPColor_Pressed(), 0, 16).arg(b->XPColor_Hover(), 0, 16)
                     + QStringLiteral(" %1 %2 %3 [%4]").arg(b->XPDefaultColors()).arg(b->MaskColor()).arg(b->UseMaskColor())
                           .arg(b->MyTip()),
                 "1 XpB1 1 2 32x32 1 80000014 80000016 1 0 0 []");
        // After reading nothing, only these two keys are written back.
        b->WriteProperties(back);
        QCOMPARE(back.writtenKeys(), QStringList({"ShowFocusRect", "XPDefaultColors"}));
        // A lower-case key is still read as the caption. The access key from "&Ok" is "o", so
        // caption plus key gives "&Oko".
        lower.write("caption", "&Ok");
        b->ReadProperties(lower);
        QCOMPARE(b->Caption() + b->AccessKey(), "&Oko");

        // A new instance: zero, empty and False.
        named<XpB>(QStringLiteral("XpB2"), m_window.get())->WriteProperties(fresh);
        QStringList written;
        // Each value appears as its text followed by its integer, so "=0" means empty text and 0;
        // a key that was missing would show the "?" default.
        for (const QString &key : fresh.writtenKeys())
            written << key + '=' + fresh.read(key, "?").toString() + QString::number(fresh.read(key, "?").toInt());
        QCOMPARE(written.join(' '), "Caption=0 PicturePosition=0 ButtonStyle=0 PictureWidth=0 PictureHeight=0 "
                                    "ShowFocusRect=0 XPColor_Pressed=0 XPColor_Hover=0 XPDefaultColors=0");
        // The two instances report different values.
        QVERIFY(b->mhwnd() != m_a->mhwnd());
    }

    void pushButtonClickComesFromTheUserOnly()
    {
        XpB button(QStringLiteral("&Печать"));
        button.show();
        // The spy counts every Click from here on.
        QSignalSpy clicks(&button, &XpB::Click);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        button.setFocus();
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicks.count(), 2);

        button.setEnabledCtrl(false);
        QVERIFY(!button.EnabledCtrl());
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Space);
        // While disabled, neither the click nor Space adds to the count.
        QCOMPARE(clicks.count(), 2);

        button.setEnabledCtrl(true);
        button.setCaption(QStringLiteral("Идет печать..."));
        QCOMPARE(button.Caption(), QStringLiteral("Идет печать..."));
        // setCaption raises no Click.
        QCOMPARE(clicks.count(), 2);
    }

    // Pixels of A: H button highlight, K black, F face, I inverted face, D 3D
    // dark shadow, else RRGGBB. The fixed face is (212, 208, 200), so the
    // gradient's "light" is (255, 255, 248); its hover colour is (225, 153, 71).
    void pixels_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("colours");
        // For the 100 x 30 button these are the edge midpoints, at x 0 and 99 and y 0 and 29.
        const QString edges = "0,15 50,0 99,15 50,29"; // left, top, right, bottom
        // Looks 0, 1, 2 and 4 share the edge test: only look 0 draws raised edges when idle, and
        // all of them draw raised edges on hover.
        for (int style : {0, 1, 2, 4}) {
            const QString look = QStringLiteral("style %1; ").arg(style);
            QTest::addRow("look %d idle", style) << look << edges << (style == 0 ? "H H K K" : "F F F F");
            QTest::addRow("look %d hovered", style) << look + "m 50 15" << edges << "H H K K";
            // Pressed swaps the edges: left and top turn black, right and bottom highlight.
            QTest::addRow("look %d pressed", style) << look + "m 50 15; p 1 50 15" << edges << "K K H H";
        }
        const QString gradient = "style 3; "; // points away from the caption
        QTest::newRow("look 3: rows, outline, corners") << gradient << "50,1 10,15 50,28 50,0 0,0 1,1 99,1 98,28"
                                                         << "fdfdfd e6e6e6 d0d0d0 D F D F D";
        QTest::newRow("look 3: hover bevel") << gradient + "m 50 15" << "50,1 50,2 2,15 1,15 50,28"
                                             << "fff3a1 ffbc6a f5ad5b e19947 b9711f";
        QTest::newRow("look 3: pressed, no bevel") << gradient + "m 50 15; p 1 50 15" << "50,1 50,28 2,15 1,1"
                                                   << "c7c7c0 ddddd6 d3d3cc D";
        // Both ways of disabling must give the same pixels.
        for (const char *disable : {"off", "panel"}) // EnabledCtrl False, or a disabled container
            QTest::addRow("look 3: disabled, %s", disable) << gradient + disable << "10,15 50,29 1,1 0,0" << "e7e7e0 ababa4 b7b7b0 F";
        // Row 4 from x 4 to 6, column 4 down to y 6, and (3, 4) just outside.
        const QString dots = "4,4 5,4 6,4 4,5 4,6 3,4";
        // The focus dots alternate inverted face and face, starting with an inverted pixel at (4,
        // 4).
        QTest::newRow("focus dots") << "dots; style 1" << dots << "I F I F I F";
        QTest::newRow("focus dots not shown") << "style 1" << dots << "F F F F F F";
        QTest::newRow("focus dots, look 3") << gradient + "dots" << dots << "H H H f7f7f7 f5f5f5 H";
    }

    void pixels()
    {
        QFETCH(QString, script);
        QFETCH(QString, points);
        run(script);
        const QImage face = shot(m_a);
        const QRgb plain = rgb(SystemColor::ButtonFace);
        // Maps pixel values to letters. Anything not listed prints as six lower-case hex digits,
        // zero padded, e.g. 0x0f0f0f as "0f0f0f".
        const QHash<QRgb, QString> names{{rgb(SystemColor::ButtonHighlight), "H"}, {0, "K"}, {plain, "F"},
                                         {plain ^ 0xFFFFFF, "I"}, {rgb(SystemColor::DarkShadow3D), "D"}};
        QStringList colours;
        for (const QString &point : points.split(' ')) {
            // Each point is written "x,y", and the pixel is masked to match the masked keys of
            // names.
            const QRgb p = face.pixel(point.section(',', 0, 0).toInt(), point.section(',', 1).toInt()) & 0xFFFFFF;
            colours << names.value(p, QStringLiteral("%1").arg(p, 6, 16, QLatin1Char('0')));
        }
        QTEST(colours.join(' '), "colours");
    }

    // The caption: button text inside its centred box, moved exactly (1, 1)
    // when pressed; disabled, a highlight copy (1, 1) under the shadow.
    void caption()
    {
        // Look 1 gives a flat idle face, so inside the inset only caption pixels differ from it.
        m_a->setButtonStyle(1);
        // The 2-pixel inset keeps the edges and bevel out of every box below.
        const QRect inner = m_a->rect().adjusted(2, 2, -2, -2), box = m_a->face().captionRect();
        const QRgb face = rgb(SystemColor::ButtonFace), text = rgb(SystemColor::ButtonText);
        const QRect idle = boxOf(shot(m_a), inner, face, true);
        // Every non-face pixel is text-coloured, which needs the unantialiased font, and all of
        // them lie in captionRect.
        QVERIFY(box.contains(idle) && idle == boxOf(shot(m_a), inner, text));
        // Centred within a pixel: the left margin against the right margin (99 - right), and top
        // against bottom (29 - bottom), on the 100 x 30 button.
        QVERIFY(qAbs(box.left() - (99 - box.right())) <= 1 && qAbs(box.top() - (29 - box.bottom())) <= 1);
        run("m 50 15; p 1 50 15");
        // Pressed, the same pixels move by exactly (1, 1).
        QCOMPARE(boxOf(shot(m_a), inner, face, true), idle.translated(1, 1));
        m_a->setEnabledCtrl(false);
        const QRect shadow = boxOf(shot(m_a), inner, rgb(SystemColor::ButtonShadow));
        // Disabled, no pixel has the text colour, and a shadow-coloured caption exists.
        QVERIFY(shadow.isValid() && boxOf(shot(m_a), inner, text).isNull());
        // The highlight copy sits one pixel right of and below the shadow.
        QCOMPARE(boxOf(shot(m_a), inner, rgb(SystemColor::ButtonHighlight)), shadow.translated(1, 1));
    }

    // The red box of the bitmap, beside the caption "Б" on a 120 x 60
    // button, 4 pixels apart; its mask pixels show the face.
    void picture_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<OleColor>("mask");
        // Positions 0 to 3 with a caption and mask 0, which leaves UseMaskColor off and gives the
        // bitmap's mask pixels (1, 2, 3).
        for (int position = 0; position < 4; ++position)
            QTest::addRow("position %d", position) << position << "Б" << OleColor(0);
        QTest::newRow("no caption: centred") << 1 << "" << OleColor(0);
        // With a system colour as mask, the bitmap's mask pixels take that colour's RGB and
        // UseMaskColor is on.
        QTest::newRow("mask naming a system colour") << 1 << "Б" << SystemColor::Highlight;
    }

    void picture()
    {
        QFETCH(int, position);
        QFETCH(QString, caption);
        QFETCH(OleColor, mask);
        // 120 x 60, the size the centred case below is computed for.
        m_a->setGeometry(10, 10, 120, 60);
        m_a->setCaption(caption), m_a->setPicturePosition(position), m_a->setUseMaskColor(mask != 0), m_a->setMaskColor(mask);
        m_a->setPicture(PictureObject::fromBitmap(bitmap(mask ? rgb(mask) : qRgb(1, 2, 3))));
        const QImage face = shot(m_a);
        const QRect picture = m_a->face().pictureRect(), text = m_a->face().captionRect();
        // Red appears only in the picture, so its bounding box must equal pictureRect exactly.
        QCOMPARE(boxOf(face, face.rect(), 0xFF0000), picture);
        // Inside the picture, the face-coloured box spans the mask pixels (0, 0) to (4, 3), i.e. 5
        // x 4 from its top-left.
        QCOMPARE(boxOf(face, picture, rgb(SystemColor::ButtonFace)), QRect(picture.topLeft(), QSize(5, 4)));
        // Indexed by position: 0 puts the picture above the caption, 1 to its left, 2 to its
        // right, 3 below. bottom() and right() are inclusive, so a gap of 5 means 4 empty pixels,
        // e.g. picture bottom 20 and caption top 25.
        const int gap[] = {text.top() - picture.bottom(), text.left() - picture.right(), picture.left() - text.right(),
                           picture.top() - text.bottom()};
        if (caption.isEmpty())
            QCOMPARE(picture.topLeft(), QPoint(56, 27));
        else
            QCOMPARE(gap[position], 5);
    }
};

QTEST_MAIN(TestXpB)
#include "tst_xpb.moc"
