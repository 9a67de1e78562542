// The command-line tool varnholt-db, run as a separate process on a real database file.
#include "TestSupport.h"

#include <QProcess>
#include <QScopeGuard>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Runs the varnholt-db tool as a child process through RunTool against a database that init seeds
// from Fixture, and checks its exit code, its tab-separated standard output and its standard-error
// messages. runTool turns each run into a Result whose output is split into lines. QtTest calls
// init before each slot and cleanup after it, so every slot starts from the freshly seeded rows
// even though many slots change rows, indexes, triggers or the data version before calling the
// tool. Data-driven slots write FILE, DIR and BACKUP placeholders that are swapped for real paths
// just before the run.
struct Result {
    int exitCode;
    QStringList lines; // standard output
    QString error;     // standard error
};

// Only one trailing newline is chopped before splitting, so a footer that ends in tabs keeps its
// empty fields (for example "共 0 条\t\t\t\t\t\t"). Empty output becomes an empty list rather than
// one empty string, which is what badInputFailsWithAMessage checks with lines.isEmpty().
Result runTool(const QStringList& args) {
    const ToolRun run = RunTool(args);
    QString out = run.out;
    if (out.endsWith('\n'))
        out.chop(1);
    return {run.exitCode, out.isEmpty() ? QStringList() : out.split('\n'), run.error};
}

// The engine's own words for a table that does not exist.
QString NoSuchTable() {
    // Callers test this with contains, so only this fragment of the engine's message has to appear
    // in standard error.
    return TestOnServer() ? "does not exist" : "no such table";
}

// Product A1 is inserted first and B1 second, and the store rows refer to them as products 1 and
// 2, as the listings later show. The doubled quote in O''Brien is SQL escaping for O'Brien, and
// the first remark holds a real tab character. Kind 0 rows are what "list in" shows and the kind 1
// row is what "list out" shows. Worked totals: A1 takes in 1234.5 and gives out 2000, which leaves
// -765.5; B1 takes in 0.5 and gives out nothing.
const QStringList Fixture = {
    "insert into Product (ProductSerial,ProductName,ProductType,ProductUnit) values "
    "('A1','螺丝','M3','个'),('B1','O''Brien','X','只')",
    "insert into Store (StoreProduct,StoreKind,StoreNumber,StorePrice,StoreSum,StoreRecordDate,"
    "StoreRemark) values (1,0,1234.5,2,2469,'2024-03-01 00:00:00','第一\tbatch'),"
    "(2,0,0.5,3,1.5,'2024-03-31 00:00:00',''),(1,1,2000,1,2000,'2024-04-02 08:30:00','')",
};

} // namespace

class TestTools : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // The path of the seeded database file; data rows refer to it as FILE.
    QString file;

