// The printing window against the real LibreOffice and the real templates:
// what each button prints, what it leaves to the clerk, and how a failing
// print is abandoned. One office serves all cases.

#include "currentletter.h"
#include "printmaps.h"
#include "prntform.h"

#include "check.h"
#include "environment/environment.h"
#include "environment/regional.h"
#include "spreadsheet/calcoffice.h"
#include "spreadsheet/excelapplication.h"
#include "ui/msgbox.h"
#include "ui/msgboxrecorder.h"
#include "xpb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>

namespace {

// Address lines are joined with CR LF, the separator every ItemAddress here uses.
const QString kCrLf = QStringLiteral("\r\n");
const QString kEnvelope1 = QStringLiteral("Конверт 1 (DL 110x220).xls");
const QString kEnvelope2 = QStringLiteral("Конверт 2 (C5 162x229).xls");

// Waits up to 60 s and returns standard output as UTF-8; a tool that fails to start or runs over
// gives an empty string, so callers then find no text, no words and zero images.
QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext's words with every run of white space made one blank, so that a
// text is found whatever the columns between its words.
QString pdfText(const QString &pdf)
{
    // The last argument, -, sends the text to standard output.
    return runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
}

// Top-left corners, in millimetres from the page's top left, of the words
// "УВЕДОМЛЕНИЕ" on a printed page: the title at the top left of each card,
// front and back alike.
QList<QPointF> titleCorners(const QString &pdf)
{
    // Matches each word element in pdftotext's -bbox output and captures its xMin and yMin, which
    // are in points; one point is 25.4 / 72 ≈ 0.353 mm, so a yMin of 144 becomes 50.8 mm.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>УВЕДОМЛЕНИЕ</word>"));
    constexpr double MmPerPoint = 25.4 / 72;
    QList<QPointF> corners;
    const QString xml = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        corners << QPointF(m.captured(1).toDouble() * MmPerPoint, m.captured(2).toDouble() * MmPerPoint);
    }
    return corners;
}

int pdfImageCount(const QString &pdf)
{
    // Two heading lines, then one line per image.
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three non-empty lines give one image; an empty output gives 0, not -2.
    return qMax(0, int(lines.size()) - 2);
}

const QString kRecipient = QStringLiteral("Петренко Иван Сергеевич");

// Six lines: index, country, region, city, street, house; the upper-case country line is what
// envelopePrints looks for when the index has five digits.
QString ukrainianAddress()
{
    return QStringList{QStringLiteral("01001"), QStringLiteral("УКРАИНА"),
                       QStringLiteral("Киевская обл."), QStringLiteral("г. Киев"),
                       QStringLiteral("ул. Крещатик"), QStringLiteral("д. 22")}
        .join(kCrLf);
}

// Opening for writing creates the file, or empties it; it is closed when f leaves scope.
void writeEmptyFile(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

// All tests share one office through CalcOffice's static settings, and init resets the current
// letter's global fields to the same letter each time; PDFs from all tests pile up in m_pdfDir, so
// each test finds its own by comparing with the list taken in init.
class TestPrntForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void envelopeList_data();
    void envelopeList();
    void templatesLeaveFilledCellsEmpty();
    void envelopePrints_data();
    void envelopePrints();
    void envelopeWithBarcodeCarriesPicture();
    void notificationBackPrints_data();
    void notificationBackPrints();
    void frontPrintsUnchanged();
    void printFilesSayWhatAndForWhom_data();
    void printFilesSayWhatAndForWhom();
    void backMeetsItsFrontCard();
    void tickedBoxHandsWorkbookToClerk_data();
    void tickedBoxHandsWorkbookToClerk();
    void failedPrintIsReported_data();
    void failedPrintIsReported();
    void closeButtonClosesWindow();
    void officeStartedAheadAndReplaced();

private:
    // A window over the program folder; shown, so that clicks reach it.
    std::unique_ptr<PrntForm> openForm();
    // Records a failure and returns without clicking when no XpB has that object name.
    void click(PrntForm &form, const QString &button);
    // The PDFs that appeared since init().
    QStringList newPdfs() const;
    void saveShot(const QString &pdf, const QString &name);

    QTemporaryDir m_dir;
    // Read once from COURTMAIL_PROGRAM_DIR and restored in init and cleanup, since some tests
    // point the program folder at a temporary one.
    QString m_programFolder;
    QString m_pdfDir;
    QString m_tempDir;
    // Files handed to the clerk when Check1 is ticked, recorded by the hand-over handler set in
    // initTestCase.
    QStringList m_shown;
    // PDF names present when init ran; tests add each checked PDF here so newPdfs returns only the
    // next print.
    QStringList m_pdfsBefore;
};

