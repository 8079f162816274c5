// Rostrel's register and journal workbooks through the real engine and the
// real headless LibreOffice: each working copy read back with its look;
// refusals and a build that fails halfway.
#include "rostrelmain.h"

#include "check.h"
#include "database/command.h"
#include "environment/environment.h"
#include "environment/regional.h"
#include "sheetlook.h"
#include "spreadsheet/calcoffice.h"
#include "spreadsheet/excelapplication.h"
#include "testdb.h"
#include "testmain.h"
#include "ui/msgbox.h"
#include "ui/msgboxrecorder.h"
#include "windowtesting.h"
#include "xpb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

// kRegistered is the registered-letter template copied from the build tree. kProtected is the
// workbook that initTestCase converts from a protected .fods, and the "fails halfway" row uses it.
const QString kRegistered = QStringLiteral("Реестр заказных писем.xls");
const QString kProtected = QStringLiteral("Реестр заказных (защищён).xls");

// Returns the file's bytes, or an empty array when it cannot be opened, so a missing template
// compares unequal to stored bytes instead of stopping the test here.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "B9 'text'", "A9 1", "F10 -" for an empty cell, "E12 =SUM(E9:E11) 169.1".
QString cells(const ExcelWorksheet &sheet, const QString &addresses)
{
    QStringList out;
    for (const QString &a : addresses.split(' ')) {
        const QVariant v = sheet.Range(a).Value();
        const QString f = sheet.Range(a).Formula();
        // A formula is shown only when it starts with '=', so a plain value is not printed twice.
        // Doubles print with 15 significant digits, so 0.0205 stays 0.0205; any other type is
        // quoted.
        out << a + ' ' + (f.startsWith('=') ? f + ' ' : QString())
                   + (!v.isValid()                      ? "-"
                      : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                        : "'" + v.toString() + "'");
    }
    return out.join(" | ");
}

} // namespace

// One RostrelMain window and one fresh database serve every row, so rows share state. A statement
// run by one row stays for the later rows: the deleted notification tariff is inserted again by
// "register-40".
class TestRostrelRegister : public QObject
{
    Q_OBJECT
private:
    // m_dir holds the program folder with its templates, the temp folder, the office profile, the
    // moved-aside template and the tmpfs mount point.
    QTemporaryDir m_dir;
    TestDb m_db;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<RostrelMain> m_w;
    // Filled by the CalcOffice hand-over handler; build() empties it before each click.
    QStringList m_shown;

    QString templates() const { return m_dir.filePath("program/templates/"); }
    // Counting these working copies before and after a build shows whether the build left exactly
    // one new copy or none.
    QStringList copies() const { return QDir(TempFolder()).entryList({"tovra_znp_*"}, QDir::Files); }
    QString status() const { return child<QLabel>(m_w.get(), "St")->text(); }

    // Runs a statement on the window's own connection and joins every field of every row with '|'.
    // A whole table therefore becomes one string that can be compared before and after a build.
    QString run(const QString &statement)
    {
        Command c;
        c.ActiveConnection = m_w->connection();
        c.CommandText = statement;
        QStringList values;
        for (Recordset rs = c.Execute(); !rs.Eof(); rs.MoveNext())
            for (int i = 0; i < rs.FieldCount(); ++i)
                values << rs.Fields(i).toString();
        return values.join('|');
    }

