// The data store under real conditions: compaction in place, crashes, a full disk, read-only and
// odd folders, other connections on the same file, lost edits, dates in other forms, and two
// users editing the same rows through the dialogs. Every case
// ends with the same checks: the file is whole, its balance agrees with its movements, and nothing
// is left beside it.
#include "TestSupport.h"
#include "data/CipherEngine.h"
#include "data/DataError.h"
#include "data/Schema.h"
#include "data/ShareDMUnit.h"
#include "data/Transaction.h"
#include "product/ProductEditorUnit.h"
#include "product/ProductStatements.h"
#include "stock/StockStatements.h"
#include "stock/StoreEditorUnit.h"
#include "widgets/DropDownComboBox.h"
#include "widgets/GlowButton.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NumberBox.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <future>
#include <iostream>
#include <sqlcipher/sqlite3.h>
#include <thread>

namespace {

// ---- a file system that dies: SIGKILL after the n-th write to a main database file ----------

int writesBeforeKill = -1;

// The SQLite file object handed out by the "killer" file system: SQLite allocates szOsFile bytes
// for it, and killerOpen fills in `real` and `mainDatabase`.
struct KillerFile {
    // Must stay the first member, because SQLite passes a sqlite3_file* that realOf and killerOpen
    // reinterpret as the whole KillerFile.
    sqlite3_file base;
    // The default file system's own file object, allocated with sqlite3_malloc in killerOpen and
    // freed in killerClose; each method forwards to it.
    sqlite3_file* real;
    // True only for opens with SQLITE_OPEN_MAIN_DB, so writes to journals and temporary files
    // never count towards the kill.
    bool mainDatabase;
};

// The file system that was the default when installKiller ran; killerOpen opens every real file
// through it.
sqlite3_vfs* realVfs = nullptr;

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<KillerFile*>(file)->real;
}

// Closes the real file, then frees the block killerOpen allocated for it; the KillerFile itself
// belongs to SQLite.
int killerClose(sqlite3_file* f) {
    const int rc = realOf(f)->pMethods->xClose(realOf(f));
    sqlite3_free(realOf(f));
    return rc;
}
// Like the other methods except killerWrite, this passes the call straight to the real file.
int killerRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
// Counts down writes to the main file only, and raises SIGKILL before the write that finds the
// counter at 0. With n = 3, three writes reach the disk and the process dies on the fourth; with
// -1 the counter is never touched. Because the decrement sits behind the other two tests, journal
// writes leave the count alone.
int killerWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (reinterpret_cast<KillerFile*>(f)->mainDatabase && writesBeforeKill >= 0 &&
        writesBeforeKill-- == 0)
        raise(SIGKILL);
    return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}
int killerTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int killerSync(sqlite3_file* f, int flags) {
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int killerFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int killerLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int killerUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int killerCheckReserved(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int killerFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int killerSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int killerDevice(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

// Version 1 of the methods table, so SQLite reads only the thirteen entries up to killerDevice;
// the shared-memory and memory-map entries after them stay null.
const sqlite3_io_methods killerMethods = {1,
                                          killerClose,
                                          killerRead,
                                          killerWrite,
                                          killerTruncate,
                                          killerSync,
                                          killerFileSize,
                                          killerLock,
                                          killerUnlock,
                                          killerCheckReserved,
                                          killerFileControl,
                                          killerSectorSize,
                                          killerDevice,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr};

// Opens the real file first and only then installs killerMethods. If the real open fails, pMethods
// is still null, so SQLite has nothing of ours to close, and the real block is freed here.
int killerOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* killer = reinterpret_cast<KillerFile*>(file);
    killer->base.pMethods = nullptr;
    // Sized and zeroed for the real file system's file object, since the real xOpen fills it in.
    killer->real = static_cast<sqlite3_file*>(sqlite3_malloc(realVfs->szOsFile));
    std::memset(killer->real, 0, realVfs->szOsFile);
    const int rc = realVfs->xOpen(realVfs, name, killer->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        sqlite3_free(killer->real);
        return rc;
    }
    // Remembers whether this is the main database, so killerWrite can leave journal writes
    // uncounted.
    killer->mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    killer->base.pMethods = &killerMethods;
    return SQLITE_OK;
}

// Makes every later connection of this process go through the killer file system.
void installKiller(int writes) {
    // Static because SQLite keeps the pointer after sqlite3_vfs_register, so it must outlive this
    // call.
    static sqlite3_vfs killer;
    // The current default file system, whose copy below keeps every method except xOpen and the
    // object size.
    realVfs = sqlite3_vfs_find(nullptr);
    killer = *realVfs;
    killer.zName = "killer";
    killer.szOsFile = sizeof(KillerFile);
    killer.xOpen = killerOpen;
    killer.pAppData = nullptr;
    // Set before registering, so the first write through the new default already counts.
    writesBeforeKill = writes;
    // Registered as the default, so connections opened later without naming a file system use it;
    // only childMain calls this, inside a child process.
    sqlite3_vfs_register(&killer, 1);
}

// ---- the fixture -----------------------------------------------------------------------------

// 2,000 movements of 20 products with long remarks, every other one deleted: a file with
// plenty of free pages for a compaction to give back.
void fillAndThin(const QString& path) {
    // Worked example: movement i goes to product 1+i%20, is outgoing when i%3=0 and has number
    // (i%50)+0.25, so movement 1 is incoming with 1.25. Each remark is 200 repetitions of one
    // character, made by printf('%.*c').
    TShareDM dm;
    dm.ADOConnection1.OpenFile(path, DatabasePassword);
    dm.ADOConnection1.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20) "
        "INSERT INTO Product (ProductSerial,ProductName,ProductType,ProductUnit) "
        "SELECT 'P'||i, '螺丝'||i, 'M'||(i%3), '个' FROM n");
    dm.ADOConnection1.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
        "INSERT INTO Store (StoreProduct,StoreKind,StoreNumber,StorePrice,StoreSum,"
        "StoreRecordDate,StoreRemark) SELECT 1+i%20, i%3=0, (i%50)+0.25, 2, ((i%50)+0.25)*2, "
        "date('2024-01-01','+'||(i%300)||' days'), printf('%.*c', 200, '备') FROM n");
    // Deletes the even rows, leaving 1000 movements and many free pages; init checks this count.
    dm.ADOConnection1.Execute("delete from Store where StoreIndex%2=0");
}

