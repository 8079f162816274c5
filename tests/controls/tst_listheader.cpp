// The list-box column header and the list whose tab stops it sets: stops from
// column edges, fields under their columns as laid out and as drawn, check
// boxes, divider drags, and windows closed and opened again.
#include "listheader.h"
#include "tabbedlistbox.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {

using Ints = QList<int>;
using Offsets = QList<qreal>;
const Ints kSent{30, 150, 290, 160}, kRostrel{20, 25, 145, 290, 95, 31};
const Ints kSentStops{20, 120, 313}, kRostrelStops{13, 30, 127, 320, 383};

// A window laid out as the hosts lay theirs out, shown: background, list with
// the lines, and the header 18 pixels above it (none without widths).
struct Host
{
    Host(const Ints &widths, const QStringList &lines = {}, bool checkBoxes = false)
    {
        window.resize(676, 462);
        bg = new QWidget(&window);
        list = new TabbedListBox(&window);
        list->setGeometry(12, 70, 650, 380);
        header = widths.isEmpty() ? nullptr : CreateListHeader(list, 12, 52, 650, 20, 0);
        for (int i = 0; i < widths.size(); ++i)
            AddHeaderColumn(header, i, widths.at(i), 2, 0, QString::number(i));
        for (const QString &line : lines)
            if (auto *item = new QListWidgetItem(line, list); checkBoxes)
                item->setCheckState(Qt::Unchecked);
        list->setFocusPolicy(Qt::NoFocus); // no current line drawn
        window.show();
    }
    // The part of the window's picture that line row covers.
    QRect band(int row) const { return list->visualItemRect(list->item(row)).translated(list->viewport()->mapTo(&window, QPoint())); }

    QWidget window;
    QWidget *bg;
    TabbedListBox *list;
    QHeaderView *header;
};

QImage picture(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The bounds of the pixels of area that differ from a line's background.
QRect ink(const QImage &image, const QRect &area)
{
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != QApplication::palette().color(QPalette::Base).rgb())
                found |= QRect(x, y, 1, 1);
    return found;
}

} // namespace

