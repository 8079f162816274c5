#pragma once

// Shared by the benchmarks that click the windows' controls.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace bench {

// A left press and release at the middle of widget, as the clerk's click
// arrives: a check box inverts on the press and raises Click on the release.
inline void leftClick(QWidget *widget)
{
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace bench
