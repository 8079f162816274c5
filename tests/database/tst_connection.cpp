// Connection against the real Firebird engine, embedded and through the test
// server: the asynchronous open and its outcome event, failures, time-outs,
// closing at awkward moments, reuse, two processes on one file, and a link
// to the server that stalls.

#include "database/command.h"
#include "database/connection.h"
#include "database/dbexception.h"
#include "testdb.h"
#include "testmain.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>

namespace {

// One ConnectComplete as the handler saw it.
struct Outcome
{
    // Error fields are copied only when the handler got a non-null error, so on success
    // description stays empty and nativeError stays zero.
    bool hasError = false;
    QString description;
    int nativeError = 0;
    int status = 0;
    // Read inside the handler, so a test can tell the state the connection had while the event ran
    // apart from the state it has afterwards.
    int stateInHandler = -1;
    // True when the handler runs on the application's main thread, the one that owns qApp.
    bool onUiThread = false;
    bool sameConnection = false;
};

// Each ConnectComplete is kept as one Outcome in arrival order, so tests detect both missing and
// extra reports by counting the list.
class OutcomeRecorder : public QObject
{
public:
    explicit OutcomeRecorder(Connection *connection)
    {
        // The recorder is the context object, so destroying it drops the connection; the captured
        // pointer is only compared, never dereferenced.
        connect(connection, &Connection::ConnectComplete, this,
                [this, connection](const DbError *pError, int adStatus, Connection *pConnection) {
                    Outcome outcome;
                    outcome.hasError = pError != nullptr;
                    if (pError) {
                        outcome.description = pError->Description;
                        outcome.nativeError = pError->NativeError;
                    }
                    outcome.status = adStatus;
                    // pConnection, unlike the captured pointer, is dereferenced here, so it must
                    // still be alive when the event is delivered.
                    outcome.stateInHandler = pConnection->State();
                    outcome.onUiThread = QThread::currentThread() == qApp->thread();
                    outcome.sameConnection = pConnection == connection;
                    outcomes << outcome;
                });
    }
    QList<Outcome> outcomes;
};

// Accepts TCP connections and never answers: a server that hangs the attach.
class SilentServer
{
public:
    // Listening on LocalHost with no port lets the system pick a free one; pending connections are
    // never taken or answered, so an attach waits forever.
    SilentServer() { m_server.listen(QHostAddress::LocalHost); }
    ~SilentServer() { release(); }
    // Builds a "host/port:path" database name aimed at the silent port; the path part is never
    // looked at because nothing replies.
    QString dbName() const { return QStringLiteral("127.0.0.1/%1:/silent.fdb").arg(m_server.serverPort()); }
    // Closing the listener resets the waiting attaches, so their workers end.
    void release()
    {
        // The destructor calls this again, so a test may release early and the second call comes
        // at scope end.
        m_server.close();
        // qWait runs the event loop for 300 ms, giving attaches reset by the close time to end
        // before the test checks what was reported.
        QTest::qWait(300);
    }

private:
    QTcpServer m_server;
};

// Forwards connections to the test server from a thread of its own until
// frozen; then nothing passes either way while the sockets stay open, as on
// a network link that stalls.
class StallingProxy : public QThread
{
public:
    // start() runs run() on the new thread; acquire() blocks until run() has listened and stored
    // m_port, so dbName() after construction uses the real port.
    StallingProxy()
    {
        start();
        m_ready.acquire();
    }
    // quit() ends the exec() loop in run(); wait() joins, after which run()'s stack server and
    // every socket parented to it are gone.
    ~StallingProxy() override
    {
        quit();
        wait();
    }
    QString dbName(const QString &path) const { return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path); }
    // Written from the test thread and read from the proxy thread inside pass, hence the atomic.
    void freeze() { m_frozen = true; }

protected:
    void run() override
    {
        // The server and every socket are created in run(), so they belong to this thread and are
        // served by its own exec() loop, not the UI thread.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        m_port = server.serverPort();
        connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            QTcpSocket *client = server.nextPendingConnection();
            // upstream is parented to client, and client to the server, so every socket is deleted
            // when run() returns.
            auto *upstream = new QTcpSocket(client);
            upstream->connectToHost(QHostAddress::LocalHost, TestDb::serverPort());
            // When frozen, readAll is not called, so bytes stay buffered in the sockets and
            // nothing crosses, yet neither socket is closed: the peer sees a stalled link, not a
            // reset.
            const auto pass = [this](QTcpSocket *from, QTcpSocket *to) {
                if (!m_frozen)
                    to->write(from->readAll());
            };
            // Each relay uses the target socket as context, so it stops when that socket is
            // destroyed.
            connect(client, &QTcpSocket::readyRead, upstream, [=] { pass(client, upstream); });
            connect(upstream, &QTcpSocket::readyRead, client, [=] { pass(upstream, client); });
        });
        // Released only after m_port is set, which the semaphore then makes visible to the
        // constructor waiting in acquire().
        m_ready.release();
        exec();
    }

