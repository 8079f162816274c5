// Finding a party and taking its address in Lettrix's main window, against
// the real engine and the fixed parties at the head of the test case file,
// and the address check's effect on the window.
#include "lettrixmain.h"

#include "database/command.h"
#include "database/connection.h"
#include "environment/environment.h"
#include "environment/regional.h"
#include "lettrixtesting.h"
#include "testdb.h"
#include "testmain.h"
#include "ui/msgboxrecorder.h"
#include "pointerprobe.h"
#include "xpb.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Reads the display text of column 0 for every row in model order, so the tests compare exactly
// what the list shows; a row whose name is Null comes back as an empty string, which
// partyWithoutNameIsAnEmptyLine relies on.
QStringList lines(QListView *list)
{
    QStringList out;
    const QAbstractItemModel *model = list->model();
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i, 0).data().toString();
    return out;
}

} // namespace

// Each test function gets its own fresh copy of the case file and its own main window; the box
// recorder is made before the window, so every message box the window raises is counted, and
// cleanup fails the test if there was any.
class TestPartySearch : public QObject
{
    Q_OBJECT
private:
    // The program folder lives for the whole run; init writes into it the options that point the
    // next window at the database copy.
    QTemporaryDir m_programDir;
    TestDb m_db;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<LettrixMain> m_w;

    // The helpers look widgets up by object name: List0 is the party list, Stext the search box,
    // Text5 the picked name and TxAd_0 to TxAd_6 the seven address parts.
    QListView *list() { return child<QListView>(m_w.get(), QStringLiteral("List0")); }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(m_w.get(), QString::fromLatin1(name)); }
    QLineEdit *part(int i) { return child<QLineEdit>(m_w.get(), QStringLiteral("TxAd_%1").arg(i)); }
    // The address composed from the parts, one line per part.
    QString address() { return child<QPlainTextEdit>(m_w.get(), QStringLiteral("Text4"))->toPlainText(); }

    // A QVERIFY inside a helper only returns from the helper: the failure is recorded, but the
    // calling test goes on to its next check.
    void search(const QString &text) { QVERIFY(searchParties(m_w.get(), text)); }

    // Selects the first row whose text equals name exactly, so with duplicate names the earlier
    // row, the newer party, is taken; setting the current index is what makes the window take the
    // party's address, as the pick tests show.
    void pick(const QString &name)
    {
        const int row = lines(list()).indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        list()->setCurrentIndex(list()->model()->index(row, 0));
    }

