/*
 * Writes a list of worksheets to an xlsx file through libxlsxwriter in its constant-memory mode,
 * so each sheet is written row by row in ascending order. WriteWorkbookFile makes a private folder
 * beside the target, writeFile builds the workbook there one sheet at a time, and the finished
 * file is then renamed onto the target path. For each sheet a SheetWriter walks rows 1 to the last
 * used row, merging the rows that refreshed tables read from their sources with the sheet's own
 * values, then sets column formats and widths. A ProgressReport shared by all sheets counts rows
 * and cancels by throwing; one FormatCache serves every sheet. The result is how many texts were
 * cut short.
 */
#include "sheet/WorkbookWriter.h"

#include "platform/Numbers.h"
#include "sheet/CellText.h"
#include "sheet/SheetLayout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <xlsxwriter.h>

namespace {

// Turns a library error code into its message, for the exception texts below.
QString libraryMessage(lxw_error error) {
    return QString::fromUtf8(lxw_strerror(error));
}

// The file library's workbook; dropped without writing a file unless it is closed.
class FileWorkbook {
public:
    FileWorkbook(const QString& path, const QString& temporaryFolder)
        : m_path(QFile::encodeName(path)), m_tmpdir(QFile::encodeName(temporaryFolder)) {
        // Options left unset stay zero, the library's defaults. Constant memory flushes rows to
        // temporary files in `tmpdir`; that pointer refers into m_tmpdir, so the member must
        // outlive the workbook.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_tmpdir.data();
        m_workbook = workbook_new_opt(m_path.constData(), &options);
        if (!m_workbook)
            throw SpreadsheetError(QStringLiteral("无法建立工作簿。"));
    }
    // A workbook that was never closed is only freed, which writes no file: an exception thrown
    // mid-export leaves nothing at the path.
    ~FileWorkbook() {
        if (m_workbook)
            lxw_workbook_free(m_workbook);
    }
    FileWorkbook(const FileWorkbook&) = delete;
    FileWorkbook& operator=(const FileWorkbook&) = delete;

    lxw_workbook* get() const { return m_workbook; }
    // workbook_close writes the file and frees the workbook; std::exchange nulls the member first,
    // so the destructor does not free it a second time.
    lxw_error close() { return workbook_close(std::exchange(m_workbook, nullptr)); }

private:
    QByteArray m_path;
    QByteArray m_tmpdir;
    lxw_workbook* m_workbook = nullptr;
};

// Rows written over all sheets, reported every so many rows and at the end of each sheet.
class ProgressReport {
public:
    // The callback is held by reference and must outlive the report; in writeFile it is the
    // caller's parameter.
    ProgressReport(const SheetProgress& progress, qint64 total)
        : m_progress(progress), m_total(total) {}
    void rowDone() {
        ++m_done;
        // The mask 511 reports after every 512 rows: after row 512, 1024, 1536 and so on.
        if ((m_done & 511) == 0)
            report();
    }
    void report() const {
        // An empty callback means no reporting. A callback that returns false cancels by throwing,
        // which unwinds through FileWorkbook without writing the file.
        if (m_progress && !m_progress(m_done, m_total))
            throw SpreadsheetCancelled();
    }

private:
    const SheetProgress& m_progress;
    qint64 m_total;
    qint64 m_done = 0;
};

// Reads the rows of one refreshed table as the writer reaches them.
struct TableCursor {
    // `cells` holds one entry per source field; load also reads `header` at those indexes, so a
    // non-empty header needs at least that many texts.
    explicit TableCursor(const QueryTable& table)
        : source(table.Source()), header(table.HeaderTexts()), extent(table.Extent()),
          sequence(table.Sequence()), fitColumns(table.AdjustColumnWidth),
          cells(static_cast<std::size_t>(source.FieldCount())) {}

    // Rows and columns are 1-based and the extent's bounds are inclusive.
    bool covers(int row) const { return row >= extent.firstRow && row <= extent.lastRow; }
    bool coversColumn(int column) const {
        return column >= extent.firstColumn && column <= extent.lastColumn;
    }
    // Fills `cells` with the table's row at `row`: its header, or the source's next row (blank
    // once the source has ended).
    void load(int row) {
        // Only a table with a header spends its first row on it; without one, that row already
        // takes the source's first row.
        if (!header.empty() && row == extent.firstRow) {
            for (std::size_t i = 0; i < cells.size(); ++i)
                cells[i] = {SheetCell::Kind::Text, 0, header[i], {}};
            return;
        }
        // Once NextRow returns false the source is never asked again; the rest of the extent comes
        // out as blank cells.
        if (!ended && source.NextRow(cells))
            return;
        ended = true;
        std::fill(cells.begin(), cells.end(), SheetCell());
    }