private:
    QSemaphore m_ready;
    std::atomic<bool> m_frozen{false};
    // Zero until run() stores the listening port.
    quint16 m_port = 0;
};

// Runs sql through a temporary Command and returns field 0 of the recordset as an int; any
// DbException from Execute passes to the caller.
int countRows(Connection &connection, const QString &sql)
{
    Command command;
    command.ActiveConnection = &connection;
    command.CommandText = sql;
    Recordset records = command.Execute();
    return records.Fields(0).toInt();
}

} // namespace

// QtTest runs the private slots in declaration order, taking the rows for each slot from the _data
// slot named after it.
class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void asyncOpenReportsLaterOnTheUiThread_data();
    void asyncOpenReportsLaterOnTheUiThread();
    void failedOpenReportsErrorStatus_data();
    void failedOpenReportsErrorStatus();
    void synchronousOpenHasReportedOnReturn();
    void unresponsiveServerTimesOutWhileEventsRun();
    void synchronousOpenHonoursTimeout();
    void closeWhileConnectingDropsTheOutcome();
    void destroyWhileConnecting();
    void closeTwiceAndCloseFromTheHandler();
    void reopenSameObject_data();
    void reopenSameObject();
    void twoProcessesOnOneEmbeddedFile();
    void lostConnectionClosesAndIsReported_data();
    void lostConnectionClosesAndIsReported();
    void stalledLinkCountsAsLost_data();
    void stalledLinkCountsAsLost();

private:
    // Returns an empty string when no copy could be made; every caller checks for that before
    // going on.
    QString dbName(bool server);
    TestDb m_db;
};

QString TestConnection::dbName(bool server)
{
    // A new copy for each caller, which reopenSameObject relies on when it expects exactly its own
    // three rows in Z_POSTCONFIG.
    const QString path = m_db.freshCopy();
    if (path.isEmpty())
        return QString();
    // For the server the local path is wrapped into the server's database name; the embedded case
    // uses the path as is.
    return server ? TestDb::serverName(path) : path;
}

// The cases that run once on the embedded engine and once through the server.
static void embeddedAndServer()
{
    // One bool column, "server", so each using test runs twice, embedded first and then through
    // the server.
    QTest::addColumn<bool>("server");
    QTest::newRow("embedded") << false;
    QTest::newRow("server") << true;
}

void TestConnection::asyncOpenReportsLaterOnTheUiThread_data()
{
    embeddedAndServer();
}

