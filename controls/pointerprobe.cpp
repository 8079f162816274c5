/*
 * Answers which widget lies under a point: the newest live probe if one exists, else QApplication;
 * probes chain through m_previous.
 */
#include "pointerprobe.h"

#include <QApplication>
#include <QCursor>

namespace {
PointerProbe *activeProbe = nullptr;
}

QWidget *PointerProbe::widgetAt(const QPoint &globalPos)
{
    if (activeProbe)
        return activeProbe->m_answer ? activeProbe->m_answer(globalPos) : nullptr;
    return QApplication::widgetAt(globalPos);
}

QWidget *PointerProbe::widgetUnderCursor()
{
    return widgetAt(QCursor::pos());
}

PointerProbe::PointerProbe(Answer answer)
    : m_previous(activeProbe)
    , m_answer(std::move(answer))
{
    activeProbe = this;
}

PointerProbe::~PointerProbe()
{
    // Instances end in reverse order of creation, as scopes do.
    activeProbe = m_previous;
}