    SheetRowSource& source;
    const std::vector<std::string>& header;
    SheetArea extent;
    int sequence;
    bool fitColumns;
    bool ended = false;
    std::vector<SheetCell> cells;
};

class SheetWriter {
public:
    // m_fitted is indexed directly by the 1-based column, so it has m_lastColumn + 1 entries and
    // entry 0 is unused. Only refreshed tables get a cursor.
    SheetWriter(lxw_worksheet* sheet, const Worksheet& model, FormatCache& formats)
        : m_sheet(sheet), m_model(model), m_lastColumn(lastColumn(model)),
          m_layout(model.StyleEntries(), m_lastColumn, formats),
          m_fitted(static_cast<std::size_t>(m_lastColumn) + 1, 0.0) {
        for (const auto& table : model.Tables())
            if (table->Refreshed())
                m_tables.emplace_back(*table);
    }

    static int lastRow(const Worksheet& model);
    void writeRows(int lastRow, ProgressReport& progress);
    void writeColumns();
    qint64 cutTexts() const { return m_cutTexts; }

private:
    static int lastColumn(const Worksheet& model);
    void writeCell(int row, int column, const SheetCell& cell);
    void check(lxw_error error, int row, int column) const;

    lxw_worksheet* m_sheet;
    const Worksheet& m_model;
    int m_lastColumn;
    SheetLayout m_layout;
    std::vector<TableCursor> m_tables;
    std::vector<double> m_fitted; // column widths fitted to the tables' contents
    std::string m_textBuffer;
    qint64 m_cutTexts = 0;
};

// Values is ordered by (row, column), so its last entry holds the largest row. Whole-column styles
// do not add rows, since writeColumns applies them. A sheet with nothing in it gives 0, and then
// no rows are written.
int SheetWriter::lastRow(const Worksheet& model) {
    int last = model.Values().empty() ? 0 : model.Values().rbegin()->first.first;
    for (const auto& table : model.Tables())
        if (table->Refreshed())
            last = std::max(last, table->Extent().lastRow);
    for (const StyleEntry& entry : model.StyleEntries())
        if (!entry.area.wholeColumns())
            last = std::max(last, entry.area.lastRow);
    return last;
}

// Every value is scanned, because the map is ordered by row first and the largest column can be in
// any row.
int SheetWriter::lastColumn(const Worksheet& model) {
    int last = 0;
    for (const auto& [place, value] : model.Values())
        last = std::max(last, place.second);
    for (const auto& table : model.Tables())
        if (table->Refreshed())
            last = std::max(last, table->Extent().lastColumn);
    for (const StyleEntry& entry : model.StyleEntries())
        if (!entry.area.wholeColumns())
            last = std::max(last, entry.area.lastColumn);
    return last;
}

// The values map is read once, in step with the rows: nextValue only moves forward, past each
// row's entries in turn.
void SheetWriter::writeRows(int lastRow, ProgressReport& progress) {
    const auto& values = m_model.Values();
    auto nextValue = values.begin();
    std::vector<TableCursor*> active;
    for (int row = 1; row <= lastRow; ++row) {
        m_layout.enterRow(row);
        active.clear();
        // The row's last column is the largest of its last formatted column, every covering
        // table's last column and every value in the row.
        int last = m_layout.lastFormattedColumn();
        for (TableCursor& table : m_tables)
            if (table.covers(row)) {
                table.load(row);
                active.push_back(&table);
                last = std::max(last, table.extent.lastColumn);
            }
        // [rowValues, nextValue) is this row's values, ordered by column.
        const auto rowValues = nextValue;
        while (nextValue != values.end() && nextValue->first.first == row) {
            last = std::max(last, nextValue->first.second);
            ++nextValue;
        }
        auto value = rowValues;
        for (int column = 1; column <= last; ++column) {
            // The latest write wins: a table over earlier cells, a cell over earlier tables.
            const SheetCell* cell = nullptr;
            const TableCursor* from = nullptr;
            int sequence = 0;
            // Picks the covering table with the highest sequence. A value then wins only with a
            // still higher sequence: with a table at 3, a value at 5 replaces its cell, a value at
            // 2 does not.
            for (const TableCursor* table : active)
                if (table->coversColumn(column) && table->sequence > sequence) {
                    cell = &table->cells[column - table->extent.firstColumn];
                    from = table;
                    sequence = table->sequence;
                }
            SheetCell own;
            // Columns only increase, so the value iterator also moves forward only and stops at
            // the first value not left of this column.
            while (value != nextValue && value->first.second < column)
                ++value;
            if (value != nextValue && value->first.second == column &&
                value->second.sequence > sequence) {
                own = value->second.cell();
                cell = &own;
                from = nullptr;
            }
            // With no content a blank is written only where the layout formats empty cells; other
            // gaps get no cell record.
            if (!cell) {
                if (m_layout.formatsEmptyCell(column))
                    writeCell(row, column, SheetCell());
                continue;
            }
            writeCell(row, column, *cell);
            // Only table cells of tables with AdjustColumnWidth widen a column; the sheet's own
            // values never do.
            if (from && from->fitColumns)
                m_fitted[column] =
                    std::max(m_fitted[column],
                             ColumnWidthFor(CellDisplayWidth(*cell), m_layout.fontSize(column)));
        }
        // One progress step per row, including rows that held nothing.
        progress.rowDone();
    }
}

void SheetWriter::check(lxw_error error, int row, int column) const {
    if (error != LXW_NO_ERROR)
        throw SpreadsheetError(QStringLiteral("无法写入单元格（第 %1 行，第 %2 列）：%3")
                                   .arg(row)
                                   .arg(column)
                                   .arg(libraryMessage(error)));
}

void SheetWriter::writeCell(int row, int column, const SheetCell& cell) {
    // The model counts from 1, the library from 0: row 1, column 1 becomes (0, 0).
    const lxw_row_t r = static_cast<lxw_row_t>(row - 1);
    const lxw_col_t c = static_cast<lxw_col_t>(column - 1);
    lxw_format* general = m_layout.format(column, NumberForm::General);
    switch (cell.kind) {
    case SheetCell::Kind::Blank:
        check(worksheet_write_blank(m_sheet, r, c, general), row, column);
        return;
    case SheetCell::Kind::Number:
        if (std::isfinite(cell.number)) {
            check(worksheet_write_number(m_sheet, r, c, cell.number, general), row, column);
        } else {
            // A sheet has no infinite numbers: such a value shows as the grid shows it.
            check(worksheet_write_string(m_sheet, r, c, NonFiniteMark, general), row, column);
        }
        return;
    case SheetCell::Kind::Text: {
        bool cut = false;
        // A text that came back cut is counted in m_cutTexts, which writeFile sums over all
        // sheets.
        const std::string_view text = PrepareCellText(cell.text, m_textBuffer, cut);
        m_cutTexts += cut;
        check(worksheet_write_string(m_sheet, r, c, text.data(), general), row, column);
        return;
    }
    case SheetCell::Kind::DateTime:
        break;
    }
    const SheetDateTime& d = cell.date;
    // Date cells count days from 1900; a date outside the sheet's years is written as text.
    if (d.year < 1900 || d.year > 9999) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                      d.hour, d.minute, d.second);
        check(worksheet_write_string(m_sheet, r, c, text, general), row, column);
        return;
    }
    lxw_datetime value{d.year, d.month, d.day, d.hour, d.minute, static_cast<double>(d.second)};
    // A time of exactly 0:00:00 takes the Date form; any hour, minute or second takes DateTime.
    const bool withTime = d.hour || d.minute || d.second;
    check(worksheet_write_datetime(
              m_sheet, r, c, &value,
              m_layout.format(column, withTime ? NumberForm::DateTime : NumberForm::Date)),
          row, column);
}

