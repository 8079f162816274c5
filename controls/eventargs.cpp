/*
 * Maps Qt key and mouse events onto the small integer codes declared in the header. KeyCode and
 * Shift read a key event, and Button and Shift read a mouse event. key and mouse pack the results
 * into the structs that the controls emit with their signals.
 */
#include "eventargs.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace EventArgs {

qint16 KeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Qt's name for Shift+Tab
        return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKeyReturn;
    case Qt::Key_Escape:
        return vbKeyEscape;
    case Qt::Key_Space:
        return vbKeySpace;
    case Qt::Key_Left:
        return vbKeyLeft;
    case Qt::Key_Up:
        return vbKeyUp;
    case Qt::Key_Right:
        return vbKeyRight;
    case Qt::Key_Down:
        return vbKeyDown;
    default:
        break;
    }
    // Qt numbers digits and Latin letters by their upper-case ASCII codes.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qint16(qtKey);
    // Function keys, punctuation and any other key not named above report 0, which matches none of
    // the constants.
    return 0;
}

qint16 Shift(Qt::KeyboardModifiers modifiers)
{
    qint16 shift = 0;
    // Each modifier adds its own bit, so Shift with Ctrl gives 1 + 2 = 3.
    if (modifiers & Qt::ShiftModifier)
        shift |= vbShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= vbCtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= vbAltMask;
    return shift;
}

qint16 Button(Qt::MouseButtons buttons)
{
    qint16 button = 0;
    if (buttons & Qt::LeftButton)
        button |= vbLeftButton;
    if (buttons & Qt::RightButton)
        button |= vbRightButton;
    if (buttons & Qt::MiddleButton)
        button |= vbMiddleButton;
    return button;
}

Key key(const QKeyEvent *event)
{
    return {KeyCode(event->key()), Shift(event->modifiers())};
}

// A right press while the left button is held reports 2 alone, because button() names only the
// button that changed.
Mouse mouse(const QMouseEvent *event)
{
    // A move changes no button, so it reports the ones held.
    const Qt::MouseButtons buttons = event->type() == QEvent::MouseMove ? event->buttons() : Qt::MouseButtons(event->button());
    const QPointF at = event->position();
    return {Button(buttons), Shift(event->modifiers()), float(at.x()), float(at.y())};
}

} // namespace EventArgs
