// Start-up, log-in and exit against a temporary program directory.
#include "TestSupport.h"
#include "app/ProgramLifecycle.h"
#include "app/SysLoginUnit.h"
#include "data/CipherFile.h"
#include "data/DataError.h"
#include "data/EngineConnection.h"
#include "data/ProgramFolders.h"
#include "data/Schema.h"
#include "data/ServerEngine.h"
#include "data/ShareDMUnit.h"
#include "ui/MainFromUnit.h"
#include "widgets/DesktopOpener.h"
#include "widgets/MessageBoxes.h"
#include "widgets/OfficePager.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>
#include <optional>

namespace {

// Sets up the directory's database before the program starts.
void prepare(const QString& databasePath, const QStringList& statements) {
    // Each statement runs in order on one connection. The handle is released when the function
    // returns, before any Program is built on the same directory.
    AttachedDatabase db(databasePath);
    for (const QString& sql : statements)
        db.connection().Execute(sql);
}

// Tests log in as this user with an empty password and expect the program to run. It is also the
// only user that sees five pager tabs.
const QString Admin = QStringLiteral("管理员");
// The dialog's label shows this text when the chosen user's stored password is empty or null, or
// when the user table is empty.
const QString NoticeText = QStringLiteral("当前用户密码为空，请用管理员身份登录进行设置。");
const QString WrongPassword = QStringLiteral("密码不正确,请重新输入");

// One run of the program on its folders (a program directory holds them all): data module,
// windows and life cycle.
struct Program {
    // Members are built in declaration order, so dm exists before form and login use it, and login
    // exists before lifecycle takes it.
    explicit Program(const ProgramFolders& folders)
        : form(dm, folders.resources), login(dm, &form), lifecycle(dm, folders, login) {
        lifecycle.setCloseWaitMs(0);
        // The lifecycle is declared after the form, so it cannot be passed to the form's
        // constructor and is attached here.
        form.setLifecycle(&lifecycle);
    }
    // Starts up; while the log-in dialog is open, `atLogin` acts on it.
    void start(const std::function<void(TSysLoginfrm&)>& atLogin) {
        // Reset so that a value from an earlier start on the same Program does not carry over.
        loginShown = false;
        // A zero-delay timer fires only once an event loop runs. That is either a loop inside
        // FormShow while the log-in dialog is open, or the processEvents call below. loginShown
        // records whether the dialog was visible at that moment, and atLogin runs only if it was.
        QTimer::singleShot(0, &login, [this, atLogin] {
            loginShown = login.isVisible();
            if (loginShown)
                atLogin(login);
        });
        form.FormShow();
        // Lets the timer fire even when FormShow never opened the dialog. In that case atLogin is
        // skipped and loginShown stays false, as failureBeforeLoginEndsTheProgram expects.
        QCoreApplication::processEvents();
    }
    void logInAs(const QString& name, const QString& password) {
        // The lambda captures name and password by reference; it runs inside start, before this
        // method returns.
        start([&](TSysLoginfrm& dialog) {
            dialog.cbxName->setCurrentText(name);
            dialog.cbxSerial->setText(password);
            // Read back after typing so that tests can check the masking: passwordsMatchExactly
            // expects one '*' for each typed character.
            shownPassword = dialog.cbxSerial->displayText();
            // The first button attempts the log-in. If the dialog is still visible afterwards, as
            // after a wrong password, the second button is pressed too.
            dialog.AdvGlowButton1Click();
            if (dialog.isVisible())
                dialog.AdvGlowButton2Click();
        });
    }
    TShareDM dm;
    TMainForm form;
    TSysLoginfrm login;
    ProgramLifecycle lifecycle;
    bool loginShown = false;
    QString shownPassword; // what the password box showed of the typed password
};

} // namespace

// opened collects every path handed to the desktop opener, so tests can check which files the
// program asked to open.
class TestStartup : public QObject {
    Q_OBJECT

    QStringList opened;

private slots:
    void init() {
        // With scripted boxes, each message is recorded, and any question is answered from
        // setNextAnswer rather than waiting for a user.
        MessageBoxes::setScripted(true);
        MessageBoxes::clearShown();
        opened.clear();
        // The opener is replaced by a recorder that reports success for every path.
        SetDesktopOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        // The logged-in user name is global, so a log-in from an earlier test would otherwise
        // satisfy the checks.
        CurrentUserName.clear();
    }
    // An empty function is installed in place of the recording opener.
    void cleanup() { SetDesktopOpener({}); }