// Column formats (for the cells never written) and widths: runs of equal columns, then the
// columns after the last distinct one in one run.
void SheetWriter::writeColumns() {
    const auto& widths = m_model.ColumnWidths();
    // Columns are set up to the furthest of the last column with its own format, the last used
    // column and the last column with a stored width.
    const int last = std::max(
        {m_layout.lastDistinctColumn(), m_lastColumn, widths.empty() ? 0 : widths.rbegin()->first});
    // The width is the larger of the fitted and the stored one, and 0 means the default: fitted 12
    // and stored 8 give 12. m_fitted only reaches m_lastColumn, so columns beyond it use the
    // stored width alone.
    auto widthOf = [&](int column) {
        double width = column <= m_lastColumn ? m_fitted[column] : 0;
        if (const auto fitted = widths.find(column); fitted != widths.end())
            width = std::max(width, fitted->second);
        return width > 0 ? width : LXW_DEF_COL_WIDTH;
    };
    // A run with no format and the default width is skipped, so those columns get no column
    // record.
    auto setColumns = [&](int first, int lastOfRun, double width, lxw_format* format) {
        if (format || width != LXW_DEF_COL_WIDTH)
            check(worksheet_set_column(m_sheet, static_cast<lxw_col_t>(first - 1),
                                       static_cast<lxw_col_t>(lastOfRun - 1), width, format),
                  1, first);
    };
    int runStart = 1;
    for (int column = 1; column <= last; ++column) {
        const double width = widthOf(column);
        lxw_format* format = m_layout.columnFormat(column);
        // A run ends at `last` or where the next column differs in width or format. Columns 1–3 at
        // width 10 and column 4 at 20, none formatted, give setColumns(1, 3, 10) and setColumns(4,
        // 4, 20).
        if (column == last || widthOf(column + 1) != width ||
            m_layout.columnFormat(column + 1) != format) {
            setColumns(runStart, column, width, format);
            runStart = column + 1;
        }
    }
    // Every column past `last` is set at once with the format of the final column, since the
    // layout gives those columns no format of their own.
    if (last < SheetMaxColumns)
        setColumns(last + 1, SheetMaxColumns, LXW_DEF_COL_WIDTH,
                   m_layout.columnFormat(SheetMaxColumns));
}

