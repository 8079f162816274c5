// The about box against a scripted HTTP server in this process: its texts and
// links, every outcome of the update check and the box while it waits, the
// version file when the program folder can't be written.
#include "common/about.h"
#include "common/programglobals.h"
#include "common/webaddresses.h"

#include "environment/environment.h"
#include "environment/shellopenrecorder.h"
#include "ui/msgbox.h"
#include "ui/msgboxrecorder.h"
#include "xpb.h"

#include <QLabel>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every accepted version file must begin with this exact first line. The rows below show that a
// changed letter case or bare LF line endings turn it into a wrong answer.
const QByteArray kHead = "#version info\r\n";
// This body names the same version that initTestCase sets as ProgramVersion, so the check reports
// the newest version and shows no message box.
const QByteArray kSame = kHead + "1.8\r\nhttps://courtmail.example/get\r\n";

// Answers each request with the next scripted status and body (0: accept and
// never answer; 302 sends on to the next answer) and records its first line.
class HttpServer : public QObject
{
public:
    // Taken from the front, one pair for each complete request. Tests refill it before each check
    // with one answer for every request they expect.
    QList<QPair<int, QByteArray>> answers;
    // Holds the request line, up to the first CRLF, of every request in arrival order. It is never
    // cleared, so answers() only looks at entries past the count it noted before the check.
    QStringList requests;
    // Runs after a request is recorded and before it is answered, so a test can inspect and poke
    // the box while the check is still waiting.
    std::function<void()> onRequest;

    HttpServer()
    {
        // Binds any free loopback port; address() reads back the port that was chosen.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // Data can arrive in pieces, so each socket's bytes are gathered here until the
                // blank line that ends the headers; no request body is waited for.
                QByteArray &request = m_pending[socket] += socket->readAll();
                if (!request.contains("\r\n\r\n"))
                    return;
                requests.append(QString::fromLatin1(request.left(request.indexOf("\r\n"))));
                if (onRequest)
                    onRequest();
                // A status of 0 still uses up its answer but writes nothing, leaving the client
                // waiting until its own time limit. A 302 points to /moved, and that second
                // request takes the next answer.
                const auto [status, body] = answers.takeFirst();
                if (status != 0)
                    socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nLocation: /moved\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            });
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

XpB *button(QWidget &box, const char *name)
{
    return box.findChild<XpB *>(QString::fromLatin1(name));
}

// Builds the version file's path in a folder; the tests look for it in the program folder, or in
// the cache folder when the program folder can't be written.
QString fileIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("version.tmp"));
}

// Saves a picture only when the shots variable is set; otherwise it does nothing and checks
// nothing.
void shoot(QWidget &box, const char *name)
{
    if (qEnvironmentVariableIsSet("COURTMAIL_SHOTS_DIR"))
        box.grab().save(QDir(qEnvironmentVariable("COURTMAIL_SHOTS_DIR")).filePath(QString::fromLatin1(name)));
}

