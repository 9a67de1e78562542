// Backup and restore of the database file: checked copies through the engine, restores that
// refuse what they cannot use, the daily backup at exit, the administration page's buttons and
// the tool's verbs.
#include "TestSupport.h"
#include "admin/BackupRestore.h"
#include "app/ProgramLifecycle.h"
#include "app/SysLoginUnit.h"
#include "data/AutomaticBackup.h"
#include "data/BackupFiles.h"
#include "data/CipherFile.h"
#include "data/DataError.h"
#include "data/DatabaseBackup.h"
#include "data/DatabaseRestore.h"
#include "data/Schema.h"
#include "platform/TempFiles.h"
#include "stock/StockStatements.h"
#include "ui/MainFromUnit.h"
#include "widgets/DatePicker.h"
#include "widgets/FileChoosers.h"
#include "widgets/GlowButton.h"
#include "widgets/MessageBoxes.h"

#include <QProcess>
#include <QtTest>
#include <iostream>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

namespace {

// Texts with quotes and Chinese, a NULL, a float that has no short decimal form, keys with gaps.
const QStringList Fixture = {
    "insert into Product (ProductSerial,ProductName,ProductType,ProductUnit) values "
    "('A1','螺丝','M3','个'),('B''2','O''Brien',NULL,'只'),('C3','垫片','M4','个')",
    "delete from Product where ProductSerial='C3'",
    "insert into Store (StoreProduct,StoreKind,StoreNumber,StorePrice,StoreSum,StoreRecordDate,"
    "StoreRemark) values (1,0,1234.5,2,2469,'2024-03-01','第一'),"
    "(2,0,0.1,3,0.30000000000000004,'2024-03-31 12:00:00',NULL),"
    "(1,1,2000,1,2000,'2024-04-02 08:30:00','')",
    "insert into Power (PowerName,PowerKey) values ('张三','a''bc')",
    "insert into Remarks (RemarksName,RemarksValue) values ('公司名称','测试公司')",
};

// The fixed clock handed to every backup and restore in these tests, so backup names and
// safety-copy suffixes can be compared exactly; later times are derived from it with addSecs or
// addDays.
const QDateTime Noon(QDate(2024, 5, 6), QTime(12, 0, 0));

// Every table (the engine's own included), every row and value with its type, the schema and
// the version: two files with the same dump hold the same data.
QStringList dump(const QString& path) {
    // Opens the file with the program's password, so dumping a file with another key or a damaged
    // file fails here rather than producing an empty list.
    const CipherFile::Handle db = CipherFile::openExisting(path, DatabasePassword);
    // The user_version comes first, so two files that differ only in schema version still give
    // different dumps.
    QStringList lines{"version " + QString::number(CipherFile::userVersion(db.get()))};
    QStringList tables;
    sqlite3_stmt* statement = nullptr;
    // sqlite_master also lists indexes and triggers, so a dropped or recreated trigger changes the
    // dump; ordering by name makes the list independent of creation order.
    sqlite3_prepare_v2(db.get(), "select type, name, sql from sqlite_master order by name", -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const QString type = QString::fromUtf8((const char*)sqlite3_column_text(statement, 0));
        const QString name = QString::fromUtf8((const char*)sqlite3_column_text(statement, 1));
        // Entries without SQL text, such as automatic indexes, come out with an empty text after
        // the colon instead of breaking the line.
        lines << type + ' ' + name + ": " +
                     QString::fromUtf8((const char*)sqlite3_column_text(statement, 2));
        // Only tables are read row by row below; indexes and triggers are compared through their
        // SQL alone.
        if (type == "table")
            tables << name;
    }
    sqlite3_finalize(statement);
    for (const QString& table : tables) {
        // Rows are read in rowid order, so two files whose rows have the same values but different
        // keys or order give different dumps.
        sqlite3_prepare_v2(db.get(), ("select * from " + table + " order by rowid").toUtf8(), -1,
                           &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // The storage class is prefixed to each cell, so an integer 2 and a text '2', or a
                // NULL and an empty text, never compare equal.
                const int type = sqlite3_column_type(statement, c);
                // Floats are written with 17 significant digits, which round-trips every double;
                // the fixture's 0.30000000000000004 therefore shows up as that value and is not
                // shortened to 0.3.
                cells << QString::number(type) + ':' +
                             (type == SQLITE_FLOAT
                                  ? QString::number(sqlite3_column_double(statement, c), 'g', 17)
                                  : QString::fromUtf8(
                                        (const char*)sqlite3_column_text(statement, c)));
            }
            lines << table + '|' + cells.join('|');
        }
        sqlite3_finalize(statement);
    }
    return lines;
}

// The balance of every product, summed, agrees with the movements; products and movements
// come in pairs as the writer below makes them.
void checkConsistent(const QString& path, qint64 baseProducts, qint64 baseMovements) {
    // Works on any file, such as a backup or the live database, through its own connection, so it
    // can check backups taken while another process writes.
    AttachedDatabase db(path);
    const double in =
        db.scalar("select total(StoreNumber) from Store where StoreKind=0").toDouble();
    const double out =
        db.scalar("select total(StoreNumber) from Store where StoreKind=1").toDouble();
    // A balance up to a far-future date with an empty filter covers every movement, so its in and
    // out columns must total the raw Store sums by kind.
    const QString balance = BalanceStatement(QDate(2100, 1, 1), "");
    QCOMPARE(db.scalar("select total(StoreInNumber) from (" + balance + ") as b").toDouble(), in);
    QCOMPARE(db.scalar("select total(StoreOutNumber) from (" + balance + ") as b").toDouble(), out);
    // The counts are taken relative to what existed before the writer started; each committed pair
    // adds one product and two movements, so a backup holding half a pair fails the last
    // comparison.
    const qint64 products = db.scalar("select count(*) from Product").toLongLong() - baseProducts;
    const qint64 movements = db.scalar("select count(*) from Store").toLongLong() - baseMovements;
    QCOMPARE(movements, 2 * products);
}