qint64 writeFile(const std::vector<std::unique_ptr<Worksheet>>& sheets, const QString& path,
                 const QString& temporaryFolder, const SheetProgress& progress) {
    FileWorkbook file(path, temporaryFolder);
    FormatCache formats(file.get());
    // The total runs over all sheets, so the progress shown covers the whole workbook and not each
    // sheet.
    qint64 total = 0;
    for (const auto& sheet : sheets)
        total += SheetWriter::lastRow(*sheet);
    ProgressReport report(progress, total);
    // Reports 0 of the total before anything is written, which also lets the callback cancel at
    // once.
    report.report();
    qint64 cut = 0;
    for (const auto& sheet : sheets) {
        lxw_worksheet* written =
            workbook_add_worksheet(file.get(), sheet->Name().toUtf8().constData());
        if (!written)
            throw SpreadsheetError(
                QStringLiteral("无法在文件夹 %1 中建立工作表的临时文件。").arg(temporaryFolder));
        SheetWriter writer(written, *sheet, formats);
        writer.writeRows(SheetWriter::lastRow(*sheet), report);
        writer.writeColumns();
        cut += writer.cutTexts();
    }
    // Reports every row done before close, which can take some time on a large workbook.
    report.report();
    // Close writes the file; if it fails, the exception leaves the partial file to the folder's
    // cleanup.
    if (const lxw_error error = file.close(); error != LXW_NO_ERROR)
        throw SpreadsheetError(
            QStringLiteral("无法写入工作簿文件（磁盘可能已满）：%1").arg(libraryMessage(error)));
    return cut;
}

// The folders of exports that never finished (the program was killed, the computer went off):
// named like ours, not links, and untouched for a day, which no running export is.
void removeLeftoverFolders(const QDir& folder) {
    // Matches only names made from the QTemporaryDir template below: a dot, the fixed prefix and
    // six letters or digits.
    static const QRegularExpression leftover(QStringLiteral("^\\.Varnholt-[A-Za-z0-9]{6}$"));
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    // Symbolic links are left out, so a removal never follows one into another folder.
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (leftover.match(entry.fileName()).hasMatch() && entry.lastModified() < dayAgo)
            QDir(entry.filePath()).removeRecursively();
}

} // namespace

qint64 WriteWorkbookFile(const std::vector<std::unique_ptr<Worksheet>>& sheets, const QString& path,
                         const SheetProgress& progress) {
    // The file and the library's own temporary files are written in a folder of our own beside
    // the target (made with mkdtemp, so nobody else can read or replace anything in it); the
    // finished file is then renamed over the target. Such folders that an export killed on the
    // way left behind are removed first.
    const QFileInfo target(path);
    // Leftovers are removed before this export makes its own folder, so the new one, not a day
    // old, is never among them.
    removeLeftoverFolders(target.absoluteDir());
    // QTemporaryDir replaces XXXXXX with six random characters and removes the folder and all it
    // holds when it goes out of scope, after a throw as well as after the rename has moved the
    // file out.
    QTemporaryDir folder(QDir(target.absolutePath()).filePath(QStringLiteral(".Varnholt-XXXXXX")));
    if (!folder.isValid())
        throw SpreadsheetError(
            QStringLiteral("无法在文件夹 %1 中写入文件。").arg(target.absolutePath()));
    const QString partial = folder.filePath(QStringLiteral("workbook.xlsx"));
    // The library's temporary files go into the same folder, so they are removed with it.
    const qint64 cut = writeFile(sheets, partial, folder.path(), progress);
    // A file replaced keeps its permissions; a new one has those of any new file.
    if (target.exists() && !QFile::setPermissions(partial, target.permissions()))
        throw SpreadsheetError(QStringLiteral("无法设置文件 %1 的权限。").arg(path));
    // The partial file lies in the target's folder and so on the same file system; on POSIX
    // systems rename then replaces an existing target in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) !=
        0)
        throw SpreadsheetError(QStringLiteral("无法把工作簿保存为 %1：%2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // The number of cut texts goes back to the caller.
    return cut;
}