void TestConnection::asyncOpenReportsLaterOnTheUiThread()
{
    QFETCH(bool, server);
    // Server rows skip rather than fail when the test server is absent; the embedded row still
    // runs.
    if (server && !TestDb::serverAvailable())
        QSKIP("no test Firebird server (ctest fixture fbserver)");
    const QString name = dbName(server);
    QVERIFY(!name.isEmpty());

    Connection connection;
    OutcomeRecorder recorder(&connection);
    // Both timeouts are set before Open, which is where ConnectionTimeout can take effect.
    connection.ConnectionTimeout = 10;
    connection.CommandTimeout = 10;
    connection.Mode = 3;
    // With adAsyncConnect Open returns at once; the two checks after it prove the outcome is not
    // emitted inside Open.
    connection.Open(QStringLiteral("DRIVER=Firebird/InterBase(r) driver; Charset=WIN1251; DBNAME=%1; UID=SYSDBA; PWD=masterkey").arg(name),
                    QString(), QString(), Connection::adAsyncConnect);
    QCOMPARE(connection.State(), int(Connection::adStateConnecting));
    QVERIFY(recorder.outcomes.isEmpty());

    // QTRY polls while running the event loop, which is what lets the report be delivered; its 15
    // s wait exceeds the 10 set as ConnectionTimeout.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 1, 15000);
    const Outcome outcome = recorder.outcomes.first();
    QVERIFY2(!outcome.hasError, qPrintable(outcome.description));
    QCOMPARE(outcome.status, int(Connection::adStatusOK));
    QCOMPARE(outcome.stateInHandler, int(Connection::adStateOpen));
    QVERIFY(outcome.onUiThread);
    QVERIFY(outcome.sameConnection);
    QCOMPARE(connection.State(), int(Connection::adStateOpen));
    // The test copy is expected to hold 300 rows in "Subject"; the quotes keep the identifier's
    // case.
    QCOMPARE(countRows(connection, QStringLiteral("select count(*) from \"Subject\"")), 300);
}

void TestConnection::failedOpenReportsErrorStatus_data()
{
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<bool>("needsServer");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedCode");

    // %1 takes DBNAME and %2 the password.
    const QString firebird = QStringLiteral("DRIVER=Firebird/InterBase(r) driver; DBNAME=%1; UID=SYSDBA; PWD=%2");
    QTest::newRow("missing file, embedded")
        << firebird.arg(QStringLiteral("/nonexistent/folder/court.fdb"), QStringLiteral("masterkey"))
        << false << "No such file or directory" << -902;
    // A driver this code does not handle fails before any engine is reached, with native code 0
    // and the expected text.
    QTest::newRow("unknown driver name")
        << QStringLiteral("DRIVER=SQL Server; DBNAME=/x.fdb; UID=a; PWD=b")
        << false << "не указан драйвер" << 0;
    QTest::newRow("no driver at all")
        << QStringLiteral("DBNAME=/x.fdb; UID=a; PWD=b")
        << false << "не указан драйвер" << 0;
    // Nothing is assumed to listen on port 3999, so the engine reports a failed network request,
    // code -902.
    QTest::newRow("nothing listens on the port")
        << firebird.arg(QStringLiteral("127.0.0.1/3999:/x.fdb"), QStringLiteral("masterkey"))
        << false << "Unable to complete network request" << -902;
    // The two-argument arg fills %1 and %2 in one pass, so the literal %1 put in by serverName
    // survives as a placeholder for the fresh copy's path.
    QTest::newRow("wrong password on the server")
        << firebird.arg(TestDb::serverName(QStringLiteral("%1")), QStringLiteral("wrong-password"))
        << true << "Your user name and password are not defined" << -902;
    QTest::newRow("missing file on the server")
        << firebird.arg(TestDb::serverName(QStringLiteral("/nonexistent/folder/court.fdb")), QStringLiteral("masterkey"))
        << true << "No such file or directory" << -902;
}

