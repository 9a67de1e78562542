#include "data/AutomaticBackup.h"

#include "data/BackupFiles.h"
#include "data/DataError.h"
#include "data/DatabaseBackup.h"
#include "platform/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <set>
#include <sys/stat.h>

AutomaticBackup::AutomaticBackup(QString databasePath, QString password, QString folder)
    : m_databasePath(std::move(databasePath)), m_password(std::move(password)),
      m_folder(std::move(folder)) {}

QString AutomaticBackup::RunIfDue(const QDateTime& now, bool wroteThisSession) {
    makeFolder();
    const std::vector<Backup> taken = backups();
    if (!due(taken, now, wroteThisSession))
        return {};
    const BackupResult result =
        DatabaseBackup(m_databasePath, m_password, BusyWaitMs).WriteInto(m_folder, now);
    // Never before the latest backup, whatever the clock says.
    QDateTime order = now;
    if (!taken.empty() && taken.front().taken >= order)
        order = taken.front().taken.addSecs(1);
    if (!SetModificationTime(result.path, order))
        throw DataError(QStringLiteral("无法记下备份 %1 的时间。").arg(result.path));
    removeOldBackups(result.path);
    return result.path;
}

// A new backup folder gets the mode of the folder it is made in (the data folder): in a folder
// that several clerks share, every clerk can then write the backups, whatever the umask of the
// clerk who happened to make it.
void AutomaticBackup::makeFolder() const {
    if (QFileInfo(m_folder).isDir())
        return;
    if (!QDir().mkpath(m_folder))
        throw DataError(QStringLiteral("无法建立备份文件夹 %1。").arg(m_folder));
    const QString folder = QDir(m_folder).absolutePath();
    struct stat parent {};
    if (::stat(QFile::encodeName(QFileInfo(folder).absolutePath()).constData(), &parent) == 0)
        ::chmod(QFile::encodeName(folder).constData(), parent.st_mode & 07777);
}

std::vector<AutomaticBackup::Backup> AutomaticBackup::backups() const {
    std::vector<Backup> found;
    const QDir folder(m_folder);
    for (const QString& name : folder.entryList(QDir::Files))
        if (BackupFiles::IsBackupName(name)) {
            const QString path = folder.filePath(name);
            found.push_back({path, QFileInfo(path).lastModified(), BackupFiles::BackupTime(path)});
        }
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) {
        return a.taken != b.taken ? a.taken > b.taken : a.path > b.path;
    });
    return found;
}

// Due without any backup of today, and after a session that wrote when the latest backup is
// more than an hour old by the clock (or was taken "later" than now: the clock went back).
bool AutomaticBackup::due(const std::vector<Backup>& backups, const QDateTime& now,
                          bool wrote) const {
    const bool today = std::any_of(backups.begin(), backups.end(), [&](const Backup& backup) {
        return backup.clock.date() == now.date();
    });
    if (!today)
        return true;
    if (!wrote)
        return false;
    const qint64 age = backups.front().clock.secsTo(now);
    return age > WriteBackupGapSeconds || age < 0;
}

QStringList AutomaticBackup::NotKept(const std::vector<Backup>& newestFirst,
                                     const QString& written) {
    QStringList removed;
    std::set<QDate> days;
    for (std::size_t i = 0; i < newestFirst.size(); ++i) {
        const Backup& backup = newestFirst[i];
        const QDate day = backup.clock.date();
        const bool newestOfDay = days.size() < std::size_t(KeptDays) && days.insert(day).second;
        if (i < std::size_t(KeptNewest) || newestOfDay || backup.path == written)
            continue;
        removed << backup.path;
    }
    return removed;
}

void AutomaticBackup::removeOldBackups(const QString& written) const {
    for (const QString& path : NotKept(backups(), written))
        QFile::remove(path);
}
