// The three programs, each copied into a folder of the test's with its own
// options.ini, survive SIGPIPE once started (and, where they connect at start,
// connected, as the database client puts signal handlers of its own): a write
// to a dead office must fail as an error, not end the clerk's program.
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

bool sigpipeIgnored(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGPIPE - 1));
    }
    return false;
}

} // namespace

class TestBrokenPipes : public QObject
{
    Q_OBJECT

private:
    TestDb m_db;

private Q_SLOTS:
    void programSurvivesSigpipe_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("connectsAtStart");
        QTest::newRow("Lettrix") << "Lettrix" << true;
        QTest::newRow("Rostrel") << "Rostrel" << true;
        QTest::newRow("Basemend") << "Basemend" << false;
    }

    void programSurvivesSigpipe()
    {
        QFETCH(QString, program);
        QFETCH(bool, connectsAtStart);
        QTemporaryDir folder;
        const QString built = qEnvironmentVariable("COURTMAIL_PROGRAM_DIR") + QLatin1Char('/') + program;
        QVERIFY2(QFile::copy(built, folder.filePath(program)), qPrintable(built));
        const QString ini = folder.filePath(QStringLiteral("options.ini"));
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write((QStringLiteral("[Main]\r\nConnectionString=") + m_db.freshCopy()
                     + QStringLiteral("\r\nUser=SYSDBA\r\nPass=masterkey\r\n"))
                        .toUtf8());
        }
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), folder.path());
        process.setProcessEnvironment(env);
        // This test ignores SIGPIPE itself, and an ignored signal stays
        // ignored across exec: the program must start from the default.
        process.setChildProcessModifier([] { ::signal(SIGPIPE, SIG_DFL); });
        process.setWorkingDirectory(folder.path());
        process.start(folder.filePath(program), {});
        QVERIFY(process.waitForStarted());
        auto end = qScopeGuard([&] {
            process.terminate();
            if (!process.waitForFinished(10000))
                process.kill();
            process.waitForFinished();
        });

        // Connected: the program has written its settings back, for its owner alone.
        if (connectsAtStart)
            QVERIFY2(QTest::qWaitFor([&] { return !(QFile::permissions(ini) & QFile::ReadOther); }, 30000),
                     "not connected within 30 s");
        QVERIFY2(QTest::qWaitFor([&] { return sigpipeIgnored(process.processId()); }, 10000),
                 "SIGPIPE is not ignored");
        ::kill(pid_t(process.processId()), SIGPIPE);
        QVERIFY2(!process.waitForFinished(1000),
                 qPrintable(QStringLiteral("ended on SIGPIPE: status %1, code %2")
                                .arg(process.exitStatus())
                                .arg(process.exitCode())));
    }
};

QTEST_GUILESS_MAIN(TestBrokenPipes)
#include "tst_brokenpipes.moc"
