// Registering a letter from Lettrix's main window against the real engine:
// the refusals, the kind dialog, the confirmation, the numbering and the row
// as stored; and numbering under two clerks registering at the same moment.
#include "lettrixmain.h"

#include "currentletter.h"
#include "letterregistry.h"
#include "modaldriver.h"

#include "database/command.h"
#include "database/connection.h"
#include "database/dbexception.h"
#include "environment/environment.h"
#include "environment/regional.h"
#include "lettrixtesting.h"
#include "testdb.h"
#include "testmain.h"
#include "ui/msgbox.h"
#include "ui/msgboxrecorder.h"
#include "xpb.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTemporaryDir>

#include <thread>

namespace {

const QString kAddress6 = QStringLiteral("101000\nМосковская обл.\nг.Москва\nпр.Мира\nд.1");
const QString kAddress5 = QStringLiteral("36000\nПолтавская обл.\nг.Полтава\nвул. Пам'яті\nд.12, кв.45");

// Presses the button named SelButton_<index> in the kind dialog; by the stored-row cases, index 0
// gives TYPEM 1 and REESTR 0, index 1 gives TYPEM 2 and REESTR 0, and index 2 gives TYPEM 2 and
// REESTR 1.
void clickKind(QWidget *dialog, int index)
{
    child<XpB>(dialog, QStringLiteral("SelButton_%1").arg(index))->Click();
}

} // namespace

// Each test starts from a fresh copy of the database with Z_POST emptied and a new main window, so
// the first registration in a test always gets ID 1 and number 1.
class TestRegistration : public QObject
{
    Q_OBJECT
private:
    // Set as the program folder; writeOptions puts the settings file here that tells the window
    // which database copy to open.
    QTemporaryDir m_programDir;
    TestDb m_db;
    // Path of the current test's database copy; the concurrency tests open it again on their own
    // connections.
    QString m_path;
    // Records every message box; created before the window and destroyed after it.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<LettrixMain> m_w;

    // Fills the three fields registration needs: address in Text4, recipient in Text5 and notes in
    // Text6; the date field Text8 is already set by init.
    void fill(const QString &address, const QString &recipient, const QString &notes)
    {
        child<QPlainTextEdit>(m_w.get(), QStringLiteral("Text4"))->setPlainText(address);
        child<QLineEdit>(m_w.get(), QStringLiteral("Text5"))->setText(recipient);
        child<QLineEdit>(m_w.get(), QStringLiteral("Text6"))->setText(notes);
    }

    // Presses the register button; the kind dialog chooses `kind` (-1:
    // closed without a choice), the printing window is closed.
    void registerWith(int kind)
    {
        // Answers modal windows by object name as they open, so the click below returns instead of
        // blocking.
        ModalDriver driver;
        driver.expect(QStringLiteral("SelectType"), [kind](QWidget *dialog) {
            if (kind < 0)
                dialog->close();
            else
                clickKind(dialog, kind);
        });
        // No printing window is expected when the kind dialog is closed without a choice.
        if (kind >= 0)
            driver.expect(QStringLiteral("PrntForm"), [](QWidget *w) { w->close(); });
        // Command3 is the register button; the whole registration, including its message boxes,
        // runs inside this call.
        child<XpB>(m_w.get(), QStringLiteral("Command3"))->Click();
        // A modal window that matches no expectation counts as unexpected and fails the calling
        // test.
        QCOMPARE(driver.unexpected(), 0);
    }

    // Queries go through the window's own connection, so they see exactly what the window has
    // written to this copy.
    Recordset rows(const QString &sql)
    {
        Command c;
        c.ActiveConnection = m_w->connection();
        c.CommandText = sql;
        return c.Execute();
    }

    void exec(const QString &sql)
    {
        Command c;
        c.ActiveConnection = m_w->connection();
        c.CommandText = sql;
        c.Execute();
    }

