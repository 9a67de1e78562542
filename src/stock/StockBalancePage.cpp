/*
 * Runs the stock balance page over the shared product filter controls. Each list is a balance
 * statement for the cut-off date, with the name and model fragment and, while the box is checked,
 * the below-minimum fragment. The grid's colours come from the page's query. The quantity column
 * is painted by PaintQuantityOnHand, and row backgrounds and the selected-row band come from the
 * StoreBelowMinimum column. The checkbox may be null, in which case the below-minimum filter never
 * applies.
 */
#include "stock/StockBalancePage.h"

#include "data/Query.h"
#include "product/ProductStatements.h"
#include "stock/StockLists.h"
#include "stock/StockQuantityColor.h"
#include "widgets/DataGrid.h"
#include "widgets/DatePicker.h"
#include "widgets/ScreenColors.h"

#include <QCheckBox>
#include <QComboBox>

// Amber, light enough for the balance's blue and red figures to stay readable on it.
const QColor StockBalancePage::LowStockBackground = QColor(0xFF, 0xCC, 0x5C);

StockBalancePage::StockBalancePage(DatePicker* cutoff, const ProductFilterControls& controls,
                                   QCheckBox* belowMinimum)
    : m_cutoff(cutoff), m_controls(controls), m_belowMinimum(belowMinimum) {}

void StockBalancePage::Initialize(FetchLane* lane) {
    m_cutoff->setDate(QDate::currentDate());
    ClearProductFilters(m_controls);
    if (m_belowMinimum)
        m_belowMinimum->setChecked(false);
    // With a lane the statement uses today and no fragment, matching the picker and the filters
    // just cleared. Otherwise List reads the picker, which was just set to today.
    if (lane)
        FillList(m_controls, PageStatement(m_controls, BalanceList(QDate::currentDate())), *lane);
    else
        List(QString());
}

void StockBalancePage::InitializeFilters() {
    InitializeProductFilters(m_controls);
}

void StockBalancePage::List(const QString& fragment) {
    // Both fragments begin with " and ", so they simply join one after the other.
    RunList(m_controls, PageStatement(m_controls, BalanceList(m_cutoff->date(),
                                                              fragment + belowMinimumFilter())));
}

QString StockBalancePage::belowMinimumFilter() const {
    return m_belowMinimum && m_belowMinimum->isChecked() ? BelowMinimumFragment() : QString();
}

void StockBalancePage::QueryButtonClick() {
    List(ProductFilterFragment(FilterText(m_controls.name), FilterText(m_controls.model)));
}

// Reads only the boxes and the checkbox; no query is run.
QString StockBalancePage::QueryFilters() const {
    return BalanceFilterFragment(m_controls.name->currentText(), m_controls.model->currentText(),
                                 m_belowMinimum && m_belowMinimum->isChecked());
}

void StockBalancePage::ModelDropDown() {
    RefillModelList(m_controls);
}

void StockBalancePage::NameDropDown() {
    RefillNameList(m_controls);
}

void StockBalancePage::Relist() {
    // A balance row is one product, so the row is kept by product code.
    RelistKeepingRow(m_controls, QStringLiteral("ProductSerial"));
}

void StockBalancePage::CellColor(const GridColumn& column, int row, QColor& color) const {
    if (column.FieldName == QLatin1String("StoreBalanceNumber"))
        PaintQuantityOnHand(*m_controls.query, column, row, color);
}

bool StockBalancePage::BelowMinimum(int row) const {
    const Query& query = *m_controls.query;
    const int field = query.FieldIndex(QStringLiteral("StoreBelowMinimum"));
    // The column may be missing, giving -1, and rows not yet fetched count as not low. For
    // example, row 5 with 3 rows ready gives false.
    return field >= 0 && row >= 0 && row < query.RowsReady() && query.IntegerAt(row, field) != 0;
}

std::optional<StockBalancePage::RowMark> StockBalancePage::SelectedRowMark(int row,
                                                                           bool selected) const {
    // Selected and unselected rows are split on `selected`, so a low row gets either this 4-pixel
    // band or the full background, never both.
    if (selected && BelowMinimum(row))
        return RowMark{LowStockBackground, 4};
    return std::nullopt;
}

std::optional<QColor> StockBalancePage::RowBackground(int row, bool selected) const {
    if (!selected && BelowMinimum(row))
        return LowStockBackground;
    return std::nullopt;
}