// A few more movements in one transaction, large enough to write many pages at its commit.
void writeMovements(Connection& connection) {
    // One explicit transaction, so the 1000 rows with 300-character remarks reach the main file
    // mostly at COMMIT. The kill after the third main-file write therefore lands inside the
    // commit.
    connection.Execute("BEGIN");
    connection.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000) "
                       "INSERT INTO Store (StoreProduct,StoreKind,StoreNumber,StorePrice,StoreSum,"
                       "StoreRecordDate,StoreRemark) SELECT 1+i%20, 0, 1, 1, 1, '2024-06-01', "
                       "printf('%.*c', 300, '新') FROM n");
    connection.Execute("COMMIT");
}

// The numbers checkedState compares between runs. A movement count of -1 marks a balance that
// disagreed with the movements.
struct StoreState {
    QString integrity = "ok"; // what the engine's integrity check says
    qint64 movements = 0;
    double in = 0, out = 0;
    // The sums are doubles, so they may differ by under 0.005 and still compare equal.
    bool operator==(const StoreState& o) const {
        return integrity == o.integrity && movements == o.movements && qAbs(in - o.in) < 0.005 &&
               qAbs(out - o.out) < 0.005;
    }
};

// Gives QCOMPARE a readable form, so a failed comparison of two states prints both of them.
char* toString(const StoreState& state) {
    return QTest::toString(QString("integrity %1, %2 movements, in %3, out %4")
                               .arg(state.integrity)
                               .arg(state.movements)
                               .arg(state.in)
                               .arg(state.out));
}

// Runs the statement and returns the first column of the first row.
double number(Query& query, const QString& sql) {
    OpenSQL(query, sql);
    return query.FloatAt(0, 0);
}

// Opens the file (which rolls back whatever a crash left), checks that it is whole and that
// the balance, summed over the products, agrees with the movements, and returns its state.
StoreState checkedState(const QString& path) {
    TShareDM dm;
    dm.ADOConnection1.OpenFile(path, DatabasePassword);
    Query& q = dm.ADOQueryTemp1;
    StoreState state;
    // The check returns one row per problem found, joined below; a whole file yields the single
    // row "ok".
    OpenSQL(q, "PRAGMA integrity_check");
    QStringList integrity;
    for (q.First(); !q.Eof(); q.Next())
        integrity << q.AsString("integrity_check");
    state.integrity = integrity.join('\n');
    state.movements = static_cast<qint64>(number(q, "select count(*) from Store"));
    state.in = number(q, "select total(StoreNumber) from Store where StoreKind=0");
    state.out = number(q, "select total(StoreNumber) from Store where StoreKind=1");
    // 1 Jan 2100 lies after every stored date, so the balance covers all movements.
    const QString balance = BalanceStatement(QDate(2100, 1, 1), "");
    OpenSQL(q, "select total(StoreInNumber) as i, total(StoreOutNumber) as o from (" + balance +
                   ") as b");
    // The two sides may differ by at most 0.01; a larger gap makes the state unequal to any
    // expected one.
    if (qAbs(q.AsFloat("i") - state.in) > 0.01 || qAbs(q.AsFloat("o") - state.out) > 0.01)
        state.movements = -1; // the balance disagrees with the movements
    return state;
}

// ---- child processes --------------------------------------------------------------------------

QByteArray childLine(QProcess& child) {
    // Waits up to 30 s for each chunk of output. On a timeout it returns an empty line, so the
    // caller's comparison fails instead of hanging.
    while (!child.canReadLine())
        if (!child.waitForReadyRead(30000))
            return {};
    return child.readLine().trimmed();
}