void TestPrntForm::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Regional::pin(QLocale(QLocale::Russian, QLocale::Russia));
    // Must name a built program folder whose templates subfolder holds the workbooks; otherwise
    // the whole run stops here.
    m_programFolder = qEnvironmentVariable("COURTMAIL_PROGRAM_DIR");
    QVERIFY2(QFileInfo::exists(m_programFolder + QStringLiteral("/templates/") + kEnvelope1),
             "the workbook templates are not built");
    m_pdfDir = m_dir.filePath(QStringLiteral("pdf"));
    m_tempDir = m_dir.filePath(QStringLiteral("temp"));
    QVERIFY(QDir().mkpath(m_pdfDir));
    QVERIFY(QDir().mkpath(m_tempDir));
    // Working copies go to the Temp folder; keep them inside the test's own.
    qputenv("TMPDIR", QFile::encodeName(m_tempDir));
    QCOMPARE(TempFolder(), m_tempDir);
    // Prints become PDF files in m_pdfDir, where newPdfs looks for them.
    CalcOffice::setPrintToPdfDirectory(m_pdfDir);
    CalcOffice::setHandOverHandler([this](const QStringList &files) { m_shown += files; });
}

// The office keeps its profile in the test's folder: it must be gone before
// the folder is removed, or its last writes make the folder again.
void TestPrntForm::cleanupTestCase()
{
    CalcOffice::shutdown();
}

void TestPrntForm::init()
{
    setProgramFolder(m_programFolder);
    // Every test starts from the same letter; ItemBarcode holds the text Null, which prints no
    // barcode picture, as envelopeWithBarcodeCarriesPicture shows by counting one image fewer than
    // with a real code.
    ItemId = 16;
    ItemNumber = QStringLiteral("17");
    ItemDate = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0));
    ItemRecipient = kRecipient;
    ItemAddress = ukrainianAddress();
    ItemNotes = QStringLiteral("дело 2-315/2024");
    ItemType = 2;
    ItemBarcode = QStringLiteral("Null");
    ItemCreator = QStringLiteral("clerk");
    ItemFlag = 1;
    m_shown.clear();
    m_pdfsBefore = QDir(m_pdfDir).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

void TestPrntForm::cleanup()
{
    // Undoes setProgramFolder calls of tests that pointed at a temporary folder, already deleted
    // by now.
    setProgramFolder(m_programFolder);
}

// Returns nullptr when the window is never exposed; every caller checks it with QVERIFY.
std::unique_ptr<PrntForm> TestPrntForm::openForm()
{
    auto form = std::make_unique<PrntForm>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

void TestPrntForm::click(PrntForm &form, const QString &button)
{
    auto *target = form.findChild<XpB *>(button);
    QVERIFY2(target, qPrintable(button));
    QTest::mouseClick(target, Qt::LeftButton);
}

// Full paths of PDFs whose names were not in m_pdfsBefore; several prints in one test give several
// names.
QStringList TestPrntForm::newPdfs() const
{
    QStringList found;
    for (const QString &name : QDir(m_pdfDir).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
        if (!m_pdfsBefore.contains(name))
            found << QDir(m_pdfDir).filePath(name);
    }
    return found;
}

// Renders a printed page for a person to look at; only when asked, since a
// test must not write outside its own folders.
void TestPrntForm::saveShot(const QString &pdf, const QString &name)
{
    // Nothing is written unless COURTMAIL_SHOTS_DIR is set; pdftoppm renders one page at 60 dpi
    // and adds .png to the name.
    const QString dir = qEnvironmentVariable("COURTMAIL_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                         QStringLiteral("60"), QStringLiteral("-singlefile"), pdf,
                                         QDir(dir).filePath(name)});
}

