// The Debian package as a shop gets it: made from this build by scripts/package.sh (nothing is
// built again), unpacked into a temporary root, its desktop entry and metadata validated, and the
// unpacked program started with a home folder of its own.
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Outcome of one child process; exitCode stays -1 for a crash, a timeout or a program that never
// started, so any check for 0 fails in each of those cases.
struct Run {
    int exitCode = -1;
    QString out;
    QString error;
};

// Runs a program to its end and returns its exit code and both outputs decoded as UTF-8. When the
// limit passes, or the program cannot start (waitForFinished then returns false), the process is
// killed and reaped first, so no child outlives the test. Callers that build the package or run
// lintian raise the 120 s default to 300 s.
Run run(const QString& program, const QStringList& args,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
        int timeoutMs = 120000) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, program + " did not finish"};
    }
    // A crash ends with CrashExit, whose exit code means nothing, so it is reported as -1 like a
    // timeout.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Every file and folder below `root`, with its size and modification time.
QStringList treeOf(const QString& root) {
    QStringList entries;
    // Hidden and system entries are included so that dot files written beside the program also
    // show up.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // One line per entry: the path after root (with its leading slash), the size (0 for
        // folders) and the modification time in ms, so an added, removed or rewritten file changes
        // the list.
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath().mid(root.size()))
                       .arg(info.isDir() ? 0 : info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // Sorted so that two snapshots compare equal whatever order the iterator walks the disk in.
    entries.sort();
    return entries;
}

// Polls `condition` until it holds or `timeoutMs` have passed; whether it held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds returns true even
    // with a zero timeout.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // qWait keeps the event loop running during the pause, so a watched QProcess can update
        // its state between polls.
        QTest::qWait(50);
    }
    return true;
}

// The files below `root`, as paths relative to it.
QStringList filesBelow(const QString& root) {
    QStringList files;
    // Only files are listed, so empty folders never count; the +1 drops the slash after root,
    // giving "bin/Varnholt" for root/bin/Varnholt.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size() + 1);
    files.sort();
    return files;
}

const QString AppId = QStringLiteral("org.varnholt.Varnholt");
// One list drives both the expected PNG paths and the size check of each decoded icon.
const QList<int> IconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The exact files expected under /usr in the package and under any cmake install prefix: twelve
// fixed paths plus one PNG per icon size, twenty in all, sorted like filesBelow so the lists
// compare directly.
QStringList installedFiles() {
    QStringList files = {
        "bin/Varnholt",
        "bin/varnholt-db",
        "share/applications/" + AppId + ".desktop",
        "share/icons/hicolor/scalable/apps/" + AppId + ".svg",
        "share/doc/varnholt/changelog.gz",
        "share/doc/varnholt/copyright",
        "share/man/man1/Varnholt.1.gz",
        "share/man/man1/varnholt-db.1.gz",
        "share/metainfo/" + AppId + ".metainfo.xml",
        "share/varnholt/Qhelp.jpg",
        "share/varnholt/frf/CommonPrint.frf",
        "share/varnholt/frf/CommonPrint2.frf",
    };
    for (int size : IconSizes)
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId);
    files.sort();
    return files;
}

} // namespace

// Every slot works on the one package that initTestCase builds and unpacks, reading deb, root and
// usr as set there.
class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    QString deb;
    QString root; // the unpacked package
    QString usr;

    // Reads one control field with dpkg-deb --field; a failing call gives an empty string, which
    // then fails the comparison that uses it.
    QString field(const QString& name) {
        return run("dpkg-deb", {"--field", deb, name}).out.trimmed();
    }