// The child side of this program: args[1] picks the mode, args[2] is the database path, and
// args[3] is the kill count or byte limit. It returns 0 on success, 1 after a DataError or a
// failed compaction, and 2 for an unknown mode; the parent reads the printed lines in order.
int childMain(const QStringList& args) {
    const QString mode = args[1];
    const QString path = args[2];
    try {
        if (mode == "--compact-killed") {
            // Installed before the compaction opens anything, so its connections go through the
            // killer; the process returns only if the count is never reached.
            installKiller(args[3].toInt());
            return CompactDatabase(path, DatabasePassword) ? 0 : 1;
        }
        if (mode == "--write-killed") {
            installKiller(args[3].toInt());
            Connection connection;
            connection.OpenFile(path, DatabasePassword);
            writeMovements(connection);
            return 0;
        }
        if (mode == "--compact-limited") {
            // The limit is set before the compaction opens the file, so the compaction's own
            // writes run into it.
            limitFileSize(args[3].toLongLong());
            return CompactDatabase(path, DatabasePassword) ? 0 : 1;
        }
        if (mode == "--write-limited") {
            Connection connection;
            connection.OpenFile(path, DatabasePassword);
            // The limit is set after the connection is open, so only the writes of writeMovements
            // meet it.
            limitFileSize(args[3].toLongLong());
            writeMovements(connection);
            return 0;
        }
        if (mode == "--read-only-user") {
            becomeNobodyWhenRoot();
            TShareDM dm;
            dm.ADOConnection1.OpenFile(path, DatabasePassword);
            OpenSQL(dm.ADOQueryTemp1, MovementListStatement(MovementKind::StockIn, ""));
            // First line the parent reads: the number of incoming movements this user could list.
            std::cout << "listed " << dm.ADOQueryTemp1.RecordCount() << std::endl;
            try {
                // Second line: "written" or "refused" followed by the error message; the parent
                // expects a refusal.
                ExecSQL(dm.ADOQueryTemp2, "delete from Store");
                std::cout << "written" << std::endl;
            } catch (const DataError& error) {
                std::cout << "refused " << error.message().toStdString() << std::endl;
            }
            // Closed first, so the compaction does not have to get past this process's own
            // connection.
            dm.ADOConnection1.Close();
            // iostream prints the bool as 0 or 1; the parent expects 0.
            std::cout << "compacted " << CompactDatabase(path, DatabasePassword) << std::endl;
            return 0;
        }
        if (mode == "--older-read-only") {
            // A file of an older version that this user cannot write: listed as it is.
            becomeNobodyWhenRoot();
            TShareDM dm;
            dm.ADOConnection1.OpenFile(path, DatabasePassword);
            Query& q = dm.ADOQueryTemp1;
            OpenSQL(q, BalanceStatement(QDate(2100, 1, 1), ""));
            int below = 0;
            for (q.First(); !q.Eof(); q.Next())
                below += int(q.AsInteger("StoreBelowMinimum"));
            std::cout << "balance " << q.RecordCount() << " below " << below << std::endl;
            OpenSQL(q, ProductListStatement(""));
            int minimums = 0;
            for (q.First(); !q.Eof(); q.Next())
                minimums += q.IsNullField("ProductMinimum") ? 0 : 1;
            std::cout << "products " << q.RecordCount() << " minimums " << minimums << std::endl;
            try {
                ExecSQL(dm.ADOQueryTemp2, "update Product set ProductMinimum=1");
                std::cout << "written" << std::endl;
            } catch (const DataError& error) {
                std::cout << "refused " << error.message().toStdString() << std::endl;
            }
            OpenSQL(q, "PRAGMA user_version");
            // Fourth line: the stored user_version, which must still be the old one.
            std::cout << "version " << q.AsInteger("user_version") << std::endl;
            return 0;
        }
        // Protocol: prints "open" once connected, then answers each input line with "done <line>"
        // after carrying it out. Lines it does not know are only echoed, and a DataError ends the
        // child with 1.
        if (mode == "--hold") {
            // Keeps a connection open; "write" adds one movement, a closed input ends.
            TShareDM dm;
            dm.ADOConnection1.OpenFile(path, DatabasePassword);
            std::cout << "open" << std::endl;
            for (std::string line; std::getline(std::cin, line);) {
                if (line == "write")
                    ExecSQL(dm.ADOQueryTemp1,
                            "insert into Store (StoreProduct,StoreKind,StoreNumber,"
                            "StoreRecordDate) values (1,0,7,'2024-07-01')");
                // BEGIN IMMEDIATE takes the write lock at once, so a compaction started meanwhile
                // finds a writer holding the file.
                if (line == "begin")
                    dm.ADOConnection1.Execute("BEGIN IMMEDIATE");
                if (line == "commit")
                    dm.ADOConnection1.Execute("COMMIT");
                std::cout << "done " << line << std::endl;
            }
            return 0;
        }
    } catch (const DataError& error) {
        std::cout << error.message().toStdString() << std::endl;
        return 1;
    }
    // Reached only for a mode not listed above.
    return 2;
}

// ---- another writer in this process, holding its write transaction open ---------------------

