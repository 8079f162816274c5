// Lettrix's main window against the real embedded engine: start-up, every
// connection outcome with its message, the settings file, disconnecting and
// reconnecting, the date pop-up and the clean-up at shut-down.
#include "lettrixmain.h"

#include "database/connection.h"
#include "environment/environment.h"
#include "environment/regional.h"
#include "environment/shellopenrecorder.h"
#include "profile/profilefile.h"
#include "spreadsheet/calcoffice.h"
#include "lettrixtesting.h"
#include "modaldriver.h"
#include "pointerprobe.h"
#include "testdb.h"
#include "testmain.h"
#include "ui/msgbox.h"
#include "ui/msgboxrecorder.h"
#include "uccalendar.h"
#include "xpb.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Line ends of the settings file, matching the CRLF text that writeIni builds.
const QString kCrLf = QStringLiteral("\r\n");

// Gives an empty array when the file cannot be opened. Tests compare these bytes before and after
// an attempt to prove the settings file was left untouched.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes a shorter text fully replace a longer one. Because QVERIFY sits in a void helper,
// a failed open returns only from this helper: the failure is recorded, but the calling test
// carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Reads through the program's own profile reader, under section "Main", with an empty default and
// a 255-character limit. An absent key therefore comes back as an empty string. The start-up test
// relies on this finding the value in a file whose section is spelled "[main]".
QString iniValue(const QString &file, const QString &key)
{
    QString out;
    ReadProfileString(QStringLiteral("Main"), key, QString(), out, 255, file);
    return out;
}