    // Only the exact text "False" suppresses the help. A missing row, lower case, "True" and an
    // empty value all show it.
    void helpIsShownUntilFirstRunIsFalse_data() {
        // "-" marks the no-row case, because the empty string is itself a tested value.
        QTest::addColumn<QString>("stored"); // "-": no row
        QTest::addColumn<bool>("shown");
        QTest::newRow("no row") << "-" << true;
        QTest::newRow("lower case") << "false" << true;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("False") << "False" << false;
    }
    void helpIsShownUntilFirstRunIsFalse() {
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        TestProgramDir dir;
        if (stored != "-")
            prepare(dir.databasePath(),
                    {"insert into Remarks (RemarksName,RemarksValue) values ('FirstRun','" +
                     stored + "')"});
        // Two runs share one directory, so the help is opened at most once in total. For "no row",
        // run one opens Qhelp.jpg and stores False; run two reads False and opens nothing.
        for (int run = 0; run < 2; ++run) {
            Program program(dir.path());
            program.logInAs(Admin, "");
            QCOMPARE(program.lifecycle.state(), ProgramLifecycle::State::Running);
        }
        QCOMPARE(opened, shown ? QStringList{dir.path() + "Qhelp.jpg"} : QStringList());
        // Every case ends with exactly one FirstRun row holding "False", including rows that
        // started as "False".
        AttachedDatabase db(dir.databasePath());
        QCOMPARE(db.column("select RemarksValue from Remarks where RemarksName='FirstRun'"),
                 QStringList("False"));
    }

