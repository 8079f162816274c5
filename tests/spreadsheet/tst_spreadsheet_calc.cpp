// The spreadsheet layer against a real headless LibreOffice: what the
// printing window and the register builder rely on. One office serves all
// cases, as it serves all prints of a program run.

#include "spreadsheet/calcoffice.h"
#include "spreadsheet/excelapplication.h"
#include "spreadsheet/officelockfile.h"
#include "spreadsheet/officeprocess.h"
#include "spreadsheet/spreadsheeterror.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include <csignal>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// SHA-256 of the whole file, used to prove a file unchanged; a file that cannot be opened yields
// an empty array.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString xmlText(const QString &text)
{
    // Escapes &, <, > and quotes so that cell text can be pasted into the XML below.
    return text.toHtmlEscaped();
}

// A two-sheet workbook source: the first sheet has a column of numbers in
// G9:G12 and a totals line in row 13, like the register templates.
QByteArray fodsSource()
{
    // Rows of the first sheet, built as XML text and inserted into the document template with arg.
    QString rows;
    const auto textCell = [](const QString &t) {
        return QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                              "</table:table-cell>")
            .arg(xmlText(t));
    };
    // Row 1: A1 holds the text that later tests read back to recognise the untouched template.
    rows += QStringLiteral("<table:table-row>%1</table:table-row>").arg(textCell("Первый лист"));
    // Seven repeated empty rows fill rows 2 to 8, so that the numbers start at row 9.
    rows += QStringLiteral("<table:table-row table:number-rows-repeated=\"7\"><table:table-cell/>"
                           "</table:table-row>");
    // Rows 9 to 12: six repeated empty cells cover A to F, then G holds 1, 2, 3 and 4, so G9:G12
    // sums to 10, G9+G10+G12 to 7, and the total plus G9 to 11, as the formula rows expect.
    for (int v = 1; v <= 4; ++v)
        rows += QStringLiteral("<table:table-row><table:table-cell table:number-columns-repeated=\"6\"/>"
                               "<table:table-cell office:value-type=\"float\" office:value=\"%1\">"
                               "<text:p>%1</text:p></table:table-cell></table:table-row>")
                    .arg(v);
    // Row 13 holds the totals label in A13, which the row-insertion test follows as it moves down.
    rows += QStringLiteral("<table:table-row>%1</table:table-row>").arg(textCell("ИТОГО"));
    // A flat single-file OpenDocument spreadsheet with two sheets; the second sheet's only cell
    // lets the print test prove that every sheet reaches the PDF.
    const QString xml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
            "<office:body><office:spreadsheet>"
            "<table:table table:name=\"Лист1\">%1</table:table>"
            "<table:table table:name=\"Лист2\"><table:table-row>%2</table:table-row></table:table>"
            "</office:spreadsheet></office:body></office:document>\n")
            .arg(rows, textCell("Второй лист"));
    return xml.toUtf8();
}

QString pdfText(const QString &pdf)
{
    // pdftotext with -layout writes the text of the PDF to standard output ("-").
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Bounded at 30 seconds; a timeout gives an empty text, so the callers' contains checks fail
    // instead of hanging.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfsIn(const QString &dir)
{
    // File names only, sorted by name; callers subtract an earlier listing to find the files one
    // action added.
    return QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

int modeOf(const QString &path)
{
    struct stat info = {};
    // The permission bits with setuid, setgid and sticky (07777), so 0600 must match exactly; a
    // failed stat gives -1, which matches no mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

bool processGone(qint64 pid)
{
    // An unreadable /proc entry counts as gone: the process no longer exists.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // A zombie has ended; only its parent has not collected it yet.
    const QByteArray s = stat.readAll();
    // The state letter follows ") " after the command name, which is in parentheses and may itself
    // contain ')', hence the last one; for "12 (x) Z 1" the close is at index 5 and index 7 holds
    // Z.
    const int close = s.lastIndexOf(')');
    return close > 0 && s.mid(close + 2, 1) == "Z";
}

// Pids of every process whose command line contains text, found by scanning the numeric entries of
// /proc.
QList<qint64> processesMentioning(const QString &text)
{
    QList<qint64> found;
    // The command line is raw NUL-separated bytes, so the text is encoded the way file names are
    // before the search.
    const QByteArray needle = QFile::encodeName(text);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // Processes that end or deny reading between the listing and the open are skipped.
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle))
            found << pid;
    }
    return found;
}

// Waits for something that happens outside our control; bounded, so a
// fault fails the test instead of hanging it.
template <typename F>
bool eventually(F condition, int timeoutMs = 10000)
{
    // Polls every 20 ms: the default 10000 gives 500 tries. A last check after the final sleep
    // lets a condition that turns true at the deadline still count, and a timeout under 20 gives a
    // single check.
    for (int i = 0; i < timeoutMs / 20; ++i) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}

} // namespace

// Drives the spreadsheet layer through its Excel-like classes against templates that initTestCase
// builds. All cases share one temporary folder, one PDF folder and the hand-over record in
// m_shown. Many cases open a template, SaveAs a numbered working copy, change it, and reopen that
// copy in a second instance to check what reached the file.
class TestSpreadsheetCalc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void saveAsLeavesTemplateUntouched_data();
    void saveAsLeavesTemplateUntouched();
    void cellValues_data();
    void cellValues();
    void blockOfValues();
    void formulas_data();
    void formulas();
    void refusesBrokenFormula();
    void rowHeightAndColumnWidth_data();
    void rowHeightAndColumnWidth();
    void pictureIsAnchoredAtSelectedCell();
    void pasteWithoutPicture();
    void insertedRowsPushRowsDown_data();
    void insertedRowsPushRowsDown();
    void printsEverySheetToPdf();
    void printFileNames_data();
    void printFileNames();
    void printFoldersAreTheOwnersAlone();
    void printWithoutPrinterFails();
    void quitDiscardsWithoutQuestion();
    void instancesShareOneOffice();
    void visibleWorkbookIsHandedToClerk_data();
    void visibleWorkbookIsHandedToClerk();
    void failedActionIsNeverShown_data();
    void failedActionIsNeverShown();
    void openErrors_data();
    void openErrors();
    void copyOpensDespiteLock();
    void staleLockIsCleared();
    void officeEndsWithProgram_data();
    void officeEndsWithProgram();
    void deadOfficeIsReplaced();
    void replacedOfficesLeaveNothingBehind();
    void visibleOfficeOutlivesProgram();

