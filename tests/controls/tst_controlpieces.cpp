// The pieces the controls share: their stored settings, OLE colours, the
// codes of their event arguments and the pointer probe.
#include "eventargs.h"
#include "olecolor.h"
#include "pointerprobe.h"
#include "propertystore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

using Event = std::shared_ptr<QInputEvent>;
Q_DECLARE_METATYPE(PropertyValue)
Q_DECLARE_METATYPE(Event)

namespace {

// A bold font, as a control's default font is, or one differing from it in
// the named respect.
QFont font(const QString &differing = {})
{
    // The default font is DejaVu Sans 8, bold. Each named difference changes just that one
    // attribute.
    QFont f(differing == "face" ? "DejaVu Serif" : "DejaVu Sans", differing == "size" ? 9 : 8);
    f.setBold(differing != "bold");
    f.setItalic(differing == "italic");
    f.setUnderline(differing == "underline");
    f.setStrikeOut(differing == "strike-out");
    return f;
}

// The thirteen system colours the controls use. translateColor checks each one against the palette
// and against the others.
const OleColor UsedSystemColors[] = {
    SystemColor::Menu, SystemColor::Window, SystemColor::MenuText, SystemColor::WindowText, SystemColor::Highlight,
    SystemColor::HighlightText, SystemColor::ButtonFace, SystemColor::ButtonShadow, SystemColor::GrayText,
    SystemColor::ButtonText, SystemColor::ButtonHighlight, SystemColor::DarkShadow3D, SystemColor::Light3D,
};

} // namespace

