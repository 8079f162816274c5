#include "subclassengine.h"
#include "environment/eventlog.h"
#include "ui/msgbox.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <algorithm>

namespace {

constexpr char InvalidWindow[] = "Invalid window handle";
constexpr char CallbackNotFound[] = "Callback method not found";
constexpr char AlreadySubclassed[] = "Window handle is already subclassed";
constexpr char NotSubclassed[] = "Window handle isn't subclassed";
constexpr char NotStarted[] = "Subclassing hasn't been started";
constexpr char TableOverflow[] = "Message table overflow. Either increase the value of Const MSG_ENTRIES or "
                                 "use ALL_MESSAGES instead of specific message values";
// Every object here belongs to this process, memory needs no special rights
// and installing an event filter cannot fail, so these are never reported;
// they stay as the texts the other checks of the report table would give.
[[maybe_unused]] constexpr char OtherProcess[] = "Window handle belongs to another process";
[[maybe_unused]] constexpr char AllocFailed[] = "VirtualAlloc failed, error: ";
[[maybe_unused]] constexpr char ReplaceFailed[] = "SetWindowLong failed, error #";

QEvent::Type registeredType()
{
    return QEvent::Type(QEvent::registerEventType());
}

} // namespace

// One subclassed window: its tables, its owner and user value, and the event
// filter that runs the hooks. It outlives its entry while a call through it is
// in progress, and takes itself out and deletes itself when the outermost one
// returns.
class SubclassEngine::Block : public QObject
{
public:
    Block(QObject *hWnd, SubclassCallback *owner, qint32 userValue)
        : window(hWnd), owner(owner), userValue(userValue) {}

    void takeOut()
    {
        if (window)
            window->removeEventFilter(this);
        delete this;
    }

    int nesting = 0; // filter calls now in progress
    bool removalRequested = false;
    QPointer<QObject> window; // goes null should the window die during a call
    SubclassCallback *owner;
    qint32 userValue;
    MsgTable before;
    MsgTable after;
    QMetaObject::Connection destroyedConnection;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

bool SubclassEngine::Block::eventFilter(QObject *watched, QEvent *event)
{
    const qint32 uMsg = MessageOf(event->type());
    if (watched != window || (!zInTable(before, uMsg) && !zInTable(after, uMsg)))
        return false;

    // The count covers the callbacks too: a release from inside one of them
    // must not delete the block while this call still uses it.
    ++nesting;
    const qintptr lParam = reinterpret_cast<qintptr>(event);
    bool handled = false;
    qint32 result = 0;
    if (zInTable(before, uMsg)) {
        owner->WindowProcHook(true, handled, result, watched, uMsg, 0, lParam, userValue);
        if (handled)
            event->setAccepted(result != 0);
    }
    if (!handled) {
        result = watched->event(event) ? 1 : 0;
        // A release during the window's own handling has emptied the tables:
        // no after call then (the window may even be gone by now).
        if (zInTable(after, uMsg)) {
            const qint32 own = result;
            owner->WindowProcHook(false, handled, result, watched, uMsg, 0, lParam, userValue);
            if (result != own)
                event->setAccepted(result != 0);
        }
    }
    if (--nesting == 0 && removalRequested)
        takeOut();
    // Qt must not deliver the event a second time.
    return true;
}

SubclassEngine::SubclassEngine(const QString &className, SubclassCallback *control)
    : m_className(className), m_control(control)
{
}

SubclassEngine::~SubclassEngine()
{
    // Without reports: a holder being torn down cannot show a box.
    for (auto it = m_map.rbegin(); it != m_map.rend(); ++it)
        zRelease(it->block);
}

bool SubclassEngine::sc_Subclass(QObject *hWnd, qint32 userValue, qint32 ordinal, SubclassCallback *owner,
                                 bool /*hostSafety*/)
{
    const QString routine = QStringLiteral("sc_Subclass");
    if (!hWnd) {
        zError(routine, InvalidWindow);
        return false;
    }
    if (!owner)
        owner = m_control;
    if (!owner || ordinal != 1) {
        zError(routine, CallbackNotFound);
        return false;
    }
    m_mapExists = true;
    const bool known = std::any_of(m_map.begin(), m_map.end(), [hWnd](const Entry &e) { return e.hWnd == hWnd; });
    if (known) {
        zError(routine, AlreadySubclassed);
        return false;
    }
    auto *block = new Block(hWnd, owner, userValue);
    // An object at a dead window's address is a new window: the entry goes
    // with the window.
    block->destroyedConnection =
        QObject::connect(hWnd, &QObject::destroyed, block, [this, hWnd] { zForget(hWnd); });
    m_map.push_back({hWnd, block});
    hWnd->installEventFilter(block);
    return true;
}

void SubclassEngine::sc_UnSubclass(QObject *hWnd)
{
    if (!m_mapExists) {
        zError(QStringLiteral("sc_UnSubclass"), NotSubclassed);
        return;
    }
    if (zMap_hWnd(hWnd))
        zForget(hWnd);
}

void SubclassEngine::sc_UnSubclassAll()
{
    if (!m_mapExists)
        return;
    const std::vector<Entry> entries = m_map;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        sc_UnSubclass(it->hWnd);
    m_map.clear();
    m_mapExists = false;
}

void SubclassEngine::sc_AddMsg(QObject *hWnd, qint32 uMsg, int when)
{
    Block *block = zMap_hWnd(hWnd);
    if (!block)
        return;
    if (when & MSG_BEFORE)
        zAddMsg(uMsg, block->before);
    if (when & MSG_AFTER)
        zAddMsg(uMsg, block->after);
}

void SubclassEngine::sc_DelMsg(QObject *hWnd, qint32 uMsg, int when)
{
    Block *block = zMap_hWnd(hWnd);
    if (!block)
        return;
    if (when & MSG_BEFORE)
        zDelMsg(uMsg, block->before);
    if (when & MSG_AFTER)
        zDelMsg(uMsg, block->after);
}

qint32 SubclassEngine::sc_CallOrigWndProc(QObject *hWnd, qint32 /*uMsg*/, qintptr /*wParam*/, qintptr lParam)
{
    if (!zMap_hWnd(hWnd) || !lParam)
        return 0;
    return hWnd->event(reinterpret_cast<QEvent *>(lParam)) ? 1 : 0;
}

qint32 SubclassEngine::sc_GetThunkValue(QObject *hWnd)
{
    const Block *block = zMap_hWnd(hWnd);
    return block ? block->userValue : 0;
}

void SubclassEngine::sc_SetThunkValue(QObject *hWnd, qint32 value)
{
    if (Block *block = zMap_hWnd(hWnd))
        block->userValue = value;
}

qint32 SubclassEngine::MessageOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        return WM_SYSCOLORCHANGE;
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
        return WM_THEMECHANGED;
    default:
        break;
    }
    if (type == MenuPopupEvent::eventType())
        return WM_INITMENUPOPUP;
    if (type == MenuMeasureEvent::eventType())
        return WM_MEASUREITEM;
    if (type == MenuDrawEvent::eventType())
        return WM_DRAWITEM;
    return EVENT_MESSAGE_BASE + int(type);
}