void TestConnection::failedOpenReportsErrorStatus()
{
    QFETCH(QString, connectionString);
    QFETCH(bool, needsServer);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedCode);
    if (needsServer && !TestDb::serverAvailable())
        QSKIP("no test Firebird server (ctest fixture fbserver)");
    // Rows still holding %1 get a fresh copy substituted here, after the skip check, so no copy is
    // made for skipped rows.
    if (connectionString.contains(QLatin1String("%1"))) {
        const QString path = m_db.freshCopy();
        QVERIFY(!path.isEmpty());
        connectionString = connectionString.arg(path);
    }

    Connection connection;
    OutcomeRecorder recorder(&connection);
    connection.ConnectionTimeout = 10;
    // The recorder must stay empty right after Open even for failures found before any network
    // work.
    connection.Open(connectionString, QString(), QString(), Connection::adAsyncConnect);
    QVERIFY(recorder.outcomes.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 1, 15000);
    const Outcome outcome = recorder.outcomes.first();
    QVERIFY(outcome.hasError);
    QCOMPARE(outcome.status, int(Connection::adStatusErrorsOccurred));
    QVERIFY2(outcome.description.contains(expectedText), qPrintable(outcome.description));
    QCOMPARE(outcome.nativeError, expectedCode);
    QVERIFY(outcome.onUiThread);
    QCOMPARE(outcome.stateInHandler, int(Connection::adStateClosed));
    QCOMPARE(connection.State(), int(Connection::adStateClosed));
    // As a clerk retrying: each failure on the same object reports in full.
    for (int attempt = 2; attempt <= 3; ++attempt) {
        connection.Open(connectionString, QString(), QString(), Connection::adAsyncConnect);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), attempt, 15000);
        QCOMPARE(recorder.outcomes.last().description, outcome.description);
        QCOMPARE(recorder.outcomes.last().nativeError, expectedCode);
    }

    // Nothing more arrives, and statements are refused with a readable error.
    QTest::qWait(200);
    // After 200 ms of event processing still exactly three: no late or duplicate report from an
    // earlier attempt.
    QCOMPARE(recorder.outcomes.size(), 3);
    Command command;
    command.ActiveConnection = &connection;
    command.CommandText = QStringLiteral("select 1 from rdb$database");
    // The command is bound to a connection that never opened, so Execute must throw instead of
    // running.
    QVERIFY_THROWS_EXCEPTION(DbException, command.Execute());
}

void TestConnection::synchronousOpenHasReportedOnReturn()
{
    const QString name = dbName(false);
    QVERIFY(!name.isEmpty());
    Connection connection;
    OutcomeRecorder recorder(&connection);
    // No options makes Open synchronous: the report has been delivered by the time Open returns,
    // so the count is checked without waiting.
    connection.Open(TestDb::connectionString(name));
    QCOMPARE(recorder.outcomes.size(), 1);
    QCOMPARE(recorder.outcomes.first().status, int(Connection::adStatusOK));
    QCOMPARE(connection.State(), int(Connection::adStateOpen));

    // A failing Open on an already open object reports a second time and leaves it closed.
    connection.Open(TestDb::connectionString(QStringLiteral("/nonexistent/court.fdb")));
    QCOMPARE(recorder.outcomes.size(), 2);
    QCOMPARE(recorder.outcomes.last().status, int(Connection::adStatusErrorsOccurred));
    QCOMPARE(connection.State(), int(Connection::adStateClosed));
}

void TestConnection::unresponsiveServerTimesOutWhileEventsRun()
{
    SilentServer silent;
    Connection connection;
    OutcomeRecorder recorder(&connection);
    int ticks = 0;
    // A 20 ms timer; more than five ticks means the event loop ran for over 100 ms while the
    // attempt was pending.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(20);

    connection.ConnectionTimeout = 1;
    connection.Open(TestDb::connectionString(silent.dbName()), QString(), QString(), Connection::adAsyncConnect);
    // Still connecting right after Open although the server will never answer: the wait happens
    // elsewhere.
    QCOMPARE(connection.State(), int(Connection::adStateConnecting));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 1, 15000);
    QCOMPARE(recorder.outcomes.first().status, int(Connection::adStatusErrorsOccurred));
    // The description must carry the expected time-out text.
    QVERIFY2(recorder.outcomes.first().description.contains(QStringLiteral("Истекло время ожидания")),
             qPrintable(recorder.outcomes.first().description));
    QCOMPARE(connection.State(), int(Connection::adStateClosed));
    // The UI thread kept running its timers throughout the attempt.
    QVERIFY(ticks > 5);

    // The abandoned attach ends when the server goes away: still no report.
    silent.release();
    // release() waits 300 ms as the abandoned attach ends; the count must stay 1, so an attempt
    // already reported as timed out never reports again.
    QCOMPARE(recorder.outcomes.size(), 1);
}