private:
    // Templates live in their own subfolder, apart from working copies and PDFs.
    QString templatePath(const QString &name) const { return m_dir.filePath("templates/" + name); }
    QString workingCopy();
    void writeLock(const QString &document, const QString &profileUrl);

    // Holds templates, working copies and print folders; removed with the test object.
    QTemporaryDir m_dir;
    // Print target that initTestCase sets; tests that change it put it back before they end.
    QString m_pdfDir;
    // Files the hand-over handler received; init empties it before each case and each data row.
    QStringList m_shown;
    // Counter behind workingCopy, so every copy in the run gets its own name.
    int m_copies = 0;
};

void TestSpreadsheetCalc::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath("templates")));
    m_pdfDir = m_dir.filePath("pdf");
    // Set before any print, so PrintOut writes PDFs here and no print job reaches a printer.
    CalcOffice::setPrintToPdfDirectory(m_pdfDir);
    // The handler captures this, so cleanupTestCase clears it before the object goes away.
    CalcOffice::setHandOverHandler([this](const QStringList &files) { m_shown += files; });

    const QString source = m_dir.filePath("source.fods");
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(fodsSource());
    f.close();
    // The test templates are made through the layer itself.
    for (const QString name : {"Конверт 1.xls", "уведомление 2.xls"}) {
        ExcelApplication excel;
        ExcelWorkbook book = excel.Workbooks().Open(source);
        book.SaveAs(templatePath(name));
        excel.Quit();
        // A non-empty file proves SaveAs wrote the template before any case uses it.
        QVERIFY(QFileInfo(templatePath(name)).size() > 0);
    }
}

void TestSpreadsheetCalc::cleanupTestCase()
{
    CalcOffice::setHandOverHandler(nullptr);
}

void TestSpreadsheetCalc::init()
{
    // Qt calls init before every data row, so each row sees only its own hand-overs.
    m_shown.clear();
}

QString TestSpreadsheetCalc::workingCopy()
{
    // Pre-increment: the first copy is tovra_znp_1.xls, the next tovra_znp_2.xls.
    return m_dir.filePath(QStringLiteral("tovra_znp_%1.xls").arg(++m_copies));
}

void TestSpreadsheetCalc::writeLock(const QString &document, const QString &profileUrl)
{
    // A lock entry in the office's own format: comma-separated name, login, host, time and profile
    // URL, ended by ';'. openErrors expects its name, host and time in the message, and the
    // profile URL is what makes a lock held (m_dir, which exists) or stale (a folder never
    // created).
    QFile lock(OfficeLockFile::lockPathFor(document));
    QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.write(QStringLiteral("Иванова М.,clerk,pc12,09.12.2026 10:15,%1;").arg(profileUrl).toUtf8());
}

void TestSpreadsheetCalc::saveAsLeavesTemplateUntouched_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("envelope") << "Конверт 1.xls";
    QTest::newRow("notification back") << "уведомление 2.xls";
}

void TestSpreadsheetCalc::saveAsLeavesTemplateUntouched()
{
    QFETCH(QString, name);
    const QString path = templatePath(name);
    // Content hash and modification time are both taken, so a rewrite of identical bytes would
    // still show.
    const QByteArray before = fileHash(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    const QString copy = workingCopy();
    {
        ExcelApplication excel;
        ExcelWorkbook book = excel.Workbooks().Open(path);
        QVERIFY2(!QFile::exists(OfficeLockFile::lockPathFor(path)), "the template is never locked");
        book.SaveAs(copy);
        QCOMPARE(book.FullName(), copy);
        // The cell is filled after the save and never saved, so it must reach neither file.
        book.Worksheets(1).Range("A1").setValue("Иванов Иван Иванович");
        // Alerts off before Quit, since the workbook now has unsaved changes.
        excel.setDisplayAlerts(false);
        excel.Quit();
    }
    QCOMPARE(fileHash(path), before);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QVERIFY(!QFile::exists(OfficeLockFile::lockPathFor(path)));
    QVERIFY(!QFile::exists(OfficeLockFile::lockPathFor(copy)));

    // An Excel 97 file (OLE compound document), holding the template's
    // content: the filling came after the save and was never written.
    QFile written(copy);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.read(4), QByteArray("\xD0\xCF\x11\xE0", 4));
    ExcelApplication check;
    // A1 still holds the source text, so the copy holds the template content and not the later
    // filling.
    QCOMPARE(check.Workbooks().Open(copy).Worksheets(1).Range("A1").Value(), QVariant("Первый лист"));
    check.Quit();
}

void TestSpreadsheetCalc::cellValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("text") << QVariant("Иванов Иван Иванович") << QVariant("Иванов Иван Иванович");
    // Digit strings stay text, so a leading zero of a postal index is not lost.
    QTest::newRow("postal index keeps leading zeros") << QVariant("00123") << QVariant("00123");
    QTest::newRow("digits stay text") << QVariant("123456") << QVariant("123456");
    QTest::newRow("formula-looking text stays text") << QVariant("=1+2") << QVariant("=1+2");
    QTest::newRow("reference in brackets") << QVariant("[Дело 2-15/2026 исх 17]")
                                           << QVariant("[Дело 2-15/2026 исх 17]");
    QTest::newRow("weight in kilograms") << QVariant(0.02) << QVariant(0.02);
    QTest::newRow("whole number") << QVariant(7) << QVariant(7.0);
    QTest::newRow("largest outgoing number") << QVariant(2147483647) << QVariant(2147483647.0);
    QTest::newRow("negative") << QVariant(-12.5) << QVariant(-12.5);
    // Empty text clears the cell: it reads back as an invalid variant, like a null.
    QTest::newRow("empty text") << QVariant("") << QVariant();
    QTest::newRow("null clears") << QVariant() << QVariant();
}

