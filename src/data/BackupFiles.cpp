/*
 * Names the backup, safety-copy and part files, and publishes or discards finished copies. A
 * backup's time is read back from its name by the same pattern and format that BackupName writes,
 * so IsBackupName, BackupDay and BackupTime agree on which names count. A copy is written under
 * its part name and only gets its final name through Publish, which never replaces an existing
 * file; Discard removes an unfinished copy together with its journal.
 */
#include "data/BackupFiles.h"

#include "data/DataError.h"
#include "platform/TempFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

namespace BackupFiles {

namespace {
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// Built once, on first use, and shared by every later match.
const QRegularExpression& backupPattern() {
    static const QRegularExpression pattern(QStringLiteral("^Varnholt-([0-9]{8}-[0-9]{6})\\.mdb$"));
    return pattern;
}

// An invalid time both when the name does not match and when its digits are no real date or time,
// so a well-formed name with month 13 is not a backup name.
QDateTime stampOf(const QString& name) {
    const QRegularExpressionMatch match = backupPattern().match(name);
    return match.hasMatch() ? QDateTime::fromString(match.captured(1), StampFormat) : QDateTime();
}
} // namespace

QString BackupName(const QDateTime& time) {
    return QStringLiteral("Varnholt-") + time.toString(StampFormat) + QStringLiteral(".mdb");
}

bool IsBackupName(const QString& name) {
    return stampOf(name).isValid();
}

QDate BackupDay(const QString& name) {
    return stampOf(name).date();
}

QDateTime BackupTime(const QString& path) {
    const QFileInfo info(path);
    const QDateTime stamp = stampOf(info.fileName());
    // A name without a valid stamp falls back to the file's modification time rather than giving
    // an invalid time.
    return stamp.isValid() ? stamp : info.lastModified();
}

QString SafetyCopyPath(const QString& databasePath, const QDateTime& time) {
    return databasePath + QStringLiteral(".before-restore-") + time.toString(StampFormat);
}

QString PartName(const QString& path) {
    return path + QStringLiteral(".part");
}

QString LeftoverPartMessage(const QString& part) {
    return QStringLiteral("文件 %1 已经存在：它多半是上一次被中断的备份或复制留下的未完成文件。"
                          "确认没有其它程序正在备份或复制后，删除它（以及同名的 -journal "
                          "文件）再试。")
        .arg(part);
}

void Publish(const QString& part, const QString& path) {
    // When the rename fails, errno is read at once for the message, and EEXIST gets its own
    // sentence because the target name is already in use.
    if (!RenameNoReplace(part, path))
        throw DataError(QStringLiteral("无法把 %1 改名为 %2：%3")
                            .arg(part, path,
                                 errno == EEXIST ? QStringLiteral("该名称已被占用（文件或链接）")
                                                 : QString::fromLocal8Bit(std::strerror(errno))));
    // The folder is synced after the rename so that the new name itself reaches the disk, not only
    // the file's data.
    SyncPath(QFileInfo(path).absolutePath());
}

void Discard(const QString& path) {
    QFile::remove(path);
    // The engine's journal beside the file is removed as well, so no stray journal is left for a
    // later file of the same name.
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace BackupFiles