void TestConnection::synchronousOpenHonoursTimeout()
{
    SilentServer silent;
    Connection connection;
    OutcomeRecorder recorder(&connection);
    connection.ConnectionTimeout = 1;
    // Synchronous Open against the silent server returns only by timing out, with one error report
    // already delivered.
    connection.Open(TestDb::connectionString(silent.dbName()));
    QCOMPARE(recorder.outcomes.size(), 1);
    QCOMPARE(recorder.outcomes.first().status, int(Connection::adStatusErrorsOccurred));
    QCOMPARE(connection.State(), int(Connection::adStateClosed));
    silent.release();
    QCOMPARE(recorder.outcomes.size(), 1);
}

void TestConnection::closeWhileConnectingDropsTheOutcome()
{
    const QString name = dbName(false);
    QVERIFY(!name.isEmpty());

    // An attempt that would succeed at once and one that hangs.
    for (const bool hanging : {false, true}) {
        SilentServer silent;
        Connection connection;
        OutcomeRecorder recorder(&connection);
        connection.Open(TestDb::connectionString(hanging ? silent.dbName() : name), QString(), QString(),
                        Connection::adAsyncConnect);
        // Close right after the asynchronous Open must make the state Closed at once, before the
        // attempt has finished.
        connection.Close();
        QCOMPARE(connection.State(), int(Connection::adStateClosed));
        // 500 ms plus the 300 ms in release() give the attempt time to finish; any outcome it
        // produced must have been dropped.
        QTest::qWait(500);
        silent.release();
        QVERIFY(recorder.outcomes.isEmpty());

        // The object is usable again straight away.
        connection.Open(TestDb::connectionString(name), QString(), QString(), Connection::adAsyncConnect);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 1, 15000);
        QCOMPARE(recorder.outcomes.first().status, int(Connection::adStatusOK));
    }
}

void TestConnection::destroyWhileConnecting()
{
    const QString name = dbName(false);
    QVERIFY(!name.isEmpty());
    SilentServer silent;
    // Heap recorders outlive the connections they watch, so a report sent after a connection is
    // gone would still be recorded and seen.
    OutcomeRecorder *recorders[2];
    {
        auto *quick = new Connection;
        auto *hanging = new Connection;
        recorders[0] = new OutcomeRecorder(quick);
        recorders[1] = new OutcomeRecorder(hanging);
        quick->Open(TestDb::connectionString(name), QString(), QString(), Connection::adAsyncConnect);
        hanging->Open(TestDb::connectionString(silent.dbName()), QString(), QString(), Connection::adAsyncConnect);
        // Gone before the first could report, while its attach may be done.
        delete quick;
        QTest::qWait(50);
        // After 50 ms the hanging attempt must still be pending, so it is deleted mid-attempt too.
        QCOMPARE(hanging->State(), int(Connection::adStateConnecting));
        delete hanging;
    }
    // Time for the attaches left behind to end, the hanging one once the server is released.
    QTest::qWait(500);
    silent.release();
    QVERIFY(recorders[0]->outcomes.isEmpty());
    QVERIFY(recorders[1]->outcomes.isEmpty());
    delete recorders[0];
    delete recorders[1];
}

