#pragma once

#include <QtGlobal>
#include <qnamespace.h>

class QKeyEvent;
class QMouseEvent;

// The arguments of the controls' key and mouse events (KeyDown, KeyUp,
// MouseDown, MouseMove, MouseUp, MouseIn, MouseOut), turned from Qt's events
// into the codes the hosts compare with the constants below. A control's
// handler raises its event with them:
//
//     const EventArgs::Mouse m = EventArgs::mouse(event);
//     Q_EMIT MouseDown(m.Button, m.Shift, m.X, m.Y);
namespace EventArgs {

// Key codes.
constexpr qint16 vbKeyTab = 9;
constexpr qint16 vbKeyReturn = 13;
constexpr qint16 vbKeyEscape = 27;
constexpr qint16 vbKeySpace = 32;
constexpr qint16 vbKeyLeft = 37;
constexpr qint16 vbKeyUp = 38;
constexpr qint16 vbKeyRight = 39;
constexpr qint16 vbKeyDown = 40;
// Shift state, added together.
constexpr qint16 vbShiftMask = 1;
constexpr qint16 vbCtrlMask = 2;
constexpr qint16 vbAltMask = 4;
// Mouse buttons, added together.
constexpr qint16 vbLeftButton = 1;
constexpr qint16 vbRightButton = 2;
constexpr qint16 vbMiddleButton = 4;

// The code of a Qt key (Qt::Key): the keys above (Enter on either key, Tab
// also with Shift), digits 48-57, Latin letters 65-90; any other key 0.
qint16 KeyCode(int qtKey);
qint16 Shift(Qt::KeyboardModifiers modifiers);
qint16 Button(Qt::MouseButtons buttons);

struct Key
{
    qint16 KeyCode;
    qint16 Shift;
};
Key key(const QKeyEvent *event);

// X and Y in the control's pixels. Button is the button that went down or
// up (a double click counts as going down), or for a move the buttons held.
struct Mouse
{
    qint16 Button;
    qint16 Shift;
    float X;
    float Y;
};
Mouse mouse(const QMouseEvent *event);

} // namespace EventArgs