void TestSpreadsheetCalc::cellValues()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    const QString copy = workingCopy();
    {
        ExcelApplication excel;
        ExcelWorkbook book = excel.Workbooks().Open(templatePath("Конверт 1.xls"));
        book.SaveAs(copy);
        ExcelRange cell = book.Worksheets(1).Range("A1"); // holds text before
        cell.setValue(value);
        // The value comparison alone may take numbers of different types as equal; the type check
        // pins that every number comes back as double and a cleared cell as an invalid variant.
        QCOMPARE(cell.Value(), expected);
        QCOMPARE(cell.Value().metaType(), expected.metaType());
        book.Save();
        excel.Quit();
    }
    // What the clerk and the printer see is the .xls, so check it there too.
    ExcelApplication reread;
    // Read through a fresh instance, so the .xls round trip is checked and not the live document.
    const QVariant stored = reread.Workbooks().Open(copy).Worksheets(1).Range("A1").Value();
    QCOMPARE(stored, expected);
    QCOMPARE(stored.metaType(), expected.metaType());
    reread.Quit();
}

// What a block writes is read back from the register builder's workbooks;
// here only that a block must fit its range exactly, or nothing is written.
void TestSpreadsheetCalc::blockOfValues()
{
    ExcelApplication excel;
    ExcelWorkbook book = excel.Workbooks().Open(templatePath("Конверт 1.xls"));
    book.SaveAs(workingCopy());
    ExcelWorksheet sheet = book.Worksheets(1);
    // A 2 × 2 block, with a null in its last cell.
    const QList<QVariantList> rows{{1, QString("12-3")}, {0.0205, QVariant()}};
    // E9:F11 has three rows for two, and E9:E10 below has one column for two; both are refused.
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, sheet.Range("E9:F11").setValues(rows));
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, sheet.Range("E9:E10").setValues(rows));
    // E9 still empty after the refusals: a refused block writes nothing at all.
    QCOMPARE(sheet.Range("E9").Value(), QVariant());
    sheet.Range("E9:F10").setValues(rows);
    // After a fitting write the text 12-3 stays text and is not read as a date or a subtraction.
    QCOMPARE(sheet.Range("F9").Value(), QVariant("12-3"));
    excel.Quit();
}

void TestSpreadsheetCalc::formulas_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QVariant>("result");
    // G13 totals 1+2+3+4 = 10; H9 takes G9, G10 and G12: 1+2+4 = 7; E14 adds G9 again: 10+1 = 11.
    QTest::newRow("register column total") << "G13" << "=SUM(G9:G12)" << QVariant(10.0);
    QTest::newRow("comma between arguments") << "H9" << "=SUM(G9:G10,G12)" << QVariant(7.0);
    QTest::newRow("text result") << "H10" << "=IF(G9>0,\"да\",\"нет\")" << QVariant("да");
    QTest::newRow("grand total over totals row") << "E14" << "=SUM(G9:G12)+G9" << QVariant(11.0);
}

void TestSpreadsheetCalc::formulas()
{
    QFETCH(QString, cell);
    QFETCH(QString, formula);
    QFETCH(QVariant, result);
    ExcelApplication excel;
    // The template itself is opened and never saved, so the formulas reach no file.
    ExcelWorksheet sheet = excel.Workbooks().Open(templatePath("Конверт 1.xls")).Worksheets(1);
    sheet.Range(cell).setFormula(formula);
    // The formula reads back exactly as written, in English function names with commas.
    QCOMPARE(sheet.Range(cell).Formula(), formula);
    QCOMPARE(sheet.Range(cell).Value(), result);
    // A cell without a formula gives its content as Excel does.
    QCOMPARE(sheet.Range("A1").Formula(), QStringLiteral("Первый лист"));
    excel.Quit();
}

void TestSpreadsheetCalc::refusesBrokenFormula()
{
    ExcelApplication excel;
    ExcelWorksheet sheet = excel.Workbooks().Open(templatePath("Конверт 1.xls")).Worksheets(1);
    // A dangling operator, an extra parenthesis, a Russian function name and a semicolon
    // separator: only the English syntax with commas is accepted.
    for (const QString formula : {"=G9+", "=SUM(G9:G12))", "=СУММ(G9:G12)", "=SUM(G9;G12)"}) {
        try {
            sheet.Range("H9").setFormula(formula);
            QFAIL(qPrintable("accepted " + formula));
        } catch (const SpreadsheetError &e) {
            // The message quotes the rejected formula as the clerk would see it.
            QCOMPARE(e.message(), QStringLiteral("Ошибка в формуле «%1».").arg(formula));
        }
    }
    // A calculation error is a result, not a refusal.
    sheet.Range("H9").setFormula("=1/0");
    QCOMPARE(sheet.Range("H9").Value(), QVariant("Err:532"));
    excel.Quit();
}

void TestSpreadsheetCalc::rowHeightAndColumnWidth_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("width");
    QTest::newRow("notification moved down and right") << "A1" << 295.0 << 71.0;
    QTest::newRow("narrow column, low row") << "C5" << 9.75 << 2.5;
    QTest::newRow("block sets every row and column") << "B2:C3" << 30.0 << 12.0;
}

void TestSpreadsheetCalc::rowHeightAndColumnWidth()
{
    QFETCH(QString, cell);
    QFETCH(double, height);
    QFETCH(double, width);
    const QString copy = workingCopy();
    {
        ExcelApplication excel;
        ExcelWorkbook book = excel.Workbooks().Open(templatePath("уведомление 2.xls"));
        book.SaveAs(copy);
        ExcelWorksheet sheet = book.Worksheets(1);
        // A20 and Z1 lie outside every tested range; their sizes must stay as they were.
        const double otherHeight = sheet.Range("A20").RowHeight();
        const double otherWidth = sheet.Range("Z1").ColumnWidth();
        sheet.Range(cell).setRowHeight(height);
        sheet.Range(cell).setColumnWidth(width);
        // The last cell of the range: "B2:C3" gives "C3", and a single cell such as "A1", having
        // no colon, stays itself.
        const ExcelRange last = sheet.Range(cell.section(':', -1));
        QCOMPARE(sheet.Range(cell).RowHeight(), height);
        QCOMPARE(sheet.Range(cell).ColumnWidth(), width);
        QCOMPARE(last.RowHeight(), height);
        QCOMPARE(last.ColumnWidth(), width);
        QCOMPARE(sheet.Range("A20").RowHeight(), otherHeight);
        QCOMPARE(sheet.Range("Z1").ColumnWidth(), otherWidth);
        book.Save();
        excel.Quit();
    }
    // Through the .xls, which stores Excel's units: the conversion must
    // agree with the office's own.
    ExcelApplication reread;
    ExcelWorksheet sheet = reread.Workbooks().Open(copy).Worksheets(1);
    // Through the .xls the sizes are converted to the file's units and back, so 0.05 of drift is
    // allowed.
    QVERIFY2(qAbs(sheet.Range(cell).RowHeight() - height) <= 0.05,
             qPrintable(QString::number(sheet.Range(cell).RowHeight())));
    QVERIFY2(qAbs(sheet.Range(cell).ColumnWidth() - width) <= 0.05,
             qPrintable(QString::number(sheet.Range(cell).ColumnWidth())));
    reread.Quit();
}

