#include "check.h"

#include "eventargs.h"
#include "pointerprobe.h"
#include "propertystore.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <array>

namespace {

constexpr int BoxSide = 13;
constexpr int LookSide = 12;
constexpr int HoverInterval = 50;

// The artwork: a frame, a tick when checked. The pointer over the box rings
// the frame in a warm tint, a press fills the box grey, a disabled box is
// grey throughout.
const QRgb FrameColour = qRgb(28, 81, 128);
const QRgb HoverRingColour = qRgb(248, 179, 48);
const QRgb FillColour = qRgb(255, 255, 255);
const QRgb PushedFillColour = qRgb(176, 176, 167);
const QRgb MarkColour = qRgb(33, 161, 33);
const QRgb DisabledFrameColour = qRgb(172, 168, 153);
const QRgb DisabledFillColour = qRgb(236, 235, 230);
const QRgb DisabledMarkColour = qRgb(161, 161, 146);

// The tick, seven pixels square, its top-left at (2, 3).
const char *const Mark[] = {
    "......#",
    ".....##",
    "#...###",
    "##.###.",
    "#####..",
    ".###...",
    "..#....",
};
constexpr int MarkLeft = 2;
constexpr int MarkTop = 3;

QImage drawLook(Check::Look look)
{
    using L = Check::Look;
    const bool checked = look == L::IdleChecked || look == L::MouseoverChecked || look == L::PushedChecked
        || look == L::DisabledChecked;
    const bool disabled = look == L::DisabledNoValue || look == L::DisabledChecked;
    const bool hover = look == L::MouseoverNoValue || look == L::MouseoverChecked;
    const bool pushed = look == L::PushedNoValue || look == L::PushedChecked;

    QImage image(LookSide, LookSide, QImage::Format_RGB32);
    image.fill(disabled ? DisabledFillColour : pushed ? PushedFillColour : FillColour);
    const auto ring = [&image](int inset, QRgb colour) {
        for (int i = inset; i < LookSide - inset; ++i) {
            image.setPixel(i, inset, colour);
            image.setPixel(i, LookSide - 1 - inset, colour);
            image.setPixel(inset, i, colour);
            image.setPixel(LookSide - 1 - inset, i, colour);
        }
    };
    ring(0, disabled ? DisabledFrameColour : FrameColour);
    if (hover)
        ring(1, HoverRingColour);
    if (checked) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                if (Mark[y][x] == '#')
                    image.setPixel(MarkLeft + x, MarkTop + y, disabled ? DisabledMarkColour : MarkColour);
            }
        }
    }
    return image;
}

const QImage &lookImage(Check::Look look)
{
    static const std::array<QImage, 8> looks = [] {
        std::array<QImage, 8> drawn;
        for (int i = 0; i < 8; ++i)
            drawn[i] = drawLook(Check::Look(i));
        return drawn;
    }();
    return looks[size_t(look)];
}

Check::Look idleLook(bool value)
{
    return value ? Check::Look::IdleChecked : Check::Look::IdleNoValue;
}

} // namespace

Check::Check(QWidget *parent)
    : QWidget(parent)
    , Timer1(new QTimer(this))
{
    // However a host places it, the box is as large as its picture.
    setFixedSize(BoxSide, BoxSide);
    setFocusPolicy(Qt::NoFocus);
    // Moves without a button held start the hover poll.
    setMouseTracking(true);
    // No mouse event goes on to the host window, a right click's menu
    // request included.
    setAttribute(Qt::WA_NoMousePropagation);
    setContextMenuPolicy(Qt::PreventContextMenu);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(HoverInterval);
    connect(Timer1, &QTimer::timeout, this, &Check::Timer1_Timer);

    setValue(false);
    setEnabled(true);
}

void Check::setValue(bool value)
{
    m_value = value;
    // A press under way puts back what the host set last, should it be lost.
    if (m_pressed)
        m_valueBeforePress = value;
    showRestingLook();
}

bool Check::Enabled() const
{
    return !testAttribute(Qt::WA_ForceDisabled);
}

