// bench_lettrix: what a clerk waits for in Lettrix.
//
//   bench-bin/bench_lettrix [search] [typing] [startup] [print] [held]
//                           [register] [load] [--clerks N] [--letters N]
//
// - search: the party list rebuilt on a keystroke over a 100 000-party case
//   file, for a one-letter and a three-letter search, next to the bare query
//   (through our layer, and through isql-fb), so the program's own share shows.
// - register: one registration (numbering and insert in one transaction) on
//   a Z_POST of 100 and of 100 000 letters.
// - load: a busy office. N processes (8) register N letters (1000) each as
//   fast as they can, all on one embedded file, then all through the tests'
//   server (scripts/fbserver.sh start; skipped when none answers); prints
//   letters stored, refused, numbers issued twice, numbers missing, letters
//   per second and the slowest single registration.
// - typing: "иванов" typed into the real window one key every 100 ms over
//   100 000 parties: the longest stall of the window's event loop (a
//   zero-timer probe) and the time from the last key to the final list,
//   beside the bare query for that filter.
// - startup: the window on the 100 000-party database: time to its first
//   paint, and the longest stall until the list is filled.
// - print: envelope prints from the printing window, click to spooled (PDF),
//   the first and the tenth of a run, with the office started in the
//   background by the shown main window; then the resident memory of the
//   office and of Lettrix itself over 1 000 prints at a clerk's pace.
// - held: a registration meeting the settings row held by another
//   connection, CommandTimeout 2: time to the "Ошибка" box.
// Without arguments all of them run. The databases are generated once into
// build/testdata.

#include "currentletter.h"
#include "letterregistry.h"
#include "lettrixmain.h"
#include "prntform.h"
#include "xpb.h"

#include "database/command.h"
#include "database/connection.h"
#include "database/firebirdenv.h"
#include "environment/environment.h"
#include "spreadsheet/calcoffice.h"
#include "ui/msgboxrecorder.h"

#include "../benchsupport.h"

#include "database/dbexception.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListView>
#include <QProcess>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QString copyOf(const QString &source, const QTemporaryDir &dir, const QString &name)
{
    const QString copy = dir.filePath(name);
    QFile::remove(copy);
    QFile::copy(source, copy);
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    return copy;
}

