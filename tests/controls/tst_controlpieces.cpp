// The pieces the controls share: their stored settings, OLE colours, the
// codes of their event arguments and the pointer probe.
#include "eventargs.h"
#include "olecolor.h"
#include "pointerprobe.h"
#include "propertystore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <QWidget>

Q_DECLARE_METATYPE(PropertyValue)

namespace {

// A bold font, as a control's default font is, changed as the row says.
QFont font(void (*change)(QFont &) = nullptr)
{
    QFont f(QStringLiteral("DejaVu Sans"), 8);
    f.setBold(true);
    if (change)
        change(f);
    return f;
}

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
    void cleanup()
    {
        setFixedSystemColors(false);
        QApplication::setPalette(QPalette());
    }

    void storeLeavesOutValuesEqualToTheirDefault_data()
    {
        QTest::addColumn<PropertyValue>("value");
        QTest::addColumn<PropertyValue>("defaultValue");
        QTest::addColumn<bool>("stored");
        const PictureObject bitmap = PictureObject::fromBitmap(QImage(4, 4, QImage::Format_RGB32));
        using V = PropertyValue;
        QTest::newRow("True, default the number 1") << V(true) << V(1) << true;
        QTest::newRow("False, default 0") << V(false) << V(0) << false;
        QTest::newRow("colour 0, default the number 0") << V(OleColor(0)) << V(0) << false;
        QTest::newRow("RGB, default a system colour") << V(OleRgb(140, 170, 230)) << V(SystemColor::ButtonHighlight) << true;
        QTest::newRow("text differing in case") << V("xpb1") << V(QStringLiteral("XpB1")) << true;
        QTest::newRow("empty literal, default empty") << V("") << V(QString()) << false;
        QTest::newRow("text, default a number") << V("2") << V(2) << true;
        QTest::newRow("no picture") << V(PictureObject()) << V(PictureObject()) << false;
        QTest::newRow("a bitmap, default none") << V(bitmap) << V(PictureObject()) << true;
        QTest::newRow("the same bitmap twice") << V(bitmap) << V(bitmap) << true;
        QTest::newRow("fonts differing only in bold") << V(font([](QFont &f) { f.setBold(false); })) << V(font()) << false;
        QTest::newRow("fonts differing in italic") << V(font([](QFont &f) { f.setItalic(true); })) << V(font()) << true;
        QTest::newRow("fonts differing in underline") << V(font([](QFont &f) { f.setUnderline(true); })) << V(font()) << true;
        QTest::newRow("fonts differing in strike-out") << V(font([](QFont &f) { f.setStrikeOut(true); })) << V(font()) << true;
        QTest::newRow("fonts differing in size") << V(font([](QFont &f) { f.setPointSize(9); })) << V(font()) << true;
        QTest::newRow("fonts differing in face") << V(font([](QFont &f) { f.setFamily("DejaVu Serif"); })) << V(font())
                                                 << true;
    }
    void storeLeavesOutValuesEqualToTheirDefault()
    {
        QFETCH(PropertyValue, value);
        QFETCH(PropertyValue, defaultValue);
        QFETCH(bool, stored);
        PropertyStore store;
        store.write(QStringLiteral("Key"), value, defaultValue);
        QCOMPARE(store.writtenKeys(), stored ? QStringList{QStringLiteral("Key")} : QStringList());
    }

