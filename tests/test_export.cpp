// Spreadsheet export: the stock pages' "导出", the spreadsheet layer and the tool's export,
// checked by reading the real .xlsx files back with openpyxl.
#include "TestSupport.h"
#include "lists/GridColumnFactory.h"
#include "output/ExportToExcelUnit.h"
#include "platform/TempFiles.h"
#include "preview/ReportPreview.h"
#include "report/Report.h"
#include "report/ReportPage.h"
#include "report/ReportText.h"
#include "sheet/ReadAheadRows.h"
#include "sheet/Spreadsheet.h"
#include "stock/StockLists.h"
#include "ui/MainFromUnit.h"
#include "widgets/DataGrid.h"
#include "widgets/DataGridModel.h"
#include "widgets/DatePicker.h"
#include "widgets/DesktopOpener.h"
#include "widgets/DropDownComboBox.h"
#include "widgets/FileChoosers.h"
#include "widgets/GlowButton.h"
#include "widgets/Guard.h"
#include "widgets/MessageBoxes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <array>
#include <map>
#include <memory>
#include <semaphore>

namespace {

// Dumps the first worksheet of a workbook as JSON: every cell that exists (a value or a
// format), with its value, type and format, and the column settings. Texts are read the way
// spreadsheet programs read them, "_xHHHH_" standing for one character.
const char* const ReadScript = R"PY(
import json, re, sys, openpyxl
def shown(text):
    return re.sub(r'_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), text)
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is None and not c.has_style:
            continue
        v = c.value
        if isinstance(v, str):
            v = shown(v)
        elif hasattr(v, 'isoformat'):
            v = v.isoformat(sep=' ')
        b = c.border
        cells[c.coordinate] = {'type': type(c.value).__name__, 'value': v, 'date': c.is_date,
                               'font': c.font.name, 'size': c.font.sz,
                               'h': c.alignment.horizontal, 'v': c.alignment.vertical,
                               'borders': [b.left.style, b.right.style, b.top.style, b.bottom.style]}
columns = {k: {'min': d.min, 'max': d.max, 'width': d.width, 'h': d.alignment.horizontal,
               'font': d.font.name} for k, d in ws.column_dimensions.items()}
print(json.dumps({'sheets': wb.sheetnames, 'rows': ws.max_row, 'columns': ws.max_column,
                  'cells': cells, 'columnSettings': columns}, ensure_ascii=False))
)PY";

// Wraps the JSON that ReadScript prints. Every accessor reads from "cells", keyed by coordinate. A
// cell the script skipped gives an empty object, and a cell read as None gives a JSON null. Both
// come out of text() as an empty string, which is what fixtureRow gives for a movement without a
// remark.
struct ReadBack {
    QJsonObject json;
    QString error; // why the workbook could not be read
    // max_row and max_column as openpyxl reports them, so they reach the last row and column
    // holding any written cell, value or format alone.
    int rows() const { return json["rows"].toInt(); }
    int columns() const { return json["columns"].toInt(); }
    QJsonObject cell(const QString& ref) const { return json["cells"][ref].toObject(); }
    QJsonValue value(const QString& ref) const { return cell(ref)["value"]; }
    QString type(const QString& ref) const { return cell(ref)["type"].toString(); }
    // Numbers come back as JSON numbers, so a price of 2 reads as "2" and a quantity of 1.5 as
    // "1.5". That is the form QString::number gives in fixtureRow. Dates arrive through isoformat
    // with a space, as "2024-03-01 00:00:00".
    QString text(int row, int column) const {
        return value(CellAddress(row, column)).toVariant().toString();
    }
    // Always one text per column up to columns(), so a row shorter than the widest one ends in
    // empty texts rather than being shorter.
    QStringList row(int row) const {
        QStringList texts;
        for (int column = 1; column <= columns(); ++column)
            texts << text(row, column);
        return texts;
    }
};

// False, with the reason in `book.error`, when openpyxl cannot read the workbook.
bool readWorkbook(const QString& path, ReadBack& book) {
    // The script runs as a separate process with the workbook path as its only argument; its
    // standard output holds one JSON line.
    QProcess python;
    python.start("/usr/bin/python3", {"-c", ReadScript, path});
    // A run that takes more than 60 seconds or exits non-zero is a failure. The reason keeps both
    // the script's standard error and QProcess's own error text, so a missing interpreter and a
    // traceback both show.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        book.error = "openpyxl could not read " + path + ": " +
                     QString::fromUtf8(python.readAllStandardError()) + python.errorString();
        return false;
    }
    // The script prints a single object, so the top-level value is taken as that object.
    book.json = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    return true;
}

// Reads a workbook back into `book`; a workbook that cannot be read fails the test.
#define READ_BACK(book, path)                                                                      \
    ReadBack book;                                                                                 \
    QVERIFY2(readWorkbook(path, book), qPrintable(book.error))

// 25 stock-in movements over three products (one with a quote in its name), every fifth
// without a remark, and two stock-out movements.
QString stockInFixture() {
    // Movement i goes to product 1 + i % 3, with quantity i + 0.5, price 2, amount twice the
    // quantity and date 2024-03-i. For i = 5: product 3, quantity 5.5, amount 11, date 2024-03-05,
    // remark NULL, because 5 % 5 == 0.
    QStringList rows;
    for (int i = 1; i <= 25; ++i)
        rows << QString("(%1,0,%2,2,%3,'2024-03-%4',%5)")
                    .arg(1 + i % 3)
                    .arg(i + 0.5)
                    .arg((i + 0.5) * 2)
                    .arg(i, 2, 10, QChar('0'))
                    .arg(i % 5 == 0 ? QString("null") : QString("'备注%1'").arg(i));
    // All 25 rows go into one multi-row INSERT, so the fixture stays a single statement.
    return "insert into Store (StoreProduct,StoreKind,StoreNumber,StorePrice,StoreSum,"
           "StoreRecordDate,StoreRemark) values " +
           rows.join(',');
}