// Presses the version button of a shown box; returns its caption after the check.
QString check(About &box, const QString &server)
{
    setUpdateServer(server);
    box.show();
    // The click returns only after the whole check, with onRequest firing inside it, so the
    // caption read next is the final one.
    QTest::mouseClick(button(box, "XpB2"), Qt::LeftButton);
    return button(box, "XpB2")->Caption();
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_program;
    HttpServer m_server; // one for every check, as the real one would be
    // Holds the rnd digits of the previous row's request; each row must send different digits.
    QString m_lastDigits;

private Q_SLOTS:
    void initTestCase()
    {
        m_program = m_dir.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(m_program));
        setProgramFolder(m_program);
        // Points the cache location into the temporary folder, so the fallback folder is known and
        // can later be made unwritable.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        // Bodies are compared against "1.8": "1.7", "1.80" and "2.0" all count as found, since
        // they differ from it, and only "1.8" counts as the same.
        ProgramVersion = QStringLiteral("1.8");
        // The limit that the unanswered row waits out before reporting a network error.
        About::setTimeLimit(500);
    }

    void textsAndLinks()
    {
        QWidget opener;
        opener.setWindowIcon(QIcon(QPixmap(16, 16)));
        About box(&opener);
        QCOMPARE(box.windowTitle(), QStringLiteral("О программе"));
        QVERIFY(box.isModal());
        // The box takes its icon from the opener; the icons are compared by cache key.
        QCOMPARE(box.windowIcon().cacheKey(), opener.windowIcon().cacheKey());
        const auto label = [&box](const char *name) { return box.findChild<QLabel *>(QString::fromLatin1(name)); };
        QCOMPARE(label("lblTitle")->text(), QStringLiteral("Печать конвертов и уведомлений из электронной картотеки ТОВРА"));
        QCOMPARE(label("Label1")->text(), QStringLiteral("Скачать Firebird ODBC Driver"));
        QCOMPARE(label("Label2")->text(), QStringLiteral("Сайт:"));
        QCOMPARE(label("Label3")->text(), kHomePage);
        QCOMPARE(button(box, "XpB")->Caption(), QStringLiteral("OK"));

        box.show();
        shoot(box, "about.png");
        ShellOpenRecorder pages;
        QTest::mouseClick(label("Label1"), Qt::LeftButton);
        QTest::mouseClick(label("Label3"), Qt::LeftButton);
        // The two link labels open the download page and then the home page; the recorder captures
        // both and opens neither.
        QCOMPARE(pages.urls(), QStringList({kDriverDownloadPage, kHomePage}));
        QTest::mouseClick(button(box, "XpB"), Qt::LeftButton);
        QVERIFY(!box.isVisible());
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("opened");

        const QString same = QStringLiteral("Ваша версия самая новая");
        const QString wrong = QStringLiteral("Ошибка проверки!");
        const QString network = QStringLiteral("Ошибка сети!");
        const QString page = QStringLiteral("https://courtmail.example/get");
        // answer is what the recorded message box returns; opened is the URL expected to be shown,
        // empty for none.
        QTest::newRow("same version") << 200 << kSame << vbYes << same << "";
        QTest::newRow("older, yes") << 200 << kHead + "1.7\r\n" + page.toLatin1() << vbYes << "Найдена версия 1.7" << page;
        QTest::newRow("newer utf-8, no") << 200 << kHead + "2.0 бета\r\n" + page.toLatin1() << vbNo
                                         << "Найдена версия 2.0 бета" << "";
        // Lines after the third are ignored, and an http link is opened as well.
        QTest::newRow("1.80, http, more lines") << 200 << kHead + "1.80\r\nhttp://x.example/\r\nmore" << vbYes
                                                << "Найдена версия 1.80" << "http://x.example/";
        // Bytes that aren't valid UTF-8 are read as windows-1251, which gives the caption shown.
        QTest::newRow("windows-1251") << 200 << kHead + "1.9 \xe1\xe5\xf2\xe0" << vbNo << "Найдена версия 1.9 бета" << "";
        // With no third line, or with a file: link as in the next row, pressing yes opens nothing.
        QTest::newRow("no line 3, yes") << 200 << kHead + "2.0" << vbYes << "Найдена версия 2.0" << "";
        QTest::newRow("local file, yes") << 200 << kHead + "2.0\r\nfile:///bin/sh" << vbYes << "Найдена версия 2.0" << "";
        // The header must match exactly and use CRLF; an empty body, a header alone or an empty
        // version line all count as wrong answers.
        QTest::newRow("header case") << 200 << QByteArray("#Version info\r\n1.8\r\n") << vbYes << wrong << "";
        QTest::newRow("LF line ends") << 200 << QByteArray("#version info\n2.0\n") << vbYes << wrong << "";
        QTest::newRow("empty body") << 200 << QByteArray() << vbYes << wrong << "";
        QTest::newRow("header alone") << 200 << QByteArray("#version info") << vbYes << wrong << "";
        QTest::newRow("empty line 2") << 200 << kHead + "\r\n" + page.toLatin1() << vbYes << wrong << "";
        // The 302 is followed to the second answer, which has the same body, so two requests
        // arrive.
        QTest::newRow("redirect followed") << 302 << kSame << vbYes << same << "";
        // A 404, no answer at all, and a refused connection are all reported as network errors,
        // not wrong answers.
        QTest::newRow("404") << 404 << kSame << vbYes << network << "";
        QTest::newRow("never answers") << 0 << kSame << vbYes << network << "";
        QTest::newRow("nothing listening") << -1 << kSame << vbYes << network << "";
    }

    // The rows run on one server, each on a new box: a wrong answer's file
    // must be gone before the next row asks, with fresh digits.
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, answer);
        QFETCH(QString, caption);
        QFETCH(QString, opened);

        About box;
        // Runs while the server holds the request. Clicks, a repeated Click, Escape and close must
        // all be ignored, because the row then expects a visible box and one request (two for
        // 302).
        m_server.onRequest = [&] {
            // Held by the server: the caption on screen, no old file, no input taken.
            QCOMPARE(button(box, "XpB2")->Caption(), QStringLiteral("Проверка обновления..."));
            QVERIFY(!QFile::exists(fileIn(m_program)));
            shoot(box, "about-checking.png");
            QTest::mouseClick(button(box, "XpB2"), Qt::LeftButton);
            emit button(box, "XpB2")->Click();
            QTest::mouseClick(button(box, "XpB"), Qt::LeftButton);
            QTest::keyClick(&box, Qt::Key_Escape);
            box.close();
        };
        // The row's own answer (0 stands in for -1, which never reaches this server) followed by a
        // 200 with the same body for a redirected request.
        m_server.answers = {{qMax(status, 0), body}, {200, body}};
        // Listening and then closing frees a port number with nothing on it, for the -1 row.
        QTcpServer closed; // a port nothing listens on
        closed.listen(QHostAddress::LocalHost);
        const QString address = status < 0 ? QStringLiteral("127.0.0.1:%1").arg(closed.serverPort()) : m_server.address();
        closed.close();
        // Requests pile up across rows, so only those after this count belong to this row.
        const qsizetype before = m_server.requests.size();
        // Answers the one expected message box with the row's answer.
        MsgBoxRecorder boxes({answer});
        ShellOpenRecorder pages;

        QCOMPARE(check(box, address), caption);
        QVERIFY(box.isVisible());
        if (status >= 0) {
            const QString first = m_server.requests.value(before);
            const auto line = QRegularExpression(QStringLiteral("^GET /version/lettrix\\.php\\?rnd=(\\d+) HTTP/1\\.1$")).match(first);
            QVERIFY2(m_server.requests.size() - before == (status == 302 ? 2 : 1) && line.hasMatch() && line.captured(1) != m_lastDigits,
                     qPrintable(first));
            m_lastDigits = line.captured(1);
        }
        const bool asked = caption.startsWith(QStringLiteral("Найдена версия "));
        QCOMPARE(boxes.count(), asked ? 1 : 0);
        if (asked) {
            // mid(15) drops the 15-character prefix of the caption, so the prompt repeats the
            // version, for example "2.0 бета".
            QCOMPARE(boxes.last().prompt, QStringLiteral("Найдена более новая версия: ") + caption.mid(15)
                                              + QStringLiteral("\r\n\r\nОткрыть страницу скачивания программы?"));
            QCOMPARE(boxes.last().buttons, vbYesNo | vbQuestion);
            QCOMPARE(boxes.last().title, QStringLiteral("Новая версия"));
        }
        QCOMPARE(pages.urls(), opened.isEmpty() ? QStringList() : QStringList(opened));
        // Only a wrong answer is kept, until the next check.
        QCOMPARE(QFile::exists(fileIn(m_program)), caption == QStringLiteral("Ошибка проверки!"));
    }

    // A program folder below a regular file can't be written, not even by root.
    void unwritableProgramFolderUsesTheCacheFolder()
    {
        // The cache location lies under the temporary folder because initTestCase set
        // XDG_CACHE_HOME.
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QVERIFY(cache.startsWith(m_dir.path()));
        const QString plain = m_dir.filePath(QStringLiteral("plain"));
        QVERIFY(QFile(plain).open(QIODevice::WriteOnly));
        setProgramFolder(plain + QStringLiteral("/program"));
        About box;
        m_server.onRequest = nullptr;
        // The first answer's header has the wrong case, so its file stays in the cache folder; the
        // second check's good answer removes it; each check has its own answer.
        m_server.answers = {{200, "#Version info\r\n"}, {200, kSame}, {200, kSame}};
        QCOMPARE(check(box, m_server.address()), QStringLiteral("Ошибка проверки!"));
        QVERIFY(QFile::exists(fileIn(cache)));
        QCOMPARE(check(box, m_server.address()), QStringLiteral("Ваша версия самая новая"));
        QVERIFY(!QFile::exists(fileIn(cache)));

        // Nowhere to write: as if nothing came.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(plain));
        QCOMPARE(check(box, m_server.address()), QStringLiteral("Ошибка сети!"));
        // Restores the program folder that initTestCase set up.
        setProgramFolder(m_program);
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