void TestSpreadsheetCalc::pictureIsAnchoredAtSelectedCell()
{
    // A barcode-like picture: 30 black bars, 3 pixels wide every 6 pixels from x = 10 to 184.
    QImage barcode(200, 60, QImage::Format_RGB32);
    barcode.fill(Qt::white);
    QPainter painter(&barcode);
    for (int x = 10; x < 190; x += 6)
        painter.fillRect(x, 5, 3, 50, Qt::black);
    painter.end();
    // The clipboard needs a GUI application, hence QTEST_MAIN at the end of this file.
    QGuiApplication::clipboard()->setImage(barcode);

    const QString copy = workingCopy();
    {
        ExcelApplication excel;
        ExcelWorkbook book = excel.Workbooks().Open(templatePath("Конверт 1.xls"));
        book.SaveAs(copy);
        ExcelWorksheet sheet = book.Worksheets(1);
        // Paste puts the picture at the selected cell, so the selection must come first.
        sheet.Range("B13").Select();
        sheet.Paste();
        QList<ExcelShape> shapes = sheet.Shapes();
        // Exactly one shape: the paste must not add duplicates.
        QCOMPARE(shapes.size(), 1);
        QCOMPARE(shapes.at(0).TopLeftCell().Address(), QStringLiteral("$B$13"));
        // 200 × 60 pixels at 96 dpi.
        QVERIFY(qAbs(shapes.at(0).Width() - 150.0) < 1.0);
        // 60 pixels × 72/96 = 45 points, as 200 pixels give 150.
        QVERIFY(qAbs(shapes.at(0).Height() - 45.0) < 1.0);
        // Anchored to the cell, it moves down with it.
        sheet.Rows("9:9").EntireRow().Insert();
        QCOMPARE(sheet.Shapes().at(0).TopLeftCell().Address(), QStringLiteral("$B$14"));
        book.Save();
        excel.Quit();
    }
    ExcelApplication reread;
    const QList<ExcelShape> stored = reread.Workbooks().Open(copy).Worksheets(1).Shapes();
    // The shape and its anchor survive the save and reopen.
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.at(0).TopLeftCell().Address(), QStringLiteral("$B$14"));
    reread.Quit();
}

void TestSpreadsheetCalc::pasteWithoutPicture()
{
    // Text on the clipboard is not a picture, and the paste must refuse it.
    QGuiApplication::clipboard()->setText("не рисунок");
    ExcelApplication excel;
    ExcelWorksheet sheet = excel.Workbooks().Open(templatePath("Конверт 1.xls")).Worksheets(1);
    sheet.Range("B13").Select();
    try {
        sheet.Paste();
        QFAIL("pasted text as a picture");
    } catch (const SpreadsheetError &e) {
        QCOMPARE(e.message(), QStringLiteral("В буфере обмена нет рисунка для вставки."));
    }
    // The refused paste leaves no shape behind.
    QCOMPARE(sheet.Shapes().size(), 0);
    excel.Quit();
}

void TestSpreadsheetCalc::insertedRowsPushRowsDown_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("totalCell");
    QTest::addColumn<QString>("totalFormula");
    QTest::addColumn<bool>("lookFromBelow");
    // As the register builder does for n letters: n − 1 single insertions at row 9.
    QTest::newRow("one letter, nothing inserted") << "9:9" << 0 << 0 << "G13" << "=SUM(G9:G12)" << false;
    QTest::newRow("three letters") << "9:9" << 2 << 2 << "G15" << "=SUM(G11:G14)" << false;
    QTest::newRow("two rows at once") << "9:10" << 1 << 2 << "G15" << "=SUM(G11:G14)" << false;
    // The row pushed down keeps its value; under an empty one the office
    // inserts below it.
    QTest::newRow("look of a row with a value") << "9:9" << 2 << 2 << "G15" << "=SUM(G11:G14)" << true;
    // Inserting at 8:9 puts two rows above row 9, so its value still ends in G11 and the total in
    // G15.
    QTest::newRow("look of an empty row") << "8:9" << 1 << 2 << "G15" << "=SUM(G11:G14)" << true;
}

void TestSpreadsheetCalc::insertedRowsPushRowsDown()
{
    QFETCH(QString, rows);
    QFETCH(int, times);
    QFETCH(int, shift);
    QFETCH(QString, totalCell);
    ExcelApplication excel;
    ExcelWorksheet sheet = excel.Workbooks().Open(templatePath("Конверт 1.xls")).Worksheets(1);
    // The total is set before the insertions, so the test checks that its references move with the
    // rows.
    sheet.Range("G13").setFormula("=SUM(G9:G12)");
    QFETCH(bool, lookFromBelow);
    for (int i = 0; i < times; ++i)
        lookFromBelow ? sheet.Rows(rows).EntireRow().Insert(ExcelRange::xlFormatFromRightOrBelow)
                      : sheet.Rows(rows).EntireRow().Insert();
    // With three letters, shift 2: the totals label moves from A13 to A15 and the first value from
    // G9 to G11.
    QCOMPARE(sheet.Range(QStringLiteral("A%1").arg(13 + shift)).Value(), QVariant("ИТОГО"));
    QCOMPARE(sheet.Range(QStringLiteral("G%1").arg(9 + shift)).Value(), QVariant(1.0));
    if (shift > 0)
        QCOMPARE(sheet.Range("G9").Value(), QVariant());
    QTEST(sheet.Range(totalCell).Formula(), "totalFormula");
    // The moved formula must still total 10.
    QCOMPARE(sheet.Range(totalCell).Value(), QVariant(10.0));
    excel.Quit();
}

