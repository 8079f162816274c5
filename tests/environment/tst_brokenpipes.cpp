// The three programs, each copied into a folder of the test's, still ignore
// SIGPIPE once started and, where they connect at start, connected (the
// database client puts signal handlers of its own).
#include "testdb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestBrokenPipes : public QObject
{
    Q_OBJECT
    TestDb m_db;

private Q_SLOTS:
    void programIgnoresSigpipe_data()
    {
        QTest::addColumn<bool>("connectsAtStart");
        QTest::newRow("Lettrix") << true;
        QTest::newRow("Rostrel") << true;
        QTest::newRow("Basemend") << false;
    }

    void programIgnoresSigpipe()
    {
        QFETCH(bool, connectsAtStart);
        const QString program = QString::fromLatin1(QTest::currentDataTag());
        QTemporaryDir folder;
        QVERIFY(QFile::copy(qEnvironmentVariable("COURTMAIL_PROGRAM_DIR") + u'/' + program, folder.filePath(program)));
        QFile ini(folder.filePath(QStringLiteral("options.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly) && ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        ini.write("[Main]\r\nConnectionString=" + m_db.freshCopy().toUtf8() + "\r\nUser=SYSDBA\r\nPass=masterkey\r\n");
        ini.close();

        // What the program leaves goes with the folder. This test ignores SIGPIPE, and an
        // ignored signal stays ignored across exec: the program must start from the default.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), folder.path());
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([] { ::signal(SIGPIPE, SIG_DFL); });
        process.start(folder.filePath(program), {});
        auto end = qScopeGuard([&] { process.kill(); process.waitForFinished(); });
        // Connected: the program has written its settings back, for its owner alone.
        QVERIFY2(!connectsAtStart || QTest::qWaitFor([&] { return !(QFile::permissions(ini.fileName()) & QFile::ReadOther); }, 30000),
                 "not connected");
        const auto ignored = [&] { // the kernel's mask of the process's ignored signals
            QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
            const QByteArray text = status.open(QIODevice::ReadOnly) ? status.readAll() : QByteArray();
            const qsizetype at = text.indexOf("SigIgn:");
            return at >= 0 && (text.mid(at + 7, 17).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGPIPE - 1)));
        };
        QVERIFY2(QTest::qWaitFor(ignored, 10000), "SIGPIPE not ignored");
    }
};

QTEST_GUILESS_MAIN(TestBrokenPipes)
#include "tst_brokenpipes.moc"