// Another program's write on a connection of its own: begun and written when made, committed by
// commit(). As the busy handler of a connection that waits for it, it commits at the first wait:
// so the two writes meet for certain, the waiting one after the other.
class HeldWriter {
public:
    // Returns only after the thread has begun its write transaction and run the SQL, because it
    // waits on the `written` promise. A write the caller starts next therefore meets the held
    // lock.
    HeldWriter(const QString& path, const QString& sql) {
        std::promise<void> written;
        std::future<void> ready = written.get_future();
        m_thread = std::thread([this, path, sql, written = std::move(written)]() mutable {
            Connection connection;
            connection.OpenFile(path, DatabasePassword);
            connection.Execute("BEGIN IMMEDIATE");
            connection.Execute(sql);
            written.set_value();
            // The thread keeps its transaction open until commit() sets this promise.
            m_commit.get_future().wait();
            connection.Execute("COMMIT");
        });
        ready.wait();
    }
    // Commits and joins, so the thread never outlives the object, even when a check inside the
    // caller returns early.
    ~HeldWriter() { commit(); }
    // Repeat calls are harmless: once the thread has been joined it is no longer joinable, so the
    // busy handler's later calls and the destructor return at once.
    void commit() {
        if (!m_thread.joinable())
            return;
        m_commit.set_value();
        m_thread.join();
    }
    // Makes `db` commit this writer when it first has to wait for it.
    void commitWhenWaitedFor(sqlite3* db) {
        // The busy handler runs on the waiting connection's thread. The first call blocks until
        // the held COMMIT is done, and returning 1 makes SQLite retry, which now succeeds. After
        // 100 attempts it returns 0 and SQLite gives up with a busy error.
        sqlite3_busy_handler(
            db,
            [](void* writer, int attempts) {
                static_cast<HeldWriter*>(writer)->commit();
                return attempts < 100 ? 1 : 0;
            },
            this);
        m_waiter = db;
    }
    // True only if a waiter was set and the thread has already committed. Before the destructor
    // runs, only the busy handler commits, so this shows the other connection really waited.
    bool waitedFor() const { return m_waiter && !m_thread.joinable(); }

private:
    // Set once by commit(); the thread waits on its future before COMMIT.
    std::promise<void> m_commit;
    std::thread m_thread;
    // Stays null until commitWhenWaitedFor, so waitedFor is false for a writer nobody waited on.
    sqlite3* m_waiter = nullptr;
};

} // namespace

// Each test function, and each data row of it, gets a fresh folder with a filled and thinned
// database from init; its state is kept in `before`, and cleanup removes the folder.
class TestStoreFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramDir> dir;
    QString path;
    StoreState before;

    // Sends one command to a --hold child and waits until the child confirms it has carried it
    // out.
    void tellChild(QProcess& child, const QByteArray& line) {
        child.write(line + '\n');
        QCOMPARE(childLine(child), "done " + line);
    }

