#include "xpb.h"

#include "eventargs.h"
#include "pointerprobe.h"
#include "propertystore.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include <atomic>

namespace {

constexpr int MinimumSide = 10;

qint32 nextHandle()
{
    static std::atomic<qint32> next{0x1000};
    return next.fetch_add(1);
}

// The access key of a caption: the character after the first "&", lower
// case; when that "&" is doubled, the character after the next "&" instead.
// Only one doubled "&" before the key is skipped.
QString accessKeyOf(const QString &caption)
{
    if (caption.size() <= 1)
        return QString();
    const qsizetype p = caption.indexOf(QLatin1Char('&'));
    if (p < 0 || p == caption.size() - 1)
        return QString();
    if (caption.at(p + 1) != QLatin1Char('&'))
        return caption.at(p + 1).toLower();
    const qsizetype q = caption.indexOf(QLatin1Char('&'), p + 2);
    if (q < 0 || q == caption.size() - 1 || caption.at(q + 1) == QLatin1Char('&'))
        return QString();
    return caption.at(q + 1).toLower();
}

// The caption is drawn in the application font, whatever the host sets.
QFont captionFont()
{
    return QApplication::font();
}

// A move where the pointer is now, for events that carry no position.
EventArgs::Mouse moveAtCursor(const QWidget *widget)
{
    const QPoint at = widget->mapFromGlobal(QCursor::pos());
    return {EventArgs::Button(QGuiApplication::mouseButtons()), EventArgs::Shift(QGuiApplication::keyboardModifiers()),
            float(at.x()), float(at.y())};
}

} // namespace

XpB::XpB(QWidget *parent)
    : XpB(QString(), parent)
{
}

