/*
 * Draws the footer row of a DataGrid and explains its cells. Every position comes from cellRect,
 * which maps the view's header sections into footer coordinates, so painting, font fitting and
 * tooltips follow the columns as they scroll and resize. shownFont shrinks the grid font one pixel
 * at a time until the footer text fits, and event shows the full text as a tooltip exactly when
 * that shrinking happened.
 */
#include "widgets/GridFooter.h"

#include "widgets/DataGrid.h"
#include "widgets/ScreenColors.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QTableView>
#include <QToolTip>

namespace {

// The text's room in a footer cell: clear of the cell's line on the right.
QRect textRectOf(const QRect& cell) {
    // Example: a cell QRect(100, 0, 60, 20) gives room from x 102 to 156, 55 pixels wide and 19
    // high.
    return cell.adjusted(2, 1, -3, 0);
}

} // namespace

GridFooter::GridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid) {
    // paintEvent fills the whole rectangle itself.
    setAutoFillBackground(false);
}

QString GridFooter::shownText(int column) const {
    return cellRect(column).isEmpty() ? QString() : m_grid->footerText(column);
}

QFont GridFooter::shownFont(int column) const {
    QFont font = DataGrid::textFont();
    const int room = textRectOf(cellRect(column)).width();
    const QString text = m_grid->footerText(column);
    // Stops at 1 pixel even when the text still does not fit, and never loops for an empty text; a
    // hidden column's empty cell gives negative room and so drives the size down to 1.
    while (font.pixelSize() > 1 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

int GridFooter::fittingWidth(int column) const {
    const QString text = m_grid->footerText(column);
    if (text.isEmpty())
        return 0;
    const QRect room = textRectOf(QRect(0, 0, 1000, height()));
    // textRectOf takes 5 pixels of any width (1000 becomes 995), so a text 40 pixels wide at the
    // grid font needs a cell of 45.
    return QFontMetrics(DataGrid::textFont()).horizontalAdvance(text) + 1000 - room.width();
}

bool GridFooter::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    for (int column = 0; column < m_grid->columnCount(); ++column) {
        const QRect cell = cellRect(column);
        if (!cell.contains(help->pos()))
            continue;
        const QString text = m_grid->footerText(column);
        // A tooltip only when the font was shrunk; a text that fits at full size gets none.
        if (shownFont(column).pixelSize() < DataGrid::textFont().pixelSize()) {
            // Passing the cell makes the tooltip close once the mouse leaves that cell.
            QToolTip::showText(help->globalPos(), text, this, cell);
            return true;
        }
        break;
    }
    QToolTip::hideText();
    // Outside any shrunk cell the tooltip is hidden and the event ignored, but still reported as
    // handled.
    event->ignore();
    return true;
}

QRect GridFooter::cellRect(int column) const {
    const QTableView* view = m_grid->view();
    const QHeaderView* header = view->horizontalHeader();
    if (header->isSectionHidden(column))
        return QRect();
    // The viewport's left edge in footer coordinates.
    const int origin = view->viewport()->mapTo(m_grid, QPoint(0, 0)).x() - x();
    return QRect(origin + header->sectionViewportPosition(column), 0, header->sectionSize(column),
                 height());
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(DataGrid::textFont());
    painter.fillRect(rect(), ColorToQColor(clWindow));
    const QTableView* view = m_grid->view();
    const int origin = view->viewport()->mapTo(m_grid, QPoint(0, 0)).x() - x();
    const QColor lineColor(192, 192, 192);
    painter.setPen(lineColor);
    painter.drawLine(0, 0, width(), 0);
    // The part under the row indicator column.
    painter.fillRect(QRect(0, 1, origin, height() - 1), QColor(226, 236, 250));
    // The clip keeps cells scrolled left of origin from painting over that strip.
    painter.setClipRect(QRect(origin, 0, width() - origin, height()));
    for (int column = 0; column < m_grid->columnCount(); ++column) {
        const QRect cell = cellRect(column);
        if (cell.isEmpty() || cell.right() < origin || cell.left() > width())
            continue;
        painter.setPen(lineColor);
        // Each cell draws only its right edge; the line at the top serves all cells.
        painter.drawLine(cell.right(), 1, cell.right(), height());
        painter.setPen(ColorToQColor(m_grid->column(column).FooterColor));
        painter.setFont(shownFont(column));
        painter.drawText(textRectOf(cell), Qt::AlignCenter, shownText(column));
    }
}