void TestSpreadsheetCalc::printsEverySheetToPdf()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // The PDF folder is shared by every case, so only files added by this case are counted.
    const QStringList before = pdfsIn(m_pdfDir);
    ExcelApplication excel;
    ExcelWorkbook book = excel.Workbooks().Open(templatePath("уведомление 2.xls"));
    book.SaveAs(workingCopy());
    ExcelWorksheet sheet = book.Worksheets(1);
    sheet.Range("D4").setValue("09.12.2026 (з/ув)");
    sheet.Range("L28").setValue("Украина, Киевская обл., г. Киев, ул. Крещатик, д. 1");
    book.PrintOut();
    // The same title twice must give two distinct files and not overwrite the first.
    book.PrintOut(); // printing again makes another file
    // Alerts off, since the filled workbook is never saved.
    excel.setDisplayAlerts(false);
    excel.Quit();

    QStringList added = pdfsIn(m_pdfDir);
    for (const QString &old : before)
        added.removeAll(old);
    QCOMPARE(added.size(), 2);
    const QString text = pdfText(QDir(m_pdfDir).filePath(added.first()));
    QVERIFY2(text.contains("09.12.2026 (з/ув)"), qPrintable(text));
    QVERIFY(text.contains("Украина, Киевская обл., г. Киев, ул. Крещатик, д. 1"));
    // Text from the second sheet proves the whole workbook was printed, not only the first sheet.
    QVERIFY2(text.contains("Первый лист") && text.contains("Второй лист"), "both sheets printed");
}

void TestSpreadsheetCalc::printFileNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("what and whom") << "конверт - Петренко И.С." << "конверт - Петренко И.С.";
    // With no title the workbook's file name without its extension is used.
    QTest::newRow("no title: the workbook's") << "" << "Конверт 1";
    // Path separators and line breaks become spaces, and the trailing ones are dropped.
    QTest::newRow("separators, line breaks") << "конверт - ООО Рога/Копыта\r\n" << "конверт - ООО Рога Копыта";
    QTest::newRow("dots that would hide it") << "..конверт" << "конверт";
    // When nothing usable remains, the name falls back to printout.
    QTest::newRow("nothing a name holds") << "/\t/" << "printout";
    // 150 × U+0416, 2 UTF-8 bytes each, makes 300 bytes; cut to 200 bytes that is 100 letters,
    // never half a letter.
    QTest::newRow("300 bytes cut to 200") << QString(150, QChar(0x0416)) << QString(100, QChar(0x0416));
}

// Named after the title, a number keeping names unique, and readable by
// their owner only whatever the umask.
void TestSpreadsheetCalc::printFileNames()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    const QStringList before = pdfsIn(m_pdfDir);
    // With umask 0 a file created with default permissions would show 0666, so the 0600 below must
    // come from the layer itself.
    const mode_t umaskBefore = ::umask(0);
    // The guard restores the umask even when a QCOMPARE returns early.
    auto restore = qScopeGuard([&] { ::umask(umaskBefore); });
    ExcelApplication excel;
    ExcelWorkbook book = excel.Workbooks().Open(templatePath("Конверт 1.xls"));
    book.PrintOut(title);
    book.PrintOut(title);
    excel.Quit();

    QStringList added = pdfsIn(m_pdfDir);
    for (const QString &old : before)
        added.removeAll(old);
    QCOMPARE(added.size(), 2);
    // The title, " - ", four digits and ".pdf", anchored at both ends; escaping keeps dots and
    // slashes in the title literal.
    const QRegularExpression name(QRegularExpression::anchoredPattern(QRegularExpression::escape(expected)
                                                                      + QStringLiteral(" - \\d{4}\\.pdf")));
    for (const QString &file : added) {
        QVERIFY2(name.match(file).hasMatch(), qPrintable(file));
        QCOMPARE(modeOf(QDir(m_pdfDir).filePath(file)), 0600);
    }
}

// A folder made for print files is its owner's alone, each level of it; one
// the clerk set up is left as it is.
void TestSpreadsheetCalc::printFoldersAreTheOwnersAlone()
{
    QVERIFY(QDir().mkpath(m_dir.filePath("shared")));
    // A folder set up beforehand with 0755, to show that an existing folder's mode is left as it
    // is.
    QVERIFY(::chmod(QFile::encodeName(m_dir.filePath("shared")).constData(), 0755) == 0);
    const mode_t umaskBefore = ::umask(0);
    // Restores both the umask and the shared PDF folder, whatever fails in between.
    auto restore = qScopeGuard([&] {
        ::umask(umaskBefore);
        CalcOffice::setPrintToPdfDirectory(m_pdfDir);
    });
    // made/for/prints does not exist yet, so printing creates three levels; shared already exists.
    for (const char *folder : {"made/for/prints", "shared"}) {
        CalcOffice::setPrintToPdfDirectory(m_dir.filePath(folder));
        ExcelApplication excel;
        excel.Workbooks().Open(templatePath("Конверт 1.xls")).PrintOut();
        excel.Quit();
        QCOMPARE(pdfsIn(m_dir.filePath(folder)).size(), 1);
    }
    // Each created level, not only the last one, is private to its owner.
    for (const char *level : {"made", "made/for", "made/for/prints"})
        QCOMPARE(modeOf(m_dir.filePath(level)), 0700);
    QCOMPARE(modeOf(m_dir.filePath("shared")), 0755);
}

