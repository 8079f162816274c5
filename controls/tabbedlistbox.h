#pragma once

#include <QList>
#include <QListWidget>

class QFontMetricsF;

// The list box of the lists of letters: each line holds its fields separated
// by tabs, and each field is drawn from a tab stop, so that the fields stand
// under the columns of the header over the list. Stops are in dialog units of
// 1.5 pixels, counted from the line's left edge, which is the list's (and its
// header's) left edge. Without stops there is one every 32 units; one stop
// repeats at every multiple of it; two or more are used as they are.
//
// A line with a check state and Qt::ItemIsUserCheckable has its box centred
// before the first stop and its first field at that stop. A left release on
// the box, or Space on the current line, toggles it and emits itemChanged.
class TabbedListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TabbedListBox(QWidget *parent = nullptr);

    // Replaces the stops; the list is repainted only when they change.
    void setTabStops(const QList<int> &stops);
    QList<int> tabStops() const;

    // The left edge of each field of line row as drawn, in pixels from the
    // line's left edge; empty for a row that does not exist.
    QList<qreal> fieldOffsets(int row) const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Delegate;

    // One field of a line as drawn: where it starts, where it is cut and the
    // text that shows between the two.
    struct Field
    {
        qreal left = 0;
        qreal right = 0;
        QString text;
    };

    bool hasCheckBox(const QModelIndex &index) const;
    qreal stopAfter(qreal position) const;
    // Where a checkable line's first field starts.
    qreal firstStop() const;
    QList<Field> layOut(const QString &line, bool checkBox, const QFontMetricsF &metrics) const;
    // Where the line's left edge lies in the viewport's coordinates.
    qreal lineOrigin(const QRect &itemRect) const;
    // The box of the line drawn in itemRect, in the viewport's coordinates.
    QRect checkBoxRect(const QRect &itemRect) const;
    // Toggles the box of line index and so emits itemChanged.
    void toggle(const QModelIndex &index);

    QList<int> m_stops;
};
