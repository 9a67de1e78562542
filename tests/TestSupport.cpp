/*
 * Test helpers that build and inspect databases for the suite, on a database file or on the test
 * server. The engine is decided once, by a static initializer that runs before main, and every
 * helper branches on that answer. TestProgramDir creates the database, and on the server writes a
 * server file that OpenChosenIn and RunTool later read back. TestDatabase, AttachedDatabase and
 * TestWindow open connections over such a directory. The remaining functions report facts about
 * files, run child processes or the command-line tool, and read PDFs with the poppler tools.
 */
#include "TestSupport.h"

#include "data/CipherFile.h"
#include "data/ProgramFolders.h"
#include "data/ServerChoice.h"
#include "data/ServerEngine.h"
#include "data/ServerSchema.h"
#include "data/TextRanks.h"
#include "output/ListReport.h"
#include "ui/MainFromUnit.h"
#include "widgets/DatePicker.h"
#include "widgets/GlowButton.h"
#include "widgets/MessageBoxes.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <grp.h>
#include <iostream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The engine of the run, decided before any test runs: a server run without a server is skipped
// as a whole (CTest's SKIP_RETURN_CODE), an unknown engine is a mistake.
const bool TestEngineChecked = [] {
    const char* engine = std::getenv("VARNHOLT_TEST_ENGINE");
    const std::string name = engine ? engine : "";
    // An unset or empty variable means the file engine, so false is returned without looking for a
    // server.
    if (name.empty() || name == "file")
        return false;
    // Any other name ends the program with code 2 before a test has run.
    if (name != "server") {
        std::cerr << "VARNHOLT_TEST_ENGINE=" << name
                  << ": the engines are \"file\" and \"server\"\n";
        std::exit(2);
    }
    const char* server = std::getenv("VARNHOLT_TEST_SERVER");
    // An empty value counts as no server, the same as an unset one.
    if (!server || !*server) {
        std::cerr << "SKIPPED: the server run needs a test server, and none was started "
                     "(scripts/test.sh starts one)\n";
        std::exit(TestSkippedExitCode);
    }
    return true;
}();

// The database of a program directory, chosen as the program chooses it (the directory's server
// file, else its file).
void OpenChosenIn(Connection& connection, const QString& databaseFile) {
    // absolutePath() has no trailing slash, so one is added: "/tmp/abc/db" gives "/tmp/abc/".
    const QString folder = QFileInfo(databaseFile).absolutePath() + '/';
    OpenChosenDatabase(connection, ProgramFolders(folder), databaseFile, DatabasePassword);
}

// Collects the first column of every row; TestDatabase and AttachedDatabase both rely on it.
QStringList ColumnOf(Query& query, const QString& sql) {
    OpenSQL(query, sql);
    QStringList texts;
    for (int row = 0; row < query.RecordCount(); ++row)
        texts << query.TextAt(row, 0);
    return texts;
}

} // namespace

bool TestOnServer() {
    return TestEngineChecked;
}

TestProgramDir::TestProgramDir(bool prepareDatabase) {
    if (!prepareDatabase)
        return;
    // On a file run the database file is created at databasePath(), and no server file is written.
    if (!TestOnServer()) {
        Connection::CreateDatabase(databasePath(), DatabasePassword);
        return;
    }
    // The inner block confines the engine to preparing the schema, before the server file is
    // written.
    m_server = std::make_unique<TestServerDatabase>();
    {
        ServerEngine db(m_server->conninfo());
        PrepareServerDatabase(db);
    }
    // RunTool reads the first line of this file, trimmed, so the connection string is written on a
    // line of its own.
    QFile serverFile(path() + QStringLiteral("Varnholt.server"));
    if (!serverFile.open(QIODevice::WriteOnly) ||
        serverFile.write((m_server->conninfo() + '\n').toUtf8()) < 0)
        throw std::runtime_error("the test's server file could not be written");
}

TestProgramDir::~TestProgramDir() = default;

QString TestProgramDir::path() const {
    return m_dir.path() + '/';
}

QString TestProgramDir::address() const {
    return m_server ? m_server->conninfo() : databasePath();
}

// m_dir is declared before m_dm, so the directory and its database exist before the connection
// opens.
TestDatabase::TestDatabase() : m_dm(std::make_unique<TShareDM>()) {
    // On a server run no database file exists; the server file written by TestProgramDir leads the
    // connection to the server database.
    if (TestOnServer())
        OpenChosenIn(m_dm->ADOConnection1, m_dir.databasePath());
    else
        m_dm->ADOConnection1.OpenFile(m_dir.databasePath(), DatabasePassword);
}

TestDatabase::~TestDatabase() = default;

int TestDatabase::exec(const QString& sql) {
    Query query(&m_dm->ADOConnection1);
    return ExecSQL(query, sql);
}

// A select with no rows gives an empty QString.
QString TestDatabase::scalar(const QString& sql) {
    Query query(&m_dm->ADOConnection1);
    OpenSQL(query, sql);
    return query.RecordCount() > 0 ? query.TextAt(0, 0) : QString();
}