    // Lists kind 1, 2 or 0 (both), ticks the first `ticked` lines, chooses
    // the template, moves the registered one aside if asked, and presses the
    // print button.
    void build(int kind, int ticked, const QString &templateName, bool moveAside)
    {
        // Check2_0 is set and then clicked, and the wait on isLoadingList means List1's items are
        // ticked only after the window has finished loading them.
        child<Check>(m_w.get(), "Check2_1")->setValue(kind != 1);
        child<Check>(m_w.get(), "Check2_0")->setValue(kind == 2);
        QTest::mouseClick(child<Check>(m_w.get(), "Check2_0"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return !m_w->isLoadingList(); }, 15000));
        // The journal (kind 0) has no template to choose.
        if (kind != 0)
            child<QComboBox>(m_w.get(), "Combo1")->setCurrentText(templateName);
        for (int i = 0; i < ticked; ++i)
            child<QListWidget>(m_w.get(), "List1")->item(i)->setCheckState(Qt::Checked);
        // The template is moved only after listing and ticking, so only the print itself finds it
        // missing; builds() moves it back.
        if (moveAside)
            QFile::rename(templates() + kRegistered, m_dir.filePath("aside.xls"));
        // Emptied here so that a row sees only the files handed over by this click.
        m_shown.clear();
        emit child<XpB>(m_w.get(), "XpB1")->Click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The Russian locale makes dates read as '29.01.2013' and the weight text '20,5' parse
        // with its comma.
        Regional::pin(QLocale(QLocale::Russian, QLocale::Russia));
        QVERIFY(QDir().mkpath(templates()) && QDir().mkpath(m_dir.filePath("temp")));
        // The templates are copied out of COURTMAIL_PROGRAM_DIR, so rows can move them without
        // touching the build tree.
        const QString built = qEnvironmentVariable("COURTMAIL_PROGRAM_DIR") + "/templates/";
        for (const QString &name : QStringList{kRegistered, "Реестр простых писем.xls", "Журнал исходящей почты.xls"})
            QVERIFY(QFile::copy(built + name, templates() + name));
        // A template whose sheet is protected: its letters' cells refuse to be written.
        QFile fods(m_dir.filePath("Реестр заказных (защищён).fods"));
        QVERIFY(fods.open(QIODevice::WriteOnly));
        // Marks the table styled ta1 as protected by plain text replacement. Headless soffice then
        // converts it to .xls with a profile kept inside m_dir, and it must exit with 0.
        fods.write(contents(qEnvironmentVariable("COURTMAIL_SOURCE_DIR") + "/templates/Реестр заказных писем.fods")
                       .replace("style-name=\"ta1\">", "style-name=\"ta1\" table:protected=\"true\">"));
        fods.close();
        QCOMPARE(QProcess::execute("/usr/lib/libreoffice/program/soffice",
                                   {"-env:UserInstallation=" + QUrl::fromLocalFile(m_dir.filePath("lo")).toString(),
                                    "--headless", "--convert-to", "xls:MS Excel 97", "--outdir", templates(),
                                    fods.fileName()}),
                 0);
        setProgramFolder(m_dir.filePath("program"));
        // builds() points TMPDIR at the tmpfs for one row and always sets it back to this folder.
        qputenv("TMPDIR", QFile::encodeName(m_dir.filePath("temp")));
        // Files handed over are only recorded, so m_shown holds what the program would have
        // opened.
        CalcOffice::setHandOverHandler([this](const QStringList &files) { m_shown += files; });

