// Where the program finds its files and keeps its data: the choice of the folders, the server
// file's look-up, and the data folder readied at the first start.
#include "TestSupport.h"
#include "data/DataError.h"
#include "data/DataFolder.h"
#include "data/ProgramFolders.h"
#include "data/ServerChoice.h"

#include <QProcessEnvironment>
#include <QtTest>
#include <iostream>

namespace {

// Makes the parent folders first; any failure aborts the whole run through qFatal, since every
// later check would rest on the missing file.
void writeFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The first bytes of a plain SQLite file; an encrypted file begins with random bytes.
bool isPlainDatabase(const QString& path) {
    QFile file(path);
    // The 16 bytes compared include the NUL that ends SQLite's header text.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString administratorOf(const QString& path) {
    // Reads the administrator name from the Power table, which the first start fills.
    AttachedDatabase db(path);
    return db.scalar("select PowerName from Power");
}

// ---- child processes ----------------------------------------------------------------------------

int childMain(const QStringList& args) {
    // args[1] picks the mode and args[2] is the folder; main only sends lists with at least three
    // entries and a "--" mode here.
    const QString mode = args[1];
    if (mode == "--writable") {
        // Done in this child, so whatever becomeNobodyWhenRoot does to the process never reaches
        // the test runner; the answer goes to standard output for the parent.
        becomeNobodyWhenRoot();
        std::cout << (IsWritableFolder(args[2]) ? "writable" : "read-only") << std::endl;
        return 0;
    }
    // The folder is passed as the program folder; the tests using these modes expect the database
    // in that same folder.
    ProgramFolders folders(args[2]);
    folders.dataKind = ProgramFolders::DataKind::NamedFolder;
    // Only --prepare-as-nobody changes identity; plain --prepare, used by the concurrent starts,
    // does not.
    if (mode == "--prepare-as-nobody")
        becomeNobodyWhenRoot();
    // Success prints "ready" and exits 0, a DataError prints its message and exits 1, so the
    // parent learns the outcome from output and exit code.
    try {
        PrepareDataFolder(folders, DatabasePassword);
        std::cout << "ready" << std::endl;
        return 0;
    } catch (const DataError& error) {
        std::cout << error.message().toStdString() << std::endl;
        return 1;
    }
}

} // namespace

class TestProgramFolders : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root;
    QString r; // the temporary root, ending with "/"

    // Data rows are built before each row's temporary root exists, so they write "<root>/",
    // replaced here by the current root: "<root>/shop/" becomes r + "shop/".
    QString expand(QString text) const { return text.replace("<root>/", r); }