private slots:
    // The fixture's rows go in through the test's own connection before the tool ever opens the
    // file.
    void init() {
        db = std::make_unique<TestDatabase>();
        for (const QString& sql : Fixture)
            db->exec(sql);
        file = db->dir().databasePath();
    }
    // Dropping the database here means the next slot's init builds a new one, so the changes one
    // slot makes never reach another.
    void cleanup() { db.reset(); }

    // The new file must get mode 0600, a second init on the same path must fail without replacing
    // it, and the new file must already hold a Power row for 管理员 whose key is empty.
    void initPreparesAndNeverOverwrites() {
        const QString fresh = db->dir().path() + "new.mdb";
        QCOMPARE(runTool({"init", fresh}).exitCode, 0);
        QCOMPARE(modeOf(fresh), mode_t(0600)); // the shop's data is its owner's alone
        // The second init is expected to fail rather than overwrite the file the first one made.
        const Result again = runTool({"init", fresh});
        QVERIFY(again.exitCode != 0);
        QVERIFY(again.error.contains("已经存在"));
        // The empty key is printed as nothing after the tab, so the row ends in a tab.
        QCOMPARE(runTool({"sql", fresh, "select PowerName,PowerKey from Power"}).lines,
                 QStringList({"PowerName\tPowerKey", "管理员\t"}));
    }

    // A query prints a header line of column names and then one tab-separated line per record; a
    // statement that returns no rows prints only its count of affected rows.
    void sqlPrintsRowsOrCounts() {
        QCOMPARE(runTool({"sql", file,
                          "select ProductSerial,ProductName from Product where "
                          "ProductName='O''Brien'"})
                     .lines,
                 QStringList({"ProductSerial\tProductName", "B1\tO'Brien"}));
        // The tab stored in the remark comes out as a backslash followed by t, so it cannot be
        // read as a column separator.
        QCOMPARE(runTool({"sql", file, "select StoreRemark from Store where StoreIndex=1"}).lines,
                 QStringList({"StoreRemark", "第一\\tbatch"}));
        // The #…# date literals are accepted, and between takes in the rows of 03-01 and 03-31 at
        // midnight: two of the three rows, since the 04-02 row is outside the range.
        QCOMPARE(runTool({"sql", file,
                          "select count(*) as n from Store where StoreRecordDate "
                          "between #2024-03-01# and #2024-03-31#"})
                     .lines,
                 QStringList({"n", "2"}));
        // No row matches, so the only line is the count "0", with no header.
        QCOMPARE(
            runTool({"sql", file, "update Power set PowerKey='x' where PowerName='nobody'"}).lines,
            QStringList{"0"});
    }

    void sqlRunsSeveralStatementsAllOrNothing() {
        // The semicolon inside the quoted 'a;b' does not end a statement. Each statement prints
        // its own result in order: "1" for the update, then the select's header and row.
        const Result both = runTool({"sql", file,
                                     "update Power set PowerKey='a;b' where PowerName='管理员';\n"
                                     "select PowerKey from Power;"});
        QCOMPARE(both.exitCode, 0);
        QCOMPARE(both.lines, QStringList({"1", "PowerKey", "a;b"}));

        // The delete runs before the insert into a missing table fails. The error must give the
        // engine's message together with 撤销, and the count of 3 that follows shows the delete was
        // undone.
        const Result failing =
            runTool({"sql", file, "delete from Store; insert into Nothing values (1)"});
        QVERIFY(failing.exitCode != 0);
        QVERIFY2(failing.error.contains(NoSuchTable()) && failing.error.contains("撤销"),
                 qPrintable(failing.error));
        QCOMPARE(runTool({"sql", file, "select count(*) as n from Store"}).lines,
                 QStringList({"n", "3"}));
        // Input made only of a separator and blanks holds no statement and is refused.
        QVERIFY(runTool({"sql", file, " ; "}).exitCode != 0);

        // A code that another product carries is refused in the program's words.
        const Result taken = runTool({"sql", file, "update Product set ProductSerial='B1'"});
        QVERIFY(taken.exitCode != 0);
        QVERIFY2(taken.error.contains("该商品编号已经被其它商品占用"), qPrintable(taken.error));
    }

    void compactReportsItsResult() {
        FILE_ONLY("compaction");
        // The test's own connection stays open: compaction leaves it working.
        const Result done = runTool({"compact", file});
        QCOMPARE(done.exitCode, 0);
        QVERIFY(done.lines.value(0).contains(file));
        // A missing file ends with exit code 1, and the error names the path that was asked for.
        const Result missing = runTool({"compact", file + ".none"});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(missing.error.contains(file + ".none"));
        // The test's connection still reads all 3 rows after the tool has compacted the file.
        QCOMPARE(db->scalar("select count(*) from Store"), "3");
    }

    void listsAsTheGridShowsThem() {
        // Worked row: A1's quantity 1234.5 shows as "1,234.50", its price 2 as "2.00" and its
        // amount 2469 as "￥ 2,469.00". The midnight date shows as "2024/3/1" with no time. The
        // footer gives the row count and the sums of the quantity and amount columns, and leaves
        // the other columns empty.
        const Result in = runTool(
            {"list", file, "in", "--from", "2024-03-01", "--to", "2024-03-31", "--name", "螺丝"});
        QCOMPARE(in.exitCode, 0);
        QCOMPARE(in.lines,
                 QStringList({
                     "商品编号\t商品名称\t商品型号\t单位\t入库数量\t价格\t金额\t入库时间\t备注",
                     "A1\t螺丝\tM3\t个\t1,234.50\t2.00\t￥ 2,469.00\t2024/3/1\t第一\\tbatch",
                     "共 1 条\t\t\t\t1,234.50\t\t￥ 2,469.00\t\t",
                 }));
        // Only the kind 1 row is listed, so there are three lines: header, row and footer. Field 7
        // is the date, whose 08:30 time is shown because it is not midnight.
        const Result out = runTool({"list", file, "out"});
        QCOMPARE(out.lines.size(), 3);
        QCOMPARE(out.lines[1].section('\t', 7, 7), "2024/4/2 08:30:00");
        // Without dates, B1's quantity 0.5 shows as ".50" with no digit before the point, and its
        // amount 1.5 as "￥ 1.50".
        QCOMPARE(runTool({"list", file, "in", "--name", "O'Brien"}).lines.last(),
                 "共 1 条\t\t\t\t.50\t\t￥ 1.50\t\t");

        // An amount stored as infinity by another program: the grid's mark, in its row and total.
        db->exec(QString("update Store set StoreSum=%1 where StoreIndex=2")
                     .arg(TestOnServer() ? "'-Infinity'" : "-9e999"));
        const Result infinite = runTool({"list", file, "in", "--name", "O'Brien"});
        // Field 6 is the amount. Both the row and the footer total show #NUM!, because a sum that
        // includes infinity is not finite.
        QCOMPARE(infinite.lines[1].section('\t', 6, 6), "#NUM!");
        QCOMPARE(infinite.lines.last().section('\t', 6, 6), "#NUM!");
    }

    void balanceAsTheGridShowsIt() {
        // Movements up to 2024-04-03 count, so A1 stands at 1234.50 in, 2,000.00 out and -765.50
        // on hand.
        const Result result = runTool({"balance", file, "2024-04-03"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.lines.first(),
                 "商品编号\t商品名称\t商品型号\t单位\t入库数量\t出库数量\t当前库存");
        // The header and the footer are cut off and the rows are sorted, so the check does not
        // rely on the order in which the tool prints products.
        QStringList rows = result.lines.mid(1, result.lines.size() - 2);
        rows.sort();
        QCOMPARE(rows, QStringList({"A1\t螺丝\tM3\t个\t1,234.50\t2,000.00\t-765.50",
                                    "B1\tO'Brien\tX\t只\t.50\t.00\t.50"}));
        // Footer sums: 1234.5 + 0.5 = 1,235.00 in, 2,000.00 out, and -765.5 + 0.5 = -765.00 on
        // hand.
        QCOMPARE(result.lines.last(), "共 2 条\t\t\t\t1,235.00\t2,000.00\t-765.00");
        // A date before any movement gives no rows, and the footer then leaves every sum field
        // empty rather than printing .00.
        QCOMPARE(runTool({"balance", file, "2024-02-01"}).lines.last(), "共 0 条\t\t\t\t\t\t");
    }

    // The summary from the first day to the end of the last (08:30 on the to-date counts).
    void summaryAsTheGridShowsIt() {
        // The opening stock is everything before 04-01: 1234.50 for A1 and .50 for B1. The 08:30
        // outgoing row on 04-02 falls in the period, so A1 has 2,000.00 out, an out amount of ￥
        // 2,000.00 and a closing stock of -765.50.
        const Result result = runTool({"summary", file, "2024-04-01", "2024-04-02"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.lines.first(), "商品编号\t商品名称\t商品型号\t单位\t期初库存\t本期入库\t"
                                       "本期出库\t期末库存\t入库金额\t出库金额");
        QStringList rows = result.lines.mid(1, result.lines.size() - 2);
        rows.sort();
        QCOMPARE(rows, QStringList({"A1\t螺丝\tM3\t个\t1,234.50\t.00\t2,000.00\t-765.50\t￥ .00\t"
                                    "￥ 2,000.00",
                                    "B1\tO'Brien\tX\t只\t.50\t.00\t.00\t.50\t￥ .00\t￥ .00"}));
        QCOMPARE(result.lines.last(), "共 2 条\t\t\t\t1,235.00\t.00\t2,000.00\t-765.00\t￥ .00\t"
                                      "￥ 2,000.00");
        // In March, O'Brien has no earlier movement, so its opening is .00. It then takes in .50
        // with an amount of ￥ 1.50 and closes at .50. The header is the same as the April run's.
        QCOMPARE(runTool({"summary", file, "2024-03-01", "2024-03-31", "--name", "O'Brien"}).lines,
                 QStringList({result.lines.first(),
                              "B1\tO'Brien\tX\t只\t.00\t.50\t.00\t.50\t￥ 1.50\t￥ .00",
                              "共 1 条\t\t\t\t.00\t.50\t.00\t.50\t￥ 1.50\t￥ .00"}));
    }

    // --below-minimum lists what the balance page's "只看低于下限" lists, with the other options
    // in any order, and print and export take it as part of the balance command line.
    void balanceBelowTheMinimum() {
        // A1 has -765.50 on hand against a minimum of 0, so it is below. B1 has .50 on hand
        // against a minimum of 0.5, which is equal and not below, so the comparison is strict.
        db->exec("update Product set ProductMinimum=0 where ProductSerial='A1'");
        db->exec("update Product set ProductMinimum=0.5 where ProductSerial='B1'"); // on hand .50
        const Result below = runTool({"balance", file, "2024-04-03", "--below-minimum"});
        QCOMPARE(below.exitCode, 0);
        QCOMPARE(below.lines.mid(1), QStringList({"A1\t螺丝\tM3\t个\t1,234.50\t2,000.00\t-765.50",
                                                  "共 1 条\t\t\t\t1,234.50\t2,000.00\t-765.50"}));
        // Combining the option with --name O'Brien leaves no product, so the footer is the empty
        // one.
        QCOMPARE(runTool({"balance", file, "2024-04-03", "--below-minimum", "--name", "O'Brien"})
                     .lines.last(),
                 "共 0 条\t\t\t\t\t\t");
        // After --name it is the name looked for.
        QCOMPARE(runTool({"balance", file, "2024-04-03", "--name", "--below-minimum"}).lines.last(),
                 "共 0 条\t\t\t\t\t\t");
        // Without the option both products are listed: header, two rows and footer make 4 lines.
        QCOMPARE(runTool({"balance", file, "2024-04-03"}).lines.size(), 4);

        const QString pdf = db->dir().path() + "低于下限.pdf";
        // print takes a whole balance command line after the PDF path, including --below-minimum.
        // The PDF must hold A1's name and not B1's.
        const Result print =
            runTool({"print", pdf, "balance", file, "2024-04-03", "--below-minimum"});
        QVERIFY2(print.exitCode == 0, qPrintable(print.error));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains("螺丝") && !text.contains("Brien"), qPrintable(text));

        // list does not take --below-minimum, and the error names the option.
        const Result list = runTool({"list", file, "in", "--below-minimum"});
        QVERIFY(list.exitCode != 0);
        QVERIFY2(list.error.contains("--below-minimum"), qPrintable(list.error));
    }

    void productsAsTheGridShowsThem() {
        const Result all = runTool({"products", file});
        QCOMPARE(all.exitCode, 0);
        // B1's minimum column is empty because the fixture never sets ProductMinimum. The products
        // footer has a count and no sums.
        QCOMPARE(all.lines,
                 QStringList({"商品编号\t商品名称\t商品型号\t单位\t库存下限", "A1\t螺丝\tM3\t个\t",
                              "B1\tO'Brien\tX\t只\t", "共 2 条\t\t\t\t"}));
        // A minimum of 1234.5 shows as "1,234.50", in the same number format as the quantities.
        db->exec("update Product set ProductMinimum=1234.5 where ProductSerial='B1'");
        QCOMPARE(runTool({"products", file, "--name", "O'Brien"}).lines.mid(1),
                 QStringList({"B1\tO'Brien\tX\t只\t1,234.50", "共 1 条\t\t\t\t"}));
        // No product has model M4, so only the zero-count footer is left.
        QCOMPARE(runTool({"products", file, "--model", "M4"}).lines.last(), "共 0 条\t\t\t\t");
    }

    // Control characters of stored texts never reach the terminal as they are; texts in another
    // encoding arrive decoded.
    void listsEscapeControlCharactersAndDecodeTexts() {
        FILE_ONLY("texts stored in another encoding, which the server never holds");
        // The remark holds the escape character, the bell, the delete character, char(155) and a
        // backslash; in the C++ literal '\\' is a single backslash in the SQL text.
        db->exec("update Store set StoreRemark='红'||char(27)||'[31m'||char(7)||char(127)||"
                 "char(155)||'\\' where StoreIndex=1");
        // The name is stored as raw bytes of another encoding, cast to text.
        db->exec("update Product set ProductName=CAST(X'C2DDCBBFB5B6FF' AS TEXT) "
                 "where ProductIndex=1");
        const Result in = runTool({"list", file, "in"});
        QCOMPARE(in.exitCode, 0);
        // Field 1 is the name. It is expected decoded, with U+FFFD standing for the part that does
        // not decode.
        QCOMPARE(in.lines.value(1).section('\t', 1, 1), "螺丝刀\uFFFD");
        QCOMPARE(in.lines.value(1).section('\t', 8, 8), "红\\x1b[31m\\x07\\x7f\\u009b\\\\");
        const Result sql =
            runTool({"sql", file, "select StoreRemark from Store where StoreIndex=1"});
        // The sql command escapes the stored text in the same way as the listing does.
        QCOMPARE(sql.lines.value(1), "红\\x1b[31m\\x07\\x7f\\u009b\\\\");
    }

    // The check lists the codes that several products carry, with their keys.
    void checkListsDuplicateCodes() {
        FILE_ONLY("the check of a file (a server's check is built apart)");
        {
            // The attached connection lives only inside this block, so it is gone before the tool
            // opens the file.
            AttachedDatabase old(file);
            // Replacing the unique index with a plain one lets duplicate codes be inserted, and
            // user_version 2 sets the file's data version.
            old.exec("drop index ProductSerialIndex");
            old.exec("create index ProductSerialIndex on Product (ProductSerial)");
            old.connection().Execute("PRAGMA user_version = 2");
            // The new rows get indexes 3, 4 and 5, so A1 ends up at 1, 3 and 5 and B1 at 2 and 4,
            // as the expected lines list them.
            old.exec("insert into Product (ProductSerial,ProductName) values ('A1','另一个'),"
                     "('B1','又一个'),('A1','第三个')");
        }
        const Result check = runTool({"check", file});
        QCOMPARE(check.exitCode, 0);
        // The last three lines are a heading that counts 2 duplicated codes, then one line per
        // code with its ProductIndex values.
        QCOMPARE(
            check.lines.mid(check.lines.size() - 3),
            QStringList({"重复的商品编号（2 个；商品编号不唯一时，按编号只能找到其中第一种商品，"
                         "请改正后再用）：",
                         "A1\tProductIndex 1,3,5", "B1\tProductIndex 2,4"}));
        // The check only reports: all 5 product rows are still there afterwards.
        QCOMPARE(runTool({"sql", file, "select count(*) from Product"}).lines.value(1), "5");
    }

    // Another program dropped a date check: the check names it and fails.
    void checkNamesADroppedTrigger() {
        FILE_ONLY("the check of a file (a server's check is built apart)");
        // A temporary connection drops the trigger and is gone by the end of the statement.
        AttachedDatabase(file).exec("drop trigger StoreDateCheckInsert");
        const Result check = runTool({"check", file});
        // A missing trigger makes the check exit with 1. The last line names the trigger, and the
        // line before it is the heading with a count of 1.
        QCOMPARE(check.exitCode, 1);
        QCOMPARE(check.lines.last(), "StoreDateCheckInsert");
        QVERIFY(check.lines.value(check.lines.size() - 2).startsWith("缺少的索引和触发器（1 个"));
    }

    // Every command refuses a file of a newer data version with the reason, and leaves it as it
    // was.
    void newerVersionIsRefused_data() {
        // Each row is a full command line. The restore row uses the newer file as its target and a
        // valid file as its source.
        QTest::addColumn<QStringList>("args");
        QTest::newRow("sql") << QStringList{"sql", "FILE", "delete from Store"};
        QTest::newRow("list") << QStringList{"list", "FILE", "in"};
        QTest::newRow("balance") << QStringList{"balance", "FILE", "2024-12-31"};
        QTest::newRow("summary") << QStringList{"summary", "FILE", "2024-12-01", "2024-12-31"};
        QTest::newRow("products") << QStringList{"products", "FILE"};
        QTest::newRow("export") << QStringList{"export", "DIR/x.xlsx", "list", "FILE", "in"};
        QTest::newRow("print") << QStringList{"print", "DIR/x.pdf", "list", "FILE", "in"};
        QTest::newRow("compact") << QStringList{"compact", "FILE"};
        QTest::newRow("backup") << QStringList{"backup", "FILE", "DIR"};
        QTest::newRow("restore") << QStringList{"restore", "FILE", "DIR/other.mdb"};
        QTest::newRow("check") << QStringList{"check", "FILE"};
    }
    void newerVersionIsRefused() {
        QFETCH(QStringList, args);
        FILE_ONLY("the file's data version");
        // The data version is set to 99 through the test's own connection, and the connection is
        // then closed.
        db->dm().ADOConnection1.Execute("PRAGMA user_version = 99");
        db->dm().ADOConnection1.Close();
        // The temporary folder receives a valid other.mdb for the restore row, and it is also
        // where export, print and backup would write.
        QTemporaryDir dir;
        QCOMPARE(runTool({"init", dir.filePath("other.mdb")}).exitCode, 0);
        // The digest is taken before the run, so that afterwards it shows the refused command left
        // the file's bytes untouched.
        const QByteArray before = digest(file);
        args.replaceInStrings("FILE", file).replaceInStrings("DIR", dir.path());
        const Result result = runTool(args);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.error.contains("的数据版本是 99，比本程序所能使用的版本"),
                 qPrintable(result.error));
        QCOMPARE(digest(file), before);
        // Only other.mdb may be in the folder: no workbook, PDF or backup is made from a refused
        // file.
        QCOMPARE(filesIn(dir.path()), QStringList{"other.mdb"});
    }

    // What the tool writes of a private database stays private: a backup, the copy a restore
    // keeps and a new PDF or workbook take the database file's mode, a replaced PDF or workbook
    // keeps the mode of the file it replaces, and nothing else is left beside them (under the
    // usual umask 022).
    void filesKeepTheirOwnersPrivacy_data() {
        QTest::addColumn<QStringList>("args");
        // This is a pattern for QDir::entryList, because backups and safety copies get generated
        // names.
        QTest::addColumn<QString>("written"); // a pattern of the file written in DIR
        // A nonzero value makes the slot place a file with that name and mode before the run, to
        // check what a replaced file keeps.
        QTest::addColumn<int>("before");      // the mode of a file already there; 0: none
        QTest::addColumn<int>("mode");
        QTest::newRow("backup") << QStringList{"backup", "FILE", "DIR"} << "Varnholt-*.mdb" << 0
                                << 0600;
        QTest::newRow("safety copy of a restore") << QStringList{"restore", "FILE", "BACKUP"}
                                                  << "Varnholt.mdb.before-restore-*" << 0 << 0600;
        QTest::newRow("workbook replaced")
            << QStringList{"export", "DIR/out.xlsx", "list", "FILE", "in"} << "out.xlsx" << 0600
            << 0600;
        QTest::newRow("new workbook") << QStringList{"export", "DIR/out.xlsx", "list", "FILE", "in"}
                                      << "out.xlsx" << 0 << 0600;
        // A replaced file of mode 0640 keeps 0640 instead of taking the database's 0600.
        QTest::newRow("PDF replaced") << QStringList{"print", "DIR/out.pdf", "list", "FILE", "in"}
                                      << "out.pdf" << 0640 << 0640;
        QTest::newRow("new PDF") << QStringList{"print", "DIR/out.pdf", "list", "FILE", "in"}
                                 << "out.pdf" << 0 << 0600;
    }
    void filesKeepTheirOwnersPrivacy() {
        QFETCH(QStringList, args);
        QFETCH(QString, written);
        QFETCH(int, before);
        QFETCH(int, mode);
        FILE_ONLY("file modes of backups and of files beside the database file");
        // With umask 022 a plainly created file would get 0644, so a result of 0600 must come from
        // the tool. The scope guard puts the old umask back even when a check ends the slot early.
        const mode_t umaskBefore = ::umask(022);
        const auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });
        // The database is set to 0600, so 0600 is the mode the written files are expected to copy.
        QVERIFY(::chmod(QFile::encodeName(file), 0600) == 0);
        QTemporaryDir backups;
        // A backup is made first so that the restore row has a file to restore. The first output
        // line begins with 已备份到 followed by the path.
        const QString backup = runTool({"backup", file, backups.path()}).lines.value(0);
        QVERIFY(backup.startsWith("已备份到 "));
        // A restore keeps its copy beside the database file.
        QTemporaryDir target;
        // For a restore, DIR is the database's own folder, because that is where its safety copy
        // appears.
        const QString folder = args.first() == "restore" ? db->dir().path() : target.path();
        if (before) {
            QFile existing(folder + '/' + written);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("older");
            existing.close();
            QVERIFY(::chmod(QFile::encodeName(existing.fileName()), mode_t(before)) == 0);
        }
        // The backup folder holds only the backup made above, so its first entry is that file.
        const QString backupFile = backups.path() + '/' + filesIn(backups.path()).value(0);
        args.replaceInStrings("FILE", file)
            .replaceInStrings("BACKUP", backupFile)
            .replaceInStrings("DIR", folder);
        const Result result = runTool(args);
        QCOMPARE(result.exitCode, 0);
        // Exactly one file may match the pattern: the written file or the replaced one, never a
        // second copy.
        const QStringList made = QDir(folder).entryList({written}, QDir::Files);
        QCOMPARE(made.size(), 1);
        QCOMPARE(modeOf(folder + '/' + made.first()), mode_t(mode));
        // The database's folder also holds the database and its backup, so the no-leftover check
        // is made only for the other rows.
        if (args.first() != "restore")
            QCOMPARE(filesIn(folder), made); // no temporary file left beside it
    }

    void helpSaysWhereTheDataIs_data() {
        QTest::addColumn<QString>("varnholtData");
        QTest::addColumn<QString>("database");
        // canonicalPath resolves links, so the expected path can be compared with the folder the
        // tool reports.
        const QString buildFolder =
            QDir(qEnvironmentVariable("VARNHOLT_TOOLS_DIR")).canonicalPath();
        // An empty VARNHOLT_DATA gives the file beside the tool in the build folder.
        QTest::newRow("beside the tool in the build folder") << "" << buildFolder + "/Varnholt.mdb";
        QTest::newRow("VARNHOLT_DATA") << "/srv/商店"
                                       << "/srv/商店/Varnholt.mdb";
    }
    void helpSaysWhereTheDataIs() {
        QFETCH(QString, varnholtData);
        QFETCH(QString, database);
        // The variable is saved and put back after the run, so later slots see the environment
        // they started with.
        const QByteArray before = qgetenv("VARNHOLT_DATA");
        qputenv("VARNHOLT_DATA", varnholtData.toUtf8());
        const Result result = runTool({"--help"});
        qputenv("VARNHOLT_DATA", before);
        QCOMPARE(result.exitCode, 0);
        // The usage text lists the check command.
        QVERIFY(result.lines.contains("  varnholt-db check FILE"));
        QVERIFY2(result.lines.contains("  数据文件：" + database),
                 qPrintable(result.lines.join('\n')));
    }

    void badInputFailsWithAMessage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad date") << QStringList{"balance", "FILE", "2024-13-01"} << "日期";
        // --from without --to is refused, and the error names --to.
        QTest::newRow("from without to")
            << QStringList{"list", "FILE", "in", "--from", "2024-01-01"} << "--to";
        QTest::newRow("unknown option")
            << QStringList{"list", "FILE", "in", "--colour", "x"} << "--colour";
        QTest::newRow("missing file")
            << QStringList{"list", "/nonexistent/x.mdb", "in"} << "找不到数据库文件";
        QTest::newRow("engine error")
            << QStringList{"sql", "FILE", "select * from Nothing"} << NoSuchTable();
        QTest::newRow("usage") << QStringList{"list", "FILE", "sideways"} << "用法";
        // A from-date after the to-date is refused, and the message quotes both dates.
        QTest::newRow("summary from after to")
            << QStringList{"summary", "FILE", "2024-04-02", "2024-04-01"}
            << "起始日期（2024-04-02）晚于截止日期（2024-04-01）";
        // 2024-02-30 is no real day, so the to-date is refused as a date.
        QTest::newRow("summary's bad to-date")
            << QStringList{"summary", "FILE", "2024-04-01", "2024-02-30"} << "日期";
        QTest::newRow("summary without its to-date")
            << QStringList{"summary", "FILE", "2024-04-01"} << "用法";
        // An option given without its value is named in the error.
        QTest::newRow("products without a value")
            << QStringList{"products", "FILE", "--name"} << "--name";
    }
    void badInputFailsWithAMessage() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Only FILE is replaced here; the missing-file row's path stays as written.
        args.replaceInStrings("FILE", file);
        const Result result = runTool(args);
        QVERIFY(result.exitCode != 0);
        QVERIFY2(result.error.contains(message), qPrintable(result.error));
        // On failure nothing is printed to standard output; everything goes to standard error.
        QVERIFY(result.lines.isEmpty());
    }
};

// A core application is enough here, because the tool runs in its own process.
QTEST_GUILESS_MAIN(TestTools)
#include "test_tools.moc"
