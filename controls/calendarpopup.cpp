#include "calendarpopup.h"
#include "propertystore.h"
#include "uccalendar.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

// Hides the open calendar on the events that close a pop-up. It watches the
// whole application, because a press goes to the widget under the pointer,
// which may be any widget of the window.
class PopUpCloser : public QObject
{
public:
    explicit PopUpCloser(ucCalendar *calendar) : QObject(calendar), m_calendar(calendar)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_calendar->isVisible() || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *window = m_calendar->window();
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press still goes where it was aimed.
            if (widget->window() == window && widget != m_calendar && !m_calendar->isAncestorOf(widget))
                m_calendar->hide();
            return false;
        case QEvent::KeyPress:
            if (widget->window() == window && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                m_calendar->hide();
                return true;
            }
            return false;
        case QEvent::FocusOut: {
            // Tab or a shortcut took the keys elsewhere in the window: left
            // open, the calendar would cover what now has them. Its own
            // menus and the window's deactivation are not leaving it.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (widget == m_calendar && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                m_calendar->hide();
            return false;
        }
        case QEvent::WindowDeactivate:
            if (widget == window && !isOwnMenu(QApplication::activePopupWidget())
                && !isOwnMenu(QApplication::activeWindow()))
                m_calendar->hide();
            return false;
        default:
            return false;
        }
    }

private:
    // Where the platform hands the activation to an opening menu, the window
    // loses it to one of the calendar's own menus, even as the menu closes.
    bool isOwnMenu(QWidget *widget) const
    {
        return qobject_cast<QMenu *>(widget) && widget->parentWidget() == m_calendar;
    }

    ucCalendar *m_calendar;
};

} // namespace

ucCalendar *MakePopUpCalendar(QWidget *window)
{
    auto *calendar = new ucCalendar(window);
    calendar->setObjectName(QStringLiteral("Cal"));
    calendar->hide();
    PropertyStore defaults;
    calendar->ReadProperties(defaults);
    calendar->resize(200, 162);
    new PopUpCloser(calendar);
    return calendar;
}
