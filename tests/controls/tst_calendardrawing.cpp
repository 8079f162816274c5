// The month calendar's picture and the items of its menus, grabbed offscreen with the fixed colour table: the colours
// and places of regions, never the shapes of letters.
#include "environment/regional.h"
#include "propertystore.h"
#include "uccalendar.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <functional>

using C = ucCalendar;

namespace {

// The calendar's own colours that would otherwise be the system colours of the edges.
constexpr OleColor Line = OleRgb(200, 0, 0), Border = OleRgb(0, 150, 0), HeaderBack = OleRgb(0, 0, 150),
                   HeaderFore = OleRgb(250, 250, 0);

// A letter for each colour a pixel may have, '?' for any other: the system colours, black, the fixture's colours,
// and the highlight over the window at 50, 70 and 30.
QString name(QRgb pixel)
{
    using namespace SystemColor;
    const OleColor colours[] = {ButtonHighlight, ButtonShadow, DarkShadow3D, Light3D, Window, WindowText, ButtonFace,
        GrayText, Highlight, Menu, MenuText, 0, Line, Border, HeaderBack, HeaderFore, BlendColors(Highlight, Window, 50),
        BlendColors(Highlight, Window, 70), BlendColors(Highlight, Window, 30)};
    for (int i = 0; i < int(std::size(colours)); ++i)
        if (fromQColor(QColor(pixel)) == TranslateColor(colours[i]))
            return QString(QLatin1Char("hsdlwWoOamtkLBHFxyz"[i]));
    return QStringLiteral("?");
}

// The colours at the points; a negative coordinate counts from the right or bottom edge.
QString at(const QImage &image, const QList<QPoint> &points)
{
    QString out;
    for (const QPoint &p : points)
        out += name(image.pixel((p.x() + image.width()) % image.width(), (p.y() + image.height()) % image.height()));
    return out;
}

// The colours in the box, each once, row by row from its top left: a box's fill, then its text (drawn without
// smoothing, so in the text colour alone).
QString colours(const QImage &image, const QRect &box)
{
    QString out;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (!out.contains(name(image.pixel(x, y))))
                out += name(image.pixel(x, y));
    return out;
}

// A calendar loaded as the hosts load it (weeks from Monday under ru_RU) unless `load` is false, focused in an
// active window, on 15.03.2025, asked for 150 x 150. It is 144 x 150: border 2, the header from y 2 and the weekday
// row from y 21, both 19 high, then 6 x 7 cells of 20 x 18 from (2, 40).
struct Fx
{
    QWidget host;
    C *cal = new C(&host);