    void storeKeysIgnoreCaseAndKeepTheirOrder()
    {
        PropertyStore store;
        store.write(QStringLiteral("Caption"), "&Ok");
        store.write(QStringLiteral("ShowFocusRect"), true, 1);
        store.write(QStringLiteral("ButtonStyle"), 3, 2);
        store.write(QStringLiteral("CAPTION"), "&Печать");
        QCOMPARE(store.writtenKeys(), (QStringList{"Caption", "ShowFocusRect", "ButtonStyle"}));
        QCOMPARE(store.read(QStringLiteral("caption"), QStringLiteral("XpB1")).toString(), QStringLiteral("&Печать"));
        // The number 1 and True both read as True; True reads as -1.
        QCOMPARE(store.read(QStringLiteral("showfocusrect"), 0).toInt(), -1);
        QVERIFY(store.read(QStringLiteral("XPDefaultColors"), 1).toBool());
        QCOMPARE(store.read(QStringLiteral("PicturePosition"), 1).toInt(), 1);

        // A default written over a stored value takes the key out, so it
        // reads as the default again rather than as the stale value.
        store.write(QStringLiteral("buttonstyle"), 2, 2);
        QCOMPARE(store.writtenKeys(), (QStringList{"Caption", "ShowFocusRect"}));
        QCOMPARE(store.read(QStringLiteral("ButtonStyle"), 2).toInt(), 2);
        QCOMPARE(store.readKeys(), (QStringList{"caption", "showfocusrect", "XPDefaultColors", "PicturePosition",
                                                "ButtonStyle"}));
    }