void TestConnection::closeTwiceAndCloseFromTheHandler()
{
    const QString name = dbName(false);
    QVERIFY(!name.isEmpty());
    Connection never;
    // Close on a never opened object, twice, leaves it Closed and raises nothing.
    never.Close();
    never.Close();
    QCOMPARE(never.State(), int(Connection::adStateClosed));

    Connection connection;
    int seen = 0;
    // Closing from inside the ConnectComplete handler must work and leave the object Closed after
    // the event.
    connect(&connection, &Connection::ConnectComplete, this, [&](const DbError *, int, Connection *c) {
        ++seen;
        c->Close();
    });
    connection.Open(TestDb::connectionString(name), QString(), QString(), Connection::adAsyncConnect);
    QTRY_COMPARE_WITH_TIMEOUT(seen, 1, 15000);
    QCOMPARE(connection.State(), int(Connection::adStateClosed));
    connection.Close();
    connection.Close();
    // The extra Close calls and 100 ms of events must not produce a second report.
    QTest::qWait(100);
    QCOMPARE(seen, 1);
}

void TestConnection::reopenSameObject_data()
{
    embeddedAndServer();
}

void TestConnection::reopenSameObject()
{
    QFETCH(bool, server);
    if (server && !TestDb::serverAvailable())
        QSKIP("no test Firebird server (ctest fixture fbserver)");
    const QString name = dbName(server);
    QVERIFY(!name.isEmpty());

    Connection connection;
    OutcomeRecorder recorder(&connection);
    Command command;
    command.ActiveConnection = &connection;
    // Each round opens, inserts one row, closes and proves the closed object refuses statements,
    // so after the loop the copy holds three rows.
    for (int round = 1; round <= 3; ++round) {
        connection.Open(TestDb::connectionString(name), QString(), QString(), Connection::adAsyncConnect);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), round, 15000);
        QCOMPARE(recorder.outcomes.last().status, int(Connection::adStatusOK));
        command.CommandText = QStringLiteral("insert into Z_POSTCONFIG values (?)");
        // One value for the single placeholder, "round 1" to "round 3".
        command.Parameters = {QStringLiteral("round %1").arg(round)};
        command.Execute();
        QCOMPARE(command.RecordsAffected, 1);
        connection.Close();
        QCOMPARE(connection.State(), int(Connection::adStateClosed));
        // The command keeps its connection, which refuses while closed.
        QVERIFY_THROWS_EXCEPTION(DbException, command.Execute());
    }
    // A failed attempt in between does not spoil the object either.
    connection.Open(TestDb::connectionString(QStringLiteral("/nonexistent/x.fdb")));
    QCOMPARE(recorder.outcomes.last().status, int(Connection::adStatusErrorsOccurred));
    // A failed synchronous Open between two good ones leaves the object able to open again.
    connection.Open(TestDb::connectionString(name));
    QCOMPARE(recorder.outcomes.last().status, int(Connection::adStatusOK));
    // Three rows: each round's insert survived its Close.
    QCOMPARE(countRows(connection, QStringLiteral("select count(*) from Z_POSTCONFIG")), 3);
}