    explicit Fx(bool load = true)
    {
        PropertyStore empty;
        if (load)
            cal->ReadProperties(empty);
        cal->setLineColor(Line);
        cal->setBorderColor(Border);
        cal->setHeaderBackColor(HeaderBack);
        cal->setHeaderForeColor(HeaderFore);
        cal->setGeometry(10, 10, 150, 150);
        host.show();
        if (!QTest::qWaitForWindowActive(&host))
            qFatal("window not active");
        cal->setFocus();
        cal->setActiveDate("15.03.2025");
    }
    QImage grab() const { return cal->grab().toImage(); }
};

using Step = std::function<void(C *)>;
using Probe = std::function<QString(Fx &)>;

Probe points(const QList<QPoint> &points) { return [=](Fx &f) { return at(f.grab(), points); }; }
// Each cell's colours away from its lines and the focus mark, from `left`.
Probe cells(int left = 2)
{
    return [=](Fx &f) {
        const QImage image = f.grab();
        QStringList out;
        for (int i = 0; i < 42; ++i)
            out << colours(image, QRect(left + 20 * (i % 7) + 2, 40 + 18 * (i / 7) + 2, 15, 13));
        return out.join(' ');
    };
}

// The month menu open with May selected and March checked: January's check column and right end, May's edge and
// inside, March's edge and check box; whether only March's check column holds tick pixels; the ten below January's
// first caption column; the item's size less the widest caption and the menu font's height. Not subclassed, the
// menu looks and measures as one of the application's style.
Probe menu(bool themed)
{
    return [=](Fx &f) {
        C::setThemedMenus(themed);
        auto *menu = f.cal->findChild<QMenu *>("mnuMonths");
        const QList<QAction *> items = menu->actions();
        QMenu plain;
        plain.addActions(items);
        QList<QImage> shown;
        for (QMenu *m : {menu, &plain}) {
            m->popup(f.cal->mapToGlobal(QPoint(20, 20)));
            m->setActiveAction(items[4]);
            shown << m->grab().toImage();
            m->hide();
        }
        const QRect jan = menu->actionGeometry(items[0]), mar = menu->actionGeometry(items[2]);
        if (!f.cal->RunMode())
            return QString(shown[0] == shown[1] && jan == plain.actionGeometry(items[0]) ? "ordinary" : "drawn");
        const int y = jan.height() / 2, check = themed ? 24 : 18, may = menu->actionGeometry(items[4]).y() + y;
        const auto ticks = [&](const QRect &r) { return colours(shown[0], {r.topLeft(), QSize(check, r.height())}); };
        int caption = check;
        while (colours(shown[0], QRect(jan.x() + caption, jan.y(), 1, jan.height())) == "m")
            ++caption;
        const QFontMetrics metrics(QApplication::font("QMenu"), f.cal);
        int widest = 0;
        for (QAction *a : items)
            widest = qMax(widest, metrics.horizontalAdvance(a->text()));
        return at(shown[0], {jan.topLeft() + QPoint(3, y), jan.topRight() + QPoint(-2, y), {jan.x(), may},
                             {jan.x() + 3, may}, mar.topLeft() + QPoint(1, y), mar.topLeft() + QPoint(3, 2)})
            + (ticks(mar).contains('t') && !ticks(jan).contains('t') ? " tick " : " no tick ")
            + QStringLiteral("%1 +%2 +%3").arg(caption - caption % 10).arg(jan.width() - widest)
                  .arg(jan.height() - metrics.height());
    };
}

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Probe)

class TestCalendarDrawing : public QObject
{
    Q_OBJECT
    const QPalette m_palette = QApplication::palette();

private Q_SLOTS:
    void initTestCase() { Regional::pin(QLocale(QLocale::Russian, QLocale::Russia)); }
    void init() { setFixedSystemColors(true); }
    void cleanup() { setFixedSystemColors(false); C::setThemedMenus(true); QApplication::setPalette(m_palette); }