    // Number of letters in the register; tests use it to prove that a refused or cancelled
    // registration added no row.
    int postRows() { return rows(QStringLiteral("select count(*) from Z_POST")).Fields(0).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The pinned Russian locale makes dates such as 05.03.2025 read day first, which is what
        // the stored PDATE of 5 March 2025 expects.
        Regional::pin(QLocale(QLocale::Russian, QLocale::Russia));
        QCoreApplication::setApplicationName(QStringLiteral("Lettrix"));
        setProgramFolder(m_programDir.path());
        // This user name is what ends up in the CREATOR column and in ItemCreator.
        qputenv("USERNAME", "clerk.ivanova");
    }

    void init()
    {
        // The copy and its settings file are both made before the window is built, so the window
        // connects to this test's database and not to the last one.
        m_path = m_db.freshCopy();
        QVERIFY(writeOptions(m_programDir.path(), m_path));
        m_boxes = std::make_unique<MsgBoxRecorder>();
        m_w = std::make_unique<LettrixMain>();
        // The connection is not complete when the constructor returns; the test waits up to 15
        // seconds for it.
        QTRY_VERIFY_WITH_TIMEOUT(m_w->isConnected(), 15000);
        // Starting from an empty register fixes the first number given at 1.
        exec(QStringLiteral("delete from Z_POST"));
        child<QLineEdit>(m_w.get(), QStringLiteral("Text8"))->setText(QStringLiteral("05.03.2025"));
    }

    // The window goes first because it uses the recorder; the order is the reverse of init.
    void cleanup()
    {
        m_w.reset();
        m_boxes.reset();
    }

    // Each row must be refused at the click, before the kind dialog, with one critical box
    // carrying `message`.
    void refusals_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("disconnect");
        QTest::addColumn<QString>("message");