void Check::ReadProperties(PropertyStore &store)
{
    setValue(store.read(QStringLiteral("Value"), false).toBool());
    setEnabled(store.read(QStringLiteral("Enabled"), true).toBool());
}

void Check::WriteProperties(PropertyStore &store) const
{
    store.write(QStringLiteral("Value"), m_value, false);
    store.write(QStringLiteral("Enabled"), Enabled(), true);
}

bool Check::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        // Every mouse event ends here, also on a disabled box, where QWidget
        // would hand it on to the host window.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (isEnabled()) {
            if (event->type() == QEvent::MouseButtonPress)
                Picture1_MouseDown(mouse);
            else if (event->type() == QEvent::MouseButtonRelease)
                Picture1_MouseUp(mouse);
            else if (event->type() == QEvent::MouseButtonDblClick)
                Picture1_DblClick(mouse);
            else
                Picture1_MouseMove();
        }
        event->accept();
        return true;
    }
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
        // The release will go to another window, if anywhere.
        cancelPress();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool Check::eventFilter(QObject *watched, QEvent *event)
{
    // Watched only during a press: a pop-up takes the mouse, and the release
    // with it.
    if (event->type() == QEvent::Show && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->windowType() == Qt::Popup)
        cancelPress();
    return QWidget::eventFilter(watched, event);
}

void Check::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            cancelPress();
            Timer1->stop();
        }
        showRestingLook();
    }
    QWidget::changeEvent(event);
}

void Check::hideEvent(QHideEvent *event)
{
    cancelPress();
    Timer1->stop();
    showRestingLook();
    QWidget::hideEvent(event);
}

void Check::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, lookImage(m_look));
}

void Check::Picture1_MouseDown(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const EventArgs::Mouse m = EventArgs::mouse(event);
    // On record before the host hears of it: should its MouseDown handler
    // open a modal window, hide or disable the box, the press ends there and
    // the value is left alone.
    beginPress();
    const QPointer<Check> alive(this);
    Q_EMIT MouseDown(m.Button, m.Shift, m.X, m.Y);
    if (!alive || !m_pressed)
        return;
    Timer1->stop();
    setLook(m_value ? Look::PushedChecked : Look::PushedNoValue);
    m_value = !m_value;
}

void Check::Picture1_MouseUp(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    // The press has ended before the host hears of it, so a message box its
    // Click handler opens does not take the value back.
    endPress();
    const QPointer<Check> alive(this);
    Q_EMIT Click();
    if (alive && isEnabled() && isVisible() && !Timer1->isActive())
        Timer1->start();
}

void Check::Picture1_MouseMove()
{
    // A running poll is left to run: restarted on every move it would not
    // tick while the pointer keeps moving.
    if (!m_pressed && !Timer1->isActive())
        Timer1->start();
}

void Check::Picture1_DblClick(QMouseEvent *event)
{
    // Stands for the second press of a double click, which inverts nothing.
    if (event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}

void Check::Timer1_Timer()
{
    if (!isEnabled()) {
        Timer1->stop();
        return;
    }
    if (PointerProbe::widgetUnderCursor() == this) {
        setLook(m_value ? Look::MouseoverChecked : Look::MouseoverNoValue);
        return;
    }
    setLook(idleLook(m_value));
    Timer1->stop();
}

void Check::beginPress()
{
    m_pressed = true;
    m_valueBeforePress = m_value;
    qApp->installEventFilter(this);
}

void Check::endPress()
{
    m_pressed = false;
    qApp->removeEventFilter(this);
}

// A press whose release will not come: the host would never hear of the
// inverted value, so the box goes back to what it showed before, silently.
void Check::cancelPress()
{
    if (!m_pressed)
        return;
    endPress();
    m_value = m_valueBeforePress;
    showRestingLook();
}

void Check::showRestingLook()
{
    if (isEnabled())
        setLook(idleLook(m_value));
    else
        setLook(m_value ? Look::DisabledChecked : Look::DisabledNoValue);
}

void Check::setLook(Look look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
}