private slots:
    void initTestCase() {
        QVERIFY(work.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The build folder is handed to the script explicitly, so it packages the tree this test
        // run was built from.
        env.insert("VARNHOLT_BUILD_DIR", qEnvironmentVariable("VARNHOLT_BUILD_DIR"));
        const Run made = run("bash",
                             {qEnvironmentVariable("VARNHOLT_SOURCE_DIR") + "/scripts/package.sh",
                              work.path() + "/out"},
                             env, 300000);
        QVERIFY2(made.exitCode == 0, qPrintable(made.out + made.error));
        const QStringList debs = QDir(work.path() + "/out").entryList({"*.deb"}, QDir::Files);
        // Exactly one package must come out; with two, the choice of file below would be
        // arbitrary.
        QCOMPARE(debs.size(), 1);
        deb = work.path() + "/out/" + debs.first();
        root = work.path() + "/root";
        usr = root + "/usr";
        // dpkg-deb -x unpacks only the data files, running no maintainer script.
        const Run unpacked = run("dpkg-deb", {"-x", deb, root});
        QVERIFY2(unpacked.exitCode == 0, qPrintable(unpacked.error));
    }

    void packageIsNamedAndDependsAsDebianExpects() {
        // The file name must be built from the package's own Package, Version and Architecture
        // fields.
        QCOMPARE(QFileInfo(deb).fileName(),
                 QStringLiteral("varnholt_%1_%2.deb").arg(field("Version"), field("Architecture")));
        QCOMPARE(field("Package"), "varnholt");
        const QString depends = field("Depends");
        // Computed from the binaries, and what the program needs without linking it.
        for (const QString& package :
             QStringList{"libqt6widgets6", "libqt6printsupport6", "libsqlcipher0", "libxlsxwriter",
                         "fonts-wqy-microhei", "qt6-translations-l10n", "xdg-utils"})
            QVERIFY2(depends.contains(package), qPrintable(depends));
    }

    void packageHoldsTheInstalledTreeBelowUsr() {
        // Nothing outside /usr, no database, no file left from the build folder.
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"usr"});
        // Comparing files rather than folders catches both missing and extra files.
        QCOMPARE(filesBelow(usr), installedFiles());
        for (const QString& program : QStringList{"bin/Varnholt", "bin/varnholt-db"})
            QCOMPARE(modeOf(usr + '/' + program), mode_t(0755));
        for (int size : IconSizes) {
            const QImage icon(QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/%3.png")
                                  .arg(usr)
                                  .arg(size)
                                  .arg(AppId));
            // A PNG that fails to load gives a null image of size 0×0, so this also proves the
            // icon decodes.
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.hasAlphaChannel());
        }
    }

    // Debian's own check of a package finds no error and no warning.
    void lintianFindsNothingWrong() {
        if (QStandardPaths::findExecutable("lintian").isEmpty())
            QSKIP("lintian is not installed (scripts/setup.sh installs it)");
        // --fail-on makes the exit code non-zero for errors and warnings only.
        const Run lintian = run("lintian", {"--fail-on", "error,warning", deb},
                                QProcessEnvironment::systemEnvironment(), 300000);
        QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.out + lintian.error));
        // The multi-line option anchors ^ at every line, so an "E: " or "W: " tag anywhere in the
        // report fails the test even after a zero exit code.
        QVERIFY2(!lintian.out.contains(
                     QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)),
                 qPrintable(lintian.out));
    }

    // Both programs are built with Debian's hardening: position independent, stack protected,
    // fortified functions, read-only relocations bound at start. (Control-flow protection is not
    // asked for: Debian 12's own start files carry no such marking, so no program linked there
    // can show it.)
    void programsAreHardened() {
        if (QStandardPaths::findExecutable("hardening-check").isEmpty())
            QSKIP("hardening-check is not installed (scripts/setup.sh installs devscripts)");
        for (const QString& program : QStringList{"bin/Varnholt", "bin/varnholt-db"}) {
            // --nocfprotection leaves out the one check described above; every remaining failed
            // check gives a non-zero exit.
            const Run check = run("hardening-check", {"--nocfprotection", usr + '/' + program});
            QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.error));
        }
    }

    // Every command that the tool's --help lists is described in its manual page and in the
    // README, and so are the options it names.
    void everyCommandIsDocumented() {
        const Run help = run(usr + "/bin/varnholt-db", {"--help"});
        QCOMPARE(help.exitCode, 0);
        const QString source = qEnvironmentVariable("VARNHOLT_SOURCE_DIR");
        const auto textOf = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        // The manual is read from its template in the source tree, not from the gzipped page in
        // the package.
        const QString manual = textOf(source + "/packaging/varnholt-db.1.in");
        const QString readme = textOf(source + "/README.md");
        QVERIFY(!manual.isEmpty() && !readme.isEmpty());
        // A command is a help line of two blanks, "varnholt-db " and a lower-case word, which is
        // captured.
        static const QRegularExpression command(QStringLiteral("^  varnholt-db ([a-z]+)"),
                                                QRegularExpression::MultilineOption);
        // Any "--" followed by lower-case letters and hyphens anywhere in the help counts as an
        // option, including inside command lines.
        static const QRegularExpression option(QStringLiteral("--([a-z-]+)"));
        QStringList commands;
        for (auto match = command.globalMatch(help.out); match.hasNext();)
            commands << match.next().captured(1);
        // The count pins the list: a new command, or a help layout the pattern no longer matches,
        // fails here.
        QCOMPARE(commands.size(), 15);
        for (const QString& name : commands) {
            // The name must open a ".B" or ".BI" troff line and end at a word boundary.
            QVERIFY2(manual.contains(QRegularExpression("^\\.BI? " + name + "\\b",
                                                        QRegularExpression::MultilineOption)),
                     qPrintable("manual page: " + name));
            // The trailing blank keeps a longer command that merely begins with the name from
            // counting.
            QVERIFY2(readme.contains("varnholt-db " + name + ' '), qPrintable("README: " + name));
        }
        for (auto match = option.globalMatch(help.out); match.hasNext();) {
            const QString name = match.next().captured(1);
            // troff writes a hyphen as "\-", so an option --a-b is looked for as "\-\-a\-b".
            QVERIFY2(manual.contains("\\-\\-" + QString(name).replace('-', "\\-")),
                     qPrintable("manual page: --" + name));
        }
    }

    void desktopEntryAndMetadataValidate() {
        const QString entry = usr + "/share/applications/" + AppId + ".desktop";
        const Run desktop = run("desktop-file-validate", {entry});
        // desktop-file-validate can print hints and still exit 0, so its output must also be
        // empty.
        QVERIFY2(desktop.exitCode == 0 && desktop.out.isEmpty(), qPrintable(desktop.out));
        // --no-net keeps appstreamcli from network checks, so the result does not depend on
        // network access.
        const Run metadata =
            run("appstreamcli",
                {"validate", "--no-net", usr + "/share/metainfo/" + AppId + ".metainfo.xml"});
        QVERIFY2(metadata.exitCode == 0, qPrintable(metadata.out + metadata.error));

        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lines are compared whole, so each key must stand on its own line with exactly that
        // value.
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        for (const QString& line : QStringList{"Name[zh_CN]=Varnholt 库存管理", "Exec=Varnholt",
                                               "Categories=Office;", "Icon=" + AppId})
            QVERIFY2(lines.contains(line), qPrintable(line));
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith("Comment[zh_CN]=");
        }));
    }

    void firstStartKeepsTheDataInTheUsersFolder() {
        const QString home = work.path() + "/home";
        QVERIFY(QDir().mkpath(home));
        // Snapshot of the installation before the start, compared at the end.
        const QStringList before = treeOf(root);
        // An otherwise empty environment, so no XDG or VARNHOLT variable of the runner can steer
        // the program; offscreen lets it open windows without a display.
        QProcessEnvironment env;
        env.insert("PATH", "/usr/bin:/bin");
        env.insert("HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home);
        program.start(usr + "/bin/Varnholt");
        QVERIFY(program.waitForStarted());

        // The program has made its database and gone through the first-run help when the file
        // says so; the next thing it does is wait in its log-in dialog.
        const QString database = home + "/.local/share/Varnholt/Varnholt.mdb";
        // Holds once the database exists and its FirstRun remark reads False, read with the
        // package's own varnholt-db while the program keeps running.
        const auto waitingForLogIn = [&] {
            return QFile::exists(database) &&
                   run(usr + "/bin/varnholt-db",
                       {"sql", database,
                        "select RemarksValue from Remarks where RemarksName='FirstRun'"})
                       .out.contains("False");
        };
        // Waiting also stops when the program exits, so a crash fails at once rather than after 60
        // s.
        QVERIFY(waitUntil([&] { return waitingForLogIn() || program.state() != QProcess::Running; },
                          60000));
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        QVERIFY(program.waitForFinished(30000));

        QCOMPARE(filesIn(home + "/.local/share/Varnholt"), QStringList{"Varnholt.mdb"});
        QCOMPARE(modeOf(home + "/.local/share/Varnholt"), mode_t(0700));
        QCOMPARE(modeOf(database), mode_t(0600));
        QFile file(database);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A plain SQLite file starts with "SQLite format 3"; an encrypted one does not.
        QVERIFY(!file.read(16).startsWith("SQLite format 3")); // encrypted
        const Run checked = run(usr + "/bin/varnholt-db", {"check", database});
        QVERIFY2(checked.exitCode == 0 && checked.out.contains("完整性检查：正常"),
                 qPrintable(checked.out + checked.error));
        // Sizes and modification times are part of each line, so a file rewritten beside the
        // program would differ too.
        QCOMPARE(treeOf(root), before); // nothing written beside the program
    }

    void toolOfThePackageFindsItsFilesAndNamesTheData() {
        const QString home = work.path() + "/tool-home";
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment env;
        // Only PATH and HOME are set, so the tool must find its templates from its own location
        // and its data from HOME.
        env.insert("PATH", "/usr/bin:/bin");
        env.insert("HOME", home);
        const QString tool = usr + "/bin/varnholt-db";
        const Run help = run(tool, {"--help"}, env);
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.contains("数据文件：" + home + "/.local/share/Varnholt/Varnholt.mdb"),
                 qPrintable(help.out));

        // The report templates come from share/varnholt of the package.
        const QString database = work.path() + "/tool.mdb";
        // The database lies outside the home folder, so the home can be checked to stay empty.
        QCOMPARE(run(tool, {"init", database}, env).exitCode, 0);
        const QString pdf = work.path() + "/库存.pdf";
        const Run printed = run(tool, {"print", pdf, "balance", database, "2026-12-31"}, env);
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.error));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Naming the data and printing leave no file in the home folder.
        QCOMPARE(filesIn(home), QStringList());
    }

    void cmakeInstallLaysOutTheSameTreeUnderAnyPrefix() {
        // The blank in the prefix makes the install prove it copes with spaces in paths.
        const QString prefix = work.path() + "/some prefix";
        const Run installed = run(
            "cmake", {"--install", qEnvironmentVariable("VARNHOLT_BUILD_DIR"), "--prefix", prefix});
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.out + installed.error));
        QCOMPARE(filesBelow(prefix), installedFiles());
    }
};

QTEST_MAIN(TestPackage)
#include "test_package.moc"
