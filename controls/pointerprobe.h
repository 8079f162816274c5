#pragma once

#include <QPoint>

#include <functional>

class QWidget;

// Which widget is under the pointer: a control asks when it must know whether
// the pointer is over itself, not merely inside its rectangle (a window or a
// child on top of it counts as elsewhere). A mouse handler passes the event's
// global position; a timer asks at the cursor's position:
//
//     if (PointerProbe::widgetAt(event->globalPosition().toPoint()) == this) ...
//     if (PointerProbe::widgetUnderCursor() == this) ...
//
// A window that was never shown is under no pointer. Under the offscreen
// platform every window opens at the same place and raise() does nothing: the
// window shown for the first time last covers the others, and hiding and
// showing one again does not bring it up. The cursor's position follows
// QTest::mouseMove but not QTest's presses, releases and clicks. Tests that
// need another answer construct an instance, which answers in place of the
// platform while it exists: instances nest, the newest answers, and
// destroying it hands over to the one before.
class PointerProbe
{
public:
    using Answer = std::function<QWidget *(const QPoint &globalPos)>;

    static QWidget *widgetAt(const QPoint &globalPos);
    static QWidget *widgetUnderCursor();

    explicit PointerProbe(Answer answer);
    ~PointerProbe();
    PointerProbe(const PointerProbe &) = delete;
    PointerProbe &operator=(const PointerProbe &) = delete;

    void setAnswer(Answer answer) { m_answer = std::move(answer); }

private:
    PointerProbe *m_previous;
    Answer m_answer;
};