void partySearch(const QString &db, const QTemporaryDir &dir)
{
    QFile ini(dir.filePath(QStringLiteral("options.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write((QStringLiteral("[Main]\r\nConnectionString=") + db + QStringLiteral("\r\nUser=SYSDBA\r\nPass=masterkey\r\n")).toUtf8());
    ini.close();
    setProgramFolder(dir.path());

    MsgBoxRecorder boxes;
    LettrixMain window;
    if (!bench::waitConnected(window, db))
        std::exit(1);
    window.show();
    auto *stext = window.findChild<QLineEdit *>(QStringLiteral("Stext"));
    auto *list = window.findChild<QListView *>(QStringLiteral("List0"));

    Connection connection;
    connection.Open(bench::connectionString(db));
    Command bare;
    bare.ActiveConnection = &connection;
    bare.CommandText = QStringLiteral("select \"Subject\".\"FullName\", \"Subject\".\"OID\" from \"Subject\" where "
                                      "UPPER(\"Subject\".\"FullName\") like UPPER(CAST(? AS VARCHAR(8191))) "
                                      "order by \"Subject\".\"OID\" desc");

    std::printf("party search over %s\n", qPrintable(db));
    for (const QString &filter : {QStringLiteral("и"), QStringLiteral("ива")}) {
        QList<double> keystroke, query;
        int rows = 0;
        for (int i = 0; i < 7; ++i) {
            stext->clear();
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            stext->setText(filter);
            QCoreApplication::processEvents(); // the list repaints
            keystroke << t.nsecsElapsed() / 1e6;
            rows = list->model()->rowCount();

            bare.Parameters = {QStringLiteral("%") + filter + QStringLiteral("%")};
            t.restart();
            Recordset rs = bare.Execute();
            for (; !rs.Eof(); rs.MoveNext())
                rs.Fields(0).toString();
            query << t.nsecsElapsed() / 1e6;
        }

        // The same query in isql, for comparison (includes starting isql).
        const QString sql = QStringLiteral("set list off; set heading off; select \"Subject\".\"FullName\", "
                                           "\"Subject\".\"OID\" from \"Subject\" where UPPER(\"Subject\".\"FullName\") "
                                           "like '%") + filter.toUpper() + QStringLiteral("%' order by \"Subject\".\"OID\" desc;\n");
        QList<double> isql;
        for (int i = 0; i < 3; ++i) {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer t;
            t.start();
            p.start(QStringLiteral("isql-fb"), {QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-q"),
                                                QStringLiteral("-user"), QStringLiteral("SYSDBA"), db});
            p.write(sql.toUtf8());
            p.closeWriteChannel();
            p.waitForFinished(-1);
            isql << t.nsecsElapsed() / 1e6;
        }
        std::printf("  \"%s\": %d rows; keystroke to rebuilt list %.1f ms (median of 7); "
                    "bare query and fetch %.1f ms; isql-fb run %.1f ms\n",
                    qPrintable(filter), rows, median(keystroke), median(query), median(isql));
    }
}

// The longest gap between two turns of the event loop: a zero-interval
// timer fires at every turn, so a gap is time the window could not react.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double longestMs() const { return m_longest / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool waitFor(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void writeIni(const QTemporaryDir &dir, const QString &db)
{
    QFile ini(dir.filePath(QStringLiteral("options.ini")));
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write((QStringLiteral("[Main]\r\nConnectionString=") + db + QStringLiteral("\r\nUser=SYSDBA\r\nPass=masterkey\r\n")).toUtf8());
    ini.close();
    setProgramFolder(dir.path());
}

double bareQuery(const QString &db, const QString &filter)
{
    Connection connection;
    connection.Open(bench::connectionString(db));
    Command bare;
    bare.ActiveConnection = &connection;
    bare.CommandText = QStringLiteral("select \"Subject\".\"FullName\", \"Subject\".\"OID\" from \"Subject\" where "
                                      "UPPER(\"Subject\".\"FullName\") like UPPER(CAST(? AS VARCHAR(8191))) "
                                      "order by \"Subject\".\"OID\" desc");
    bare.Parameters = {QStringLiteral("%") + filter + QStringLiteral("%")};
    QList<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        Recordset rs = bare.Execute();
        for (; !rs.Eof(); rs.MoveNext())
            rs.Fields(0).toString();
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

void startup(const QString &db, const QTemporaryDir &dir)
{
    writeIni(dir, db);
    MsgBoxRecorder boxes;
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    LettrixMain window;
    const double built = clock.nsecsElapsed() / 1e6;
    double firstPaint = -1;
    struct PaintWatch : QObject
    {
        std::function<void()> painted;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && painted)
                painted();
            return false;
        }
    } watch;
    watch.painted = [&] {
        if (firstPaint < 0)
            firstPaint = clock.nsecsElapsed() / 1e6;
    };
    window.installEventFilter(&watch);
    probe.start();
    window.show();
    auto *list = window.findChild<QListView *>(QStringLiteral("List0"));
    const bool filled = waitFor([&] { return window.isConnected() && !window.isLoadingParties() && list->model()->rowCount() > 0; });
    const double listed = clock.nsecsElapsed() / 1e6;
    for (const MsgBoxCall &box : boxes.calls())
        std::printf("  box: %s\n", qPrintable(box.prompt.simplified()));
    std::printf("start-up on %s: window built %.0f ms, first paint %.0f ms, list of %d parties at %.0f ms; "
                "longest stall from show to the filled list %.1f ms (goal <= 50)%s\n",
                qPrintable(db), built, firstPaint, list->model()->rowCount(), listed, probe.longestMs(),
                filled ? "" : " [list never filled]");
}

void typing(const QString &db, const QTemporaryDir &dir)
{
    writeIni(dir, db);
    MsgBoxRecorder boxes;
    LettrixMain window;
    window.show();
    if (!waitFor([&] { return window.isConnected() && !window.isLoadingParties(); })) {
        std::fprintf(stderr, "cannot connect to %s\n", qPrintable(db));
        return;
    }
    spin(500);
    auto *stext = window.findChild<QLineEdit *>(QStringLiteral("Stext"));
    auto *list = window.findChild<QListView *>(QStringLiteral("List0"));
    const QString word = QStringLiteral("иванов");
    QList<double> stalls, finals;
    for (int run = 0; run < 5; ++run) {
        stext->clear();
        waitFor([&] { return !window.isLoadingParties(); });
        spin(300);
        StallProbe probe;
        probe.start();
        QElapsedTimer sinceLastKey;
        for (int i = 1; i <= word.size(); ++i) {
            stext->setText(word.left(i));
            if (i < word.size())
                spin(100);
        }
        sinceLastKey.start();
        waitFor([&] { return !window.isLoadingParties(); });
        finals << sinceLastKey.nsecsElapsed() / 1e6;
        spin(50);
        stalls << probe.longestMs();
    }
    const double bare = bareQuery(db, word);
    std::printf("typing \"%s\" one key every 100 ms: longest stall %.1f ms (worst of 5 runs %.1f; goal <= 50); "
                "last key to the final list of %d parties %.0f ms (median of 5) beside the bare query %.0f ms "
                "(ratio %.2f, goal <= 1.2)\n",
                qPrintable(word), median(stalls), *std::max_element(stalls.begin(), stalls.end()),
                list->model()->rowCount(), median(finals), bare, median(finals) / bare);
}

// Between two envelopes a clerk at least reaches for the next one.
constexpr int kClerkPaceMs = 100;

double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Lettrix's own resident memory, once the allocator has given back what it
// merely keeps from freed blocks: what the program really holds.
double ownMiB()
{
    malloc_trim(0);
    return residentMiB(QCoreApplication::applicationPid());
}

void printing(const QString &db, const QTemporaryDir &dir, int prints)
{
    writeIni(dir, db);
    QDir().mkpath(dir.filePath(QStringLiteral("templates")));
    for (const QString &name : QDir(QStringLiteral(COURTMAIL_BUILD_DIR "/bin/templates")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(COURTMAIL_BUILD_DIR "/bin/templates/") + name,
                    dir.filePath(QStringLiteral("templates/") + name));
    const QString pdfs = dir.filePath(QStringLiteral("prints"));
    CalcOffice::setPrintToPdfDirectory(pdfs);
    // The office module lies beside the programs, not beside the benchmarks.
    if (!QFile::exists(CalcOffice::modulePath()))
        CalcOffice::setModulePath(QStringLiteral(COURTMAIL_BUILD_DIR "/bin/libcourtmail_calc.so"));
    MsgBoxRecorder boxes;
    ItemRecipient = QStringLiteral("Иванов Иван Иванович");
    ItemAddress = QStringLiteral("36000\r\nУКРАИНА\r\nПолтавская обл.\r\nг.Полтава\r\nул.Садовая\r\nд.12");
    ItemNotes = QStringLiteral("дело 2-15/2025");
    ItemDate = QDateTime::currentDateTime();
    ItemType = 2;
    ItemFlag = 1;

    const auto printRun = [&](const char *title, bool warm) {
        CalcOffice::shutdown();
        LettrixMain window;
        if (warm)
            window.show();
        waitFor([&] { return window.isConnected(); });
        // A clerk takes some seconds to find a party and type the notes.
        spin(3000);
        PrntForm form(&window);
        form.show();
        auto *envelope = form.findChild<XpB *>(QStringLiteral("XpB2"));
        QList<double> times;
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer t;
            t.start();
            envelope->Click();
            times << t.nsecsElapsed() / 1e6;
            spin(200);
        }
        std::printf("envelope print, click to spooled, %s: first %.0f ms, tenth %.0f ms (goal both <= 300)\n", title,
                    times.first(), times.last());
        return times;
    };
    printRun("office started by the shown window", true);
    printRun("no background start (as before)", false);

    CalcOffice::shutdown();
    LettrixMain window;
    window.show();
    waitFor([&] { return window.isConnected(); });
    PrntForm form(&window);
    form.show();
    auto *envelope = form.findChild<XpB *>(QStringLiteral("XpB2"));
    // The growth counts from the first print, which loads the office's
    // libraries into Lettrix.
    double ownStart = 0;
    QElapsedTimer all;
    all.start();
    std::printf("memory over %d envelope prints, one every %d ms after the last (resident, Lettrix's after a "
                "malloc_trim; office replaced every 30 prints):\n",
                prints, kClerkPaceMs);
    for (int i = 1; i <= prints; ++i) {
        envelope->Click();
        spin(kClerkPaceMs);
        if (i == 1)
            ownStart = ownMiB();
        if (i == 1 || i == 100 || i == prints || i % 250 == 0) {
            std::printf("  after %d: office %.1f MiB, Lettrix %.1f MiB\n", i, residentMiB(CalcOffice::processId()),
                        ownMiB());
            std::fflush(stdout);
        }
        if (i % 100 == 0)
            QDir(pdfs).removeRecursively();
    }
    const double ownEnd = ownMiB();
    std::printf("  Lettrix itself %.1f -> %.1f MiB: %+.1f MiB over %d prints (goal <= +20); %.0f ms a print; "
                "%d boxes\n",
                ownStart, ownEnd, ownEnd - ownStart, prints, all.elapsed() / double(prints) - kClerkPaceMs,
                boxes.count());
}

void heldRow(const QString &db, const QTemporaryDir &dir)
{
    writeIni(dir, db);
    MsgBoxRecorder boxes;
    LettrixMain window;
    if (!waitFor([&] { return window.isConnected() && !window.isLoadingParties(); }))
        return;
    Connection holder;
    holder.Open(bench::connectionString(db));
    Command hold;
    hold.ActiveConnection = &holder;
    hold.CommandText = QStringLiteral("select count(*) from Z_POSTCONFIG");
    if (hold.Execute().Fields(0).toInt() == 0) {
        hold.CommandText = QStringLiteral("insert into Z_POSTCONFIG (CURRENT_BAR) values (Null)");
        hold.Execute();
    }
    holder.BeginTrans();
    hold.CommandText = QStringLiteral("update Z_POSTCONFIG set CURRENT_BAR=CURRENT_BAR");
    hold.Execute();

    window.connection()->CommandTimeout = 2;
    window.findChild<QPlainTextEdit *>(QStringLiteral("Text4"))
        ->setPlainText(QStringLiteral("36000\nПолтавская обл.\nг.Полтава\nул.Садовая\nд.12"));
    window.findChild<QLineEdit *>(QStringLiteral("Text5"))->setText(QStringLiteral("Иванов Иван Иванович"));
    window.findChild<QLineEdit *>(QStringLiteral("Text6"))->setText(QStringLiteral("дело 2-15/2025"));
    boxes.clear();
    // The kind dialog picks a simple letter and the printing window is
    // closed at once; the question that follows is answered Yes by the
    // recorder, and the time runs from there.
    QElapsedTimer t;
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            // Queued: a dialog opened from this slot would stop the timer.
            if (w->objectName() == QLatin1String("SelectType")) {
                auto *button = w->findChild<XpB *>(QStringLiteral("SelButton_0"));
                QMetaObject::invokeMethod(button, [button] { button->Click(); }, Qt::QueuedConnection);
            } else if (w->objectName() == QLatin1String("PrntForm")) {
                QMetaObject::invokeMethod(w, [w, &t] { t.start(); w->close(); }, Qt::QueuedConnection);
            }
        }
    });
    driver.start();
    window.findChild<XpB *>(QStringLiteral("Command3"))->Click();
    driver.stop();
    const double ms = t.isValid() ? t.nsecsElapsed() / 1e6 : -1;
    holder.RollbackTrans();
    const QString last = boxes.count() ? boxes.last().prompt.simplified() : QStringLiteral("(no box)");
    std::printf("registration meeting a held row, CommandTimeout 2: \"%s\" box %.0f ms after the answer Yes "
                "(goal <= 2500)\n  %s\n",
                boxes.count() ? qPrintable(boxes.last().title) : "", ms, qPrintable(last));
}