XpB::XpB(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_mhwnd(nextHandle())
{
    setFocusPolicy(Qt::StrongFocus);
    // The first move inside raises MouseIn; no capture is taken, as Qt's own
    // grab of a pressed button delivers the moves outside.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed, QSizePolicy::PushButton));
    m_face.setSize(width(), height(), logicalDpiX(), logicalDpiY());
    setCaption(caption);
}

XpB::~XpB() = default;

void XpB::Refresh()
{
    m_look.enabled = isEnabled();
    m_face.paint(m_look, captionFont());
    // Shown before the caller goes on: hosts report a long action's steps in
    // the caption without returning to the event loop.
    if (isVisible())
        repaint();
}

bool XpB::EnabledCtrl() const
{
    return !testAttribute(Qt::WA_ForceDisabled);
}

void XpB::setEnabledCtrl(bool enabled)
{
    setEnabled(enabled);
    m_look.hasFocus = false;
    clearInteraction();
    Refresh();
}

void XpB::setShowFocusRect(bool show)
{
    m_look.showFocusRect = show;
    Refresh();
}

void XpB::setCaption(const QString &caption)
{
    m_look.caption = caption;
    SetAccessKey();
    updateGeometry();
    Refresh();
}

void XpB::setButtonStyle(qint32 style)
{
    m_look.buttonStyle = style;
    Refresh();
}

void XpB::setPicturePosition(qint32 position)
{
    m_look.picturePosition = position;
    updateGeometry();
    Refresh();
}

void XpB::setPicture(const PictureObject &picture)
{
    m_look.picture = picture;
    if (!picture.isNone()) {
        m_look.pictureWidth = picture.size().width();
        m_look.pictureHeight = picture.size().height();
    }
    updateGeometry();
    Refresh();
}

void XpB::setXPColor_Pressed(OleColor colour)
{
    m_look.xpColorPressed = colour;
}

void XpB::setXPColor_Hover(OleColor colour)
{
    m_look.xpColorHover = colour;
}

void XpB::setXPDefaultColors(bool use)
{
    m_look.xpDefaultColors = use;
}

void XpB::setMaskColor(OleColor colour)
{
    m_look.maskColor = colour;
    Refresh();
}

void XpB::setUseMaskColor(bool use)
{
    m_look.useMaskColor = use;
    Refresh();
}

void XpB::setMyTip(const QString &text)
{
    const QString previous = toolTip();
    m_tip = text;
    // One tooltip: a second text replaces the first.
    setToolTip(text);
    // An empty text removes the tooltip, also one that is showing.
    if (text.isEmpty() && !previous.isEmpty() && QToolTip::isVisible() && QToolTip::text() == previous)
        QToolTip::hideText();
}

void XpB::ReadProperties(PropertyStore &store)
{
    m_look.showFocusRect = store.read(QStringLiteral("ShowFocusRect"), 1).toBool();
    m_look.caption = store.read(QStringLiteral("Caption"), objectName()).toString();
    m_look.picturePosition = store.read(QStringLiteral("PicturePosition"), 1).toInt();
    m_look.buttonStyle = store.read(QStringLiteral("ButtonStyle"), 2).toInt();
    m_look.pictureWidth = store.read(QStringLiteral("PictureWidth"), 32).toInt();
    m_look.pictureHeight = store.read(QStringLiteral("PictureHeight"), 32).toInt();
    // Taken as stored: the two sizes stay as read.
    m_look.picture = store.read(QStringLiteral("Picture"), PictureObject()).toPicture();
    setEnabled(store.read(QStringLiteral("Enabled"), true).toBool());
    m_look.xpColorPressed = store.read(QStringLiteral("XPColor_Pressed"), SystemColor::ButtonHighlight).toColor();
    m_look.xpColorHover = store.read(QStringLiteral("XPColor_Hover"), SystemColor::Light3D).toColor();
    m_look.xpDefaultColors = store.read(QStringLiteral("XPDefaultColors"), 1).toBool();
    m_look.maskColor = store.read(QStringLiteral("MaskColor"), OleColor(0)).toColor();
    m_look.useMaskColor = store.read(QStringLiteral("UseMaskColor"), 0).toBool();
    m_tip = store.read(QStringLiteral("ToolTip"), "").toString();
    if (!m_tip.isEmpty())
        setMyTip(m_tip);
    SetAccessKey();
    updateGeometry();
    UpdateMetrics();
}

void XpB::WriteProperties(PropertyStore &store) const
{
    store.write(QStringLiteral("Caption"), m_look.caption, objectName());
    store.write(QStringLiteral("PicturePosition"), m_look.picturePosition, 1);
    store.write(QStringLiteral("ButtonStyle"), m_look.buttonStyle, 2);
    store.write(QStringLiteral("Picture"), m_look.picture, PictureObject());
    store.write(QStringLiteral("PictureWidth"), m_look.pictureWidth, 32);
    store.write(QStringLiteral("PictureHeight"), m_look.pictureHeight, 32);
    store.write(QStringLiteral("Enabled"), EnabledCtrl(), true);
    // A Boolean never equals the number 1: both keys are always stored.
    store.write(QStringLiteral("ShowFocusRect"), m_look.showFocusRect, 1);
    store.write(QStringLiteral("XPColor_Pressed"), m_look.xpColorPressed, SystemColor::ButtonHighlight);
    store.write(QStringLiteral("XPColor_Hover"), m_look.xpColorHover, SystemColor::Light3D);
    store.write(QStringLiteral("XPDefaultColors"), m_look.xpDefaultColors, 1);
    store.write(QStringLiteral("MaskColor"), m_look.maskColor, OleColor(0));
    store.write(QStringLiteral("UseMaskColor"), m_look.useMaskColor, 0);
    store.write(QStringLiteral("ToolTip"), m_tip, "");
}

QSize XpB::sizeHint() const
{
    ensurePolished();
    // What a standard push button computes for the same caption or icon.
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::None;
    const bool hasPicture = !m_look.picture.isNone();
    const QSize picture(m_look.pictureWidth, m_look.pictureHeight);
    int w = 0;
    int h = 0;
    if (hasPicture) {
        option.icon = m_look.picture.kind() == PictureObject::Kind::Icon
                          ? m_look.picture.icon()
                          : QIcon(QPixmap::fromImage(m_look.picture.bitmap()));
        option.iconSize = picture;
        w = picture.width() + 4;
        h = picture.height();
    }
    const bool empty = m_look.caption.isEmpty();
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, empty ? QStringLiteral("XXXX") : m_look.caption);
    if (!empty || !w)
        w += text.width();
    if (!empty || !h)
        h = std::max(h, text.height());
    option.rect.setSize(QSize(w, h));
    option.text = m_look.caption;
    const QSize standard = style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(w, h), this);

    // What the face needs: the caption on one line and the picture beside,
    // above or below it, inside the four-pixel margin.
    const QSize caption = empty ? QSize() : QFontMetrics(captionFont()).size(Qt::TextShowMnemonic, m_look.caption);
    QSize content = caption;
    if (hasPicture) {
        const bool beside = m_look.picturePosition == 1 || m_look.picturePosition == 2;
        if (empty)
            content = picture;
        else if (beside)
            content = QSize(picture.width() + 4 + caption.width(), std::max(picture.height(), caption.height()));
        else
            content = QSize(std::max(picture.width(), caption.width()), picture.height() + 4 + caption.height());
    }
    return standard.expandedTo(content + QSize(8, 8)).expandedTo(QSize(MinimumSide, MinimumSide));
}

