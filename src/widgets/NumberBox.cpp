#include "widgets/NumberBox.h"

#include "data/DataError.h"
#include "lists/DisplayFormat.h"
#include "platform/Numbers.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>
#include <utility>

namespace {

double roundToCents(double value) {
    return std::round(value * 100.0) / 100.0;
}

} // namespace

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    auto* validator = new QDoubleValidator(this);
    validator->setNotation(QDoubleValidator::StandardNotation);
    setValidator(validator);
    connect(this, &QLineEdit::textEdited, this, &NumberBox::takeTypedText);
}

double NumberBox::valueOrThrow() const {
    if (!m_value)
        throw DataError(invalidTextMessage());
    return *m_value;
}

bool NumberBox::hasInvalidText() const {
    return !m_value && !text().trimmed().isEmpty();
}

QString NumberBox::invalidTextMessage() const {
    bool number = false;
    QLocale().toDouble(text().trimmed(), &number);
    if (number)
        return QStringLiteral("“%1”超出了允许的范围（绝对值须小于 %2）")
            .arg(text(), LargestShopNumberText());
    return QStringLiteral("“%1”不是有效的数值").arg(text());
}

void NumberBox::setValue(double value) {
    m_value = value;
    showValue(hasFocus() && !isReadOnly());
    emit valueChanged();
}

void NumberBox::clearValue() {
    m_value.reset();
    clear();
    emit valueChanged();
}

void NumberBox::setDisplayFormat(const QString& format) {
    m_displayFormat = format;
    showValue(hasFocus() && !isReadOnly());
}

namespace {

// The focus went to another window (a message box) or a popup and comes back to the same box:
// the box is still being edited and keeps its text and cursor.
bool staysInTheBox(const QFocusEvent* event) {
    return event->reason() == Qt::ActiveWindowFocusReason ||
           event->reason() == Qt::PopupFocusReason;
}

} // namespace

void NumberBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (isReadOnly() || staysInTheBox(event))
        return;
    if (!hasInvalidText())
        showValue(true);
    // What is typed replaces the whole text, wherever a click landed: the press that brought
    // the focus selects rather than placing the cursor.
    selectAll();
    m_selectOnPress = event->reason() == Qt::MouseFocusReason;
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_selectOnPress = false;
    if (staysInTheBox(event))
        return;
    if (hasInvalidText()) {
        // Told once the focus has settled, so that no message box opens within a focus change,
        // and only while the box is still left with that text (a save may have refused it and
        // put the focus back already).
        QTimer::singleShot(0, this, [this] {
            if (!hasFocus() && isVisible() && hasInvalidText())
                emit leftWithInvalidText();
        });
        return;
    }
    showValue(false);
}

void NumberBox::mousePressEvent(QMouseEvent* event) {
    if (m_selectOnPress && event->button() == Qt::LeftButton) {
        m_selectOnPress = false;
        m_keepSelection = true;
        selectAll();
        event->accept();
        return;
    }
    m_selectOnPress = false;
    QLineEdit::mousePressEvent(event);
}

void NumberBox::mouseMoveEvent(QMouseEvent* event) {
    if (!m_keepSelection)
        QLineEdit::mouseMoveEvent(event);
}

void NumberBox::mouseReleaseEvent(QMouseEvent* event) {
    if (std::exchange(m_keepSelection, false) && event->button() == Qt::LeftButton)
        return;
    QLineEdit::mouseReleaseEvent(event);
}

void NumberBox::takeTypedText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        m_value.reset();
    } else {
        bool ok = false;
        const double typed = QLocale().toDouble(trimmed, &ok);
        // A number beyond what a shop can have (a barcode typed into the box) is no value: it
        // is refused like any text that is no number.
        if (ok && IsShopNumber(typed))
            m_value = roundToCents(typed);
        else
            m_value.reset();
    }
    emit valueChanged();
}

void NumberBox::showValue(bool editing) {
    if (!m_value) {
        clear();
        return;
    }
    const QLocale locale;
    QString shown;
    if (editing) {
        shown = locale.toString(*m_value, 'f', 2);
        shown.remove(locale.groupSeparator());
    } else {
        shown = FormatFloat(m_displayFormat, *m_value);
    }
    setText(shown);
}