LetterRow benchLetter(const QString &creator)
{
    LetterRow row;
    row.date = QDateTime::currentDateTime();
    row.recipient = QStringLiteral("Иванов Иван Иванович");
    row.address = QStringLiteral("36000\r\nУКРАИНА\r\nПолтавская обл.\r\nг.Полтава\r\nул.Садовая\r\nд.12");
    row.notes = QStringLiteral("дело 2-15/2025");
    row.type = 2;
    row.creator = creator;
    return row;
}

void registration(const QString &db, int letters)
{
    Connection connection;
    connection.Open(bench::connectionString(db));
    const LetterRow row = benchLetter(QStringLiteral("bench"));
    QList<double> times;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        RegisterLetter(&connection, row);
        times << t.nsecsElapsed() / 1e6;
    }
    std::printf("registration on a Z_POST of %d letters: %.2f ms (median of 21)\n", letters, median(times));
}

// One clerk of the load: connects, says "ready", waits for "go" on stdin,
// registers `letters` letters and prints "done <stored> <refused>
// <slowest ms>" and the first refusal's text, if any.
int clerk(const QString &db, int letters, const QString &name)
{
    Connection connection;
    connection.Open(bench::connectionString(db));
    if (connection.State() != Connection::adStateOpen) {
        std::printf("failed to connect\n");
        return 1;
    }
    // As the windows set it.
    connection.CommandTimeout = 10;
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;

    const LetterRow row = benchLetter(name);
    int stored = 0, refused = 0;
    double slowest = 0;
    QString firstRefusal;
    for (int i = 0; i < letters; ++i) {
        QElapsedTimer t;
        t.start();
        try {
            RegisterLetter(&connection, row);
            ++stored;
        } catch (const DbException &e) {
            if (firstRefusal.isEmpty())
                firstRefusal = e.error().Description;
            ++refused;
        }
        slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
    }
    std::printf("done %d %d %.1f\n%s\n", stored, refused, slowest, qPrintable(firstRefusal.simplified()));
    return 0;
}