void TestSpreadsheetCalc::printWithoutPrinterFails()
{
    // Skipped where a print server socket exists, since the default printer there may accept the
    // job.
    if (QFileInfo::exists("/run/cups/cups.sock") || QFileInfo::exists("/var/run/cups/cups.sock"))
        QSKIP("a print server runs here; the default printer may be real");
    if (!qEnvironmentVariableIsEmpty("COURTMAIL_PRINT_TO_PDF_DIR"))
        QSKIP("printing to PDF is forced by the environment");
    // An empty folder turns printing to PDF off, so PrintOut goes to the default printer.
    CalcOffice::setPrintToPdfDirectory(QString());
    // The guard puts the PDF folder back if a check returns early.
    auto restore = qScopeGuard([this] { CalcOffice::setPrintToPdfDirectory(m_pdfDir); });
    {
        ExcelApplication excel;
        ExcelWorkbook book = excel.Workbooks().Open(templatePath("Конверт 1.xls"));
        try {
            book.PrintOut();
            QFAIL("printed without a printer");
        } catch (const SpreadsheetError &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Не удалось напечатать книгу на принтере по умолчанию.\n"
                                    "Принтер по умолчанию не настроен или не принял задание печати."));
        }
        excel.Quit();
    }
    // The failure leaves the program able to print again.
    CalcOffice::setPrintToPdfDirectory(m_pdfDir);
    ExcelApplication next;
    // A successful print after the failure shows that the failure left nothing broken.
    next.Workbooks().Open(templatePath("Конверт 1.xls")).PrintOut();
    next.Quit();
}

void TestSpreadsheetCalc::quitDiscardsWithoutQuestion()
{
    const QString copy = workingCopy();
    ExcelApplication excel;
    ExcelWorkbook book = excel.Workbooks().Open(templatePath("Конверт 1.xls"));
    book.SaveAs(copy);
    const QByteArray saved = fileHash(copy);
    book.Worksheets(1).Range("H9").setValue("не сохранять");
    // The filled cell makes the workbook dirty before Quit.
    QVERIFY(!book.Saved());
    excel.setDisplayAlerts(false);
    excel.Quit();

    // Quit closes every workbook of this instance.
    QCOMPARE(excel.Workbooks().Count(), 0);
    try {
        // A workbook handle kept past Quit must refuse use, naming its file.
        book.Worksheets(1);
        QFAIL("closed workbook still answered");
    } catch (const SpreadsheetError &e) {
        QCOMPARE(e.message(), QStringLiteral("Книга «%1» уже закрыта.").arg(QFileInfo(copy).fileName()));
    }
    // The change after the save was discarded, with no question asked.
    QCOMPARE(fileHash(copy), saved);
    QVERIFY(!QFile::exists(OfficeLockFile::lockPathFor(copy)));
    // A quit instance cannot open another workbook.
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, excel.Workbooks().Open(copy));
}

void TestSpreadsheetCalc::instancesShareOneOffice()
{
    ExcelApplication first;
    ExcelWorkbook a = first.Workbooks().Open(templatePath("Конверт 1.xls"));
    // Pid of the one office process that every instance shares.
    const qint64 office = CalcOffice::processId();
    QVERIFY(office > 0);
    {
        ExcelApplication second;
        ExcelWorkbook b = second.Workbooks().Open(templatePath("Конверт 1.xls"));
        QCOMPARE(CalcOffice::processId(), office);
        // One file, two instances, two workbooks.
        b.Worksheets(1).Range("A1").setValue("второй");
        // The same file opened by two instances gives two separate workbooks: the change in the
        // second does not reach the first.
        QCOMPARE(a.Worksheets(1).Range("A1").Value(), QVariant("Первый лист"));
        second.Quit();
    }
    QCOMPARE(a.Worksheets(1).Range("A1").Value(), QVariant("Первый лист"));
    QCOMPARE(first.Workbooks().Count(), 1);
    first.Quit();
    // The office stays running after both instances quit.
    QCOMPARE(CalcOffice::processId(), office);
}

void TestSpreadsheetCalc::visibleWorkbookIsHandedToClerk_data()
{
    QTest::addColumn<bool>("workingCopy");
    QTest::addColumn<bool>("visibleFirst");
    // The notification front: the template itself, unchanged.
    QTest::newRow("template itself") << false << true;
    // Envelope with the edit box ticked: visible before the filling.
    QTest::newRow("filled copy, visible first") << true << true;
    // The register: made visible after the filling.
    QTest::newRow("filled copy, visible last") << true << false;
}

void TestSpreadsheetCalc::visibleWorkbookIsHandedToClerk()
{
    QFETCH(bool, workingCopy);
    QFETCH(bool, visibleFirst);
    const QString templ = templatePath("уведомление 2.xls");
    const QByteArray before = fileHash(templ);
    const QString copy = this->workingCopy();
    {
        ExcelApplication excel;
        // Hidden and without alerts until the case decides when to show it.
        excel.setVisible(false);
        excel.setDisplayAlerts(false);
        ExcelWorkbook book = excel.Workbooks().Open(templ);
        if (visibleFirst)
            excel.setVisible(true);
        if (workingCopy) {
            book.SaveAs(copy);
            book.Worksheets(1).Range("A3").setValue("от 09.12.2026");
        }
        // Visible at the end in every row; the instance then goes out of scope without Quit.
        excel.setVisible(true);
    } // let go
    // Exactly one file handed over: the template when it was shown untouched, otherwise the filled
    // copy.
    QCOMPARE(m_shown, QStringList{workingCopy ? copy : templ});
    QCOMPARE(fileHash(templ), before);
    // The file must be released before hand-over, so another office can open it for editing.
    QVERIFY2(!QFile::exists(OfficeLockFile::lockPathFor(m_shown.at(0))),
             "our office let go of the file");
    if (workingCopy) {
        // The filling was saved before the hand-over, so the handed copy holds it.
        ExcelApplication check;
        QCOMPARE(check.Workbooks().Open(copy).Worksheets(1).Range("A3").Value(),
                 QVariant("от 09.12.2026"));
        check.Quit();
    }
}

void TestSpreadsheetCalc::failedActionIsNeverShown_data()
{
    QTest::addColumn<bool>("throwOther");
    QTest::newRow("a step of ours failed") << false;
    QTest::newRow("the caller threw") << true;
}

void TestSpreadsheetCalc::failedActionIsNeverShown()
{
    QFETCH(bool, throwOther);
    const QString copy = workingCopy();
    try {
        ExcelApplication excel;
        // Visible from the start: only the failure must keep the workbook from being handed over.
        excel.setVisible(true);
        ExcelWorkbook book = excel.Workbooks().Open(templatePath("Конверт 1.xls"));
        book.SaveAs(copy);
        book.Worksheets(1).Range("H9").setValue("наполовину");
        if (throwOther)
            throw std::runtime_error("barcode library missing");
        try {
            // H0 is not a valid cell, so this write fails; the error is caught and the instance
            // ends normally with a failed step behind it.
            book.Worksheets(1).Range("H0").setValue("x");
        } catch (const SpreadsheetError &) {
            // Shown by the caller; the instance still goes out of scope normally.
        }
    } catch (const std::runtime_error &) {
    }
    // Neither way of ending after a failure hands a file to the clerk.
    QVERIFY(m_shown.isEmpty());
    QVERIFY2(!QFile::exists(OfficeLockFile::lockPathFor(copy)), "nothing left open");
}

