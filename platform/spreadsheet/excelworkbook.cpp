#include "excelworkbook.h"

#include "excelsession.h"
#include "officelockfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Room for the number and ".pdf" within the 255 bytes of a file name.
constexpr int MaxTitleBytes = 200;

// Print files hold names and addresses: every folder made for them is its
// owner's alone. One that exists is left as its owner set it up.
bool makePrivateFolder(const QString &directory)
{
    QString existing = QDir::cleanPath(QDir(directory).absolutePath());
    QStringList missing;
    while (!QFileInfo(existing).isDir()) {
        const QFileInfo level(existing);
        if (level.exists() || existing == QLatin1String("/"))
            return false;
        missing.prepend(level.fileName());
        existing = level.absolutePath();
    }
    QDir dir(existing);
    for (const QString &name : std::as_const(missing)) {
        if (!dir.mkdir(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
            && !dir.exists(name))
            return false;
        dir.setPath(dir.filePath(name));
    }
    return true;
}

// A recipient's name may hold anything a name field takes: no folder
// separators or control characters in the file name, and not too long for it.
QString safeFileTitle(const QString &title)
{
    QString safe;
    for (const QChar c : title)
        safe += (c == QLatin1Char('/') || c.category() == QChar::Other_Control) ? QLatin1Char(' ') : c;
    safe = safe.simplified();
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    while (QFile::encodeName(safe).size() > MaxTitleBytes)
        safe.chop(1);
    safe = safe.trimmed();
    return safe.isEmpty() ? QStringLiteral("printout") : safe;
}

// Each print gets a file of its own, created here, empty and readable by its
// owner only, so that the office prints into a file nobody else can read
// (it keeps the mode of a file it writes over). The number only keeps names
// unique; a name already there, from an earlier run or another program,
// is passed over.
QString newPdfFile(const QString &directory, const QString &title)
{
    static int counter = 0;
    const QDir dir(directory);
    const QString base = safeFileTitle(title);
    for (;;) {
        const QString path =
            dir.filePath(QStringLiteral("%1 - %2.pdf").arg(base).arg(++counter, 4, 10, QLatin1Char('0')));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
            return path;
        if (!QFileInfo::exists(path))
            throw SpreadsheetError(QStringLiteral("Не удалось создать файл для печати «%1»: %2")
                                       .arg(path, file.errorString()));
    }
}

} // namespace

ExcelWorkbook::ExcelWorkbook(std::shared_ptr<ExcelSession> session, std::shared_ptr<ExcelDocument> doc)
    : m_session(std::move(session))
    , m_doc(std::move(doc))
{
}

void ExcelWorkbook::SaveAs(const QString &path)
{
    ExcelSession::orNone(m_session)->run(m_doc, [&](CalcBackend &backend) {
        const QFileInfo info(path);
        const QString absolute = info.absoluteFilePath();
        if (!info.absoluteDir().exists())
            throw SpreadsheetError(QStringLiteral("Не удалось сохранить книгу: нет папки «%1».")
                                       .arg(info.absolutePath()));
        if (const auto lock = OfficeLockFile::find(absolute)) {
            if (!lock->isStale() && absolute != m_doc->boundPath)
                throw SpreadsheetError(
                    QStringLiteral("Не удалось сохранить книгу: файл «%1» открыт для "
                                   "редактирования (%2).")
                        .arg(info.fileName(), lock->holder()));
            if (lock->isStale())
                lock->remove();
        }
        backend.storeDocumentAs(m_doc->id, absolute, ExcelSession::filterFor(absolute));
        m_doc->boundPath = absolute;
    });
}

void ExcelWorkbook::Save()
{
    ExcelSession::orNone(m_session)->run(m_doc, [&](CalcBackend &backend) {
        if (m_doc->boundPath.isEmpty())
            throw SpreadsheetError(QStringLiteral(
                "Книга ещё не сохранялась под своим именем: сохраните её через SaveAs."));
        backend.storeDocument(m_doc->id);
    });
}

bool ExcelWorkbook::Saved() const
{
    return ExcelSession::orNone(m_session)->run(m_doc, [&](CalcBackend &backend) { return !backend.isModified(m_doc->id); });
}

ExcelWorksheet ExcelWorkbook::Worksheets(int index) const
{
    return ExcelSession::orNone(m_session)->run(m_doc, [&](CalcBackend &backend) {
        const int count = backend.sheetCount(m_doc->id);
        if (index < 1 || index > count)
            throw SpreadsheetError(QStringLiteral("В книге нет листа с номером %1.").arg(index));
        return ExcelWorksheet(m_session, m_doc, index - 1);
    });
}

int ExcelWorkbook::WorksheetCount() const
{
    return ExcelSession::orNone(m_session)->run(m_doc, [&](CalcBackend &backend) { return backend.sheetCount(m_doc->id); });
}

void ExcelWorkbook::PrintOut(const QString &fileTitle)
{
    ExcelSession::orNone(m_session)->run(m_doc, [&](CalcBackend &backend) {
        const QString directory = CalcOffice::printToPdfDirectory();
        if (directory.isEmpty()) {
            backend.print(m_doc->id, QString());
            return;
        }
        if (!makePrivateFolder(directory))
            throw SpreadsheetError(
                QStringLiteral("Не удалось создать папку для печати «%1».").arg(directory));
        const QString pdf = newPdfFile(
            directory, fileTitle.isEmpty() ? QFileInfo(FullName()).completeBaseName() : fileTitle);
        // An empty file of a print that failed would look like a printed page.
        auto removeUnwritten = qScopeGuard([&pdf] {
            if (QFileInfo(pdf).size() == 0)
                QFile::remove(pdf);
        });
        backend.print(m_doc->id, pdf);
        if (QFileInfo(pdf).size() == 0)
            throw SpreadsheetError(
                QStringLiteral("Печать в файл «%1» не удалась: файл не появился.").arg(pdf));
    });
    CalcOffice::instance().notePrinted();
}

void ExcelWorkbook::Close()
{
    ExcelSession::orNone(m_session)->run(m_doc, [&](CalcBackend &backend) {
        m_doc->open = false;
        backend.closeDocument(m_doc->id);
    });
}

QString ExcelWorkbook::FullName() const
{
    if (!m_doc)
        return {};
    return m_doc->boundPath.isEmpty() ? m_doc->openedPath : m_doc->boundPath;
}

QString ExcelWorkbook::Name() const
{
    return QFileInfo(FullName()).fileName();
}