void TestPrntForm::envelopeList_data()
{
    QTest::addColumn<QStringList>("files");     // empty: the real templates folder
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("the two shipped layouts, first selected")
        << QStringList{} << QStringList{kEnvelope1, kEnvelope2};
    QTest::newRow("sorted by name, other workbooks left out")
        << QStringList{QStringLiteral("Конверт Б.xls"), QStringLiteral("уведомление 1.xls"),
                       QStringLiteral("Конверт А.xls"), QStringLiteral("Журнал.xls"),
                       QStringLiteral("Конверт В.ods")}
        << QStringList{QStringLiteral("Конверт А.xls"), QStringLiteral("Конверт Б.xls")};
    QTest::newRow("no envelope layout: empty, nothing selected")
        << QStringList{QStringLiteral("уведомление 2.xls")} << QStringList{};
}

// With no files the program folder from init stays, so the real templates are listed; otherwise a
// temporary templates folder with empty files of those names replaces it. The rows show that only
// .xls names starting with Конверт are listed, sorted, the first selected, and an empty list
// selects nothing, leaving currentText empty.
void TestPrntForm::envelopeList()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);

    // Deleted when the function returns; cleanup then points the program folder back.
    QTemporaryDir folder;
    if (!files.isEmpty()) {
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("templates"))));
        for (const QString &name : files)
            writeEmptyFile(folder.filePath(QStringLiteral("templates/") + name));
        setProgramFolder(folder.path());
    }
    // Not shown: the list is filled when the window is built.
    PrntForm form;
    auto *combo = form.findChild<QComboBox *>(QStringLiteral("Combo1"));
    QVERIFY(combo);
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    QCOMPARE(listed, expected);
    QCOMPARE(combo->currentIndex(), expected.isEmpty() ? -1 : 0);
    QCOMPARE(combo->currentText(), expected.value(0));
    QCOMPARE(form.windowTitle(), QStringLiteral("Печать"));
    auto *check = form.findChild<Check *>(QStringLiteral("Check1"));
    QVERIFY(check);
    // Check1 starts unticked.
    QVERIFY(!check->Value());
}

// A label in a cell the program fills would be overwritten, or lend the
// filling its style: every cell the fullest letter fills is empty.
void TestPrntForm::templatesLeaveFilledCellsEmpty()
{
    // Each cell a plan writes is read from the untouched template and must be empty there; both
    // envelope layouts are checked against EnvelopePlan and the back against NotificationBackPlan
    // for position 0.
    CurrentLetter letter;
    letter.ItemRecipient = QStringLiteral("Общество с ограниченной ответственностью «Ромашка»");
    // Five lines after the index, the last two too long to be joined.
    letter.ItemAddress = ukrainianAddress()
                             .replace(QStringLiteral("г. Киев"), QStringLiteral("Броварской р-н\r\nпгт. Калиновка"))
                             .replace(QStringLiteral("д. 22"), QStringLiteral("д. 22, корп. 3, кв. 145"));
    letter.ItemNumber = QStringLiteral("17");
    letter.ItemBarcode = QStringLiteral("1234567890123");
    ExcelApplication excel;
    for (const QString &workbook : {kEnvelope1, kEnvelope2, QStringLiteral("уведомление 2.xls")}) {
        const SheetPlan plan = workbook.startsWith(QLatin1String("Конверт"))
            ? EnvelopePlan(letter)
            : NotificationBackPlan(letter, 0, QStringLiteral("05.03.2024 14:30:00"));
        ExcelWorksheet sheet =
            excel.Workbooks().Open(m_programFolder + QStringLiteral("/templates/") + workbook).Worksheets(1);
        for (const CellWrite &write : plan.cells) {
            const QString there = sheet.Range(write.cell).Value().toString();
            QVERIFY2(there.isEmpty(), qPrintable(workbook + QLatin1Char(' ') + write.cell + QStringLiteral(": ") + there));
        }
    }
    excel.Quit();
}

