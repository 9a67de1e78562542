/*
 * Gives a dialog its fixed frame, title and font, and paints its vertical gradient from the
 * BlueScheme colours; PaintDialogBackground needs a paint event of the dialog, where a QPainter on
 * it may be opened.
 */
#include "widgets/FixedDialog.h"

#include "widgets/BlueScheme.h"

#include <QDialog>
#include <QLinearGradient>
#include <QPainter>

void SetUpFixedDialog(QDialog& dialog, const QString& name, const QString& caption, int width,
                      int height) {
    dialog.setObjectName(name);
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(width, height);
    QFont font(BlueScheme::fontFamily());
    // A pixel size, not a point size, keeps the text height the same on every screen resolution
    // setting.
    font.setPixelSize(12);
    dialog.setFont(font);
}

void PaintDialogBackground(QWidget& dialog) {
    QPainter painter(&dialog);
    QLinearGradient gradient(0, 0, 0, dialog.height());
    gradient.setColorAt(0, BlueScheme::panelTop());
    gradient.setColorAt(1, BlueScheme::panelBottom());
    painter.fillRect(dialog.rect(), gradient);
}
