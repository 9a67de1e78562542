// The database server engine: typed cells, parameters, streamed results, transactions between
// counters, and the program's checked writes, on the run's throwaway server.
#include "TestSupport.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/DatabaseTransfer.h"
#include "data/PreparedStatement.h"
#include "data/ProgramFolders.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/ServerCheck.h"
#include "data/ServerChoice.h"
#include "data/ServerEngine.h"
#include "data/ServerSchema.h"
#include "data/SqlValues.h"
#include "data/StoredDate.h"
#include "data/Transaction.h"

#include <QtTest>
#include <csignal>
#include <mutex>
#include <thread>

namespace {

// One cell of the single row a statement gives.
CellValue firstCell(EngineConnection& db, const QString& sql, std::string& buffer) {
    // The caller's buffer is passed on because the returned cell is read after this statement has
    // been destroyed, and its text must still be usable then.
    PreparedStatement statement(db, sql);
    // A statement that gives no row is an error here, so a test never reads column 0 of a row that
    // is not there.
    if (!statement.step())
        throw DataError(QStringLiteral("no row: ") + sql);
    return statement.cell(0, buffer);
}

qint64 count(EngineConnection& db, const QString& sql) {
    // The result of step is not checked: the statement is assumed to give one row, and only the
    // integer in its first column is read.
    PreparedStatement statement(db, sql);
    statement.step();
    return statement.integer(0);
}

// A value for a text column: numbers as the text they read as.
QVariant asText(const QVariant& value) {
    // Numbers are turned into their text because the parameter is bound to a text column; a null
    // stays a null QVariant, so NULL can be bound and compared.
    return value.isNull() ? QVariant() : QVariant(value.toString());
}

// A server database prepared as `varnholt-db init` prepares one.
struct PreparedServer {
    TestServerDatabase server;
    PreparedServer() {
        // The engine exists only inside the constructor, so the database is prepared before any
        // test opens its own connections, and only the server member, with its connection string,
        // stays for the test.
        ServerEngine db(server.conninfo());
        PrepareServerDatabase(db);
    }
};

} // namespace

