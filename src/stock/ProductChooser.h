#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class GlowButton;
class QLabel;
class QTableWidget;

// The products that the entry dialog's name, model and unit boxes match, when they are several:
// the operator picks one (a double-click, Enter or "确定" on the highlighted row, the first at
// the start) or none ("取消", Escape). The products are listed by code.
class ProductChooser : public QDialog {
    Q_OBJECT
public:
    // One product: its code, name, model and unit.
    using Product = QStringList;

    ProductChooser(const std::vector<Product>& products, QWidget* parent = nullptr);

    // The code of the product chosen; none after "取消".
    std::optional<QString> chosenCode() const { return m_chosen; }

    QLabel* lblHeading;
    QTableWidget* lstProducts;
    GlowButton* btnOK;     // 确定
    GlowButton* btnCancel; // 取消

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose();

    std::optional<QString> m_chosen;
};
