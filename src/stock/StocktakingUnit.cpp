/*
 * A fixed-size dialog in which shelf counts are typed against a count sheet and then recorded.
 * ShowSheet must run first: it sets the cut-off, builds the sheet from the filters, opens its rows
 * on m_sheetRows and hands them to StockCountModel. The grid's edit triggers and the Enter
 * handling let counts be typed row after row. btnOKClick commits any open editor, collects the
 * counts through typedCounts and ParseCount, and passes them to RecordStocktaking. It keeps the
 * number of adjustments in m_recorded. Printing goes through PrintSheet when that function is set.
 */
#include "stock/StocktakingUnit.h"

#include "data/DataError.h"
#include "data/EngineConnection.h"
#include "data/ShareDMUnit.h"
#include "stock/CountSheet.h"
#include "stock/StockCountModel.h"
#include "stock/Stocktaking.h"
#include "widgets/FixedDialog.h"
#include "widgets/GlowButton.h"
#include "widgets/Guard.h"
#include "widgets/MessageBoxes.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace {

// Returns the widget it names, so that creating and naming a control fit in one expression.
template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The dialog's size is fixed, and every control's geometry below is derived from these two values.
constexpr int DialogWidth = 720;
constexpr int DialogHeight = 480;

} // namespace

TStocktakingfrm::TStocktakingfrm(TShareDM& dataModule, QWidget* parent)
    : QDialog(parent), m_dataModule(dataModule), m_sheetRows(&dataModule.ADOConnection1),
      m_model(new StockCountModel(this)) {
    SetUpFixedDialog(*this, QStringLiteral("Stocktakingfrm"), QStringLiteral("盘点"), DialogWidth,
                     DialogHeight);
    buildControls();
}

void TStocktakingfrm::buildControls() {
    lblSheet = named(new QLabel(this), "lblSheet");
    lblSheet->setGeometry(15, 8, DialogWidth - 30, 36);
    lblSheet->setWordWrap(true);

    grdCounts = named(new QTableView(this), "grdCounts");
    // The label takes the top 48 pixels. The grid ends at 418, leaving room for the buttons, which
    // sit at DialogHeight − 50 = 430.
    grdCounts->setGeometry(15, 48, DialogWidth - 30, DialogHeight - 110);
    grdCounts->setModel(m_model);
    grdCounts->setSelectionMode(QAbstractItemView::SingleSelection);
    // A count cell opens for typing at once: moved to, typed into, or clicked while it is the
    // current cell. Qt's own trigger for the click on the current cell waits for the double-click
    // time and then opens the editor anew, dropping the keys typed meanwhile.
    grdCounts->setEditTriggers(QAbstractItemView::CurrentChanged |
                               QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                               QAbstractItemView::EditKeyPressed);
    // A press on the current count cell opens its editor at once. When an editor is already open
    // inside the viewport, the press is left alone so that the text being typed is not discarded.
    connect(grdCounts, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        const QWidget* focus = QApplication::focusWidget();
        const bool editing = focus && grdCounts->viewport()->isAncestorOf(focus);
        if (index.column() == m_model->countColumn() && grdCounts->currentIndex() == index &&
            !editing)
            grdCounts->edit(index);
    });
    grdCounts->verticalHeader()->setDefaultSectionSize(22);
    grdCounts->horizontalHeader()->setHighlightSections(false);

    auto button = [this](const char* name, const QString& text, int x) {
        auto* glow = named(new GlowButton(text, this), name);
        glow->move(x, DialogHeight - 50);
        // Without auto-default, Enter ending a count is not taken as a press of a button.
        glow->setAutoDefault(false);
        return glow;
    };
    btnPrintSheet = button("btnPrintSheet", QStringLiteral("打印盘点表"), 15);
    // The positions assume buttons 105 wide: OK at 720 − 15 − 210 − 15 = 480 and Cancel at 600,
    // with 15 between them.
    btnOK = button("btnOK", QStringLiteral("确定"), DialogWidth - 15 - 2 * 105 - 15);
    btnCancel = button("btnCancel", QStringLiteral("取消"), DialogWidth - 15 - 105);

    // A count ended with Enter goes on to the next product's count, so that a list is counted in
    // from the keyboard alone.
    connect(grdCounts->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                const QModelIndex current = grdCounts->currentIndex();
                // Only a committed edit moves down, and never past the last row. Escape, or
                // leaving the cell otherwise, keeps the current row.
                if (hint == QAbstractItemDelegate::SubmitModelCache &&
                    current.row() + 1 < m_model->rowCount())
                    grdCounts->setCurrentIndex(current.siblingAtRow(current.row() + 1));
            });
    connect(btnPrintSheet, &QPushButton::clicked, this,
            Guarded(this, &TStocktakingfrm::btnPrintSheetClick));
    connect(btnOK, &QPushButton::clicked, this, Guarded(this, &TStocktakingfrm::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this,
            Guarded(this, &TStocktakingfrm::btnCancelClick));
    // Tab runs from the grid to OK, then Cancel, and the print button comes last.
    setTabOrder(grdCounts, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnPrintSheet);
}

