/*
 * Holds one open database, either an encrypted file or a server, behind a single engine pointer
 * that every query goes through. Open picks the kind from the address; OpenFile and OpenServer
 * first close whatever was open, check the data version, upgrade an older schema and only then
 * store the engine, so a failed open leaves the connection closed. Close and the destructor drop
 * the engine and forget the path, address and password. CreateDatabase builds a new file with the
 * schema in one write transaction and removes the file again if any step fails.
 */
#include "data/Connection.h"

#include "data/CipherEngine.h"
#include "data/CipherFile.h"
#include "data/DataError.h"
#include "data/Schema.h"
#include "data/ServerChoice.h"
#include "data/ServerEngine.h"
#include "data/ServerSchema.h"
#include "data/Transaction.h"
#include "platform/TempFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>

Connection::Connection() = default;

// Closing here means the engine is released whenever the connection goes out of scope, even if it
// was never explicitly closed.
Connection::~Connection() {
    Close();
}

void Connection::OpenFile(const QString& path, const QString& password) {
    Close();
    // The engine stays local until every check below has passed: if one throws, it is freed here
    // and m_engine stays empty.
    auto engine = std::make_unique<CipherEngine>(CipherFile::openExisting(path, password));
    RefuseNewerVersion(*engine, path);
    UpgradeSchema(*engine);
    // The cache is sized from the file's length on disk at opening, between the lower and upper
    // limits that CipherFile applies.
    CipherFile::sizeCacheFor(engine->handle(), QFileInfo(path).size());
    m_engine = std::move(engine);
    m_path = path;
    m_password = password;
}

void Connection::OpenServer(const QString& conninfo) {
    Close();
    auto engine = std::make_unique<ServerEngine>(conninfo);
    const QString name = engine->description();
    const int version = engine->schemaVersion();
    // Version 0 means the server database was never prepared; a lower version is upgraded in
    // place, and a higher one is refused before anything is written.
    if (version == 0)
        throw DataError(QStringLiteral("%1 中没有本程序的数据，请先用 varnholt-db init "
                                       "准备这个数据库。")
                            .arg(name));
    if (version < SchemaVersion)
        UpgradeServerSchema(*engine);
    else if (version != SchemaVersion)
        throw DataError(QStringLiteral("%1 的数据版本是 %2，本程序使用的版本是 %3，"
                                       "请用相同版本的程序连接它。本程序没有改动这个数据库。")
                            .arg(name)
                            .arg(version)
                            .arg(SchemaVersion));
    m_engine = std::move(engine);
    m_server = name;
    m_conninfo = conninfo;
}

void Connection::Open(const QString& database, const QString& password) {
    if (IsServerAddress(database))
        OpenServer(database);
    else
        OpenFile(database, password);
}

void Connection::Close() {
    m_engine.reset();
    m_server.clear();
    m_conninfo.clear();
    m_path.clear();
    m_password.clear();
}

// Throws instead of returning null, so callers after a Close or a failed Open get a message rather
// than a crash.
EngineConnection& Connection::engine() const {
    if (!m_engine)
        throw DataError(QStringLiteral("数据库连接没有打开。"));
    return *m_engine;
}

SqlTarget Connection::sqlTarget() const {
    return OnServer() ? SqlTarget::Server : SqlTarget::File;
}

// A negative cache_size is in KiB: about 2 MB, the engine's small default, replacing the larger
// cache chosen at opening.
void Connection::UseSinglePassCache() {
    if (sqlTarget() == SqlTarget::Server) // the server keeps its own cache
        return;
    Execute(QStringLiteral("PRAGMA cache_size = -2000"));
}

void Connection::Execute(const QString& sql) {
    engine().execute(sql);
}

QString Connection::LastError() const {
    return m_engine ? m_engine->lastError() : QString();
}

// Zero when nothing is open; the count covers only what this engine has written since it was
// opened.
qint64 Connection::RowsWritten() const {
    return m_engine ? m_engine->totalChanges() : 0;
}

void Connection::CreateDatabase(const QString& path, const QString& password) {
    // An existing name is refused before anything is created, so an existing file is never
    // touched.
    if (NameTaken(path))
        throw DataError(QStringLiteral("文件 %1 已经存在，不会覆盖它。").arg(path));
    // The file is made readable by its owner alone before the engine writes a byte into it,
    // and never through a link.
    if (!CreateNewFile(path, 0600))
        throw DataError(QStringLiteral("无法建立文件 %1：%2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    std::optional<CipherEngine> engine;
    try {
        engine.emplace(CipherFile::create(path, password));
        Transaction transaction(*engine, Transaction::Mode::Write);
        for (const QString& statement : SchemaStatements())
            engine->execute(statement);
        transaction.Commit();
    } catch (...) {
        // The engine is closed before the file is removed, so no open handle is left pointing at
        // the deleted file.
        engine.reset();
        QFile::remove(path);
        throw;
    }
}
