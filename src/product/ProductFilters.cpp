/*
 * Helpers for pages that list filtered product rows. The name and model boxes are filled from the
 * catalogue through listQuery, and what a clerk typed is kept across refills. The page's list runs
 * on query, and the grid footer shows its row count. The model list reads the name box's current
 * text, so InitializeProductFilters fills the names, restores the typed name and only then fills
 * the models. RelistKeepingRow builds on RelistPage, which reruns through RunList; FillList fills
 * in the background and writes the count when the fill finishes.
 */
#include "product/ProductFilters.h"

#include "data/Connection.h"
#include "data/Query.h"
#include "data/ShareDMUnit.h"
#include "lists/ListDefinition.h"
#include "lists/ListTable.h"
#include "product/ProductStatements.h"
#include "widgets/ControlOps.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// Puts back what a box showed before it was filled again: the same entry, or the text typed.
void RestoreText(QComboBox* combo, const QString& shown) {
    // An exact, case-sensitive match, so that a typed "abc" never selects an entry "ABC"; without
    // a match the typed text is put back as edit text.
    const int entry = combo->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        combo->setCurrentIndex(entry);
    else
        combo->setEditText(shown);
}

} // namespace

void ClearProductFilters(const ProductFilterControls& controls) {
    controls.name->clear();
    controls.model->clear();
}

// The boxes are filled a moment after the window opens: what a clerk typed meanwhile stays; a
// box still empty shows the first entry (the whole list).
void InitializeProductFilters(const ProductFilterControls& controls) {
    // Read before filling, since FillDistinctCombo replaces each list; an empty text is not
    // restored, so the box keeps its first entry, AllItems.
    const QString typedName = controls.name->currentText();
    const QString typedModel = controls.model->currentText();
    FillDistinctCombo(*controls.listQuery, controls.name, QStringLiteral("Product"),
                      QStringLiteral("ProductName"), QString(), true, AllItems);
    if (!typedName.isEmpty())
        RestoreText(controls.name, typedName);
    // The models are filled after the name is restored, because ModelListFragment reads the name
    // box's current text.
    RefillModelList(controls);
    if (!typedModel.isEmpty())
        RestoreText(controls.model, typedModel);
}

void RefillNameList(const ProductFilterControls& controls) {
    const QString typed = controls.name->currentText();
    FillDistinctCombo(*controls.listQuery, controls.name, QStringLiteral("Product"),
                      QStringLiteral("ProductName"), QString(), true, AllItems);
    RestoreText(controls.name, typed);
}

void RefillModelList(const ProductFilterControls& controls) {
    FillDistinctCombo(*controls.listQuery, controls.model, QStringLiteral("Product"),
                      QStringLiteral("ProductType"),
                      ModelListFragment(controls.name->currentText()), true, AllItems);
}

QString PageStatement(const ProductFilterControls& controls, const ListDefinition& list) {
    const Connection* connection = controls.query->connection();
    return list.statementOn(connection ? connection->sqlTarget() : SqlTarget::File);
}

void FillList(const ProductFilterControls& controls, const QString& statement, FetchLane& lane) {
    Query& query = *controls.query;
    DataGrid* grid = controls.grid;
    query.SQL() = QStringList{statement};
    query.OpenInBackground(lane);
    grid->setFooterText(0, QStringLiteral("正在统计…"));
    // Single-shot, with the grid as context: only this fill's end writes the final count from
    // RowsReady.
    QObject::connect(
        &query, &Query::fillFinished, grid,
        [grid, &query] { grid->setFooterText(0, RowCountText(query.RowsReady())); },
        Qt::SingleShotConnection);
}

void RelistPage(const ProductFilterControls& controls) {
    Query& query = *controls.query;
    if (!query.Active() || query.SQL().isEmpty())
        return;
    // The last statement and order are taken before RunList reopens the query; the order is set
    // again only when there was one.
    const QString statement = query.SQL().first();
    const QString order = query.Sort();
    RunList(controls, statement);
    if (!order.isEmpty())
        query.SetSort(order);
}

namespace {

// The text of the current row's `keyField`; empty without a current row.
QString currentKey(const Query& query, const QString& keyField) {
    // RecNo below 1 means there is no current row.
    if (!query.Active() || query.IsEmpty() || query.RecNo() < 1 || !query.HasField(keyField))
        return QString();
    return query.AsString(keyField);
}

// The row (0-based) whose cell in `field` reads `key`, a whole number or a text, compared as
// the cells are held, without a copy per row; none when no row does.
std::optional<int> rowOf(const Query& query, int field, const QString& key) {
    // The key is tried both ways: "42" matches an Integer cell 42 or a Text cell "42", while "abc"
    // matches only a Text cell. Text is compared as UTF-8, with no QString per row.
    bool isNumber = false;
    const qint64 number = key.toLongLong(&isNumber);
    const QByteArray text = key.toUtf8();
    const std::string_view textView(text.constData(), std::size_t(text.size()));
    for (int row = 0; row < query.RecordCount(); ++row) {
        const CellValue cell = query.CellAt(row, field);
        if ((cell.kind == CellValue::Kind::Integer && isNumber && cell.integer == number) ||
            (cell.kind == CellValue::Kind::Text && cell.text == textView))
            return row;
    }
    return std::nullopt;
}

} // namespace

void RelistKeepingRow(const ProductFilterControls& controls, const QString& keyField,
                      const QString& key) {
    Query& query = *controls.query;
    if (!query.Active() || query.SQL().isEmpty())
        return;
    // The key and the 0-based position are taken before the rerun moves the cursor.
    const QString kept = key.isEmpty() ? currentKey(query, keyField) : key;
    const int position = query.RecNo() - 1;
    RelistPage(controls);
    const int rows = query.RecordCount();
    // With no rows, the clamp below would have an upper bound of -1.
    if (rows == 0)
        return;
    const int field = query.FieldIndex(keyField);
    const std::optional<int> found =
        field >= 0 && !kept.isEmpty() ? rowOf(query, field, kept) : std::nullopt;
    // Example: row 10 was current (position 9), its key is gone and 5 rows remain, so the clamp
    // gives 4 and RecNo becomes 5, the last row.
    query.SetRecNo(found.value_or(std::clamp(position, 0, rows - 1)) + 1);
}

QString FilterText(const QComboBox* box) {
    const QString text = box->currentText();
    // A box emptied after filling still has entries, so it returns its empty text unchanged.
    return text.isEmpty() && box->count() == 0 ? AllItems : text;
}

void RunList(const ProductFilterControls& controls, const QString& statement) {
    OpenSQL(*controls.query, statement);
    controls.grid->setFooterText(0, RowCountText(controls.query->RecordCount()));
}