private slots:
    void init() {
        dir = std::make_unique<TestProgramDir>();
        path = dir->databasePath();
        fillAndThin(path);
        before = checkedState(path);
        // 2000 movements minus the 1000 even-numbered ones.
        QCOMPARE(before.movements, 1000);
    }
    void cleanup() { dir.reset(); }

    // Two users on one file: the entry dialog or the product editor of this program, and another
    // program (a connection of its own) that changes, deletes or writes the same rows meanwhile.
    // Nothing is overwritten, nothing deleted comes back, and no code is stored twice. While any
    // message is on the screen, the other program can write: no lock waits for a person.
    void concurrentUsers_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QStringList>("messages"); // what the dialog said, in order
        // The format depends on the scene, e.g. "StoreNumber|StoreRemark|StorePrice" for a changed
        // movement.
        QTest::addColumn<QString>("stored");       // afterwards, by the probe of the scene
        const QString modified = "该记录已被其他用户修改（数量、备注），您的修改没有保存。\n"
                                 "要重新载入该记录，显示其他用户保存的内容吗？";
        const QString deleted = "该记录已被其他用户删除，您的修改没有保存。\n"
                                "要把输入的内容保存为一条新的记录吗？";
        // The other program's 50 and remark stay, and the price stays at the fill value 2.0
        // instead of the dialog's 9.
        QTest::newRow("movement changed under an open edit: the other change stays")
            << "changed" << QStringList{modified} << "50.0|另一个程序|2.0";
        // After answering Yes the dialog shows 50 and the remark, and the price 9 entered again is
        // saved over them.
        QTest::newRow("... and is shown on reloading, then saved over knowingly")
            << "changed-reload" << QStringList{modified} << "50.0|另一个程序|9.0";
        // "count of row 1|movements added": 0|0 means the deleted row stays gone and nothing new
        // is stored.
        QTest::newRow("movement deleted under an open edit: nothing comes back on 否")
            << "deleted-no" << QStringList{deleted} << "0|0";
        // 0|1: row 1 stays deleted, and the input is saved as one new movement under a new index.
        QTest::newRow("movement deleted under an open edit: a new one on 是")
            << "deleted-yes" << QStringList{deleted} << "0|1";
        // The first message is the delete confirmation, answered Yes; the second reports the
        // conflict, and row 1 is still there.
        QTest::newRow("deleting a movement changed meanwhile")
            << "delete-changed"
            << QStringList{"确定要删除该条仓库信息？",
                           "该记录已被其他用户修改（备注），没有删除。\n"
                           "要重新载入该记录，显示其他用户保存的内容吗？"}
            << "1";
        // group_concat would show two entries if N1 were stored twice; only the other program's
        // product is found.
        QTest::newRow("one new code from two entry dialogs at once")
            << "same-code-entry"
            << QStringList{"该商品编号已经被其它商品占用,请输入其它编号作为该商品的标识"}
            << "N1|螺丝刀|1";
        QTest::newRow("one code from the product editor and another program at once")
            << "same-code-editor" << QStringList{"该商品编号已经被其它商品占用"} << "N1|螺丝刀|1";
        // The other program's new name stays, and the unit the dialog changed is not saved.
        QTest::newRow("product renamed under the product editor")
            << "renamed"
            << QStringList{"该商品已被其他用户修改（商品名称），您的修改没有保存。\n"
                           "要重新载入该商品，显示其他用户保存的内容吗？"}
            << "P2|改名|个";
    }
    void concurrentUsers() {
        QFETCH(QString, scene);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        MessageBoxes::setScripted(true);
        MessageBoxes::clearShown();
        TShareDM dm;
        dm.ADOConnection1.OpenFile(path, DatabasePassword);
        AttachedDatabase other(path);
        const auto probe = [&](const QString& sql) { return other.scalar(sql); };
        QString result;
        // A 200 ms timeout on the second connection, so a write attempted while a message is shown
        // fails quickly if the dialog still holds a lock.
        sqlite3_busy_timeout(static_cast<CipherEngine&>(other.connection().engine()).handle(), 200);
        QStringList blockedWhileShown;
        // Runs for every message shown, trying a transaction on the second connection; any error
        // it raises is recorded and must not occur.
        MessageBoxes::setWhileShown([&](const MessageBoxes::Shown& shown) {
            try {
                Transaction write(other.connection());
                write.Commit();
            } catch (const DataError& error) {
                blockedWhileShown << shown.text + ": " + error.message();
            }
        });
        // Removes the hook on every way out, including a failed check that returns early.
        const auto stopWatching = qScopeGuard([] { MessageBoxes::setWhileShown({}); });

        if (scene.startsWith("changed") || scene.startsWith("deleted") ||
            scene == "delete-changed") {
            TStoreEditorfrm dialog(dm);
            dialog.EditFlag = true;
            // Opens movement 1 for editing; its number 1.25 comes from i = 1 in fillAndThin.
            dialog.RecordIndex = 1;
            dialog.show();
            QCOMPARE(dialog.nNumber->value().value_or(-1), 1.25);
            // The other program changes or deletes the row after the dialog has loaded it.
            if (scene.startsWith("changed"))
                other.exec("update Store set StoreNumber=50, StoreRemark='另一个程序' "
                           "where StoreIndex=1");
            else if (scene.startsWith("deleted"))
                other.exec("delete from Store where StoreIndex=1");
            else
                other.exec("update Store set StoreRemark='另一个程序' where StoreIndex=1");
            dialog.nPrice->setValue(9);
            // Count before the save, so the deleted scenes can report how many movements the save
            // added.
            const int movements = probe("select count(*) from Store").toInt();
            if (scene == "delete-changed") {
                // Answers the delete confirmation; the conflict message that follows gets the
                // default answer, and the dialog stays open.
                MessageBoxes::setNextAnswer(MessageAnswer::Yes);
                dialog.AdvGlowButton3->click();
                QVERIFY(dialog.isVisible());
                result = probe("select count(*) from Store where StoreIndex=1");
            } else if (scene.startsWith("changed")) {
                // Yes to the conflict question reloads the other program's values; otherwise the
                // dialog keeps the user's input unsaved.
                if (scene == "changed-reload")
                    MessageBoxes::setNextAnswer(MessageAnswer::Yes);
                dialog.AdvGlowButton1->click();
                QVERIFY(dialog.isVisible());
                if (scene == "changed-reload") {
                    QCOMPARE(dialog.nNumber->value().value_or(-1), 50.0);
                    QCOMPARE(dialog.edtRemark->currentText(), "另一个程序");
                    // The reload replaced the user's input, so the price has to be set again
                    // before the second save, which closes the dialog.
                    dialog.nPrice->setValue(9);
                    dialog.AdvGlowButton1->click();
                    QVERIFY(!dialog.isVisible());
                }
                result = probe("select StoreNumber||'|'||StoreRemark||'|'||StorePrice from Store "
                               "where StoreIndex=1");
            } else {
                // Yes saves the input as a new record, No saves nothing; either way the dialog
                // closes as accepted.
                if (scene == "deleted-yes")
                    MessageBoxes::setNextAnswer(MessageAnswer::Yes);
                dialog.AdvGlowButton1->click();
                QVERIFY(!dialog.isVisible());
                QCOMPARE(dialog.result(), int(QDialog::Accepted));
                result = probe("select count(*) from Store where StoreIndex=1") + '|' +
                         QString::number(probe("select count(*) from Store").toInt() - movements);
            }
        } else if (scene.startsWith("same-code")) {
            // Another program stores a product with the code N1 and holds its write open: the
            // dialog's save of that code waits for it and then finds the code taken.
            const auto saveBesideAnotherWriter = [&](QDialog& dialog, GlowButton* ok) {
                HeldWriter writer(path, "insert into Product (ProductSerial,ProductName,"
                                        "ProductUnit) values ('N1','螺丝刀','1')");
                writer.commitWhenWaitedFor(
                    static_cast<CipherEngine&>(dm.ADOConnection1.engine()).handle());
                ok->click();
                QVERIFY(writer.waitedFor());
                QVERIFY(dialog.isVisible());
                result = probe("select group_concat(ProductSerial||'|'||ProductName||'|'||"
                               "ProductUnit) from Product where ProductSerial='N1'");
            };
            if (scene == "same-code-entry") {
                TStoreEditorfrm dialog(dm);
                dialog.show();
                // A new product code with a new name, saved together with a movement of 1 at price
                // 0.
                dialog.cbxSerial->setEditText("N1");
                dialog.cbxName->setEditText("扳手");
                dialog.nPrice->setValue(0);
                dialog.nNumber->setValue(1);
                saveBesideAnotherWriter(dialog, dialog.AdvGlowButton1);
            } else {
                TProductEditorfrm dialog(dm);
                dialog.RecordIndex = 2;
                dialog.show();
                dialog.cbxSerial->setText("N1");
                saveBesideAnotherWriter(dialog, dialog.AdvGlowButton1);
                // The product being edited keeps its old code, because the save of N1 did not go
                // through.
                QCOMPARE(probe("select ProductSerial from Product where ProductIndex=2"), "P2");
            }
        } else if (scene == "renamed") {
            TProductEditorfrm dialog(dm);
            dialog.RecordIndex = 2;
            dialog.show();
            // Renamed after the editor loaded product 2 and before the user changes only its unit.
            other.exec("update Product set ProductName='改名' where ProductIndex=2");
            dialog.cbxUnit->setCurrentText("盒");
            dialog.AdvGlowButton1->click();
            QVERIFY(dialog.isVisible());
            result = probe("select ProductSerial||'|'||ProductName||'|'||ProductUnit from Product "
                           "where ProductIndex=2");
        } else {
            QFAIL("unknown scene");
        }
        // Compares every message shown, in order, with the expected texts.
        QCOMPARE(ShownMessageTexts(), messages);
        QCOMPARE(blockedWhileShown, QStringList());
        QCOMPARE(result, stored);
        QCOMPARE(checkedState(path).integrity, "ok");
    }

    void compactionShrinksTheFileInPlace() {
        // Size, inode, permissions and the first 16 bytes, which SQLCipher keeps as the file's
        // salt, are checked after the compaction to show the same file was rewritten in place.
        const qint64 size = QFileInfo(path).size();
        const ino_t inode = inodeOf(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray salt = file.read(16);
        file.close();
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

        QVERIFY(CompactDatabase(path, DatabasePassword));

        // Half the movements were deleted, so the file must shrink by more than a quarter.
        QVERIFY(QFileInfo(path).size() < size * 3 / 4);
        QCOMPARE(inodeOf(path), inode);
        QCOMPARE(modeOf(path), mode_t(0600));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(16), salt);
        QCOMPARE(checkedState(path), before);
        TShareDM dm;
        dm.ADOConnection1.OpenFile(path, DatabasePassword);
        OpenSQL(dm.ADOQueryTemp1, "PRAGMA user_version");
        // The compaction must keep the schema version stored in user_version.
        QCOMPARE(dm.ADOQueryTemp1.AsInteger("user_version"), SchemaVersion);
    }

    // A file of version 3 that cannot be written is opened as it is: the balance and product
    // list show every product, none with a minimum, and a write is refused as on any read-only
    // file. Nothing about the file changes.
    void olderFileThatCannotBeWrittenIsListed_data() {
        QTest::addColumn<bool>("folderWritable");
        QTest::newRow("write-protected file") << true;
        QTest::newRow("folder without write permission") << false;
    }
    void olderFileThatCannotBeWrittenIsListed() {
        QFETCH(bool, folderWritable);
        QString balanceRows, products;
        {
            // Counts taken before MakeOlderFile rewrites the file; the scope closes this
            // connection first.
            AttachedDatabase db(path);
            balanceRows = db.scalar("select count(*) from (" +
                                    BalanceStatement(QDate(2100, 1, 1), "") + ") as b");
            products = db.scalar("select count(*) from Product");
        }
        MakeOlderFile(path, 3);
        const QByteArray content = digest(path);
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                         QFileDevice::ExeOther;
        // Qt permission bits: 0x4444 is read for everyone, 0x6666 is read and write for everyone.
        // The first row makes only the file unwritable, the second only the folder.
        QVERIFY(QFile::setPermissions(path, folderWritable ? QFileDevice::Permissions(0x4444)
                                                           : QFileDevice::Permissions(0x6666)));
        QVERIFY(QFile::setPermissions(
            dir->path(), folderWritable ? all | QFileDevice::WriteGroup | QFileDevice::WriteOther
                                        : all & ~QFileDevice::WriteOwner));
        const QStringList lines = runChild({"--older-read-only", path}).split('\n');
        // Permissions are restored right after the child, before any check can return early, so
        // cleanup can still remove the folder.
        QVERIFY(QFile::setPermissions(dir->path(), all));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(lines.value(0), "balance " + balanceRows + " below 0");
        QCOMPARE(lines.value(1), "products " + products + " minimums 0");
        QVERIFY2(lines.value(2).startsWith("refused 文件是只读的"), qPrintable(lines.join('|')));
        QCOMPARE(lines.value(3), "version 3");
        // Neither the read nor the refused write changed a byte of the file.
        QCOMPARE(digest(path), content);
        // No journal or other file was left beside the database.
        QCOMPARE(filesIn(dir->path()), QStringList{DatabaseFileName});
    }

    void compactionRefusesWhatItCannotOpen_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("present");
        QTest::newRow("wrong password") << "not-the-password" << true;
        QTest::newRow("missing file") << DatabasePassword << false;
    }
    void compactionRefusesWhatItCannotOpen() {
        QFETCH(QString, password);
        QFETCH(bool, present);
        // With the file gone, the check below shows the compaction does not create it.
        if (!present)
            QVERIFY(QFile::remove(path));
        const QByteArray content = digest(path);
        // Fails without touching the file, whether the password is wrong or the file is absent.
        QVERIFY(!CompactDatabase(path, password));
        QCOMPARE(digest(path), content);
        QCOMPARE(filesIn(dir->path()), present ? QStringList{DatabaseFileName} : QStringList());
    }

    // Each case does something to the file; afterwards it is whole, its balance agrees with its
    // movements, it holds the expected movements and nothing else is in its folder.
    void faults_data() {
        // addedMovements is 1 where the case stores a movement of 7 (5 for short-date), and -1
        // where row 1 with 1.25 is deleted.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("addedMovements");
        QTest::newRow("killed at the first write of a compaction") << "compact-killed:1" << 0;
        QTest::newRow("killed in the middle of a compaction") << "compact-killed:40" << 0;
        QTest::newRow("killed in the middle of a commit") << "write-killed:3" << 0;
        QTest::newRow("disk full during a compaction") << "compact-limited" << 0;
        QTest::newRow("disk full during a write") << "write-limited" << 0;
        QTest::newRow("read-only folder") << "read-only-folder" << 0;
        QTest::newRow("other connections idle during a compaction") << "idle-connections" << 1;
        QTest::newRow("another program writing during a compaction") << "busy-writer" << 1;
        QTest::newRow("symbolic link to the file") << "symlink" << 0;
        QTest::newRow("folder with ; and blanks") << "odd-folder" << 1;
        QTest::newRow("row deleted under a pending edit") << "deleted-under-edit" << -1;
        QTest::newRow("short-form date from the tool") << "short-date" << 1;
    }
    void faults() {
        QFETCH(QString, fault);
        QFETCH(int, addedMovements);
        // Differs from `path` only in the odd-folder case, which moves the file.
        QString file = path; // the path by which the case reached the database
        QStringList expectedFiles{DatabaseFileName};

        // "compact-killed:40" runs the child as "--compact-killed <path> 40". The child dies
        // mid-write, and checkedState later rolls back from the journal, so nothing is added.
        if (fault.startsWith("compact-killed") || fault == "write-killed:3") {
            const QStringList parts = fault.split(':');
            QProcess::ExitStatus status;
            runChild({"--" + parts[0], path, parts[1]}, &status);
            QCOMPARE(status, QProcess::CrashExit);
            QVERIFY(QFile::exists(path + "-journal")); // the crash left its journal behind
        } else if (fault.endsWith("-limited")) {
            // A compaction needs room for a journal of the whole file; a write needs a few pages.
            const qint64 size = QFileInfo(path).size();
            // A write gets the current size plus 64 KiB, and a compaction only half the current
            // size, so each runs out of room partway.
            const qint64 limit = fault == "write-limited" ? size + 65536 : size / 2;
            int code = 0;
            const QString output =
                runChild({"--" + fault, path, QString::number(limit)}, nullptr, &code);
            // Exit code 1 from either a failed compaction or a DataError; the disk-full message is
            // checked only for the write.
            QCOMPARE(code, 1);
            QVERIFY2(fault == "compact-limited" ||
                         output.startsWith("读写文件时出错（输入/输出错误），磁盘可能已满"),
                     qPrintable(output));
        } else if (fault == "read-only-folder") {
            // Counted through a temporary connection, which closes at the end of the statement,
            // before the permissions change.
            const QString stockIn =
                AttachedDatabase(path).scalar("select count(*) from Store where StoreKind=0");
            // The file itself stays readable and writable for everyone, while the folder becomes
            // read and search only.
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x6666)));
            const auto folder = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::ExeOther;
            QVERIFY(QFile::setPermissions(dir->path(), folder));
            const QStringList lines = runChild({"--read-only-user", path}).split('\n');
            QVERIFY(QFile::setPermissions(dir->path(), folder | QFileDevice::WriteOwner));
            QCOMPARE(lines.value(0), "listed " + stockIn);
            QVERIFY2(lines.value(1).startsWith("refused"), qPrintable(lines.join('|')));
            // The compaction fails here and is printed as 0.
            QCOMPARE(lines.value(2), "compacted 0");
        } else if (fault == "idle-connections") {
            // Kept open across the compaction, and used afterwards to see the child's new row.
            AttachedDatabase here(path); // this process keeps a connection open too
            std::unique_ptr<QProcess> other(startChild({"--hold", path}));
            QCOMPARE(childLine(*other), "open");
            const qint64 size = QFileInfo(path).size();
            QVERIFY(CompactDatabase(path, DatabasePassword));
            QVERIFY(QFileInfo(path).size() < size);
            // The held connection can still write after the compaction, adding one incoming
            // movement of 7.
            tellChild(*other, "write"); // the other program goes on writing
            other->closeWriteChannel();
            QVERIFY(other->waitForFinished(30000));
            // 1000 movements plus the child's one.
            QCOMPARE(here.scalar("select count(*) from Store"), "1001");
        } else if (fault == "busy-writer") {
            std::unique_ptr<QProcess> other(startChild({"--hold", path}));
            QCOMPARE(childLine(*other), "open");
            // The child now holds the write lock with an uncommitted movement.
            tellChild(*other, "begin");
            tellChild(*other, "write");
            const QByteArray content = digest(path);
            // The compaction gives up without changing a byte while the other writer holds the
            // lock, and succeeds once it has committed.
            QVERIFY(!CompactDatabase(path, DatabasePassword));
            QCOMPARE(digest(path), content);
            tellChild(*other, "commit");
            other->closeWriteChannel();
            QVERIFY(other->waitForFinished(30000));
            QVERIFY(CompactDatabase(path, DatabasePassword));
        } else if (fault == "symlink") {
            const QString real = dir->path() + "real/" + DatabaseFileName;
            QVERIFY(QDir(dir->path()).mkdir("real"));
            // The database moves to real/ and a symbolic link takes its old name, so the
            // compaction reaches it through the link.
            QVERIFY(QFile::rename(path, real));
            QVERIFY(QFile::link(real, path));
            QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
            const ino_t inode = inodeOf(real);
            QVERIFY(CompactDatabase(path, DatabasePassword));
            // The link, the real file's inode and its 0600 mode all survive, and nothing is left
            // beside the real file.
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(inodeOf(real), inode);
            QCOMPARE(modeOf(real), mode_t(0600));
            QCOMPARE(filesIn(dir->path() + "real"), QStringList{DatabaseFileName});
            expectedFiles = QStringList{"real", DatabaseFileName};
        } else if (fault == "odd-folder") {
            // A semicolon and a blank in the folder name; later checks use `file`, the new path.
            const QString folder = dir->path() + "a;b c/";
            QVERIFY(QDir().mkpath(folder));
            file = folder + DatabaseFileName;
            QVERIFY(QFile::rename(path, file));
            {
                // Adds one incoming movement of 7 before compacting, which checkedState must still
                // find.
                AttachedDatabase there(file);
                there.exec("insert into Store (StoreProduct,StoreKind,StoreNumber,"
                           "StoreRecordDate) values (1,0,7,'2024-07-01')");
            }
            QVERIFY(CompactDatabase(file, DatabasePassword));
            expectedFiles = QStringList{"a;b c"};
        } else if (fault == "deleted-under-edit") {
            AttachedDatabase here(path);
            Query& q = here.query();
            OpenSQL(q, "select * from Store where StoreIndex=1");
            // A pending edit of row 1 on one connection, while a second connection deletes that
            // row.
            q.Edit();
            q.SetField("StoreNumber", 99.0);
            {
                AttachedDatabase other(path);
                QCOMPARE(other.exec("delete from Store where StoreIndex=1"), 1);
            }
            try {
                q.Post();
                QFAIL("posted");
            } catch (const RowConflict& conflict) {
                QCOMPARE(conflict.kind(), RowConflict::Kind::Deleted);
                QCOMPARE(conflict.message(), "该记录已被其他用户删除，您的修改没有保存。");
            }
            QVERIFY(q.Editing()); // the edit is still there to be saved again or cancelled
            // The edit buffer is back at the loaded 1.25, and 99 was never stored.
            QCOMPARE(q.AsFloat("StoreNumber"), 1.25);
            QCOMPARE(here.scalar("select count(*) from Store where StoreNumber=99"), "0");
            // Row 1 was an incoming 1.25, so the expected incoming total drops by that much.
            before.in -= 1.25;
        } else if (fault == "short-date") {
            // An external program from the folder named by the environment variable writes a date
            // without a time.
            const QString tool = qEnvironmentVariable("VARNHOLT_TOOLS_DIR") + "/varnholt-db";
            QProcess process;
            process.start(tool, {"sql", path,
                                 "insert into Store (StoreProduct,StoreKind,StoreNumber,"
                                 "StoreRecordDate) values (1,0,5,'2023-03-01')"});
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitCode(), 0);
            AttachedDatabase here(path);
            // The value read back carries a midnight time.
            QCOMPARE(here.scalar("select StoreRecordDate from Store where StoreNumber=5"),
                     "2023-03-01 00:00:00");
            const QDate day(2023, 3, 1);
            QCOMPARE(here.scalar(
                         "select count(*) from (" +
                         MovementListStatement(MovementKind::StockIn, DateRangeFragment(day, day)) +
                         ") as l"),
                     "1");
            // Only this movement falls on or before 1 Mar 2023, since the filled ones start on 1
            // Jan 2024, so the incoming total is exactly 5.
            QCOMPARE(here.scalar("select total(StoreInNumber) from (" + BalanceStatement(day, "") +
                                 ") as b"),
                     "5");
        } else {
            QFAIL("unknown fault");
        }

        StoreState expected = before;
        expected.movements += addedMovements;
        // Every added movement is incoming; short-date added 5, the others 7.
        if (addedMovements > 0)
            expected.in += fault == "short-date" ? 5 : 7;
        QCOMPARE(checkedState(file), expected);
        QCOMPARE(filesIn(dir->path()), expectedFiles);
        // No journal may remain beside the file, including after the killed runs.
        QCOMPARE(filesIn(QFileInfo(file).absolutePath()).contains(DatabaseFileName + "-journal"),
                 false);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // With a "--" mode and a path, the process runs as one of the child modes instead of the
    // tests.
    if (args.size() >= 3 && args[1].startsWith("--"))
        return childMain(args);
    TestStoreFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_storefaults.moc"