class TestControlPieces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // translateColor changes the application palette and the fixed-colour switch. QtTest runs
    // cleanup after every data row, so both are reset before the next row.
    void cleanup() { setFixedSystemColors(false), QApplication::setPalette(QPalette()); }

    void storeLeavesOutValuesEqualToTheirDefault_data()
    {
        QTest::addColumn<PropertyValue>("value");
        QTest::addColumn<PropertyValue>("defaultValue");
        QTest::addColumn<bool>("stored");
        const auto row = [](const QByteArray &name, const PropertyValue &value, const PropertyValue &defaultValue,
                            bool stored) { QTest::newRow(name) << value << defaultValue << stored; };
        const PictureObject bitmap = PictureObject::fromBitmap(QImage(4, 4, QImage::Format_RGB32));
        // True is stored as -1 (see the read below), so it differs from a default of the number 1
        // and is written. False equals 0 and is left out.
        row("True, default the number 1", true, 1, true);
        row("False, default 0", false, 0, false);
        row("colour 0, default the number 0", OleColor(0), 0, false);
        row("RGB, default a system colour", OleRgb(140, 170, 230), SystemColor::ButtonHighlight, true);
        // Values compare with case: text differing only in case is written, even though keys
        // ignore case.
        row("text differing in case", "xpb1", QStringLiteral("XpB1"), true);
        row("empty literal, default empty", "", QString(), false);
        // Text and a number never count as equal, even when they have the same digits.
        row("text, default a number", "2", 2, true);
        row("no picture", PictureObject(), PictureObject(), false);
        row("a bitmap, default none", bitmap, PictureObject(), true);
        // A picture that is not empty is written even when the default is the same picture; only
        // two empty pictures count as equal.
        row("the same bitmap twice", bitmap, bitmap, true);
        // Every font difference except weight gets the key written. A font differing only in
        // boldness counts as the default.
        for (const QString differing : {"bold", "italic", "underline", "strike-out", "size", "face"})
            row("fonts differing in " + differing.toUtf8(), font(differing), font(), differing != "bold");
    }
    void storeLeavesOutValuesEqualToTheirDefault()
    {
        QFETCH(PropertyValue, value);
        QFETCH(PropertyValue, defaultValue);
        PropertyStore store;
        store.write("Key", value, defaultValue);
        // Whether the write happened shows only as the key's presence among the written keys.
        QTEST(store.writtenKeys() == QStringList{"Key"}, "stored");
    }

    void storeKeysIgnoreCaseAndKeepTheirOrder()
    {
        PropertyStore store;
        store.write("Caption", "&Ok");
        store.write("ShowFocusRect", true, 1);
        store.write("ButtonStyle", 3, 2);
        // Writing a key in different case replaces the value but keeps the first spelling and the
        // first position.
        store.write("CAPTION", "&Печать");
        QCOMPARE(store.writtenKeys(), (QStringList{"Caption", "ShowFocusRect", "ButtonStyle"}));
        QCOMPARE(store.read("caption", "XpB1").toString(), "&Печать");
        // True reads back as -1.
        QCOMPARE(store.read("showfocusrect", 0).toInt(), -1); // True
        // A missing key returns the default given to read, and the read is still logged.
        QVERIFY(store.read("XPDefaultColors", 1).toBool()); // missing: the default, the number 1, as True
        // A default written over a stored value takes the key out, so it
        // reads as the default again rather than as the stale value.
        store.write("buttonstyle", 2, 2);
        QCOMPARE(store.writtenKeys(), (QStringList{"Caption", "ShowFocusRect"}));
        QCOMPARE(store.read("ButtonStyle", 2).toInt(), 2);
        // readKeys records every read in order, with the spelling the read used, missing keys
        // included.
        QCOMPARE(store.readKeys(), (QStringList{"caption", "showfocusrect", "XPDefaultColors", "ButtonStyle"}));
    }

    void translateColor_data()
    {
        QTest::addColumn<OleColor>("colour");
        QTest::addColumn<bool>("followsPalette");
        QTest::addColumn<OleColor>("rgb");
        // Below the high bit the value is RGB with red in the low byte: 0x00030201 is red 1, green
        // 2, blue 3. Even 0x7FFFFFFF is below the high bit, so it comes back unchanged.
        QTest::newRow("RGB as it is") << OleColor(0x00030201) << false << OleRgb(1, 2, 3);
        QTest::newRow("highest RGB") << OleColor(0x7FFFFFFF) << false << OleColor(0x7FFFFFFF);
        // With the high bit set, the low bits name a system colour. Unused indices, such as 0, 19
        // and the highest one, translate to 0.
        QTest::newRow("index 0 unused") << OleColor(0x80000000) << false << OleColor(0);
        QTest::newRow("index 19 unused") << OleColor(0x80000013) << false << OleColor(0);
        QTest::newRow("highest index") << OleColor(0xFFFFFFFF) << false << OleColor(0);
        for (OleColor colour : UsedSystemColors)
            QTest::addRow("system colour %u", colour & 0xFF) << colour << true << OleColor(0);
    }
    void translateColor()
    {
        QFETCH(OleColor, colour);
        QFETCH(bool, followsPalette);
        QFETCH(OleColor, rgb);
        // Every role of every group in one colour: whichever role a system
        // colour maps to, it must show the palette as it is at the call.
        for (const QColor &c : {QColor(10, 20, 30), QColor(200, 100, 50)}) {
            QPalette palette;
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                palette.setColor(QPalette::ColorRole(role), c);
            QApplication::setPalette(palette);
            QCOMPARE(TranslateColor(colour), followsPalette ? fromQColor(c) : rgb);
            // Going through QColor keeps only the low 24 bits, so 0x7FFFFFFF comes back as
            // 0xFFFFFF.
            QCOMPARE(fromQColor(toQColor(colour)), TranslateColor(colour) & 0xFFFFFF);
        }
        // The fixed table tells each used system colour from black and from the others.
        setFixedSystemColors(true);
        for (OleColor other : UsedSystemColors)
            QVERIFY(!followsPalette || (TranslateColor(other) == TranslateColor(colour)) == (other == colour));
        QVERIFY(!followsPalette || TranslateColor(colour) != 0);
    }

    void shiftColorClamps_data()
    {
        QTest::addColumn<OleColor>("rgb");
        QTest::addColumn<int>("offset");
        QTest::addColumn<OleColor>("shifted");
        // Each channel moves by the offset and clamps to 0..255. Here 250 + 10 = 260 becomes 255,
        // and in the next row 10 - 20 = -10 becomes 0.
        QTest::newRow("up, blue clamps at 255") << OleRgb(10, 128, 250) << 10 << OleRgb(20, 138, 255);
        QTest::newRow("down, red clamps at 0") << OleRgb(10, 128, 250) << -20 << OleRgb(0, 108, 230);
        // The high byte is ignored: 0x80102030 shifts as red 0x30, green 0x20, blue 0x10.
        QTest::newRow("high byte dropped") << OleColor(0x80102030) << 0 << OleRgb(0x30, 0x20, 0x10);
        // The extreme int offsets must clamp without overflowing the sum.
        QTest::newRow("highest offset") << OleRgb(1, 2, 3) << std::numeric_limits<int>::max() << OleRgb(255, 255, 255);
        QTest::newRow("lowest offset") << OleRgb(250, 251, 252) << std::numeric_limits<int>::min() << OleRgb(0, 0, 0);
    }
    void shiftColorClamps()
    {
        QFETCH(OleColor, rgb);
        QFETCH(int, offset);
        QFETCH(OleColor, shifted);
        QCOMPARE(ShiftColor(rgb, offset), shifted);
    }

    // What a key or mouse event's arguments carry: KeyCode or Button, then
    // Shift; a mouse event's X and Y are its position, (2.5, 7.25) here.
    void eventArguments_data()
    {
        // Key and mouse events share one column through their QInputEvent base.
        QTest::addColumn<Event>("event");
        QTest::addColumn<QString>("codes");
        const auto key = [](const char *name, int key, Qt::KeyboardModifiers modifiers, const char *codes) {
            QTest::newRow(name) << Event(new QKeyEvent(QEvent::KeyPress, key, modifiers)) << QString(codes);
        };
        const auto mouse = [](const char *name, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
                              Qt::KeyboardModifiers modifiers, const char *codes) {
            QTest::newRow(name) << Event(new QMouseEvent(type, {2.5, 7.25}, {}, button, held, modifiers)) << QString(codes);
        };
        // Space, Return, Esc and Tab give KeyCode 32, 13, 27 and 9. Keypad Enter counts as Return,
        // and Backtab counts as Tab.
        key("Space", Qt::Key_Space, {}, "32 0"), key("Return", Qt::Key_Return, {}, "13 0");
        key("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "13 0"), key("Esc", Qt::Key_Escape, {}, "27 0");
        // Shift is a bit set: Shift 1, Ctrl 2, Alt 4, so Shift+Ctrl+Alt gives 7. Meta adds
        // nothing.
        key("Tab", Qt::Key_Tab, {}, "9 0"), key("Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "9 1");
        // The arrow keys run from 37 to 40 in the order left, up, right, down.
        key("Left", Qt::Key_Left, {}, "37 0"), key("Up", Qt::Key_Up, {}, "38 0");
        key("Right", Qt::Key_Right, {}, "39 0"), key("Down", Qt::Key_Down, {}, "40 0");
        // Digits and letters keep their own codes: 48 for 0, 57 for 9, 65 for A and 90 for Z. The
        // characters just outside those ranges, and letters such as Cyrillic, give 0.
        key("Ctrl+0", Qt::Key_0, Qt::ControlModifier, "48 2"), key("Alt+9", Qt::Key_9, Qt::AltModifier, "57 4");
        key("Shift+Ctrl+Alt+A", Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, "65 7");
        key("Meta+Z", Qt::Key_Z, Qt::MetaModifier, "90 0"), key("/ before the digits", Qt::Key_Slash, {}, "0 0");
        key(": after the digits", Qt::Key_Colon, {}, "0 0"), key("@ before the letters", Qt::Key_At, {}, "0 0");
        key("[ after the letters", Qt::Key_BracketLeft, {}, "0 0"), key("Cyrillic П", 0x041F, {}, "0 0");
        using E = QEvent;
        using B = Qt::MouseButton;
        // Button is a bit set: left 1, right 2, middle 4. A press, release or double click reports
        // only the button that changed, so a middle press with left held gives 4.
        mouse("left down", E::MouseButtonPress, B::LeftButton, B::LeftButton, {}, "1 0");
        mouse("right up, Shift", E::MouseButtonRelease, B::RightButton, {}, Qt::ShiftModifier, "2 1");
        mouse("middle down, left held", E::MouseButtonPress, B::MiddleButton, B::LeftButton | B::MiddleButton, {}, "4 0");
        mouse("left double click, Ctrl", E::MouseButtonDblClick, B::LeftButton, B::LeftButton, Qt::ControlModifier, "1 2");
        // A move has no changing button, so it reports the held ones: left and right give 3.
        mouse("move, left and right held, Alt", E::MouseMove, {}, B::LeftButton | B::RightButton, Qt::AltModifier, "3 4");
    }
    void eventArguments()
    {
        QFETCH(Event, event);
        QStringList codes;
        // Key events take the first branch. Every other row holds a mouse event, so only mouse
        // events reach the static_cast.
        if (const auto *key = dynamic_cast<const QKeyEvent *>(event.get()))
            codes << QString::number(EventArgs::key(key).KeyCode) << QString::number(EventArgs::key(key).Shift);
        else {
            const EventArgs::Mouse m = EventArgs::mouse(static_cast<const QMouseEvent *>(event.get()));
            codes << QString::number(m.Button) << QString::number(m.Shift);
            QCOMPARE(QPointF(m.X, m.Y), QPointF(2.5, 7.25));
        }
        QTEST(codes.join(' '), "codes");
    }

    void replacedPointerProbeAnswersInPlaceOfWidgetAt()
    {
        QWidget shown, neverShown;
        shown.setGeometry(0, 0, 100, 100);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        const QPoint inside = shown.mapToGlobal(QPoint(50, 50));
        // With no replacement in place, widgetAt finds the widget really shown at the point.
        QCOMPARE(PointerProbe::widgetAt(inside), &shown);
        QList<QPoint> asked;
        {
            // While this probe lives, it answers every lookup and records the point it was asked
            // about.
            PointerProbe replaced([&](const QPoint &at) { asked.append(at); return &neverShown; });
            QCOMPARE(PointerProbe::widgetAt(inside), &neverShown);
            QCOMPARE(PointerProbe::widgetUnderCursor(), &neverShown); // as a timer asks
            // widgetUnderCursor asks the probe at QCursor::pos().
            QCOMPARE(asked, (QList<QPoint>{inside, QCursor::pos()}));
        }
        // Leaving the scope brings back the real lookup.
        QCOMPARE(PointerProbe::widgetAt(inside), &shown);
    }
};

QTEST_MAIN(TestControlPieces)
#include "tst_controlpieces.moc"