class TestListHeader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With widths, the stops come from the header's paint; without, they are set.
    void fieldsStartAtTheirStops_data()
    {
        QTest::addColumn<Ints>("widths");
        QTest::addColumn<Ints>("stops");
        QTest::addColumn<bool>("checkBox");
        QTest::addColumn<QString>("line");
        QTest::addColumn<Offsets>("offsets");
        const qreal number = 19.5 + QFontMetricsF(QApplication::font()).horizontalAdvance(QStringLiteral(" 100 "));
        const qreal cc = 30 + QFontMetricsF(QApplication::font()).horizontalAdvance(QStringLiteral("cc "));
        QTest::newRow("sent items") << kSent << kSentStops << false << "20\tИванов И.И.\tг.Тверь\tдело 1" << Offsets{0, 30, 180, 469.5};
        QTest::newRow("Rostrel") << kRostrel << kRostrelStops << true << " 12\tИванов\tг.Тверь\tдело\t20" << Offsets{19.5, 45, 190.5, 480, 574.5};
        QTest::newRow("one column") << Ints{100} << Ints{} << false << "a\tb\tc" << Offsets{0, 48, 96};
        QTest::newRow("padded name") << Ints{} << kSentStops << false << "20\tПетров Петр Петрович  \t170000, Тверская обл., г.Тверь, д.1\t"
                                     << Offsets{0, 30, 180, 469.5};
        QTest::newRow("number past its column") << Ints{} << kRostrelStops << true << " 100\tКонстантинопольский Але\tг.Тверь\tдело 2-100\t12345"
                                                << Offsets{19.5, number, 190.5, 480, 574.5};
        QTest::newRow("one stop repeated") << Ints{} << Ints{20} << false << "1\t2\t\t4" << Offsets{0, 30, 60, 90};
        QTest::newRow("beyond the last stop") << Ints{} << Ints{10, 20} << false << "a\tb\tcc\td" << Offsets{0, 15, 30, cc};
    }
    void fieldsStartAtTheirStops()
    {
        QFETCH(Ints, widths);
        QFETCH(Ints, stops);
        QFETCH(bool, checkBox);
        QFETCH(QString, line);
        Host host(widths, {line}, checkBox);
        host.list->setTabStops(widths.isEmpty() ? stops : Ints{1, 2, 3});
        QTRY_COMPARE(host.list->tabStops(), stops);
        QTEST(host.list->fieldOffsets(0), "offsets");
    }

    // The header as the hosts have it; the fields as drawn, by positions in the
    // window's picture, never the shapes of glyphs; then a divider dragged: the
    // fields follow it while it moves, not only at its release.
    void headerColumnsFollowTheirWidths()
    {
        const QString notes = QStringLiteral("дело 2-5/2026 повестка");
        Host host(kSent, {QStringLiteral("20\tИванов И.И.\tг.Тверь, д.1\tдело 1"), QStringLiteral("20\tКонстантинопольский Але\t\t"),
                          "20\tПетров Петр Петрович  \tг.Тверь\t" + notes.leftJustified(30), "20\tПетров Петр Петрович\tг.Тверь\t" + notes});
        QVERIFY(host.header->parentWidget() == &host.window && host.header->isVisibleTo(&host.window));
        QCOMPARE(host.header->geometry(), QRect(12, 52, 650, 20));
        const QObjectList order = host.window.children(); // bottom to top
        QVERIFY(order.indexOf(host.bg) < order.indexOf(host.header) && order.indexOf(host.header) + 1 == order.indexOf(host.list));
        QCOMPARE(host.header->font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        QVERIFY(!host.header->sectionsClickable() && !host.header->sectionsMovable());

        host.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // as in a long list
        QTRY_COMPARE(host.list->tabStops(), kSentStops);
        const QImage shot = picture(&host.window);
        const QRect line = host.band(0);
        for (int i = 0; i < 4; ++i) {
            const int left = qMax(line.left(), 12 + host.header->sectionPosition(i));
            const int right = i < 3 ? 12 + host.header->sectionPosition(i + 1) : line.right();
            const int drawn = ink(shot, QRect(left, line.top(), right - left, line.height())).left();
            QVERIFY2(qAbs(drawn - 12 - host.header->sectionPosition(i)) <= 2, qPrintable(QString::number(i)));
        }
        QVERIFY(ink(shot, host.band(1).adjusted(30, 0, 0, 0)).right() < 12 + 180); // a cut name
        QCOMPARE(shot.copy(host.band(2)), shot.copy(host.band(3))); // padding is never "…"
        QCOMPARE(shot.copy(12, 70, 650, 2), picture(host.list).copy(0, 0, 650, 2)); // the header's lower edge

        QTest::mousePress(host.header->viewport(), Qt::LeftButton, {}, QPoint(180, 10));
        QTest::mouseMove(host.header->viewport(), QPoint(230, 10));
        QTRY_COMPARE(host.list->tabStops(), Ints({20, 153, 347}));
        QCOMPARE(host.list->fieldOffsets(0), Offsets({0, 30, 229.5, 520.5}));
        QTest::mouseRelease(host.header->viewport(), Qt::LeftButton, {}, QPoint(230, 10));
    }

    // A line's box stands centred under "*" and toggles only there; a press
    // elsewhere on the line makes it current; each toggle is an itemChanged.
    void checkBoxesStandUnderTheFirstColumn()
    {
        Host host({60, 25}, {QStringLiteral(" 1\tИванов"), QStringLiteral(" 2\tПетров")}, true);
        QTRY_COMPARE(host.list->tabStops(), Ints{40});
        const QRect box = ink(picture(&host.window), host.band(0).adjusted(0, 0, 60 - host.band(0).width(), 0));
        QVERIFY2(qAbs(box.center().x() - 12 - 30) <= 1, qPrintable(QString::number(box.center().x())));

        QSignalSpy changes(host.list, &QListWidget::itemChanged);
        QWidget *lines = host.list->viewport();
        const int y = host.list->visualItemRect(host.list->item(1)).center().y();
        for (int x : {0, 69, 29, -1}) { // the left edge of "*", under "№", the middle of "*"; Space
            x < 0 ? QTest::keyClick(host.list, Qt::Key_Space) : QTest::mouseClick(lines, Qt::LeftButton, {}, QPoint(x, y));
            QCOMPARE(host.list->currentRow(), 1);
            QCOMPARE(host.list->item(1)->checkState(), x == 29 ? Qt::Checked : Qt::Unchecked);
        }
        // Each of a double click's two releases toggles once.
        QTest::mouseClick(lines, Qt::LeftButton, {}, QPoint(29, y));
        QTest::mouseDClick(lines, Qt::LeftButton, {}, QPoint(29, y));
        QTest::mouseRelease(lines, Qt::LeftButton, {}, QPoint(29, y));
        QCOMPARE(host.list->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(changes.count(), 4);
    }

    // A window closed and opened again gets a header whose paints reach its
    // own list, and the table forgets the destroyed header.
    void windowsOpenedAgainKeepTheirOwnStops()
    {
        Host kept(kRostrel);
        QTRY_COMPARE(kept.list->tabStops(), kRostrelStops);
        for (int round = 0; round < 50; ++round) {
            auto view = std::make_unique<Host>(kSent);
            QTRY_COMPARE(view->list->tabStops(), kSentStops);
            QCOMPARE(kept.list->tabStops(), kRostrelStops);
            TabbedListBox *list = nullptr;
            QVERIFY(GetHeaderEntry(view->header, list) == 1 && list == view->list);
            const QHeaderView *gone = view->header;
            view.reset();
            QVERIFY(HeaderTableUpper() == 0 && GetHeaderEntry(gone, list) == -1 && list); // list left as it was
        }
        QCOMPARE(FindHeader(kept.header), 0);
    }
};

QTEST_MAIN(TestListHeader)
#include "tst_listheader.moc"