private Q_SLOTS:
    // The locale is pinned before any window exists, so every window built here sees the same
    // regional settings.
    void initTestCase()
    {
        Regional::pin(QLocale(QLocale::Russian, QLocale::Russia));
        QCoreApplication::setApplicationName(QStringLiteral("Lettrix"));
        setProgramFolder(m_programDir.path());
    }

    // The options must name the fresh copy before the window is built, since the window connects
    // on its own and is polled for up to 15 s; partiesListed then waits for the first unfiltered
    // list, so each test starts from the full list and no inserts from an earlier test.
    void init()
    {
        const QString path = m_db.freshCopy();
        QVERIFY(writeOptions(m_programDir.path(), path));
        m_boxes = std::make_unique<MsgBoxRecorder>();
        m_w = std::make_unique<LettrixMain>();
        QTRY_VERIFY_WITH_TIMEOUT(m_w->isConnected(), 15000);
        QVERIFY(partiesListed(m_w.get()));
    }

    // The window goes first so that any box raised while it closes, as after the interrupted
    // search in slowSingleByteCaseFile, is still counted.
    void cleanup()
    {
        m_w.reset();
        QCOMPARE(m_boxes->count(), 0);
        m_boxes.reset();
    }

    // The list length must equal count(*) over the same Subject table the window reads, so no
    // party may be dropped, Null names included.
    void emptyFilterListsEveryPartyNewestFirst()
    {
        Command count;
        count.ActiveConnection = m_w->connection();
        count.CommandText = QStringLiteral("select count(*), max(\"OID\") from \"Subject\"");
        const Recordset rs = count.Execute();
        const QStringList shown = lines(list());
        QCOMPARE(shown.size(), rs.Fields(0).toInt());
        // The fixed parties were written first, so they close the list.
        QCOMPARE(shown.last(), QStringLiteral("Иванов Иван Иванович"));
        QCOMPARE(shown.at(shown.size() - 2), QStringLiteral("ИВАНОВ ПЕТР СЕРГЕЕВИЧ"));
    }

    void searchIgnoresCaseCyrillicIncluded()
    {
        // Lower-case input must still match the upper-case row; every shown name, upper-cased, has
        // to hold ИВА, so the filter adds no stray rows.
        search(QStringLiteral("ива"));
        const QStringList shown = lines(list());
        QVERIFY(shown.contains(QStringLiteral("Иванов Иван Иванович")));
        QVERIFY(shown.contains(QStringLiteral("ИВАНОВ ПЕТР СЕРГЕЕВИЧ")));
        for (const QString &name : shown)
            QVERIFY2(name.toUpper().contains(QStringLiteral("ИВА")), qPrintable(name));
        // Newest first here too: the lowest OID comes last.
        QCOMPARE(shown.last(), QStringLiteral("Иванов Иван Иванович"));
    }

    void apostropheAndWildcardsInTheFilter()
    {
        // An apostrophe in the filter must still find the name that holds it, not break the query.
        search(QStringLiteral("дар'я"));
        QVERIFY(lines(list()).contains(QStringLiteral("Іваненко Дар'я Олексіївна")));
        // Underscore and percent act as LIKE wildcards: ив, then any one letter for _, then н,
        // then anything for %, then ич, which the first fixed party's lower-cased name fits.
        search(QStringLiteral("ив_н%ич"));
        QVERIFY(lines(list()).contains(QStringLiteral("Иванов Иван Иванович")));
        // A filter that matches no one leaves the list empty, not unchanged.
        search(QStringLiteral("нет такой стороны"));
        QVERIFY(lines(list()).isEmpty());
    }

    // Each row adds at most one party and expects the typed text to find exactly that party, so
    // typed must match none of the fixed parties.
    void filterFoldsLikeTheStoredNames_data()
    {
        QTest::addColumn<QString>("stored"); // added as a party; empty: none
        QTest::addColumn<QString>("typed");

        // The prefix is 40 characters, so the name is 40 + 215 = 255 long.
        const QString longName = QStringLiteral("Товариство з обмеженою відповідальністю ") + QString(215, QChar(0x0416));
        QTest::newRow("sharp s typed as stored") << "Weiß Anna" << "Weiß";
        QTest::newRow("sharp s in lower case") << "Weiß Anna" << "weiß a";
        QTest::newRow("ё and і") << "Сьомін Іван Ёлкин" << "іван ёлк";
        QTest::newRow("a name as long as the column, pasted whole") << longName << longName;
        QTest::newRow("a name of 100, pasted whole") << longName.left(100) << longName.left(100);
        // Longer than any name, as long as the engine compares, and longer.
        for (const int length : {300, 8189, 9000})
            QTest::addRow("pattern of %d finds nothing", length) << QString() << QString(length, QChar(0x0416));
    }

    void filterFoldsLikeTheStoredNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        if (!stored.isEmpty()) {
            Command insert;
            insert.ActiveConnection = m_w->connection();
            // Inserted through the window's own connection, so the window's next query sees it;
            // the fixed OID 900001 can serve every row because init gives each data row a fresh
            // copy of the file.
            insert.CommandText = QStringLiteral("insert into \"Subject\" (\"OID\", \"FullName\") values (900001, ?)");
            insert.Parameters = {stored};
            insert.Execute();
        }
        search(typed);
        // An empty stored means the long pattern must give an empty list, not an error box, which
        // cleanup would catch.
        QCOMPARE(lines(list()), stored.isEmpty() ? QStringList() : QStringList{stored});
        // The list comes back as soon as the text is short again.
        search(QStringLiteral("иван"));
        QVERIFY(lines(list()).contains(QStringLiteral("Иванов Иван Иванович")));
    }

    // A case file in WIN1251, as court files often are, whose every query
    // first counts the pairs of rows of SLOW: 2 000 rows answer in a fraction
    // of a second, 60 000 take minutes.
    void slowSingleByteCaseFile()
    {
        // The file is built by the engine's isql tool under timeout, which stops it after 60 s and
        // kills it 5 s later if it is still there; 70 s for waitForFinished covers both.
        const QString path = m_db.folder() + QStringLiteral("/slow.fdb");
        QProcess isql;
        isql.start(QStringLiteral("timeout"), {QStringLiteral("-k"), QStringLiteral("5"), QStringLiteral("60"),
                                               QStringLiteral("isql-fb"), QStringLiteral("-q"), QStringLiteral("-bail"),
                                               QStringLiteral("-ch"), QStringLiteral("UTF8")});
        QVERIFY(isql.waitForStarted());
        // The script goes in on standard input as UTF-8, matching -ch UTF8, while the file itself
        // stores WIN1251; the view puts a count of SLOW × SLOW in front of every read of Subject,
        // 2000 × 2000 = 4 000 000 pairs here.
        isql.write((QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' DEFAULT CHARACTER SET WIN1251;\n").arg(path)
                    + QStringLiteral("CREATE TABLE NAMES (\"OID\" INTEGER NOT NULL PRIMARY KEY, \"FullName\" VARCHAR(100));\n"
                                     "CREATE TABLE SLOW (N INTEGER);\n"
                                     "CREATE VIEW \"Subject\" (\"OID\", \"FullName\") AS SELECT \"OID\", \"FullName\" "
                                     "FROM NAMES WHERE (SELECT COUNT(*) FROM SLOW A, SLOW B) >= 0;\n"
                                     "INSERT INTO NAMES VALUES (1, 'Иванов Иван Иванович');\n"
                                     "INSERT INTO NAMES VALUES (2, 'Иваненко Олег');\n"
                                     "INSERT INTO NAMES VALUES (3, 'Ивлев Пётр');\n"
                                     "INSERT INTO NAMES VALUES (4, 'Сидоров Иван');\n"
                                     "INSERT INTO NAMES VALUES (5, 'Іваненко Дар''я Олексіївна');\n"
                                     "INSERT INTO NAMES VALUES (6, 'Ёлкин Сергей');\n"
                                     "INSERT INTO SLOW SELECT FIRST 2000 1 FROM RDB$TYPES A, RDB$TYPES B;\n"
                                     "COMMIT;\n"))
                       .toUtf8());
        // Closing the write channel ends isql's input, so it exits after COMMIT instead of waiting
        // for more.
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(70000));
        // With -bail the first failing statement stops isql with a non-zero code, and its error
        // text becomes the failure message.
        QVERIFY2(isql.exitCode() == 0, isql.readAllStandardError().constData());

        // The old window is gone before the options are rewritten, so the new window opens the
        // slow file.
        m_w.reset();
        QVERIFY(writeOptions(m_programDir.path(), path));
        m_w = std::make_unique<LettrixMain>();
        QTRY_VERIFY_WITH_TIMEOUT(m_w->isConnected(), 15000);
        // Up to 60 s, since even the unfiltered list pays for the count in the view.
        QVERIFY(partiesListed(m_w.get(), 60000));
        QCOMPARE(lines(list()).size(), 6);

        // Cyrillic still folds; what such a file cannot hold finds nothing.
        search(QStringLiteral("іваненко дар'я"));
        QCOMPARE(lines(list()), QStringList{QStringLiteral("Іваненко Дар'я Олексіївна")});
        // Upper-case input finds a name written in mixed case.
        search(QStringLiteral("ЁЛК"));
        QCOMPARE(lines(list()), QStringList{QStringLiteral("Ёлкин Сергей")});
        // ß has no place in WIN1251, and the 101 characters below exceed the VARCHAR(100) column;
        // both give an empty list and no box.
        search(QStringLiteral("Weiß"));
        QVERIFY(lines(list()).isEmpty());
        search(QString(101, QLatin1Char('x')));
        QVERIFY(lines(list()).isEmpty());

        // Typed faster than the query answers: every list ever shown is the
        // last text's, never an older filter's.
        QList<QStringList> shown;
        // Every model reset that leaves rows is recorded; the window is destroyed at the end of
        // this function, which drops this connection before shown goes out of scope.
        connect(list()->model(), &QAbstractItemModel::modelReset, this, [&] {
            if (list()->model()->rowCount() > 0)
                shown << lines(list());
        });
        // Five texts 10 ms apart, far quicker than one query over 4 000 000 pairs, so each new
        // text arrives while an earlier one's query can still be running.
        for (const QString &typed : {QStringLiteral("и"), QStringLiteral("ив"), QStringLiteral("ива"),
                                     QStringLiteral("иван"), QStringLiteral("иванов")}) {
            edit("Stext")->setText(typed);
            QTest::qWait(10);
        }
        QVERIFY(partiesListed(m_w.get(), 60000));
        const QStringList last{QStringLiteral("Иванов Иван Иванович")};
        QCOMPARE(lines(list()), last);
        // Exactly one non-empty list was ever shown, the last text's.
        QCOMPARE(shown, QList<QStringList>{last});
        // Deleting back shows that text's rows again.
        search(QStringLiteral("ива"));
        // Rows 1, 2 and 4 hold ива; row 5 begins with the Ukrainian І, a different letter from И,
        // so it stays out.
        QCOMPARE(lines(list()).size(), 3);

        // A search that would take minutes: closing the window neither waits
        // for it nor crashes, and no box follows.
        Command slower;
        slower.ActiveConnection = m_w->connection();
        // 2000 + 58 000 = 60 000 rows, 3.6 × 10⁹ pairs per query.
        slower.CommandText = QStringLiteral("insert into SLOW select first 58000 1 from rdb$types a, rdb$types b");
        slower.Execute();
        edit("Stext")->setText(QStringLiteral("и"));
        // After 200 ms the query over the larger table is still running, which isLoadingParties
        // confirms before the window is closed.
        QTest::qWait(200);
        QVERIFY(m_w->isLoadingParties());
        m_w->close();
        m_w.reset();
        // Lets queued events run after destruction, so a late result or box would show up here or
        // in cleanup.
        QTest::qWait(100);
    }

    void pickComposesTheFirstAddressAndChecksIt()
    {
        search(QStringLiteral("Иванов Иван"));
        pick(QStringLiteral("Иванов Иван Иванович"));
        QCOMPARE(edit("Text5")->text(), QStringLiteral("Иванов Иван Иванович"));
        QCOMPARE(part(2)->text(), QStringLiteral("г.Полтава"));
        QCOMPARE(part(3)->text(), QStringLiteral("ул.Садовая"));
        // Text4 has five lines, one each for parts 0 to 3 and a last one for house, building and
        // flat; Text7 names the same five lines.
        QCOMPARE(address(), QStringLiteral("36000\nПолтавская обл.\nг.Полтава\nул.Садовая\nд.12, корп.3, кв.45"));
        QCOMPARE(child<QLabel>(m_w.get(), QStringLiteral("St"))->text(), QStringLiteral("Стороны по делу "));
        // Notes are still empty, so the address itself passes.
        QCOMPARE(child<QLabel>(m_w.get(), QStringLiteral("St2"))->text(), QStringLiteral("адрес ОК"));
        // The status images follow St2: a passing address shows ImgStat_0, hides ImgStat_1 and
        // enables Command3, which secondPickReplacesTheFirst sees disabled when the check fails.
        QVERIFY(!child<QLabel>(m_w.get(), QStringLiteral("ImgStat_0"))->isHidden());
        QVERIFY(child<QLabel>(m_w.get(), QStringLiteral("ImgStat_1"))->isHidden());
        QVERIFY(!child<QLabel>(m_w.get(), QStringLiteral("UA"))->isHidden());
        QVERIFY(child<XpB>(m_w.get(), QStringLiteral("Command3"))->EnabledCtrl());
        QCOMPARE(child<QPlainTextEdit>(m_w.get(), QStringLiteral("Text7"))->toPlainText(),
                 QStringLiteral("индекс\nобласть\nгород\nулица\nдом, кв"));
    }

    void nullColumnsLeaveTheirBoxesEmpty()
    {
        search(QStringLiteral("петр"));
        pick(QStringLiteral("ИВАНОВ ПЕТР СЕРГЕЕВИЧ"));
        QCOMPARE(part(0)->text(), QStringLiteral("101000"));
        QCOMPARE(part(3)->text(), QStringLiteral("пр.Мира"));
        QVERIFY(part(4)->text().isEmpty());
        QVERIFY(part(5)->text().isEmpty());
        QVERIFY(part(6)->text().isEmpty());
        // UA is hidden for this party though shown for the first fixed one.
        QVERIFY(child<QLabel>(m_w.get(), QStringLiteral("UA"))->isHidden());

        search(QStringLiteral("ромашка"));
        pick(QStringLiteral("ООО «Ромашка»"));
        QVERIFY(part(1)->text().isEmpty());
        // A Null part 1 still keeps its line, left blank, so the composed address still has five
        // lines.
        QCOMPARE(address(), QStringLiteral("36039\n\nг.Полтава\nул.Гоголя\nд.3"));
    }

    void twoAddressesTakeTheFirstRowOnly()
    {
        Command first;
        first.ActiveConnection = m_w->connection();
        first.CommandText = QStringLiteral("select \"Address\".\"Index\" from \"Address\" where \"Subject\"=5");
        const Recordset rs = first.Execute();
        // Subject 5 has two addresses; the window must show the index of the row the engine
        // returns first for the same query.
        QCOMPARE(rs.RecordCount(), 2);

        search(QStringLiteral("коваль"));
        pick(QStringLiteral("Коваль Олена Миколаївна"));
        QCOMPARE(part(0)->text(), rs.Fields(0).toString());
        // Still five lines, so the two addresses are not merged.
        QCOMPARE(address().split(QLatin1Char('\n')).size(), 5);
    }

    void secondPickReplacesTheFirst()
    {
        search(QStringLiteral("ив"));
        pick(QStringLiteral("Иванов Иван Иванович"));
        QVERIFY(!address().isEmpty());
        search(QStringLiteral("петров"));
        pick(QStringLiteral("Петров Петр Петрович"));
        QCOMPARE(edit("Text5")->text(), QStringLiteral("Петров Петр Петрович"));
        for (int i = 0; i < 7; ++i)
            QVERIFY(part(i)->text().isEmpty());
        // A party with no address clears every part and the composed text, so nothing of the
        // previous party remains; the check then reports too few fields and disables Command3.
        QVERIFY(address().isEmpty());
        QCOMPARE(child<QLabel>(m_w.get(), QStringLiteral("St2"))->text(), QStringLiteral("слишком мало полей"));
        QVERIFY(!child<XpB>(m_w.get(), QStringLiteral("Command3"))->EnabledCtrl());
    }

    void partyWithoutNameIsAnEmptyLine()
    {
        // % matches every name that has a value.
        search(QStringLiteral("%"));
        const QStringList shown = lines(list());
        // LIKE never matches a Null name.
        QVERIFY(!shown.contains(QString()));
        search(QString());
        // The unfiltered list does hold the party without a name, as an empty line.
        QVERIFY(lines(list()).contains(QString()));
        pick(QString());
        // Picking that line fills neither the name nor the address.
        QVERIFY(edit("Text5")->text().isEmpty());
        QVERIFY(address().isEmpty());
    }

    void notConnectedQueriesNothing()
    {
        QVERIFY(!lines(list()).isEmpty());
        // The window is not shown: the pointer is taken as over the button.
        auto *command1 = child<XpB>(m_w.get(), QStringLiteral("Command1"));
        const PointerProbe over([command1](const QPoint &) { return command1; });
        // Command1 drops the connection; the list is emptied and later searches show nothing,
        // without a box, which cleanup checks.
        QTest::mouseClick(command1, Qt::LeftButton);
        QVERIFY(!m_w->isConnected());
        // Nothing is left to pick that could no longer be read.
        QVERIFY(lines(list()).isEmpty());
        search(QStringLiteral("ива"));
        QVERIFY(lines(list()).isEmpty());
    }

    void recipientAndNotesIndicators()
    {
        // Whatever the checks show, the boxes stay where the clerk found them.
        m_w->show();
        const auto places = [this] {
            // Activating the layout applies any pending changes before the geometries are read.
            m_w->layout()->activate();
            QList<QRect> found;
            for (const char *box : {"Text4", "Text5", "Text6", "Text8"})
                found << child<QWidget>(m_w.get(), box)->geometry();
            return found;
        };
        const QList<QRect> before = places();
        child<QPlainTextEdit>(m_w.get(), "Text4")->setPlainText(QStringLiteral("36000\nПолтавская обл.\nг.Полтава"));

        auto *label12 = child<QLabel>(m_w.get(), QStringLiteral("Label12"));
        // At 66 characters Label12 and ImgStat_3 appear; at 65 Label12 hides and ImgStat_2 shows,
        // so the bound lies between 65 and 66.
        edit("Text5")->setText(QString(66, QChar(u'Я')));
        QVERIFY(!label12->isHidden());
        QVERIFY(!child<QLabel>(m_w.get(), QStringLiteral("ImgStat_3"))->isHidden());
        edit("Text5")->setText(QString(65, QChar(u'Я')));
        QVERIFY(label12->isHidden());
        QVERIFY(!child<QLabel>(m_w.get(), QStringLiteral("ImgStat_2"))->isHidden());

        // 84 characters in Text6 make Label16 read -4.
        edit("Text6")->setText(QString(84, QLatin1Char('x')));
        QCOMPARE(child<QLabel>(m_w.get(), QStringLiteral("Label16"))->text(), QStringLiteral("-4"));
        edit("Text5")->setText(QString(66, QChar(u'Я')));
        // After all these switches the four boxes are where they were before any text was set.
        QCOMPARE(places(), before);
    }
};

COURTMAIL_TEST_MAIN(TestPartySearch)
#include "tst_partysearch.moc"