void TestConnection::twoProcessesOnOneEmbeddedFile()
{
    // The registration and the register programs run side by side on one
    // embedded file; isql-fb stands in for the second program.
    const QString name = dbName(false);
    QVERIFY(!name.isEmpty());
    Connection connection;
    connection.Open(TestDb::connectionString(name));
    QCOMPARE(connection.State(), int(Connection::adStateOpen));
    Command command;
    command.ActiveConnection = &connection;
    command.CommandText = QStringLiteral("insert into Z_POSTCONFIG values (?)");
    command.Parameters = {QStringLiteral("из программы")};
    command.Execute();

    // Coreutils timeout sends a terminate signal after 60 s and a kill 5 s later; the 70 s wait
    // outlasts both.
    QProcess isql;
    isql.start(QStringLiteral("timeout"), {QStringLiteral("-k"), QStringLiteral("5"), QStringLiteral("60"),
                                           QStringLiteral("isql-fb"), QStringLiteral("-q"), QStringLiteral("-ch"),
                                           QStringLiteral("UTF8"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                           name});
    QVERIFY(isql.waitForStarted());
    // isql inserts and commits its own row, then counts the program's row, which it can see only
    // if the program's insert is visible to another attachment.
    isql.write("insert into Z_POSTCONFIG values ('из isql'); commit;\n"
               "select count(*) from Z_POSTCONFIG where CURRENT_BAR = 'из программы';\n");
    // Closing stdin gives isql end of input, so it exits after the script.
    isql.closeWriteChannel();
    QVERIFY(isql.waitForFinished(70000));
    // Both streams are joined so checks and failure messages see everything isql printed.
    const QString output = QString::fromUtf8(isql.readAllStandardOutput() + isql.readAllStandardError());
    QCOMPARE(isql.exitCode(), 0);
    QVERIFY2(!output.contains(QLatin1String("Statement failed")), qPrintable(output));
    // isql prints the count under a line of equals signs; the pattern wants that line, whitespace,
    // the value 1 and whitespace.
    QVERIFY2(output.contains(QRegularExpression(QStringLiteral("=+\\s+1\\s"))), qPrintable(output));

    // The program's connection in turn sees the row isql committed.
    QCOMPARE(countRows(connection, QStringLiteral("select count(*) from Z_POSTCONFIG where CURRENT_BAR = 'из isql'")), 1);
}

void TestConnection::lostConnectionClosesAndIsReported_data()
{
    embeddedAndServer();
}

void TestConnection::lostConnectionClosesAndIsReported()
{
    QFETCH(bool, server);
    if (server && !TestDb::serverAvailable())
        QSKIP("no test Firebird server (ctest fixture fbserver)");
    const QString name = dbName(server);
    QVERIFY(!name.isEmpty());
    Connection victim;
    int lost = 0;
    // A signal about the right object adds 1, any other adds 100, so a wrong sender shows up as a
    // large count.
    connect(&victim, &Connection::ConnectionLost, this, [&](Connection *c) { lost += c == &victim ? 1 : 100; });
    // Returns the DbError carried by the thrown DbException, or a sentinel with code 1 when
    // nothing was thrown.
    const auto failure = [&victim](const char *sql) {
        try {
            countRows(victim, QString::fromLatin1(sql));
        } catch (const DbException &e) {
            return e.error();
        }
        return DbError{QStringLiteral("no exception"), 1}; // no engine code is positive
    };

    // Ended inside a transaction, then outside one, opening the same object again.
    for (const bool inTransaction : {true, false}) {
        victim.Open(TestDb::connectionString(name));
        QCOMPARE(victim.State(), int(Connection::adStateOpen));
        QCOMPARE(countRows(victim, QStringLiteral("select count(*) from \"Subject\"")), 300);
        if (inTransaction)
            victim.BeginTrans();
        // TestDb::endAttachment gets the victim and its database name; afterwards the next
        // statement must fail.
        TestDb::endAttachment(victim, name);
        const DbError first = failure("select count(*) from \"Subject\"");
        // The first failure after the loss carries the ConnectionLost flag and code -902, and the
        // object is already closed.
        QVERIFY2(first.ConnectionLost && first.NativeError == -902, qPrintable(first.Description));
        QCOMPARE(victim.State(), int(Connection::adStateClosed));
        // Rolling back after the loss is quiet; later statements are refused
        // without a second report.
        victim.RollbackTrans();
        const DbError later = failure("select 1 from rdb$database");
        // NativeError other than 1 shows an exception was thrown; its missing ConnectionLost flag
        // shows the loss is not reported again.
        QVERIFY2(!later.ConnectionLost && later.NativeError != 1, qPrintable(later.Description));
        // The counter runs across both rounds: one signal per lost attachment, 1 after the first
        // round and 2 after the second.
        QCOMPARE(lost, inTransaction ? 1 : 2);
    }
    // Ordinary failures say nothing of the kind.
    victim.Open(TestDb::connectionString(name));
    // A missing table is an engine error with a negative code but no loss flag, and the connection
    // stays open.
    const DbError ordinary = failure("select count(*) from NO_SUCH_TABLE");
    QVERIFY2(!ordinary.ConnectionLost && ordinary.NativeError < 0, qPrintable(ordinary.Description));
    QCOMPARE(victim.State(), int(Connection::adStateOpen));
}

void TestConnection::stalledLinkCountsAsLost_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("caller waits") << "Execute";
    QTest::newRow("asynchronous") << "ExecuteAsync";
    QTest::newRow("commit") << "CommitTrans";
    // The Close row runs ExecuteAsync in the dispatch below, then closes while that query waits.
    QTest::newRow("closed while a query runs") << "Close";
}

