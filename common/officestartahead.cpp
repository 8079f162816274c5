#include "officestartahead.h"

#include "spreadsheet/calcoffice.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// A child of the window; goes after the first show.
class FirstShowWatcher : public QObject
{
public:
    explicit FirstShowWatcher(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            // The office takes a second to start; starting it once the
            // window is up, its connection under way, spares the clerk that
            // wait. Queued, so that the window paints first.
            QTimer::singleShot(0, watched, [] { CalcOffice::startInBackground(); });
            deleteLater();
        }
        return false;
    }
};

} // namespace

void StartOfficeWhenShown(QWidget *window)
{
    new FirstShowWatcher(window);
}
