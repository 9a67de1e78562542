/*
 * Checks an encrypted database file before the program uses it, and summarises what the file
 * holds. CheckDatabaseFile runs the steps in a fixed order. It refuses empty and unencrypted files
 * before opening them, opens with the password and refuses a newer version. It then runs the
 * engine's integrity check and compares the tables with ProgramTables. Last, it counts rows,
 * gathers duplicate product codes and, for a file of the current version, lists the indexes and
 * triggers it lacks. ProgramTables builds its reference once from the schema and keeps it, and
 * every failure is a DataError that names the file.
 */
#include "data/DatabaseCheck.h"

#include "data/CipherEngine.h"
#include "data/CipherFile.h"
#include "data/DataError.h"
#include "data/PreparedStatement.h"
#include "data/Schema.h"
#include "data/SqlValues.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <sqlcipher/sqlite3.h>

namespace {

// Lists every table of the catalog sorted by name, the engine's own tables (names starting with
// sqlite_) included.
QStringList tablesOf(EngineConnection& db) {
    QStringList tables;
    PreparedStatement statement(db,
                                QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                               "ORDER BY name"));
    while (statement.step())
        tables << statement.text(0);
    return tables;
}

QStringList columnsOf(EngineConnection& db, const QString& table) {
    QStringList columns;
    PreparedStatement statement(db, "PRAGMA table_info(" + QuotedName(table) + ')');
    while (statement.step())
        columns << statement.text(1);
    return columns;
}

} // namespace

const std::map<QString, QStringList>& ProgramTables() {
    // Built on the first call by running the schema itself in an empty memory database, so the
    // reference follows SchemaStatements exactly; later calls return the same map.
    static const std::map<QString, QStringList> tables = [] {
        std::map<QString, QStringList> result;
        sqlite3* memory = nullptr;
        sqlite3_open(":memory:", &memory);
        CipherEngine db(CipherFile::Handle{memory});
        for (const QString& statement : SchemaStatements())
            db.execute(statement);
        // Tables whose names start with sqlite_ belong to the engine and are left out, so
        // checkTables asks a file only for the program's own tables.
        for (const QString& table : tablesOf(db))
            if (!table.startsWith(QStringLiteral("sqlite_")))
                result[table] = columnsOf(db, table);
        return result;
    }();
    return tables;
}

namespace {

// The engine reads an empty file as an empty database, and a plain SQLite file fails the key
// check like a foreign one: both get a reason of their own.
void refuseUnencryptedFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString()));
    // An unencrypted SQLite file begins with the text "SQLite format 3" and a zero byte, 16 bytes
    // that the literal below includes; any other first 16 bytes pass on to the key check.
    const QByteArray head = file.read(16);
    if (head.isEmpty())
        throw DataError(QStringLiteral("文件 %1 是空的，不是数据库文件。").arg(path));
    if (head == QByteArray("SQLite format 3", 16))
        throw DataError(
            QStringLiteral("文件 %1 是一个没有加密的 SQLite 数据库，不是本系统的数据库文件。")
                .arg(path));
}

void checkIntegrity(EngineConnection& db, const QString& path, IntegrityCheck integrity) {
    const QString damaged = QStringLiteral("文件 %1 已经损坏（完整性检查没有通过）：%2");
    QStringList problems;
    try {
        // Comparing the indexes with their tables reads pages again and again: a larger page
        // cache for this connection saves most of the decrypting.
        db.execute(QStringLiteral("PRAGMA cache_size = -65536"));
        // With the argument 5 the engine stops after five problems; a sound file yields exactly
        // one row, "ok".
        PreparedStatement statement(db, integrity == IntegrityCheck::Full
                                            ? QStringLiteral("PRAGMA integrity_check(5)")
                                            : QStringLiteral("PRAGMA quick_check(5)"));
        while (statement.step())
            problems << statement.text(0);
    } catch (const DataError& error) {
        // An error raised while the check runs is reported as damage as well, with the engine's
        // message.
        throw DataError(damaged.arg(path, error.message()));
    }
    // Anything but the single row "ok" fails, and the problems (up to five) are joined one per
    // line into the message.
    if (problems != QStringList{QStringLiteral("ok")})
        throw DataError(damaged.arg(path, problems.join('\n')));
}

