#pragma once

#include <QLineEdit>
#include <optional>

// An edit box for a number that holds a value or nothing (empty text). A value that the
// operator types is rounded to two decimals; a value set by the program is kept as it is.
// Outside editing the value is shown through the display format; while the box has the focus it
// shows the value plainly ("0.50", never ".50"), and nothing when it holds none; text is centred.
// Entering the box, by the keyboard, the program or a click, selects its whole text, so typing
// replaces it; a second click places the cursor. Leaving it with a text that is no number (a
// sign or a point alone) or a number beyond what a shop can have (see IsShopNumber) keeps that
// text and announces it by leftWithInvalidText().
class NumberBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberBox(QWidget* parent = nullptr);

    std::optional<double> value() const { return m_value; }
    bool hasValue() const { return m_value.has_value(); }
    // The value; throws DataError when the box holds none.
    double valueOrThrow() const;
    void setValue(double value);
    // The box shows a text that is no number; invalidTextMessage() names it.
    bool hasInvalidText() const;
    QString invalidTextMessage() const;
    void clearValue();

    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);

signals:
    // The value changed, by typing or by the program.
    void valueChanged();
    // The operator left the box (for another control of its window) while it held a text that
    // is no number. Sent once the focus has moved, not from within the focus change.
    void leftWithInvalidText();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void takeTypedText(const QString& text);
    void showValue(bool editing);

    std::optional<double> m_value;
    QString m_displayFormat;
    bool m_selectOnPress = false; // focused by this press: it selects instead of placing the cursor
    bool m_keepSelection = false; // until that press's button is released
};