void TestPrntForm::envelopePrints_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("expectedTexts");
    QTest::addColumn<bool>("country");
    QTest::addColumn<double>("bottomMarginMm");

    // The first row expects street and house on one line, joined with a comma; the second row has
    // no country line to find.
    QTest::newRow("five-digit index gets the country")
        << 0 << ukrainianAddress() << QStringList{QStringLiteral("01001"), QStringLiteral("Киевская обл."),
                                                  QStringLiteral("ул. Крещатик, д. 22")}
        << true << 5.0;
    QTest::newRow("six-digit index, other layout, no country")
        << 1
        << QStringList{QStringLiteral("603000"), QStringLiteral("Нижегородская обл."),
                       QStringLiteral("г. Нижний Новгород"), QStringLiteral("ул. Большая Покровская"),
                       QStringLiteral("д. 12, кв. 5")}
               .join(kCrLf)
        << QStringList{QStringLiteral("603000"), QStringLiteral("г. Нижний Новгород"),
                       QStringLiteral("ул. Большая Покровская")}
        << false << 8.0;
}

void TestPrntForm::envelopePrints()
{
    QFETCH(int, layout);
    QFETCH(QString, address);
    QFETCH(QStringList, expectedTexts);
    QFETCH(bool, country);
    QFETCH(double, bottomMarginMm);

    ItemAddress = address;
    ItemBarcode = QStringLiteral("1234567890123");
    MsgBoxRecorder boxes;
    auto form = openForm();
    QVERIFY(form);
    // The layout is chosen before XpB2 prints the envelope.
    form->findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(layout);
    click(*form, QStringLiteral("XpB2"));

    QCOMPARE(boxes.count(), 0);
    const QStringList pdfs = newPdfs();
    QCOMPARE(pdfs.size(), 1);
    // Check1 is unticked, so nothing is handed over.
    QVERIFY(m_shown.isEmpty());
    const QString text = pdfText(pdfs.first());
    QVERIFY2(text.contains(ItemRecipient), qPrintable(text));
    for (const QString &expected : expectedTexts)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));
    QCOMPARE(text.contains(QStringLiteral("УКРАИНА")), country);
    if (layout == 0)
        saveShot(pdfs.first(), QStringLiteral("envelope"));

    // The barcode at B13 prints whole, its digits readable and above the
    // page's bottom margin: below the middle and left of the address labels
    // there is nothing but bars, a gap, the digits.
    const QString png = m_dir.filePath(QStringLiteral("barcode-page"));
    // 300 dpi greyscale; pdftoppm adds .png to the name, which the next line reads.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"),
                                         QStringLiteral("300"), QStringLiteral("-singlefile"), pdfs.first(), png});
    const QImage page(png + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    QList<QPair<int, int>> bands;
    // Scans the lower half of the page across its left 7/20 (35 %) of the width, marking each row
    // that holds a pixel darker than grey 128; touching dark rows join into one band, so rows 2400
    // to 2500 and 2520 to 2550 make two bands.
    for (int y = page.height() / 2; y < page.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < page.width() * 7 / 20 && !dark; ++x)
            dark = qGray(page.pixel(x, y)) < 128;
        if (dark && !bands.isEmpty() && bands.last().second == y - 1)
            bands.last().second = y;
        else if (dark)
            bands.append({y, y});
    }
    // Exactly two bands: the bars, then the digits below them.
    QCOMPARE(bands.size(), 2);
    constexpr double MmPerPixel = 25.4 / 300;
    // One pixel is 25.4 / 300 ≈ 0.0847 mm, so 2.5 mm takes 30 rows: 29 rows are only 2.46 mm.
    const double digitsMm = (bands.last().second - bands.last().first + 1) * MmPerPixel;
    QVERIFY2(digitsMm >= 2.5, qPrintable(QString::number(digitsMm)));
    // Rows below the digits down to the page edge; 5 mm needs 60 of them and 8 mm 95.
    QVERIFY((page.height() - 1 - bands.last().second) * MmPerPixel >= bottomMarginMm);
}

