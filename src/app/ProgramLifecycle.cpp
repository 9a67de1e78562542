#include "app/ProgramLifecycle.h"

#include "app/SysLoginUnit.h"
#include "data/AutomaticBackup.h"
#include "data/DataError.h"
#include "data/DataFolder.h"
#include "data/EngineConnection.h"
#include "data/ServerChoice.h"
#include "data/ShareDMUnit.h"
#include "ui/MainFromUnit.h"
#include "widgets/DesktopOpener.h"
#include "widgets/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <iostream>

namespace {
const QString AdministratorName = QStringLiteral("管理员");
} // namespace

ProgramLifecycle::ProgramLifecycle(TShareDM& dataModule, ProgramFolders folders,
                                   TSysLoginfrm& login)
    : m_dataModule(dataModule), m_folders(std::move(folders)), m_login(login) {}

QString ProgramLifecycle::databasePath() const {
    return m_folders.databasePath();
}

QString ProgramLifecycle::backupFolder() const {
    return m_folders.backupFolder();
}

void ProgramLifecycle::FormShow(TMainForm& form) {
    // A failing step raises out of here: the guard shows it and the later steps are skipped.
    m_state = State::Degraded;
    form.AdvOfficeStatusBar1->setToolTip(DataLocationText(m_folders));
    try {
        openDatabase(form);
        showHelpOnFirstRun();
    } catch (...) {
        // Nothing may be done without a log-in: the window never becomes usable, and the
        // guard's message is the last thing the program shows.
        endBeforeLogIn(form);
        throw;
    }
    if (!logIn(form))
        return;
    form.setAdministrationVisible(CurrentUserName == AdministratorName);
    form.InitializePages();
    m_state = State::Running;
}

// The server named by the environment or the server file, else the file in the data folder; the
// status bar names the one in use.
void ProgramLifecycle::openDatabase(TMainForm& form) {
    Connection& connection = m_dataModule.ADOConnection1;
    const QString database = ChosenDatabase(m_folders, databasePath());
    if (!IsServerAddress(database))
        PrepareDataFolder(m_folders, DatabasePassword);
    // The path goes to the engine as it is: a folder name may hold ";" or blanks.
    connection.Open(database, DatabasePassword);
    if (connection.OnServer())
        form.AdvOfficeStatusBar1->setToolTip(QStringLiteral("数据库服务器：") +
                                             connection.DatabaseName());
    auto* label =
        new QLabel(QStringLiteral("数据：") + QDir::toNativeSeparators(connection.DatabaseName()),
                   form.AdvOfficeStatusBar1);
    label->setObjectName(QStringLiteral("DatabaseLabel"));
    form.AdvOfficeStatusBar1->addPermanentWidget(label);
    if (connection.OnServer())
        showConnectionState(form);
}

// On a server, whether the connection stands: looked at every two seconds without asking the
// server anything; a connection found lost is made again at the next action.
void ProgramLifecycle::showConnectionState(TMainForm& form) {
    auto* state = new QLabel(form.AdvOfficeStatusBar1);
    state->setObjectName(QStringLiteral("ConnectionLabel"));
    form.AdvOfficeStatusBar1->addPermanentWidget(state);
    const auto update = [this, state] {
        const Connection& connection = m_dataModule.ADOConnection1;
        const bool lost = connection.Connected() && connection.engine().connectionLost();
        state->setText(lost ? QStringLiteral("连接中断，下一次操作时重新连接")
                            : QStringLiteral("已连接"));
        state->setStyleSheet(lost ? QStringLiteral("color: #b00000") : QString());
    };
    update();
    auto* timer = new QTimer(state);
    QObject::connect(timer, &QTimer::timeout, state, update);
    timer->start(2000);
}

void ProgramLifecycle::showHelpOnFirstRun() {
    const QString firstRun = QStringLiteral("FirstRun");
    if (m_dataModule.ReadRemark(firstRun) == QStringLiteral("False"))
        return;
    OpenWithDesktop(m_folders.helpPicturePath());
    m_dataModule.WriteRemark(firstRun, QStringLiteral("False"));
}

bool ProgramLifecycle::logIn(TMainForm& form) {
    if (m_login.exec() == QDialog::Accepted)
        return true;
    endBeforeLogIn(form);
    return false;
}

// Not logged in: the connection is closed and the program ends without the exit question,
// without a backup and without compaction.
void ProgramLifecycle::endBeforeLogIn(TMainForm& form) {
    m_state = State::Ending;
    m_dataModule.ADOConnection1.Close();
    form.hide();
    QCoreApplication::quit();
}

void ProgramLifecycle::FormCloseQuery(TMainForm&, bool& CanClose) {
    if (m_state == State::Ending)
        return;
    CanClose = AskYesCancel(QStringLiteral("信息"), QStringLiteral("确定要退出当前系统吗？"),
                            QMessageBox::Information) == MessageAnswer::Yes;
}

// A file the program did not open (missing, of a newer version, wrongly keyed) is neither backed
// up nor compacted. A file that cannot be compacted simply stays as it was; a backup that fails
// is a message, after which the program ends all the same.
void ProgramLifecycle::FormClose(TMainForm&) {
    if (m_state == State::Ending)
        return;
    m_state = State::Ending;
    try {
        Connection& connection = m_dataModule.ADOConnection1;
        const bool opened = connection.Connected() && !connection.OnServer();
        const bool wrote = connection.RowsWritten() > 0;
        connection.Close();
        if (!opened)
            return;
        QThread::msleep(m_closeWaitMs);
        backUp(wrote);
        CompactDatabase(databasePath(), DatabasePassword);
    } catch (...) {
    }
}

void ProgramLifecycle::backUp(bool wroteThisSession) {
    try {
        AutomaticBackup(databasePath(), DatabasePassword, backupFolder())
            .RunIfDue(m_clock(), wroteThisSession);
    } catch (const DataError& error) {
        const QString message =
            QStringLiteral("退出前的自动备份没有完成：%1\n数据本身没有受到影响。请用“管理”页的"
                           "“备份数据”另行备份。")
                .arg(error.message());
        std::cerr << message.toStdString() << std::endl;
        ShowWarning(message);
    }
}