// Overwrites bytes in the middle of a file grown to many pages of movements.
void damageInTheMiddle(const QString& path) {
    // Three hundred rows, each with a remark of 300 three-byte characters (SQLite's printf repeats
    // the character for the precision), grow the file to many pages, so the middle lands on data
    // pages and not on the header.
    AttachedDatabase(path).connection().Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300) "
        "INSERT INTO Store (StoreProduct,StoreKind,StoreNumber,StoreRecordDate,StoreRemark) "
        "SELECT 1, 0, 1, '2024-01-01', printf('%.*c', 300, '备') FROM n");
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    // Rounds the file size down to whole 4096-byte pages, halves it and adds 100; a 40960-byte
    // file gives 40960/4096 = 10, 10/2 = 5, 5*4096 = 20480, so the write starts at byte 20580,
    // inside the sixth page.
    file.seek(file.size() / 4096 / 2 * 4096 + 100);
    // The QFile is closed when it goes out of scope, so the overwritten bytes are on disk before
    // the caller opens the file again.
    file.write(QByteArray(64, '\xA5'));
}

// ---- child processes --------------------------------------------------------------------------

// One write of the writer: a new product with a movement in and a movement out, all or nothing.
// Its code is the writer's own.
void writePair(Connection& connection, int i) {
    // IMMEDIATE takes the write lock at once, so the three inserts commit together and a
    // concurrent backup or restore sees either the whole pair or none of it.
    connection.Execute("BEGIN IMMEDIATE");
    // The serial combines the process id with the counter, so serials from one writer never
    // repeat, and two writers never share one either.
    connection.Execute(QString("insert into Product (ProductSerial,ProductName) values "
                               "('W%1-%2','写入%2')")
                           .arg(QCoreApplication::applicationPid())
                           .arg(i));
    // last_insert_rowid() here is the product just inserted, so the in-movement belongs to it; the
    // 400-character remark makes each pair take up real page space.
    connection.Execute("insert into Store (StoreProduct,StoreKind,StoreNumber,StoreRecordDate,"
                       "StoreRemark) values (last_insert_rowid(),0,10,'2024-06-01',"
                       "printf('%.*c', 400, 'x'))");
    // Now last_insert_rowid() is the in-movement, so the out-movement copies its product;
    // quantities 10 in and 4 out keep the balance non-trivial.
    connection.Execute("insert into Store (StoreProduct,StoreKind,StoreNumber,StoreRecordDate) "
                       "select StoreProduct,1,4,'2024-06-02' from Store where "
                       "StoreIndex=last_insert_rowid()");
    connection.Execute("COMMIT");
}

// A writer of pairs that pauses `pauseMs` after each; it is ended when it goes.
struct WriterProcess : QProcess {
    // Killing and then waiting means a reset() of the pointer, or an early return from a failing
    // test, never leaves a writer running against a file that cleanup deletes.
    ~WriterProcess() override {
        kill();
        waitForFinished();
    }
};

// Starts this same test executable in child mode; the child prints "started" only after its first
// pair has committed, so once this returns the file already holds writer data.
std::unique_ptr<QProcess> startWriter(const QString& path, int pauseMs) {
    auto writer = std::make_unique<WriterProcess>();
    writer->start(QCoreApplication::applicationFilePath(),
                  {"--write-loop", path, QString::number(pauseMs)});
    // Gives up after 30 seconds or on any other first line, and the test then fails at
    // QVERIFY(writer) instead of hanging.
    if (!writer->waitForReadyRead(30000) || writer->readLine().trimmed() != "started")
        return nullptr;
    return writer;
}

