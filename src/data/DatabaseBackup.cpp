/*
 * Writes a checked backup of the database, file or server, into a folder under a name stamped with
 * the given time. For a file, a snapshot is copied page by page into a part file with the
 * original's permissions, then reopened and compared with the snapshot's summary, and only after
 * that check is it renamed to the backup name. For a server, the data is copied straight into the
 * new file. Any DataError along the way becomes "backup not completed" plus the cause, and a
 * file's part copy is discarded.
 */
#include "data/DatabaseBackup.h"

#include "data/BackupFiles.h"
#include "data/CipherEngine.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/DatabaseTransfer.h"
#include "data/Schema.h"
#include "data/ServerChoice.h"
#include "data/Transaction.h"
#include "platform/TempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <sqlcipher/sqlite3.h>

namespace {

// The folder is checked first so that a missing or read-only folder gives its own message instead
// of a failure to create a file.
void checkFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        throw DataError(QStringLiteral("备份文件夹 %1 不存在。").arg(folder));
    if (!info.isDir())
        throw DataError(QStringLiteral("%1 不是一个文件夹。").arg(folder));
    if (!info.isWritable())
        throw DataError(QStringLiteral("没有在文件夹 %1 中写入文件的权限。").arg(folder));
}

// The copy is checked quickly for integrity, and then its row count and schema version must equal
// those read inside the snapshot.
void checkCopy(const QString& part, const DatabaseSummary& snapshot, const QString& password) {
    const DatabaseSummary copy = CheckDatabaseFile(part, password, IntegrityCheck::Quick);
    if (copy.rows != snapshot.rows || copy.schemaVersion != snapshot.schemaVersion)
        throw DataError(QStringLiteral("备份文件中的记录数与数据库不一致。"));
}

} // namespace

DatabaseBackup::DatabaseBackup(QString databasePath, QString password, int busyWaitMs)
    : m_databasePath(std::move(databasePath)), m_password(std::move(password)),
      m_busyWaitMs(busyWaitMs) {}

BackupResult DatabaseBackup::WriteInto(const QString& folder, const QDateTime& time) {
    checkFolder(folder);
    // The name carries the time down to the second, so two backups in the same second collide and
    // the second one is refused.
    const QString path = QDir(folder).filePath(BackupFiles::BackupName(time));
    if (NameTaken(path))
        throw DataError(QStringLiteral("备份文件 %1 已经存在。").arg(path));
    // A server backup uses no part file or copy check here; CopyIntoNewFile returns the summary
    // that is reported.
    if (IsServerAddress(m_databasePath))
        return copyServer(path);
    const QString part = BackupFiles::PartName(path);
    // A part file that is already present is never overwritten or reused; the message asks the
    // user to remove it after making sure no copy is still running.
    if (NameTaken(part))
        throw DataError(BackupFiles::LeftoverPartMessage(part));
    try {
        const DatabaseSummary snapshot = copyInto(part);
        checkCopy(part, snapshot, m_password);
        BackupFiles::Publish(part, path);
        return {path, snapshot};
    } catch (const DataError& error) {
        // Only a DataError is caught here: it removes the part file and its journal, then is
        // thrown again with the backup prefix.
        BackupFiles::Discard(part);
        throw DataError(QStringLiteral("没有完成备份：%1").arg(error.message()));
    }
}

// The server's data in one snapshot, copied into a new file that is checked as a file's backup.
BackupResult DatabaseBackup::copyServer(const QString& path) {
    try {
        Connection server;
        server.OpenServer(m_databasePath);
        // The connection is local to this call, so the server is closed again when the copy ends
        // or fails.
        return {path, CopyIntoNewFile(server.engine(), path, m_password, m_progress).summary};
    } catch (const DataError& error) {
        throw DataError(QStringLiteral("没有完成备份：%1").arg(error.message()));
    }
}

// Copies a snapshot of the file into `part` and returns the snapshot's summary.
DatabaseSummary DatabaseBackup::copyInto(const QString& part) {
    // Opened so that it waits briefly and closely for another writer's lock, giving up after
    // m_busyWaitMs.
    CipherEngine source(CipherFile::openAmongWriters(m_databasePath, m_password, m_busyWaitMs));
    RefuseNewerVersion(source, m_databasePath);
    // The copy is as private as the file it copies, from its first byte (an empty file is an
    // empty database; the engine's journal beside it takes its mode).
    if (!CreateNewFile(part, FilePermissions(m_databasePath)))
        throw DataError(QStringLiteral("无法建立文件 %1：%2").arg(part, qt_error_string(errno)));
    const CipherFile::Handle target(CipherFile::open(part, m_password, SQLITE_OPEN_READWRITE));
    // The snapshot is taken before the summary is read and before the page copy, so both see the
    // same state of the file.
    const Transaction snapshot(source, Transaction::Mode::ReadSnapshot);
    const DatabaseSummary summary = ReadSummary(source);
    OnlineCopy copy(target.get(), source.handle());
    // The copy runs in steps of m_pagesPerStep pages and reports through m_progress.
    copy.CopyAll(m_pagesPerStep, m_progress);
    return summary;
}
