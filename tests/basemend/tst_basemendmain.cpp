// Basemend's window against the real embedded engine: connection, the tables
// and their create, the drop with its questions and backup, the tariff editor.
#include "basemendmain.h"

#include "database/command.h"
#include "database/connection.h"
#include "environment/environment.h"
#include "pointerprobe.h"
#include "profile/profilefile.h"
#include "tablebackup.h"
#include "tablescripts.h"
#include "testdb.h"
#include "testmain.h"
#include "ui/msgbox.h"
#include "ui/msgboxrecorder.h"
#include "windowtesting.h"
#include "xpb.h"

#include <QBuffer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The start of the box shown when a statement fails: the failed statement follows on the next
// line, so the tests compare prefixes of the recorded prompt with it.
const QString kSqlFailure = QStringLiteral("Ошибка выполнения SQL:\r\n");
// The box expected when a tariff changed since it was loaded. %1 is the name the window gives the
// tariff (its kind and bracket), and the tail is the buttons and title in the
// "prompt|buttons|title" form that box() builds.
const QString kStale = QStringLiteral("Тариф «%1» изменен или удален другой программой после загрузки. Изменения "
                                      "расценок не сохранены; тарифы загружены заново.|16|Ошибка");

// True only when the file could be opened, with its old contents cut away, and every byte was
// written. It replaces scripts in the program folder and a backup file before it is run back.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The value of every tariff row of kind and weight replaced by value.
QStringList withPrice(QStringList rows, int kind, int weight, const QString &value)
{
    // The pattern matches a whole row of Z_POSTPRICE with exactly this TYPEM and WEIGHT, both as
    // int. It keeps everything up to and including the PRICE type tag (\1) and swaps only the
    // value. For example, withPrice(rows, 1, 20, "1,5") turns "…|WEIGHT=int:20|PRICE=QString:1,00"
    // into "…|PRICE=QString:1,5". A row whose price is Null has no PRICE part and is left as it
    // is.
    return rows.replaceInStrings(
        QRegularExpression(QStringLiteral("^(Z_POSTPRICE\\|TYPEM=int:%1\\|WEIGHT=int:%2\\|PRICE=\\w+:).*$").arg(kind).arg(weight)),
        QStringLiteral("\\1") + value);
}

// Every row of the suite's tables, each value named by its column and with its
// type, Nulls left out (a column one side lacks then compares as Null);
// PDATE to the ten-thousandth of a second; "-" for a missing table.
QStringList dump(const QString &path)
{
    // Uses its own connection each time, so the dump sees committed data whatever the window under
    // test holds open.
    Connection c;
    c.Open(TestDb::connectionString(path));
    Command q;
    q.ActiveConnection = &c;
    QStringList out;
    for (const QString &table : TableScripts::TableNames()) {
        // RDB$FIELD_NAME is blank-padded, hence trim. Ordering by position keeps names[i] aligned
        // with field i of the select below.
        q.CommandText = QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? order by RDB$FIELD_POSITION");
        q.Parameters = {table};
        QStringList names;
        for (Recordset rs = q.Execute(); !rs.Eof(); rs.MoveNext())
            names << rs.Fields(0).toString();
        // A table with no columns listed does not exist, so a dropped table still takes up one
        // entry.
        if (names.isEmpty()) {
            out << QStringLiteral("-");
            continue;
        }
        // PDATE is cast to text in the select only; names keeps "PDATE" for the labels. Ordering
        // by the first three columns, when there are that many, puts rows that share a first
        // column (two tariffs of one kind, two bounds of one weight) in a fixed order, so two
        // dumps compare line by line.
        q.CommandText = QStringLiteral("select %1 from %2 order by 1%3")
                            .arg(QStringList(names).replaceInStrings(QStringLiteral("PDATE"), QStringLiteral("cast(PDATE as varchar(24))")).join(QStringLiteral(", ")),
                                 table, names.size() > 2 ? QStringLiteral(", 2, 3") : QString());
        // The statement from RDB$RELATION_FIELDS left a parameter behind; this select has no "?".
        q.Parameters.clear();
        for (Recordset rs = q.Execute(); !rs.Eof(); rs.MoveNext()) {
            // Each line reads "TABLE|NAME=type:value|…". Here type is the name of the QVariant
            // type, such as int, double or QString, so a text price "9,00" and a number 9 give
            // different lines.
            QString row = table;
            for (int i = 0; i < rs.FieldCount(); ++i)
                if (!rs.Fields(i).isNull())
                    row += QStringLiteral("|%1=%2:%3").arg(names[i], QLatin1String(rs.Fields(i).typeName()), rs.Fields(i).toString());
            out << row;
        }
    }
    return out;
}

} // namespace

// Each test runs the real BasemendMain against a fresh copy of the template database and the
// scripts in a temporary program folder. cleanup() puts back what a test rewrote there.
class TestBasemendMain : public QObject
{
    Q_OBJECT
private:
    // Set as the program folder in initTestCase. It holds the four scripts, the options.ini the
    // window writes on connect, and the backup folder the drop makes.
    QTemporaryDir m_programDir;
    // XDG_DATA_HOME points here. tariffsThenDrop blocks a Basemend/backup below it to stop the
    // other place a backup could go.
    QTemporaryDir m_dataHome;
    // freshCopy() hands out a template copy with all three tables and the tariffs; folder() is
    // where the isql holder leaves its marker file.
    TestDb m_db;
    // The shipped Z_ZINSERT.sql as bytes, read once. Tests build variants from it, and cleanup
    // writes it back.
    QByteArray m_inserts;
    QStringList m_shippedRows; // the rows of the insert script as dump() shows them

    // A path inside the program folder the window reads from.
    QString file(const QString &name) const { return m_programDir.filePath(name); }

    // Runs statements on the database at path; parameters go to those with a "?".
    static void execute(const QString &path, const QStringList &statements, const QVariantList &parameters = {})
    {
        // A new connection per call, closed on return, so what it changed is visible to the window
        // and to dump().
        Connection c;
        c.Open(TestDb::connectionString(path));
        Command q;
        q.ActiveConnection = &c;
        for (const QString &statement : statements) {
            q.CommandText = statement;
            // Every statement that has a "?" gets the whole parameter list. The lists given here
            // therefore have exactly one statement with placeholders.
            q.Parameters = statement.contains(QLatin1Char('?')) ? parameters : QVariantList();
            q.Execute();
        }
    }

    // A fresh copy of the template (all three tables, the tariffs) after statements.
    QString copyWith(const QStringList &statements, const QVariantList &parameters = {})
    {
        // Each call gives a separate database file, so tests and rows of a data-driven test do not
        // see each other's changes.
        const QString path = m_db.freshCopy();
        execute(path, statements, parameters);
        return path;
    }