// The calls end within their time limit and a few seconds with the error of
// a lost connection, Close returns however stuck the attachment is, and the
// workers left behind end without harm before the process does.
void TestConnection::stalledLinkCountsAsLost()
{
    QFETCH(QString, call);
    if (!TestDb::serverAvailable())
        QSKIP("no test Firebird server (ctest fixture fbserver)");
    const QString path = m_db.freshCopy();
    QVERIFY(!path.isEmpty());
    StallingProxy proxy;
    Connection connection;
    // A limit of 1 makes the stalled calls give up instead of waiting on the frozen link.
    connection.CommandTimeout = 1;
    connection.Open(TestDb::connectionString(proxy.dbName(path)));
    QCOMPARE(connection.State(), int(Connection::adStateOpen));
    int lost = 0;
    // Connected after Open, so only losses from the stalled link are counted.
    connect(&connection, &Connection::ConnectionLost, this, [&lost] { ++lost; });
    Command command;
    command.ActiveConnection = &connection;
    command.CommandText = QStringLiteral("select count(*) from \"Subject\"");
    // This query goes through the proxy before the freeze, proving the route works.
    QCOMPARE(command.Execute().Fields(0).toInt(), 300);
    // A transaction with a statement in it gives CommitTrans work to send over the link once it
    // stalls.
    if (call == QLatin1String("CommitTrans")) {
        connection.BeginTrans();
        countRows(connection, QStringLiteral("select count(*) from Z_POST"));
    }
    proxy.freeze();

    QElapsedTimer timer;
    timer.start();
    DbError error;
    bool completed = false;
    // The asynchronous path reports through ExecuteComplete; the synchronous calls report by
    // throwing in the catch below.
    connect(&command, &Command::ExecuteComplete, this, [&](const DbError *pError, const Recordset &) {
        completed = true;
        if (pError)
            error = *pError;
    });
    try {
        if (call == QLatin1String("Execute"))
            command.Execute();
        else if (call == QLatin1String("CommitTrans"))
            connection.CommitTrans();
        else
            command.ExecuteAsync();
    } catch (const DbException &e) {
        completed = true;
        error = e.error();
    }
    // A deliberate Close while the query waits must stop it at once, with no completion and no
    // loss signal afterwards.
    if (call == QLatin1String("Close")) {
        QTest::qWait(100);
        connection.Close();
        QVERIFY(!command.Executing());
        QTest::qWait(200);
        QVERIFY(!completed);
        QCOMPARE(lost, 0);
    } else {
        // Every other call must end with the lost-connection error, its exact expected description
        // and one ConnectionLost signal.
        QTRY_VERIFY_WITH_TIMEOUT(completed, 30000);
        QVERIFY2(error.ConnectionLost, qPrintable(error.Description));
        QCOMPARE(error.Description, QStringLiteral("Сервер базы данных не отвечает: соединение закрыто."));
        QCOMPARE(lost, 1);
        // Close after the loss is still allowed and leaves the object closed.
        connection.Close();
    }
    QCOMPARE(connection.State(), int(Connection::adStateClosed));
    // Not a measure of speed: without a bound these calls never return.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
}

COURTMAIL_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