// The windows here are not shown, so no pointer is over them: the click is
// taken as one with the pointer over the button.
void clickUnshown(QWidget *button)
{
    // The probe's function returns the button for any point it is asked about. While `over` lives,
    // the click is taken as made with the pointer over the button; the probe ends with this scope.
    PointerProbe over([button](const QPoint &) { return button; });
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Each test builds its own LettrixMain against settings written into m_programDir. Slot order
// matters: secondCopyIsRefused must come first, and later tests reuse the same program and Temp
// folders.
class TestLettrixMain : public QObject
{
    Q_OBJECT
private:
    // Given to setProgramFolder. options.ini is written here and read back by the window at
    // start-up.
    QTemporaryDir m_programDir;
    // Becomes the Temp folder through TMPDIR. It holds the working copies checked at shut-down and
    // the lock file when no runtime folder exists.
    QTemporaryDir m_tempDir;
    TestDb m_db;
    // Path of the settings file that the window reads at start-up and writes back after a
    // successful connection.
    QString ini() const { return m_programDir.filePath(QStringLiteral("options.ini")); }

    // The path goes in as given, unquoted, so characters such as "; " reach the file exactly as
    // typed.
    void writeIni(const QString &path, const QString &user = QStringLiteral("SYSDBA"),
                  const QString &pass = QStringLiteral("masterkey"))
    {
        writeFile(ini(), (QStringLiteral("[Main]\r\nConnectionString=") + path + kCrLf + QStringLiteral("User=")
                          + user + kCrLf + QStringLiteral("Pass=") + pass + kCrLf)
                             .toUtf8());
    }

    // A window whose start-up connection attempt has ended, either way.
    std::unique_ptr<LettrixMain> startedWindow()
    {
        // Command1 is enabled again when the attempt ends, whether it succeeded or failed. That
        // makes it the signal to wait for.
        auto w = std::make_unique<LettrixMain>();
        auto *command1 = child<XpB>(w.get(), "Command1");
        // On timeout this only warns and still returns the window, so the caller's own checks
        // report the state the window is actually in.
        if (!QTest::qWaitFor([&] { return command1->EnabledCtrl(); }, 15000))
            qWarning("connection attempt did not end");
        return w;
    }

    // Puts the window into the look of an attempt under way, as Command1 does.
    static void lookConnecting(LettrixMain *w)
    {
        // Recreates the disabled state that the completion handler is expected to undo. Without
        // it, looksReEnabled could not tell whether the handler re-enabled anything.
        child<XpB>(w, "Command1")->setEnabledCtrl(false);
        for (const char *name : {"Text1", "Text2", "Text3"})
            child<QLineEdit>(w, name)->setEnabled(false);
        // The "x" matches the busy text in outcomeRows_data. Rows expecting that text show that
        // the handler left the label as it was set here.
        child<QLabel>(w, "St")->setText(QStringLiteral("Подключение к x..."));
    }

    // True only when all four controls accept input and the window reports no connection. This is
    // the state from which a new attempt can be started.
    static bool looksReEnabled(LettrixMain *w)
    {
        return child<XpB>(w, "Command1")->EnabledCtrl() && child<QLineEdit>(w, "Text1")->isEnabled()
               && child<QLineEdit>(w, "Text2")->isEnabled() && child<QLineEdit>(w, "Text3")->isEnabled()
               && !w->isConnected();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_programDir.isValid());
        QVERIFY(m_tempDir.isValid());
        // A pinned Russian locale fixes the date text to the form seen in the tests, such as
        // "15.03.2024".
        Regional::pin(QLocale(QLocale::Russian, QLocale::Russia));
        QCoreApplication::setApplicationName(QStringLiteral("Lettrix"));
        setProgramFolder(m_programDir.path());
        qputenv("TMPDIR", m_tempDir.path().toLocal8Bit());
        // TempFolder must follow TMPDIR. The lock path and the shut-down clean-up test both depend
        // on it.
        QCOMPARE(TempFolder(), QDir(m_tempDir.path()).absolutePath());
        // freshCopy copies this template, so every database test needs it to exist.
        QVERIFY(QFileInfo::exists(TestDb::templatePath()));
    }

    // The window starts an office ahead of the first print, with its profile
    // in the test's Temp folder: it must be gone before the folder is
    // removed, or its last writes make the folder again.
    void cleanupTestCase() { CalcOffice::shutdown(); }

    // Must run first: once this process has become the instance, it stays it.
    void secondCopyIsRefused()
    {
        const QString lettrix = qEnvironmentVariable("COURTMAIL_PROGRAM_DIR") + QStringLiteral("/Lettrix");
        QVERIFY(QFileInfo::exists(lettrix));
        QTemporaryDir otherFolder;
        QProcess first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the separate program start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        first.setProcessEnvironment(env);
        // The first copy runs from a different folder. Refusal therefore does not depend on
        // sharing the program folder, only on the per-user lock.
        first.setWorkingDirectory(otherFolder.path());
        first.start(lettrix, {});
        QVERIFY(first.waitForStarted());

        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // The runtime folder is used when there is one, otherwise the Temp folder. For example,
        // runtime folder R and user U give R/Lettrix-U.lock.
        const QString lock = (runtime.isEmpty() ? TempFolder() : runtime) + QStringLiteral("/Lettrix-")
                             + UserName() + QStringLiteral(".lock");
        // The lock file is created first and its owner written into it just
        // after; a file still empty would be taken for a dead owner's.
        QVERIFY2(QTest::qWaitFor([&] { return QFileInfo(lock).size() > 0; }, 10000), qPrintable(lock));

        // Records the refusal box instead of showing it.
        MsgBoxRecorder boxes;
        {
            // The scope ends here, so the second window is destroyed before its boxes are counted.
            LettrixMain second;
            QVERIFY(!second.started());
        }
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().prompt, QStringLiteral("Программа уже запущена!"));
        QCOMPARE(boxes.last().icon(), vbInformation);
        QCOMPARE(boxes.last().buttonSet(), vbOKOnly);
        QCOMPARE(boxes.last().title, QStringLiteral("Внимание!"));
        // The copy already running is left alone.
        QCOMPARE(first.state(), QProcess::Running);
        // Kill and wait, so that no process outlives the test holding the lock.
        first.kill();
        first.waitForFinished();
    }

    void startUpConnectsAtOnceAndSavesOnlyAfterSuccess()
    {
        const QString path = m_db.freshCopy();
        // Uses a leading comment line, a lower-case section and key, and blanks around "=". This
        // tests both the reader's tolerance and that write-back edits the file in place.
        writeFile(ini(), (QStringLiteral("; connection of the office\r\n[main]\r\nconnectionstring = ") + path
                          + QStringLiteral("\r\nUser=SYSDBA\r\nPass=masterkey\r\n"))
                             .toUtf8());
        MsgBoxRecorder boxes;
        LettrixMain w;
        QVERIFY(w.started());

        // Start-up order: settings read into the fields, the calendar on
        // today, the address parts empty, the attempt already under way.
        QCOMPARE(child<QLineEdit>(&w, "Text1")->text(), path);
        QCOMPARE(child<QLineEdit>(&w, "Text2")->text(), QStringLiteral("SYSDBA"));
        QCOMPARE(child<QLineEdit>(&w, "Text3")->text(), QStringLiteral("masterkey"));
        // Nine asterisks, one for each character of "masterkey", show the field is in password
        // mode.
        QCOMPARE(child<QLineEdit>(&w, "Text3")->displayText(), QStringLiteral("*********"));
        QCOMPARE(child<ucCalendar>(&w, "Cal")->ActiveDate(), Regional::DateToText(QDate::currentDate()));
        // Address parts TxAd_0 to TxAd_6 must all start empty.
        for (int i = 0; i < 7; ++i)
            QVERIFY(child<QLineEdit>(&w, qPrintable(QStringLiteral("TxAd_%1").arg(i)))->text().isEmpty());
        QCOMPARE(child<QLabel>(&w, "St")->text(), QStringLiteral("Подключение к ") + path + QStringLiteral("..."));
        QVERIFY(!child<XpB>(&w, "Command1")->EnabledCtrl());
        QVERIFY(!child<QLineEdit>(&w, "Text1")->isEnabled());
        QVERIFY(!child<XpB>(&w, "Command3")->EnabledCtrl());
        QCOMPARE(child<QLineEdit>(&w, "Text8")->text(), QStringLiteral("31.12.2013"));

        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(&w, "St")->text(), QStringLiteral("Соединение с БД установлено"),
                                  15000);
        QVERIFY(w.isConnected());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(child<XpB>(&w, "Command1")->Caption(), QStringLiteral("Отключиться"));
        QVERIFY(child<XpB>(&w, "Command1")->EnabledCtrl());
        QVERIFY(child<XpB>(&w, "Command3")->EnabledCtrl());
        QVERIFY(child<XpB>(&w, "XpB1")->EnabledCtrl());
        // The path field stays locked while connected; it unlocks only after disconnecting.
        QVERIFY(!child<QLineEdit>(&w, "Text1")->isEnabled());
        QCOMPARE(child<QLineEdit>(&w, "Text8")->text(), Regional::DateToText(QDate::currentDate()));

        // Written back in place: the comment and the section's spelling stay.
        const QByteArray saved = readAll(ini());
        QVERIFY(saved.startsWith("; connection of the office\r\n[main]\r\n"));
        QCOMPARE(iniValue(ini(), QStringLiteral("ConnectionString")), path);

        // The screenshot is optional and taken only when a folder for it is given.
        if (qEnvironmentVariableIsSet("COURTMAIL_SCREENSHOT_DIR")) {
            w.show();
            QTest::qWait(50);
            w.grab().save(qEnvironmentVariable("COURTMAIL_SCREENSHOT_DIR") + QStringLiteral("/lettrix-main.png"));
        }
    }

    void failedAttemptLeavesSettingsAloneThenTypedFieldsAreSaved()
    {
        const QString good = m_db.freshCopy();
        // The missing subfolder guarantees the attach fails quickly with an error.
        const QString missing = m_db.folder() + QStringLiteral("/nowhere/absent.fdb");
        writeIni(missing);
        const QByteArray before = readAll(ini());

        MsgBoxRecorder boxes;
        auto w = startedWindow();
        QCOMPARE(boxes.count(), 1);
        const MsgBoxCall call = boxes.last();
        QVERIFY2(call.prompt.startsWith(QStringLiteral("В процессе подключения произошла ошибка.\r\n")),
                 qPrintable(call.prompt));
        QVERIFY(call.prompt.endsWith(QStringLiteral("\r\nПодключение не выполнено.")));
        QCOMPARE(call.icon(), vbCritical);
        QCOMPARE(call.title, QStringLiteral("Ошибка"));
        QCOMPARE(child<QLabel>(w.get(), "St")->text(), QStringLiteral("Ошибка подключения"));
        QVERIFY(looksReEnabled(w.get()));
        // A failed attempt must not rewrite the settings, even with identical values.
        QCOMPARE(readAll(ini()), before);

        // The clerk corrects the path and the user; exactly that is saved.
        child<QLineEdit>(w.get(), "Text1")->setText(good);
        child<QLineEdit>(w.get(), "Text2")->setText(QStringLiteral("sysdba"));
        clickUnshown(child<XpB>(w.get(), "Command1"));
        QTRY_VERIFY_WITH_TIMEOUT(w->isConnected(), 15000);
        QCOMPARE(iniValue(ini(), QStringLiteral("ConnectionString")), good);
        QCOMPARE(iniValue(ini(), QStringLiteral("User")), QStringLiteral("sysdba"));
        QCOMPARE(iniValue(ini(), QStringLiteral("Pass")), QStringLiteral("masterkey"));
    }

    void noSettingsFileStillTriesAtOnce()
    {
        // With no file the fields start empty, yet an attempt is still made. It fails with an
        // error box and, because it failed, never creates the file.
        QFile::remove(ini());
        MsgBoxRecorder boxes;
        auto w = startedWindow();
        QVERIFY(child<QLineEdit>(w.get(), "Text1")->text().isEmpty());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Ошибка"));
        QVERIFY(!QFileInfo::exists(ini()));
    }

    // Each row passes a status value and an optional error object straight to the completion
    // handler. The row names carry the meaning of each status.
    void outcomeRows_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("prompt"); // empty: no box
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<bool>("opensDownloadPage");

        const QString busy = QStringLiteral("Подключение к x...");
        const QString failed = QStringLiteral("Ошибка подключения");
        const QString three = QStringLiteral("В процессе подключения произошла ошибка.\r\nboom\r\nПодключение не выполнено.");
        const QString driver = QStringLiteral("Источник данных не найден и не указан драйвер, используемый по умолчанию");
        const QString offer = QStringLiteral("Не установлен Firebird ODBC Driver.\r\nПерейти на страницу его загрузки?");

        // A successful status that still carries an error object shows the three-part message
        // titled "Lettrix" and leaves the label busy.
        QTest::newRow("ok with an error object") << 1 << true << "boom" << vbOK << three << 0 << "Lettrix" << busy << false;
        QTest::newRow("driver missing, yes") << 2 << true << driver << vbYes << offer << (vbYesNo | vbInformation)
                                             << "Внимание!" << failed << true;
        QTest::newRow("driver missing, no") << 2 << true << driver << vbNo << offer << (vbYesNo | vbInformation)
                                            << "Внимание!" << failed << false;
        // The driver offer is chosen by matching the description text exactly. A description
        // beginning "Не указан" is not taken for the driver message and gets the ordinary error
        // box.
        QTest::newRow("capital Не is no driver message")
            << 2 << true << "Не указан драйвер" << vbOK
            << QStringLiteral("В процессе подключения произошла ошибка.\r\nНе указан драйвер\r\nПодключение не выполнено.")
            << vbCritical << "Ошибка" << failed << false;
        QTest::newRow("other error") << 2 << true << "boom" << vbOK << three << vbCritical << "Ошибка" << failed << false;
        // An error status without an error object shows no box; only the label changes.
        QTest::newRow("errors without an object") << 2 << false << "" << vbOK << "" << 0 << "" << failed << false;
        QTest::newRow("cancelled") << 4 << true << "x" << vbOK << "Подключение было отменено." << 0 << "Lettrix"
                                   << busy << false;
        QTest::newRow("cancelled without object")
            << 4 << false << "" << vbOK << "Подключение было отменено." << 0 << "Lettrix" << busy << false;
        QTest::newRow("unknown status") << 3 << true << "x" << vbOK << "" << 0 << "" << failed << false;
        // After the failed start-up the connection is closed, so a successful status on it reports
        // the connection as closed.
        QTest::newRow("ok but connection not open")
            << 1 << false << "" << vbOK << "Подключение было закрыто." << 0 << "Lettrix" << busy << false;
    }

    void outcomeRows()
    {
        QFETCH(int, status);
        QFETCH(bool, hasError);
        QFETCH(QString, description);
        QFETCH(int, answer);
        QFETCH(QString, prompt);
        QFETCH(int, buttons);
        QFETCH(QString, title);
        QFETCH(QString, statusLine);
        QFETCH(bool, opensDownloadPage);

        // Start-up is made to fail on an absent path, so the window's connection is not open when
        // the handler is called.
        writeIni(m_db.folder() + QStringLiteral("/nowhere/absent.fdb"));
        const QByteArray before = readAll(ini());
        // Keeps the start-up error box from being shown. boxes is made after the start-up attempt,
        // so it counts only the handler's boxes.
        MsgBoxRecorder startup;
        auto w = startedWindow();

        // The queued answer decides the driver offer: vbYes leads to one download page being
        // opened.
        MsgBoxRecorder boxes({answer});
        ShellOpenRecorder pages;
        lookConnecting(w.get());
        DbError error{description, -1};
        // A null pointer stands for an outcome without an error object, as in the rows where
        // hasError is false.
        w->objADOConnection_ConnectComplete(hasError ? &error : nullptr, status, w->connection());

        if (prompt.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
        } else {
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().prompt, prompt);
            QCOMPARE(boxes.last().buttons, buttons);
            QCOMPARE(boxes.last().title, title);
        }
        QCOMPARE(child<QLabel>(w.get(), "St")->text(), statusLine);
        QCOMPARE(pages.urls().size(), opensDownloadPage ? 1 : 0);
        // Every outcome but success leaves a way to try again.
        QVERIFY(looksReEnabled(w.get()));
        // No outcome reached this way saves the settings, not even the successful-status rows.
        QCOMPARE(readAll(ini()), before);
    }

    void disconnectAndReconnectReuseTheConnection()
    {
        writeIni(m_db.freshCopy());
        MsgBoxRecorder boxes;
        auto w = startedWindow();
        QVERIFY(w->isConnected());
        Connection *first = w->connection();

        clickUnshown(child<XpB>(w.get(), "Command1"));
        QVERIFY(!w->isConnected());
        QCOMPARE(first->State(), 0);
        QCOMPARE(child<QLabel>(w.get(), "St")->text(), QStringLiteral("Отключен"));
        QCOMPARE(child<XpB>(w.get(), "Command1")->Caption(), QStringLiteral("Подключиться"));
        QVERIFY(!child<XpB>(w.get(), "Command3")->EnabledCtrl());
        QVERIFY(!child<XpB>(w.get(), "XpB1")->EnabledCtrl());
        QVERIFY(child<QLineEdit>(w.get(), "Text1")->isEnabled());

        clickUnshown(child<XpB>(w.get(), "Command1"));
        QTRY_VERIFY_WITH_TIMEOUT(w->isConnected(), 15000);
        QCOMPARE(w->connection(), first);
        QCOMPARE(first->State(), 1);
        QCOMPARE(boxes.count(), 0);
    }

    // A path holding "; " and a password with ";", blanks and a brace reach
    // the driver and the settings as typed; a connection the server ends
    // leaves the window as disconnected, and one click connects again.
    void typedFieldsAndALostConnection()
    {
        // A database copy with Cyrillic letters and "; " in its name, to test that the path is not
        // split or mangled.
        const QString path = m_db.folder() + QStringLiteral("/суд; копия 1.fdb");
        QVERIFY(QFile::copy(m_db.freshCopy(), path));
        // Start-up uses a path that cannot work, so the later connection depends only on the typed
        // fields.
        writeIni(QStringLiteral("x"));
        MsgBoxRecorder boxes;
        auto w = startedWindow();
        // Drops the start-up error box so that later counts see only boxes from this test.
        boxes.clear();
        child<QLineEdit>(w.get(), "Text1")->setText(path);
        child<QLineEdit>(w.get(), "Text3")->setText(QStringLiteral(" a;b c}"));
        clickUnshown(child<XpB>(w.get(), "Command1"));
        // Waits for either outcome, so a refused connection fails at once with its message and
        // does not time out.
        QVERIFY(QTest::qWaitFor([&] { return w->isConnected() || boxes.count() > 0; }, 15000));
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.count() ? boxes.last().prompt : QString()));
        QCOMPARE(iniValue(ini(), QStringLiteral("ConnectionString")), path);
        QCOMPARE(iniValue(ini(), QStringLiteral("Pass")), QStringLiteral(" a;b c}"));

        // Ends the attachment from the server side, leaving the window holding a connection that
        // is no longer live.
        TestDb::endAttachment(*w->connection(), path);
        // The search sends a query on the dead connection. Its error is the one box expected, and
        // it returns the window to the disconnected look.
        QVERIFY(searchParties(w.get(), QStringLiteral("ива")));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().icon(), vbCritical);
        QCOMPARE(boxes.last().title, QStringLiteral("Ошибка"));
        QVERIFY2(boxes.last().prompt.contains(QStringLiteral("connection shutdown")), qPrintable(boxes.last().prompt));
        QVERIFY(looksReEnabled(w.get()));
        QCOMPARE(child<QLabel>(w.get(), "St")->text(), QStringLiteral("Отключен"));
        QCOMPARE(child<XpB>(w.get(), "Command1")->Caption(), QStringLiteral("Подключиться"));
        QVERIFY(!child<XpB>(w.get(), "Command3")->EnabledCtrl());
        QVERIFY(!child<XpB>(w.get(), "XpB1")->EnabledCtrl());
        // Further typing asks nothing of the dead connection.
        QVERIFY(searchParties(w.get(), QStringLiteral("иван")));
        QCOMPARE(boxes.count(), 1);

        clickUnshown(child<XpB>(w.get(), "Command1"));
        QTRY_VERIFY_WITH_TIMEOUT(w->isConnected(), 15000);
        QCOMPARE(child<QLabel>(w.get(), "St")->text(), QStringLiteral("Соединение с БД установлено"));
        QVERIFY(searchParties(w.get(), QStringLiteral("ива")));
        // Once reconnected, the same search fills the list again without any new box.
        QVERIFY(child<QListView>(w.get(), "List0")->model()->rowCount() > 0);
        QCOMPARE(boxes.count(), 1);
    }

    void closingWhileConnectingIsQuiet()
    {
        // Nothing listens there: the attempt is still under way when the
        // window goes.
        writeIni(QStringLiteral("127.0.0.1/3999:/nowhere.fdb"));
        MsgBoxRecorder boxes;
        {
            LettrixMain w;
            // Checked before close, to prove the window really is mid-attempt when it goes.
            QCOMPARE(w.connection()->State(), 2);
            w.close();
        }
        // Gives a late completion time to show a box; a quiet close means none appears.
        QTest::qWait(300);
        QCOMPARE(boxes.count(), 0);
    }

    void dateBoxPopsUpTheCalendar()
    {
        writeIni(m_db.freshCopy());
        MsgBoxRecorder boxes;
        auto w = startedWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto *text8 = child<QLineEdit>(w.get(), "Text8");
        auto *cal = child<ucCalendar>(w.get(), "Cal");
        QVERIFY(!cal->isVisible());
        QTest::mouseClick(text8, Qt::LeftButton);
        QVERIFY(cal->isVisible());

        // Setting the calendar alone leaves Text8 unchanged. Key_Down moves the date one week,
        // from 15 to 22 March, and closes the pop-up.
        cal->setActiveDate(QStringLiteral("15.03.2024"));
        QCOMPARE(text8->text(), Regional::DateToText(QDate::currentDate()));
        QTest::keyClick(cal, Qt::Key_Down);
        QCOMPARE(text8->text(), QStringLiteral("22.03.2024"));
        QVERIFY(!cal->isVisible());

        // Reopened each time: a day click and Right pick and close; a press elsewhere, Escape and Tab only
        // close (left open, the calendar covers the button that Tab reaches).
        QSignalSpy changes(cal, &ucCalendar::Change);
        // The click at 72,130 gives column 72/28 = index 2 and row (130-38)/20 = index 4. March
        // 2024 begins on a Friday, so the third cell of the fifth Monday week is the 27th. Right
        // then moves to the 28th. Each pick raises Change once, so the count reaches 2. Closing by
        // click, Escape or Tab leaves the date and the count alone.
        const struct { const char *step, *date; int changes; } steps[] = {
            {"day", "27.03.2024", 1}, {"Right", "28.03.2024", 2}, {"notes", "28.03.2024", 2},
            {"Escape", "28.03.2024", 2}, {"Tab", "28.03.2024", 2}};
        for (const auto &s : steps) {
            QTest::mouseClick(text8, Qt::LeftButton);
            QVERIFY(cal->isVisible());
            const QByteArray step(s.step);
            if (step == "day") // row 5, column 3: cells 28 x 20 below 38 pixels of headers, weeks from Monday
                QTest::mouseClick(cal, Qt::LeftButton, {}, QPoint(72, 130));
            else if (step == "notes")
                QTest::mouseClick(child<QLineEdit>(w.get(), "Text6"), Qt::LeftButton);
            else
                QTest::keyClick(cal, step == "Right" ? Qt::Key_Right : step == "Tab" ? Qt::Key_Tab : Qt::Key_Escape);
            QVERIFY2(!cal->isVisible(), s.step);
            QCOMPARE(text8->text(), QString::fromLatin1(s.date));
            QCOMPARE(changes.count(), s.changes);
        }

        // The label "About" opens the about box.
        ModalDriver driver;
        QString caption;
        driver.expect(QStringLiteral("About"), [&caption](QWidget *box) {
            caption = child<XpB>(box, "XpB2")->Caption();
            box->close();
        });
        QTest::mouseClick(child<QLabel>(w.get(), "Label5"), Qt::LeftButton);
        QCOMPARE(driver.seen(), QStringList(QStringLiteral("About")));
        // The button in the about box carries the version caption.
        QCOMPARE(caption, QStringLiteral("Версия 1.8. Проверить обновление."));
    }

    void shutDownDeletesWorkingCopiesButNotOpenOnes()
    {
        const QDir temp(TempFolder());
        // Only names of the form tovra_znp_N.xls are working copies. other.xls and the .xlsx file
        // must survive the clean-up.
        for (const char *name : {"tovra_znp_1.xls", "tovra_znp_22.xls", "tovra_znp_333.xls", "other.xls",
                                 "tovra_znp_4.xlsx"})
            writeFile(temp.filePath(QString::fromLatin1(name)), "x");
        // A file readable only by its owner is still deleted. Removal depends on the folder's
        // permissions, not the file's.
        QFile::setPermissions(temp.filePath(QStringLiteral("tovra_znp_22.xls")), QFileDevice::ReadOwner);
        // A lock file of this form marks tovra_znp_333.xls as open in the office, so that copy is
        // kept.
        writeFile(temp.filePath(QStringLiteral(".~lock.tovra_znp_333.xls#")), "lock");

        writeIni(m_db.freshCopy());
        MsgBoxRecorder boxes;
        auto w = startedWindow();
        w->close();
        QCOMPARE(boxes.count(), 0);
        QVERIFY(!temp.exists(QStringLiteral("tovra_znp_1.xls")));
        QVERIFY(!temp.exists(QStringLiteral("tovra_znp_22.xls")));
        QVERIFY(temp.exists(QStringLiteral("tovra_znp_333.xls")));
        QVERIFY(temp.exists(QStringLiteral("other.xls")));
        QVERIFY(temp.exists(QStringLiteral("tovra_znp_4.xlsx")));
        // Closing the window also closes its connection.
        QCOMPARE(w->connection()->State(), 0);

        // Nothing to delete: closes just as quietly.
        auto again = startedWindow();
        again->close();
        QCOMPARE(boxes.count(), 0);
    }
};

COURTMAIL_TEST_MAIN(TestLettrixMain)
#include "tst_lettrixmain.moc"