void TestSpreadsheetCalc::openErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "Конверт 9.xls" << false
                                  << "Не найден файл книги «%1».";
    // An empty name makes openErrors try the templates folder itself.
    QTest::newRow("a folder") << "" << false << "«%1» — не файл книги.";
    QTest::newRow("open elsewhere for editing")
        << "уведомление 2.xls" << true
        << "Файл «уведомление 2.xls» уже открыт для редактирования: Иванова М. на компьютере pc12 "
           "с 09.12.2026 10:15.";
}

void TestSpreadsheetCalc::openErrors()
{
    QFETCH(QString, file);
    QFETCH(bool, locked);
    QFETCH(QString, message);
    const QString path = file.isEmpty() ? m_dir.filePath("templates") : templatePath(file);
    if (locked)
        writeLock(path, QUrl::fromLocalFile(m_dir.path()).toString());
    // Removal runs even when no lock was written; removing a missing file just returns false.
    auto unlock = qScopeGuard([&] { QFile::remove(OfficeLockFile::lockPathFor(path)); });
    ExcelApplication excel;
    try {
        // Only the editing open is expected to honour a lock; copyOpensDespiteLock opens the same
        // file without it.
        excel.Workbooks().Open(path, ExcelWorkbooks::OpenForEditing);
        QFAIL("opened");
    } catch (const SpreadsheetError &e) {
        // Messages with %1 quote the full path; the lock message is fixed text built from the
        // lock's fields.
        QCOMPARE(e.message(), message.contains("%1") ? message.arg(path) : message);
    }
    // A failed open leaves no workbook counted.
    QCOMPARE(excel.Workbooks().Count(), 0);
}

void TestSpreadsheetCalc::copyOpensDespiteLock()
{
    // Printing must work while the clerk has the template open for editing.
    const QString path = templatePath("уведомление 2.xls");
    writeLock(path, QUrl::fromLocalFile(m_dir.path()).toString());
    auto unlock = qScopeGuard([&] { QFile::remove(OfficeLockFile::lockPathFor(path)); });
    // The lock belongs to someone else and must not be rewritten or removed.
    const QByteArray lockBefore = fileHash(OfficeLockFile::lockPathFor(path));
    ExcelApplication excel;
    ExcelWorkbook book = excel.Workbooks().Open(path);
    QCOMPARE(book.Worksheets(1).Range("A1").Value(), QVariant("Первый лист"));
    excel.Quit();
    // Opening without editing left the other user's lock exactly as it was.
    QCOMPARE(fileHash(OfficeLockFile::lockPathFor(path)), lockBefore);
}

void TestSpreadsheetCalc::staleLockIsCleared()
{
    const QString path = m_dir.filePath("tovra_znp_stale.xls");
    // A copy of its own, so the template is never locked or saved.
    QVERIFY(QFile::copy(templatePath("Конверт 1.xls"), path));
    // The lock names a profile folder that was never created.
    writeLock(path, QUrl::fromLocalFile(m_dir.filePath("crashed-office-profile")).toString());
    ExcelApplication excel;
    // The editing open proceeds despite the lock.
    ExcelWorkbook book = excel.Workbooks().Open(path, ExcelWorkbooks::OpenForEditing);
    book.Worksheets(1).Range("A2").setValue("сохранено");
    book.Save();
    excel.Quit();
    // After the save and Quit no lock remains, neither the old one nor one of our own.
    QVERIFY(!QFile::exists(OfficeLockFile::lockPathFor(path)));
    ExcelApplication check;
    // The save reached the file.
    QCOMPARE(check.Workbooks().Open(path).Worksheets(1).Range("A2").Value(), QVariant("сохранено"));
    check.Quit();
}

void TestSpreadsheetCalc::officeEndsWithProgram_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("program exits") << "exit";
    QTest::newRow("program crashes") << "crash";
}

