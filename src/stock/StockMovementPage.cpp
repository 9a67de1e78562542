/*
 * Runs one goods-in or goods-out page. It sets the date range, builds the filter fragment from the
 * two date pickers and the name and model boxes, and lists movements of m_kind through the shared
 * list helpers. It also opens the stock entry dialog for a new or existing movement, setting the
 * dialog's flags before exec().
 */
#include "stock/StockMovementPage.h"

#include "data/Query.h"
#include "stock/StockLists.h"
#include "stock/StockStatements.h"
#include "stock/StoreEditorUnit.h"
#include "widgets/DatePicker.h"

#include <QComboBox>

StockMovementPage::StockMovementPage(MovementKind kind, DatePicker* from, DatePicker* to,
                                     const ProductFilterControls& controls)
    : m_kind(kind), m_from(from), m_to(to), m_controls(controls) {}

void StockMovementPage::Initialize(FetchLane* lane) {
    const QDate today = QDate::currentDate();
    m_from->setDate(QDate(today.year(), today.month(), 1));
    // daysInMonth gives the month's last day; in February of a leap year the range is the 1st to
    // the 29th.
    m_to->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    ClearProductFilters(m_controls);
    // The fragment is built after the pickers are set and the filters cleared, so both the lane
    // and the direct path list the same month.
    const QString fragment = filterFragment();
    if (lane)
        FillList(m_controls, PageStatement(m_controls, MovementList(m_kind, fragment)), *lane);
    else
        List(fragment);
}

void StockMovementPage::InitializeFilters() {
    InitializeProductFilters(m_controls);
}

void StockMovementPage::List(const QString& fragment) {
    RunList(m_controls, PageStatement(m_controls, MovementList(m_kind, fragment)));
}

void StockMovementPage::QueryButtonClick() {
    List(filterFragment());
}

QString StockMovementPage::filterFragment() const {
    return MovementFilterFragment(m_from->date(), m_to->date(), FilterText(m_controls.name),
                                  FilterText(m_controls.model));
}

void StockMovementPage::ModelDropDown() {
    RefillModelList(m_controls);
}

void StockMovementPage::NameDropDown() {
    RefillNameList(m_controls);
}

void StockMovementPage::Relist(std::optional<qint64> select) {
    // Movements are kept by StoreIndex; an empty text means the current movement is kept.
    RelistKeepingRow(m_controls, QStringLiteral("StoreIndex"),
                     select ? QString::number(*select) : QString());
}

bool StockMovementPage::AddMovement(TStoreEditorfrm& editor) {
    editor.EditFlag = false;
    // KindFlag carries the enum's stored value, 0 for goods in and 1 for goods out.
    editor.KindFlag = static_cast<int>(m_kind);
    return editor.exec() == QDialog::Accepted;
}

bool StockMovementPage::EditMovement(TStoreEditorfrm& editor) {
    const Query& query = *m_controls.query;
    // The current row's StoreIndex is read only after this check.
    if (!query.Active() || query.IsEmpty())
        return false;
    editor.EditFlag = true;
    editor.RecordIndex = static_cast<int>(query.AsInteger(QStringLiteral("StoreIndex")));
    // The dialog takes the kind from the stored movement; the page's kind stands only for a
    // movement that is gone by the time the dialog shows it.
    editor.KindFlag = static_cast<int>(m_kind);
    return editor.exec() == QDialog::Accepted;
}
