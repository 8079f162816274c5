// The list-box column header and the list whose tab stops it sets: stops
// from the column edges, fields under their columns as laid out and as
// drawn, check boxes, divider drags, and the header table across windows
// closed and opened again.
#include "listheader.h"
#include "tabbedlistbox.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {

using Offsets = QList<qreal>;
const QList<int> kSentWidths{30, 150, 290, 160};
const QList<int> kRostrelWidths{20, 25, 145, 290, 95, 31};

// A window laid out as the hosts lay theirs out: background first, then the
// list, then its header 18 pixels above it.
struct Host
{
    explicit Host(const QList<int> &widths, bool checkBoxes = false)
    {
        window.resize(676, 462);
        bg = new QWidget(&window);
        list = new TabbedListBox(&window);
        list->setGeometry(12, 70, 650, 380);
        header = CreateListHeader(list, 12, 52, 650, 20, 0);
        for (int i = 0; i < widths.size(); ++i)
            AddHeaderColumn(header, i, widths.at(i), 2, 0, QString::number(i));
        m_checkBoxes = checkBoxes;
    }
    void add(const QString &line)
    {
        auto *item = new QListWidgetItem(line, list);
        if (m_checkBoxes) {
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Row of the window's picture covered by line row.
    QRect band(int row) const
    {
        const QRect line = list->visualItemRect(list->item(row));
        return {list->viewport()->mapTo(&window, line.topLeft()), line.size()};
    }

    QWidget window;
    QWidget *bg;
    TabbedListBox *list;
    QHeaderView *header;
    bool m_checkBoxes;
};

// The pixels of area in image that differ from a line's background.
QRect ink(const QImage &image, const QRect &area)
{
    const QRgb background = QApplication::palette().color(QPalette::Base).rgb();
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background)
                found |= QRect(x, y, 1, 1);
    return found;
}

} // namespace