    void picture_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QString>("expected");
        const Step none = [](C *) {};
        // 24 February to 6 April; 15 March in the 20th cell. On 2 March, 2 April (the 39th) is not active.
        QStringList month;
        for (int i = 0; i < 42; ++i)
            month << (i < 5 || i > 35 ? "oO" : "wW");
        const auto active = [month](int i) { QStringList m = month; m[i] = "wa"; return m.join(' '); };
        QTest::newRow("cells, 15 March") << none << cells() << active(19);
        QTest::newRow("cells, 2 March") << Step([](C *c) { c->setActiveDate("02.03.2025"); }) << cells() << active(6);
        // The middles of the sides of 13 March (62, 76)-(82, 94), then the first pixel of each neighbour.
        const QStringList lines = {"wwwwww", "hhsshh", "sshhss", "LLwwLL", "wwwwww"};
        for (int style = 0; style <= 4; ++style)
            QTest::addRow("LineStyle %d", style) << Step([=](C *c) { c->setLineStyle(style); })
                << points({{62, 85}, {72, 76}, {81, 85}, {72, 93}, {82, 85}, {72, 94}}) << lines.at(style);
        // Each side's two outermost pixels, left, top, right and bottom, without lines that could pass for a ring.
        const QStringList borders = {"wwHHwwoo", "sdsdhlhl", "lhlhdsds", "swsHhwho", "hwhHswso", "shshhshs",
                                     "BwBHBwBo", "wwHHwwoo"};
        for (int style = 0; style <= 7; ++style)
            QTest::addRow("BorderStyle %d", style) << Step([=](C *c) { c->setLineStyle(0); c->setBorderStyle(style); })
                << points({{0, 84}, {1, 84}, {71, 0}, {71, 1}, {-1, 84}, {-2, 84}, {71, -1}, {71, -2}})
                << borders.at(style);
        // Along the top of the mark in 15 March (102, 76)-(122, 94), then inside it.
        const struct { int style; bool focus; const char *expected; } marks[] = {{1, true, "wkwkw"},
            {1, false, "wwwww"}, {2, true, "aaaax"}, {2, false, "wwwww"}, {0, true, "wwwww"}, {3, true, "wwwww"}};
        for (const auto &m : marks)
            QTest::addRow("FocusStyle %d, %s", m.style, m.focus ? "focus" : "no focus")
                << Step([=](C *c) { c->setFocusStyle(m.style); if (!m.focus) c->clearFocus(); })
                << points({{104, 77}, {105, 77}, {106, 77}, {107, 77}, {104, 78}}) << QString(m.expected);
        // Each arrow's tip and wide end, and the pixels above them, in the boxes (4, 4)-(19, 19) and (125, 4)-(140, 19).
        const Probe arrows = points({{9, 11}, {9, 10}, {12, 8}, {12, 7}, {133, 11}, {133, 10}, {130, 8}, {130, 7}});
        QTest::newRow("arrows") << none << arrows << "FHFHFHFH";
        QTest::newRow("arrows, no buttons") << Step([](C *c) { c->setMonthChangeButtons(false); }) << arrows << "HHHHHHHH";
        QTest::newRow("arrows, no header") << Step([](C *c) { c->setShowMonth(false); c->setShowWeekDays(false); })
            << Probe([](Fx &f) { return colours(f.grab(), QRect(4, 4, 136, 15)).contains('F') ? "arrows" : "none"; })
            << "none";
        // The header text's first and last columns around the middle (72); a weekday box's fill and text.
        QTest::newRow("header and weekdays") << none << Probe([](Fx &f) {
            const QImage image = f.grab();
            QList<int> text;
            for (int x = 19; x < 125; ++x)
                if (colours(image, QRect(x, 3, 1, 16)).contains('F'))
                    text << x;
            return colours(image, QRect(44, 23, 16, 15)) + ' ' + QString::number((text.first() + text.last() + 1) / 2);
        }) << "HF 72";
        // The cells move 24 pixels right; each row's number in OutDaysForeColor on the header colour, the corner empty.
        QTest::newRow("week numbers") << Step([](C *c) { c->setShowWeekNumber(true); }) << Probe([](Fx &f) {
            const QImage image = f.grab();
            QString out = cells(26)(f) + ' ' + colours(image, QRect(3, 22, 22, 17));
            for (int row = 0; row < 6; ++row)
                out += ' ' + colours(image, QRect(4, 42 + 18 * row, 20, 14));
            return out;
        }) << active(19) + " H HO HO HO HO HO HO";
        QTest::newRow("palette followed, no other call") << none << Probe([](Fx &f) {
            setFixedSystemColors(false);
            QPalette changed = QApplication::palette();
            changed.setColor(QPalette::Base, QColor(10, 200, 30));
            QApplication::setPalette(changed);
            QCoreApplication::processEvents();
            return f.grab().pixelColor(64, 78).name();
        }) << "#0ac81e";
        QTest::newRow("menu, themed") << none << menu(true) << "omayaz tick 30 +34 +9";
        QTest::newRow("menu, classic") << none << menu(false) << "mmaamm tick 20 +26 +6";
        QTest::newRow("menu, not subclassed: ordinary items") << none
            << Probe([](Fx &) { Fx bare(false); return menu(true)(bare); }) << "ordinary";
    }
    void picture()
    {
        QFETCH(Step, step);
        QFETCH(Probe, probe);
        Fx f;
        step(f.cal);
        QTEST(probe(f), "expected");
    }

    void blend()
    {
        QCOMPARE(BlendColors(OleRgb(255, 0, 0), OleRgb(255, 255, 255), 50), OleRgb(255, 205, 205));
        QCOMPARE(BlendColors(OleRgb(255, 0, 0), OleRgb(255, 255, 200), 50), OleRgb(255, 205, 161)); // 160.78
    }
};

QTEST_MAIN(TestCalendarDrawing)
#include "tst_calendardrawing.moc"
