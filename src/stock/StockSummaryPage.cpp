/*
 * Drives the period summary page through shared product-filter helpers. The two date pickers bound
 * the summary statement. ProductFilterControls carries the filter boxes and the grid's query.
 * Every listing wraps SummaryList in PageStatement and runs it through RunList, or through
 * FillList on a lane.
 */
#include "stock/StockSummaryPage.h"

#include "data/Query.h"
#include "lists/GridColumn.h"
#include "product/ProductStatements.h"
#include "stock/StockLists.h"
#include "stock/StockQuantityColor.h"
#include "widgets/DatePicker.h"

#include <QComboBox>

StockSummaryPage::StockSummaryPage(DatePicker* from, DatePicker* to,
                                   const ProductFilterControls& controls)
    : m_from(from), m_to(to), m_controls(controls) {}

void StockSummaryPage::Initialize(FetchLane* lane) {
    const QDate today = QDate::currentDate();
    // The period runs from the first to the last day of the current month; daysInMonth gives the
    // last day, for example 30 for a 30-day month.
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    ClearProductFilters(m_controls);
    // With a lane, the unfiltered summary is fetched there. Without one, List with an empty
    // fragment lists every product at once.
    if (lane)
        FillList(m_controls, PageStatement(m_controls, SummaryList(m_from->date(), m_to->date())),
                 *lane);
    else
        List(QString());
}

void StockSummaryPage::InitializeFilters() {
    InitializeProductFilters(m_controls);
}

void StockSummaryPage::List(const QString& fragment) {
    RunList(m_controls,
            PageStatement(m_controls, SummaryList(m_from->date(), m_to->date(), fragment)));
}

void StockSummaryPage::QueryButtonClick() {
    // Only the name and model boxes shape the fragment. The dates come from the pickers inside
    // List.
    List(ProductFilterFragment(FilterText(m_controls.name), FilterText(m_controls.model)));
}

void StockSummaryPage::ModelDropDown() {
    RefillModelList(m_controls);
}

void StockSummaryPage::NameDropDown() {
    RefillNameList(m_controls);
}

void StockSummaryPage::Relist() {
    // ProductSerial is the column that finds the current product again after the relisting.
    RelistKeepingRow(m_controls, QStringLiteral("ProductSerial"));
}

void StockSummaryPage::CellColor(const GridColumn& column, int row, QColor& color) const {
    // Only the opening and closing quantity columns are handed to PaintQuantityOnHand. Every other
    // column's colour is left untouched.
    if (column.FieldName == QLatin1String("StoreBeginNumber") ||
        column.FieldName == QLatin1String("StoreEndNumber"))
        PaintQuantityOnHand(*m_controls.query, column, row, color);
}