class TestListHeader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stopsFollowColumnEdges_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("stops");
        QTest::newRow("sent items") << kSentWidths << QList<int>{20, 120, 313};
        QTest::newRow("Rostrel") << kRostrelWidths << QList<int>{13, 30, 127, 320, 383};
        QTest::newRow("one column") << QList<int>{100} << QList<int>{};
    }
    void stopsFollowColumnEdges()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, stops);
        Host host(widths);
        host.list->setTabStops({1, 2, 3});
        QVERIFY(host.show());
        QTRY_COMPARE(host.list->tabStops(), stops);
    }

    void fieldsStartAtTheirStops_data()
    {
        QTest::addColumn<QList<int>>("stops");
        QTest::addColumn<bool>("checkBox");
        QTest::addColumn<QString>("line");
        QTest::addColumn<Offsets>("offsets");
        const QFontMetricsF metrics(QApplication::font());
        const qreal blank = metrics.horizontalAdvance(QLatin1Char(' '));
        const QList<int> sent{20, 120, 313}, rostrel{13, 30, 127, 320, 383};
        QTest::newRow("sent items, fields fit") << sent << false << "20\tИванов И.И.\tг.Тверь\tдело 1"
                                                << Offsets{0, 30, 180, 469.5};
        QTest::newRow("sent items, padded name") << sent << false << "20\tПетров Петр Петрович  \t170000, Тверская обл.\tдело"
                                                 << Offsets{0, 30, 180, 469.5};
        QTest::newRow("Rostrel, fields fit") << rostrel << true << " 12\tИванов\tг.Тверь\tдело\t20"
                                             << Offsets{19.5, 45, 190.5, 480, 574.5};
        QTest::newRow("Rostrel, number past its column")
            << rostrel << true << " 100\tКонстантинопольский Але\tг.Тверь\tдело 2-100\t12345"
            << Offsets{19.5, 19.5 + metrics.horizontalAdvance(QStringLiteral(" 100")) + blank, 190.5, 480, 574.5};
        QTest::newRow("no stops") << QList<int>{} << false << "a\tb\tc" << Offsets{0, 48, 96};
        QTest::newRow("no stops, check box") << QList<int>{} << true << "a\tb" << Offsets{48, 96};
        QTest::newRow("one stop repeated") << QList<int>{20} << false << "1\t2\t\t4" << Offsets{0, 30, 60, 90};
        QTest::newRow("first field past a repeated stop")
            << QList<int>{20} << false << "1234567890\tb" << Offsets{0, metrics.horizontalAdvance(QStringLiteral("1234567890")) + blank};
        QTest::newRow("tabs beyond the last stop")
            << QList<int>{10, 20} << false << "a\tb\tcc\td"
            << Offsets{0, 15, 30, 30 + metrics.horizontalAdvance(QStringLiteral("cc")) + blank};
    }
    void fieldsStartAtTheirStops()
    {
        QFETCH(QList<int>, stops);
        QFETCH(bool, checkBox);
        QFETCH(QString, line);
        QFETCH(Offsets, offsets);
        Host host({}, checkBox);
        host.add(line);
        host.list->setTabStops(stops);
        QCOMPARE(host.list->fieldOffsets(0), offsets);
    }

    void headerStandsUnderTheListAboveTheBackground()
    {
        Host host(kSentWidths);
        QCOMPARE(host.header->parentWidget(), &host.window);
        QCOMPARE(host.header->geometry(), QRect(12, 52, 650, 20));
        QVERIFY(host.header->isVisibleTo(&host.window));
        const QObjectList order = host.window.children();
        QCOMPARE(order.indexOf(host.header) + 1, order.indexOf(host.list));
        QVERIFY(order.indexOf(host.bg) < order.indexOf(host.header));
        QCOMPARE(host.header->font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        QVERIFY(!host.header->sectionsClickable() && !host.header->sectionsMovable());
        const Qt::Alignment aligned[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        for (int format = 0; format < 3; ++format) {
            AddHeaderColumn(host.header, 0, 10, 2, format, QString());
            QCOMPARE(host.header->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                     aligned[format] | Qt::AlignVCenter);
        }
    }

    void headerColumnsFollowTheirWidths()
    {
        QWidget host;
        auto *list = new TabbedListBox(&host);
        list->setGeometry(10, 40, 400, 200);
        QHeaderView *header = CreateListHeader(list, 10, 22, 400, 20, 0);
        QCOMPARE(header->parentWidget(), &host);
        QCOMPARE(header->geometry(), QRect(10, 22, 400, 20));
        AddHeaderColumn(header, 0, 30, 2, 0, QStringLiteral("*"));
        AddHeaderColumn(header, 1, 50, 2, 0, QStringLiteral("№"));
        AddHeaderColumn(header, 2, 120, 2, 0, QStringLiteral("Кому"));
        QCOMPARE(header->count(), 3);
        QCOMPARE(header->sectionPosition(2), 80);
        QCOMPARE(header->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("№"));
    }

    // The fields follow a divider while it is dragged, not only at its release.
    void dividerDragMovesTheFields()
    {
        Host host(kSentWidths);
        host.add(QStringLiteral("20\tИванов И.И.\tг.Тверь\tдело 1"));
        QVERIFY(host.show());
        QTRY_COMPARE(host.list->tabStops(), QList<int>({20, 120, 313}));
        QTest::mousePress(host.header->viewport(), Qt::LeftButton, {}, QPoint(180, 10));
        QTest::mouseMove(host.header->viewport(), QPoint(230, 10));
        QTRY_COMPARE(host.list->tabStops(), QList<int>({20, 153, 347}));
        QCOMPARE(host.header->sectionSize(1), 200);
        QCOMPARE(host.list->fieldOffsets(0), Offsets({0, 30, 229.5, 520.5}));
        QTest::mouseRelease(host.header->viewport(), Qt::LeftButton, {}, QPoint(230, 10));
    }

    // Positions in the window's picture, never the shapes of glyphs.
    void fieldsAreDrawnUnderTheirColumns()
    {
        Host host(kSentWidths);
        host.list->setFocusPolicy(Qt::NoFocus); // no current line drawn
        host.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // as in a long list
        const QString padded = QStringLiteral("дело 2-5/2026 повестка").leftJustified(30);
        for (const QString &line : {QStringLiteral("20\tИванов И.И.\tг.Тверь, д.1\tдело 1"),
                                    QStringLiteral("20\tКонстантинопольский Але\t\t"),
                                    "20\tПетров Петр Петрович  \tг.Тверь\t" + padded,
                                    "20\tПетров Петр Петрович\tг.Тверь\t" + padded.trimmed()})
            host.add(line);
        QVERIFY(host.show());
        QTRY_COMPARE(host.list->tabStops(), QList<int>({20, 120, 313}));
        const QImage shot = host.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect line = host.band(0);
        for (int i = 0; i < 4; ++i) {
            const int left = 12 + host.header->sectionPosition(i), right = i < 3 ? 12 + host.header->sectionPosition(i + 1) : line.right();
            const QRect drawn = ink(shot, QRect(qMax(left, line.left()), line.top(), right - qMax(left, line.left()), line.height()));
            QVERIFY2(qAbs(drawn.left() - left) <= 2, qPrintable(QString::number(drawn.left() - left)));
        }
        // A cut name leaves nothing under the next column.
        QVERIFY(ink(shot, host.band(1).adjusted(12 + 30 - line.left(), 0, 0, 0)).right() < 12 + 180);
        // Blanks that pad a field that fits are never drawn as "…".
        QCOMPARE(shot.copy(host.band(2)), shot.copy(host.band(3)));
        // The list covers the header's lower 2 pixels.
        const QImage list = host.list->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.copy(12, 70, 650, 2), list.copy(0, 0, 650, 2));
    }

    // A line's check box stands centred under "*" and toggles only there; a
    // press elsewhere on the line makes it current; Space toggles the current
    // line. Every toggle is an itemChanged.
    void checkBoxesStandUnderTheFirstColumn()
    {
        Host host({60, 25}, true);
        host.list->setFocusPolicy(Qt::NoFocus);
        host.add(QStringLiteral(" 1\tИванов"));
        host.add(QStringLiteral(" 2\tПетров"));
        QVERIFY(host.show());
        QTRY_COMPARE(host.list->tabStops(), QList<int>{40});
        const QRect box = ink(host.window.grab().toImage(), host.band(0).adjusted(0, 0, 60 - host.band(0).width(), 0));
        QVERIFY2(qAbs(box.center().x() - 12 - 30) <= 1, qPrintable(QString::number(box.center().x())));

        host.list->setFocusPolicy(Qt::StrongFocus);
        QSignalSpy changes(host.list, &QListWidget::itemChanged);
        const QRect line = host.list->visualItemRect(host.list->item(1));
        const int frame = host.list->viewport()->x();
        for (int x : {1, 70, 30}) { // the left edge of "*", under "№", the middle of "*"
            QTest::mouseClick(host.list->viewport(), Qt::LeftButton, {}, QPoint(x - frame, line.center().y()));
            QCOMPARE(host.list->currentRow(), 1);
            QCOMPARE(host.list->item(1)->checkState(), x == 30 ? Qt::Checked : Qt::Unchecked);
        }
        QTest::keyClick(host.list, Qt::Key_Space);
        QCOMPARE(host.list->item(1)->checkState(), Qt::Unchecked);
        // A double click on the box: each of its two releases toggles once.
        const QPoint centre(30 - frame, line.center().y());
        QTest::mouseClick(host.list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(host.list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(host.list->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(host.list->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(changes.count(), 4);
    }

    // A window closed and opened again gets a header whose paints reach its
    // own list, and the table forgets the destroyed header.
    void windowsOpenedAgainKeepTheirOwnStops()
    {
        Host kept(kRostrelWidths);
        QVERIFY(kept.show());
        QTRY_COMPARE(kept.list->tabStops(), QList<int>({13, 30, 127, 320, 383}));
        for (int round = 0; round < 50; ++round) {
            auto view = std::make_unique<Host>(kSentWidths);
            QVERIFY(view->show());
            QTRY_COMPARE(view->list->tabStops(), QList<int>({20, 120, 313}));
            QCOMPARE(kept.list->tabStops(), QList<int>({13, 30, 127, 320, 383}));
            QCOMPARE(HeaderTableUpper(), 1);
            TabbedListBox *list = nullptr;
            QCOMPARE(GetHeaderEntry(view->header, list), 1);
            QCOMPARE(list, view->list);
            const QHeaderView *gone = view->header;
            view.reset();
            QCOMPARE(HeaderTableUpper(), 0);
            QCOMPARE(FindHeader(gone), -1);
            QCOMPARE(GetHeaderEntry(gone, list), -1);
            QVERIFY(list); // left as it was
        }
        QCOMPARE(FindHeader(kept.header), 0);
    }
};

QTEST_MAIN(TestListHeader)
#include "tst_listheader.moc"