QStringList TestDatabase::column(const QString& sql) {
    Query query(&m_dm->ADOConnection1);
    return ColumnOf(query, sql);
}

void TestDatabase::refuseWrites(const QString& name, const QString& table, const QString& condition,
                                const QString& message) {
    Connection& connection = m_dm->ADOConnection1;
    // The file engine's triggers get one per event: name "full" on table Product makes full_insert
    // and full_update, each aborting with the message when the condition holds.
    if (!connection.OnServer()) {
        for (const char* event : {"insert", "update"})
            connection.Execute(QStringLiteral("create trigger %1_%2 before %2 on %3 when %4 "
                                              "begin select raise(abort, %5); end")
                                   .arg(name, event, table, condition, QuotedSql(message)));
        return;
    }
    // Returning new lets every row for which the condition fails be written unchanged.
    const QString body =
        QStringLiteral("begin if %1 then raise exception %2; end if; return new; end")
            .arg(condition, QuotedSql(message));
    // The body goes through QuotedSql as a string literal, because the function text is itself
    // quoted.
    connection.Execute(QStringLiteral("create function %1() returns trigger language plpgsql as %2")
                           .arg(name, QuotedSql(body)));
    connection.Execute(QStringLiteral("create trigger %1 before insert or update on %2 for each "
                                      "row execute function %1()")
                           .arg(name, table));
}

// Takes the name given to refuseWrites; on the server, dropping the function with cascade also
// drops the trigger that uses it.
void TestDatabase::allowWrites(const QString& name) {
    Connection& connection = m_dm->ADOConnection1;
    if (!connection.OnServer()) {
        for (const char* event : {"insert", "update"})
            connection.Execute(QStringLiteral("drop trigger %1_%2").arg(name, event));
        return;
    }
    connection.Execute(QStringLiteral("drop function %1() cascade").arg(name));
}

// m_query is built on m_connection, which is declared first in the class and so exists by then.
AttachedDatabase::AttachedDatabase(const QString& path) : m_query(&m_connection) {
    if (TestOnServer())
        OpenChosenIn(m_connection, path);
    else
        m_connection.OpenFile(path, DatabasePassword);
}

// Every call shares m_query, so each call replaces the previous call's result.
int AttachedDatabase::exec(const QString& sql) {
    return ExecSQL(m_query, sql);
}

QString AttachedDatabase::scalar(const QString& sql) {
    OpenSQL(m_query, sql);
    return m_query.RecordCount() > 0 ? m_query.TextAt(0, 0) : QString();
}

QStringList AttachedDatabase::column(const QString& sql) {
    return ColumnOf(m_query, sql);
}

// Statements run in order: Product is copied into a table without ProductMinimum, swapped in, and
// its indexes rebuilt. For version 3 the serial index stays unique and the date triggers stay.
void MakeOlderFile(const QString& path, int version) {
    const CipherFile::Handle db = CipherFile::openExisting(path, DatabasePassword);
    // The engine cannot drop a column: the table is made again without it, keys as they are.
    QStringList statements{
        "CREATE TABLE OlderProduct (ProductIndex INTEGER PRIMARY KEY AUTOINCREMENT, "
        "ProductSerial TEXT, ProductName TEXT, ProductType TEXT, ProductUnit TEXT)",
        "INSERT INTO OlderProduct SELECT ProductIndex, ProductSerial, ProductName, ProductType, "
        "ProductUnit FROM Product",
        "DROP TABLE Product",
        "ALTER TABLE OlderProduct RENAME TO Product",
        "CREATE INDEX ProductNameIndex ON Product (ProductName, ProductType)",
        version <= 2 ? "CREATE INDEX ProductSerialIndex ON Product (ProductSerial)"
                     : "CREATE UNIQUE INDEX ProductSerialIndex ON Product (ProductSerial)"};
    if (version <= 1)
        for (const char* trigger : {"StoreDateCheckInsert", "StoreDateCheckUpdate",
                                    "StoreDateFormInsert", "StoreDateFormUpdate"})
            statements << QString("DROP TRIGGER ") + trigger;
    // The data version is written last, once the tables match it.
    statements << QString("PRAGMA user_version = %1").arg(version);
    for (const QString& statement : statements)
        CipherFile::execute(db.get(), statement);
}

// A file that cannot be opened gives an empty array, never a hash.
QByteArray digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Gives 0 when stat fails.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    // Masked with 07777 to keep the permission, setuid, setgid and sticky bits: 0100644 gives
    // 0644.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Entry names only, without "." and "..".
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

// The child is this same test executable; the caller owns the QProcess, which has no parent.
QProcess* startChild(const QStringList& args) {
    auto* child = new QProcess;
    child->start(QCoreApplication::applicationFilePath(), args);
    return child;
}

// Waits up to a minute; standard output comes before standard error in the text, not interleaved.
QString runChild(const QStringList& args, QProcess::ExitStatus* status, int* code) {
    std::unique_ptr<QProcess> child(startChild(args));
    child->waitForFinished(60000);
    if (status)
        *status = child->exitStatus();
    if (code)
        *code = child->exitCode();
    return QString::fromUtf8(child->readAllStandardOutput() + child->readAllStandardError());
}

