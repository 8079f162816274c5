#include "listheader.h"

#include "tabbedlistbox.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QPointer>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Tab stops are dialog units; one horizontal unit is 1.5 pixels here.
constexpr qreal kPixelsPerUnit = 1.5;

struct HeaderEntry
{
    QPointer<QHeaderView> hHeader;
    QPointer<TabbedListBox> hList;
};

std::vector<HeaderEntry> &headerTable()
{
    static std::vector<HeaderEntry> table;
    return table;
}

// A header bound to its own list: whatever the table holds, its paints
// reach that list and no other.
class ListHeader : public QHeaderView
{
public:
    ListHeader(TabbedListBox *list, QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
        , m_list(list)
    {
        setModel(new QStandardItemModel(this));
        setSectionsClickable(false);
        setSectionsMovable(false);
        setSectionResizeMode(QHeaderView::Interactive);
        setStretchLastSection(false);
        // A column may be narrower than its heading ("*" over check boxes).
        setMinimumSectionSize(0);
    }

    // A later header may be given the address of this one; this entry must
    // not be found under it.
    ~ListHeader() override
    {
        auto &table = headerTable();
        table.erase(std::remove_if(table.begin(), table.end(),
                                   [this](const HeaderEntry &entry) {
                                       return entry.hHeader.isNull() || entry.hHeader.data() == this;
                                   }),
                    table.end());
    }

protected:
    // Every paint of the header follows a change of its columns, a drag of a
    // divider included, so the list's stops are taken from it right after.
    void paintEvent(QPaintEvent *event) override
    {
        QHeaderView::paintEvent(event);
        if (!m_list)
            return;
        QList<int> stops;
        for (int i = 0; i + 1 < count(); ++i) {
            const int right = sectionViewportPosition(i) + sectionSize(i);
            stops.append(int(std::nearbyint(right / kPixelsPerUnit)));
        }
        // One call clears the old stops and sets the new ones, so the list
        // repaints only when they change.
        m_list->setTabStops(stops);
        m_list->setUpdatesEnabled(true);
    }

private:
    QPointer<TabbedListBox> m_list;
};

} // namespace

QHeaderView *CreateListHeader(TabbedListBox *hList, int x, int y, int width, int height, int)
{
    if (!hList)
        return nullptr;
    auto *header = new ListHeader(hList, hList->parentWidget());
    header->setGeometry(x, y, width, height);
    // Just under the list, so the list covers the header's lower edge, yet
    // above the window's background picture.
    header->stackUnder(hList);
    header->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    header->show();
    RegisterHeader(header, hList);
    return header;
}

void AddHeaderColumn(QHeaderView *hHeader, int index, int width, int, int format,
                     const QString &text, void *)
{
    auto *model = hHeader ? qobject_cast<QStandardItemModel *>(hHeader->model()) : nullptr;
    if (!model)
        return;
    index = qBound(0, index, model->columnCount());
    model->insertColumn(index);
    model->setHeaderData(index, Qt::Horizontal, text);
    Qt::Alignment alignment = Qt::AlignLeft;
    if ((format & 3) == 1)
        alignment = Qt::AlignRight;
    else if ((format & 3) == 2)
        alignment = Qt::AlignHCenter;
    model->setHeaderData(index, Qt::Horizontal, QVariant::fromValue(alignment | Qt::AlignVCenter),
                         Qt::TextAlignmentRole);
    hHeader->resizeSection(index, width);
}

int RegisterHeader(QHeaderView *hHeader, TabbedListBox *hList)
{
    auto &table = headerTable();
    table.push_back({hHeader, hList});
    return int(table.size()) - 1;
}

int HeaderTableUpper()
{
    return int(headerTable().size()) - 1;
}

int FindHeader(const QHeaderView *hHeader)
{
    const auto &table = headerTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (hHeader && table[i].hHeader.data() == hHeader)
            return int(i);
    }
    return -1;
}

int GetHeaderEntry(const QHeaderView *hHeader, TabbedListBox *&hList)
{
    const int index = FindHeader(hHeader);
    if (index >= 0)
        hList = headerTable()[size_t(index)].hList;
    return index;
}