void TStocktakingfrm::paintEvent(QPaintEvent*) {
    PaintDialogBackground(*this);
}

void TStocktakingfrm::ShowSheet(const QDate& cutoff, const QString& filters) {
    m_cutoff = cutoff;
    // Recorded adjustments count only for this sheet. A cancelled showing reports none.
    m_recorded = 0;
    m_sheet = CountSheetList(cutoff, filters);
    m_sheetRows.setObjectName(m_sheet.query);
    // The statement text depends on the connection's SQL target.
    OpenSQL(m_sheetRows, m_sheet.statementOn(m_dataModule.ADOConnection1.sqlTarget()));
    m_model->setSheet(&m_sheetRows, m_sheet.columns);
    const std::vector<GridColumn>& columns = m_sheet.columns;
    for (int i = 0; i < int(columns.size()); ++i)
        grdCounts->setColumnWidth(i, columns[i].Width);
    lblSheet->setText(
        QStringLiteral(
            "截止日期 %1，共 %2 种商品。请在“实盘数量”一栏填入清点的数量，空着的商品不调整；"
            "按“确定”后，数量不同的商品记录一条盘点调整（入库或出库）。")
            .arg(QLocale().toString(cutoff, QLocale::ShortFormat))
            .arg(m_model->rowCount()));
    // Because moving the current index is an edit trigger, the first product's count opens for
    // typing straight away.
    grdCounts->setCurrentIndex(m_model->index(0, m_model->countColumn()));
}

void TStocktakingfrm::btnPrintSheetClick() {
    // PrintSheet is a function that may be left unset. In that case printing is refused with a
    // message.
    if (!PrintSheet)
        throw DataError(QStringLiteral("盘点表无法打印：没有打印功能。"));
    PrintSheet(m_sheet, m_sheetRows);
}

std::vector<StockCount> TStocktakingfrm::typedCounts() {
    const ListTable& table = *m_model->table();
    const int key = m_sheetRows.FieldIndex(QStringLiteral("ProductIndex"));
    std::vector<StockCount> typed;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString text = m_model->countText(row);
        // An empty count means the product is not adjusted, so it is left out entirely.
        if (text.isEmpty())
            continue;
        const std::optional<double> counted = ParseCount(text);
        const QString code = table.cellText(row, 0);
        // A count that does not parse stops the whole collection. The cursor goes to that cell,
        // and SilentAbort ends the OK click without recording anything.
        if (!counted) {
            grdCounts->setCurrentIndex(m_model->index(row, m_model->countColumn()));
            ShowWarning(QStringLiteral("第 %1 行（商品编号 %2，%3）的实盘数量“%4”不是数字，"
                                       "请改正后再按“确定”。盘点没有记录。")
                            .arg(row + 1)
                            .arg(code, table.cellText(row, 1), text));
            throw SilentAbort();
        }
        // The product key is read from m_sheetRows at the same row number the model showed, so
        // both must list the rows in one order.
        typed.push_back({m_sheetRows.IntegerAt(row, key), code, *counted});
    }
    return typed;
}

void TStocktakingfrm::btnOKClick() {
    // A count still being typed counts too.
    // (An open cell editor is the focused widget inside the view's viewport.)
    if (QWidget* editor = QApplication::focusWidget();
        editor && grdCounts->viewport()->isAncestorOf(editor))
        emit grdCounts->itemDelegate()->commitData(editor);
    const std::vector<StockCount> typed = typedCounts();
    // Nothing typed keeps the dialog open and calls nothing.
    if (typed.empty()) {
        ShowWarning(QStringLiteral("没有填入任何实盘数量：请在“实盘数量”一栏填入清点的数量。"));
        return;
    }
    const std::vector<StockAdjustment> adjustments =
        RecordStocktaking(m_dataModule.ADOConnection1, m_cutoff, typed);
    // If RecordStocktaking throws, these lines are skipped and the dialog is not accepted.
    m_recorded = int(adjustments.size());
    ShowInformation(
        m_recorded == 0
            ? QStringLiteral("盘点完成：%1 种商品的实盘数量与当前库存一致，没有记录调整。")
                  .arg(typed.size())
            : QStringLiteral("盘点完成：盘点 %1 种商品，记录了 %2 条盘点调整。")
                  .arg(typed.size())
                  .arg(m_recorded));
    accept();
}

void TStocktakingfrm::btnCancelClick() {
    reject();
}
