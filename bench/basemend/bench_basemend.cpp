// bench_basemend: what a clerk waits for when Basemend drops the tables of a
// large register.
//
//   bench-bin/bench_basemend
//
// On a Z_POST of 100 000 letters, the seconds from the fifteenth "Да" of the
// drop to the tables gone: every row written into the backup file, then the
// three tables dropped, as Basemend's window does it. Beside it, in the same
// run, its floor: the three tables' rows read whole through the same database
// layer ("select *"), a file of the backup's bytes written the same way, and
// the same three DROP TABLE statements. Each on a fresh copy of the database;
// medians of 5. The database is generated once into build/testdata (the same
// one bench_rostrel uses).

#include "basemendmain.h"

#include "database/command.h"
#include "database/connection.h"
#include "database/firebirdenv.h"
#include "environment/environment.h"
#include "tablescripts.h"
#include "ui/msgboxrecorder.h"
#include "xpb.h"

#include "../benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 5;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QString freshCopy(const QString &source, const QTemporaryDir &dir)
{
    static int copies = 0;
    const QString db = dir.filePath(QStringLiteral("copy%1.fdb").arg(++copies));
    QFile::copy(source, db);
    QFile::setPermissions(db, QFile::permissions(db) | QFileDevice::WriteOwner);
    return db;
}

// The window's drop, from the click past the questions to the tables gone;
// the backup it wrote in *backup. Seconds, or a negative value on failure.
double windowDrop(const QString &db, QString *backup)
{
    MsgBoxRecorder boxes; // every question answered "Да"
    BasemendMain window;
    window.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(db);
    window.findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("SYSDBA"));
    window.findChild<QLineEdit *>(QStringLiteral("Text3"))->setText(QStringLiteral("masterkey"));
    emit window.findChild<XpB *>(QStringLiteral("Command1"))->Click();
    if (!bench::waitConnected(window, db))
        return -1;
    QCoreApplication::processEvents();

    QElapsedTimer t;
    t.start();
    emit window.findChild<XpB *>(QStringLiteral("Command4"))->Click();
    const double seconds = t.nsecsElapsed() / 1e9;

    const QString status = window.findChild<QLabel *>(QStringLiteral("St"))->text();
    if (status != QStringLiteral("Дополнительные таблицы удалены")) {
        std::fprintf(stderr, "drop failed: %s / %s\n", qPrintable(status), qPrintable(boxes.last().prompt));
        return -1;
    }
    *backup = boxes.last().prompt.section(QStringLiteral("\r\n"), 1);
    return seconds;
}

struct Floor
{
    double read = 0, write = 0, drop = 0;
    double total() const { return read + write + drop; }
};

// Read the rows, write the file, drop: the same work done bare.
Floor floorDrop(const QString &db, const QByteArray &bytes, const QString &folder)
{
    Floor floor;
    Connection connection;
    connection.Open(bench::connectionString(db));
    Command command;
    command.ActiveConnection = &connection;

    QElapsedTimer t;
    t.start();
    for (const QString &table : TableScripts::TableNames()) {
        command.CommandText = QStringLiteral("select * from ") + table;
        for (Recordset rs = command.Execute(); !rs.Eof(); rs.MoveNext()) {
            for (int i = 0; i < rs.FieldCount(); ++i)
                rs.Fields(i);
        }
    }
    floor.read = t.nsecsElapsed() / 1e9;
    t.restart();
    QSaveFile file(QDir(folder).filePath(QStringLiteral("floor.sql")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Floor{-1, 0, 0};
    floor.write = t.nsecsElapsed() / 1e9;
    t.restart();
    command.LockTimeout = TableScripts::LockWait;
    for (const QString &table : TableScripts::TableNames()) {
        command.CommandText = QStringLiteral("DROP TABLE ") + table;
        command.Execute();
    }
    floor.drop = t.nsecsElapsed() / 1e9;
    return floor;
}

} // namespace

int main(int argc, char *argv[])
{
    prepareFirebirdEnvironment();
    bench::useOwnRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Basemend"));

    const QString source = QStringLiteral(COURTMAIL_BUILD_DIR "/testdata/bench-busyday-100000.fdb");
    if (!bench::ensureDatabase(source, {QStringLiteral("10"), QStringLiteral("--letters"), QStringLiteral("100000"),
                                        QStringLiteral("--busy-day"), QStringLiteral("1000")}))
        return 1;
    QTemporaryDir dir;
    for (const QString &table : TableScripts::TableNames())
        QFile::copy(QStringLiteral(COURTMAIL_PROGRAM_DIR "/") + table + QStringLiteral(".sql"),
                    dir.filePath(table + QStringLiteral(".sql")));
    setProgramFolder(dir.path());

    QList<double> window, floor, reads, writes, drops;
    qint64 size = 0;
    for (int run = 0; run < kRuns; ++run) {
        QString backup;
        const QString first = freshCopy(source, dir);
        const double drop = windowDrop(first, &backup);
        QFile::remove(first);
        QFile file(backup);
        if (drop < 0 || !file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = file.readAll();
        file.close();
        QFile::remove(backup);
        size = bytes.size();

        const QString second = freshCopy(source, dir);
        const Floor bare = floorDrop(second, bytes, dir.path());
        QFile::remove(second);
        QFile::remove(dir.filePath(QStringLiteral("floor.sql")));
        if (bare.read < 0)
            return 1;
        window << drop;
        floor << bare.total();
        reads << bare.read;
        writes << bare.write;
        drops << bare.drop;
        std::printf("  run %d: drop with the backup %.2f s, floor %.2f s\n", run + 1, drop, bare.total());
        std::fflush(stdout);
    }
    const double w = median(window);
    const double f = median(floor);
    std::printf("Z_POST of 100 000 letters, medians of %d; backup file %.1f MB\n", kRuns, size / 1e6);
    std::printf("  drop with the backup (window): %.2f s\n", w);
    std::printf("  floor (read the rows, write the file, drop): %.2f s (%.2f + %.2f + %.2f)\n", f, median(reads),
                median(writes), median(drops));
    std::printf("  ratio: %.2f x floor\n", w / f);
    return 0;
}
