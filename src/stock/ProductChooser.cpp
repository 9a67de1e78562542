/*
 * Lets the operator pick one product from several in a fixed-size dialog. It shows a heading with
 * the count, a read-only four-column table filled from the given products, and OK and Cancel
 * buttons. A double-click, activating a row, or OK all lead to choose(). choose() records the
 * first-column code of the selected row and accepts the dialog. Cancel only rejects, so
 * chosenCode() stays empty.
 */
#include "stock/ProductChooser.h"

#include "widgets/FixedDialog.h"
#include "widgets/GlowButton.h"
#include "widgets/Guard.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace {

// The heading, table and buttons are all placed from these two sizes, with 15-pixel side margins.
constexpr int DialogWidth = 520;
constexpr int DialogHeight = 300;

} // namespace

ProductChooser::ProductChooser(const std::vector<Product>& products, QWidget* parent)
    : QDialog(parent) {
    SetUpFixedDialog(*this, QStringLiteral("ProductChooser"), QStringLiteral("选择商品"),
                     DialogWidth, DialogHeight);

    lblHeading = new QLabel(QStringLiteral("有 %1 种商品与输入的名称、型号和单位相符，请选择一种：")
                                .arg(products.size()),
                            this);
    lblHeading->setObjectName("lblHeading");
    lblHeading->setGeometry(15, 8, DialogWidth - 30, 24);

    lstProducts = new QTableWidget(int(products.size()), 4, this);
    lstProducts->setObjectName("lstProducts");
    lstProducts->setGeometry(15, 36, DialogWidth - 30, DialogHeight - 100);
    lstProducts->setHorizontalHeaderLabels({QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                            QStringLiteral("商品型号"), QStringLiteral("单位")});
    lstProducts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstProducts->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstProducts->setSelectionMode(QAbstractItemView::SingleSelection);
    lstProducts->verticalHeader()->setDefaultSectionSize(22);
    lstProducts->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < int(products.size()); ++row) {
        for (int column = 0; column < 4; ++column) {
            // QList::value gives an empty string for a missing index, so a product with fewer than
            // four fields shows blank cells instead of failing.
            auto* item = new QTableWidgetItem(products[row].value(column));
            item->setTextAlignment(Qt::AlignCenter);
            lstProducts->setItem(row, column, item);
        }
    }
    lstProducts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The three fixed widths add up to 370 pixels, and the stretched unit column takes the rest.
    // Because the columns fit, the horizontal scroll bar can stay off.
    lstProducts->setColumnWidth(0, 110);
    lstProducts->setColumnWidth(1, 150);
    lstProducts->setColumnWidth(2, 110);

    btnOK = new GlowButton(QStringLiteral("确定"), this);
    btnOK->setObjectName("btnOK");
    // OK sits one button width and a 15-pixel gap to the left of Cancel, whose right edge keeps
    // the 15-pixel margin.
    btnOK->move(DialogWidth - 15 - 2 * GlowButton::DefaultWidth - 15, DialogHeight - 52);
    btnCancel = new GlowButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->move(DialogWidth - 15 - GlowButton::DefaultWidth, DialogHeight - 52);
    // Neither button becomes the default when it gains focus.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    // Enter or OK then chooses the first product straight away; with no products nothing is
    // selected.
    lstProducts->selectRow(0);
    connect(lstProducts, &QTableWidget::cellDoubleClicked, this,
            [this] { RunGuarded([this] { choose(); }); });
    connect(lstProducts, &QTableWidget::activated, this,
            [this] { RunGuarded([this] { choose(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { choose(); }); });
    // Cancel never sets m_chosen.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    lstProducts->setFocus();
}

// With no row highlighted "确定" does nothing: the operator picks one or cancels.
void ProductChooser::choose() {
    const QList<QTableWidgetItem*> selected = lstProducts->selectedItems();
    if (selected.isEmpty())
        return;
    // Rows are selected whole, so any selected cell gives the row, and the code is always read
    // from column 0.
    m_chosen = lstProducts->item(selected.first()->row(), 0)->text();
    accept();
}

void ProductChooser::paintEvent(QPaintEvent*) {
    PaintDialogBackground(*this);
}
