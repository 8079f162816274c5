#pragma once

#include <QWidget>

class PropertyStore;
class QTimer;

// The check box of the windows: a 13 x 13 square with no caption of its own
// (the host puts a label beside it) and no keyboard behaviour. Hosts read and
// set Value and handle Click; a left press has already inverted Value when
// Click arrives on the release, and setting Value from code raises nothing.
// Enabled is the widget's own enabled state, set through setEnabled.
//
// The box itself is the picture that shows the looks and takes every mouse
// event, so none reaches the host window. Timer1 (a child, found by name)
// polls the pointer every 50 ms from a move over the box until the pointer
// has gone; an idle box runs no timer.
class Check : public QWidget
{
    Q_OBJECT
public:
    enum class Look {
        IdleNoValue,
        IdleChecked,
        MouseoverNoValue,
        MouseoverChecked,
        PushedNoValue,
        PushedChecked,
        DisabledNoValue,
        DisabledChecked,
    };
    Q_ENUM(Look)

    explicit Check(QWidget *parent = nullptr);

    bool Value() const { return m_value; }
    void setValue(bool value);
    // As set by the host: a box inside a disabled window keeps its own state,
    // though it shows the disabled look.
    bool Enabled() const;

    // The host's stored settings for this box: "Value" and "Enabled", read
    // and written in that order, a value equal to its default left out.
    void ReadProperties(PropertyStore &store);
    void WriteProperties(PropertyStore &store) const;

    Look look() const { return m_look; }

Q_SIGNALS:
    void Click();
    void DblClick();
    // A left press, before Value changes; X and Y in the box's pixels.
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Picture1_MouseDown(QMouseEvent *event);
    void Picture1_MouseUp(QMouseEvent *event);
    void Picture1_MouseMove();
    void Picture1_DblClick(QMouseEvent *event);
    void Timer1_Timer();

    void beginPress();
    void endPress();
    void cancelPress();
    void showRestingLook();
    void setLook(Look look);

    QTimer *Timer1;
    bool m_value = false;
    bool m_pressed = false;
    bool m_valueBeforePress = false;
    Look m_look = Look::IdleNoValue;
};