// The first print uses the Null barcode from init; a real code must then add exactly one image.
void TestPrntForm::envelopeWithBarcodeCarriesPicture()
{
    MsgBoxRecorder boxes;
    auto form = openForm();
    QVERIFY(form);

    click(*form, QStringLiteral("XpB2"));
    QCOMPARE(boxes.count(), 0);
    QStringList pdfs = newPdfs();
    QCOMPARE(pdfs.size(), 1);
    const int imagesWithout = pdfImageCount(pdfs.first());

    // Marks the first PDF as seen so newPdfs returns only the next.
    m_pdfsBefore << QFileInfo(pdfs.first()).fileName();
    ItemBarcode = QStringLiteral("1234567890123");
    click(*form, QStringLiteral("XpB2"));
    QCOMPARE(boxes.count(), 0);
    pdfs = newPdfs();
    QCOMPARE(pdfs.size(), 1);
    QCOMPARE(pdfImageCount(pdfs.first()), imagesWithout + 1);
    saveShot(pdfs.first(), QStringLiteral("envelope-barcode"));

    // A 13-character code the barcode cannot draw abandons the whole print.
    m_pdfsBefore << QFileInfo(pdfs.first()).fileName();
    ItemBarcode = QStringLiteral("12345678901AB");
    click(*form, QStringLiteral("XpB2"));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Ошибка"));
    QCOMPARE(boxes.last().icon(), vbCritical);
    QVERIFY(!boxes.last().prompt.isEmpty());
    // The abandoned print leaves no PDF behind.
    QVERIFY(newPdfs().isEmpty());
}

// Type 2 adds (з/ув) after the date; the bracketed reference is built from the notes and, in the
// first row, the number after исх.
void TestPrntForm::notificationBackPrints_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("reference");

    QTest::newRow("position 0, registered, number 17")
        << 0 << 2 << QStringLiteral("17") << QStringLiteral("05.03.2024 (з/ув)")
        << QStringLiteral("[дело 2-315/2024 исх 17]");
    QTest::newRow("position 3, simple letter, one-digit number")
        << 3 << 1 << QStringLiteral("7") << QStringLiteral("05.03.2024")
        << QStringLiteral("[дело 2-315/2024]");
}

void TestPrntForm::notificationBackPrints()
{
    QFETCH(int, position);
    QFETCH(int, type);
    QFETCH(QString, number);
    QFETCH(QString, date);
    QFETCH(QString, reference);

    ItemType = type;
    ItemNumber = number;
    MsgBoxRecorder boxes;
    auto form = openForm();
    QVERIFY(form);
    // uob_0 to uob_3 print the back at the four card positions.
    click(*form, QStringLiteral("uob_%1").arg(position));

    QCOMPARE(boxes.count(), 0);
    const QStringList pdfs = newPdfs();
    QCOMPARE(pdfs.size(), 1);
    const QString text = pdfText(pdfs.first());
    // The country is expected in title case at the head of a one-line address, while ItemAddress
    // stores it upper case on its own line.
    for (const QString &expected : {ItemRecipient, reference, date,
                                    QStringLiteral("Украина, Киевская обл., г. Киев")}) {
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));
    }
    if (type == 1)
        QVERIFY(!text.contains(QStringLiteral("(з/ув)")));
    if (position == 0)
        saveShot(pdfs.first(), QStringLiteral("notification-back"));
    else
        saveShot(pdfs.first(), QStringLiteral("notification-back-%1").arg(position));
}

void TestPrntForm::frontPrintsUnchanged()
{
    // Snapshot of working copies in the Temp folder, to show the front makes none.
    const QStringList copiesBefore = QDir(m_tempDir).entryList({QStringLiteral("*.xls")}, QDir::Files);
    MsgBoxRecorder boxes;
    auto form = openForm();
    QVERIFY(form);
    // ulic_0 prints the front.
    click(*form, QStringLiteral("ulic_0"));

    QCOMPARE(boxes.count(), 0);
    const QStringList pdfs = newPdfs();
    QCOMPARE(pdfs.size(), 1);
    const QString text = pdfText(pdfs.first());
    QVERIFY(!text.isEmpty());
    // The front carries no letter data, so the recipient is absent.
    QVERIFY(!text.contains(ItemRecipient));
    // The front is printed from the template itself: no working copy.
    QCOMPARE(QDir(m_tempDir).entryList({QStringLiteral("*.xls")}, QDir::Files), copiesBefore);
    saveShot(pdfs.first(), QStringLiteral("notification-front"));
}