bool serverAvailable()
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), COURTMAIL_TEST_FB_PORT);
    return socket.waitForConnected(2000);
}

void load(const QString &where, const QString &db, int clerks, int letters)
{
    Connection connection;
    connection.Open(bench::connectionString(db));
    Command command;
    command.ActiveConnection = &connection;
    command.CommandText = QStringLiteral("delete from Z_POST");
    command.Execute();

    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < clerks; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--clerk"), db, QString::number(letters), QStringLiteral("clerk%1").arg(i + 1)});
        processes.push_back(std::move(p));
    }
    for (auto &p : processes) {
        if (!p->waitForReadyRead(60000) || !p->readLine().startsWith("ready")) {
            std::fprintf(stderr, "a clerk did not connect to %s\n", qPrintable(db));
            return;
        }
    }
    QElapsedTimer wall;
    wall.start();
    // QProcess sends only from an event loop or a wait: push every "go" out
    // before waiting for the first clerk, or they would run one by one.
    for (auto &p : processes) {
        p->write("go\n");
        p->waitForBytesWritten(10000);
    }
    int stored = 0, refused = 0;
    double slowest = 0;
    QString refusal;
    for (auto &p : processes) {
        p->waitForFinished(-1);
        const QList<QByteArray> out = p->readAllStandardOutput().split('\n');
        const QList<QByteArray> figures = out.value(0).split(' ');
        if (figures.value(0) != "done") {
            std::fprintf(stderr, "a clerk failed: %s\n", out.value(0).constData());
            continue;
        }
        stored += figures.value(1).toInt();
        refused += figures.value(2).toInt();
        slowest = std::max(slowest, figures.value(3).toDouble());
        if (refusal.isEmpty())
            refusal = QString::fromUtf8(out.value(1)).trimmed();
    }
    const double seconds = wall.nsecsElapsed() / 1e9;

    // What the table holds: every number once, 1 to the number of letters.
    command.CommandText = QStringLiteral(
        "select count(*), count(distinct NUMBER), count(distinct ID), max(cast(NUMBER as integer)) from Z_POST");
    const Recordset rs = command.Execute();
    const int rows = rs.Fields(0).toInt();
    const int duplicates = rows - rs.Fields(1).toInt();
    const int duplicateIds = rows - rs.Fields(2).toInt();
    const int highest = rs.Fields(3).toInt();
    const int gaps = highest - rs.Fields(1).toInt();

    std::printf("load, %s: %d processes x %d letters\n"
                "  letters stored %d (reported by the clerks %d), refused %d, numbers issued twice %d "
                "(IDs %d), numbers missing %d\n"
                "  %.0f letters per second (%.1f s), slowest registration %.0f ms\n",
                qPrintable(where), clerks, letters, rows, stored, refused, duplicates, duplicateIds, gaps,
                rows / seconds, seconds, slowest);
    if (!refusal.isEmpty())
        std::printf("  first refusal: %s\n", qPrintable(refusal));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    prepareFirebirdEnvironment();
    bench::useOwnRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lettrix"));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("--clerk"))
        return clerk(args.value(1), args.value(2).toInt(), args.value(3));

    int clerks = 8, letters = 1000, prints = 1000;
    for (const char *option : {"--clerks", "--letters", "--prints"}) {
        const qsizetype at = args.indexOf(QLatin1String(option));
        if (at >= 0) {
            (option[2] == 'c' ? clerks : option[2] == 'l' ? letters : prints) = args.value(at + 1).toInt();
            args.remove(at, 2);
        }
    }
    const auto wanted = [&args](const char *part) { return args.isEmpty() || args.contains(QLatin1String(part)); };
    QTemporaryDir dir;
    // Open to the server, which may run under another account.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther | QFileDevice::ExeGroup);

    if (wanted("search")) {
        const QString parties = QStringLiteral(COURTMAIL_BUILD_DIR "/testdata/bench-100000.fdb");
        if (!bench::ensureDatabase(parties, {QStringLiteral("100000")}))
            return 1;
        partySearch(copyOf(parties, dir, QStringLiteral("parties.fdb")), dir);
    }

    const QString hundredThousand = QStringLiteral(COURTMAIL_BUILD_DIR "/testdata/bench-100000.fdb");
    if (wanted("typing") || wanted("startup") || wanted("print") || wanted("held")) {
        if (!bench::ensureDatabase(hundredThousand, {QStringLiteral("100000")}))
            return 1;
        const QString db = copyOf(hundredThousand, dir, QStringLiteral("window.fdb"));
        if (wanted("startup"))
            startup(db, dir);
        if (wanted("typing"))
            typing(db, dir);
        if (wanted("held"))
            heldRow(db, dir);
        if (wanted("print"))
            printing(db, dir, prints);
    }

    if (wanted("register") || wanted("load")) {
        for (int letters : {100, 100000}) {
            const QString path = QStringLiteral(COURTMAIL_BUILD_DIR "/testdata/bench-letters-%1.fdb").arg(letters);
            if (!bench::ensureDatabase(path, {QStringLiteral("10"), QStringLiteral("--letters"), QString::number(letters)}))
                return 1;
            if (wanted("register"))
                registration(copyOf(path, dir, QStringLiteral("letters.fdb")), letters);
        }
    }

    if (wanted("load")) {
        const QString source = QStringLiteral(COURTMAIL_BUILD_DIR "/testdata/bench-letters-100.fdb");
        const QString file = copyOf(source, dir, QStringLiteral("load.fdb"));
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadOther | QFileDevice::WriteOther);
        load(QStringLiteral("one embedded file"), file, clerks, letters);
        if (serverAvailable())
            load(QStringLiteral("server"), QStringLiteral("127.0.0.1/%1:").arg(COURTMAIL_TEST_FB_PORT)
                     + copyOf(source, dir, QStringLiteral("load-server.fdb")),
                 clerks, letters);
        else
            std::printf("load, server: skipped, nothing answers on 127.0.0.1:%d (scripts/fbserver.sh start)\n",
                        COURTMAIL_TEST_FB_PORT);
    }
    return 0;
}