class TestServerEngine : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, so every test here starts with the requirement
    // on the run's test server.
    void init() { REQUIRE_TEST_SERVER(); }

    void cellsByColumnType_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected"); // as CellValue reads: number, text or date

        using K = CellValue::Kind;
        QTest::newRow("int2") << "32000::int2" << int(K::Integer) << "32000";
        QTest::newRow("int4") << "-7::int4" << int(K::Integer) << "-7";
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so this row only
        // passes if an int8 cell stays an integer all the way through.
        QTest::newRow("int8") << "9007199254740993::int8" << int(K::Integer) << "9007199254740993";
        QTest::newRow("double keeps 10.105")
            << "10.105::double precision" << int(K::Real) << "10.105";
        QTest::newRow("numeric") << "2.675::numeric" << int(K::Real) << "2.675";
        // Booleans come back as the integers 1 and 0, not as text.
        QTest::newRow("bool true") << "true" << int(K::Integer) << "1";
        QTest::newRow("bool false") << "false" << int(K::Integer) << "0";
        QTest::newRow("text") << "'库存 O''Brien'::text" << int(K::Text) << "库存 O'Brien";
        QTest::newRow("varchar") << "'件'::varchar(4)" << int(K::Text) << "件";
        // char(3) pads to its length, so 'ab' reads back with one trailing space.
        QTest::newRow("bpchar") << "'ab'::char(3)" << int(K::Text) << "ab ";
        QTest::newRow("timestamp is a date")
            << "'2024-02-29 13:05:09'::timestamp(0)" << int(K::Date) << "2024-02-29 13:05:09";
        QTest::newRow("timestamp fractions dropped")
            << "'2024-02-29 13:05:09.75'::timestamp" << int(K::Date) << "2024-02-29 13:05:09";
        // A bytea cell comes back as Text holding the raw bytes, which the test reads as UTF-8.
        QTest::newRow("bytea") << "convert_to('货品', 'UTF8')" << int(K::Text) << "货品";
        // Null cells carry no value, so the expected text is empty and the switch below compares
        // nothing more for them.
        QTest::newRow("null") << "NULL::int4" << int(K::Null) << "";
    }
    void cellsByColumnType() {
        QFETCH(QString, expression);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        ServerEngine db(TestServerInfo());
        std::string buffer;
        const CellValue cell = firstCell(db, "SELECT " + expression, buffer);
        QCOMPARE(int(cell.kind), kind);
        switch (cell.kind) {
        case CellValue::Kind::Integer:
            QCOMPARE(QString::number(cell.integer), expected);
            break;
        case CellValue::Kind::Real:
            QCOMPARE(cell.real, expected.toDouble());
            break;
        case CellValue::Kind::Text:
            // Text cells are compared as UTF-8 bytes of the given size, so a trailing space (as in
            // the char(3) row) counts.
            QCOMPARE(QString::fromUtf8(cell.text.data(), qsizetype(cell.text.size())), expected);
            break;
        case CellValue::Kind::Date:
            // A date cell holds an integer that writeCanonical turns into 19 characters, read back
            // as Latin-1, with no terminating zero counted.
            char written[19];
            StoredDate::writeCanonical(cell.integer, written);
            QCOMPARE(QString::fromLatin1(written, 19), expected);
            break;
        case CellValue::Kind::Null:
            break;
        }
    }

    // Texts go to the server apart from the statement: quotes, semicolons, question marks and
    // Chinese arrive as typed, a NULL as NULL, and a "?" inside a literal is no parameter.
    void parametersArriveAsBound_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("quotes and a statement") << QVariant("O'Brien'); DROP TABLE product; --");
        QTest::newRow("Chinese") << QVariant("螺丝钉（不锈钢）");
        QTest::newRow("question mark") << QVariant("多少?");
        QTest::newRow("dollar quote") << QVariant("$$ $1 $tag$");
        QTest::newRow("null") << QVariant();
        // 1 << 40 is 1099511627776, beyond the int4 range, and arrives as the text "1099511627776"
        // through asText.
        QTest::newRow("whole number") << QVariant(qint64(1) << 40);
        QTest::newRow("real") << QVariant(10.105);
    }
    void parametersArriveAsBound() {
        QFETCH(QVariant, value);
        PreparedServer server;
        ServerEngine db(server.server.conninfo());
        {
            PreparedStatement insert(
                db, "INSERT INTO \"Product\" (\"ProductName\", ProductType) VALUES (?, '?')");
            insert.bind(1, asText(value));
            // An INSERT gives no row, so step returns false, and changes reports the one row
            // written.
            QVERIFY(!insert.step());
            QCOMPARE(db.changes(), qint64(1));
        }
        PreparedStatement read(db, "SELECT ProductName, ProductType FROM Product WHERE "
                                   "ProductName IS NOT DISTINCT FROM ?");
        read.bind(1, asText(value));
        QVERIFY(read.step());
        QCOMPARE(read.text(0), value.isNull() ? QString() : value.toString());
        QCOMPARE(read.text(1), QStringLiteral("?"));
        // Exactly one row proves that the text that looks like a DROP TABLE statement was stored,
        // not run.
        QCOMPARE(count(db, "SELECT count(*) FROM product"), qint64(1));
    }

    void typedParametersKeepTheirValues() {
        ServerEngine db(TestServerInfo());
        PreparedStatement statement(db, "SELECT ? + 1, ? * 2, ?");
        // 2^40 + 1 = 1099511627777 must come back from "? + 1", so the bound integer keeps all 64
        // bits.
        statement.bind(1, QVariant(qint64(1) << 40));
        statement.bind(2, QVariant(10.105));
        statement.bind(3, QVariant());
        QVERIFY(statement.step());
        std::string buffers[3];
        QCOMPARE(statement.integer(0), (qint64(1) << 40) + 1);
        // QCOMPARE on doubles is a fuzzy comparison in QtTest, and 10.105 * 2 must read as 20.21.
        QCOMPARE(statement.cell(1, buffers[1]).real, 20.21);
        QCOMPARE(int(statement.cell(2, buffers[2]).kind), int(CellValue::Kind::Null));
        // The statement has three placeholders, so binding a fourth throws instead of being
        // dropped.
        QVERIFY_THROWS_EXCEPTION(DataError, statement.bind(4, QVariant(1)));
    }

    // Result names and their source columns come back in the program's spelling.
    void columnsInTheProgramsSpelling() {
        PreparedServer server;
        ServerEngine db(server.server.conninfo());
        // PostgreSQL folds the unquoted names to lower case, yet the columns are expected back in
        // the program's mixed case, while the quoted alias keeps its own spelling.
        PreparedStatement statement(db, "SELECT PowerName, PowerKey AS \"KeyText\", "
                                        "length(PowerName) AS NameLength FROM Power");
        QCOMPARE(statement.columnCount(), 3);
        const EngineStatement& columns = statement.engineStatement();
        QCOMPARE(columns.columnName(0), QStringLiteral("PowerName"));
        QCOMPARE(columns.columnTable(0), QStringLiteral("Power"));
        QCOMPARE(columns.columnOrigin(0), QStringLiteral("PowerName"));
        QCOMPARE(columns.columnName(1), QStringLiteral("KeyText"));
        QCOMPARE(columns.columnOrigin(1), QStringLiteral("PowerKey"));
        QCOMPARE(columns.columnName(2), QStringLiteral("NameLength"));
        // A computed column has no source table, so its table name is empty.
        QCOMPARE(columns.columnTable(2), QString());
        // The key of Store is reported by the engine itself, in the program's spelling.
        QCOMPARE(db.keyColumns("Store"), QStringList{"StoreIndex"});
        QCOMPARE(db.schemaVersion(), SchemaVersion);
    }

    // A large result comes row by row; another statement may run on the connection before its
    // last row, and both give every row.
    void streamsAndInterleaves() {
        ServerEngine db(TestServerInfo());
        PreparedStatement rows(db, "SELECT n, 'row ' || n FROM generate_series(1, 300000) n");
        qint64 sum = 0, seen = 0;
        while (rows.step()) {
            sum += rows.integer(0);
            // At row 1000 another statement runs on the same connection while this one still has
            // rows to give.
            if (++seen == 1000)
                QCOMPARE(count(db, "SELECT count(*) FROM generate_series(1, 10)"), qint64(10));
            // Row 2000 comes after the interleaved statement and must still give its own text, not
            // a row of the other result.
            if (seen == 2000)
                QCOMPARE(rows.text(1), QStringLiteral("row 2000"));
        }
        QCOMPARE(seen, qint64(300000));
        // The sum of 1 to 300000 is 300000 × 300001 / 2 = 45000150000, so every row arrived once.
        QCOMPARE(sum, qint64(300000) * 300001 / 2);
        // A statement left before its last row does not hold the connection up.
        {
            PreparedStatement left(db, "SELECT n FROM generate_series(1, 300000) n");
            // Only the first row is taken; the statement is destroyed at the brace below with
            // 299999 rows unread.
            QVERIFY(left.step());
        }
        // This statement runs on the connection after the unfinished one was left.
        QCOMPARE(count(db, "SELECT 41 + 1"), qint64(42));
    }

    void errorsInTheUsersWords() {
        ServerEngine db(TestServerInfo());
        try {
            // Whether preparing or stepping throws, the try catches it; the message must name the
            // missing table.
            PreparedStatement bad(db, "SELECT * FROM no_such_table");
            bad.step();
            QFAIL("a missing table was accepted");
        } catch (const DataError& error) {
            QVERIFY2(QString(error.what()).contains("no_such_table"), error.what());
        }
        // The connection is usable afterwards.
        QCOMPARE(count(db, "SELECT 1"), qint64(1));

        try {
            // Constructing the engine connects at once, so a missing database throws here, with a
            // message that starts with the program's connect-failure text.
            ServerEngine nowhere(TestServerInfo() + " dbname=no_such_database");
            QFAIL("a missing database was accepted");
        } catch (const DataError& error) {
            QVERIFY2(QString(error.what()).startsWith("无法连接数据库服务器"), error.what());
        }
    }

    // One writer at a time: a second counter waits for the first one's lock and gives up with
    // the busy message; a snapshot reads the data as it was when it began.
    void writersWaitAndSnapshotsHold() {
        PreparedServer server;
        ServerEngine first(server.server.conninfo());
        ServerEngine second(server.server.conninfo());
        {
            Transaction writing(first, Transaction::Mode::Write);
            // The first counter has written a row and still holds its write transaction while the
            // second one tries to begin.
            first.execute("INSERT INTO product (productserial) VALUES ('A1')");
            try {
                Transaction waiting(second, Transaction::Mode::Write);
                QFAIL("two writers at once");
            } catch (const DataError& error) {
                // The expected busy text is the program's message for a lock that another program
                // holds.
                QVERIFY2(QString(error.what()).contains("正被其它程序使用"), error.what());
            }
            // A failed begin leaves the second connection outside any transaction.
            QVERIFY(!second.inTransaction());
            writing.Commit();
        }
        Transaction snapshot(second, Transaction::Mode::ReadSnapshot);
        // The snapshot begins after A1 was committed, so it sees exactly that one row.
        QCOMPARE(count(second, "SELECT count(*) FROM product"), qint64(1));
        {
            Transaction writing(first, Transaction::Mode::Write);
            first.execute("INSERT INTO product (productserial) VALUES ('A2')");
            writing.Commit();
        }
        // A2 was committed after the snapshot began, so the count is still 1.
        QCOMPARE(count(second, "SELECT count(*) FROM product"), qint64(1));
        // A write inside the snapshot transaction throws.
        QVERIFY_THROWS_EXCEPTION(DataError, second.execute("DELETE FROM product"));
    }

    // A connection the server ended (a restart, an administrator) is made again at the next
    // action; a transaction it held ended with it and never commits on the new connection.
    void lostConnectionIsMadeAgain() {
        PreparedServer server;
        ServerEngine db(server.server.conninfo());
        ServerEngine admin(TestServerInfo());
        // The backend pid is read through db itself, so ending the session is an action on db, and
        // pg_terminate_backend waits up to 5000 ms for that backend to end.
        const auto endSession = [&] {
            admin.execute(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)")
                              .arg(count(db, "SELECT pg_backend_pid()")));
        };
        endSession();
        // The first action after the session was ended throws.
        QVERIFY_THROWS_EXCEPTION(DataError, count(db, "SELECT 1"));
        // This action succeeds because the failed one before it leaves the engine to reconnect.
        QCOMPARE(count(db, "SELECT 1"), qint64(1)); // the next action reconnects
        QCOMPARE(count(db, "SELECT count(*) FROM product"), qint64(0));

        {
            Transaction writing(db, Transaction::Mode::Write);
            db.execute("INSERT INTO product (productserial) VALUES ('A1')");
            // The session ends between the two inserts, while the transaction holding A1 is still
            // open.
            endSession();
            try {
                db.execute("INSERT INTO product (productserial) VALUES ('A2')");
                writing.Commit();
                QFAIL("a transaction went on after its connection ended");
            } catch (const DataError& error) {
                // Either the second insert or the commit must throw with the lost-connection text;
                // the Transaction is then destroyed at the brace below on a connection that no
                // longer exists.
                QVERIFY2(QString(error.what()).contains("连接已经中断"), error.what());
            }
        }
        // A1 ended with its session, so nothing of that transaction is in the table.
        QCOMPARE(count(db, "SELECT count(*) FROM product"), qint64(0));
        {
            Transaction writing(db, Transaction::Mode::Write);
            db.execute("INSERT INTO product (productserial) VALUES ('A3')");
            writing.Commit();
        }
        // A3, written on the new connection, is the only row.
        QCOMPARE(count(db, "SELECT count(*) FROM product"), qint64(1));
    }

    // A program killed while it holds the write lock frees it at once.
    void killedClientFreesItsLock() {
        PreparedServer server;
        QProcess::ExitStatus status;
        // runChild starts this test program with the flag that main handles: the child begins a
        // write transaction, inserts a row and kills itself with SIGKILL.
        runChild({"--hold-lock-and-die", server.server.conninfo()}, &status);
        // SIGKILL ends the child without any cleanup, so Qt reports a crash exit.
        QCOMPARE(status, QProcess::CrashExit);
        ServerEngine db(server.server.conninfo());
        // Beginning a write transaction here would throw the busy error if the killed child's lock
        // still held, as in writersWaitAndSnapshotsHold.
        Transaction writing(db, Transaction::Mode::Write);
        QCOMPARE(count(db, "SELECT count(*) FROM product"), qint64(0)); // nothing of the child's
    }

    // Insert, edit and delete through a query: keys drawn by the server, and a row changed or
    // deleted by another counter in between is a conflict, never overwritten.
    void checkedWritesThroughQuery() {
        PreparedServer server;
        Connection connection;
        connection.OpenServer(server.server.conninfo());
        // The name check confirms that the connection reaches the run's throwaway database.
        QVERIFY(connection.DatabaseName().contains("varnholt_test_"));
        Query query(&connection);
        query.SQL() = QStringList{"SELECT * FROM Product"};
        query.Open();
        query.Append();
        query.SetField("ProductSerial", "P-1");
        query.SetField("ProductName", "螺母");
        query.Post();
        QCOMPARE(query.AsString("ProductName"), QStringLiteral("螺母"));
        // The new database has no earlier products, so the server draws key 1 for this first one,
        // and Post reads it back into the query.
        QCOMPARE(query.AsInteger("ProductIndex"), qint64(1));

        Connection other;
        other.OpenServer(server.server.conninfo());
        // The other connection changes the same row behind the query's back, so the query's copy
        // of the row is now stale.
        other.Execute("UPDATE product SET productname = '垫圈' WHERE productserial = 'P-1'");
        query.Edit();
        query.SetField("ProductName", "螺栓");
        try {
            query.Post();
            QFAIL("an edit overwrote another counter's change");
        } catch (const RowConflict& conflict) {
            QCOMPARE(conflict.kind(), RowConflict::Kind::Modified);
            // Only ProductName differs between the stored row and the query's copy, so it alone is
            // listed as changed.
            QCOMPARE(conflict.changedFields(), QStringList{"ProductName"});
        }
        // Cancel drops the rejected edit, and reopening reads the row again with the other
        // counter's name.
        query.Cancel();
        query.Open();
        // There is a single product, so the last record is P-1.
        query.SetRecNo(query.RecordCount());
        QCOMPARE(query.AsString("ProductName"), QStringLiteral("垫圈"));
        query.Edit();
        query.SetField("ProductName", "螺栓");
        // With the query's copy fresh, the same edit now posts.
        query.Post();
        other.Execute("DELETE FROM product WHERE productserial = 'P-1'");
        // The row was deleted by the other connection after the last post, so deleting it through
        // the query is a conflict as well.
        QVERIFY_THROWS_EXCEPTION(RowConflict, query.Delete());
    }

    // "init URI" prepares an empty server database once; with VARNHOLT_SERVER set, "--server"
    // in place of FILE names that server, and an explicitly named file is still that file.
    void toolPreparesAndUsesTheServer() {
        TestServerDatabase server;
        const ToolRun init = RunTool({"init", server.conninfo()});
        QVERIFY2(init.exitCode == 0, qPrintable(init.error));
        // A second init on the same database fails with exit code 1 and a message that the
        // program's tables are already there.
        const ToolRun again = RunTool({"init", server.conninfo()});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.error.contains("已经有本程序的表"), qPrintable(again.error));

        // A connection string in place of FILE names the server too, as the usage says.
        const ToolRun byAddress = RunTool({"products", server.conninfo()});
        QVERIFY2(byAddress.exitCode == 0, qPrintable(byAddress.error));
        // The database was just initialised and holds no products yet, so the listing counts 0.
        QVERIFY2(byAddress.out.contains("共 0 条"), qPrintable(byAddress.out));

        // From here on the child tools see VARNHOLT_SERVER; every run up to qunsetenv below
        // happens with it set, and their results are checked afterwards.
        qputenv("VARNHOLT_SERVER", server.conninfo().toUtf8());
        const QString file = QStringLiteral("--server");
        // The store row is 4 pieces at 2.5, so StoreSum is 10; the date is written as a #…#
        // literal, which the sql command passes to the server.
        const ToolRun sql = RunTool(
            {"sql", file,
             "INSERT INTO Product (ProductSerial, ProductName) VALUES ('S-1', '扳手');"
             "INSERT INTO Store (StoreProduct, StoreKind, StoreNumber, StorePrice, StoreSum, "
             "StoreRecordDate) VALUES (1, 0, 4, 2.5, 10, #2026-12-01 09:30#)"});
        QTemporaryDir out;
        const QString workbook = out.filePath("balance.xlsx");
        const ToolRun list = RunTool({"list", file, "in"});
        const ToolRun exported = RunTool({"export", workbook, "balance", file, "2026-12-31"});
        const ToolRun check = RunTool({"check", file});
        const ToolRun compact = RunTool({"compact", file});
        QTemporaryDir shop;
        const QString namedFile = shop.filePath("Varnholt.mdb");
        // A database file is created in a separate folder so the two runs below can show that a
        // named file is used even while a server is configured.
        Connection::CreateDatabase(namedFile, DatabasePassword);
        const ToolRun checkOfFile = RunTool({"check", namedFile});
        const ToolRun productsOfFile = RunTool({"products", namedFile});
        qunsetenv("VARNHOLT_SERVER");
        // Without VARNHOLT_SERVER, "--server" names nothing, so the tool fails with exit code 1.
        const ToolRun withoutServer = RunTool({"products", file});
        QCOMPARE(withoutServer.exitCode, 1);
        QVERIFY2(withoutServer.error.contains("没有设置数据库服务器"),
                 qPrintable(withoutServer.error));
        // A file named on the command line is that file, whatever server is configured.
        QVERIFY2(checkOfFile.exitCode == 0 && checkOfFile.out.contains("完整性检查：正常") &&
                     checkOfFile.out.contains("Product\t0\n"),
                 qPrintable(checkOfFile.out + checkOfFile.error));
        QVERIFY2(productsOfFile.out.contains("共 0 条"), qPrintable(productsOfFile.out));
        QVERIFY2(sql.exitCode == 0, qPrintable(sql.error));
        QVERIFY2(list.exitCode == 0, qPrintable(list.error));
        QVERIFY2(list.out.contains("扳手"), qPrintable(list.out));
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.error));
        // The export must have written a workbook with content.
        QVERIFY(QFileInfo(workbook).size() > 0);
        // The check reads the server's data; it cannot check the server's pages and says so.
        QVERIFY2(check.exitCode == 0, qPrintable(check.error));
        QVERIFY2(check.out.contains(ServerPagesNote), qPrintable(check.out));
        QVERIFY2(check.out.contains(QStringLiteral("数据版本：%1").arg(SchemaVersion)),
                 qPrintable(check.out));
        // The check counts one row in each table the sql run wrote to.
        QVERIFY2(check.out.contains("Product\t1\n") && check.out.contains("Store\t1\n"),
                 qPrintable(check.out));
        // The file-only commands say that they work on files only, not that a file is missing.
        QCOMPARE(compact.exitCode, 1);
        // compact works on database files only, so against the server it fails with that message.
        QVERIFY2(compact.error.contains("只适用于数据库文件"), qPrintable(compact.error));
        ServerEngine db(server.conninfo());
        QCOMPARE(count(db, "SELECT count(*) FROM product WHERE productname = '扳手'"), qint64(1));
        // The Power row is counted by its name, as init writes it, which shows that init ran
        // against this database.
        QCOMPARE(count(db, "SELECT count(*) FROM power WHERE powername = '管理员'"), qint64(1));
    }

    // The check of a server database finds what makes it unusable or unlike the program's, and
    // lists the codes several products carry; it changes nothing.
    void checksAServerDatabase_data() {
        QTest::addColumn<QString>("change");  // made to a prepared database before the check
        QTest::addColumn<QString>("refusal"); // a part of the error's text; none: it passes
        QTest::addColumn<int>("duplicates");
        QTest::newRow("as prepared") << QString() << QString() << 0;
        // Dropping the unique index lets two products share the code X; with the 'A' inserted by
        // the test, the table then holds four products.
        QTest::newRow("two products with one code")
            << u"DROP INDEX productserialindex; INSERT INTO product (productserial) VALUES "
               u"('X'), ('X'), ('Y')"_qs
            << QString() << 1;
        QTest::newRow("a newer data version")
            << u"UPDATE varnholt_version SET version = %1"_qs.arg(SchemaVersion + 1)
            << u"比本程序所能使用的版本"_qs << 0;
        QTest::newRow("no data version")
            << u"DROP TABLE varnholt_version"_qs << u"没有数据版本"_qs << 0;
        QTest::newRow("a table missing")
            << u"DROP TABLE remarks"_qs << u"没有数据表 remarks"_qs << 0;
        QTest::newRow("a column missing")
            << u"ALTER TABLE store DROP COLUMN storeremark"_qs << u"没有列 storeremark"_qs << 0;
        // The check requires timestamp(0), so a column holding milliseconds is refused with that
        // type in its message.
        QTest::newRow("dates with fractions of a second")
            << u"ALTER TABLE store ALTER COLUMN storerecorddate TYPE timestamp(3)"_qs
            << u"timestamp(0)"_qs << 0;
        QTest::newRow("no date rule")
            << u"ALTER TABLE store DROP CONSTRAINT storerecorddate_valid"_qs << u"没有日期规则"_qs
            << 0;
        // In PostgreSQL a NOT VALID constraint is not checked against existing rows, so the
        // 'infinity' date stays in the table under a rule that looks present; the check must still
        // count that one bad row.
        QTest::newRow("a date rule that left the rows unchecked")
            << u"ALTER TABLE store DROP CONSTRAINT storerecorddate_valid; INSERT INTO store "
               u"(storerecorddate) VALUES ('infinity'); ALTER TABLE store ADD CONSTRAINT "
               u"storerecorddate_valid CHECK (storerecorddate BETWEEN '0001-01-01 00:00:00' "
               u"AND '9999-12-31 23:59:59') NOT VALID"_qs
            << u"1 条出入库记录的日期不是有效的日期"_qs << 0;
    }

    void checksAServerDatabase() {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        QFETCH(int, duplicates);
        PreparedServer prepared;
        ServerEngine db(prepared.server.conninfo());
        // The change runs before the insert below, so every row also has product A.
        if (!change.isEmpty())
            db.execute(change);
        db.execute(u"INSERT INTO product (productserial) VALUES ('A')"_qs);
        if (!refusal.isEmpty()) {
            try {
                // Only a DataError counts as a refusal; the test then ends without the summary
                // checks.
                CheckServerDatabase(db);
                QFAIL("the check passed");
            } catch (const DataError& error) {
                QVERIFY2(error.message().contains(refusal), qPrintable(error.message()));
            }
            return;
        }
        const DatabaseSummary summary = CheckServerDatabase(db);
        QCOMPARE(summary.schemaVersion, SchemaVersion);
        // With duplicates the products are X, X, Y and A, so 4; otherwise only A, so 1.
        QCOMPARE(summary.products(), qint64(duplicates ? 4 : 1));
        // The prepared database holds one Power row.
        QCOMPARE(summary.rowsOf(u"Power"_qs), qint64(1));
        QCOMPARE(summary.uniqueCodes, duplicates == 0);
        // Only X is carried by more than one product, so exactly one duplicate entry is expected.
        QCOMPARE(int(summary.duplicateCodes.size()), duplicates);
        if (duplicates)
            QCOMPARE(summary.duplicateCodes.front().code, u"X"_qs);
    }

    // A server database of data version 3 (before ProductMinimum) is brought up to date by
    // whatever opens it first, once, also when several copies open it at the same moment; its
    // rows stay. A server that only allows reading is refused with the reason and stays as it
    // was. The check takes version 3 as it is.
    void olderServerDatabaseIsUpgradedOnce_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("the program") << "program";
        QTest::newRow("three copies at the same moment") << "copies";
        QTest::newRow("the tool") << "tool";
        QTest::newRow("a copy into it") << "copy";
        QTest::newRow("a server that only allows reading") << "read-only";
    }
    void olderServerDatabaseIsUpgradedOnce() {
        QFETCH(QString, opener);
        PreparedServer prepared;
        const QString conninfo = prepared.server.conninfo();
        {
            ServerEngine db(conninfo);
            // Dropping productminimum and setting the version to 3 turns the prepared database
            // back into a version 3 one.
            db.execute(u"ALTER TABLE product DROP COLUMN productminimum; UPDATE varnholt_version "
                       u"SET version = 3"_qs);
            // The copy case brings its own A1 from a file, so the row is written here only for the
            // other openers.
            if (opener != "copy")
                db.execute(u"INSERT INTO product (productserial, productname) VALUES ('A1', "
                           u"'螺丝')"_qs);
            // CheckServerDatabase accepts version 3 as it is and changes nothing.
            QCOMPARE(CheckServerDatabase(db).schemaVersion, 3);
            if (opener == "read-only") {
                PreparedStatement name(db, u"SELECT current_database()"_qs);
                name.step();
                // The setting applies to sessions started later, so the connection opened below
                // sees a database that only allows reading, while this one is closed at the brace.
                db.execute(u"ALTER DATABASE "_qs + QuotedName(name.text(0)) +
                           u" SET default_transaction_read_only = on"_qs);
            }
        }
        QString failure;
        if (opener == "program" || opener == "read-only") {
            try {
                Connection().OpenServer(conninfo);
            } catch (const DataError& error) {
                failure = error.message();
            }
        } else if (opener == "copies") {
            // Three threads open the server at the same moment; each failure message is collected
            // under the mutex, because QStringList is not safe to change from several threads at
            // once.
            std::vector<std::thread> copies;
            QStringList failures;
            std::mutex guard;
            for (int i = 0; i < 3; ++i)
                copies.emplace_back([&] {
                    try {
                        Connection().OpenServer(conninfo);
                    } catch (const DataError& error) {
                        const std::lock_guard lock(guard);
                        failures << error.message();
                    }
                });
            for (std::thread& copy : copies)
                copy.join();
            // The joined failures stay empty only if all three opens succeeded.
            failure = failures.join('\n');
        } else if (opener == "tool") {
            // The tool's balance with --below-minimum needs ProductMinimum, so this run fails
            // unless the tool upgrades the database first.
            const ToolRun run = RunTool({"balance", conninfo, "2024-12-31", "--below-minimum"});
            failure = run.exitCode == 0 ? QString() : run.error;
        } else {
            QTemporaryDir dir;
            const QString file = dir.filePath("source.mdb");
            Connection::CreateDatabase(file, DatabasePassword);
            {
                Connection source;
                source.OpenFile(file, DatabasePassword);
                // The file's A1 carries a minimum of 2.5, so after the copy no product has a NULL
                // minimum.
                source.Execute(u"INSERT INTO Product (ProductSerial, ProductName, ProductMinimum) "
                               u"VALUES ('A1', '螺丝', 2.5)"_qs);
            }
            try {
                CopyDatabase(file, conninfo, DatabasePassword);
            } catch (const DataError& error) {
                failure = error.message();
            }
        }
        ServerEngine db(conninfo);
        if (opener == "read-only") {
            // The refusal must give both the version 3 and the need to upgrade, as well as the
            // read-only reason.
            QVERIFY2(failure.contains("的数据版本是 3，需要升级到版本") &&
                         failure.contains("只允许读取"),
                     qPrintable(failure));
            // The refused upgrade left the database at version 3.
            QCOMPARE(db.schemaVersion(), 3);
            return;
        }
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // One version row shows that the upgrade updated the version in place, also when three
        // copies raced to do it.
        QCOMPARE(count(db, u"SELECT count(*) FROM varnholt_version"_qs), qint64(1));
        QCOMPARE(db.schemaVersion(), SchemaVersion);
        QCOMPARE(CheckServerDatabase(db).schemaVersion, SchemaVersion);
        QCOMPARE(count(db, u"SELECT count(*) FROM product WHERE productserial = 'A1'"_qs),
                 qint64(1));
        // The existing A1 gets the new column as NULL; in the copy case A1 came with 2.5, so the
        // count is 0.
        QCOMPARE(count(db, u"SELECT count(*) FROM product WHERE productminimum IS NULL"_qs),
                 qint64(opener == "copy" ? 0 : 1));
    }

    // The server file's first line names the server; the environment wins over it.
    void serverChosenByFileOrEnvironment() {
        QTemporaryDir dir;
        // The program folder is the temporary folder, where the server file is looked for.
        const ProgramFolders folders(dir.path() + '/');
        QProcessEnvironment env;
        // Without a server file and without the environment variable, no server is chosen and the
        // result is empty.
        QCOMPARE(ChosenServer(folders, env, dir.path() + "/none/"), QString());
        QFile file(folders.program + "Varnholt.server");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the first line is taken; the second line is not part of the chosen server.
        file.write("postgresql://shop/stock?sslmode=verify-full\n# second line\n");
        file.close();
        QCOMPARE(ChosenServer(folders, env, dir.path() + "/none/"),
                 QStringLiteral("postgresql://shop/stock?sslmode=verify-full"));
        // The environment variable wins over the file's first line.
        env.insert("VARNHOLT_SERVER", "service=stock");
        QCOMPARE(ChosenServer(folders, env, dir.path() + "/none/"),
                 QStringLiteral("service=stock"));
        // A keyword=value connection string counts as a server address, while a file path does
        // not.
        QVERIFY(IsServerAddress("host=/tmp dbname=x"));
        QVERIFY(!IsServerAddress("/home/shop/Varnholt.mdb"));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // With exactly the child flag and a connection string, this process acts as the lock-holding
    // child instead of running the tests.
    if (args.size() == 3 && args[1] == "--hold-lock-and-die") {
        ServerEngine db(args[2]);
        // The write transaction is begun directly on the engine, so no Transaction object is there
        // to end it before the kill.
        db.begin(EngineConnection::TransactionMode::Write);
        db.execute("INSERT INTO product (productserial) VALUES ('never')");
        // SIGKILL cannot be caught, so the transaction is neither committed nor rolled back by
        // this process; the parent only sees a crash exit.
        std::raise(SIGKILL);
    }
    TestServerEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_serverengine.moc"