void TestPrntForm::printFilesSayWhatAndForWhom_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("what");
    QTest::newRow("envelope") << "XpB2" << "конверт";
    QTest::newRow("notification front") << "ulic_0" << "уведомление лицевая сторона";
    QTest::newRow("notification back") << "uob_1" << "уведомление оборотная сторона";
}

// A clerk printing to files finds each page by its name.
void TestPrntForm::printFilesSayWhatAndForWhom()
{
    QFETCH(QString, button);
    QFETCH(QString, what);
    auto form = openForm();
    QVERIFY(form);
    click(*form, button);
    const QStringList pdfs = newPdfs();
    QCOMPARE(pdfs.size(), 1);
    const QString name = QFileInfo(pdfs.first()).fileName();
    // For example конверт, then " - ", the recipient and " - ", followed by whatever the program
    // appends.
    QVERIFY2(name.startsWith(what + QStringLiteral(" - ") + kRecipient + QStringLiteral(" - ")), qPrintable(name));
}

// Printed on the back of the fronts' sheet, each position lies on its card.
void TestPrntForm::backMeetsItsFrontCard()
{
    auto form = openForm();
    QVERIFY(form);
    click(*form, QStringLiteral("ulic_0"));
    QCOMPARE(newPdfs().size(), 1);
    // Four titles on the front, one per card.
    QList<QPointF> front = titleCorners(newPdfs().first());
    QCOMPARE(front.size(), 4);
    // Corners more than 20 mm apart vertically lie on different rows and sort by y; closer ones
    // share a row and sort by x, giving top left, top right, bottom left, bottom right.
    std::sort(front.begin(), front.end(), [](const QPointF &a, const QPointF &b) {
        return qAbs(a.y() - b.y()) > 20 ? a.y() < b.y() : a.x() < b.x();
    });
    // The front's cards in reading order: positions fill the left column first.
    const int cardOf[] = {0, 2, 1, 3};
    for (int position = 0; position < 4; ++position) {
        // The first pass marks the front PDF as seen, later passes the previous back.
        m_pdfsBefore << QFileInfo(newPdfs().first()).fileName();
        click(*form, QStringLiteral("uob_%1").arg(position));
        QCOMPARE(newPdfs().size(), 1);
        const QList<QPointF> back = titleCorners(newPdfs().first());
        QCOMPARE(back.size(), 1);
        const QPointF offset = back.first() - front.at(cardOf[position]);
        // Each back title must lie within 2 mm of its front card's title in both directions.
        QVERIFY2(qAbs(offset.x()) <= 2.0 && qAbs(offset.y()) <= 2.0,
                 qPrintable(QStringLiteral("position %1: %2 mm across, %3 mm down").arg(position).arg(offset.x()).arg(offset.y())));
    }
}

void TestPrntForm::tickedBoxHandsWorkbookToClerk_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("value");

    // The cell read back in the handed-over copy and what it must hold.
    QTest::newRow("envelope: filled working copy") << QStringLiteral("XpB2")
                                                   << QStringLiteral("H9") << kRecipient;
    QTest::newRow("notification back: filled working copy")
        << QStringLiteral("uob_2") << QStringLiteral("AC16") << kRecipient;
    // Never the template itself: saving it would change every later front.
    QTest::newRow("notification front: a working copy") << QStringLiteral("ulic_0")
                                                        << QStringLiteral("B2")
                                                        << QStringLiteral("УВЕДОМЛЕНИЕ");
}