QSize XpB::minimumSizeHint() const
{
    return sizeHint();
}

bool XpB::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && m_shortcutId != 0
        && static_cast<QShortcutEvent *>(event)->shortcutId() == m_shortcutId) {
        AccessKeyPress();
        return true;
    }
    // Only the window itself hears ActivationChange; its children, this
    // button among them, hear WindowDeactivate.
    if (event->type() == QEvent::WindowDeactivate && m_look.hover) {
        const QPointer<XpB> alive(this);
        PointerLeft(moveAtCursor(this));
        if (!alive)
            return true;
    }
    return QWidget::event(event);
}

void XpB::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QImage &image = m_face.image();
    if (image.size() != size())
        p.fillRect(rect(), toQColor(SystemColor::ButtonFace));
    p.drawImage(0, 0, image);
}

void XpB::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateMetrics();
}

void XpB::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Also when a container is disabled or enabled around the button.
        if (!isEnabled())
            clearInteraction();
        Refresh();
        break;
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        UpdateMetrics();
        break;
    case QEvent::ActivationChange:
        // As on losing focus, for a hovered button without it.
        if (!isActiveWindow() && m_look.hover)
            PointerLeft(moveAtCursor(this));
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void XpB::focusInEvent(QFocusEvent *event)
{
    m_look.hasFocus = true;
    m_look.hover = false;
    m_spacePressSeen = false;
    Refresh();
    QWidget::focusInEvent(event);
}

void XpB::focusOutEvent(QFocusEvent *event)
{
    // Another window took over, maybe a modal one opened from Click: the
    // hover look must not stay.
    if (m_look.hover && event->reason() == Qt::ActiveWindowFocusReason) {
        const QPointer<XpB> alive(this);
        PointerLeft(moveAtCursor(this));
        if (!alive)
            return;
    }
    m_look.hasFocus = false;
    clearInteraction();
    Refresh();
    QWidget::focusOutEvent(event);
}

void XpB::keyPressEvent(QKeyEvent *event)
{
    const EventArgs::Key key = EventArgs::key(event);
    const bool space = key.KeyCode == EventArgs::vbKeySpace;
    // X11 repeats a held key as release and press pairs: a repeated press
    // is a key down and nothing more.
    if (space && !event->isAutoRepeat()) {
        m_spacePressSeen = true;
        if (!m_look.pressed) {
            m_look.pressed = true;
            m_look.hover = true;
            Refresh();
        }
    }
    Q_EMIT KeyDown(key.KeyCode, key.Shift);
    // Keys other than Space go on to the window (Escape closes a dialog).
    if (!space)
        QWidget::keyPressEvent(event);
}

void XpB::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    const EventArgs::Key key = EventArgs::key(event);
    const bool space = key.KeyCode == EventArgs::vbKeySpace;
    // Only a Space pressed on this button clicks it: one held on another
    // button and carried here with Tab is released as any other key.
    if (space && m_spacePressSeen) {
        m_spacePressSeen = false;
        m_look.pressed = false;
        m_look.hover = false;
        Refresh();
        const QPointer<XpB> alive(this);
        Q_EMIT Click();
        if (!alive)
            return;
        Q_EMIT MouseUp(EventArgs::vbLeftButton, key.Shift, 0.0f, 0.0f);
        if (!alive)
            return;
        m_look.pressed = false;
        m_look.hover = false;
        Refresh();
    }
    Q_EMIT KeyUp(key.KeyCode, key.Shift);
    if (!space)
        QWidget::keyReleaseEvent(event);
}

