#pragma once

#include <QEvent>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStyle>

#include <array>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QPainter;

// What an owner implements to see the messages of the windows it subclasses.
// `result` is 0 on the before call and the window's own result on the after
// call; `handled`, `result` and `userValue` are written back.
class SubclassCallback
{
public:
    virtual ~SubclassCallback() = default;
    virtual void WindowProcHook(bool before, bool &handled, qint32 &result, QObject *hWnd, qint32 uMsg,
                                qintptr wParam, qintptr lParam, qint32 &userValue) = 0;
};

// Lets a control see chosen events of windows of its own before and after the
// window handles them, each window with a table of messages for the before call
// and one for the after call. A window is any QObject; an event reaches the
// tables under its message number (MessageOf). Failures are reported in the
// name of the holding control and never reach the caller.
//
// The engine does not own the windows. The holding control must end the
// subclassing (sc_UnSubclassAll) before it is itself torn down, so that no
// event reaches its callback half-destroyed; the engine's destructor releases
// whatever is left, silently. A window that is destroyed loses its entry.
class SubclassEngine
{
public:
    static constexpr int MSG_ENTRIES = 32;
    static constexpr qint32 ALL_MESSAGES = -1;
    // Which tables an addition or a deletion concerns; added together for both.
    static constexpr int MSG_BEFORE = 1;
    static constexpr int MSG_AFTER = 2;

    static constexpr qint32 WM_SYSCOLORCHANGE = 0x15;
    static constexpr qint32 WM_DRAWITEM = 0x2B;
    static constexpr qint32 WM_MEASUREITEM = 0x2C;
    static constexpr qint32 WM_INITMENUPOPUP = 0x117;
    static constexpr qint32 WM_THEMECHANGED = 0x31A;
    // Events without a message of their own come as this plus their type.
    static constexpr qint32 EVENT_MESSAGE_BASE = 0x10000;

    // `className` names the holding control in every report; `control` is the
    // owner when sc_Subclass names none (it may be null: no callback then).
    SubclassEngine(const QString &className, SubclassCallback *control);
    ~SubclassEngine();
    SubclassEngine(const SubclassEngine &) = delete;
    SubclassEngine &operator=(const SubclassEngine &) = delete;

    // Only ordinal 1 names a callback: the owner's WindowProcHook. The
    // host-safety flag is accepted and has no effect.
    bool sc_Subclass(QObject *hWnd, qint32 userValue, qint32 ordinal, SubclassCallback *owner,
                     bool hostSafety);
    void sc_UnSubclass(QObject *hWnd);
    void sc_UnSubclassAll();
    void sc_AddMsg(QObject *hWnd, qint32 uMsg, int when);
    void sc_DelMsg(QObject *hWnd, qint32 uMsg, int when);
    // Delivers the event whose address is `lParam` to the window's own
    // event(), past every hook: 1 when it handled the event, else 0.
    qint32 sc_CallOrigWndProc(QObject *hWnd, qint32 uMsg, qintptr wParam, qintptr lParam);
    qint32 sc_GetThunkValue(QObject *hWnd);
    void sc_SetThunkValue(QObject *hWnd, qint32 value);

    static qint32 MessageOf(QEvent::Type type);

private:
    struct MsgTable
    {
        qint32 count = 0; // -1: every message; otherwise the places in use
        std::array<qint32, MSG_ENTRIES> places{}; // 0: a free place
    };
    class Block;
    struct Entry
    {
        QObject *hWnd;
        Block *block;
    };

    Block *zMap_hWnd(QObject *hWnd);
    void zAddMsg(qint32 uMsg, MsgTable &table);
    void zDelMsg(qint32 uMsg, MsgTable &table);
    void zError(const QString &routine, const QString &text) const;
    void zRelease(Block *block);
    void zForget(QObject *hWnd);
    static bool zInTable(const MsgTable &table, qint32 uMsg);

    QString m_className;
    SubclassCallback *m_control;
    bool m_mapExists = false;
    std::vector<Entry> m_map; // in the order of subclassing
};

// The events by which a control's own pop-up menus let their owner widget
// take part in drawing them; the owner sees them as WM_INITMENUPOPUP,
// WM_MEASUREITEM and WM_DRAWITEM. Each is sent, not posted, to the owner.

// A menu is about to open.
class MenuPopupEvent : public QEvent
{
public:
    explicit MenuPopupEvent(QMenu *menu) : QEvent(eventType()), m_menu(menu) {}
    QMenu *menu() const { return m_menu; }
    static QEvent::Type eventType();

private:
    QMenu *m_menu;
};

// A menu item is measured: the receiver may change the size, which the menu
// reads back once the event returns.
class MenuMeasureEvent : public QEvent
{
public:
    MenuMeasureEvent(QAction *action, const QSize &size) : QEvent(eventType()), m_action(action), m_size(size) {}
    QAction *action() const { return m_action; }
    QSize size() const { return m_size; }
    void setSize(const QSize &size) { m_size = size; }
    static QEvent::Type eventType();

private:
    QAction *m_action;
    QSize m_size;
};

// A menu item is painted with `painter` into `rect`; `state` says whether it
// is enabled, selected, checked.
class MenuDrawEvent : public QEvent
{
public:
    MenuDrawEvent(QAction *action, QPainter *painter, const QRect &rect, QStyle::State state)
        : QEvent(eventType()), m_action(action), m_painter(painter), m_rect(rect), m_state(state) {}
    QAction *action() const { return m_action; }
    QPainter *painter() const { return m_painter; }
    QRect rect() const { return m_rect; }
    QStyle::State state() const { return m_state; }
    static QEvent::Type eventType();

private:
    QAction *m_action;
    QPainter *m_painter;
    QRect m_rect;
    QStyle::State m_state;
};