private slots:
    // A new temporary root for each row, so nothing one row writes is seen by the next.
    void init() {
        root = std::make_unique<QTemporaryDir>();
        r = root->path() + '/';
        // portable holds the templates beside the program; prefix mimics an installed tree with
        // bin and share/varnholt; bare holds no templates; home serves as HOME.
        writeFile(r + "portable/frf/CommonPrint.frf");
        writeFile(r + "prefix/share/varnholt/frf/CommonPrint.frf");
        QDir().mkpath(r + "prefix/bin");
        QDir().mkpath(r + "bare");
        QDir().mkpath(r + "home");
    }
    // Deleting the QTemporaryDir removes the whole tree, including what the code under test wrote.
    void cleanup() { root.reset(); }

    void foldersFollowTheLayoutAndTheEnvironment_data() {
        QTest::addColumn<QString>("executableDir");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("varnholtData");
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("resources");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("kind");
        const int program = int(ProgramFolders::DataKind::ProgramDirectory);
        const int user = int(ProgramFolders::DataKind::UserFolder);
        const int named = int(ProgramFolders::DataKind::NamedFolder);
        const QString home = "<root>/home/.local/share/Varnholt/";
        // Columns: program folder, whether it counts as writable, VARNHOLT_DATA, XDG_DATA_HOME,
        // expected resources, data folder and kind. A writable folder holding frf/ serves as both
        // resources and data.
        QTest::newRow("build folder or portable copy, writable") << "<root>/portable" << true << ""
                                                                 << ""
                                                                 << "<root>/portable/"
                                                                 << "<root>/portable/" << program;
        // The same copy unwritable: data moves to HOME/.local/share/Varnholt/ while templates
        // still come from the program folder.
        QTest::newRow("portable copy, read-only: the user's folder")
            << "<root>/portable" << false << ""
            << ""
            << "<root>/portable/" << home << user;
        QTest::newRow("XDG_DATA_HOME names the user's folder") << "<root>/portable" << false << ""
                                                               << "<root>/xdg"
                                                               << "<root>/portable/"
                                                               << "<root>/xdg/Varnholt/" << user;
        // Only an absolute XDG_DATA_HOME counts; "relative/data" falls back to the HOME default.
        QTest::newRow("a relative XDG_DATA_HOME is ignored") << "<root>/portable" << false << ""
                                                             << "relative/data"
                                                             << "<root>/portable/" << home << user;
        // From prefix/bin the templates are found in prefix/share/varnholt/.
        QTest::newRow("installed, read-only") << "<root>/prefix/bin" << false << ""
                                              << ""
                                              << "<root>/prefix/share/varnholt/" << home << user;
        QTest::newRow("installed, writable (as root): never beside the program")
            << "<root>/prefix/bin" << true << ""
            << ""
            << "<root>/prefix/share/varnholt/" << home << user;
        QTest::newRow("VARNHOLT_DATA over a writable program folder")
            << "<root>/portable" << true << "<root>/shop"
            << ""
            << "<root>/portable/"
            << "<root>/shop/" << named;
        // VARNHOLT_DATA outranks XDG_DATA_HOME and is normalised: "<root>/shop/./x/../" comes out
        // as "<root>/shop/".
        QTest::newRow("VARNHOLT_DATA over an installed program")
            << "<root>/prefix/bin" << false << "<root>/shop/./x/../"
            << "<root>/xdg"
            << "<root>/prefix/share/varnholt/"
            << "<root>/shop/" << named;
        // Without templates anywhere, resources fall back to the program folder, but data still
        // goes to the user's folder despite the writable flag.
        QTest::newRow("files missing everywhere: nothing written beside the program")
            << "<root>/bare" << true << ""
            << ""
            << "<root>/bare/" << home << user;
    }
    void foldersFollowTheLayoutAndTheEnvironment() {
        QFETCH(QString, executableDir);
        QFETCH(bool, writable);
        QFETCH(QString, varnholtData);
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, resources);
        QFETCH(QString, data);
        QFETCH(int, kind);
        // Only HOME and the row's variables are set, so the runner's own environment cannot affect
        // the decision.
        QProcessEnvironment env;
        env.insert("HOME", r + "home");
        if (!varnholtData.isEmpty())
            env.insert("VARNHOLT_DATA", expand(varnholtData));
        if (!xdgDataHome.isEmpty())
            env.insert("XDG_DATA_HOME", expand(xdgDataHome));
        QStringList asked;
        const ProgramFolders folders =
            DecideProgramFolders(expand(executableDir), env, [&](const QString& folder) {
                asked << folder;
                return writable;
            });
        QCOMPARE(folders.program, expand(executableDir) + '/');
        QCOMPARE(folders.resources, expand(resources));
        QCOMPARE(folders.data, expand(data));
        QCOMPARE(int(folders.dataKind), kind);
        QCOMPARE(folders.databasePath(), expand(data) + "Varnholt.mdb");
        // Rows that never call the callback leave asked empty and pass this loop.
        for (const QString& folder : asked) // only the program folder is ever asked about
            QCOMPARE(folder, folders.program);
    }

    void writableFolderIsWhatThisUserMayWrite() {
        // Qt permission flags in hex: 0x7755 gives owner and current user rwx, group and others
        // r-x; 0x7777 lets everyone write; 0x5555 leaves everyone read and execute only.
        QVERIFY(QFile::setPermissions(r, QFileDevice::Permissions(0x7755)));
        QDir().mkpath(r + "open");
        QDir().mkpath(r + "closed");
        QVERIFY(QFile::setPermissions(r + "open", QFileDevice::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(r + "closed", QFileDevice::Permissions(0x5555)));
        // Each check runs in a child through the --writable mode; a folder that does not exist
        // counts as read-only.
        QCOMPARE(runChild({"--writable", r + "open"}).trimmed(), "writable");
        QCOMPARE(runChild({"--writable", r + "closed"}).trimmed(), "read-only");
        QCOMPARE(runChild({"--writable", r + "missing"}).trimmed(), "read-only");
    }

    void serverFileIsTheFirstFound_data() {
        QTest::addColumn<QStringList>("holding"); // the places that hold a Varnholt.server
        QTest::addColumn<QString>("found");
        // Places are folders under the root: "etc" stands for the system folder, "program" and
        // "data" for the program and data folders.
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("the system's") << QStringList{"etc"} << "etc";
        QTest::newRow("the program directory's") << QStringList{"program"} << "program";
        QTest::newRow("the data folder's") << QStringList{"data"} << "data";
        QTest::newRow("the program directory before the system")
            << QStringList{"program", "etc"} << "program";
        // The search order is data folder, program folder, system folder; the first hit wins.
        QTest::newRow("the data folder first") << QStringList{"data", "program", "etc"} << "data";
        // A trailing slash makes Varnholt.server a folder, which is skipped, so the search goes on
        // to etc.
        QTest::newRow("a folder of that name is no file") << QStringList{"data/", "etc"} << "etc";
    }
    void serverFileIsTheFirstFound() {
        QFETCH(QStringList, holding);
        QFETCH(QString, found);
        for (QString place : holding) {
            if (place.endsWith('/'))
                QDir().mkpath(r + place + "Varnholt.server");
            else
                writeFile(r + place + "/Varnholt.server", "host=/run/postgresql dbname=shop");
        }
        ProgramFolders folders(r + "program/");
        folders.data = r + "data/";
        // An empty expectation means FindServerFile returns an empty string.
        const QString expected = found.isEmpty() ? QString() : r + found + "/Varnholt.server";
        // The system folder is an argument, so the test never reads the real one.
        QCOMPARE(FindServerFile(folders, r + "etc"), expected);
    }

    void serverFileBesideAPortableProgramIsFound() {
        // The data folder is the program directory: one place, looked at once.
        const ProgramFolders folders =
            DecideProgramFolders(r + "portable", QProcessEnvironment(), [](auto&) { return true; });
        QCOMPARE(FindServerFile(folders, r + "etc"), QString());
        writeFile(r + "portable/Varnholt.server");
        QCOMPARE(FindServerFile(folders, r + "etc"), r + "portable/Varnholt.server");
        QCOMPARE(SystemConfigFolder, "/etc/varnholt/");
    }

    void firstStartMakesAPrivateFolderAndAnEncryptedDatabase() {
        ProgramFolders folders(r + "portable/");
        folders.data = r + "home/.local/share/Varnholt/";
        folders.dataKind = ProgramFolders::DataKind::UserFolder;
        // Creates every missing folder on the way to the data folder, then the database with its
        // administrator row.
        PrepareDataFolder(folders, DatabasePassword);
        for (const QString& folder :
             QStringList{"home/.local", "home/.local/share", "home/.local/share/Varnholt"})
            QCOMPARE(modeOf(r + folder), mode_t(0700));
        QCOMPARE(filesIn(folders.data), QStringList{"Varnholt.mdb"});
        QCOMPARE(modeOf(folders.databasePath()), mode_t(0600));
        // Encrypted with DatabasePassword, so the first bytes are not the plain SQLite header.
        QVERIFY(!isPlainDatabase(folders.databasePath()));
        QCOMPARE(administratorOf(folders.databasePath()), "管理员");

        // Later starts keep the database as it is.
        AttachedDatabase(folders.databasePath()).exec("update Power set PowerKey='1'");
        const QByteArray before = digest(folders.databasePath());
        PrepareDataFolder(folders, DatabasePassword);
        QCOMPARE(digest(folders.databasePath()), before);
    }

    // Columns: data kind, whether the data folder exists beforehand, expected error text, and
    // whether a database should appear.
    void dataFolderByKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("error"); // empty: no error
        QTest::addColumn<bool>("created");
        const int program = int(ProgramFolders::DataKind::ProgramDirectory);
        const int named = int(ProgramFolders::DataKind::NamedFolder);
        // A program-directory database comes with the build, so none is created even when it is
        // missing.
        QTest::newRow("the program directory's database comes with the build")
            << program << true << "" << false;
        QTest::newRow("VARNHOLT_DATA folder without a database") << named << true << "" << true;
        QTest::newRow("VARNHOLT_DATA folder missing")
            << named << false << "环境变量 VARNHOLT_DATA 指定的数据文件夹" << false;
    }
    void dataFolderByKind() {
        QFETCH(int, kind);
        QFETCH(bool, folderExists);
        QFETCH(QString, error);
        QFETCH(bool, created);
        ProgramFolders folders(r + "portable/");
        folders.data = r + "shop/";
        folders.dataKind = ProgramFolders::DataKind(kind);
        if (folderExists)
            QDir().mkpath(folders.data);
        QString message;
        try {
            PrepareDataFolder(folders, DatabasePassword);
        } catch (const DataError& failure) {
            message = failure.message();
        }
        // With no expected error the message must stay empty; otherwise it must contain the
        // expected text.
        QVERIFY2(error.isEmpty() ? message.isEmpty() : message.contains(error),
                 qPrintable(message));
        if (!error.isEmpty())
            QVERIFY(message.contains(folders.data));
        QCOMPARE(QFile::exists(folders.databasePath()), created);
        // The folder exists afterwards exactly when it existed before: preparing never creates a
        // named or program folder.
        QCOMPARE(QFile::exists(folders.data), folderExists);
        if (created) {
            QCOMPARE(modeOf(folders.databasePath()), mode_t(0600));
            QCOMPARE(filesIn(folders.data), QStringList{"Varnholt.mdb"});
        }
    }

    void folderThatCannotBeWrittenIsAMessage() {
        // Root 0x7755 and shop 0x5555: only the owner can write the root, and nobody may write in
        // shop.
        QVERIFY(QFile::setPermissions(r, QFileDevice::Permissions(0x7755)));
        QDir().mkpath(r + "shop");
        QVERIFY(QFile::setPermissions(r + "shop", QFileDevice::Permissions(0x5555)));
        int code = 0;
        // The child becomes nobody when run as root, since root would otherwise write into the
        // read-only folder anyway; its exit code is stored in code.
        const QString message = runChild({"--prepare-as-nobody", r + "shop/"}, nullptr, &code);
        QCOMPARE(code, 1);
        QVERIFY2(message.contains(r + "shop/"), qPrintable(message));
        // A failed preparation leaves no partial database or other file behind.
        QCOMPARE(filesIn(r + "shop"), QStringList());
    }

    void copiesStartingTogetherMakeOneDatabase() {
        QDir().mkpath(r + "shop");
        std::vector<std::unique_ptr<QProcess>> copies;
        // Four children prepare the same empty folder at once, racing to create the database.
        for (int i = 0; i < 4; ++i)
            copies.emplace_back(startChild({"--prepare", r + "shop/"}));
        for (auto& copy : copies) {
            QVERIFY(copy->waitForFinished(60000));
            QCOMPARE(copy->readAllStandardOutput().trimmed(), "ready");
            QCOMPARE(copy->exitCode(), 0);
        }
        // The race ends with one database whose administrator row shows it was fully initialised.
        QCOMPARE(filesIn(r + "shop"), QStringList{"Varnholt.mdb"});
        QCOMPARE(administratorOf(r + "shop/Varnholt.mdb"), "管理员");
    }

    void dataLocationNamesTheFileAndTheBackups() {
        ProgramFolders folders(r + "portable/");
        folders.data = r + "home/.local/share/Varnholt/";
        // The backup folder is the data folder plus "backup/".
        QCOMPARE(DataLocationText(folders), "数据文件：" + folders.data +
                                                "Varnholt.mdb\n自动备份：" + folders.data +
                                                "backup/");
    }

    // What is printed or shown of a database: never a password.
    void addressesAreShownWithoutPasswords_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        // A file path is never altered, even one containing "password=".
        QTest::newRow("file") << "/home/a b/password=x.mdb"
                              << "/home/a b/password=x.mdb";
        // In a URI only the password and its colon go; user, host, port and path stay.
        QTest::newRow("URI with user and password") << "postgresql://owner:PW@db.shop:5432/varnholt"
                                                    << "postgresql://owner@db.shop:5432/varnholt";
        QTest::newRow("URI, empty user") << "postgres://:PW@db/v"
                                         << "postgres://@db/v";
        QTest::newRow("URI without password") << "postgresql://owner@db/v"
                                              << "postgresql://owner@db/v";
        // A password parameter goes with its "&"; as the only parameter it takes the "?" too.
        QTest::newRow("URI, password in the query")
            << "postgresql://db/v?sslmode=require&password=PW&user=o"
            << "postgresql://db/v?sslmode=require&user=o";
        QTest::newRow("URI, password the only query") << "postgresql://db/v?password=PW"
                                                      << "postgresql://db/v";
        // In key=value form the pair is cut out: in the middle both blanks around it stay, giving
        // a double blank; at the start the following blank goes too.
        QTest::newRow("key word") << "host=db password=PW dbname=v"
                                  << "host=db  dbname=v";
        // A quoted value may hold blanks, blanks around "=" and an escaped quote; all of it goes.
        QTest::newRow("key quoted with blanks and quotes")
            << "host=db password = 'P W\\' x' dbname=v"
            << "host=db  dbname=v";
        QTest::newRow("key first") << "password=PW host=db"
                                   << "host=db";
    }
    void addressesAreShownWithoutPasswords() {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QCOMPARE(WithoutPassword(address), shown);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Argument lists such as "--writable folder" or "--prepare folder", as given to runChild and
    // startChild, run one child action instead of the tests.
    if (args.size() >= 3 && args[1].startsWith("--"))
        return childMain(args);
    TestProgramFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_programfolders.moc"