// Groups, then group id, then user id: once the user id is no longer root, the others can no
// longer be changed.
void becomeNobodyWhenRoot() {
    if (geteuid() != 0)
        return;
    // If any step fails the child ends with code 3 rather than run with root rights.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
        std::exit(3);
}

// The soft and hard limits are both set, so the child cannot raise the soft one again.
void limitFileSize(qint64 bytes) {
    std::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit fails instead of ending the process
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// db is declared before form, so it is built first and outlives the window.
TestWindow::TestWindow(const QStringList& fixture,
                       const std::function<void(TestDatabase&)>& prepare) {
    // The fixture statements run in order before prepare, and both run before the window opens the
    // database.
    for (const QString& sql : fixture)
        db.exec(sql);
    if (prepare)
        prepare(db);
    form = std::make_unique<TMainForm>(db.dm(), db.dir().path());
    form->InitializePages();
    WaitForFilledLists(*form);
    // The movement pages start on this month; the fixtures' movements lie in other years.
    for (auto [from, to] : {std::pair{form->DateTimePicker2, form->DateTimePicker3},
                            std::pair{form->DateTimePicker1, form->DateTimePicker4}}) {
        from->setDate(QDate(2000, 1, 1));
        to->setDate(QDate(2099, 12, 31));
    }
    form->AdvGlowButton4->click();
    form->AdvGlowButton5->click();
}

// Polls with the event loop running; after a minute it throws instead of letting a test go on with
// half-filled lists.
void WaitForFilledLists(TMainForm& form) {
    if (!QTest::qWaitFor([&] { return !form.ListsFilling(); }, 60'000))
        throw std::runtime_error("the window's lists were not filled within a minute");
}

TestWindow::~TestWindow() = default;

// Arguments whose directory has no readable server file stay as they are; if several qualify, the
// last one read sets VARNHOLT_SERVER.
ToolRun RunTool(const QStringList& args) {
    QProcess process;
    QStringList arguments = args;
    if (TestOnServer()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (QString& arg : arguments) {
            const QFileInfo file(arg);
            if (file.fileName() != DatabaseFileName)
                continue;
            QFile serverFile(file.absolutePath() + QStringLiteral("/Varnholt.server"));
            if (!serverFile.open(QIODevice::ReadOnly))
                continue;
            env.insert(QStringLiteral("VARNHOLT_SERVER"),
                       QString::fromUtf8(serverFile.readLine()).trimmed());
            arg = QStringLiteral("--server");
        }
        process.setProcessEnvironment(env);
    }
    process.start(qEnvironmentVariable("VARNHOLT_TOOLS_DIR") + "/varnholt-db", arguments);
    // A tool that has not finished within a minute gives exit code -1 and "did not finish" as its
    // error text.
    if (!process.waitForFinished(60000))
        return {-1, {}, "did not finish"};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// QFile::copy does not overwrite, so templates already in the directory are kept.
void InstallReportTemplates(const QString& programDir) {
    const QString source = qEnvironmentVariable("VARNHOLT_TOOLS_DIR") + "/frf/";
    QDir().mkpath(programDir + "frf");
    for (const QString& name : {NarrowTemplateName, WideTemplateName})
        QFile::copy(source + name, programDir + "frf/" + name);
}

// Sets Qt's default locale and the collation used for text order.
void UseChineseLocale() {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    SetCollationLocale("zh_CN");
}

QStringList ShownMessageTexts() {
    QStringList texts;
    for (const auto& shown : MessageBoxes::shown())
        texts << shown.text;
    return texts;
}

QString PdfText(const QString& path) {
    QProcess process;
    // "-" makes pdftotext write to standard output; if the tool fails or the file is unreadable,
    // the text is empty.
    process.start("pdftotext", {"-layout", path, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString& path) {
    QProcess process;
    process.start("pdfinfo", {path});
    process.waitForFinished(30000);
    // pdfinfo prints a "Pages:" line; without one the result is 0.
    const QRegularExpressionMatch pages =
        QRegularExpression(R"(Pages:\s+(\d+))")
            .match(QString::fromUtf8(process.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

// ---- the throwaway database server ------------------------------------------------------------

QString TestServerInfo() {
    return qEnvironmentVariable("VARNHOLT_TEST_SERVER");
}

// The process id and a counter keep names apart between test programs and within one: pid 4242
// makes varnholt_test_4242_1, then varnholt_test_4242_2.
TestServerDatabase::TestServerDatabase() {
    static int made = 0;
    m_name =
        QStringLiteral("varnholt_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    ServerEngine admin(TestServerInfo());
    // A database left under the same name by an earlier process is dropped first, with its
    // sessions.
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    admin.execute(QStringLiteral("CREATE DATABASE %1").arg(m_name));
    m_conninfo = TestServerInfo() + QStringLiteral(" dbname=") + m_name;
}

TestServerDatabase::~TestServerDatabase() {
    // Errors are swallowed, because a destructor must not throw.
    try {
        ServerEngine admin(TestServerInfo());
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (...) {
        // The server is stopped with everything on it at the end of the run.
    }
}