    static XpB *button(QWidget *w, const char *name) { return child<XpB>(w, name); }
    // The status line at the bottom of the window.
    static QString status(QWidget *w) { return child<QLabel>(w, "St")->text(); }
    // Most windows here are not shown: the pointer is taken as over the button.
    static void click(QWidget *w, const char *name)
    {
        XpB *target = button(w, name);
        // The probe lives only for this click.
        const PointerProbe over([target](const QPoint &) { return target; });
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // "C" when create is on, "D" when drop is, "P" when the tariff panel is; "-" when off.
    static QString look(QWidget *w)
    {
        // For example, right after connecting to a database without the tables it reads "C--";
        // after a successful create it reads "-DP".
        return QString(button(w, "Command3")->EnabledCtrl() ? 'C' : '-') + (button(w, "Command4")->EnabledCtrl() ? 'D' : '-')
               + (child<QFrame>(w, "P")->isEnabled() ? 'P' : '-');
    }

    static QLineEdit *price(QWidget *w, const QString &name) { return child<QLineEdit>(w, name); }
    static QString label(QWidget *w, const QString &name) { return child<QLabel>(w, name)->text(); }

    // Enter in one price box: the focus and the whole text go to the other.
    static bool enter(QWidget *w, const char *from, const char *to)
    {
        // The focus is set first, so the key goes through the box's own handling of Enter.
        price(w, from)->setFocus();
        QTest::keyClick(price(w, from), Qt::Key_Return);
        QLineEdit *next = price(w, to);
        // Fails when the focus lands elsewhere, and also when the target box is empty. Only slots
        // that hold a price can pass.
        return QApplication::focusWidget() == next && !next->text().isEmpty() && next->selectedText() == next->text();
    }

    // Renders a recorded box in the same "prompt|buttons|title" form as kStale and the expected
    // answers, so one string compares all three.
    static QString box(const MsgBoxCall &call) { return QStringLiteral("%1|%2|%3").arg(call.prompt).arg(call.buttons).arg(call.title); }

    // The tariffs of the database at path as "kind:weight:price", a Null price empty.
    static QString tariffs(const QString &path)
    {
        // The two groups catch the kind and weight digits. The optional third part swallows the
        // PRICE name and type, so a row "…TYPEM=int:1|WEIGHT=int:20|PRICE=double:9" becomes
        // "1:20:9". A row with a Null weight lacks the WEIGHT part and is filtered out.
        static const QRegularExpression row(QStringLiteral("^Z_POSTPRICE\\|TYPEM=\\w+:(\\d+)\\|WEIGHT=\\w+:(\\d+)(\\|PRICE=\\w+:)?"));
        return dump(path).filter(row).replaceInStrings(row, QStringLiteral("\\1:\\2:")).join(QLatin1Char(' '));
    }

    // The text of a price box or a label.
    static QString shown(QWidget *w, const QString &name)
    {
        // Price slots are line edits and bounds are labels, so one name list can check both.
        auto *edit = w->findChild<QLineEdit *>(name);
        return edit ? edit->text() : label(w, name);
    }

    // Connects with the fields as they are, or as path, SYSDBA and masterkey.
    static void connectTo(BasemendMain *w, const QString &path = QString())
    {
        // With no path the fields keep what is in them. This is how a reconnect after a disconnect
        // reuses the connection the window already has.
        const QStringList typed{path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
        for (int i = 0; i < 3 && !path.isEmpty(); ++i)
            child<QLineEdit>(w, QStringLiteral("Text%1").arg(i + 1))->setText(typed[i]);
        click(w, "Command1");
        // Waits up to 15 seconds, because connecting starts the embedded engine and loads the
        // tariffs.
        QVERIFY(QTest::qWaitFor([w] { return w->isConnected(); }, 15000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The application name, together with XDG_DATA_HOME below, decides where the window's data
        // folder lies.
        QCoreApplication::setApplicationName(QStringLiteral("Basemend"));
        // From here on the window takes its scripts and options.ini from the temporary folder, not
        // from the build.
        setProgramFolder(m_programDir.path());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
        // COURTMAIL_PROGRAM_DIR is the build folder with the shipped scripts. All four are copied
        // so a test may overwrite them.
        const QString built = qEnvironmentVariable("COURTMAIL_PROGRAM_DIR") + QLatin1Char('/');
        for (const char *name : {"Z_POST.sql", "Z_POSTCONFIG.sql", "Z_POSTPRICE.sql", "Z_ZINSERT.sql"})
            QVERIFY(QFile::copy(built + QLatin1String(name), file(QLatin1String(name))));
        QFile shipped(file(QStringLiteral("Z_ZINSERT.sql")));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        m_inserts = shipped.readAll();
        static const QRegularExpression values(QStringLiteral("VALUES \\((\\d+), (\\d+), ([0-9.]+)\\)"));
        for (auto m = values.globalMatch(QString::fromLatin1(m_inserts)); m.hasNext();) {
            const auto v = m.next();
            m_shippedRows << QStringLiteral("Z_POSTPRICE|TYPEM=int:%1|WEIGHT=int:%2|PRICE=double:%3")
                                 .arg(v.captured(1), v.captured(2), QString::number(v.captured(3).toDouble()));
        }
    }

    void cleanup()
    {
        // Z_ZINSERT.sql and Z_POSTCONFIG.sql are the scripts tests rewrite. Removing options.ini
        // makes the next window start with empty connection fields.
        QVERIFY(writeAll(file(QStringLiteral("Z_ZINSERT.sql")), m_inserts));
        QFile::remove(file(QStringLiteral("Z_POSTCONFIG.sql")));
        QVERIFY(QFile::copy(qEnvironmentVariable("COURTMAIL_PROGRAM_DIR") + QStringLiteral("/Z_POSTCONFIG.sql"),
                            file(QStringLiteral("Z_POSTCONFIG.sql"))));
        QFile::remove(file(QStringLiteral("options.ini")));
    }

    // 12 px from the sides and 8 px from the bottom, as in the other two
    // programs, also in a larger window.
    void statusLineKeepsOffTheEdges()
    {
        // Shown, so the layout has placed the label.
        BasemendMain w;
        w.show();
        // Checked at the minimum size and again grown by 300 by 200, so the margins must follow
        // the window's edges and not stay fixed.
        for (const QSize grownBy : {QSize(0, 0), QSize(300, 200)}) {
            w.resize(w.minimumSize() + grownBy);
            const QRect line = child<QLabel>(&w, "St")->geometry();
            // QRect::right() is left + width - 1, hence the -1 for the right and bottom gaps. The
            // top is not compared and is set to 0 on both sides.
            QCOMPARE(QMargins(line.left(), 0, w.width() - line.right() - 1, w.height() - line.bottom() - 1), QMargins(12, 0, 12, 8));
        }
    }

    // A first start; a connection as typed to a copy without the tables (a
    // lone Z_POST_OLD beside), written to options.ini; the create in steps: a
    // bad insert line, then LF-only inserts; only Z_POSTCONFIG missing (its
    // script alone, a broken insert script never run); Z_POST alone, blank
    // lines and a final CR LF in the inserts; a disconnect, then the guard.
    void startConnectAndCreate()
    {
        // Refused, and too long for a box to show whole.
        const QByteArray badLine = "INSERT INTO Z_POSTPRICE (TYPEM, WEIGHT, PRICE) VALUES (1, 'x', 1) /*" + QByteArray(2000, 'x') + "*/";
        // Z_POST_OLD has a name that starts like Z_POST. The window must still offer the create,
        // and dump() never lists it.
        const QString path = copyWith({QStringLiteral("DROP TABLE Z_POST"), QStringLiteral("DROP TABLE Z_POSTCONFIG"),
                                       QStringLiteral("DROP TABLE Z_POSTPRICE"), QStringLiteral("CREATE TABLE Z_POST_OLD (ID INTEGER)")});
        MsgBoxRecorder boxes;
        BasemendMain w;
        QCOMPARE(w.windowTitle(), QStringLiteral("ZNP DB update tools for ZNPprint"));
        for (const char *name : {"Text1", "Text2", "Text3"})
            QVERIFY2(child<QLineEdit>(&w, name)->text().isEmpty(), name);
        // Gives the queued start-up work a moment before the status is read.
        QTest::qWait(100);
        QCOMPARE(status(&w), QStringLiteral("Ready"));
        QCOMPARE(look(&w), QStringLiteral("---"));

        const QStringList typed{path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
        for (int i = 0; i < 3; ++i)
            QTest::keyClicks(child<QLineEdit>(&w, QStringLiteral("Text%1").arg(i + 1)), typed[i]);
        QCOMPARE(child<QLineEdit>(&w, "Text3")->displayText(), QStringLiteral("*********"));
        // The fields already hold the typed values, so only the connect button is clicked.
        connectTo(&w);
        QCOMPARE(status(&w), QStringLiteral("Соединение с БД установлено"));
        QCOMPARE(button(&w, "Command1")->Caption(), QStringLiteral("Отключиться"));
        int i = 0;
        // The keys of the Main section are read in the order the fields were typed.
        for (const char *key : {"ConnectionString", "User", "Pass"}) {
            QString value;
            ReadProfileString(QStringLiteral("Main"), QLatin1String(key), {}, value, 255, file(QStringLiteral("options.ini")));
            QCOMPARE(value, typed[i++]);
        }

        // When dropFirst is given, the window disconnects, the tables are dropped from another
        // connection, and it reconnects so the window reads the new state. Create must be the only
        // command on before each attempt. Scripts meant to fail return early and leave their
        // checks to the caller.
        const auto create = [&](const QByteArray &inserts, const QStringList &dropFirst = {}) {
            QVERIFY(writeAll(file(QStringLiteral("Z_ZINSERT.sql")), inserts));
            if (!dropFirst.isEmpty()) {
                click(&w, "Command1");
                execute(path, dropFirst);
                connectTo(&w);
            }
            QCOMPARE(look(&w), QStringLiteral("C--"));
            click(&w, "Command3");
            if (inserts.contains(badLine) || !inserts.contains("VALUES"))
                return;
            QCOMPARE(status(&w), QStringLiteral("Дополнительные таблицы созданы"));
            QCOMPARE(look(&w), QStringLiteral("-DP"));
            // The two other tables exist but are empty, so they add no line and no "-". The dump
            // is the shipped tariffs alone.
            QCOMPARE(dump(path), m_shippedRows); // the other two empty
        };
        // The bad statement goes in as the second line, after the first CR LF.
        create(QByteArray(m_inserts).insert(m_inserts.indexOf("\r\n") + 2, badLine + "\r\n"));
        // The failed statement is over 2000 characters. The prompt's second line shows its first
        // 1000 followed by "…".
        QCOMPARE(box(boxes.last()).section(QStringLiteral("\r\n"), 0, 1), kSqlFailure + badLine.left(1000) + "…");
        QVERIFY(box(boxes.last()).endsWith(QStringLiteral("|16|Ошибка")));
        QCOMPARE(status(&w), QStringLiteral("Идет создание таблиц в БД"));
        // The created tables left behind are empty, and Z_POSTPRICE is missing again, so its "-"
        // is the only line.
        QCOMPARE(dump(path), QStringList(QStringLiteral("-"))); // Z_POSTPRICE gone again, the other two empty
        // No tariff went in: said so, and the next create makes the table again.
        for (const QByteArray &none : {QByteArray(), QByteArray("\r\nINSERT INTO Z_POSTPRICE SELECT 1, 20, 9 FROM RDB$DATABASE WHERE 1 = 0\r\n")}) {
            create(none);
            QCOMPARE(box(boxes.last()), QStringLiteral("В таблицу тарифов не добавлено ни одной строки: проверьте файл Z_ZINSERT.sql.|16|Ошибка"));
            QCOMPARE(status(&w), QStringLiteral("Идет создание таблиц в БД"));
            QCOMPARE(dump(path), QStringList(QStringLiteral("-")));
        }
        // Line feeds alone must split statements just as CR LF does.
        create(QByteArray(m_inserts).replace("\r\n", "\n"));
        // Only Z_POSTCONFIG is missing, so the insert script is never run. "garbage" has no
        // VALUES, so the lambda stops after the click, and no box appears (see the count below).
        create("garbage", {QStringLiteral("DROP TABLE Z_POSTCONFIG")});
        // Each CR LF becomes CR LF, a line of two blanks and an empty line, and a final CR LF is
        // added. The create must skip the blank lines.
        create(QByteArray(m_inserts).replace("\r\n", "\r\n  \r\n\r\n") + "\r\n",
               {QStringLiteral("DROP TABLE Z_POSTCONFIG"), QStringLiteral("DROP TABLE Z_POSTPRICE")});
        // The bad line and the two scripts that added no rows. The three successful creates added
        // none.
        QCOMPARE(boxes.count(), 3);
        if (qEnvironmentVariableIsSet("COURTMAIL_SCREENSHOT_DIR"))
            w.grab().save(qEnvironmentVariable("COURTMAIL_SCREENSHOT_DIR") + QStringLiteral("/basemend-main.png"));

        // Disconnected: create and drop as they were, but neither reaches the database.
        click(&w, "Command1");
        QCOMPARE(button(&w, "Command1")->Caption(), QStringLiteral("Подключиться"));
        QCOMPARE(status(&w), QStringLiteral("Отключен"));
        // Drop stays on after a disconnect, while create and the tariff panel go off.
        QCOMPARE(look(&w), QStringLiteral("-D-"));
        QVERIFY(child<QLineEdit>(&w, "Text1")->isEnabled());
        boxes.clear();
        // The signal is emitted directly, because a click would not reach the disabled create
        // button. Each command must still check the connection itself.
        emit button(&w, "Command3")->Click();
        emit button(&w, "Command4")->Click();
        QCOMPARE(boxes.count(), 2);
        for (const MsgBoxCall &call : boxes.calls())
            QCOMPARE(box(call), QStringLiteral("Нет подключения к БД.|64|Внимание!"));
    }

    // The save against another program working on the same tariffs (a second
    // connection of this process, or isql holding the row while the save waits
    // for it), and against what the column can hold.
    void tariffSave_data()
    {
        QTest::addColumn<QString>("rows");          // the tariffs before the load; comma prices: PRICE VARCHAR(8), as older scripts made it
        QTest::addColumn<QStringList>("meanwhile"); // what another program does between load and save
        QTest::addColumn<QStringList>("typed");     // "box=text"
        QTest::addColumn<QString>("answer");        // the box; none when saved
        QTest::addColumn<QString>("after");         // the tariffs after the save
        QTest::addColumn<QStringList>("loaded");    // "control=text" on the next load

        // Tariffs are written "kind:weight:price", the form tariffs() reads back. A price left
        // empty stands for Null.
        const QString base = QStringLiteral("1:20:9 1:50:11.5 2:20:24 3:0:12.5 4:0:9 5:0:24");
        const QString twice = QStringLiteral("1:20:9 1:20:9 1:50:11.5 3:0:12.5"), nulls = QStringLiteral("1:20:9 1:50: 3:0:12.5 4:0:");
        const QString refused = QStringLiteral("Неверная цена: «%1».|16|Ошибка"), fee = kStale.arg("Уведомление по России");
        const QString feeSet = QString(base).replace("3:0:12.5", "3:0:15");
        // Kind 3 is changed by another connection after the load, and the clerk edits only a
        // kind-1 price. The whole save is refused, and the reload shows the other program's 15
        // with the clerk's 12 dropped.
        QTest::newRow("fee set by another program, another price edited")
            << base << QStringList{"update Z_POSTPRICE set PRICE=15 where TYPEM=3"} << QStringList{"PriceP_1=12"} << fee << feeSet
            << QStringList{"PriceU_0=15,00", "PriceP_1=11,50"};
        // The same update is made by an isql process that holds the row lock for a second. The
        // save waits for the commit, then finds the row changed.
        QTest::newRow("fee being set by another program while the save waits")
            << base << QStringList{"held: update Z_POSTPRICE set PRICE=15 where TYPEM=3"} << QStringList{"PriceP_1=12"} << fee << feeSet
            << QStringList{"PriceU_0=15,00", "PriceP_1=11,50"};
        // The deleted 20-50 row is named in the box. After the reload its slot and bound label are
        // empty.
        QTest::newRow("row removed by another program")
            << base << QStringList{"delete from Z_POSTPRICE where TYPEM=1 and WEIGHT=50"} << QStringList{"PriceP_0=10"}
            << kStale.arg("Простые письма, 20-50") << QString(base).remove("1:50:11.5 ") << QStringList{"PriceP_0=9,00", "PriceP_1=", "Label7_1="};
        // Two rows with the same bound are each saved to their own row. The dump's ordering by
        // price lists 7 before 8.
        QTest::newRow("one bound twice, both edited")
            << twice << QStringList() << QStringList{"PriceP_0=8", "PriceP_1=7"} << QString() << QString(twice).replace("1:20:9 1:20:9", "1:20:7 1:20:8")
            << QStringList{"Label7_1=20-20", "PriceP_0=8,00", "PriceP_1=7,00"};
        // An untouched empty box of a Null price leaves the row alone, also when another program set it meanwhile.
        QTest::newRow("Null prices left empty, one set meanwhile")
            << nulls << QStringList{"update Z_POSTPRICE set PRICE=8 where TYPEM=4"} << QStringList{"PriceP_0=10"} << QString()
            << "1:20:10 1:50: 3:0:12.5 4:0:8" << QStringList{"PriceP_1=", "PriceU_1=8,00"};
        QTest::newRow("Null price typed in") << nulls << QStringList() << QStringList{"PriceU_1=7.5"} << QString()
                                             << QString(nulls).replace("4:0:", "4:0:7.5") << QStringList{"PriceU_1=7,50"};
        QTest::newRow("the largest price the column holds") << base << QStringList() << QStringList{"PriceP_0=99999999,99"} << QString()
                                                            << QString(base).replace("1:20:9 ", "1:20:99999999.99 ") << QStringList{"PriceP_0=99999999,99"};
        QTest::newRow("a kopeck more") << base << QStringList() << QStringList{"PriceP_0=100000000.00"} << refused.arg("100000000.00") << base
                                       << QStringList{"PriceP_0=9,00"};
        QTest::newRow("300 sevens") << base << QStringList() << QStringList{"PriceU_2=" + QString(300, QLatin1Char('7'))}
                                    << refused.arg(QString(40, QLatin1Char('7')) + QStringLiteral("…")) << base << QStringList{"PriceU_2=24,00"};
        // PRICE is VARCHAR(8) here, and "12345,50" fills all eight characters. The price is
        // written with a comma, as the column's other values are.
        QTest::newRow("text column, as long as it holds") << "1:20:9,00 3:0:12,50" << QStringList() << QStringList{"PriceP_0=12345.50"} << QString()
                                                          << "1:20:12345,50 3:0:12,50" << QStringList{"PriceP_0=12345,50"};
        // "123456,50" needs nine characters, so it is refused and nothing changes.
        QTest::newRow("text column, a character more") << "1:20:9,00 3:0:12,50" << QStringList() << QStringList{"PriceP_0=123456.50"}
                                                       << refused.arg("123456.50") << "1:20:9,00 3:0:12,50" << QStringList{"PriceP_0=9,00"};
    }

    void tariffSave()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, meanwhile);
        QFETCH(QStringList, typed);
        QFETCH(QString, answer);
        QFETCH(QStringList, loaded);
        // Comma prices need the older text column, so the table is made again with VARCHAR(8)
        // PRICE. Otherwise the template's table is emptied.
        QStringList made{QStringLiteral("delete from Z_POSTPRICE")};
        if (rows.contains(QLatin1Char(',')))
            made = {QStringLiteral("DROP TABLE Z_POSTPRICE"), QStringLiteral("CREATE TABLE Z_POSTPRICE (TYPEM SMALLINT, WEIGHT INTEGER, PRICE VARCHAR(8))")};
        // Each "k:w:p" becomes values ('k', 'w', 'p'). An empty price gives '' and is turned into
        // NULL, so "1:50:" inserts ('1', '50', NULL).
        for (const QString &row : rows.split(QLatin1Char(' ')))
            made << QStringLiteral("insert into Z_POSTPRICE values ('%1')").arg(QString(row).replace(QLatin1Char(':'), QStringLiteral("', '"))).replace(QStringLiteral("''"), QStringLiteral("NULL"));
        const QString path = copyWith(made);

        MsgBoxRecorder boxes;
        BasemendMain w;
        connectTo(&w, path);
        // Another program's transaction holds the row until a second after it took it.
        QProcess holder;
        const QString held = m_db.folder() + QStringLiteral("/held");
        // takeFirst removes the held statement, so execute() below runs only the rest. mid(6)
        // strips "held: ".
        if (meanwhile.value(0).startsWith(QStringLiteral("held: "))) {
            holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("(echo \"%1;\"; echo 'shell touch %2;'; sleep 1; echo 'commit;') | isql-fb -q -user SYSDBA %3")
                                                                          .arg(meanwhile.takeFirst().mid(6), held, path)});
            // Up to 30 seconds for the marker, so the lock is surely held before the save begins.
            // If it never appears, isql's error output is shown.
            QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(held); }, 30000), holder.readAllStandardError().constData());
        }
        // Runs after the window has loaded the tariffs and before the save, from another
        // connection.
        execute(path, meanwhile);
        for (const QString &edit : typed)
            price(&w, edit.section(QLatin1Char('='), 0, 0))->setText(edit.section(QLatin1Char('='), 1));
        click(&w, "XpB1");
        if (answer.isEmpty())
            click(&w, "XpB1"); // saved again as it stands: checked against what was just written
        QCOMPARE(boxes.count(), answer.isEmpty() ? 0 : 1);
        QVERIFY2(answer.isEmpty() || box(boxes.last()) == answer, qPrintable(box(boxes.last())));
        QCOMPARE(status(&w), answer.isEmpty() ? QStringLiteral("Изменения расценок сохранены") : QStringLiteral("Соединение с БД установлено"));
        // Only the fee case checks that the window reloaded before the reconnect below.
        if (answer == kStale.arg(QStringLiteral("Уведомление по России")))
            QCOMPARE(shown(&w, QStringLiteral("PriceU_0")), QStringLiteral("15,00")); // loaded again at once
        // A holder that never started reads NotRunning. Otherwise its commit must be in before the
        // tariffs are read.
        QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(10000));
        QFile::remove(held);
        QTEST(tariffs(path), "after");

        // Disconnect and reconnect, so the loaded values come from the database and not from the
        // boxes as typed.
        click(&w, "Command1");
        connectTo(&w);
        for (const QString &control : loaded)
            QCOMPARE(control.section(QLatin1Char('='), 0, 0) + QLatin1Char('=') + shown(&w, control.section(QLatin1Char('='), 0, 0)), control);
    }

    // The restore command of a backup file, each word read back by the shell as it was.
    void restoreCommand_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("expected"); // %1 the engine root of this process
        // A "host:path" database is passed as it stands, and the password stays a placeholder in
        // the shown command.
        QTest::newRow("through a server") << "office-server:/var/lib/court.fdb" << "/b/Z.sql"
                                          << "isql-fb -bail -q -ch UTF8 -user clerk -password <пароль> -i /b/Z.sql office-server:/var/lib/court.fdb";
        // Local files get FIREBIRD= with the engine root. Each argument is single-quoted, with an
        // apostrophe written as '\'', so blanks, Cyrillic and $HOME pass through literally.
        QTest::newRow("a file: blanks, an apostrophe, Cyrillic")
            << "/home/o'neil/Мои базы/court.fdb" << "/home/o'neil/резерв $HOME/Z.sql"
            << "FIREBIRD=%1 isql-fb -bail -q -ch UTF8 -user clerk -i '/home/o'\\''neil/резерв $HOME/Z.sql' '/home/o'\\''neil/Мои базы/court.fdb'";
    }

    void restoreCommand()
    {
        QFETCH(QString, database);
        QFETCH(QString, backup);
        QFETCH(QString, expected);
        // The second argument carries the database and the user.
        const QString command = TableBackup::RestoreCommand(backup, {database, QStringLiteral("clerk")});
        // The expected text names the engine root as %1. It is filled from this process's FIREBIRD
        // variable.
        QCOMPARE(command, QString(expected).replace(QStringLiteral("%1"), qEnvironmentVariable("FIREBIRD")));
        QProcess sh;
        // Only the arguments after " -i " are handed to printf through sh. Each word the shell
        // reads back prints on its own line, which proves the quoting round-trips.
        sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + command.section(QStringLiteral(" -i "), 1)});
        QVERIFY(sh.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(sh.readAllStandardOutput()), backup + QLatin1Char('\n') + database + QLatin1Char('\n'));
    }

    // The drop's backup run back with the command written at its top, while
    // the window still has the database open, and compared row by row.
    void backupRestoresEveryRow_data()
    {
        QTest::addColumn<QStringList>("made"); // what shapes the database before the drop
        QTest::addColumn<QByteArray>("configScript"); // Z_POSTCONFIG.sql, when not as shipped
        // Joined between literals so Z_POST's texts hold CR LF line ends.
        const QString crlf = QStringLiteral(" || ASCII_CHAR(13) || ASCII_CHAR(10) || ");
        // The rows cover text prices, a price that is no number, a Null weight and a Null price.
        // The Z_POST texts contain quotes, lone CRs, tabs, a control character, and text that
        // looks like comments or COMMIT. One row is all Null but for its key and PDATE, and one
        // Z_POSTCONFIG value is Null.
        QTest::newRow("text prices, one no number, a Null weight; letters with every kind of text, times to the ten-thousandth")
            << QStringList{"DROP TABLE Z_POSTPRICE", "CREATE TABLE Z_POSTPRICE (TYPEM SMALLINT, WEIGHT INTEGER, PRICE VARCHAR(12))",
                           "insert into Z_POSTPRICE values (1, 20, '9,00')", "insert into Z_POSTPRICE values (1, 50, '19,5 руб.')",
                           "insert into Z_POSTPRICE values (1, NULL, '7')", "insert into Z_POSTPRICE values (4, 0, NULL)",
                           "insert into Z_POST values (1, '1', '2026-01-12 10:11:12.3456', 'О''Нил «Ёлкин»', '170000'" + crlf
                               + "'г.Тверь' || ASCII_CHAR(13) || ASCII_CHAR(13) || ASCII_CHAR(10) || 'x' || ASCII_CHAR(13), "
                                 "'дело' || ASCII_CHAR(9) || '1' || ASCII_CHAR(1) || ASCII_CHAR(10) || ASCII_CHAR(10) || ''';', "
                                 "2, NULL, '20,5', 99999999.99, 'o''neil', 1)",
                           "insert into Z_POST values (2, '2', '2026-01-12 23:59:59.9999', rpad('', 100, 'Ж'), rpad('', 500, 'ї'), "
                           "'-- не комментарий' || ASCII_CHAR(10) || '/* и это */' || ASCII_CHAR(10) || 'COMMIT;', 1, '', '', -0.5, '', 0)",
                           "insert into Z_POST (ID, PDATE) values (3, '2026-01-12 00:00:00')",
                           "insert into Z_POSTCONFIG values ('0001')", "insert into Z_POSTCONFIG values (NULL)"}
            << QByteArray();
        // Z_POST loses REESTR and gets a wider FIO with a 150-character value. Z_POSTCONFIG gets a
        // column its script lacks. PRICE becomes NUMERIC(18,4). The config script in the program
        // folder starts with a comment line.
        QTest::newRow("columns the scripts and the tables do not share, more decimals than declared, a text longer than its "
                      "script allows, a script with a comment")
            << QStringList{"ALTER TABLE Z_POST DROP REESTR", "ALTER TABLE Z_POST ALTER FIO TYPE VARCHAR(200)",
                           "insert into Z_POST (ID, NUMBER, FIO) values (5, '5', rpad('', 150, 'ы'))",
                           "ALTER TABLE Z_POSTCONFIG ADD NOTE VARCHAR(5) CHARACTER SET WIN1251",
                           "insert into Z_POSTCONFIG values ('0002', 'абв')", "DROP TABLE Z_POSTPRICE",
                           "CREATE TABLE Z_POSTPRICE (TYPEM SMALLINT NOT NULL, WEIGHT INTEGER NOT NULL, PRICE NUMERIC(18,4))",
                           "insert into Z_POSTPRICE values (1, 20, 12.3456)", "insert into Z_POSTPRICE values (3, 0, 123456789012.5)"}
            << QByteArray("-- the settings\r\nCREATE TABLE Z_POSTCONFIG (CURRENT_BAR VARCHAR(20))\r\n");
    }

    void backupRestoresEveryRow()
    {
        QFETCH(QStringList, made);
        QFETCH(QByteArray, configScript);
        const QString path = copyWith(made);
        // The shipped Z_POSTCONFIG.sql is kept unless a row brings its own.
        QVERIFY(configScript.isEmpty() || writeAll(file(QStringLiteral("Z_POSTCONFIG.sql")), configScript));
        const QStringList before = dump(path);
        MsgBoxRecorder boxes;
        BasemendMain w;
        connectTo(&w, path);
        // Drops the connect's boxes, so the last box is the drop's report.
        boxes.clear();
        click(&w, "Command4");
        QCOMPARE(status(&w), QStringLiteral("Дополнительные таблицы удалены"));
        // The report's prompt names the backup file from its second line on.
        const QString backup = boxes.last().prompt.section(QStringLiteral("\r\n"), 1);
        QFile saved(backup);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray script = saved.readAll();

        // The command of the file's comment, from its third line.
        const QString command = QString::fromUtf8(script.split('\n').value(2)).trimmed().chopped(3);
        QVERIFY2(command.contains(QStringLiteral(" -bail ")) && command.contains(QStringLiteral(" -i ") + backup + QLatin1Char(' ') + path),
                 qPrintable(command));
        // Each run overwrites the backup with the given bytes and runs the command through sh. The
        // intact script must exit with 0 and the damaged one with 1.
        const auto restore = [&](const QByteArray &bytes) {
            QVERIFY(writeAll(backup, bytes));
            QProcess isql;
            isql.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
            QVERIFY(isql.waitForFinished(60000));
            QVERIFY2(isql.exitCode() == (bytes == script ? 0 : 1), isql.readAllStandardError().constData());
        };
        // Run back while the window still has the database open. Every row, including the PDATE
        // fractions, must match the dump taken before the drop.
        restore(script);
        QCOMPARE(dump(path), before);

        // A damaged file stops at its first error, rows rolled back, with a code that says so.
        execute(path, {QStringLiteral("DROP TABLE Z_POST"), QStringLiteral("DROP TABLE Z_POSTCONFIG"), QStringLiteral("DROP TABLE Z_POSTPRICE")});
        QByteArray damaged = script;
        // A four-value insert into Z_POSTCONFIG goes just before the last COMMIT, so it fails
        // after every row was sent.
        restore(damaged.insert(damaged.lastIndexOf("COMMIT;"), "INSERT INTO Z_POSTCONFIG VALUES (1, 2, 3, 4);\n"));
        // Not even "-" appears: the tables were made, yet none of them holds a row.
        QCOMPARE(dump(path), QStringList());
        // Removed so later tests start with no backup folder, which tariffsThenDrop checks.
        QVERIFY(QDir(file(QStringLiteral("backup"))).removeRecursively());
    }

    // Older scripts' table (text PRICE, a Null weight, 40000 g, 21 rows of
    // kind 2, no kind 4), then a numeric one with kind-1 bounds 20, 40, 60 on
    // the same window: nothing of the first load may show or be written back;
    // then the drop of the second one.
    void tariffsThenDrop()
    {
        // Rows are given as the values part of one insert.
        const QString insert = QStringLiteral("insert into Z_POSTPRICE values (%1)");
        QStringList statements{QStringLiteral("DROP TABLE Z_POSTPRICE"),
                               QStringLiteral("CREATE TABLE Z_POSTPRICE (TYPEM SMALLINT, WEIGHT INTEGER, PRICE VARCHAR(8))")};
        // A Null weight, 40000 g and text prices with commas, in a VARCHAR(8) column.
        for (const char *row : {"1, NULL, '7,77'", "1, 40000, '40,00'", "3, 0, '5,5'", "5, 0, '24'"})
            statements << insert.arg(QLatin1String(row));
        // j from 1 to 21 gives kind 2 weights 10 to 210 at "j,50" (21 rows). Up to 18 it also
        // gives kind 1 weights 20 to 360 at "j,00". With the Null and 40000 rows, kind 1 has 20
        // rows.
        for (int j = 1; j <= 21; ++j) {
            statements << insert.arg(QStringLiteral("2, %1, '%2,50'").arg(10 * j).arg(j));
            if (j <= 18)
                statements << insert.arg(QStringLiteral("1, %1, '%2,00'").arg(20 * j).arg(j));
        }
        const QString older = copyWith(statements);
        const QStringList olderBefore = dump(older);
        {
            // Its backup gives the comma prices as numbers: the tables come
            // back with today's numeric PRICE.
            Connection c;
            c.Open(TestDb::connectionString(older));
            Command cmd;
            cmd.ActiveConnection = &c;
            // TableScripts reads its scripts from the program folder, and the backup is written
            // into memory for Z_POSTPRICE alone.
            TableScripts scripts(cmd, m_programDir.path());
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(TableBackup::Write(buffer, scripts, cmd, {QStringLiteral("Z_POSTPRICE")}, QDateTime(), {}, {}));
            const QString script = QString::fromUtf8(buffer.data());
            // The text "5,5" is written as the number 5.5.
            QVERIFY2(script.contains(QStringLiteral("VALUES (3, 0, 5.5);")), qPrintable(script.left(1500)));
        }
        MsgBoxRecorder boxes;
        BasemendMain w;
        // Shown and active, so the focus checks below see real focus changes.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        connectTo(&w, older);
        QCOMPARE(boxes.count(), 1);
        // Kind 2's 21 rows trigger the warning, and only the first 20 slots are filled.
        QCOMPARE(box(boxes.last()), QStringLiteral("В тарифах больше 20 строк для вида 2; показаны первые 20.|64|Внимание!"));
        // The Null weight sorts first and shows "?". The last kind-1 slot spans 360 to 40000, and
        // kind 2's twentieth slot ends at 200.
        QCOMPARE(QStringList({label(&w, "Label7_0"), label(&w, "Label7_1"), label(&w, "Label7_19"), label(&w, "Label8_19")}),
                 QStringList({"?", "0-20", "360-40000", "190-200"}));
        // The slot of the Null weight shows its price but cannot be edited.
        QVERIFY(!price(&w, "PriceP_0")->isEnabled() && price(&w, "PriceP_0")->text() == QStringLiteral("7,77"));
        // No kind-4 row, so its box is off and empty.
        QVERIFY(!price(&w, "PriceU_1")->isEnabled() && price(&w, "PriceU_1")->text().isEmpty());
        // Enter runs down the columns: the last P slot leads to the first Z, the last Z to U_0.
        // U_0 skips the disabled U_1, and U_2 wraps to P_1, past the disabled P_0.
        QVERIFY(enter(&w, "PriceP_19", "PriceZ_0"));
        QVERIFY(enter(&w, "PriceZ_19", "PriceU_0"));
        QVERIFY(enter(&w, "PriceU_0", "PriceU_2"));
        QVERIFY(enter(&w, "PriceU_2", "PriceP_1"));

        // Too long for the column, after a change of kind 1: refused before anything is written.
        price(&w, "PriceP_1")->setText(QStringLiteral("1.5"));
        // "1234567,5" needs nine characters, more than VARCHAR(8) holds.
        price(&w, "PriceZ_5")->setText(QStringLiteral("1234567,5"));
        price(&w, "PriceP_19")->setText(QStringLiteral("4.5"));
        // The prices are checked before any is written, so the valid edits to P_1 and P_19 do not
        // reach the database.
        click(&w, "XpB1");
        QCOMPARE(box(boxes.last()), QStringLiteral("Неверная цена: «1234567,5».|16|Ошибка"));
        QCOMPARE(QApplication::focusWidget(), price(&w, "PriceZ_5"));
        QCOMPARE(dump(older), olderBefore);
        // The refused save keeps what was typed in the other boxes.
        QCOMPARE(price(&w, "PriceP_1")->text(), QStringLiteral("1.5"));
        price(&w, "PriceZ_5")->setText(QStringLiteral("12.5"));
        click(&w, "XpB1");
        // P_1 is kind 1 at 20, P_19 kind 1 at 40000, and Z_5 the sixth kind-2 slot at 60. Each is
        // written with a comma to suit the text column.
        QCOMPARE(dump(older), withPrice(withPrice(withPrice(olderBefore, 1, 20, "1,5"), 1, 40000, "4,5"), 2, 60, "12,5"));
        // The kind-2 warning and the refused price.
        QCOMPARE(boxes.count(), 2);

        // The fourth slot held weight 60 of the older table; an unchanged save
        // must leave every row, 14.00 at 60 too. Z_POST's rows are for the backup.
        const QString path = copyWith(
            {QStringLiteral("delete from Z_POSTPRICE where TYPEM=1"), insert.arg("1, 20, 9.00"), insert.arg("1, 40, 11.50"),
             insert.arg("1, 60, 14.00"), QStringLiteral("insert into Z_POST values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             QStringLiteral("insert into Z_POST (ID) values (2)"), QStringLiteral("insert into Z_POSTCONFIG values ('0001')")},
            {1, QStringLiteral("1"), QDateTime(QDate(2026, 1, 12), QTime(9, 5, 33, 250)), QStringLiteral("О'Нил Пётр «Ёлкин»"),
             QStringLiteral("170000\r\nг.Тверь\r\nул.Ленина, д.1"), QStringLiteral("дело\t2-1/2026"), 2,
             QStringLiteral("RA123"), QStringLiteral("20,5"), 24.5, QStringLiteral("o'neil"), 1});
        QStringList before = dump(path);
        click(&w, "Command1");
        connectTo(&w, path);
        // Kind 1 now has three bounds, so the fourth label is empty. The kind-2 label comes from
        // the template's own rows.
        QCOMPARE(QStringList({label(&w, "Label7_0"), label(&w, "Label7_1"), label(&w, "Label7_2"), label(&w, "Label7_3"),
                              label(&w, "Label8_1")}),
                 QStringList({"0-20", "20-40", "40-60", "", "20-50"}));
        // Prices load in the regional format with two decimals.
        QCOMPARE(price(&w, "PriceP_1")->text(), QStringLiteral("11,50"));
        QVERIFY(!price(&w, "PriceP_3")->isEnabled() && price(&w, "PriceP_3")->text().isEmpty());
        click(&w, "XpB1");
        QCOMPARE(status(&w), QStringLiteral("Изменения расценок сохранены"));
        // The unchanged save leaves the dump line for line as it was.
        QCOMPARE(dump(path), before);

        // P_0 is enabled now, so the Enter from U_2 lands on it.
        QVERIFY(enter(&w, "PriceU_2", "PriceP_0"));
        // Enter selected the whole text, so the typed keys replace it.
        QTest::keyClicks(price(&w, "PriceP_0"), QStringLiteral("12.50"));
        QCOMPARE(price(&w, "PriceP_0")->text(), QStringLiteral("12.50"));
        // Letters, an empty box, "1,234" and an apostrophe are each refused, quoted in the box,
        // and given the focus back, with nothing written.
        for (const char *bad : {"abc", "", "1,234", "12'5"}) {
            price(&w, "PriceZ_3")->setText(QString::fromUtf8(bad));
            click(&w, "XpB1");
            QCOMPARE(box(boxes.last()), QStringLiteral("Неверная цена: «%1».|16|Ошибка").arg(QString::fromUtf8(bad)));
            QCOMPARE(QApplication::focusWidget(), price(&w, "PriceZ_3"));
            QCOMPARE(dump(path), before);
        }
        // The two boxes before this database and the four refusals.
        QCOMPARE(boxes.count(), 6);
        price(&w, "PriceZ_3")->setText(QStringLiteral("34,50"));
        price(&w, "PriceZ_1")->setText(QStringLiteral("27.1"));
        click(&w, "XpB1");
        // After the save the boxes are shown again in regional form, with commas.
        QCOMPARE(price(&w, "PriceP_0")->text(), QStringLiteral("12,50"));
        QCOMPARE(price(&w, "PriceZ_1")->text(), QStringLiteral("27,1"));
        // The numeric column keeps 12.5 and 27.1 as numbers. P_0 is kind 1 at 20 and Z_1 kind 2 at
        // 50.
        before = withPrice(withPrice(before, 1, 20, "12.5"), 2, 50, "27.1");
        QCOMPARE(dump(path), before);

        // A row loaded here and changed by another program since: no save, the tariffs loaded again.
        execute(path, {QStringLiteral("update Z_POSTPRICE set WEIGHT=55 where TYPEM=2 and WEIGHT=50")});
        price(&w, "PriceP_0")->setText(QStringLiteral("1"));
        click(&w, "XpB1");
        QCOMPARE(box(boxes.last()), kStale.arg(QStringLiteral("Заказные письма, 20-50")));
        QCOMPARE(price(&w, "PriceP_0")->text(), QStringLiteral("12,50"));
        QCOMPARE(label(&w, "Label8_1"), QStringLiteral("20-55"));
        // The row is put back, so before still describes the database.
        execute(path, {QStringLiteral("update Z_POSTPRICE set WEIGHT=50 where TYPEM=2 and WEIGHT=55")});
        QCOMPARE(dump(path), before);

        // No at the first, eighth and fifteenth question; a table in use; no
        // folder for the backup; the backup and the drop; the backup run back.
        boxes.clear();
        // The drop's fifteen questions, in the order they are asked.
        const char *const questions[] = {
            "Вы уверены, что хотите удалить таблицы из БД? Это действие необратимо!",
            "Возможно, в таблицах содержатся данные! Вы уверены, что хотите их удалить?",
            "Эти данные нельзя будет восстановить, они будут утеряны навсегда! Все равно удалить?",
            "Подумайте еще раз. Удалять?", "Таблицы будут удалены навсегда. То есть, совсем навсегда. Навечно. Продолжить?",
            "Маленькие несчастные таблицы. Им грустно и одиноко. Прекратить их мучения посредством причинения удаления?",
            "Еще не поздно передумать. Вы все-таки хотите удалить таблицы?", "Точно?", "Уверены?", "Не пожалеете?",
            "Удалять?", "Это последнее предупреждение. Вы подтверждаете удаление таблиц?",
            "Это было предпоследнее предупреждение. Удалить таблицы?", "Уверены?", "Таки подтвердите это еще раз. Удалять?"};
        for (int yes : {0, 7, 14}) {
            // The recorder answers Yes yes times, then No. The drop stops at the No after yes + 1
            // questions and changes nothing.
            MsgBoxRecorder asked(QList<int>(yes, vbYes) << vbNo);
            click(&w, "Command4");
            QCOMPARE(asked.count(), yes + 1);
            for (int i = 0; i <= yes; ++i)
                QCOMPARE(box(asked.calls().at(i)), QString::fromUtf8(questions[i]) + QStringLiteral("|292|Внимание!"));
            // The status and buttons stay as the last save left them.
            QCOMPARE(status(&w), QStringLiteral("Изменения расценок сохранены"));
            QCOMPARE(look(&w), QStringLiteral("-DP"));
        }
        // No backup is made when a question is answered No.
        QVERIFY(!QFile::exists(file(QStringLiteral("backup"))));

        // Another connection keeps Z_POST busy: the box, then the real state.
        Connection holder;
        holder.Open(TestDb::connectionString(path));
        holder.BeginTrans();
        Command q;
        q.ActiveConnection = &holder;
        q.CommandText = QStringLiteral("select count(*) from Z_POST");
        q.Execute();
        click(&w, "Command4");
        // Fifteen questions, then the error box.
        QCOMPARE(boxes.count(), 15 + 1);
        QVERIFY2(boxes.last().prompt.startsWith(kSqlFailure + QStringLiteral("DROP TABLE Z_POST\r\n"))
                     && boxes.last().prompt.contains(QStringLiteral("is in use")),
                 qPrintable(boxes.last().prompt));
        // The status stays at the drop in progress and the buttons are unchanged, because the
        // tables are still there.
        QCOMPARE(status(&w), QStringLiteral("Идет удаление таблиц из БД"));
        QCOMPARE(look(&w), QStringLiteral("-DP"));
        // Rolled back. Nothing was dropped, and the backup made before the attempt is removed.
        holder.RollbackTrans();
        QCOMPARE(dump(path), before);
        QVERIFY(QDir(file(QStringLiteral("backup"))).removeRecursively());

        // Neither backup folder can be made: nothing is dropped.
        const QString dataFolder = m_dataHome.filePath(QStringLiteral("Basemend"));
        QVERIFY(QDir().mkpath(dataFolder));
        // A plain file named backup in each place stops either backup folder from being made.
        QVERIFY(writeAll(file(QStringLiteral("backup")), {}) && writeAll(dataFolder + QStringLiteral("/backup"), {}));
        boxes.clear();
        click(&w, "Command4");
        // Fifteen questions, then the refusal.
        QCOMPARE(boxes.count(), 16);
        QCOMPARE(box(boxes.last()), QStringLiteral("Не удалось сохранить резервную копию таблиц. Удаление отменено.|16|Ошибка"));
        QCOMPARE(dump(path), before);
        QVERIFY(QFile::remove(file(QStringLiteral("backup"))) && QFile::remove(dataFolder + QStringLiteral("/backup")));

        boxes.clear();
        click(&w, "Command4");
        const QStringList saved = QDir(file(QStringLiteral("backup"))).entryList(QDir::Files);
        QCOMPARE(saved.size(), 1);
        // The name is Z_TABLES_, eight digits, an underscore, six digits, and .sql.
        QVERIFY(QRegularExpression(QStringLiteral("^Z_TABLES_\\d{8}_\\d{6}\\.sql$")).match(saved.first()).hasMatch());
        const QString backup = file(QStringLiteral("backup/") + saved.first());
        // The mask takes the owner, group and others bits. Only the owner may read and write, and
        // none may run the file.
        QCOMPARE(QFile::permissions(backup) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(status(&w), QStringLiteral("Дополнительные таблицы удалены"));
        // With the tables gone, only create is on, and the tariff boxes and labels are cleared.
        QCOMPARE(look(&w), QStringLiteral("C--"));
        QVERIFY(price(&w, "PriceP_0")->text().isEmpty() && label(&w, "Label7_0").isEmpty());
        QCOMPARE(boxes.count(), 16);
        // The report box names the backup's path.
        QVERIFY(box(boxes.last()).contains(backup + QStringLiteral("|64|")));
        // All three tables are gone.
        QCOMPARE(dump(path), QStringList({"-", "-", "-"}));

        QProcess isql;
        // Run by hand as SYSDBA, the backup brings back every row the dump showed.
        isql.start(QStringLiteral("isql-fb"), QStringLiteral("-ch UTF8 -q -bail -user SYSDBA -i").split(' ') << backup << path);
        QVERIFY(isql.waitForFinished(60000));
        QVERIFY2(isql.exitCode() == 0, isql.readAll().constData());
        QCOMPARE(dump(path), before);
    }
};

COURTMAIL_TEST_MAIN(TestBasemendMain)
#include "tst_basemendmain.moc"