void TestSpreadsheetCalc::officeEndsWithProgram()
{
    QFETCH(QString, mode);
    const QString pdfDir = m_dir.filePath("child-" + mode);
    QProcess child;
    // SPREADSHEET_CHILD is the helper program; it gets the mode, a template and its own PDF
    // folder.
    child.start(QStringLiteral(SPREADSHEET_CHILD), {mode, templatePath("Конверт 1.xls"), pdfDir});
    // Two minutes, covering an office start and one print.
    QVERIFY(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(!out.contains("ERROR"), qPrintable(out));
    // The child prints lines such as "PID 4321"; the text after the prefix up to the line end is
    // read, so that line gives 4321.
    const qint64 office = out.section("PID ", 1).section('\n', 0, 0).toLongLong();
    const QString profile = out.section("PROFILE ", 1).section('\n', 0, 0);
    QVERIFY2(office > 0 && !profile.isEmpty(), qPrintable(out));
    // The child's print went through before it ended.
    QCOMPARE(pdfsIn(pdfDir).size(), 1);

    // Whether the program exits or crashes, its office must not outlive it.
    QVERIFY2(eventually([&] { return processGone(office); }), "office outlived the program");
    // No helper process of that office may keep using the profile either.
    QVERIFY2(eventually([&] { return processesMentioning(profile).isEmpty(); }),
             "a process still uses the program's office profile");
    if (mode == "exit") {
        QVERIFY2(!QFileInfo::exists(profile), "profile removed at exit");
    } else {
        // Left by the crash; the next program run clears it.
        QVERIFY(QFileInfo::exists(profile));
        // What the next program run does to a profile left by a crash.
        OfficeProcess::removeStaleProfiles();
        QVERIFY(!QFileInfo::exists(profile));
    }
}

void TestSpreadsheetCalc::deadOfficeIsReplaced()
{
    ExcelApplication excel;
    ExcelWorkbook book = excel.Workbooks().Open(templatePath("Конверт 1.xls"));
    const qint64 office = CalcOffice::processId();
    QVERIFY(office > 0);
    // SIGKILL cannot be caught, so the office gets no chance to clean up.
    QVERIFY(::kill(pid_t(office), SIGKILL) == 0);
    // Waits until the office is gone or the layer has already noticed and started another.
    QVERIFY(eventually([&] { return processGone(office) || CalcOffice::processId() != office; }));
    try {
        book.Worksheets(1).Range("A1").setValue("x");
        QFAIL("wrote into a dead office");
    } catch (const SpreadsheetError &e) {
        // The error names the office, so the clerk can tell what failed.
        QVERIFY2(e.message().contains("LibreOffice Calc"), qPrintable(e.message()));
    }
    // The next action starts a new office.
    ExcelApplication next;
    QCOMPARE(next.Workbooks().Open(templatePath("Конверт 1.xls")).Worksheets(1).Range("A1").Value(),
             QVariant("Первый лист"));
    // The new office has a different pid from the killed one.
    QVERIFY(CalcOffice::processId() != office);
    next.Quit();
}

// Every office of a run is reached through one UNO context: one made per
// office mapped the type registries again and kept them for good.
void TestSpreadsheetCalc::replacedOfficesLeaveNothingBehind()
{
    int mapped = 0;
    for (int office = 1; office <= 3; ++office) {
        // Shutdown forces each round to start a fresh office.
        CalcOffice::shutdown();
        ExcelApplication excel;
        excel.Workbooks().Open(templatePath("Конверт 1.xls"));
        excel.Quit();
        QFile maps("/proc/self/maps");
        QVERIFY(maps.open(QIODevice::ReadOnly));
        // Counts the lines of /proc/self/maps that map this type registry file.
        const int now = int(maps.readAll().count("/types/offapi.rdb"));
        // The first round sets the count; later rounds must match it, so it does not grow with
        // every office.
        QVERIFY(now > 0 && (office == 1 || now == mapped));
        mapped = now;
    }
}

void TestSpreadsheetCalc::visibleOfficeOutlivesProgram()
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    QProcess server;
    // -displayfd 1 makes Xvfb write its display number to standard output once it is ready.
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QVERIFY(server.waitForStarted());
    auto stopServer = qScopeGuard([&] {
        server.terminate();
        server.waitForFinished(10000);
    });
    // Each poll can block 50 ms on top of the 20 ms sleep, so the nominal 10 s bound may reach
    // about 35 s.
    QVERIFY(eventually([&] {
        server.waitForReadyRead(50);
        return server.canReadLine() || server.state() != QProcess::Running;
    }));
    // The line holds only the number; ":" is added for DISPLAY below.
    const QString display = QString::fromLatin1(server.readLine()).trimmed();
    QVERIFY2(!display.isEmpty(), "Xvfb gave no display number");

    QTemporaryDir home; // the clerk's own office profile goes there
    const QString folder = m_dir.filePath("shown");
    QVERIFY(QDir().mkpath(folder));
    const QString copy = QDir(folder).filePath("tovra_znp_1.xls");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fresh HOME, and no XDG_CONFIG_HOME, so the office opened for the clerk builds its profile
    // under the temporary home and touches no real one.
    env.insert("DISPLAY", ":" + display);
    env.insert("HOME", home.path());
    env.remove("XDG_CONFIG_HOME");
    child.setProcessEnvironment(env);
    // The show mode hands a filled copy over and exits; the office it leaves is what this case
    // inspects.
    child.start(QStringLiteral(SPREADSHEET_CHILD), {"show", templatePath("Конверт 1.xls"), folder});
    QVERIFY(child.waitForFinished(120000));
    // The child's output goes into the failure message.
    QVERIFY2(child.exitCode() == 0, (child.readAllStandardOutput() + child.readAllStandardError()).constData());
    // Every office still holding the copy is killed, and its scratch folder removed, however the
    // case ends.
    auto stopOffice = qScopeGuard([&] {
        // Killed, the office leaves its scratch folder, lu<pid>….tmp, in TMPDIR.
        const QDir temp(QDir::tempPath());
        for (qint64 pid : processesMentioning(copy)) {
            ::kill(pid_t(pid), SIGKILL);
            // Waits until the process is gone before deleting its folder.
            eventually([pid] { return processGone(pid); });
            for (const QString &left : temp.entryList({QStringLiteral("lu%1*.tmp").arg(pid)}, QDir::Dirs))
                QDir(temp.filePath(left)).removeRecursively();
        }
    });

    // The program has ended; an office on the display now holds the copy
    // open for editing, and it is none of the program's headless ones.
    // A desktop office on a fresh profile starts twice and builds the
    // profile first: on a busy machine that takes a while.
    if (!eventually([&] { return QFile::exists(OfficeLockFile::lockPathFor(copy)); }, 150000)) {
        // Say what became of the clerk's office, so that a failure on a busy
        // machine can be told from one where the office never started.
        QStringList seen;
        // Environment entries are NUL-separated; an exact HOME= entry picks out the clerk's
        // processes only.
        const QByteArray homeEntry = "HOME=" + QFile::encodeName(home.path());
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(homeEntry)
                && cmdline.open(QIODevice::ReadOnly))
                seen << entry + QLatin1Char(' ') + QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' '));
        }
        QFAIL(qPrintable(QStringLiteral("no office opened the working copy; display server %1; processes of the "
                                        "clerk's profile: %2")
                             .arg(server.state() == QProcess::Running ? "running" : "gone",
                                  seen.isEmpty() ? QStringLiteral("none") : seen.join(QStringLiteral("; ")))));
    }
    // The office that holds the copy, found by the copy's path on its command line.
    const QList<qint64> offices = processesMentioning(copy);
    QVERIFY(!offices.isEmpty());
    for (qint64 pid : offices) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        // None of them runs headless, so this is the clerk's office and not one of the program's.
        QVERIFY(!cmdline.readAll().contains("--headless"));
    }
}

// QTEST_MAIN gives a GUI application object, which the clipboard cases need.
QTEST_MAIN(TestSpreadsheetCalc)
#include "tst_spreadsheet_calc.moc"
