#include "tabbedlistbox.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>
#include <limits>

namespace {

// Stops are dialog units; one horizontal unit is 1.5 pixels here.
constexpr qreal kPixelsPerUnit = 1.5;
constexpr int kDefaultStop = 32;
constexpr qreal kNoStop = std::numeric_limits<qreal>::infinity();

// Field texts are padded with blanks to a fixed length; the padding is never
// what makes a field overflow its column.
QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

} // namespace

// Draws a line's fields at their stops and its check box before the first
// stop.
class TabbedListBox::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(TabbedListBox *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString line = opt.text;
        // The style draws the background, selection and focus only: the
        // text and the box go where the stops put them.
        opt.text.clear();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        QStyle *style = m_list->style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_list);

        const bool checkBox = m_list->hasCheckBox(index);
        if (checkBox) {
            QStyleOptionViewItem box = opt;
            box.rect = m_list->checkBoxRect(opt.rect);
            box.state &= ~QStyle::State_HasFocus;
            switch (opt.checkState) {
            case Qt::Unchecked:
                box.state |= QStyle::State_Off;
                break;
            case Qt::PartiallyChecked:
                box.state |= QStyle::State_NoChange;
                break;
            case Qt::Checked:
                box.state |= QStyle::State_On;
                break;
            }
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, m_list);
        }

        const QFontMetricsF metrics(opt.font);
        const qreal origin = m_list->lineOrigin(opt.rect);
        const qreal baseline = opt.rect.top() + (opt.rect.height() - metrics.height()) / 2 + metrics.ascent();
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                          opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text));
        for (const Field &field : m_list->layOut(line, checkBox, metrics)) {
            // Whole pixels from the field's start up to the next field's
            // start: no glyph reaches into the next column.
            const int left = int(std::floor(origin + field.left));
            const int right = int(std::floor(origin + field.right));
            if (right <= left)
                continue;
            painter->setClipRect(QRect(left, opt.rect.top(), right - left, opt.rect.height()));
            painter->drawText(QPointF(origin + field.left, baseline), field.text);
        }
        painter->restore();
    }

    // The width of a line is the list's: fields are cut to the visible part.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text = withoutTrailingBlanks(opt.text.section(QLatin1Char('\t'), 0, 0));
        return {1, QStyledItemDelegate::sizeHint(opt, index).height()};
    }

    // The list toggles its lines' boxes itself, where it draws them; the
    // style would look for them at the line's left edge.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (m_list->hasCheckBox(index))
            return false;
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    TabbedListBox *m_list;
};

TabbedListBox::TabbedListBox(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new Delegate(this));
}

void TabbedListBox::setTabStops(const QList<int> &stops)
{
    if (stops == m_stops)
        return;
    m_stops = stops;
    viewport()->update();
}

// The box toggles at every left release on it, also at the one that ends a
// double click, which the view keeps from the delegate. Presses are the
// view's: the line pressed becomes the current one.
void TabbedListBox::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !hasCheckBox(index) || !(index.flags() & Qt::ItemIsEnabled))
        return;
    if (checkBoxRect(visualRect(index)).contains(event->position().toPoint()))
        toggle(index);
}

void TabbedListBox::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex index = currentIndex();
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) && hasCheckBox(index)
        && (index.flags() & Qt::ItemIsEnabled)) {
        toggle(index);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TabbedListBox::toggle(const QModelIndex &index)
{
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model()->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

QList<int> TabbedListBox::tabStops() const
{
    return m_stops;
}

QList<qreal> TabbedListBox::fieldOffsets(int row) const
{
    const QListWidgetItem *line = item(row);
    if (!line)
        return {};
    QList<qreal> offsets;
    for (const Field &field : layOut(line->text(), hasCheckBox(indexFromItem(line)), QFontMetricsF(font())))
        offsets.append(field.left);
    return offsets;
}

bool TabbedListBox::hasCheckBox(const QModelIndex &index) const
{
    return (index.flags() & Qt::ItemIsUserCheckable) && index.data(Qt::CheckStateRole).isValid();
}

// The first stop right of position, in pixels; infinity beyond the last of
// two or more stops.
qreal TabbedListBox::stopAfter(qreal position) const
{
    if (m_stops.size() >= 2) {
        qreal next = kNoStop;
        for (int stop : m_stops) {
            const qreal x = stop * kPixelsPerUnit;
            if (x > position && x < next)
                next = x;
        }
        return next;
    }
    // A stop of no width would never move a tab on.
    const int unit = m_stops.size() == 1 && m_stops.first() > 0 ? m_stops.first() : kDefaultStop;
    const qreal step = unit * kPixelsPerUnit;
    return (std::floor(position / step) + 1) * step;
}

qreal TabbedListBox::firstStop() const
{
    const qreal first = stopAfter(0);
    return first == kNoStop ? 0 : first;
}

// A tab moves to the first stop right of where the text so far ends, as list
// boxes with tab stops have always done. Two departures keep each field under
// its column in our fonts, which are wider than the ones the stops were
// chosen for:
// - every field but the first is cut a blank before the next stop, the last
//   one at the list's visible right edge;
// - when the first field (the outgoing number) runs past the next stop, the
//   second starts one blank after it instead of a whole column later.
// A tab beyond the last stop moves one blank on.
QList<TabbedListBox::Field> TabbedListBox::layOut(const QString &line, bool checkBox,
                                                  const QFontMetricsF &metrics) const
{
    const QStringList texts = line.split(QLatin1Char('\t'));
    const qreal blank = metrics.horizontalAdvance(QLatin1Char(' '));
    const qreal visibleRight = viewport()->geometry().right() + 1 + horizontalOffset();
    QList<Field> fields;
    qreal position = checkBox ? firstStop() : 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString &text = texts.at(i);
        const bool last = i + 1 == texts.size();
        const QString trimmed = withoutTrailingBlanks(text);
        const qreal full = metrics.horizontalAdvance(text);
        const qreal visible = metrics.horizontalAdvance(trimmed);
        const qreal stop = last ? kNoStop : stopAfter(position);
        if (i == 0) {
            fields.append({position, visibleRight, text});
            if (stop == kNoStop)
                position += full + blank;
            else if (position + visible < stop)
                position = stop;
            else
                position += visible + blank;
            continue;
        }
        const qreal right = qMin(stop, visibleRight);
        // A blank stays free before the next field, as the tab would leave.
        const qreal room = right - position - (stop < visibleRight ? blank : 0);
        QString shown = text;
        if (full > room)
            shown = visible <= room ? trimmed : metrics.elidedText(trimmed, Qt::ElideRight, room);
        fields.append({position, right, shown});
        position = stop != kNoStop ? stop : position + metrics.horizontalAdvance(shown) + blank;
    }
    return fields;
}

qreal TabbedListBox::lineOrigin(const QRect &itemRect) const
{
    // The line's left edge is the list's own, under the frame.
    return itemRect.left() - viewport()->geometry().left();
}

QRect TabbedListBox::checkBoxRect(const QRect &itemRect) const
{
    const int size = qMin(style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this), itemRect.height());
    const int left = int(std::lround(lineOrigin(itemRect) + (firstStop() - size) / 2));
    return {left, itemRect.top() + (itemRect.height() - size) / 2, size, size};
}
