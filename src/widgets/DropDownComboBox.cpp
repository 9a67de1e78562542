#include "widgets/DropDownComboBox.h"

#include "widgets/TextListModel.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

DropDownComboBox::DropDownComboBox(QWidget* parent)
    : QComboBox(parent), m_list(new TextListModel(this)) {
    setModel(m_list);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    // The size follows the place the layout gives, never the longest of thousands of entries.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* listView = qobject_cast<QListView*>(view()))
        listView->setUniformItemSizes(true);
}

void DropDownComboBox::showPopup() {
    emit dropDown();
    QComboBox::showPopup();
}

void DropDownComboBox::setListCompletion(Qt::MatchFlag filter) {
    auto* completer = new QCompleter(m_list, this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->setFilterMode(filter);
    completer->setMaxVisibleItems(maxVisibleItems());
    setCompleter(completer);
    QAbstractItemView* popup = completer->popup();
    if (auto* listView = qobject_cast<QListView*>(popup))
        listView->setUniformItemSizes(true);
    // A popup window would grab the mouse and the keyboard while it is open, so that the click
    // on another box only closes it and the keys typed next still go to this box. The list is a
    // window that stands over the dialog instead, never active; eventFilter gives it the keys.
    popup->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    // Installed after the completer's own filter, so this one sees the events first.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

bool DropDownComboBox::eventFilter(QObject* watched, QEvent* event) {
    QCompleter* completion = completer();
    QWidget* popup = completion ? completion->popup() : nullptr;
    if (popup && popup->isVisible() && (watched == this || watched == lineEdit())) {
        if (event->type() == QEvent::KeyPress) {
            // As the open list heard every key before: it moves in the list, picks or closes
            // it, and hands the other keys to the edit box; none goes on to the dialog (Escape
            // closes the list, not the dialog).
            QCoreApplication::sendEvent(popup, event);
            event->accept();
            return true;
        }
        // Closed before the focus leaves: the completer keeps an open list's box from hearing
        // that it lost the focus, and the dialog's look-ups wait for that.
        if (event->type() == QEvent::FocusAboutToChange || event->type() == QEvent::FocusOut)
            popup->hide();
    }
    return QComboBox::eventFilter(watched, event);
}