    // The stored name and password hold quotes and a space, which are doubled in the SQL below.
    // The match is exact: letter case and leading or trailing blanks reject. For the
    // administrator's empty password, any typed text rejects.
    void passwordsMatchExactly_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("empty admin, empty box") << Admin << "" << true;
        QTest::newRow("empty admin, text typed") << Admin << "x" << false;
        QTest::newRow("exact") << "O'Neil"
                               << "Pa'ss w" << true;
        QTest::newRow("letter case") << "O'Neil"
                                     << "pa'ss w" << false;
        QTest::newRow("leading blank") << "O'Neil"
                                       << " Pa'ss w" << false;
        QTest::newRow("trailing blank") << "O'Neil"
                                        << "Pa'ss w " << false;
    }
    void passwordsMatchExactly() {
        QFETCH(QString, user);
        QFETCH(QString, typed);
        QFETCH(bool, admitted);
        TestProgramDir dir;
        prepare(dir.databasePath(),
                {"insert into Power (PowerName,PowerKey) values ('O''Neil','Pa''ss w')"});
        Program program(dir.path());
        program.logInAs(user, typed);
        QVERIFY(program.loginShown);
        QCOMPARE(program.shownPassword, QString(typed.size(), '*'));
        // CurrentUserName is set only on admission and otherwise stays as init left it.
        QCOMPARE(CurrentUserName, admitted ? user : QString());
        const auto shown = MessageBoxes::shown();
        // A rejected log-in shows exactly one message, and an admitted one shows none.
        QCOMPARE(shown.size(), admitted ? 0 : 1);
        if (!admitted)
            QCOMPARE(shown.first().text, WrongPassword);
    }

    void noticeFollowsTheChosenUser() {
        TestProgramDir dir;
        prepare(dir.databasePath(),
                {"insert into Power (PowerName,PowerKey) values ('甲','1'),('乙',null)"});
        Program program(dir.path());
        QMap<QString, QString> noticeOf;
        program.start([&](TSysLoginfrm& dialog) {
            // If the box starts at index 0, walking from the last index down makes every step a
            // real change of selection, including the final one.
            for (int i = dialog.cbxName->count() - 1; i >= 0; --i) {
                dialog.cbxName->setCurrentIndex(i);
                noticeOf[dialog.cbxName->currentText()] = dialog.lbl3->text();
            }
            // Closes the dialog so that start can return.
            dialog.AdvGlowButton2Click();
        });
        const QMap<QString, QString> expected{{Admin, NoticeText}, {"甲", ""}, {"乙", NoticeText}};
        QCOMPARE(noticeOf, expected);
    }

    void emptyUserTableAdmitsAnEmptyName() {
        TestProgramDir dir;
        // With no users at all, the dialog still opens. The first button admits an empty name,
        // which gets the four tabs of a non-administrator.
        prepare(dir.databasePath(), {"delete from Power"});
        Program program(dir.path());
        QString notice;
        program.start([&](TSysLoginfrm& dialog) {
            notice = dialog.lbl3->text();
            dialog.AdvGlowButton1Click();
        });
        QCOMPARE(notice, NoticeText);
        QCOMPARE(program.lifecycle.state(), ProgramLifecycle::State::Running);
        QCOMPARE(CurrentUserName, QString());
        QCOMPARE(program.form.AdvOfficePager1->visibleTabCount(), 4);
    }

    void administratorAloneSeesAllFiveTabs_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("tabs");
        QTest::newRow("administrator") << Admin << 5;
        QTest::newRow("operator") << "操作员" << 4;
    }
    // An operator with an empty password is admitted but sees one tab fewer. Both users start on
    // the pager's first page.
    void administratorAloneSeesAllFiveTabs() {
        QFETCH(QString, user);
        QFETCH(int, tabs);
        TestProgramDir dir;
        prepare(dir.databasePath(),
                {"insert into Power (PowerName,PowerKey) values ('操作员','')"});
        Program program(dir.path());
        program.logInAs(user, "");
        QCOMPARE(program.form.AdvOfficePager1->visibleTabCount(), tabs);
        QCOMPARE(program.form.AdvOfficePager1->currentIndex(), 0);
    }

    void cancelledLoginEndsWithoutQuestionOrCompaction() {
        TestProgramDir dir;
        // An unchanged inode after the run shows that the database file was not replaced by a new
        // file.
        const ino_t before = inodeOf(dir.databasePath());
        Program program(dir.path());
        // Rejecting the dialog puts the lifecycle into Ending. Closing the form then succeeds
        // without asking anything.
        program.start([](TSysLoginfrm& dialog) { dialog.reject(); });
        QCOMPARE(program.lifecycle.state(), ProgramLifecycle::State::Ending);
        QVERIFY(program.form.close());
        QCOMPARE(MessageBoxes::shown().size(), 0);
        QCOMPARE(inodeOf(dir.databasePath()), before);
    }

    void exitAsksAndCompactsOnYes() {
        FILE_ONLY("the compaction at exit");
        TestProgramDir dir;
        {
            AttachedDatabase db(dir.databasePath());
            // A 100000-character remark is written and then deleted, leaving free space that a
            // compaction can give back. SQLite's printf with '%.*c' repeats 'x' that many times.
            db.exec("insert into Store (StoreRemark) values (printf('%.*c', 100000, 'x'))");
            db.exec("delete from Store");
        }
        const ino_t before = inodeOf(dir.databasePath());
        const qint64 size = QFileInfo(dir.databasePath()).size();
        Program program(dir.path());
        program.logInAs(Admin, "");

        // Answering Cancel to the exit question keeps the form open, the connection up and the
        // program running.
        MessageBoxes::setNextAnswer(MessageAnswer::Cancel);
        QVERIFY(!program.form.close());
        QVERIFY(program.dm.ADOConnection1.Connected());
        QCOMPARE(program.lifecycle.state(), ProgramLifecycle::State::Running);

        // The second close attempt asks again, which makes two recorded questions. Answering Yes
        // closes the connection, and the file ends smaller but on the same inode.
        MessageBoxes::setNextAnswer(MessageAnswer::Yes);
        QVERIFY(program.form.close());
        const auto shown = MessageBoxes::shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last().caption, "信息");
        QCOMPARE(shown.last().text, "确定要退出当前系统吗？");
        QVERIFY(!program.dm.ADOConnection1.Connected());
        QVERIFY(QFileInfo(dir.databasePath()).size() < size); // compacted in place
        QCOMPARE(inodeOf(dir.databasePath()), before);
    }

    // Whatever fails before the log-in, the program shows one message and ends: no log-in, no
    // usable window, no exit question, and neither a backup nor a compaction, so that the file
    // stays byte for byte as it was.
    void failureBeforeLoginEndsTheProgram_data() {
        // reason is a text that the single warning must contain. For "newer", it quotes a version
        // one above SchemaVersion.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "找不到数据库文件";
        QTest::newRow("not a database") << "text"
                                        << "该文件不是本系统的数据库";
        QTest::newRow("newer data version")
            << "newer" << QString("的数据版本是 %1，比本程序所能使用的版本").arg(SchemaVersion + 1);
        QTest::newRow("first-run note refused") << "note"
                                                << "the disk refuses the note";
    }
    void failureBeforeLoginEndsTheProgram() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Only the refused note also applies to a server; the other kinds need a database file.
        if (kind != "note")
            FILE_ONLY("files that cannot be opened");
        const bool present = kind != "missing";
        TestProgramDir dir(kind == "newer");
        if (kind == "text") {
            QFile file(dir.databasePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is not a database");
        } else if (kind == "newer") {
            // The file is opened with the program's password, and its user_version is set one
            // above what the program accepts.
            const CipherFile::Handle db =
                CipherFile::openExisting(dir.databasePath(), DatabasePassword);
            CipherFile::execute(db.get(),
                                QString("PRAGMA user_version = %1").arg(SchemaVersion + 1));
        }
        // A database whose settings cannot be written, as on a full disk or a busy file.
        std::optional<TestDatabase> refusing;
        // A separate database has its FirstRun row removed, so start-up must write the note.
        // Writes to Remarks are then refused with the reason text, and the program runs on that
        // database's directory.
        if (kind == "note") {
            refusing.emplace();
            refusing->exec("delete from Remarks where RemarksName='FirstRun'");
            refusing->refuseWrites("note", "Remarks", "1=1", reason);
        }
        // The digest is taken before start and compared at the end to show the file was not
        // touched.
        const QByteArray content = digest(dir.databasePath());
        Program program(refusing ? refusing->dir().path() : dir.path());
        program.start([](TSysLoginfrm& dialog) { dialog.reject(); });
        QVERIFY(!program.loginShown);
        const auto shown = MessageBoxes::shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(reason), qPrintable(shown.first().text));
        QCOMPARE(shown.first().caption, "警告");
        QCOMPARE(program.lifecycle.state(), ProgramLifecycle::State::Ending);
        QVERIFY(!program.form.isVisible());
        QVERIFY(!program.dm.ADOConnection1.Connected());
        QVERIFY(program.form.close());
        QCOMPARE(MessageBoxes::shown().size(), 1); // no exit question
        // The refused database lives in another directory, so the checks on dir's file below do
        // not apply to it.
        if (kind == "note")
            return;
        // No help was opened, the warning names the database path, and the directory holds only
        // the database (or nothing when it was missing), so no backup was made.
        QVERIFY(opened.isEmpty());
        QVERIFY(shown.first().text.contains(dir.databasePath()));
        QCOMPARE(QFile::exists(dir.databasePath()), present);
        QCOMPARE(digest(dir.databasePath()), content);
        QCOMPARE(filesIn(dir.path()), present ? QStringList{DatabaseFileName} : QStringList());
    }

    // On a server the status bar says whether the connection stands; a connection the server
    // ended shows as lost until the next action makes it again.
    void statusBarShowsTheServerConnection() {
        // A file database has no connection to lose, so this runs only against a server.
        if (!TestOnServer())
            QSKIP("a server's connection; a file has none to lose");
        TestProgramDir dir;
        Program program(dir.path());
        program.logInAs(Admin, "");
        WaitForFilledLists(program.form);
        const auto* state = program.form.AdvOfficeStatusBar1->findChild<QLabel*>("ConnectionLabel");
        QVERIFY(state);
        QCOMPARE(state->text(), "已连接");
        Connection& connection = program.dm.ADOConnection1;
        // The program's own session reports its backend process id. A second connection then ends
        // that session; the second argument to pg_terminate_backend is a wait in milliseconds.
        OpenSQL(program.dm.ADOQueryTemp1, "select pg_backend_pid() as pid");
        ServerEngine(TestServerInfo())
            .execute(QString("SELECT pg_terminate_backend(%1, 5000)")
                         .arg(program.dm.ADOQueryTemp1.AsString("pid")));
        // The first statement after the termination throws DataError and marks the engine's
        // connection as lost. QTRY_COMPARE waits for the label to follow.
        QVERIFY_THROWS_EXCEPTION(DataError, connection.Execute("select 1"));
        QVERIFY(connection.engine().connectionLost());
        QTRY_COMPARE(state->text(), "连接中断，下一次操作时重新连接");
        // A screenshot is saved only when the environment variable names a folder.
        if (const QString folder = qEnvironmentVariable("VARNHOLT_GRAB_DIR"); !folder.isEmpty())
            program.form.grab().save(QDir(folder).filePath("connection-lost.png"));
        // The next statement reconnects, and the label returns to the connected text.
        connection.Execute("select 1");
        QTRY_COMPARE(state->text(), "已连接");
    }

    void firstStartInTheUsersFolderMakesItsDatabase() {
        QTemporaryDir root;
        // Resources, program and data are three separate folders under one temporary root, with
        // the data kept in the user's folder.
        ProgramFolders folders(root.path() + "/share/varnholt/");
        folders.program = root.path() + "/bin/";
        folders.data = root.path() + "/home/.local/share/Varnholt/";
        folders.dataKind = ProgramFolders::DataKind::UserFolder;
        Program program(folders);
        program.logInAs(Admin, "");
        QVERIFY(program.loginShown);
        QCOMPARE(program.lifecycle.state(), ProgramLifecycle::State::Running);
        // The new database is readable and writable by its owner only, and the help comes from the
        // resources folder.
        QCOMPARE(modeOf(folders.databasePath()), mode_t(0600));
        QCOMPARE(opened, QStringList{folders.resources + "Qhelp.jpg"});
        QCOMPARE(program.form.AdvOfficeStatusBar1->toolTip(), DataLocationText(folders));
        // The only entry under the root is "home", so neither the resources folder nor the program
        // folder was created.
        QCOMPARE(filesIn(root.path()), QStringList{"home"}); // nothing beside the program

        MessageBoxes::setNextAnswer(MessageAnswer::Yes);
        QVERIFY(program.form.close());
        // Exiting with Yes leaves a backup folder beside the database in the data folder.
        QCOMPARE(filesIn(folders.data), QStringList({"backup", "Varnholt.mdb"}));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