// The tables and columns of the file's data version (a file of an older version lacks the
// columns that later versions added until it is upgraded).
void checkTables(EngineConnection& db, const QString& path) {
    const QStringList present = tablesOf(db);
    const int version = db.schemaVersion();
    // Every program table must exist, but a column is demanded only if ColumnInVersion places it
    // in the file's version: a file of version N that lacks a column added in version N+1 still
    // passes.
    for (const auto& [table, columns] : ProgramTables()) {
        if (!present.contains(table))
            throw DataError(QStringLiteral("文件 %1 中没有数据表 %2，不是本系统的数据库文件。")
                                .arg(path, table));
        const QStringList found = columnsOf(db, table);
        for (const QString& column : columns)
            if (ColumnInVersion(table, column, version) && !found.contains(column))
                throw DataError(
                    QStringLiteral("文件 %1 的数据表 %2 中没有列 %3，不是本系统的数据库文件。")
                        .arg(path, table, column));
    }
}

// The indexes and triggers that the schema makes and the file does not hold.
QStringList missingSchemaObjects(EngineConnection& db) {
    // Takes the name after CREATE INDEX, CREATE UNIQUE INDEX or CREATE TRIGGER at the very start
    // of a schema statement; table statements do not match and are skipped.
    static const QRegularExpression created(
        QStringLiteral("^CREATE (?:UNIQUE )?(INDEX|TRIGGER) (\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList present;
    PreparedStatement names(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN "
                                               "('index','trigger')"));
    // Names are compared in lower case on both sides: a schema statement "CREATE INDEX ByCode ..."
    // counts as present when the file holds "bycode".
    while (names.step())
        present << names.text(0).toLower();
    QStringList missing;
    for (const QString& statement : SchemaStatements()) {
        const QRegularExpressionMatch match = created.match(statement);
        if (match.hasMatch() && !present.contains(match.captured(2).toLower()))
            missing << match.captured(2);
    }
    return missing;
}

} // namespace

qint64 DatabaseSummary::rowsOf(const QString& table) const {
    const auto it = rows.find(table);
    // A table absent from the summary counts as zero rows, so movements() and products() give 0
    // for a summary without those tables.
    return it == rows.end() ? 0 : it->second;
}

QString CountsText(const DatabaseSummary& summary) {
    return QStringLiteral("%1 条出入库记录，%2 种商品")
        .arg(summary.movements())
        .arg(summary.products());
}

// The query returns only codes carried by two or more products, sorted by code and then key, so
// the rows of one code are adjacent and a new group starts whenever the code changes. For example,
// rows (A,3), (A,7), (B,2), (B,5) give A with keys 3 and 7, then B with keys 2 and 5.
std::vector<DuplicateCode> DuplicateCodes(EngineConnection& db) {
    std::vector<DuplicateCode> duplicates;
    PreparedStatement statement(
        db, QStringLiteral("SELECT ProductSerial, ProductIndex FROM Product WHERE "
                           "ProductSerial IN (SELECT ProductSerial FROM Product "
                           "GROUP BY ProductSerial HAVING count(*)>1) "
                           "ORDER BY ProductSerial, ProductIndex"));
    while (statement.step()) {
        const QString code = statement.text(0);
        if (duplicates.empty() || duplicates.back().code != code)
            duplicates.push_back({code, {}});
        duplicates.back().productKeys.push_back(statement.integer(1));
    }
    return duplicates;
}

DatabaseSummary ReadSummary(EngineConnection& db) {
    DatabaseSummary summary;
    summary.schemaVersion = db.schemaVersion();
    QStringList tables;
    // tablesOf reads sqlite_master, the file engine's catalog; for a server the list comes from
    // the program's own tables instead.
    if (db.sqlTarget() == SqlTarget::Server)
        for (const auto& table : ProgramTables())
            tables << table.first;
    else
        tables = tablesOf(db);
    for (const QString& table : tables) {
        PreparedStatement count(db, "SELECT count(*) FROM " + QuotedName(table));
        // count(*) always yields exactly one row, so the step's result needs no check.
        count.step();
        summary.rows[table] = count.integer(0);
    }
    return summary;
}

DatabaseSummary CheckDatabaseFile(const QString& path, const QString& password,
                                  IntegrityCheck integrity) {
    // The readable and unencrypted checks run before any open, and the version is refused before
    // integrity and tables, so a newer file is rejected for its version before its structure is
    // judged.
    CipherFile::checkReadable(path);
    refuseUnencryptedFile(path);
    CipherEngine db(CipherFile::openExisting(path, password));
    RefuseNewerVersion(db, path);
    checkIntegrity(db, path, integrity);
    checkTables(db, path);
    DatabaseSummary summary = ReadSummary(db);
    summary.uniqueCodes = HasUniqueProductCodes(db);
    summary.duplicateCodes = DuplicateCodes(db);
    // Only a file of the current version is compared with the schema's indexes and triggers, since
    // an older file may lack objects that later versions add.
    if (summary.schemaVersion == SchemaVersion)
        summary.missingSchemaObjects = missingSchemaObjects(db);
    return summary;
}
