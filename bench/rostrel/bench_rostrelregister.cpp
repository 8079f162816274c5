// bench_rostrelregister: what a clerk waits for when Rostrel writes a busy
// day's register, beside the floor of the same work.
//
//   bench-bin/bench_rostrelregister
//
// 500 registered letters of one day, every other one with a delivery
// notification, all ticked in Rostrel's window; the seconds from a press of
// "Печать выделенного списка" to the filled register handed over:
// - cold: the first press of the run. The window is shown as the program
//   shows it at start, and the clerk takes three seconds to tick the
//   letters before pressing;
// - warm: the office of the previous press reused; median of 5.
// The floor of each is the same workbook built by the same office through
// the same module with the fewest calls: open the template, save the
// working copy, the date line, one insertion of the rows, one block of
// values, the four formulas, save and close. Cold in an office that has
// just started and built nothing yet, warm in one that has.
// The workbook is not shown: the hand-over only notes the file.

#include "listrow.h"
#include "registermaps.h"
#include "rostrelmain.h"
#include "tariffs.h"

#include "check.h"
#include "database/command.h"
#include "database/connection.h"
#include "database/firebirdenv.h"
#include "environment/environment.h"
#include "environment/regional.h"
#include "spreadsheet/calcoffice.h"
#include "ui/msgboxrecorder.h"
#include "workingcopies.h"
#include "xpb.h"

#include "../benchclick.h"
#include "../benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kLetters = 500;
constexpr int kWarmRuns = 5;
const QDate kDay(2026, 1, 12);

bool addLetters(const QString &db)
{
    Connection connection;
    connection.Open(bench::connectionString(db));
    Command command;
    command.ActiveConnection = &connection;
    command.CommandText = QStringLiteral("insert into Z_POST values (?, ?, ?, ?, ?, ?, 2, ?, ?, ?, 'clerk', ?)");
    connection.BeginTrans();
    for (int n = 1; n <= kLetters; ++n) {
        command.Parameters = {n,
                              QString::number(n),
                              QDateTime(kDay, QTime(9, 0).addSecs(n * 60)),
                              QStringLiteral("Иванов Иван Иванович %1").arg(n),
                              QStringLiteral("%1\r\nНижегородская обл.\r\nг. Нижний Новгород\r\nул. Большая "
                                             "Покровская\r\nд. %2, кв. %3")
                                  .arg(603000 + n % 100)
                                  .arg(n % 90 + 1)
                                  .arg(n % 40 + 1),
                              QStringLiteral("дело 2-%1/2026").arg(n),
                              QStringLiteral("80%1").arg(n, 11, 10, QLatin1Char('0')),
                              QString::number(15 + n % 80),
                              45.5 + (n % 3) * 2.5,
                              n % 2};
        command.Execute();
    }
    connection.CommitTrans();
    return true;
}

// The plan the window makes of the same letters, in its list order.
RegisterPlan planOf(const QString &db)
{
    Connection connection;
    connection.Open(bench::connectionString(db));
    Command command;
    command.ActiveConnection = &connection;
    command.CommandText = QStringLiteral("select PRICE from Z_POSTPRICE where TYPEM=3");
    const double fee = ReadPrice(command.Execute().Fields(0)).value_or(0);
    command.CommandText = QStringLiteral("select ID, NUMBER, PDATE, FIO, ADRESS, NOTES, WEIGHT, PRICE, BARCODE, "
                                         "TYPEM, REESTR from Z_POST ORDER BY CHAR_LENGTH(NUMBER), NUMBER");
    QList<ListRow> rows;
    QList<double> fees;
    for (Recordset rs = command.Execute(); !rs.Eof(); rs.MoveNext()) {
        QVariantList columns;
        for (int i = 0; i < rs.FieldCount(); ++i)
            columns << rs.Fields(i);
        rows << ReadListRow(columns);
        fees << fee;
    }
    return RegisterPlanFor(rows, fees, Regional::DateToText(kDay), false);
}

// The same workbook with the fewest calls to the office; seconds from
// opening the template to the saved and closed working copy.
double floorBuild(const RegisterPlan &plan, const QString &templatePath, const QString &copy)
{
    QVector<CalcCell> cells;
    for (const QVariantList &row : DataBlock(plan)) {
        for (const QVariant &value : row) {
            CalcCell cell;
            if (value.typeId() == QMetaType::Double) {
                cell.kind = CalcCell::Number;
                cell.number = value.toDouble();
            } else if (!value.isNull()) {
                cell.kind = CalcCell::Text;
                cell.text = value.toString();
            }
            cells << cell;
        }
    }
    CalcBackend &office = CalcOffice::instance().backend();
    const QString xls = QStringLiteral("MS Excel 97");
    QElapsedTimer t;
    t.start();
    const int doc = office.loadDocument(templatePath, true, xls);
    office.storeDocumentAs(doc, copy, xls);
    office.setText(doc, CalcRect{0, 0, 2, 0, 2}, plan.dateLine);
    // Just below the data row (row 9), whose look the office gives them.
    office.insertRows(doc, 0, 9, plan.rowsToInsert);
    office.setValues(doc, CalcRect{0, 0, 8, plan.dataColumns - 1, 8 + plan.letters - 1}, cells);
    for (const RegisterCell &cell : plan.cells) {
        if (cell.kind == RegisterCell::Formula)
            office.setFormula(doc, CalcRect{0, cell.column - 1, cell.row - 1, cell.column - 1, cell.row - 1},
                              cell.value.toString());
    }
    office.storeDocument(doc);
    office.closeDocument(doc);
    return t.nsecsElapsed() / 1e9;
}