// The three products are inserted first, in the order P1, P2, P3. fixtureRow relies on them taking
// keys 1, 2 and 3 in that order. The two stock-outs have kind 1 and April dates, so they fall
// outside every stock-in list.
const QStringList Fixture = {
    "insert into Product (ProductSerial,ProductName,ProductType,ProductUnit) values "
    "('P1','螺丝','M3','个'),('P2','O''Brien','X-1','只'),('P3','垫圈','M4','盒')",
    stockInFixture(),
    "insert into Store (StoreProduct,StoreKind,StoreNumber,StorePrice,StoreSum,StoreRecordDate) "
    "values (1,1,3,2,6,'2024-04-01 08:30:00'),(2,1,1,2,2,'2024-04-02')",
};

// The header row of the stock-in workbook, in the grid's column order. Tests that hide a column
// remove the matching title from a copy.
const QStringList StockInTitles = {"商品编号", "商品名称", "商品型号", "单位", "入库数量",
                                   "价格",     "金额",     "入库时间", "备注"};

// Movement i of the fixture as the export writes it: code, name, model, unit, quantity, price,
// amount, date, remark.
QStringList fixtureRow(int i) {
    // Indexed by i % 3 so that entry k is the product with key 1 + k, matching the product the
    // fixture gives movement i.
    static const QStringList products[] = {
        {"P1", "螺丝", "M3", "个"}, {"P2", "O'Brien", "X-1", "只"}, {"P3", "垫圈", "M4", "盒"}};
    QStringList row = products[i % 3];
    // Quantity and amount are formatted the way ReadBack::text reads numbers back. The date
    // carries 00:00:00 because openpyxl returns the cell as a datetime.
    row << QString::number(i + 0.5) << "2" << QString::number((i + 0.5) * 2)
        << QString("2024-03-%1 00:00:00").arg(i, 2, 10, QChar('0'))
        << (i % 5 == 0 ? QString() : QString("备注%1").arg(i));
    return row;
}

// Rows 1 to `rows`, each a number and a text; reading row `failAt` fails.
class CountingRows : public SheetRowSource {
public:
    // failAt 0 never matches, because rows are counted from 1.
    CountingRows(int rows, int failAt) : m_rows(rows), m_failAt(failAt) {}
    int FieldCount() const override { return 2; }
    QString FieldName(int field) const override { return field ? "text" : "number"; }
    qint64 RecordCount() const override { return m_rows; }
    // Gives rows until m_next passes m_rows; with zero rows the first call already returns false.
    // The throw comes before any cell is written, so the cells of the last good row stay as they
    // were.
    bool NextRow(std::vector<SheetCell>& cells) override {
        if (m_next > m_rows)
            return false;
        if (m_next == m_failAt)
            throw std::runtime_error("row failed");
        // The text is kept in the object, not in a local, so it lives until the next call
        // overwrites it.
        m_text = "row " + std::to_string(m_next);
        cells[0] = {SheetCell::Kind::Number, double(m_next), {}, {}};
        cells[1] = {SheetCell::Kind::Text, 0, m_text, {}};
        ++m_next;
        return true;
    }

private:
    // m_next is the number of the row the next call gives.
    int m_rows, m_failAt, m_next = 1;
    std::string m_text;
};

// A window over this file's Fixture; tests reach the main form as w.form and the database as w.db.
struct Window : TestWindow {
    Window() : TestWindow(Fixture) {}
};

} // namespace