void TestPrntForm::tickedBoxHandsWorkbookToClerk()
{
    QFETCH(QString, button);
    QFETCH(QString, cell);
    QFETCH(QString, value);

    MsgBoxRecorder boxes;
    auto form = openForm();
    QVERIFY(form);
    auto *check = form->findChild<Check *>(QStringLiteral("Check1"));
    // Ticks Check1 with a real click, as a clerk would.
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(check->Value());
    click(*form, button);

    QCOMPARE(boxes.count(), 0);
    // With the box ticked no PDF is made and exactly one file is handed over.
    QVERIFY(newPdfs().isEmpty());
    QCOMPARE(m_shown.size(), 1);
    const QString shown = m_shown.first();
    // Handed-over copies lie directly in the Temp folder.
    QCOMPARE(QFileInfo(shown).absolutePath(), QFileInfo(m_tempDir).absoluteFilePath());
    // Names and addresses in a shared Temp folder: the owner's alone.
    QCOMPARE(QFileInfo(shown).permissions(),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                 | QFileDevice::WriteUser);
    // tovra_znp_ then 0 or a number of one to six digits with no leading zero, e.g.
    // tovra_znp_0.xls or tovra_znp_123.xls, never tovra_znp_07.xls.
    QVERIFY2(QRegularExpression(QStringLiteral("^tovra_znp_(0|[1-9][0-9]{0,5})\\.xls$"))
                 .match(QFileInfo(shown).fileName())
                 .hasMatch(),
             qPrintable(shown));
    // What the clerk gets is the filled copy.
    ExcelApplication excel;
    ExcelWorkbook book = excel.Workbooks().Open(shown);
    QCOMPARE(book.Worksheets(1).Range(cell).Value().toString(), value);
    excel.Quit();
    // The box keeps its state for the next print while the window is open.
    QVERIFY(check->Value());
}

void TestPrntForm::failedPrintIsReported_data()
{
    // setup selects how the print is made to fail; promptPart is text the error box must contain
    // and, for damaged, also the template's file name.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("promptPart");

    QTest::newRow("empty envelope list") << QStringLiteral("no templates") << QStringLiteral("XpB2")
                                         << QStringLiteral("Конверт*.xls");
    QTest::newRow("typed name that is no file") << QStringLiteral("typed") << QStringLiteral("XpB2")
                                                << QStringLiteral("Конверт 9.xls");
    QTest::newRow("front template missing") << QStringLiteral("no templates")
                                            << QStringLiteral("ulic_0")
                                            << QStringLiteral("уведомление 1.xls");
    QTest::newRow("back template missing") << QStringLiteral("no templates")
                                           << QStringLiteral("uob_1")
                                           << QStringLiteral("уведомление 2.xls");
    // An empty promptPart is contained in any prompt, so this row checks only that a box appears.
    QTest::newRow("printing fails") << QStringLiteral("print fails") << QStringLiteral("uob_0")
                                    << QString();
    // Refused, never imported as text or in part.
    QTest::newRow("back template cut in half") << QStringLiteral("damaged") << QStringLiteral("uob_2")
                                               << QStringLiteral("уведомление 2.xls");
}

