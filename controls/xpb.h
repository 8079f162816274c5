#pragma once

#include "olecolor.h"
#include "pictureobject.h"
#include "xpbface.h"

#include <QWidget>

class PropertyStore;
namespace EventArgs {
struct Mouse;
}

// The push button every window is built with. It paints its own face (four
// looks, caption, picture; see XpBFace), follows focus, hover and pressing,
// and raises Click on a left release over it, on a Space release and on its
// access key, never while it is disabled. Hosts handle Click, set Caption (an
// "&" marks the access key, "&&" shows one "&") and EnabledCtrl; everything
// else comes from the settings a host keeps for the instance, read and
// written through ReadProperties and WriteProperties.
//
// Every setter that redraws paints the face and shows it before it returns,
// so a caption set from inside a long Click handler is on screen at once, and
// still drawn pressed when the handler runs for a mouse click.
//
// A button made by either constructor is a new instance: look 0, no focus
// rectangle, no picture, every colour 0, then the caption. Hosts may delete
// the button, or its window, from any of its events.
class XpB : public QWidget
{
    Q_OBJECT
public:
    explicit XpB(QWidget *parent = nullptr);
    XpB(const QString &caption, QWidget *parent = nullptr);
    ~XpB() override;

    // Paints the whole face and shows it.
    void Refresh();

    // The button's own enabled state: a button inside a disabled container
    // reads True, while it draws disabled and takes no input.
    bool EnabledCtrl() const;
    void setEnabledCtrl(bool enabled);

    // An opaque number, the same for the button's whole life.
    qint32 mhwnd() const { return m_mhwnd; }

    bool ShowFocusRect() const { return m_look.showFocusRect; }
    void setShowFocusRect(bool show);

    QString Caption() const { return m_look.caption; }
    void setCaption(const QString &caption);

    qint32 ButtonStyle() const { return m_look.buttonStyle; }
    void setButtonStyle(qint32 style);

    qint32 PicturePosition() const { return m_look.picturePosition; }
    void setPicturePosition(qint32 position);

    // Setting a picture that is not none lays it out at its own size.
    PictureObject Picture() const { return m_look.picture; }
    void setPicture(const PictureObject &picture);

    // The gradient look's colours; setting them does not redraw.
    OleColor XPColor_Pressed() const { return m_look.xpColorPressed; }
    void setXPColor_Pressed(OleColor colour);
    OleColor XPColor_Hover() const { return m_look.xpColorHover; }
    void setXPColor_Hover(OleColor colour);
    bool XPDefaultColors() const { return m_look.xpDefaultColors; }
    void setXPDefaultColors(bool use);

    // A bitmap's transparent colour; with UseMaskColor False every redraw
    // takes it from the bitmap's top-left pixel.
    OleColor MaskColor() const { return m_look.maskColor; }
    void setMaskColor(OleColor colour);
    bool UseMaskColor() const { return m_look.useMaskColor; }
    void setUseMaskColor(bool use);

    // The tooltip; an empty text removes it.
    QString MyTip() const { return m_tip; }
    void setMyTip(const QString &text);

    // The host's stored settings of this instance. "Caption" defaults to the
    // objectName, so a host reads them once the button is named.
    void ReadProperties(PropertyStore &store);
    void WriteProperties(PropertyStore &store) const;

    // At least what a standard push button with the same caption, or an icon
    // of the picture's size, asks for, so that layouts keep their sizes.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For tests: the interaction flags, the picture's laid-out size, the
    // access key (lower case, empty for none) and the face.
    bool HasFocus() const { return m_look.hasFocus; }
    bool Pressed() const { return m_look.pressed; }
    bool Hover() const { return m_look.hover; }
    qint32 PictureWidth() const { return m_look.pictureWidth; }
    qint32 PictureHeight() const { return m_look.pictureHeight; }
    QString AccessKey() const { return m_accessKey; }
    const XpBFace &face() const { return m_face; }

Q_SIGNALS:
    void Click();
    void KeyDown(qint16 KeyCode, qint16 Shift);
    void KeyUp(qint16 KeyCode, qint16 Shift);
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void MouseIn(qint16 Shift);
    void MouseOut(qint16 Shift);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void UpdateMetrics();
    void SetAccessKey();
    void AccessKeyPress();
    void ButtonDown(QMouseEvent *event);
    // Hover ends because the pointer is elsewhere; then MouseMove with move.
    void PointerLeft(const EventArgs::Mouse &move);
    void clearInteraction();

    qint32 m_mhwnd;
    XpBFace::Look m_look;
    XpBFace m_face;
    QString m_tip;
    QString m_accessKey;
    int m_shortcutId = 0;
    // Whether this button saw the Space press whose release it may click on.
    bool m_spacePressSeen = false;
};