// Child modes share one exit-code rule: 0 when the operation succeeded, 1 after a DataError whose
// message went to standard output, and 2 for an unknown mode.
int childMain(const QStringList& args) {
    const QString mode = args[1];
    const QString path = args[2];
    try {
        if (mode == "--write-loop") {
            Connection connection;
            // The child uses its own connection, so from the database's point of view it is a
            // separate program holding the file open.
            connection.OpenFile(path, DatabasePassword);
            writePair(connection, 0);
            std::cout << "started" << std::endl;
            // Endless by design: the loop only stops when the parent kills the process through
            // WriterProcess.
            for (int i = 1;; ++i) {
                writePair(connection, i);
                QThread::msleep(args[3].toInt());
            }
        }
        // Runs backups in a child so that becomeNobodyWhenRoot and limitFileSize stay confined to
        // that process and never affect the test runner.
        if (mode == "--backup-as-nobody" || mode == "--backup-limited") {
            if (mode == "--backup-as-nobody")
                becomeNobodyWhenRoot();
            else
                limitFileSize(args[4].toLongLong());
            // Uses Noon, so a backup from the child gets the same name that a backup in the parent
            // would.
            DatabaseBackup(path, DatabasePassword).WriteInto(args[3], Noon);
            return 0;
        }
        if (mode == "--restore-limited") {
            limitFileSize(args[4].toLongLong());
            DatabaseRestore(path, DatabasePassword).RestoreFrom(args[3], Noon);
            return 0;
        }
    } catch (const DataError& error) {
        std::cout << error.message().toStdString() << std::endl;
        return 1;
    }
    return 2;
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Set afresh by init() for every test function.
    QString path;     // the current database file
    QString folder;   // a folder for backups, empty at the start
    // The reference each round-trip compares against; it is taken after the fixture has run, so it
    // includes the fixture's deleted product and its gaps.
    QStringList data; // the current file's dump after the fixture

    // A backup of the current file into `folder`, taken at `time`.
    QString backUp(const QDateTime& time = Noon) {
        // All backups taken at the same time into the same folder share one name, so a second call
        // at the same time fails as "exists" unless the first file was moved away.
        return DatabaseBackup(path, DatabasePassword).WriteInto(folder, time).path;
    }
    QStringList filesBesideDatabase() { return filesIn(db->dir().path()); }

private slots:
    // Runs before each test function, so every test starts from a fresh database, an empty backups
    // folder and scripted dialogs with no recorded messages or choices.
    void init() {
        db = std::make_unique<TestDatabase>();
        for (const QString& sql : Fixture)
            db->exec(sql);
        path = db->dir().databasePath();
        folder = db->dir().path() + "backups";
        QVERIFY(QDir().mkpath(folder));
        data = dump(path);
        // Scripted dialogs record their texts and return queued answers instead of blocking, which
        // the button and exit tests rely on.
        MessageBoxes::setScripted(true);
        MessageBoxes::clearShown();
        FileChoosers::setScripted(true);
        FileChoosers::clear();
    }
    void cleanup() { db.reset(); }

    void backupThenRestoreRoundTripsEveryValue() {
        std::vector<std::pair<int, int>> progress;
        DatabaseBackup backup(path, DatabasePassword);
        // Two pages per step spreads even the small fixture file over several steps, so the
        // progress callback runs more than twice.
        backup.setPagesPerStep(2);
        backup.setProgress([&](int copied, int total) { progress.emplace_back(copied, total); });
        const BackupResult written = backup.WriteInto(folder, Noon);
        QCOMPARE(written.path, folder + "/Varnholt-20240506-120000.mdb");
        QCOMPARE(filesIn(folder), QStringList{"Varnholt-20240506-120000.mdb"});
        QCOMPARE(written.summary.movements(), 3);
        QCOMPARE(written.summary.products(), 2);
        QVERIFY(progress.size() > 2);
        // The final report must show every page copied; a backup that stopped early would have
        // copied less than total.
        QCOMPARE(progress.back().first, progress.back().second);
        QCOMPARE(dump(written.path), data);

        // Changes after the backup: they are in the safety copy and gone after the restore.
        db->exec("delete from Store where StoreKind=0");
        db->exec("update Power set PowerKey='neu' where PowerName='管理员'");
        db->exec("insert into Product (ProductSerial) values ('N1')");
        const QStringList changed = dump(path);
        // The inode is recorded to show, further down, that the restore writes into the existing
        // file instead of putting a new file at the path.
        const ino_t inode = inodeOf(path);
        // This open connection must keep working after the restore; a restore that replaced the
        // file would leave it reading the old, unlinked file.
        AttachedDatabase other(path); // another program with the file open

        const RestoreResult restored =
            DatabaseRestore(path, DatabasePassword).RestoreFrom(written.path, Noon.addSecs(60));

        QCOMPARE(restored.safetyCopy, path + ".before-restore-20240506-120100");
        QCOMPARE(dump(path), data);
        QCOMPARE(dump(restored.safetyCopy), changed);
        QCOMPARE(inodeOf(path), inode);
        // Three rows is the fixture's movement count, so the other connection sees the restored
        // data, not the pre-restore deletions.
        QCOMPARE(other.scalar("select count(*) from Store"), "3");
        QCOMPARE(db->scalar("select PowerKey from Power where PowerName='管理员'"), "");
        other.exec("insert into Store (StoreProduct,StoreKind,StoreNumber,StoreRecordDate) "
                   "values (1,0,1,'2024-07-01')");
        // A write through the other connection after the restore is visible to the test's own
        // connection, because both still point at one file.
        QCOMPARE(db->scalar("select count(*) from Store"), "4");
        // Only the database and a single safety copy may remain beside it; any temporary or part
        // file left behind fails this comparison.
        QCOMPARE(filesBesideDatabase(),
                 QStringList(
                     {"backups", "Varnholt.mdb", "Varnholt.mdb.before-restore-20240506-120100"}));
    }

    void restoreBringsAnOlderVersionUpToDate() {
        const QString old = backUp();
        {
            AttachedDatabase file(old);
            // Dropping the four date triggers and lowering the version imitates a file written by
            // an older schema.
            for (const char* trigger : {"StoreDateCheckInsert", "StoreDateCheckUpdate",
                                        "StoreDateFormInsert", "StoreDateFormUpdate"})
                file.connection().Execute(QString("DROP TRIGGER ") + trigger);
            file.connection().Execute("PRAGMA user_version = 1");
        }
        DatabaseRestore(path, DatabasePassword).RestoreFrom(old, Noon);
        QCOMPARE(db->scalar("PRAGMA user_version"), QString::number(SchemaVersion));
        // Inserting a date that is not a date must be refused again, which holds only if the
        // restore recreated the triggers while it upgraded the file.
        QVERIFY_THROWS_EXCEPTION(DataError, db->exec("insert into Store (StoreRecordDate) "
                                                     "values ('gestern')"));
    }

    // A backup that an older program made (version 3, before ProductMinimum) is checked as it
    // is, and restored: the restored file is brought up to date, its products without minimums
    // (those of the data replaced are kept in the safety copy), and takes minimums again.
    void restoreOfABackupBeforeMinimums() {
        const QString products = db->scalar("select count(*) from Product");
        const QString old = backUp();
        MakeOlderFile(old, 3);
        db->exec("update Product set ProductMinimum=4");
        DatabaseRestore restore(path, DatabasePassword);
        // Inspect reports the version the backup file had, before any upgrade, and leaves the file
        // as it is.
        QCOMPARE(restore.Inspect(old).schemaVersion, 3);
        const RestoreResult result = restore.RestoreFrom(old, Noon);
        QCOMPARE(db->scalar("PRAGMA user_version"), QString::number(SchemaVersion));
        QCOMPARE(db->scalar("select count(*) from Product where ProductMinimum is null"), products);
        // exec returns the number of changed rows, so a count equal to the product count shows
        // that the upgraded column exists and accepts values on every row.
        QCOMPARE(QString::number(db->exec("update Product set ProductMinimum=1")), products);
        AttachedDatabase before(result.safetyCopy);
        QCOMPARE(before.scalar("select count(*) from Product where ProductMinimum=4"), products);
    }

    // A second program writes pairs of movements without a pause while backups are taken: each
    // backup opens cleanly and holds every pair whole or not at all. Then one is restored while
    // a program writes every few milliseconds: its connection survives and goes on writing
    // whole pairs on top of the restored data.
    void backupAndRestoreWhileAnotherProgramWrites() {
        // Two thousand wide movements make the file large enough that each backup, at eight pages
        // per step, takes many steps and the writer can commit pairs between them.
        db->dm().ADOConnection1.Execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
            "INSERT INTO Store (StoreProduct,StoreKind,StoreNumber,StoreRecordDate,StoreRemark) "
            "SELECT 1, i%2, i%7, '2024-01-01', printf('%.*c', 300, '备') FROM n");
        const qint64 products = db->scalar("select count(*) from Product").toLongLong();
        const qint64 movements = db->scalar("select count(*) from Store").toLongLong();
        std::unique_ptr<QProcess> writer = startWriter(path, 0);
        QVERIFY(writer);
        QStringList backups;
        for (int i = 0; i < 4; ++i) {
            DatabaseBackup backup(path, DatabasePassword);
            backup.setPagesPerStep(8);
            backups << backup.WriteInto(folder, Noon.addSecs(i)).path;
        }
        // Checks that the writer was still alive after every backup, so the backups were taken
        // while it kept writing and not after it had died.
        QCOMPARE(writer->state(), QProcess::Running); // it wrote all the time
        writer.reset();
        qint64 previous = 0;
        for (const QString& backup : backups) {
            checkConsistent(backup, products, movements);
            const qint64 count =
                AttachedDatabase(backup).scalar("select count(*) from Store").toLongLong();
            // Backups taken later must never hold fewer movements, so every backup is a snapshot
            // that moves forward in time.
            QVERIFY(count >= previous);
            previous = count;
        }
        QVERIFY(previous > movements + 2); // the writer's pairs made it into the backups

        // The two-millisecond pause leaves the restore gaps in which it can take the file between
        // the writer's transactions.
        writer = startWriter(path, 2);
        QVERIFY(writer);
        DatabaseRestore(path, DatabasePassword).RestoreFrom(backups[0], Noon);
        const QString restored = db->scalar("select count(*) from Store");
        // Polls until the count moves away from the restored value, which shows that the writer's
        // connection goes on committing after the restore.
        QTRY_VERIFY(db->scalar("select count(*) from Store") != restored);
        QCOMPARE(writer->state(), QProcess::Running);
        writer.reset();
        // The same base counts still apply, because the restored backup was taken after the
        // seeding; any pair cut in half by the restore fails the 2-to-1 check.
        checkConsistent(path, products, movements);
    }

    // Each file is refused with its reason; the current file stays byte for byte as it was and
    // nothing is left beside it.
    void refusedBackups_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("bytes overwritten in the middle") << "damaged"
                                                         << "已经损坏";
        QTest::newRow("plain unencrypted database") << "plain"
                                                    << "没有加密的 SQLite 数据库";
        QTest::newRow("wrong key") << "wrong key"
                                   << "密码不正确";
        QTest::newRow("newer version") << "newer"
                                       << "比本程序所能使用的版本";
        QTest::newRow("not a database") << "text"
                                        << "密码不正确，或者该文件不是本系统的数据库";
        QTest::newRow("empty file") << "empty"
                                    << "是空的";
        QTest::newRow("database of another program") << "foreign"
                                                     << "没有数据表";
        QTest::newRow("table without a column") << "column"
                                                << "中没有列 StoreKind";
        QTest::newRow("the current file itself") << "itself"
                                                 << "当前正在使用";
        QTest::newRow("missing file") << "missing"
                                      << "找不到";
    }
    // Each row either prepares a bad file at chosen.mdb or points file at a path that must be
    // refused; afterwards the live file is compared byte for byte.
    void refusedBackups() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString file = folder + "/chosen.mdb";
        // These four kinds start from a real backup and then change it through an attached
        // connection, so they are encrypted and valid except for the single fault.
        if (kind == "damaged" || kind == "newer" || kind == "foreign" || kind == "column") {
            QVERIFY(QFile::rename(backUp(), file));
            AttachedDatabase chosen(file);
            if (kind == "newer")
                chosen.connection().Execute(
                    QString("PRAGMA user_version = %1").arg(SchemaVersion + 1));
            if (kind == "foreign")
                chosen.connection().Execute("DROP TABLE Store");
            if (kind == "column")
                chosen.connection().Execute(
                    "CREATE TABLE Store2 AS SELECT StoreIndex, StoreProduct "
                    "FROM Store; DROP TABLE Store; ALTER TABLE Store2 "
                    "RENAME TO Store");
        }
        if (kind == "damaged") {
            damageInTheMiddle(file);
        } else if (kind == "plain") {
            sqlite3* plain = nullptr;
            // A connection opened without a key gives an unencrypted file holding the program's
            // full schema.
            sqlite3_open(file.toUtf8(), &plain);
            for (const QString& statement : SchemaStatements())
                sqlite3_exec(plain, statement.toUtf8(), nullptr, nullptr, nullptr);
            sqlite3_close(plain);
        } else if (kind == "wrong key") {
            Connection::CreateDatabase(file, "another password");
        } else if (kind == "text" || kind == "empty") {
            // The QFile closes at the end of this block, so the text is complete, or the file has
            // zero bytes, before the restore reads it.
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            if (kind == "text")
                text.write(QString("商品编号,商品名称\nA1,螺丝\n").repeated(400).toUtf8());
        } else if (kind == "itself") {
            // Restoring the live file onto itself must be refused, even though it is a valid
            // database.
            file = path;
        } else if (kind == "missing") {
            file = folder + "/gone.mdb";
        }
        // A digest, not a dump, is taken, because a dump opens the file and could not show changes
        // to unused bytes.
        const QByteArray before = digest(path);
        const QStringList folderBefore = filesIn(folder);
        try {
            DatabaseRestore(path, DatabasePassword).RestoreFrom(file, Noon);
            QFAIL("restored");
        } catch (const DataError& error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
            // Every refusal also has to say that the current data has not changed.
            QVERIFY(error.message().contains("当前的数据没有改变"));
        }
        QCOMPARE(digest(path), before);
        QCOMPARE(filesBesideDatabase(), QStringList({"backups", "Varnholt.mdb"}));
        QCOMPARE(filesIn(folder), folderBefore);
        QCOMPARE(dump(path), data);
    }

    // A disk that fills while the restore keeps the data it replaces: the system's reason, and
    // the data as it was.
    void restoreOnAFullDiskSaysWhy() {
        const QString backup = backUp();
        // A limit of half the database size cannot hold a safety copy of the data, so the restore
        // fails partway through.
        const QString limit = QString::number(QFileInfo(path).size() / 2);
        int code = 0;
        const QString message =
            runChild({"--restore-limited", path, backup, limit}, nullptr, &code);
        QCOMPARE(code, 1);
        // The message has to give the cause of the failure in words and not fall back to the
        // generic text of an unknown error.
        QVERIFY2(message.contains("磁盘可能已满") && !message.contains("Unknown error") &&
                     message.contains("当前的数据没有改变"),
                 qPrintable(message));
        QCOMPARE(dump(path), data);
        QCOMPARE(filesBesideDatabase(), QStringList({"backups", "Varnholt.mdb"}));
    }

    void restoreChangesNothingWhileAnotherProgramWrites() {
        const QString backup = backUp();
        db->exec("delete from Store");
        const QStringList changed = dump(path);
        AttachedDatabase other(path);
        // Holds the write lock without committing, so the restore cannot take the file and must
        // refuse it.
        other.connection().Execute("BEGIN IMMEDIATE"); // another program in the middle of a write
        try {
            DatabaseRestore(path, DatabasePassword).RestoreFrom(backup, Noon);
            QFAIL("restored");
        } catch (const DataError& error) {
            QVERIFY2(error.message().contains("正被其它程序使用"), qPrintable(error.message()));
        }
        // Releases the lock so that the dump below can read the file.
        other.connection().Execute("ROLLBACK");
        QCOMPARE(dump(path), changed);
        QCOMPARE(filesBesideDatabase(), QStringList({"backups", "Varnholt.mdb"}));
    }

    // No backup is made, the message says why, and the folder is left as it was.
    void backupFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full") << "full"
                                   << "没有完成备份";
        QTest::newRow("folder without write permission") << "read-only"
                                                         << "权限";
        QTest::newRow("missing folder") << "missing"
                                        << "不存在";
        QTest::newRow("a file, not a folder") << "file"
                                              << "不是一个文件夹";
        QTest::newRow("backup of that second exists") << "exists"
                                                      << "已经存在";
        // A link at the backup's name or its part's name, dangling or not, never receives the
        // data: the file it points to is neither made nor changed.
        QTest::newRow("a dangling link at the backup's name") << "link"
                                                              << "已经存在";
        QTest::newRow("a link at the part's name") << "part link"
                                                   << "已经存在";
    }
    void backupFailures() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Five hundred wide movements make the file large enough that the half-size limit in the
        // full-disk row is reached partway through the copy.
        db->dm().ADOConnection1.Execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<500) "
            "INSERT INTO Store (StoreProduct,StoreKind,StoreNumber,StoreRecordDate,StoreRemark) "
            "SELECT 1, 0, 1, '2024-01-01', printf('%.*c', 300, '备') FROM n");
        QString target = folder;
        QString message;
        int code = 0;
        if (kind == "full") {
            const QString limit = QString::number(QFileInfo(path).size() / 2);
            message = runChild({"--backup-limited", path, folder, limit}, nullptr, &code);
        } else if (kind == "read-only") {
            // Qt permission flags: the file and its directory stay readable to others, and the
            // backup folder gets read and execute for every class but no write.
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x6644)));
            QVERIFY(QFile::setPermissions(db->dir().path(), QFileDevice::Permissions(0x7755)));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
            // Runs as an unprivileged user when the tests run as root, because root would ignore
            // the folder's missing write permission.
            message = runChild({"--backup-as-nobody", path, folder}, nullptr, &code);
            // Gives the owner write access again so that the cleanup and filesIn below can work in
            // the folder.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7700)));
        } else {
            if (kind == "missing")
                target = folder + "/gone";
            if (kind == "file")
                target = path;
            if (kind == "exists")
                backUp();
            if (kind.endsWith("link"))
                QVERIFY(QFile::link(db->dir().path() + "elsewhere.mdb",
                                    folder + "/Varnholt-20240506-120000.mdb" +
                                        (kind == "part link" ? ".part" : "")));
            try {
                DatabaseBackup(path, DatabasePassword).WriteInto(target, Noon);
                code = 0;
            } catch (const DataError& error) {
                message = error.message();
                code = 1;
            }
            // For the file row, target was the database itself; the leftover check then looks at
            // the backup folder instead.
            if (kind == "file")
                target = folder;
        }
        QCOMPARE(code, 1);
        QVERIFY2(message.contains(reason), qPrintable(message));
        QStringList left;
        // Only what existed before the call may remain: the earlier backup, or the link itself
        // under the backup's name or the part's name.
        if (kind == "exists" || kind == "link")
            left << "Varnholt-20240506-120000.mdb";
        if (kind == "part link")
            left << "Varnholt-20240506-120000.mdb.part";
        QCOMPARE(filesIn(target), left);
        // NameTaken covers a dangling link as well, so the link target never being created is
        // checked here.
        QVERIFY(!NameTaken(db->dir().path() + "elsewhere.mdb"));
    }

    // The backups at exit, by an injected clock: each row is a run of exits, "HH:MM" on day N
    // ("+" when the session wrote), and the backups left afterwards. Days count from 2024-05-06;
    // a negative day is the clock set back.
    void automaticBackupPolicy_data() {
        QTest::addColumn<QStringList>("exits");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first exit of a day, whatever was written")
            << QStringList{"0 08:05", "0 08:30", "1 07:00"} << QStringList{"0 08:05", "1 07:00"};
        QTest::newRow("a session that wrote, when the latest backup is over an hour old")
            << QStringList{"0 08:05", "0 09:00+", "0 09:10+", "0 09:20+", "0 18:00", "0 23:30+"}
            << QStringList{"0 08:05", "0 09:10+", "0 23:30+"};
        QTest::newRow("clock set back: the new backup stays, and so does every day's newest")
            << QStringList{"0 12:00",   "1 12:00",    "2 12:00",   "3 12:00", "4 12:00",
                           "5 12:00",   "6 12:00",    "7 12:00",   "8 12:00", "9 12:00",
                           "-30 12:00", "-30 12:10+", "-30 13:30+"}
            << QStringList{"0 12:00", "1 12:00", "2 12:00", "3 12:00", "4 12:00",   "5 12:00",
                           "6 12:00", "7 12:00", "8 12:00", "9 12:00", "-30 12:00", "-30 13:30+"};
        QStringList daily;
        QStringList left;
        // Days 1 to 15 fall outside the last thirty days (16 to 45) and the newest ten, so only
        // days 16 to 45 are expected to remain.
        for (int day = 1; day <= 45; ++day) {
            daily << QString("%1 08:00").arg(day);
            if (day >= 16)
                left << daily.last();
        }
        // Five writing exits two hours apart on day 45 each back up, making 35 backups left:
        // thirty days plus these five.
        for (int hour = 10; hour <= 18; hour += 2) {
            daily << QString("45 %1:00+").arg(hour);
            left << daily.last();
        }
        QTest::newRow("the newest ten and the newest of each of the last 30 days") << daily << left;
    }
    void automaticBackupPolicy() {
        QFETCH(QStringList, exits);
        QFETCH(QStringList, left);
        const auto timeOf = [](const QString& exit) {
            // chopped takes the bool as 0 or 1, so the trailing "+" is removed only when it is
            // there.
            const QStringList parts = exit.chopped(exit.endsWith('+')).split(' ');
            return QDateTime(Noon.date().addDays(parts[0].toInt()),
                             QTime::fromString(parts[1], "HH:mm"));
        };
        const QString backups = folder + "/backup";
        AutomaticBackup automatic(path, DatabasePassword, backups);
        QStringList expected;
        for (const QString& exit : exits) {
            const QString written = automatic.RunIfDue(timeOf(exit), exit.endsWith('+'));
            QVERIFY2(written.isEmpty() || QFileInfo::exists(written), qPrintable(exit));
            // A backup that must remain has to be the file written at that exit, named after that
            // exit's time.
            if (left.contains(exit))
                QCOMPARE(QFileInfo(written).fileName(), BackupFiles::BackupName(timeOf(exit)));
        }
        for (const QString& exit : left)
            expected << BackupFiles::BackupName(timeOf(exit));
        expected.sort();
        QCOMPARE(filesIn(backups), expected);
    }

    // In a data folder that several clerks share, the backup folder made at the first exit
    // takes the data folder's mode, not the umask of the clerk who exits first.
    void backupFolderTakesTheDataFoldersMode() {
        const QString shared = folder + "/shared";
        QVERIFY(QDir().mkpath(shared));
        // Mode 02770 sets group ownership to carry over and gives the group full access, as a
        // folder shared by clerks would have.
        QVERIFY(::chmod(QFile::encodeName(shared), 02770) == 0);
        // A umask of 077 would on its own create the folder as 0700; the comparison below shows
        // that the data folder's mode wins over it.
        const mode_t umaskBefore = ::umask(077);
        AutomaticBackup(path, DatabasePassword, shared + "/backup").RunIfDue(Noon, true);
        ::umask(umaskBefore);
        struct stat made {};
        QVERIFY(::stat(QFile::encodeName(shared + "/backup"), &made) == 0);
        QCOMPARE(made.st_mode & 07777, mode_t(02770));
    }

    // Which backups the rotation keeps, by the order of taking alone: each row lists the days of
    // the clock (day numbers; "*" marks the backup just written) of backups in the order they
    // were taken, oldest first, and the positions (1 = oldest) that are removed.
    void rotationKeepsWhatAWrongClockCannotThin_data() {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QList<int>>("removed");
        const auto daily = [](int first, int last) {
            QStringList days;
            for (int day = first; day <= last; ++day)
                days << QString::number(day);
            return days;
        };
        QTest::newRow("20 days, then a clock a year behind")
            << daily(1, 20) + QStringList{"-345*"} << QList<int>{};
        QTest::newRow("20 days, then a clock three months ahead")
            << daily(1, 20) + QStringList{"110*"} << QList<int>{};
        QTest::newRow("a clock that jumps back and forth")
            << daily(1, 15) + QStringList{"-200", "16", "-199", "17*"} << QList<int>{};
        QTest::newRow("35 days with backups: the 5 oldest days go")
            << daily(1, 35) << QList<int>{1, 2, 3, 4, 5};
        // Fourteen backups: positions 1–2 on day 4, 3–14 on day 5; the newest ten are 5–14; day 4
        // keeps only its newest, position 2; day 5's newest is already among the ten, so 3 and 4
        // also go.
        QTest::newRow("the newest ten, and older ones only as their day's newest")
            << QStringList{"4", "4"} + QStringList(12, "5") << QList<int>{1, 3, 4};
        QTest::newRow("the one just written stays, however old its day")
            << daily(1, 35) + QStringList(10, "36") + QStringList{"0*"}
            << QList<int>{1, 2, 3, 4, 5, 6, 7, 36};
    }
    void rotationKeepsWhatAWrongClockCannotThin() {
        QFETCH(QStringList, days);
        QFETCH(QList<int>, removed);
        std::vector<AutomaticBackup::Backup> newestFirst;
        QString written;
        for (int i = 0; i < days.size(); ++i) {
            // The path is just the position in taking order, so the expected result can be written
            // as positions.
            const QString path = QString::number(i + 1);
            if (days[i].endsWith('*'))
                written = path;
            const QDateTime clock(
                Noon.date().addDays(days[i].chopped(days[i].endsWith('*')).toInt()), QTime(12, 0));
            // Each backup is pushed at the front, so the vector runs newest first; the taking time
            // advances one second per position while the clock day comes from the row.
            newestFirst.insert(newestFirst.begin(), {path, Noon.addSecs(i), clock});
        }
        QStringList expected;
        // The removed positions are listed oldest first, but NotKept is expected to return them
        // newest first, so they are reversed.
        for (auto it = removed.crbegin(); it != removed.crend(); ++it)
            expected << QString::number(*it);
        QCOMPARE(AutomaticBackup::NotKept(newestFirst, written), expected);
    }

    // At exit, before compaction: a backup into "backup" in the program directory when one is
    // due; a failing backup is a message and no reason to keep the program from ending or from
    // compacting. A file the program did not open is neither backed up nor compacted.
    void exitBacksUpAndCompacts() {
        TMainForm form(db->dm(), db->dir().path());
        TSysLoginfrm login(db->dm(), &form);
        const QString backups = db->dir().path() + "backup";
        const auto exitAt = [&](const QDateTime& time) {
            ProgramLifecycle lifecycle(db->dm(), db->dir().path(), login);
            lifecycle.setCloseWaitMs(0);
            lifecycle.setClock([time] { return time; });
            lifecycle.FormClose(form);
            // Whether or not a backup was made or failed, the program must reach Ending and close
            // its connection.
            QCOMPARE(lifecycle.state(), ProgramLifecycle::State::Ending);
            QVERIFY(!db->dm().ADOConnection1.Connected());
        };
        // A backup of a private database is private too, whatever the umask.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const mode_t umaskBefore = ::umask(022);
        exitAt(Noon);
        ::umask(umaskBefore);
        QCOMPARE(dump(backups + "/Varnholt-20240506-120000.mdb"), data);
        QCOMPARE(modeOf(backups + "/Varnholt-20240506-120000.mdb"), mode_t(0600));

        db->dm().ADOConnection1.OpenFile(path, DatabasePassword);
        // Two hours later, with nothing written, this is not the first exit of the day and no
        // session wrote, so no backup is made.
        exitAt(Noon.addSecs(2 * 3600)); // nothing written
        db->dm().ADOConnection1.OpenFile(path, DatabasePassword);
        db->exec("delete from Store where StoreKind=1");
        // After a write, and three hours after the latest backup, this exit makes the second
        // backup.
        exitAt(Noon.addSecs(3 * 3600));
        QCOMPARE(filesIn(backups),
                 QStringList({"Varnholt-20240506-120000.mdb", "Varnholt-20240506-150000.mdb"}));
        QCOMPARE(MessageBoxes::shown().size(), 0);

        QVERIFY(QDir(backups).removeRecursively());
        // A plain file at the backup folder's path makes creating the folder fail, forcing a
        // failing backup.
        QFile blocker(backups);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        db->dm().ADOConnection1.OpenFile(path, DatabasePassword);
        // Filling and then clearing large remarks leaves free pages, so a compaction at exit
        // measurably shrinks the file.
        db->exec("update Store set StoreRemark=printf('%.*c', 20000, 'x')");
        db->exec("update Store set StoreRemark=''");
        const qint64 size = QFileInfo(path).size();
        exitAt(Noon.addDays(1));
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QVERIFY2(MessageBoxes::shown()[0].text.startsWith("退出前的自动备份没有完成："),
                 qPrintable(MessageBoxes::shown()[0].text));
        QVERIFY(QFileInfo(path).size() < size); // compacted all the same

        QVERIFY(QFile::remove(backups));
        const QByteArray content = digest(path);
        // The previous exit closed the connection and it was not reopened, so this exit must
        // neither make a backup folder nor touch the file.
        exitAt(Noon.addDays(2)); // the connection was never opened
        QVERIFY(!QFileInfo::exists(backups));
        QCOMPARE(digest(path), content);
    }

    void administrationPageButtons() {
        TMainForm form(db->dm(), db->dir().path());
        form.InitializePages();
        QCOMPARE(form.AdvGlowButton17->text(), "备份数据");
        QCOMPARE(form.AdvGlowButton18->text(), "恢复数据");

        // The scripted chooser returns this folder, and no folder setting exists yet, so the
        // dialog opens at the home folder.
        FileChoosers::setNextChoice(folder);
        form.AdvGlowButton17->click();
        const QString backup = folder + "/" + filesIn(folder).value(0);
        QVERIFY(BackupFiles::IsBackupName(QFileInfo(backup).fileName()));
        QCOMPARE(FileChoosers::shown().value(0).startFolder, QDir::homePath());
        // The chosen folder is stored as a remark setting, and the restore chooser below opens
        // there.
        QCOMPARE(db->dm().ReadRemark(BackupRestore::FolderSetting), folder);
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown()[0].text,
                 "数据已备份到：\n" + backup + "\n\n备份中有 3 条出入库记录，2 种商品。");

        // Emptying Store and requerying gives a current state that differs from the backup's, so
        // the question can show both counts.
        db->exec("delete from Store");
        form.QueryStoreIn("");
        QCOMPARE(form.ADOQueryStoreIn.RecordCount(), 0);
        const QByteArray emptied = digest(path);

        // Cancelled at the question: nothing changes.
        MessageBoxes::clearShown();
        FileChoosers::clear();
        FileChoosers::setNextChoice(backup);
        MessageBoxes::setNextAnswer(MessageAnswer::Cancel);
        form.AdvGlowButton18->click();
        QCOMPARE(FileChoosers::shown().value(0).startFolder, folder);
        QCOMPARE(MessageBoxes::shown().size(), 1);
        const QString question = MessageBoxes::shown()[0].text;
        QCOMPARE(MessageBoxes::shown()[0].caption, "警告");
        // Cancel is the default answer, so pressing Enter by accident never replaces the data.
        QCOMPARE(MessageBoxes::shown()[0].defaultAnswer, MessageAnswer::Cancel); // Enter is safe
        QVERIFY2(question.contains("备份时间：" +
                                   QLocale().toString(BackupFiles::BackupTime(backup).date(),
                                                      QLocale::ShortFormat)),
                 qPrintable(question));
        QVERIFY(question.contains("备份中的数据：3 条出入库记录，2 种商品\n"
                                  "当前的数据：0 条出入库记录，2 种商品"));
        QCOMPARE(digest(path), emptied);

        // A file that is no backup: the reason, and nothing changes.
        MessageBoxes::clearShown();
        const QString text = folder + "/notes.mdb";
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        // 8192 bytes of one repeated letter fill two pages, so the file has to be refused on its
        // content and not its size.
        notes.write(QByteArray(8192, 'n'));
        notes.close();
        FileChoosers::setNextChoice(text);
        form.AdvGlowButton18->click();
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QVERIFY(MessageBoxes::shown()[0].text.startsWith("不能用文件 " + text + " 恢复数据"));
        QCOMPARE(digest(path), emptied);

        // "是": restored, and the pages list the restored data.
        MessageBoxes::clearShown();
        FileChoosers::setNextChoice(backup);
        MessageBoxes::setNextAnswer(MessageAnswer::Yes);
        form.AdvGlowButton18->click();
        // The movement pages start again on this month: opened to every date to count them.
        for (DatePicker* from : {form.DateTimePicker2, form.DateTimePicker1})
            from->setDate(QDate(2000, 1, 1));
        for (DatePicker* to : {form.DateTimePicker3, form.DateTimePicker4})
            to->setDate(QDate(2099, 12, 31));
        form.AdvGlowButton4->click();
        form.AdvGlowButton5->click();
        // The fixture's movements: two with StoreKind 0 and one with StoreKind 1.
        QCOMPARE(form.ADOQueryStoreIn.RecordCount(), 2);
        QCOMPARE(form.ADOQueryStoreOut.RecordCount(), 1);
        QCOMPARE(MessageBoxes::shown().size(), 2);
        const QStringList safety = QDir(db->dir().path()).entryList({"*.before-restore-*"});
        QCOMPARE(safety.size(), 1);
        QCOMPARE(MessageBoxes::shown()[1].text,
                 "数据已恢复，现有 3 条出入库记录，2 种商品。\n\n恢复之前的数据保存在：\n" +
                     db->dir().path() + safety[0]);
        // The safety copy holds the emptied Store from before the restore, not the restored rows.
        QCOMPARE(
            AttachedDatabase(db->dir().path() + safety[0]).scalar("select count(*) from Store"),
            "0");

        // Choosing nothing does nothing.
        MessageBoxes::clearShown();
        // Nothing is queued in the chooser any more, so both buttons find no file chosen and must
        // show no message.
        form.AdvGlowButton17->click();
        form.AdvGlowButton18->click();
        QCOMPARE(MessageBoxes::shown().size(), 0);
    }

    void toolBacksUpChecksAndRestores() {
        const ToolRun backup = RunTool({"backup", path, folder});
        QCOMPARE(backup.exitCode, 0);
        const QString file = folder + "/" + filesIn(folder).value(0);
        QCOMPARE(backup.out, "已备份到 " + file + "：3 条出入库记录，2 种商品\n");

        const ToolRun check = RunTool({"check", file});
        QCOMPARE(check.exitCode, 0);
        // Power has two rows, the fixture's user plus one more the schema provides; Product has
        // two because C3 was deleted; sqlite_sequence holds one row per table with an
        // autoincrement key.
        QCOMPARE(check.out, QString("完整性检查：正常\n数据版本：%1\nPower\t2\nProduct\t2\n"
                                    "Remarks\t1\nStore\t3\nsqlite_sequence\t4\n")
                                .arg(SchemaVersion));

        db->exec("delete from Store");
        const ToolRun restore = RunTool({"restore", path, file});
        QCOMPARE(restore.exitCode, 0);
        const QStringList safety = QDir(db->dir().path()).entryList({"*.before-restore-*"});
        QCOMPARE(safety.size(), 1);
        QCOMPARE(restore.out, "已恢复数据：3 条出入库记录，2 种商品\n恢复之前的数据保存在 " +
                                  db->dir().path() + safety[0] + '\n');
        QCOMPARE(dump(path), data);

        // Damaging the backup after the restore leaves the live data intact, so the refused
        // restore below can be compared against it.
        damageInTheMiddle(file);
        const ToolRun refused = RunTool({"check", file});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.error.contains("已经损坏"), qPrintable(refused.error));
        const QByteArray current = digest(path);
        const ToolRun notRestored = RunTool({"restore", path, file});
        QCOMPARE(notRestored.exitCode, 1);
        QVERIFY(notRestored.error.contains("当前的数据没有改变"));
        QCOMPARE(digest(path), current);
        // A backup into a missing folder fails through the tool as well, with exit code 1.
        QCOMPARE(RunTool({"backup", path, folder + "/gone"}).exitCode, 1);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child invocations pass a "--" mode followed by a path, so they are sent to childMain before
    // any test runs; other arguments go to QTest.
    if (args.size() >= 3 && args[1].startsWith("--"))
        return childMain(args);
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_backup.moc"
