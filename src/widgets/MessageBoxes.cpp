/*
 * Shows the program's warning, information and yes-or-other question boxes, and lets tests run
 * them without windows. Each call first records the box in one process-wide MessageState; in
 * scripted mode nothing is shown, questions take the next queued answer, and whileShown runs with
 * each record. clearShown empties both the records and the answer queue, so a test clears before
 * queuing the answers of its next case.
 */
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QPushButton>
#include <QQueue>

namespace {

struct MessageState {
    // When true, no box is shown and questions are answered from answers.
    bool scripted = false;
    QQueue<MessageAnswer> answers;
    QList<MessageBoxes::Shown> shown;
    // Called for each recorded box, but only while scripted.
    std::function<void(const MessageBoxes::Shown&)> whileShown;
};

MessageState& state() {
    // Created on first use and kept for the life of the process.
    static MessageState instance;
    return instance;
}

const QString warningCaption = QStringLiteral("警告");
const QString informationCaption = QStringLiteral("信息");

// The icon that goes with a caption, so that a box never says "警告" beside another sign.
QMessageBox::Icon iconOfCaption(const QString& caption, QMessageBox::Icon asked) {
    // The caption wins over the asked icon: a question with the warning caption shows the warning
    // icon.
    if (caption == warningCaption)
        return QMessageBox::Warning;
    if (caption == informationCaption)
        return QMessageBox::Information;
    return asked;
}

QMessageBox::Icon record(const QString& caption, const QString& text, QMessageBox::Icon asked,
                         MessageAnswer defaultAnswer = MessageAnswer::Yes) {
    const QMessageBox::Icon icon = iconOfCaption(caption, asked);
    state().shown.append({caption, text, icon, defaultAnswer});
    // whileShown runs before a scripted question takes its answer.
    if (state().scripted && state().whileShown)
        state().whileShown(state().shown.last());
    return icon;
}

void showNotice(const QString& caption, const QString& text, QMessageBox::Icon asked) {
    const QMessageBox::Icon icon = record(caption, text, asked);
    if (state().scripted)
        return;
    // The active window may be null; the box then has no parent.
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // Escape and the close box press the same single button.
    box.setEscapeButton(ok);
    box.exec();
}

// A question with "是" and a second button that closing the box also answers; `defaultAnswer`
// is the button Enter presses.
MessageAnswer ask(const QString& caption, const QString& text, QMessageBox::Icon asked,
                  const QString& otherText, MessageAnswer other, MessageAnswer defaultAnswer) {
    const QMessageBox::Icon icon = record(caption, text, asked, defaultAnswer);
    if (state().scripted)
        return state().answers.isEmpty() ? other : state().answers.dequeue();
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(otherText, QMessageBox::RejectRole);
    box.setDefaultButton(defaultAnswer == MessageAnswer::Yes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    // Escape, the close box and the second button all give `other`.
    return box.clickedButton() == yes ? MessageAnswer::Yes : other;
}

} // namespace

void ShowWarning(const QString& text) {
    showNotice(warningCaption, text, QMessageBox::Warning);
}

void ShowInformation(const QString& text) {
    showNotice(informationCaption, text, QMessageBox::Information);
}

void ShowError(const QString& text) {
    // Shown exactly as a warning: same caption and icon.
    showNotice(warningCaption, text, QMessageBox::Warning);
}

MessageAnswer AskYesCancel(const QString& caption, const QString& text, QMessageBox::Icon asked,
                           MessageAnswer defaultAnswer) {
    return ask(caption, text, asked, QStringLiteral("取消"), MessageAnswer::Cancel, defaultAnswer);
}

MessageAnswer AskYesNo(const QString& caption, const QString& text, QMessageBox::Icon asked) {
    // Enter presses No in this question.
    return ask(caption, text, asked, QStringLiteral("否"), MessageAnswer::No, MessageAnswer::No);
}

namespace MessageBoxes {

void setScripted(bool scripted) {
    state().scripted = scripted;
}

bool isScripted() {
    return state().scripted;
}

void setWhileShown(std::function<void(const Shown&)> action) {
    state().whileShown = std::move(action);
}

void setNextAnswer(MessageAnswer answer) {
    state().answers.enqueue(answer);
}

QList<Shown> shown() {
    // The caller gets its own list, which later boxes do not change.
    return state().shown;
}

void clearShown() {
    // The queued answers go too, so leftovers from one case cannot answer the next.
    state().shown.clear();
    state().answers.clear();
}

} // namespace MessageBoxes