void TestPrntForm::failedPrintIsReported()
{
    QFETCH(QString, setup);
    QFETCH(QString, button);
    QFETCH(QString, promptPart);

    // Every row gets an empty templates folder; only the no templates and damaged rows use it.
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("templates"))));
    if (setup == QLatin1String("no templates")) {
        setProgramFolder(folder.path());
    } else if (setup == QLatin1String("damaged")) {
        // Copies the first half of the real template's bytes under the same name.
        QFile real(m_programFolder + QStringLiteral("/templates/") + promptPart);
        QFile damaged(folder.filePath(QStringLiteral("templates/") + promptPart));
        QVERIFY(real.open(QIODevice::ReadOnly) && damaged.open(QIODevice::WriteOnly));
        damaged.write(real.read(real.size() / 2));
        setProgramFolder(folder.path());
    } else if (setup == QLatin1String("print fails")) {
        // A print folder below a plain file can never be written.
        writeEmptyFile(folder.filePath(QStringLiteral("plain")));
        CalcOffice::setPrintToPdfDirectory(folder.filePath(QStringLiteral("plain/pdf")));
    }
    // Puts the print folder back when the function returns, also after a failed QVERIFY, so later
    // tests print to m_pdfDir again.
    const auto restorePrinting = qScopeGuard([this] { CalcOffice::setPrintToPdfDirectory(m_pdfDir); });
    const QStringList copiesBefore =
        QDir(m_tempDir).entryList({QStringLiteral("tovra_znp_*.xls")}, QDir::Files);

    MsgBoxRecorder boxes;
    auto form = openForm();
    QVERIFY(form);
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("Combo1"));
    // A name typed into the editable combo that matches no file.
    if (setup == QLatin1String("typed"))
        combo->setEditText(QStringLiteral("Конверт 9.xls"));
    click(*form, button);

    // Exactly one critical box titled Ошибка, with no PDF, no handover and the window still open.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Ошибка"));
    QCOMPARE(boxes.last().icon(), vbCritical);
    QVERIFY(!boxes.last().prompt.isEmpty());
    QVERIFY2(boxes.last().prompt.contains(promptPart), qPrintable(boxes.last().prompt));
    QVERIFY(newPdfs().isEmpty());
    QVERIFY(m_shown.isEmpty());
    QVERIFY(form->isVisible());

    // The comparison shows the failing print left no new working copy; when printing itself fails
    // this is not checked.
    if (setup != QLatin1String("print fails"))
        QCOMPARE(QDir(m_tempDir).entryList({QStringLiteral("tovra_znp_*.xls")}, QDir::Files),
                 copiesBefore);
    // The window stays usable: with a real layout chosen, the next print works.
    if (setup == QLatin1String("typed")) {
        // Choosing the first listed layout prints normally, with no second box.
        combo->setCurrentIndex(0);
        click(*form, button);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(newPdfs().size(), 1);
    }
}

void TestPrntForm::closeButtonClosesWindow()
{
    auto form = openForm();
    QVERIFY(form);
    // Saves a picture of the window only when COURTMAIL_SHOTS_DIR is set.
    const QString shots = qEnvironmentVariable("COURTMAIL_SHOTS_DIR");
    if (!shots.isEmpty())
        form->grab().save(QDir(shots).filePath(QStringLiteral("prntform.png")));
    // XpB1 hides the window.
    click(*form, QStringLiteral("XpB1"));
    QVERIFY(!form->isVisible());
}

// The office is started without holding up the caller, is ready before the
// first print, and a print still works after it was killed meanwhile. After
// thirty prints a fresh office takes over, once nothing is open.
void TestPrntForm::officeStartedAheadAndReplaced()
{
    MsgBoxRecorder boxes;
    // Shuts down the office other tests started, so this one sees a fresh start.
    CalcOffice::shutdown();
    CalcOffice::startInBackground();
    // Starting does not block: just after the call the office is not yet started, and it has 60 s
    // to get there.
    QVERIFY(!CalcOffice::isStarted());
    QTRY_VERIFY_WITH_TIMEOUT(CalcOffice::isStarted(), 60000);
    // SIGKILL ends the started office at once, without letting it shut down, so the first print
    // meets a dead office and must still succeed.
    QVERIFY(::kill(pid_t(CalcOffice::processId()), SIGKILL) == 0);

    auto form = openForm();
    QVERIFY(form);
    click(*form, QStringLiteral("XpB2"));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(newPdfs().size(), 1);

    // The office in use after one print.
    const qint64 first = CalcOffice::processId();
    // 29 more prints make 30 with this office; it is still in place right after the 30th.
    for (int i = 1; i < 30; ++i)
        click(*form, QStringLiteral("XpB2"));
    QCOMPARE(CalcOffice::processId(), first);
    // Within 60 s a new process takes over.
    QTRY_VERIFY_WITH_TIMEOUT(CalcOffice::processId() != first, 60000);
    // kill with signal 0 only checks for the process; -1 shows the old one is gone.
    QCOMPARE(::kill(pid_t(first), 0), -1);
    click(*form, QStringLiteral("XpB2"));
    QCOMPARE(boxes.count(), 0);
    // 1 + 29 + 1 = 31 PDFs since init.
    QCOMPARE(newPdfs().size(), 31);
}

QTEST_MAIN(TestPrntForm)
#include "tst_prntform.moc"