        const QString r = QStringLiteral("Петров Петр");
        const QString n = QStringLiteral("дело 2-15/2025");
        const QString d = QStringLiteral("05.03.2025");
        const QString missing = QStringLiteral("Заполнены не все поля!");
        // Each of the three empty-field rows leaves out a different field and gets the same
        // message.
        QTest::newRow("empty address") << "" << r << n << d << false << missing;
        QTest::newRow("empty recipient") << kAddress6 << "" << n << d << false << missing;
        QTest::newRow("empty notes") << kAddress6 << r << "" << d << false << missing;
        // A recipient of 66 characters is refused, while storedRowAsTheTableGivesIt stores one of
        // 65.
        QTest::newRow("recipient of 66") << kAddress6 << QString(66, QChar(u'Я')) << n << d << false
                                         << "Превышена длина поля 'получатель'!";
        // With `disconnect` set, the test clicks Command1 first so the window has no database
        // connection when registering.
        QTest::newRow("not connected") << kAddress6 << r << n << d << true
                                       << "Нет подключения к базе данных. Подключитесь и повторите.";
        // Only two address lines are given, which fails the address check.
        QTest::newRow("address fails its check") << QStringLiteral("36000\nг.Полтава") << r << n << d << false
                                                 << "Адрес не прошел проверку: слишком мало полей";
        QTest::newRow("notes of 81 name the notes") << kAddress6 << r << QString(81, QLatin1Char('n')) << d << false
                                                    << "Превышена длина поля 'примечание'!";
        QTest::newRow("long line and long notes name the address")
            << QStringLiteral("101000\nМосковская обл.\nг.Москва\n") + QString(35, QLatin1Char('x')) + QStringLiteral("\nд.1")
            << r << QString(81, QLatin1Char('n')) << d << false << "Адрес не прошел проверку: превышена длина поля 4";
        // 31.02.2025 is not a real date, and the message quotes the text as typed.
        QTest::newRow("no date") << kAddress6 << r << n << "31.02.2025" << false
                                 << "В поле \"Дата:\" не указана дата: 31.02.2025";
    }

    void refusals()
    {
        QFETCH(QString, address);
        QFETCH(QString, recipient);
        QFETCH(QString, notes);
        QFETCH(QString, date);
        QFETCH(bool, disconnect);
        QFETCH(QString, message);
        // Command1 drops the window's connection.
        if (disconnect)
            child<XpB>(m_w.get(), QStringLiteral("Command1"))->Click();
        fill(address, recipient, notes);
        child<QLineEdit>(m_w.get(), QStringLiteral("Text8"))->setText(date);
        // Saved so the test can show that a refusal leaves the status line untouched.
        const QString before = child<QLabel>(m_w.get(), QStringLiteral("St"))->text();

        // No expectations are given, so any modal window that opens appears in seen().
        ModalDriver driver;
        child<XpB>(m_w.get(), QStringLiteral("Command3"))->Click();
        QCOMPARE(driver.seen(), QStringList()); // no kind dialog
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().prompt, message);
        QCOMPARE(m_boxes->last().icon(), vbCritical);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Ошибка"));
        QCOMPARE(child<QLabel>(m_w.get(), QStringLiteral("St"))->text(), before);
    }

    // Columns: the kind button pressed, the address as typed, the address as stored, and the TYPEM
    // and REESTR expected in the row.
    void storedRowAsTheTableGivesIt_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("typem");
        QTest::addColumn<int>("reestr");

        // A five-digit index gets a line УКРАИНА put right after it; the address lines are stored
        // joined by CRLF.
        QTest::newRow("simple, Ukrainian index")
            << 0 << kAddress5
            << QStringLiteral("36000\r\nУКРАИНА\r\nПолтавская обл.\r\nг.Полтава\r\nвул. Пам'яті\r\nд.12, кв.45") << 1
            << 0;
        QTest::newRow("registered, Russian index")
            << 1 << kAddress6 << QStringLiteral("101000\r\nМосковская обл.\r\nг.Москва\r\nпр.Мира\r\nд.1") << 2 << 0;
        QTest::newRow("registered with notification")
            << 2 << kAddress6 << QStringLiteral("101000\r\nМосковская обл.\r\nг.Москва\r\nпр.Мира\r\nд.1") << 2 << 1;
    }

    void storedRowAsTheTableGivesIt()
    {
        QFETCH(int, kind);
        QFETCH(QString, address);
        QFETCH(QString, stored);
        QFETCH(int, typem);
        QFETCH(int, reestr);

        // 65 characters, the longest recipient accepted; replacing the first six with "Дар'я "
        // keeps the length and puts an apostrophe into the stored text, as the notes also do.
        const QString recipient = QString(65, QChar(u'Д')).replace(0, 6, QStringLiteral("Дар'я "));
        fill(address, recipient, QStringLiteral("дело №2-15/2025 'о взыскании'"));
        // PDATE takes its date from the date field and its time from the clock, so the time must
        // fall within a second either side of the click.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        registerWith(kind);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        // No answer is queued, and the row is still stored, so the question is answered in a way
        // that lets the registration go on.
        QCOMPARE(m_boxes->count(), 2);
        const MsgBoxCall question = m_boxes->calls().at(0);
        QCOMPARE(question.prompt, QStringLiteral("Вы хотите присвоить исходящий номер и внести данное отправление в "
                                                 "реестр исходящей почты? Это действие нельзя будет отменить."));
        QCOMPARE(question.buttons, vbYesNo | vbInformation);
        QCOMPARE(question.title, QStringLiteral("Внимание!"));
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Отправление внесено в реестр с исходящим номером: 1"));
        QCOMPARE(m_boxes->last().buttons, vbInformation);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Сообщение"));
        QCOMPARE(child<QLabel>(m_w.get(), QStringLiteral("St"))->text(),
                 QStringLiteral("Отправление добавлено в реестр, присвоен исх № 1"));

        // The columns are listed by name so the Fields indexes below follow this order.
        const Recordset rs = rows(QStringLiteral("select ID, NUMBER, PDATE, FIO, ADRESS, NOTES, TYPEM, BARCODE, "
                                                 "WEIGHT, PRICE, CREATOR, REESTR from Z_POST"));
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.Fields(0).toInt(), 1);
        QCOMPARE(rs.Fields(1).toString(), QStringLiteral("1"));
        const QDateTime pdate = rs.Fields(2).toDateTime();
        QCOMPARE(pdate.date(), QDate(2025, 3, 5));
        QVERIFY(pdate.time() >= before.time() && pdate.time() <= after.time());
        QCOMPARE(rs.Fields(3).toString(), recipient);
        QCOMPARE(rs.Fields(4).toString(), stored);
        QCOMPARE(rs.Fields(5).toString(), QStringLiteral("дело №2-15/2025 'о взыскании'"));
        QCOMPARE(rs.Fields(6).toInt(), typem);
        // Barcode, weight and price are left null at registration.
        QVERIFY(rs.Fields(7).isNull());
        QVERIFY(rs.Fields(8).isNull());
        QVERIFY(rs.Fields(9).isNull());
        QCOMPARE(rs.Fields(10).toString(), QStringLiteral("clerk.ivanova"));
        QCOMPARE(rs.Fields(11).toInt(), reestr);

        // After a successful registration the window keeps the new row's values; a null barcode
        // shows there as the text "Null".
        QCOMPARE(ItemId, 1);
        QCOMPARE(ItemNumber, QStringLiteral("1"));
        QCOMPARE(ItemBarcode, QStringLiteral("Null"));
        QCOMPARE(ItemCreator, QStringLiteral("clerk.ivanova"));
    }

    // The next ID is the highest ID plus one, and the next number is that row's NUMBER plus one:
    // the row with ID 7 holds 12, so the new row gets ID 8 and number 13 even though ID 5 holds
    // 20.
    void numberingFollowsTheHighestId()
    {
        exec(QStringLiteral("insert into Z_POST (ID, NUMBER) values (5, '20')"));
        exec(QStringLiteral("insert into Z_POST (ID, NUMBER) values (7, '12')"));
        fill(kAddress6, QStringLiteral("Петров"), QStringLiteral("дело"));
        registerWith(0);
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Отправление внесено в реестр с исходящим номером: 13"));
        QCOMPARE(rows(QStringLiteral("select NUMBER from Z_POST where ID=8")).Fields(0).toString(), QStringLiteral("13"));

        // The highest row deleted: its ID and number are given again.
        exec(QStringLiteral("delete from Z_POST where ID=8"));
        // Once ID 8 is deleted, ID 7 with number 12 is the highest again, so the new row gets ID 8
        // and number 13 again.
        registerWith(1);
        QCOMPARE(rows(QStringLiteral("select NUMBER from Z_POST where ID=8")).Fields(0).toString(), QStringLiteral("13"));

        // Past the old 16-bit limit.
        exec(QStringLiteral("insert into Z_POST (ID, NUMBER) values (40000, '32767')"));
        // ID 40000 holding 32767 gives ID 40001 and number 32768.
        registerWith(1);
        QCOMPARE(rows(QStringLiteral("select NUMBER from Z_POST where ID=40001")).Fields(0).toString(),
                 QStringLiteral("32768"));
    }

    void answeringNoOrClosingTheDialogStoresNothing()
    {
        fill(kAddress6, QStringLiteral("Петров"), QStringLiteral("дело"));
        // The queued No answers the confirmation question, so the kind is chosen but nothing is
        // registered.
        m_boxes->addAnswer(vbNo);
        const QString before = child<QLabel>(m_w.get(), QStringLiteral("St"))->text();
        registerWith(2);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(postRows(), 0);
        QCOMPARE(child<QLabel>(m_w.get(), QStringLiteral("St"))->text(), before);

        m_boxes->clear();
        // Closing the kind dialog ends the registration before any question is asked.
        registerWith(-1);
        QCOMPARE(m_boxes->count(), 0); // not even the question
        QCOMPARE(postRows(), 0);
    }

    // After a letter registered, the next one fails: the status line says
    // so instead of naming the number before.
    void aStoredNumberThatIsNoNumberStopsTheRegistration()
    {
        fill(kAddress6, QStringLiteral("Петров"), QStringLiteral("дело"));
        registerWith(0);
        QCOMPARE(child<QLabel>(m_w.get(), QStringLiteral("St"))->text(),
                 QStringLiteral("Отправление добавлено в реестр, присвоен исх № 1"));
        // ID 3 is now the highest, so the next number must come from the text 'abc', which cannot
        // be read as a number.
        exec(QStringLiteral("insert into Z_POST (ID, NUMBER) values (3, 'abc')"));
        registerWith(0);
        QCOMPARE(m_boxes->last().icon(), vbCritical);
        QVERIFY(m_boxes->last().prompt.startsWith(QStringLiteral("Отправление не внесено в реестр")));
        QCOMPARE(child<QLabel>(m_w.get(), QStringLiteral("St"))->text(),
                 QStringLiteral("Отправление не внесено в реестр, исходящий номер не присвоен."));
        // The first letter and the inserted row; the failed registration added nothing.
        QCOMPARE(postRows(), 2);
    }

    // Another program holds the settings row: the registration gives up at
    // the connection's time limit with nothing stored and says so; with the
    // row free the window registers again, and the row keeps its barcode.
    void heldTurnEndsAtTheTimeLimit()
    {
        // A settings row with a barcode value; the fresh copy has no row of its own here.
        exec(QStringLiteral("insert into Z_POSTCONFIG values ('0001')"));
        // A second connection with an open transaction updates the row to its own value, which
        // locks the row until it commits or rolls back.
        Connection holder;
        holder.Open(TestDb::connectionString(m_path));
        holder.BeginTrans();
        Command hold;
        hold.ActiveConnection = &holder;
        hold.CommandText = QStringLiteral("update Z_POSTCONFIG set CURRENT_BAR=CURRENT_BAR");
        hold.Execute();

        // A one-second limit makes the blocked registration give up quickly, and the message
        // quotes that limit.
        m_w->connection()->CommandTimeout = 1;
        fill(kAddress6, QStringLiteral("Петров"), QStringLiteral("дело"));
        registerWith(0);
        QCOMPARE(m_boxes->last().icon(), vbCritical);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Ошибка"));
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Отправление не внесено в реестр, исходящий номер не присвоен.\r\n"
                                                         "Истекло время ожидания выполнения запроса (1 с): запрос прерван."));
        QCOMPARE(postRows(), 0);

        // Rolling back frees the row, so the same window registers on its next try without
        // reconnecting.
        holder.RollbackTrans();
        registerWith(0);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Сообщение"));
        QCOMPARE(postRows(), 1);
        const Recordset rs = rows(QStringLiteral("select CURRENT_BAR from Z_POSTCONFIG"));
        QCOMPARE(rs.RecordCount(), 1);
        // Registration leaves CURRENT_BAR as it was; only UpdateCurrentBar changes it.
        QCOMPARE(rs.Fields(0).toString(), QStringLiteral("0001"));
        m_w->UpdateCurrentBar(QStringLiteral("0002"));
        QCOMPARE(rows(QStringLiteral("select CURRENT_BAR from Z_POSTCONFIG")).Fields(0).toString(), QStringLiteral("0002"));

        // A database whose settings table is not made yet still takes letters.
        holder.Close();
        // With no settings table at all, registration still works and numbering goes on from the
        // row before: number 2.
        exec(QStringLiteral("drop table Z_POSTCONFIG"));
        registerWith(1);
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Отправление внесено в реестр с исходящим номером: 2"));
    }

    void busyOfficeTakesTurns_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("one embedded file") << false;
        QTest::newRow("server") << true;
    }

    // Four clerks registering as fast as they can: none is refused, the
    // numbers run from 1 without a gap or a repeat, and the turns were taken
    // at one settings row, added by the first.
    void busyOfficeTakesTurns()
    {
        QFETCH(bool, server);
        // The server case is skipped, not failed, when no test server can be reached.
        if (server && !TestDb::serverAvailable())
            QSKIP("no test Firebird server (ctest fixture fbserver)");
        // The window's connection is closed so the server case can open the file.
        m_w.reset(); // an embedded engine and a server cannot share a file
        constexpr int clerks = 4, perClerk = 50;
        // Every connection is opened on the main thread before any thread starts, and each thread
        // uses only its own connection.
        std::vector<std::unique_ptr<Connection>> connections;
        std::vector<std::thread> threads;
        // Shared by all threads, so it is atomic.
        std::atomic<int> refused{0};
        for (int i = 0; i < clerks; ++i) {
            connections.push_back(std::make_unique<Connection>());
            connections.back()->Open(TestDb::connectionString(server ? TestDb::serverName(m_path) : m_path));
            QCOMPARE(connections.back()->State(), 1);
        }
        for (int i = 0; i < clerks; ++i) {
            threads.emplace_back([&refused, c = connections[i].get(), name = QStringLiteral("clerk%1").arg(i)] {
                const LetterRow row{QDateTime(QDate(2025, 3, 5), QTime(10, 0)), name,
                                    QStringLiteral("101000\r\nобл.\r\nг.М\r\nул.Л\r\nд.1"), name, 1, name};
                for (int n = 0; n < perClerk; ++n) {
                    try {
                        // Each call is a complete registration on this clerk's connection; a
                        // DbException is logged and counted as a refusal, and the loop goes on.
                        RegisterLetter(c, row);
                    } catch (const DbException &e) {
                        qWarning("%s", qPrintable(e.error().Description));
                        ++refused;
                    }
                }
            });
        }
        // All threads finish before any check reads the table.
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(refused.load(), 0);

        Command c;
        c.ActiveConnection = connections.front().get();
        c.CommandText = QStringLiteral("select ID, NUMBER from Z_POST order by ID");
        Recordset rs = c.Execute();
        // 4 clerks times 50 letters gives 200 rows.
        QCOMPARE(rs.RecordCount(), clerks * perClerk);
        // Ordered by ID, row k must have ID k and number k, so 1 to 200 with no gap and no repeat.
        for (int expected = 1; !rs.Eof(); ++expected, rs.MoveNext()) {
            QCOMPARE(rs.Fields(0).toInt(), expected);
            QCOMPARE(rs.Fields(1).toString(), QString::number(expected));
        }
        // A single settings row shows that concurrent first registrations did not each add one.
        c.CommandText = QStringLiteral("select count(*) from Z_POSTCONFIG");
        QCOMPARE(c.Execute().Fields(0).toInt(), 1);
    }

    // Two clerks on one database file, 40 letters each; unlike busyOfficeTakesTurns this checks
    // only that IDs and numbers are unique, not that they follow each other.
    void twoClerksNeverShareANumber()
    {
        const QString dbName = m_path;
        m_w.reset(); // its connection is not needed
        // Each call opens a new connection to the same file, so the two clerks do not share a
        // session.
        auto open = [&dbName] {
            auto c = std::make_unique<Connection>();
            c->Open(TestDb::connectionString(dbName));
            return c;
        };
        auto a = open();
        auto b = open();
        QCOMPARE(a->State(), 1);
        QCOMPARE(b->State(), 1);

        const int perClerk = 40;
        std::atomic<int> failures{0};
        // Both threads run this lambda and share `failures` by reference; each builds its own row
        // and numbers its notes by the loop index.
        auto clerk = [&](Connection *c, const QString &name) {
            for (int i = 0; i < perClerk; ++i) {
                LetterRow row;
                row.date = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
                row.recipient = name;
                row.address = QStringLiteral("101000\r\nобл.\r\nг.М\r\nул.Л\r\nд.1");
                row.notes = QString::number(i);
                row.type = 1;
                row.creator = name;
                try {
                    RegisterLetter(c, row);
                } catch (const DbException &e) {
                    qWarning("%s", qPrintable(e.error().Description));
                    ++failures;
                }
            }
        };
        std::thread first(clerk, a.get(), QStringLiteral("A"));
        std::thread second(clerk, b.get(), QStringLiteral("B"));
        first.join();
        second.join();
        QCOMPARE(failures.load(), 0);

        Command c;
        c.ActiveConnection = a.get();
        c.CommandText = QStringLiteral("select ID, NUMBER from Z_POST");
        Recordset rs = c.Execute();
        QSet<int> ids;
        QSet<QString> numbers;
        while (!rs.Eof()) {
            ids.insert(rs.Fields(0).toInt());
            numbers.insert(rs.Fields(1).toString());
            rs.MoveNext();
        }
        // RecordCount is read after all rows are walked; 80 rows with 80 different IDs and 80
        // different numbers means no two registrations shared either.
        QCOMPARE(rs.RecordCount(), 2 * perClerk);
        QCOMPARE(ids.size(), 2 * perClerk);
        QCOMPARE(numbers.size(), 2 * perClerk);
    }
};

COURTMAIL_TEST_MAIN(TestRegistration)
#include "tst_registration.moc"