    void translateColor_data()
    {
        QTest::addColumn<OleColor>("colour");
        QTest::addColumn<bool>("followsPalette");
        QTest::addColumn<OleColor>("rgb");
        QTest::newRow("RGB as it is") << OleColor(0x00030201) << false << OleRgb(1, 2, 3);
        QTest::newRow("highest RGB") << OleColor(0x7FFFFFFF) << false << OleColor(0x7FFFFFFF);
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
            for (int group = 0; group < QPalette::NColorGroups; ++group) {
                for (int role = 0; role < QPalette::NColorRoles; ++role)
                    palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role), c);
            }
            QApplication::setPalette(palette);
            QCOMPARE(TranslateColor(colour), followsPalette ? fromQColor(c) : rgb);
            QCOMPARE(fromQColor(toQColor(colour)), TranslateColor(colour) & 0xFFFFFF);
        }
    }

    void fixedTableTellsSystemColorsApart()
    {
        setFixedSystemColors(true);
        QSet<OleColor> shades{0}; // the black of an unknown index
        for (OleColor colour : UsedSystemColors)
            shades.insert(TranslateColor(colour));
        QCOMPARE(shades.size(), 1 + int(std::size(UsedSystemColors)));
    }

    void shiftColorClamps_data()
    {
        QTest::addColumn<OleColor>("rgb");
        QTest::addColumn<int>("offset");
        QTest::addColumn<OleColor>("shifted");
        QTest::newRow("up, blue clamps at 255") << OleRgb(10, 128, 250) << 10 << OleRgb(20, 138, 255);
        QTest::newRow("down, red clamps at 0") << OleRgb(10, 128, 250) << -20 << OleRgb(0, 108, 230);
        QTest::newRow("white stays white") << OleRgb(255, 255, 255) << 48 << OleRgb(255, 255, 255);
        QTest::newRow("high byte dropped") << OleColor(0x80102030) << 0 << OleRgb(0x30, 0x20, 0x10);
        QTest::newRow("huge offset") << OleRgb(1, 2, 3) << 1000000 << OleRgb(255, 255, 255);
        QTest::newRow("lowest offset") << OleRgb(250, 251, 252) << std::numeric_limits<int>::min() << OleRgb(0, 0, 0);
    }
    void shiftColorClamps()
    {
        QFETCH(OleColor, rgb);
        QFETCH(int, offset);
        QFETCH(OleColor, shifted);
        QCOMPARE(ShiftColor(rgb, offset), shifted);
    }

    void keyArguments_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("shift");
        const Qt::KeyboardModifiers none;
        QTest::newRow("Space") << int(Qt::Key_Space) << none << 32 << 0;
        QTest::newRow("Return") << int(Qt::Key_Return) << none << 13 << 0;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 13 << 0;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << none << 27 << 0;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << none << 9 << 0;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 9 << 1;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << 37 << 0;
        QTest::newRow("Up") << int(Qt::Key_Up) << none << 38 << 0;
        QTest::newRow("Right") << int(Qt::Key_Right) << none << 39 << 0;
        QTest::newRow("Down") << int(Qt::Key_Down) << none << 40 << 0;
        QTest::newRow("Ctrl+0") << int(Qt::Key_0) << Qt::KeyboardModifiers(Qt::ControlModifier) << 48 << 2;
        QTest::newRow("Alt+9") << int(Qt::Key_9) << Qt::KeyboardModifiers(Qt::AltModifier) << 57 << 4;
        QTest::newRow("Shift+Ctrl+Alt+A") << int(Qt::Key_A) << (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
                                          << 65 << 7;
        QTest::newRow("Meta+Z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::MetaModifier) << 90 << 0;
        QTest::newRow("/ before the digits") << int(Qt::Key_Slash) << none << 0 << 0;
        QTest::newRow(": after the digits") << int(Qt::Key_Colon) << none << 0 << 0;
        QTest::newRow("@ before the letters") << int(Qt::Key_At) << none << 0 << 0;
        QTest::newRow("[ after the letters") << int(Qt::Key_BracketLeft) << none << 0 << 0;
        QTest::newRow("Cyrillic П") << 0x041F << none << 0 << 0;
    }
    void keyArguments()
    {
        QFETCH(int, qtKey);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, code);
        QFETCH(int, shift);
        const QKeyEvent event(QEvent::KeyPress, qtKey, modifiers);
        QCOMPARE(EventArgs::key(&event).KeyCode, qint16(code));
        QCOMPARE(EventArgs::key(&event).Shift, qint16(shift));
    }

    void mouseArguments_data()
    {
        QTest::addColumn<QEvent::Type>("type");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::MouseButtons>("held");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("shift");
        using B = Qt::MouseButtons;
        using M = Qt::KeyboardModifiers;
        QTest::newRow("left down") << QEvent::MouseButtonPress << Qt::LeftButton << B(Qt::LeftButton) << M() << 1 << 0;
        QTest::newRow("right up, Shift") << QEvent::MouseButtonRelease << Qt::RightButton << B() << M(Qt::ShiftModifier)
                                         << 2 << 1;
        QTest::newRow("middle down, left held") << QEvent::MouseButtonPress << Qt::MiddleButton
                                                << (Qt::LeftButton | Qt::MiddleButton) << M() << 4 << 0;
        QTest::newRow("left double click, Ctrl") << QEvent::MouseButtonDblClick << Qt::LeftButton << B(Qt::LeftButton)
                                                 << M(Qt::ControlModifier) << 1 << 2;
        QTest::newRow("move, left and right held, Alt") << QEvent::MouseMove << Qt::NoButton
                                                        << (Qt::LeftButton | Qt::RightButton) << M(Qt::AltModifier) << 3 << 4;
    }
    void mouseArguments()
    {
        QFETCH(QEvent::Type, type);
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::MouseButtons, held);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, code);
        QFETCH(int, shift);
        const QMouseEvent event(type, QPointF(2.5, 7.25), QPointF(), button, held, modifiers);
        const EventArgs::Mouse args = EventArgs::mouse(&event);
        QCOMPARE(args.Button, qint16(code));
        QCOMPARE(args.Shift, qint16(shift));
        QCOMPARE(args.X, 2.5f);
        QCOMPARE(args.Y, 7.25f);
    }

    void replacedPointerProbeAnswersInPlaceOfWidgetAt()
    {
        QWidget neverShown;
        neverShown.setGeometry(0, 0, 100, 100);
        QWidget shown;
        shown.setGeometry(0, 0, 100, 100);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        const QPoint inside = shown.mapToGlobal(QPoint(50, 50));
        QCOMPARE(PointerProbe::widgetAt(inside), &shown);

        QList<QPoint> asked;
        {
            PointerProbe outer([&](const QPoint &at) { asked.append(at); return &neverShown; });
            QCOMPARE(PointerProbe::widgetAt(inside), &neverShown);
            // A timer asks at the cursor's position.
            QCOMPARE(PointerProbe::widgetUnderCursor(), &neverShown);
            QCOMPARE(asked, (QList<QPoint>{inside, QCursor::pos()}));
        }
        QCOMPARE(PointerProbe::widgetAt(inside), &shown);
    }
};

QTEST_MAIN(TestControlPieces)
#include "tst_controlpieces.moc"