double press(XpB *button, QLabel *status)
{
    QElapsedTimer t;
    t.start();
    emit button->Click();
    const double seconds = t.nsecsElapsed() / 1e9;
    if (status->text() != QStringLiteral("Реестр сформирован и выгружен в Excel"))
        std::fprintf(stderr, "build failed: %s\n", qPrintable(status->text()));
    return seconds;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    prepareFirebirdEnvironment();
    bench::useOwnRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rostrel"));
    Regional::pin(QLocale(QLocale::Russian, QLocale::Russia));

    const QString source = QStringLiteral(COURTMAIL_BUILD_DIR "/testdata/bench-register.fdb");
    if (!bench::ensureDatabase(source, {QStringLiteral("10")}))
        return 1;
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("letters.fdb"));
    QFile::copy(source, db);
    QFile::setPermissions(db, QFile::permissions(db) | QFileDevice::WriteOwner);
    addLetters(db);
    const RegisterPlan plan = planOf(db);

    QDir(dir.path()).mkpath(QStringLiteral("templates"));
    QDir(dir.path()).mkpath(QStringLiteral("temp"));
    const QString name = QStringLiteral("Реестр заказных писем.xls");
    const QString templatePath = dir.filePath(QStringLiteral("templates/")) + name;
    QFile::copy(QStringLiteral(COURTMAIL_BUILD_DIR "/bin/templates/") + name, templatePath);
    qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("temp"))));
    QFile ini(dir.filePath(QStringLiteral("options.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(
        (QStringLiteral("[Main]\r\nConnectionString=") + db + QStringLiteral("\r\nUser=SYSDBA\r\nPass=masterkey\r\n"))
            .toUtf8());
    ini.close();
    setProgramFolder(dir.path());
    CalcOffice::setHandOverHandler([](const QStringList &) {});
    // The office module lies beside the programs, not beside the benchmarks.
    if (!QFile::exists(CalcOffice::modulePath()))
        CalcOffice::setModulePath(QStringLiteral(COURTMAIL_BUILD_DIR "/bin/libcourtmail_calc.so"));

    MsgBoxRecorder boxes;
    // As the program starts: the window made and shown at once.
    QElapsedTimer sinceStart;
    sinceStart.start();
    RostrelMain window;
    window.show();
    if (!bench::waitConnected(window, db))
        return 1;
    window.findChild<QLineEdit *>(QStringLiteral("Text4"))->setText(Regional::DateToText(kDay));
    // Each click lists the day off the window's thread: the lines are there
    // once the listing is over.
    const auto clickAndWait = [&window](const char *box) {
        bench::leftClick(window.findChild<Check *>(QString::fromLatin1(box)));
        while (window.isLoadingList())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    clickAndWait("Check2_1"); // both kinds
    clickAndWait("Check2_0"); // registered only
    auto *list = window.findChild<QListWidget *>(QStringLiteral("List1"));
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Checked);
    auto *button = window.findChild<XpB *>(QStringLiteral("XpB1"));
    auto *status = window.findChild<QLabel *>(QStringLiteral("St"));
    // The clerk looks the list over and ticks the letters.
    while (sinceStart.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    const double cold = press(button, status);
    int copies = 0;
    const auto floorCopy = [&] { return dir.filePath(QStringLiteral("temp/floor_%1.xls").arg(++copies)); };
    CalcOffice::shutdown();
    CalcOffice::instance().backend(); // started, nothing built in it yet
    const double coldFloor = floorBuild(plan, templatePath, floorCopy());

    QList<double> warm, warmFloor;
    for (int i = 0; i < kWarmRuns; ++i) {
        warm << press(button, status);
        warmFloor << floorBuild(plan, templatePath, floorCopy());
    }
    std::printf("register of %d registered letters (%d lines ticked), template \"%s\"\n", kLetters, list->count(),
                qPrintable(name));
    std::printf("  cold (first press, office started ahead by the shown window): %.2f s; floor %.2f s; "
                "ratio %.2f (goal <= 1.5)\n",
                cold, coldFloor, cold / coldFloor);
    std::printf("  warm (office running): median %.2f s (fastest %.2f, slowest %.2f of %d); floor median %.2f s; "
                "ratio %.2f (goal <= 1.5)\n",
                median(warm), *std::min_element(warm.begin(), warm.end()),
                *std::max_element(warm.begin(), warm.end()), kWarmRuns, median(warmFloor),
                median(warm) / median(warmFloor));
    if (boxes.count() > 0)
        std::printf("  unexpected message: %s\n", qPrintable(boxes.last().prompt));
    DeleteWorkingCopies(dir.filePath(QStringLiteral("temp")));
    CalcOffice::shutdown();
    return 0;
}