SubclassEngine::Block *SubclassEngine::zMap_hWnd(QObject *hWnd)
{
    const QString routine = QStringLiteral("zMap_hWnd");
    if (!m_mapExists) {
        zError(routine, NotStarted);
        return nullptr;
    }
    for (const Entry &entry : m_map) {
        if (entry.hWnd == hWnd)
            return entry.block;
    }
    zError(routine, NotSubclassed);
    return nullptr;
}

void SubclassEngine::zAddMsg(qint32 uMsg, MsgTable &table)
{
    if (uMsg == ALL_MESSAGES) {
        table.count = -1;
        return;
    }
    // The places come first: a message already there, or a place freed by a
    // deletion, must not be refused because the count once reached the end.
    const int inUse = std::max(table.count, 0);
    for (int i = 0; i < inUse; ++i) {
        if (table.places[i] == 0) {
            table.places[i] = uMsg;
            return;
        }
        if (table.places[i] == uMsg)
            return;
    }
    if (inUse >= MSG_ENTRIES) {
        zError(QStringLiteral("zAddMsg"), TableOverflow);
        return;
    }
    table.places[inUse] = uMsg;
    table.count = inUse + 1;
}

void SubclassEngine::zDelMsg(qint32 uMsg, MsgTable &table)
{
    if (uMsg == ALL_MESSAGES) {
        table.count = 0;
        return;
    }
    for (int i = 0; i < table.count; ++i) {
        if (table.places[i] == uMsg) {
            table.places[i] = 0;
            return;
        }
    }
    zError(QStringLiteral("zDelMsg"),
           QStringLiteral("Message &H%1 not found in table").arg(QString::number(quint32(uMsg), 16).toUpper()));
}

void SubclassEngine::zError(const QString &routine, const QString &text) const
{
    LogEvent(QCoreApplication::applicationName(), m_className + '.' + routine + QStringLiteral(": ") + text);
    MsgBox(text + '.', vbOKOnly + vbExclamation, QStringLiteral("Error in ") + m_className + '.' + routine);
}

// Empties the tables so that no callback follows, and takes the filter out now
// or, while a call through it is in progress, when the outermost one returns.
void SubclassEngine::zRelease(Block *block)
{
    QObject::disconnect(block->destroyedConnection);
    block->before.count = 0;
    block->after.count = 0;
    block->removalRequested = true;
    if (block->nesting == 0)
        block->takeOut();
}

// Drops the window's entry and releases its block.
void SubclassEngine::zForget(QObject *hWnd)
{
    const auto it = std::find_if(m_map.begin(), m_map.end(), [hWnd](const Entry &e) { return e.hWnd == hWnd; });
    if (it == m_map.end())
        return;
    Block *block = it->block;
    m_map.erase(it);
    zRelease(block);
}

bool SubclassEngine::zInTable(const MsgTable &table, qint32 uMsg)
{
    if (table.count == -1)
        return true;
    const auto end = table.places.begin() + std::clamp(table.count, 0, MSG_ENTRIES);
    return std::find(table.places.begin(), end, uMsg) != end;
}

QEvent::Type MenuPopupEvent::eventType()
{
    static const QEvent::Type type = registeredType();
    return type;
}

QEvent::Type MenuMeasureEvent::eventType()
{
    static const QEvent::Type type = registeredType();
    return type;
}

QEvent::Type MenuDrawEvent::eventType()
{
    static const QEvent::Type type = registeredType();
    return type;
}
