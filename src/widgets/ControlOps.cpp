/*
 * Helpers that fill, enable, read, check and clear the program's input widgets. FillComboBox runs
 * a statement on a shared Query and copies one column into a combo box, using the TextListModel
 * path when the box is backed by one; FillDistinctCombo only builds that statement. RequireText
 * and RefuseInput form the input-check path: a refusal warns, puts focus and selection on the
 * control and throws SilentAbort so the caller's handler stops. ControlText, selectAllText and
 * ClearInputs choose their action by the widget's concrete class through qobject_cast.
 */
#include "widgets/ControlOps.h"

#include "data/DataError.h"
#include "data/Query.h"
#include "data/ShareDMUnit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NumberBox.h"
#include "widgets/ScreenColors.h"
#include "widgets/TextListModel.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

void FillComboBox(Query& query, QComboBox* combo, const QString& sql, const QString& column,
                  bool clear, const QString& firstItem) {
    // Both steps are needed on an editable box: clear drops the entries, and setEditText also
    // empties the typed text.
    if (clear) {
        combo->clear();
        combo->setEditText(QString());
    }
    // Added before the statement runs, so the first item stays on top and is never sorted in with
    // the values.
    if (!firstItem.isEmpty())
        combo->addItem(firstItem);
    OpenSQL(query, sql);
    const int field = query.FieldIndex(column);
    // When this throws, the box keeps whatever clearing and the first item already did to it.
    if (field < 0)
        throw DataError(QStringLiteral("数据集中没有字段 %1。").arg(column));
    // The values come in the order a title click gives a grid's column, through the same
    // in-memory sort: one collation for every list the user reads.
    query.SetSort(column);
    // A TextListModel gets the row count and a per-row reader instead of a built QStringList; any
    // other model goes through addItems.
    if (auto* list = qobject_cast<TextListModel*>(combo->model())) {
        list->appendTexts(query.RecordCount(), [&](int row) { return query.TextAt(row, field); });
    } else if (query.RecordCount() > 0) {
        QStringList values;
        values.reserve(query.RecordCount());
        for (int row = 0; row < query.RecordCount(); ++row)
            values.append(query.TextAt(row, field));
        combo->addItems(values);
    }
    // Entry 0 is the first item when one was given, otherwise the first sorted value; an empty box
    // keeps index -1.
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void FillDistinctCombo(Query& query, QComboBox* combo, const QString& table, const QString& column,
                       const QString& fragment, bool clear, const QString& firstItem) {
    FillComboBox(query, combo, DistinctStatement(table, column, fragment), column, clear,
                 firstItem);
}

void SetControlsEnabled(const QList<QWidget*>& controls, bool enabled) {
    // Both colours are chosen once, outside the loop, from the enabled flag.
    const QColor labelText = ColorToQColor(enabled ? clWindowText : clGrayText);
    const QColor background = ColorToQColor(enabled ? clWindow : clBtnFace);
    for (QWidget* control : controls) {
        // Null entries in the list are skipped, so callers may pass controls that are not created.
        if (!control)
            continue;
        QPalette palette = control->palette();
        if (qobject_cast<QLabel*>(control)) {
            palette.setColor(QPalette::WindowText, labelText);
            control->setPalette(palette);
        } else if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
                   qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QTextEdit*>(control) ||
                   qobject_cast<QPlainTextEdit*>(control)) {
            palette.setColor(QPalette::Base, background); // in every colour group
            control->setPalette(palette);
        }
        // Widgets that are neither labels nor input controls keep their palette and only change
        // their enabled state.
        control->setEnabled(enabled);
    }
}

QString ControlText(const QWidget* control) {
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    // For a spin box this is the displayed text, prefix and suffix included.
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* text = qobject_cast<const QTextEdit*>(control))
        return text->toPlainText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    return QString();
}

namespace {

void selectAllText(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->selectAll();
}

} // namespace

void RequireText(QWidget* control, const QString& message) {
    const auto* number = qobject_cast<const NumberBox*>(control);
    // A number box is judged by hasValue alone; any other control passes when its text is not
    // empty, so a text of blanks passes.
    if (number ? number->hasValue() : !ControlText(control).isEmpty())
        return;
    RefuseInput(control,
                number && number->hasInvalidText() ? number->invalidTextMessage() : message);
}

void RefuseInput(QWidget* control, const QString& message) {
    // The warning runs first; only after it returns does the control get the focus and selection,
    // then the throw ends the handler. In scripted mode ShowWarning returns at once, so the same
    // order holds in tests.
    ShowWarning(message);
    control->setFocus(Qt::OtherFocusReason);
    selectAllText(control);
    throw SilentAbort();
}

namespace {

// The edit box inside a combo box or a date picker belongs to that control.
bool isPartOfAnotherControl(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    // The line edit inside a combo box or spin box has that control as its parent widget.
    return qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent);
}

} // namespace

void ClearInputs(QWidget* window) {
    // findChildren searches all descendants, so the line edits inside combos and spin boxes are
    // found too; isPartOfAnotherControl keeps them from being cleared directly.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // A combo box that is not editable keeps its selection.
            if (!combo->isEditable())
                continue;
            if (combo->count() > 0)
                combo->setCurrentIndex(-1);
            else
                combo->clearEditText();
        } else if (auto* number = qobject_cast<NumberBox*>(control)) {
            // Tested before QLineEdit so that a number box is reset through setValue(0), never
            // through clear().
            number->setValue(0);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            if (!isPartOfAnotherControl(edit))
                edit->clear();
        } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
            text->clear();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
            plain->clear();
        }
    }
}