        // Registered letters 1 to 3, simple ones 4 to 43, all on 29.01.2013:
        // address, notes, kind, barcode, weight, price; REESTR 1 for 1, 3 and 4.
        QVERIFY(writeOptions(m_dir.filePath("program"), m_db.freshCopy()));
        m_w = std::make_unique<RostrelMain>();
        QVERIFY(QTest::qWaitFor([this] { return m_w->isConnected(); }, 15000));
        // This notification price of 30 is the F9 value 30 that register-3 expects.
        run("update Z_POSTPRICE set PRICE=30 where TYPEM=3");
        // The fields are address lines separated by \r\n, notes, kind, barcode, weight in grams as
        // text, and price. Example: '20' becomes D9 0.02 kg, '20,5' becomes 0.0205, and a null
        // weight becomes D11 0.
        QStringList letters{"'101000\r\nг. Москва\r\nул. Тверская, д. 12-3', '1-2', 2, '4600000000013', '20', 45.5",
                            "'12-3', 'дело 2-2 о взыскании задолженности по договору поставки', 2, null, '20,5', 33.6",
                            "'01001\r\nУКРАИНА\r\nг. Киев', 'дело 2-3', 2, null, null, 90"};
        for (int n = 4; n <= 43; ++n)
            letters << QString("'170000\r\nг. Тверь', 'дело 2-%1', 1, null, '15', 10").arg(n);
        // ID and number are both n, so "order by ID" in builds lists the rows in the same order
        // each time.
        for (int n = 1; n <= 43; ++n)
            run(QString("insert into Z_POST values (%1, '%1', '29.01.2013 10:00', 'Петров П.П.', %2, 'clerk', %3)")
                    .arg(n)
                    .arg(letters.at(n - 1))
                    .arg(n == 1 || n == 3 || n == 4));
        // The date filter matches the date of all 43 letters.
        child<QLineEdit>(m_w.get(), "Text4")->setText("29.01.2013");
    }

    // A new recorder before each row means count() and last() see only that row's boxes.
    void init() { m_boxes = std::make_unique<MsgBoxRecorder>(); }

    void cleanupTestCase()
    {
        // The window is destroyed before the office is shut down.
        m_w.reset();
        CalcOffice::shutdown();
    }

    // Builds, and refusals and failures: their box "title|buttons|prompt"
    // (only its first line for a failure, whose cause varies) and status.
    void builds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("ticked");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("before"); // a statement, or "delete" the template
        QTest::addColumn<QString>("addresses");
        QTest::addColumn<QString>("expected");
        // Totals traced: D12 is 0.02+0.0205+0 = 0.0405, E12 is 45.5+33.6+90 = 169.1, and E13 adds
        // F12's 30 to give 199.1. F10 stays empty.
        QTest::newRow("register-3")
            << 2 << 3 << kRegistered << ""
            << "A3 A9 B9 C9 D9 E9 F9 G9 H9 A10 B10 D10 E10 F10 A11 D11 E11 F11 D12 E12 F12 E13 A12 A13"
            << "A3 'от 29.01.2013' | A9 1 | B9 '101000, г. Москва, ул. Тверская, д. 12-3' | C9 'Петров П.П.' | "
               "D9 0.02 | E9 45.5 | F9 30 | G9 '4600000000013' | H9 '1-2' | A10 2 | B10 '12-3' | D10 0.0205 | "
               "E10 33.6 | F10 - | A11 3 | D11 0 | E11 90 | F11 0 | D12 =SUM(D9:D11) 0.0405 | "
               "E12 =SUM(E9:E11) 169.1 | F12 =SUM(F9:F11) 30 | E13 =SUM(E12:F12) 199.1 | A12 'Итого:' | "
               "A13 'Всего к оплате:'";
        // With one letter ticked, the totals row moves to row 10 and the amount-to-pay row to 11.
        // F9 drops to 0 once the tariff row is gone.
        QTest::newRow("without a notification tariff")
            << 2 << 1 << kRegistered << "delete from Z_POSTPRICE where TYPEM=3" << "F9 E11"
            << "F9 0 | E11 =SUM(E10:F10) 45.5";
        // A simple letter pays no notification fee, whatever REESTR says.
        QTest::newRow("register-40")
            << 1 << 40 << "Реестр простых писем.xls" << "insert into Z_POSTPRICE values (3, 0, 30)"
            << "F9 A48 D49 E49 E50"
            << "F9 0 | A48 40 | D49 =SUM(D9:D48) 0.6 | E49 =SUM(E9:E48) 400 | E50 =SUM(E49:F49) 400";
        // A12 is the fourth ticked letter, the first simple one; E13 is empty because only four
        // are listed.
        QTest::newRow("journal")
            << 0 << 4 << "" << "" << "A9 B9 C9 D9 E9 A12 E12 E13 A14"
            << "A9 1 | B9 '1-2' | C9 'Петров П.П., адрес: 101000, г. Москва, ул. Тверская, д. 12-3' | "
               "D9 '29.01.2013' | E9 'Письмо заказное' | A12 4 | E12 'Письмо простое' | E13 - | "
               "A14 'Журнал составил'";
        // An empty address list marks a refusal or failure. Its expected value is
        // title|buttons|prompt|status, and the status is empty here because builds() clears the
        // label first.
        QTest::newRow("nothing ticked") << 2 << 0 << kRegistered << "" << ""
                                        << "Внимание!|64|Не выбрано ни одного отправления!|";
        QTest::newRow("template deleted") << 2 << 1 << kRegistered << "delete" << ""
                                          << "Внимание!|64|Не выбран шаблон реестра!|";
        // The protected cells refuse to be written after the build has already begun on the
        // workbook.
        QTest::newRow("fails halfway") << 2 << 1 << kProtected << "" << ""
                                       << "Ошибка|16|Реестр не сформирован.|Реестр не сформирован";
        // The office cannot write its profile into a full Temp folder.
        QTest::newRow("Temp folder full") << 2 << 1 << kRegistered << "full temp" << ""
                                          << "Ошибка|16|Реестр не сформирован.|Реестр не сформирован";
    }

    void builds()
    {
        QFETCH(int, kind);
        QFETCH(int, ticked);
        QFETCH(QString, templateName);
        QFETCH(QString, before);
        QFETCH(QString, addresses);
        // Read before the row runs, so that no build and no move-aside may change the registered
        // template by a single byte.
        const QByteArray templateBytes = contents(templates() + kRegistered);
        const QString full = m_dir.filePath("full");
        // A 64 KB tmpfs stands in for a full Temp folder. The row is skipped when the folder
        // cannot be made or mount exits with a nonzero code.
        if (before == "full temp"
            && (!QDir().mkpath(full) || QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", full})))
            QSKIP("no tmpfs can be mounted here");
        // Only real SQL goes to run(); "delete" and "full temp" are handled elsewhere.
        if (!before.isEmpty() && before != "delete" && before != "full temp")
            run(before);
        // Snapshot of Z_POST, so the check after the build proves the build changed nothing in it.
        const QString stored = run("select * from Z_POST order by ID");
        const QStringList copiesBefore = copies();
        const bool fails = addresses.isEmpty();
        // For failing rows the office is shut down first, so a processId of 0 afterwards shows
        // that the failure left no office running.
        if (fails) {
            CalcOffice::shutdown();
            child<QLabel>(m_w.get(), "St")->clear();
        }
        qputenv("TMPDIR", QFile::encodeName(before == "full temp" ? full : m_dir.filePath("temp")));
        build(kind, ticked, templateName, before == "delete");
        qputenv("TMPDIR", QFile::encodeName(m_dir.filePath("temp")));
        // The extra prompt line naming the folder is checked only when the tmpfs could be
        // unmounted.
        if (before == "full temp" && QProcess::execute("umount", {full}) == 0)
            QVERIFY(m_boxes->last().prompt.contains("\r\nНе удалось записать в папку Temp «" + full + "»"));
        // When the template was never moved there is nothing to rename and the template already
        // exists, so this call does nothing.
        QFile::rename(m_dir.filePath("aside.xls"), templates() + kRegistered);
        QCOMPARE(run("select * from Z_POST order by ID"), stored);
        QCOMPARE(contents(templates() + kRegistered), templateBytes);
        if (fails) {
            QCOMPARE(m_boxes->count(), 1);
            const MsgBoxCall &box = m_boxes->last();
            // For a vbCritical box only the prompt's first line is compared, because the cause
            // text on later lines varies.
            QTEST(QStringList({box.title, QString::number(box.buttons),
                               box.buttons == vbCritical ? box.prompt.section("\r\n", 0, 0) : box.prompt,
                               status()}).join('|'), "expected");
            QVERIFY(m_shown.isEmpty());
            QCOMPARE(CalcOffice::processId(), qint64(0));
            QCOMPARE(copies(), copiesBefore);
            return;
        }
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(status(), QStringLiteral("Реестр сформирован и выгружен в Excel"));
        // Exactly one file is handed over, and it must be the one new working copy in Temp.
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(copies().size(), copiesBefore.size() + 1);
        QVERIFY(copies().contains(QFileInfo(m_shown.first()).fileName()));

        ExcelApplication excel;
        const ExcelWorksheet sheet = excel.Workbooks().Open(m_shown.first()).Worksheets(1);
        QTEST(cells(sheet, addresses), "expected");
        // Around the letters the workbook is its template, cell for cell, the
        // rows under the data row moved down to make room.
        const QString original = templates() + (kind == 0 ? "Журнал исходящей почты.xls" : templateName);
        // Rows up to 9 keep their place, and later rows move down by ticked−1. With 3 letters,
        // template row 10 (totals) becomes 12, matching D12 to F12 in register-3.
        const auto moved = [ticked](int row) { return row + (row > 9) * (ticked - 1); };
        // These cells are filled by the build rather than copied from the template: the date in A3
        // and, for registers, the sums in the totals row ticked+9 and the amount to pay ticked+10.
        const QString written = kind == 0 ? "A3" : QString("A3 D%1 E%1 F%1 E%2").arg(ticked + 9).arg(ticked + 10);
        const ExcelWorksheet model = excel.Workbooks().Open(original).Worksheets(1);
        // Row 9 holds the first letter, so it is checked against the template's look, not its
        // content.
        for (int row = 1; row <= 40; ++row) {
            if (row == 9)
                continue;
            QCOMPARE(sheet.Rows(moved(row)).RowHeight(), model.Rows(row).RowHeight());
            for (const QChar c : QStringLiteral("ABCDEFGH")) {
                const QString was = c + QString::number(row), now = c + QString::number(moved(row));
                if (!written.split(' ').contains(now))
                    QCOMPARE(cells(sheet, now), now + cells(model, was).mid(was.size()));
            }
        }
        // The first and the last letter's rows look like the template's data
        // row: frames, wrapping, three decimals for kilograms, two for money,
        // a height that fits the text (the second letter's notes wrap).
        const double wrapped = sheet.Rows(10).RowHeight();
        excel.Quit();
        if (kind != 1 && ticked > 1)
            QVERIFY2(wrapped > 20, qPrintable(QString::number(wrapped)));
        // The looks come from both files, so every cell from A to Z is compared with its shifted
        // template cell, including the first letter's row 9.
        const QHash<QString, QString> looks = cellLooks(m_shown.first(), m_dir.path());
        const QHash<QString, QString> templateLooks = cellLooks(original, m_dir.path());
        for (int row = 1; row <= 40; ++row) {
            for (const QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
                const QString now = c + QString::number(moved(row));
                QCOMPARE(now + looks.value(now), now + templateLooks.value(c + QString::number(row)));
            }
        }
        // The last letter's row, ticked+8, must look like the first letter's row; rows between are
        // not compared.
        for (const QChar c : QStringLiteral("ABCDEFGH"))
            QCOMPARE(looks.value(c + QString::number(ticked + 8)), looks.value(c + QStringLiteral("9")));
        // Dropping the first field leaves the wrap flag and the decimals: 3 for kilograms in
        // registers, and none in the journal.
        QCOMPARE(looks.value("D9").section('|', 1), kind == 0 ? "wrap|" : "wrap|3");
        QCOMPARE(looks.value("E9").section('|', 1), kind == 0 ? "wrap|" : "wrap|2");
    }

    // Shown as the program shows it at start, the window starts the office,
    // so that the first register does not wait for it.
    void shownWindowStartsTheOffice()
    {
        // Shut down first so that only show() can start the office. Right after show() it is not
        // started yet, so the start happens later and is waited for up to 60 s.
        CalcOffice::shutdown();
        m_w->show();
        QVERIFY(!CalcOffice::isStarted());
        QTRY_VERIFY_WITH_TIMEOUT(CalcOffice::isStarted(), 60000);
    }
};

COURTMAIL_TEST_MAIN(TestRostrelRegister)
#include "tst_rostrelregister.moc"