// Each test runs with its own temporary directory set as TMPDIR, scripted message boxes and file
// choosers, and a desktop opener that only records paths. `opened` collects those paths, and
// `desktopOpens` is what the opener answers. leftFiles() and onlyOpened() then show what an export
// wrote and handed on.
class TestExport : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tempDir;
    QString chosenFolder; // where the file chooser saves the page's workbooks
    QByteArray savedTmpdir;
    QStringList opened;
    bool desktopOpens = true;

    // The chooser's answer that init sets for every test unless the test sets another.
    QString chosenFile() const { return chosenFolder + "/工作簿.xlsx"; }
    // What the exports left, finished or half-written: files in the temporary directory (where
    // the test databases have their folders), anything in the folder the workbooks are saved in.
    QStringList leftFiles() const {
        // QDir::Files leaves out directories, so the test databases' folders in the temporary
        // directory do not count. In the chosen folder everything counts, directories and hidden
        // entries included, so a leftover folder of a half-written export shows too.
        return QDir(tempDir->path()).entryList(QDir::Files | QDir::Hidden) +
               QDir(chosenFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Empty when no path or several paths were opened, so a READ_BACK on the result fails instead
    // of picking one of them.
    QString onlyOpened() {
        if (opened.size() != 1)
            return QString();
        return opened.first();
    }

private slots:
    // TMPDIR is saved once so that cleanup can put the outside value back after every test.
    void initTestCase() {
        savedTmpdir = qgetenv("TMPDIR");
        MessageBoxes::setScripted(true);
        FileChoosers::setScripted(true);
    }
    // TMPDIR has to point at the new directory before the test builds its Window, so that anything
    // written to the temporary directory lands where leftFiles() looks.
    void init() {
        MessageBoxes::clearShown();
        tempDir = std::make_unique<QTemporaryDir>();
        // The temporary directory is this test's own, so that whatever is left there shows.
        qputenv("TMPDIR", tempDir->path().toUtf8());
        chosenFolder = tempDir->path() + "/chosen";
        QVERIFY(QDir().mkpath(chosenFolder));
        FileChoosers::clear();
        FileChoosers::setNextChoice(chosenFile());
        opened.clear();
        desktopOpens = true;
        // No program is launched: the path is recorded and the answer comes from desktopOpens,
        // which a test may set to false.
        SetDesktopOpener([this](const QString& path) {
            opened << path;
            return desktopOpens;
        });
    }
    // The opener is reset and TMPDIR restored before the directory is deleted, so no later code
    // sees a path that no longer exists.
    void cleanup() {
        SetDesktopOpener({});
        qputenv("TMPDIR", savedTmpdir);
        tempDir.reset();
    }

    void addresses_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("range"); // rows 1..row over columns 1..column
        QTest::newRow("first") << 1 << "A" << 1 << "A1"
                               << "A1:A1";
        QTest::newRow("stock-in frame of 25 records") << 9 << "I" << 26 << "I26"
                                                      << "A1:I26";
        QTest::newRow("last single letter") << 26 << "Z" << 3 << "Z3"
                                            << "A1:Z3";
        QTest::newRow("first two letters") << 27 << "AA" << 100 << "AA100"
                                           << "A1:AA100";
        QTest::newRow("A then Z") << 52 << "AZ" << 7 << "AZ7"
                                  << "A1:AZ7";
        QTest::newRow("B then A") << 53 << "BA" << 1 << "BA1"
                                  << "A1:BA1";
        QTest::newRow("the 256th") << 256 << "IV" << 65536 << "IV65536"
                                   << "A1:IV65536";
        QTest::newRow("none below 1") << 0 << "" << 1 << "1"
                                      << "A1:1";
    }
    void addresses() {
        QFETCH(int, column);
        QFETCH(QString, letters);
        QFETCH(int, row);
        QFETCH(QString, cell);
        QFETCH(QString, range);
        // The same column and row go through all three helpers, so the cell address and the range
        // end have to agree with the letters.
        QCOMPARE(ColumnLetters(column), letters);
        QCOMPARE(CellAddress(row, column), cell);
        QCOMPARE(RangeAddress(1, 1, row, column), range);
    }

    // The hidden column is left out. Every other field is renamed to its title, and the page's
    // statement is wrapped whole as a subquery named t_export.
    void exportStatementWrapsThePageStatement() {
        std::vector<GridColumn> columns{
            TextColumn("ProductSerial", "商品编号", 80), TextColumn("ProductName", "商品名称", 80),
            TextColumn("ProductType", "商品型号", 80), TextColumn("StoreRemark", "备注", 80)};
        columns[2].Visible = false;
        const ExportColumns lists = VisibleExportColumns(columns);
        QCOMPARE(ExportStatement(lists.fieldNames, lists.titles, "select * from Store"),
                 "Select ProductSerial as 商品编号 ,ProductName as 商品名称 ,StoreRemark as 备注 "
                 "from (select * from Store) as t_export");
    }

    // The stock-in list, sorted by a title click first: titles, values with their types, the
    // format, the frame, in the statement's order.
    void stockInWorkbook() {
        // Clicking the title of column 1 sorts the grid. The check after it shows the grid's first
        // row has changed, and the workbook is still expected in the statement's order.
        Window w;
        TMainForm& f = *w.form;
        f.DBGridEh1TitleBtnClick(f.DBGridEh1, 1, &f.DBGridEh1->column(1));
        QVERIFY(f.DBGridEh1->cellText(0, 1) != "螺丝"); // the grid shows another order
        // The stock-in page's export button, as every test here uses it.
        f.AdvGlowButton3->click();

        QCOMPARE(ShownMessageTexts(), QStringList());
        const QString file = onlyOpened();
        QCOMPARE(file, chosenFile());
        QCOMPARE(leftFiles(), QStringList{"工作簿.xlsx"});
        READ_BACK(book, file);
        QCOMPARE(book.json["sheets"].toArray().size(), 1);
        // One title row plus the 25 stock-ins. The two stock-outs are not part of this list.
        QCOMPARE(book.rows(), 26);
        QCOMPARE(book.columns(), 9);
        QCOMPARE(book.row(1), StockInTitles);
        for (int i = 1; i <= 25; ++i)
            QCOMPARE(book.row(i + 1), fixtureRow(i));

        // openpyxl reads a whole number such as the price 2 as int, so either number type passes.
        for (const QString ref : {"E2", "F2", "G2"})
            QVERIFY2(book.type(ref) == "float" || book.type(ref) == "int", qPrintable(ref));
        QCOMPARE(book.value("E2").toDouble(), 1.5);
        QCOMPARE(book.type("H2"), "datetime");
        QVERIFY(book.cell("H2")["date"].toBool());
        for (const QString ref : {"A2", "B2", "C2", "D2", "I2"})
            QCOMPARE(book.type(ref), "str");
        // Row 6 holds movement 5, whose remark is NULL.
        QCOMPARE(book.type("I6"), "NoneType"); // a remark without value: an empty cell

        // Every cell of A1:I26, and none beyond, is set in 宋体 12 and framed on all sides.
        const QJsonObject cells = book.json["cells"].toObject();
        // 26 rows times 9 columns is 234 cells. The script lists a cell only if it has a value or
        // a format, so this also proves nothing outside the frame was formatted.
        QCOMPARE(cells.size(), 26 * 9);
        for (int row = 1; row <= 26; ++row)
            for (int column = 1; column <= 9; ++column) {
                const QJsonObject cell = book.cell(CellAddress(row, column));
                const QString where = CellAddress(row, column);
                QCOMPARE(cell["font"].toString(), "宋体");
                QCOMPARE(cell["size"].toDouble(), 12.0);
                QCOMPARE(cell["v"].toString(), "center");
                // Only columns 3 and 4, the model and the unit, are centred horizontally; the rest
                // have no horizontal alignment.
                QCOMPARE(cell["h"].toString(), column == 3 || column == 4 ? "center" : "");
                QVERIFY2(cell["borders"] == QJsonArray({"thin", "thin", "thin", "thin"}),
                         qPrintable(where));
            }
        // Empty cells of the sheet take the font, and C and D their centring, from the columns.
        const QJsonObject columns = book.json["columnSettings"].toObject();
        // Column J lies beyond the data. Its setting reaching column 16384, the sheet's last
        // column, shows one column setting covers every empty column to the right.
        QCOMPARE(columns["C"]["h"].toString(), "center");
        QCOMPARE(columns["J"]["font"].toString(), "宋体");
        QCOMPARE(columns["J"]["max"].toInt(), 16384);
        // The widths follow the contents: the date column is wider than the unit column.
        QVERIFY(columns["H"]["width"].toDouble() > columns["D"]["width"].toDouble());
    }

    // The page asks where to save the workbook, proposing the list's name in the folder of the
    // last export (the home folder at first); choosing nothing exports nothing.
    void exportAsksWhereToSave() {
        Window w;
        TMainForm& f = *w.form;
        // Clearing the chooser drops init's answer, so this first export is cancelled at the file
        // dialog.
        FileChoosers::clear();
        f.AdvGlowButton3->click();
        // The proposal is a full path: the home folder while nothing has been exported yet, joined
        // with the list's name.
        QCOMPARE(FileChoosers::shown().value(0).startFolder, QDir::homePath() + "/入库列表.xlsx");
        QCOMPARE(opened, QStringList());
        QCOMPARE(leftFiles(), QStringList());

        FileChoosers::setNextChoice(chosenFolder + "/三月.xlsx");
        f.AdvGlowButton16->click();
        QCOMPARE(opened, QStringList{chosenFolder + "/三月.xlsx"});
        FileChoosers::setNextChoice(chosenFile());
        // The choosers are shown in order: stock-in (cancelled), then balance, still proposing the
        // home folder, then stock-out, which proposes the folder the balance was saved in.
        f.AdvGlowButton8->click();
        QCOMPARE(FileChoosers::shown().value(1).startFolder, QDir::homePath() + "/库存信息.xlsx");
        QCOMPARE(FileChoosers::shown().value(2).startFolder, chosenFolder + "/出库列表.xlsx");
        QCOMPARE(leftFiles(), QStringList({"三月.xlsx", "工作簿.xlsx"}));
    }

    // Texts stored in GB18030 (as the older program's files hold them) and control characters
    // reach the grid, the tool's list, the printed report and the workbook as valid text; what
    // cannot be decoded shows as U+FFFD.
    void storedTextsOfAnyEncodingStayValid() {
        // Skipped on the server: only the file engine stores arbitrary bytes as text.
        FILE_ONLY("bytes of any encoding stored as text, which the server refuses");
        Window w;
        // The bytes are cast to TEXT, so the engine keeps them without checking them. `name` is
        // what every output has to show for them.
        w.db.exec("update Product set ProductName=CAST(X'C2DDCBBFB5B6FF' AS TEXT) "
                  "where ProductIndex=2");
        w.db.exec("update Store set StoreRemark='红'||char(27)||'[31m'||char(7)||char(155)||"
                  "'备注' where StoreIndex=1");
        const QString name = "螺丝刀\uFFFD";
        const QString remark = "红\x1b[31m\a\u009b备注";
        TMainForm& f = *w.form;
        // The list is queried again so the grid sees the changed rows, and column 1 is made
        // visible because its text is searched.
        f.QueryStoreIn(QString());
        f.DBGridEh1->setColumnVisible(1, true);
        QStringList names;
        // Every row is searched, because which row holds product 2 depends on the list's order.
        for (int row = 0; row < f.ADOQueryStoreIn.RecordCount(); ++row)
            names << f.DBGridEh1->cellText(row, 1);
        QVERIFY2(names.contains(name), qPrintable(names.join('|')));

        f.AdvGlowButton3->click();
        READ_BACK(book, onlyOpened());
        // Row 2 is movement 1, which belongs to product 2 and is the movement whose remark was
        // changed.
        QCOMPARE(book.text(2, 2), name);
        QCOMPARE(book.text(2, 9), remark);

        const ToolRun list = RunTool({"list", w.db.dir().databasePath(), "in"});
        QCOMPARE(list.exitCode, 0);
        QVERIFY2(list.out.contains(name + "\tX-1"), qPrintable(list.out));
        QVERIFY(list.out.contains("红\\x1b[31m\\x07\\u009b备注"));

        const QString pdf = chosenFolder + "/入库.pdf";
        // The tool prints the same list to a PDF, and pdftotext reads the text back. Only the
        // decodable parts are looked for.
        const ToolRun print = RunTool({"print", pdf, "list", w.db.dir().databasePath(), "in"});
        QCOMPARE(print.exitCode, 0);
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains("螺丝刀"), qPrintable(printed.left(400)));
        QVERIFY(printed.contains("备注"));
    }

    void hiddenColumnIsNeitherExportedNorFramed() {
        Window w;
        TMainForm& f = *w.form;
        // Column 2 of the grid; the columns after it move one place left in the workbook.
        f.DBGridEh1->setColumnVisible(2, false); // 商品型号
        f.AdvGlowButton3->click();
        READ_BACK(book, onlyOpened());
        QStringList titles = StockInTitles;
        titles.removeAt(2);
        QCOMPARE(book.columns(), 8);
        QCOMPARE(book.rows(), 26);
        QCOMPARE(book.row(1), titles);
        // Column 3 of the workbook now holds the unit, which is field 3 of fixtureRow.
        QCOMPARE(book.text(2, 3), fixtureRow(1)[3]);
        // The centring is on C and D, whatever lands there: now the unit and the quantity.
        QCOMPARE(book.cell("D2")["h"].toString(), "center");
        QCOMPARE(book.cell("E2")["h"].toString(), "");
        QVERIFY(book.cell("H26")["borders"] == QJsonArray({"thin", "thin", "thin", "thin"}));
        // Nothing is written in column I, not even a border, because the frame ends at column H.
        QVERIFY(book.cell("I1").isEmpty());
    }

    void balanceWorkbook() {
        Window w;
        TMainForm& f = *w.form;
        f.AdvGlowButton16->click();
        READ_BACK(book, onlyOpened());
        QCOMPARE(book.row(1), QStringList({"商品编号", "商品名称", "商品型号", "单位", "入库数量",
                                           "出库数量", "当前库存"}));
        // One title row plus one row per product, three in all.
        QCOMPARE(book.rows(), 4);
        QCOMPARE(book.columns(), 7);
        for (int row = 2; row <= 4; ++row) {
            const double in = book.value(CellAddress(row, 5)).toDouble();
            const double out = book.value(CellAddress(row, 6)).toDouble();
            // The current stock must equal stock-in minus stock-out. For product 1 the fixture
            // holds the stock-ins 3.5, 6.5 … 24.5, which make 112, and a stock-out of 3, so 109 is
            // expected.
            QCOMPARE(book.value(CellAddress(row, 7)).toDouble(), in - out);
            // The difference has to arrive as a number, not as a formatted text.
            QCOMPARE(book.type(CellAddress(row, 7)) == "str", false);
        }
    }

    void nothingHappens_data() {
        QTest::addColumn<int>("situation");
        QTest::newRow("two visible columns") << 0;
        QTest::newRow("empty stock-in list") << 1;
        QTest::newRow("empty balance") << 2;
        QTest::newRow("stock-out list closed by a failed query") << 3;
    }
    void nothingHappens() {
        QFETCH(int, situation);
        Window w;
        TMainForm& f = *w.form;
        switch (situation) {
        case 0:
            // Hiding columns 2 to 8 leaves only columns 0 and 1 visible.
            for (int column = 2; column < 9; ++column)
                f.DBGridEh1->setColumnVisible(column, false);
            f.AdvGlowButton3->click();
            break;
        case 1:
            // A filter that is always false gives the list no rows.
            f.QueryStoreIn(" and 0=1");
            f.AdvGlowButton3->click();
            break;
        case 2:
            // A balance date before every movement of the fixture leaves the balance empty.
            f.DateTimePicker7->setDate(QDate(2000, 1, 1));
            f.AdvGlowButton13->click();
            QCOMPARE(f.ADOQueryStore.RecordCount(), 0);
            f.AdvGlowButton16->click();
            break;
        case 3:
            // The failing query is run inside RunGuarded, and its message is then cleared, so only
            // what the export itself shows is checked.
            RunGuarded([&] { f.QueryStoreOut(" and no such column"); });
            QVERIFY(!f.ADOQueryStoreOut.Active());
            MessageBoxes::clearShown();
            f.AdvGlowButton8->click();
            break;
        }
        // In every situation the export neither writes, opens nor says anything.
        QCOMPARE(opened, QStringList());
        QCOMPARE(ShownMessageTexts(), QStringList());
        QCOMPARE(leftFiles(), QStringList());
    }

    void textsArriveAsText_data() {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("cut");
        // In most rows the remark has to arrive unchanged and uncut.
        auto same = [](const QString& name, const QString& text) {
            QTest::newRow(qPrintable(name)) << text << text << false;
        };
        same("formula", "=1+1");
        same("function", "@SUM(A1)");
        same("plus", "+1");
        same("number-like", "007");
        same("quotes", "O'Brien \"大\" ''");
        same("escape form", "_x0041_ and _X263A_");
        same("line breaks and tabs", "一\n二\t三");
        same("long Chinese within the limit", QString(20000, QChar(u'中')));
        same("exactly the limit", QString(32767, 'a'));
        // A text over 32767 characters is cut to exactly 32767, and the user is told.
        QTest::newRow("over the limit") << QString(40000, 'b') << QString(32767, 'b') << true;
        // A character of two UTF-16 units is not split at the limit.
        QTest::newRow("cut keeps characters whole")
            << QString(32766, 'c') + QString::fromUtf8("😀") + "d" << QString(32766, 'c') << true;
    }
    void textsArriveAsText() {
        QFETCH(QString, remark);
        QFETCH(QString, written);
        QFETCH(bool, cut);
        Window w;
        // QuotedSql makes the remark a literal. StoreIndex 1 is the first stock-in and lands in
        // row 2, column I.
        w.db.exec("update Store set StoreRemark=" + QuotedSql(remark) + " where StoreIndex=1");
        w.form->QueryStoreIn(QString());
        w.form->AdvGlowButton3->click();
        READ_BACK(book, onlyOpened());
        QCOMPARE(book.type("I2"), "str");
        QCOMPARE(book.value("I2").toString(), written);
        QCOMPARE(book.rows(), 26);
        const QStringList messages = ShownMessageTexts();
        // A cut remark gives one message that counts the cut cells; an uncut one gives no message.
        QCOMPARE(messages.size(), cut ? 1 : 0);
        if (cut)
            QVERIFY(messages.first().contains("1 个单元格") && messages.first().contains("截断"));
    }

    // An amount another program stored as infinity: one mark in the grid, its footer and the
    // workbook, never "i.nf" or "Inf".
    void infinityShowsOneMarkEverywhere() {
        Window w;
        // The server takes 'Infinity' as a literal. On the file, 9e999 is beyond the range of a
        // double, so it is read as infinity.
        w.db.exec(QString("update Store set StoreSum=%1 where StoreIndex=1")
                      .arg(TestOnServer() ? "'Infinity'" : "9e999"));
        w.form->QueryStoreIn(QString());
        // Grid column 6 is the amount, and its footer sums it, so the footer shows the same mark.
        QCOMPARE(w.form->DBGridEh1->cellText(0, 6), "#NUM!");
        QCOMPARE(w.form->DBGridEh1->footerText(6), "#NUM!");
        w.form->AdvGlowButton3->click();
        READ_BACK(book, onlyOpened());
        QCOMPARE(book.value("G2").toString(), "#NUM!");
        QCOMPARE(book.type("G2"), "str");
        // G3 is movement 2's amount, 5, which stays a number.
        QCOMPARE(book.type("G3"), "int"); // the other amounts stay numbers
    }

    // The reason is looked for in the message case-insensitively and depends on the engine that
    // runs the test.
    void failureLeavesNoFile_data() {
        QTest::addColumn<bool>("whileWriting");
        QTest::addColumn<QString>("reason");
        QTest::newRow("statement cannot be prepared") << false << "NoSuchField";
        QTest::newRow("statement fails after rows were written")
            << true << (TestOnServer() ? "division by zero" : "integer overflow");
    }
    void failureLeavesNoFile() {
        QFETCH(bool, whileWriting);
        QFETCH(QString, reason);
        Window w;
        TMainForm& f = *w.form;
        if (whileWriting) {
            // The last movement makes the second column fail once the rows before it are
            // written: abs() overflows on the file's 64-bit integers, the server refuses to
            // divide by zero.
            w.db.exec(QString("insert into Store (StoreProduct,StoreKind) values (%1,7)")
                          .arg(TestOnServer() ? "1" : "-9223372036854775808"));
            const QString failing =
                TestOnServer() ? "StoreProduct/(StoreKind-7)" : "abs(StoreProduct)";
            // The query runs on the form's own connection, and ExportDataSetToExcel gets it
            // together with field expressions and titles in matching order.
            Query query(&w.db.dm().ADOConnection1);
            OpenSQL(query, "select StoreIndex,StoreProduct,StoreKind,StoreRemark from Store");
            RunGuarded([&] {
                ExportDataSetToExcel(w.db.dm(), &query, {"StoreIndex", failing, "StoreRemark"},
                                     {"序号", "商品", "备注"}, nullptr, nullptr);
            });
        } else {
            // A field name the statement does not have makes the export's statement fail to
            // prepare, before any row is written.
            f.DBGridEh1->column(3).FieldName = "NoSuchField";
            f.AdvGlowButton3->click();
        }
        const QStringList messages = ShownMessageTexts();
        QCOMPARE(messages.size(), 1);
        // Exactly one message, starting with the export's failure prefix. Nothing may be opened or
        // left behind.
        QVERIFY2(messages.first().startsWith("导出失败：") &&
                     messages.first().contains(reason, Qt::CaseInsensitive),
                 qPrintable(messages.first()));
        QCOMPARE(opened, QStringList());
        QCOMPARE(leftFiles(), QStringList());
    }

    void cancelLeavesNoFile() {
        Window w;
        QStringList rows;
        // 3000 movements are added so the export writes well past the point where it is cancelled.
        for (int i = 1; i <= 3000; ++i)
            rows << QString("(1,0,%1,'2024-05-01')").arg(i);
        w.db.exec("insert into Store (StoreProduct,StoreKind,StoreNumber,StoreRecordDate) values " +
                  rows.join(','));
        SpreadsheetOptions options;
        // The export is given its own opener, which records into the same list the tests check.
        options.show = [this](const QString& path) {
            opened << path;
            return true;
        };
        qint64 reported = 0;
        // Answering false asks the export to stop. Because the last report is exactly 1024, the
        // export stopped at the first false answer.
        options.progress = [&](qint64 written, qint64 total) {
            reported = written;
            return total > 0 && written < 1024;
        };
        const ExportColumns lists = VisibleExportColumns(w.form->DBGridEh1->columns());
        // The export gets the connection's address, the page's statement, the visible fields and
        // titles, and no hooks.
        const ExportOutcome outcome = RunWorkbookExport(
            {w.db.dm().ADOConnection1.Address(), w.form->ADOQueryStoreIn.SQL().first(),
             lists.fieldNames, lists.titles, nullptr, nullptr},
            options);
        QVERIFY(outcome.cancelled);
        QCOMPARE(reported, 1024);
        QCOMPARE(opened, QStringList());
        QCOMPARE(leftFiles(), QStringList());
    }

    // "取消" in the progress dialog: the export stops, silently, and leaves no file.
    void cancelButtonStopsTheExport() {
        Window w;
        // The timer runs once the export shows its dialog. It clicks the dialog's button if the
        // dialog is there and releases the semaphore either way, so the hook below never waits
        // forever.
        std::binary_semaphore clicked(0);
        bool found = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == "ExportProgressDialog") {
                    widget->findChild<QPushButton*>()->click();
                    found = true;
                }
            clicked.release();
        });
        // The export waits before its data until the button was clicked.
        ExportGridToExcel(
            w.db.dm(), w.form->DBGridEh1, [&](Worksheet&, int&) { clicked.acquire(); }, nullptr);
        QVERIFY(found);
        QCOMPARE(opened, QStringList());
        QCOMPARE(ShownMessageTexts(), QStringList());
        QCOMPARE(leftFiles(), QStringList());
    }

    // Rows read ahead in batches arrive all, in order, with their texts; a failure arrives after
    // the rows before it.
    void readAheadKeepsTheRows_data() {
        // The test reads ahead in batches of 3, so 9 rows end exactly with the third batch. Row 8
        // lies in the third batch, rows 7 to 9.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("failAt"); // 0: none
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("less than a batch") << 2 << 0;
        QTest::newRow("ends with a batch") << 9 << 0;
        QTest::newRow("many batches") << 100 << 0;
        QTest::newRow("fails in the third batch") << 9 << 8;
        QTest::newRow("fails at once") << 9 << 1;
    }
    void readAheadKeepsTheRows() {
        QFETCH(int, rows);
        QFETCH(int, failAt);
        // The reader wraps the source with a batch size of 3.
        ReadAheadRows ahead(std::make_shared<CountingRows>(rows, failAt), 3);
        QCOMPARE(ahead.RecordCount(), rows);
        std::vector<SheetCell> cells(2);
        int read = 0;
        try {
            while (ahead.NextRow(cells)) {
                ++read;
                // Rows must arrive in order and with their own texts, which shows that a batch's
                // texts are not overwritten by later rows.
                QCOMPARE(cells[0].number, double(read));
                QCOMPARE(QString::fromUtf8(cells[1].text.data()), QString("row %1").arg(read));
            }
            // Only a source that never fails may reach the end, and once ended, NextRow stays
            // false.
            QCOMPARE(failAt, 0);
            QVERIFY(!ahead.NextRow(cells));
        } catch (const std::runtime_error&) {
            QVERIFY(failAt > 0);
        }
        // The rows before the failing one all arrive: failAt 8 gives 7 rows, failAt 1 gives none.
        QCOMPARE(read, failAt ? failAt - 1 : rows);
    }

    // BeforeData writes a title row and AfterData a total row; both lie inside the frame.
    void hooksWriteInsideTheFrame() {
        Window w;
        TMainForm& f = *w.form;
        // Both hooks move `row` forward themselves, so the header row follows the title row and
        // the total row follows the last movement.
        ExportGridToExcel(
            w.db.dm(), f.DBGridEh1,
            [](Worksheet& sheet, int& row) { sheet.SetText(++row, 1, "入库列表"); },
            [](Worksheet& sheet, int& row) {
                sheet.SetText(++row, 1, "合计");
                sheet.SetNumber(row, 7, 700);
            });
        READ_BACK(book, onlyOpened());
        // 1 title row, 1 header row, 25 movements and 1 total row make 28.
        QCOMPARE(book.rows(), 28);
        QCOMPARE(book.text(1, 1), "入库列表");
        QCOMPARE(book.row(2), StockInTitles);
        QCOMPARE(book.row(3), fixtureRow(1));
        QCOMPARE(book.text(28, 1), "合计");
        QCOMPARE(book.value("G28").toDouble(), 700.0);
        // The four corners of the enlarged frame, hook rows included, carry the frame and the
        // font.
        for (const QString ref : {"A1", "I1", "E28", "I28"}) {
            QVERIFY2(book.cell(ref)["borders"] == QJsonArray({"thin", "thin", "thin", "thin"}),
                     qPrintable(ref));
            QCOMPARE(book.cell(ref)["font"].toString(), "宋体");
        }
    }

    void workbookNoProgramOpensIsNamed() {
        Window w;
        // The opener now answers false: the workbook is still written and handed to it, and a
        // message names the file.
        desktopOpens = false;
        w.form->AdvGlowButton3->click();
        const QString file = onlyOpened();
        const QStringList messages = ShownMessageTexts();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains("没有找到可以打开电子表格文件的程序"));
        // The path in the message uses the platform's separators.
        QVERIFY(messages.first().contains(QDir::toNativeSeparators(file)));
        READ_BACK(book, file);
        QCOMPARE(book.rows(), 26);
    }

    // One definition per list: the page's grid shows its columns (titles, formats, footers,
    // widths) over its statement, and the page's printed table and workbook carry the same
    // columns under the same titles.
    void listDefinitionsAgree_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("stock in") << 0;
        QTest::newRow("stock out") << 1;
        QTest::newRow("balance") << 2;
        QTest::newRow("period summary") << 3;
    }
    void listDefinitionsAgree() {
        QFETCH(int, page);
        Window w;
        TMainForm& f = *w.form;
        // The definitions are built with the same dates the page's pickers show and with no item
        // filters, so their statements match what the page ran.
        const std::array lists{
            MovementList(MovementKind::StockIn,
                         MovementFilterFragment(f.DateTimePicker2->date(),
                                                f.DateTimePicker3->date(), AllItems, AllItems)),
            MovementList(MovementKind::StockOut,
                         MovementFilterFragment(f.DateTimePicker1->date(),
                                                f.DateTimePicker4->date(), AllItems, AllItems)),
            BalanceList(QDate::currentDate()),
            SummaryList(f.DateTimePicker8->date(), f.DateTimePicker9->date())};
        const std::array grids{f.DBGridEh1, f.DBGridEh2, f.DBGridEh3, f.DBGridEh5};
        const std::array printButtons{f.AdvGlowButton2, f.AdvGlowButton7, f.AdvGlowButton15,
                                      f.AdvGlowButton21};
        const std::array exportButtons{f.AdvGlowButton3, f.AdvGlowButton8, f.AdvGlowButton16,
                                       f.AdvGlowButton22};
        const std::array reports{&f.frReport1, &f.frReport2, &f.frReport3, &f.frReport5};
        // One page per data row; the same index picks its list, grid, buttons and report.
        const ListDefinition& list = lists[std::size_t(page)];
        // The report templates are put in the database's folder before printing.
        InstallReportTemplates(w.db.dir().path());
        DataGrid* grid = grids[std::size_t(page)];

        QStringList titles, gridTitles;
        // The grid has exactly one column per defined column, in the defined order, and its header
        // shows the defined titles.
        QCOMPARE(grid->columnCount(), int(list.columns.size()));
        for (int i = 0; i < grid->columnCount(); ++i) {
            const GridColumn& defined = list.columns[std::size_t(i)];
            const GridColumn& shown = grid->column(i);
            titles << defined.Title;
            gridTitles << grid->model()->headerData(i, Qt::Horizontal).toString();
            QCOMPARE(shown.FieldName, defined.FieldName);
            QCOMPARE(shown.Width, defined.Width);
            QCOMPARE(shown.DisplayFormat, defined.DisplayFormat);
            QCOMPARE(shown.Footer, defined.Footer);
            QCOMPARE(shown.FooterFormat, defined.FooterFormat);
        }
        QCOMPARE(gridTitles, titles);
        // The grid's data set carries the list's query name, and its statement is the list's
        // statement for the engine in use.
        QCOMPARE(grid->dataSet()->objectName(), list.query);
        QCOMPARE(grid->dataSet()->SQL().value(0),
                 list.statementOn(TestOnServer() ? SqlTarget::Server : SqlTarget::File));

        printButtons[std::size_t(page)]->click();
        QCOMPARE(ShownMessageTexts(), QStringList());
        std::map<int, QString> headers; // the printed table's column headers, left to right
        const ReportPage& printed = *reports[std::size_t(page)]->Page(0);
        for (int i = 0; i < printed.ObjectCount(); ++i) {
            const ReportText* text = printed.Object(i)->AsText();
            // The texts at Top 240 are taken as the printed column headers. The map orders them by
            // Left, so they read left to right.
            if (text && text->Top == 240)
                headers[text->Left] = text->Lines.value(0);
        }
        QStringList printedTitles;
        for (const auto& [left, title] : headers)
            printedTitles << title;
        QCOMPARE(printedTitles, titles);
        // The previews the print opened are closed before the export runs.
        for (ReportPreview* preview : f.findChildren<ReportPreview*>())
            preview->close();

        exportButtons[std::size_t(page)]->click();
        QCOMPARE(ShownMessageTexts(), QStringList());
        READ_BACK(book, onlyOpened());
        // The exported header row must carry the same titles as the grid and the printed table.
        QCOMPARE(book.row(1), titles);
    }

    // The tool writes the page's workbook for the same command line, without a display.
    void toolWritesThePagesWorkbook_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("stock-in list of March, one name") << "list";
        QTest::newRow("balance") << "balance";
        QTest::newRow("summary of March") << "summary";
    }
    void toolWritesThePagesWorkbook() {
        QFETCH(QString, list);
        Window w;
        TMainForm& f = *w.form;
        // The tool writes its own workbook into the database's folder, apart from the page's
        // workbook in the chosen folder.
        const QString target = w.db.dir().path() + "工作簿.xlsx";
        QStringList args{"export", target};
        // Each branch first sets the page's dates, queries and exports, and then adds the tool
        // arguments that describe the same list.
        if (list == "summary") {
            f.DateTimePicker8->setDate(QDate(2024, 3, 1));
            f.DateTimePicker9->setDate(QDate(2024, 3, 31));
            f.AdvGlowButton20->click();
            f.AdvGlowButton22->click();
            args << "summary" << w.db.dir().databasePath() << "2024-03-01"
                 << "2024-03-31";
        } else if (list == "balance") {
            f.DateTimePicker7->setDate(QDate(2024, 3, 20));
            f.AdvGlowButton13->click();
            f.AdvGlowButton16->click();
            args << "balance" << w.db.dir().databasePath() << "2024-03-20";
        } else {
            f.DateTimePicker2->setDate(QDate(2024, 3, 5));
            f.DateTimePicker3->setDate(QDate(2024, 3, 31));
            f.TntComboBox5->setCurrentText("O'Brien");
            f.AdvGlowButton4->click();
            f.AdvGlowButton3->click();
            args << "list" << w.db.dir().databasePath() << "in"
                 << "--from"
                 << "2024-03-05"
                 << "--to"
                 << "2024-03-31"
                 << "--name"
                 << "O'Brien";
        }
        const ToolRun result = RunTool(args);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains("已导出"), qPrintable(result.out + result.error));
        READ_BACK(fromPage, onlyOpened());
        READ_BACK(fromTool, target);
        QVERIFY(fromPage.rows() > 2);
        // The whole dump is compared: every cell with its value, type and format, and the column
        // settings.
        QCOMPARE(fromTool.json, fromPage.json);
    }

    // What a killed export left beside its target a day ago is removed by the next export there;
    // a folder of an export under way (fresh) and anything else stay.
    void leftoversOfAKilledExportAreRemoved() {
        TestDatabase db;
        const QString folder = db.dir().path();
        // Each folder holds one file and gets its modification time moved back by `daysOld` days.
        const auto makeFolder = [&](const QString& name, int daysOld) {
            QVERIFY(QDir().mkpath(folder + name));
            QFile part(folder + name + "/workbook.xlsx");
            QVERIFY(part.open(QIODevice::WriteOnly));
            part.close();
            const QDateTime when = QDateTime::currentDateTime().addDays(-daysOld);
            QVERIFY(SetModificationTime(folder + name, when));
        };
        // Only a hidden folder of this form that is two days old is expected to go. The fresh one
        // and the one without the leading dot stay.
        makeFolder(".Varnholt-aB3xY9", 2);
        makeFolder(".Varnholt-fresh1", 0);
        makeFolder("Varnholt-kept00", 2);
        const ToolRun result =
            RunTool({"export", folder + "out.xlsx", "list", db.dir().databasePath(), "in"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.error));
        QVERIFY(!QFileInfo::exists(folder + ".Varnholt-aB3xY9"));
        QVERIFY(QFileInfo::exists(folder + ".Varnholt-fresh1/workbook.xlsx"));
        QVERIFY(QFileInfo::exists(folder + "Varnholt-kept00/workbook.xlsx"));
    }

    void toolFailureIsAMessage() {
        TestDatabase db;
        const QString target = db.dir().path() + "missing/out.xlsx";
        const ToolRun result = RunTool({"export", target, "list", db.dir().databasePath(), "in"});
        // A target in a missing folder fails with exit code 1 and the failure message on standard
        // error, and no file is created.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.error.startsWith("导出失败："), qPrintable(result.error));
        QVERIFY(!QFileInfo::exists(target));
        // A command without its database and list is refused with exit code 2.
        QCOMPARE(RunTool({"export", target, "list"}).exitCode, 2);
    }

    // Borders(index) of a rectangle: which sides of a corner and of the middle cell get a line.
    void borderIndices_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("topLeft");     // B2: left, right, top, bottom
        QTest::addColumn<QStringList>("middle");      // C3
        QTest::addColumn<QStringList>("bottomRight"); // D4
        // n is a null string. ReadBack gives a side without a line as an empty string, and that
        // compares equal to it.
        const QString t = "thin", n;
        QTest::newRow("left edge")
            << 7 << QStringList{t, n, n, n} << QStringList{n, n, n, n} << QStringList{n, n, n, n};
        QTest::newRow("top edge") << 8 << QStringList{n, n, t, n} << QStringList{n, n, n, n}
                                  << QStringList{n, n, n, n};
        QTest::newRow("bottom edge")
            << 9 << QStringList{n, n, n, n} << QStringList{n, n, n, n} << QStringList{n, n, n, t};
        QTest::newRow("right edge")
            << 10 << QStringList{n, n, n, n} << QStringList{n, n, n, n} << QStringList{n, t, n, n};
        // A line between columns: B2 gets it on its right, C3 on both sides, D4 on its left. The
        // horizontal inner lines go the same way for top and bottom.
        QTest::newRow("inside vertical")
            << 11 << QStringList{n, t, n, n} << QStringList{t, t, n, n} << QStringList{t, n, n, n};
        QTest::newRow("inside horizontal")
            << 12 << QStringList{n, n, n, t} << QStringList{n, n, t, t} << QStringList{n, n, t, n};
    }
    void borderIndices() {
        QFETCH(int, index);
        QFETCH(QStringList, topLeft);
        QFETCH(QStringList, middle);
        QFETCH(QStringList, bottomRight);
        const QString file = tempDir->filePath("borders.xlsx");
        // A spreadsheet written straight to `file`, with no database involved.
        SpreadsheetApplication application({file, {}, {}});
        Worksheet& sheet = application.AddWorkbook().Worksheets("SHEET1");
        // The range is given backwards, in lower case and with absolute markers, and still covers
        // B2 to D4.
        sheet.Range("d4:$B$2").SetBorderLineStyle(index, 1);
        // The file is read right after this call, so the workbook is on disk once SetVisible
        // returns.
        application.SetVisible(true);
        READ_BACK(book, file);
        // A cell without any format is not written at all.
        auto sides = [&](const QString& ref) {
            const QJsonArray borders = book.cell(ref)["borders"].toArray();
            QStringList styles;
            for (int side = 0; side < 4; ++side)
                styles << borders.at(side).toString();
            return styles;
        };
        QCOMPARE(sides("B2"), topLeft);
        QCOMPARE(sides("C3"), middle);
        QCOMPARE(sides("D4"), bottomRight);
        // A1 and E5 lie just outside the range and must have no value and no format at all.
        QVERIFY(book.cell("A1").isEmpty() && book.cell("E5").isEmpty());
    }
};

QTEST_MAIN(TestExport)
#include "test_export.moc"