void XpB::mousePressEvent(QMouseEvent *event)
{
    ButtonDown(event);
}

void XpB::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt's second press of a double click: a click of its own.
    ButtonDown(event);
}

void XpB::ButtonDown(QMouseEvent *event)
{
    const EventArgs::Mouse m = EventArgs::mouse(event);
    if (event->button() == Qt::LeftButton) {
        m_look.pressed = true;
        Refresh();
    }
    Q_EMIT MouseDown(m.Button, m.Shift, m.X, m.Y);
}

void XpB::mouseMoveEvent(QMouseEvent *event)
{
    const EventArgs::Mouse m = EventArgs::mouse(event);
    const bool over = PointerProbe::widgetAt(event->globalPosition().toPoint()) == this;
    if (!m_look.hover && over) {
        m_look.pressed = m.Button == EventArgs::vbLeftButton;
        m_look.hover = true;
        const QPointer<XpB> alive(this);
        Q_EMIT MouseIn(m.Shift);
        if (!alive)
            return;
        Refresh();
        Q_EMIT MouseMove(m.Button, m.Shift, m.X, m.Y);
    } else if (m_look.hover && !over) {
        PointerLeft(m);
    } else {
        // Over the button, or, with a mouse button held, anywhere: Qt's grab
        // keeps sending the moves after the pointer left.
        Q_EMIT MouseMove(m.Button, m.Shift, m.X, m.Y);
    }
}

void XpB::mouseReleaseEvent(QMouseEvent *event)
{
    const EventArgs::Mouse m = EventArgs::mouse(event);
    const QPointer<XpB> alive(this);
    // Raised while still drawn pressed: the host's handler runs first.
    if (event->button() == Qt::LeftButton && PointerProbe::widgetAt(event->globalPosition().toPoint()) == this) {
        Q_EMIT Click();
        if (!alive)
            return;
    }
    Q_EMIT MouseUp(m.Button, m.Shift, m.X, m.Y);
    if (!alive)
        return;
    m_look.pressed = false;
    m_look.hover = false;
    Refresh();
}

void XpB::leaveEvent(QEvent *event)
{
    // With no mouse button held the pointer leaving arrives only here.
    if (m_look.hover)
        PointerLeft(moveAtCursor(this));
    QWidget::leaveEvent(event);
}

void XpB::PointerLeft(const EventArgs::Mouse &move)
{
    m_look.hover = false;
    m_look.pressed = false;
    const QPointer<XpB> alive(this);
    Q_EMIT MouseOut(move.Shift);
    if (!alive)
        return;
    Refresh();
    Q_EMIT MouseMove(move.Button, move.Shift, move.X, move.Y);
}

void XpB::clearInteraction()
{
    m_look.pressed = false;
    m_look.hover = false;
    m_spacePressSeen = false;
}

void XpB::UpdateMetrics()
{
    if (width() < MinimumSide || height() < MinimumSide) {
        // A shown button comes back here from the resize event.
        resize(std::max(width(), MinimumSide), std::max(height(), MinimumSide));
    }
    m_face.setSize(width(), height(), logicalDpiX(), logicalDpiY());
    Refresh();
}

void XpB::SetAccessKey()
{
    m_accessKey = accessKeyOf(m_look.caption);
    if (m_shortcutId != 0) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    // Alt with the character, anywhere in the button's window; Qt ignores it
    // while the button is hidden or disabled.
    if (!m_accessKey.isEmpty()) {
        const QKeyCombination key(Qt::AltModifier, Qt::Key(m_accessKey.at(0).toUpper().unicode()));
        m_shortcutId = grabShortcut(QKeySequence(key), Qt::WindowShortcut);
    }
}

void XpB::AccessKeyPress()
{
    if (isEnabled() && isVisible())
        Q_EMIT Click();
}
