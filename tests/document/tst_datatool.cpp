// SPDX-License-Identifier: GPL-3.0-or-later
// The moravel-data command line: counts, canonical rewrites, failures and
// usage errors with their exit codes.
#include "support/interruptedsave.h"
#include "support/testcity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the moravel-data program as a child process and judges it by its exit status, its two
// output streams and the files it leaves behind. Most tests go through run(), which captures the
// text; runRaw() hands over exact argument bytes and yields only the status; two tests drive
// QProcess themselves, to wrap the tool in a shell or to redirect its output. Files that a test
// changes live in a QTemporaryDir of its own. Throughout, status 0 means done, 1 means content
// that was refused, and 2 means wrong usage or a file that could not be read or written.
extern char **environ;

using namespace moravel::test;

namespace {

struct Run
{
    // -1 lies outside 0 to 255, the range of a Unix exit status, so it cannot be mistaken for a
    // status the tool returned.
    int status = -1;
    QString out;
    QString err;
};

Run run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(MORAVEL_DATA_TOOL), args);
    p.waitForFinished(30000);
    // The exit code means something only after a normal exit, so a crash is turned into -1. Both
    // streams are decoded as UTF-8, which the ellipsis in the long-value message needs.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString data(const char *name)
{
    // The compiler joins the macro and the slash into one literal, so MORAVEL_TEST_DATA has to be
    // defined as a quoted string.
    return QStringLiteral(MORAVEL_TEST_DATA "/") + QLatin1String(name);
}

// Runs the tool with argument bytes as they are, which QProcess would pass
// through the locale; the exit status, or -1.
int runRaw(const QList<QByteArray> &args)
{
    QList<QByteArray> all{QByteArray(MORAVEL_DATA_TOOL)};
    all += args;
    std::vector<char *> argv;
    // The pointers in argv lead into the byte arrays of `all`, so that list must not change or go
    // away before posix_spawn returns. The reference matters: a copy made for each turn of the
    // loop would leave dangling pointers.
    for (QByteArray &a : all)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nobody reads what the tool prints here, so both streams go to /dev/null and stay out of the
    // test's own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Unlike posix_spawnp, this does not search PATH, so MORAVEL_DATA_TOOL has to be a path. The
    // child gets the current environment of the test.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order of the conditions counts: after a failed spawn pid has no child to name, and
    // waitpid with pid 0 would wait for any child of the process group. A tool killed by a signal
    // fails WIFEXITED and also gives -1.
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Opens the path by its bytes, with no QString between. A file that cannot be opened reads as
// empty, so compare the result with content that is not empty, or a missing file would pass.
QByteArray readNative(const QByteArray &path)
{
    QByteArray out;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return out;
    char block[4096];
    // read() may give fewer bytes than the block holds, so only n are appended. The loop ends at
    // 0, the end of the file, and at -1, an error.
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;)
        out.append(block, n);
    ::close(fd);
    return out;
}

// Creates the file or empties an existing one, then writes in a single call; a short write counts
// as failure.
bool writeNative(const QByteArray &path, const QByteArray &content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // close() stands first so that it runs after a failed write too; with `ok` on the left, &&
    // would skip it and leave the descriptor open.
    return ::close(fd) == 0 && ok;
}

} // namespace

// QTest runs the private slots in the order they are declared. A slot ending in _data is no test
// itself: it fills the table for the slot of the same name, which then runs once for each row.
class TestDataTool : public QObject
{
    Q_OBJECT
private slots:
    void checkPrintsCounts();
    void checkNamesTheFailingLine();
    void resaveIsCanonical();
    void resaveTakesAppliedValues();
    void exportQuotesPhotographs();
    void failedLoadWritesNothing();
    void usageErrors_data();
    void usageErrors();
    void onlyRegularFilesAreRead();
    void fileNamesAreBytes();
    void fullDiskIsNamed();
    void inputIsNeverItsOwnOutput_data();
    void inputIsNeverItsOwnOutput();
    void resaveRewritesInPlace_data();
    void resaveRewritesInPlace();
    void lostOutputIsAnError_data();
    void lostOutputIsAnError();
    void readErrorIsNotALoadFailure();
    void longValueIsQuotedByItsStart();
    void interruptedInPlaceWriteIsSaid_data();
    void interruptedInPlaceWriteIsSaid();
};

void TestDataTool::checkPrintsCounts()
{
    const Run r = run({QStringLiteral("check"), data("example.morv")});
    QCOMPARE(r.status, 0);
    // The whole line is compared, with its order and newline, so a change to what example.morv
    // contains has to be matched here.
    QCOMPARE(r.out, QStringLiteral("types=2 objects=1 dots=2 streets=1 regions=1 routes=1 events=1\n"));
}

void TestDataTool::checkNamesTheFailingLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.morv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<Urbexa>\r\n<Matrix>\r\n<dot>\r\n<dx>5</dx>\r\n");
    // QFile buffers its writes; without the close the tool could find an empty file.
    f.close();
    const Run r = run({QStringLiteral("check"), path});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Line 4")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("dx")), qPrintable(r.err));
}

void TestDataTool::resaveIsCanonical()
{
    QTemporaryDir dir;
    // example.morv is already in canonical form, so it must come back byte for byte. For
    // edge_expected.morv the loop asks only for status 0.
    for (const char *name : {"example.morv", "edge_expected.morv"}) {
        const QString out = dir.filePath(QString::fromLatin1(name));
        QCOMPARE(run({QStringLiteral("resave"), data(name), out}).status, 0);
        if (QByteArray(name) == "example.morv")
            QCOMPARE(get(out), get(data(name)));
    }
    // A rewritten file rewrites to itself.
    const QString once = dir.filePath(QStringLiteral("once.morv"));
    const QString twice = dir.filePath(QStringLiteral("twice.morv"));
    QCOMPARE(run({QStringLiteral("resave"), data("example.morv"), once}).status, 0);
    QCOMPARE(run({QStringLiteral("resave"), once, twice}).status, 0);
    QCOMPARE(get(twice), get(once));
}

void TestDataTool::resaveTakesAppliedValues()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.morv"));
    QCOMPARE(run({QStringLiteral("resave"), data("edge_input.morv"), out}).status, 0);
    QCOMPARE(get(out), get(data("edge_expected.morv")));
    // The comparison above covers these two options already, but it trusts edge_expected.morv. If
    // that file is ever regenerated from wrong output, these checks still demand the values
    // themselves.
    const QByteArray text = get(out);
    QVERIFY(text.contains("<option>p_strechicons=1</option>"));
    QVERIFY(text.contains("<option>p_backpicture=/maps/custom.png</option>"));
}

void TestDataTool::exportQuotesPhotographs()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    QCOMPARE(run({QStringLiteral("export"), data("example.morv"), out}).status, 0);
    // The export may differ from the source in one thing only, the single quotes around the
    // photograph's name. If example.morv loses this s1 entry, the replacement does nothing and the
    // quoting is no longer tested.
    QByteArray expected = get(data("example.morv"));
    expected.replace("<s1>corner.jpg</s1>", "<s1>'corner.jpg'</s1>");
    QCOMPARE(get(out), expected);
}

void TestDataTool::failedLoadWritesNothing()
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.morv"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The street value opens a square bracket and does not close it, which makes the load fail.
    f.write("<street>x[1{2}</street>\r\n");
    f.close();
    const QString out = dir.filePath(QStringLiteral("out.morv"));
    QCOMPARE(run({QStringLiteral("resave"), bad, out}).status, 1);
    // A tool that opened its output before the input had loaded would leave an empty file here, or
    // wipe an existing one.
    QVERIFY(!QFile::exists(out));
}

void TestDataTool::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
    QTest::newRow("nothing") << QStringList{} << 2;
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2;
    QTest::newRow("check without file") << QStringList{QStringLiteral("check")} << 2;
    QTest::newRow("resave one file") << QStringList{QStringLiteral("resave"), data("example.morv")} << 2;
    QTest::newRow("missing input") << QStringList{QStringLiteral("check"), QStringLiteral("/nonexistent/x.morv")} << 2;
    QTest::newRow("folder as input") << QStringList{QStringLiteral("check"), QStringLiteral(MORAVEL_TEST_DATA)} << 2;
    // The input of this row is good, so status 2 can come only from the output, whose folder does
    // not exist.
    QTest::newRow("unwritable output") << QStringList{QStringLiteral("resave"), data("example.morv"), QStringLiteral("/nonexistent/out.morv")} << 2;
}

void TestDataTool::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    const Run r = run(args);
    QCOMPARE(r.status, status);
    // Help that was asked for is a success and goes to standard output. For the failures only some
    // text on standard error is required, whatever its wording.
    if (status == 0)
        QVERIFY(r.out.contains(QStringLiteral("Usage: moravel-data")));
    else
        QVERIFY(!r.err.isEmpty());
}

// A FIFO would block the tool for ever.
void TestDataTool::onlyRegularFilesAreRead()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.morv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The device is the opposite trap to the FIFO: it opens at once but never ends, so reading it
    // whole would never finish. The type has to be checked before the content is read.
    for (const QString &path : {fifo, QStringLiteral("/dev/zero")}) {
        const Run r = run({QStringLiteral("check"), path});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("not a regular file")), qPrintable(r.err));
    }
}

// Names with bytes that are not UTF-8 are read and written under exactly
// those bytes.
void TestDataTool::fileNamesAreBytes()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // The bytes 0xFF and 0xFE never occur in UTF-8, so turning these names into text and back
    // would lose them. The dot also ends the escape, which in C++ takes in every hex digit that
    // follows.
    const QByteArray in = folder + "/in\xFF.morv";
    const QByteArray out = folder + "/out\xFF\xFE.morv";
    const QByteArray example = get(data("example.morv"));
    QVERIFY(writeNative(in, example));
    QCOMPARE(runRaw({"check", in}), 0);
    QCOMPARE(runRaw({"resave", in, out}), 0);
    QCOMPARE(readNative(out), example);
    // This file does not exist; its name differs from the input's in one byte. Decoded as UTF-8,
    // both bytes would become the same replacement character, so a tool mixing them up would not
    // report 2 here.
    QCOMPARE(runRaw({"check", folder + "/in\xFE.morv"}), 2);
    // No file of another name; QDir cannot list such names, nor remove them.
    QStringList names;
    if (DIR *d = ::opendir(folder.constData())) {
        while (const dirent *e = ::readdir(d))
            if (qstrcmp(e->d_name, ".") && qstrcmp(e->d_name, ".."))
                names.append(QString::fromLatin1(QByteArray(e->d_name).toHex()));
        ::closedir(d);
    }
    // readdir gives names in no fixed order. In hex "in" starts with 69 and "out" with 6f, so the
    // sorted list matches the order expected below.
    names.sort();
    QCOMPARE(names, (QStringList{QString::fromLatin1(QByteArray("in\xFF.morv").toHex()), QString::fromLatin1(QByteArray("out\xFF\xFE.morv").toHex())}));
    ::unlink(in.constData());
    ::unlink(out.constData());
}

// A full disk is named as such, and the previous file stays. The disk is a
// small tmpfs in a mount namespace of its own; without one the test cannot
// run.
void TestDataTool::fullDiskIsNamed()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("unshare is not installed");
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.morv"));
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Some 200000 bytes cannot fit on the 64k disk made below, so writing must stop part-way. The
    // input itself lies outside that disk.
    f.write("<Urbexa>\r\n<CityTitle>" + QByteArray(200000, 'x') + "</CityTitle>\r\n</Urbexa>\r\n");
    f.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("disk")));
    // $1 is the mount point, $2 the tool and $3 the large input. The tool's status is kept at once
    // because cat and ls would overwrite $?. cat puts the surviving file on standard output, and
    // ls adds the folder's entries after the tool's message on standard error. Status 99 is kept
    // for a mount that failed.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 99; printf old > \"$1/out.morv\"; "
        "\"$2\" resave \"$3\" \"$1/out.morv\"; status=$?; cat \"$1/out.morv\"; ls -A \"$1\" >&2; exit $status");
    QProcess p;
    // -r maps the user to root in a new user namespace and -m gives a mount namespace, so the
    // mount needs no real root and vanishes with the shell. The second "sh" becomes $0, which
    // makes the folder $1.
    p.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
                      dir.filePath(QStringLiteral("disk")), QStringLiteral(MORAVEL_DATA_TOOL), big});
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // A system that forbids the namespace or the mount says nothing about the tool, so the test is
    // skipped rather than failed.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() == 99 || err.contains(QStringLiteral("unshare:")))
        QSKIP(qPrintable(QStringLiteral("no private tmpfs can be mounted here: %1").arg(err.trimmed())));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(err.contains(QStringLiteral("No space left on device")), qPrintable(err));
    QCOMPARE(p.readAllStandardOutput(), QByteArray("old"));
    QVERIFY2(err.endsWith(QStringLiteral("\nout.morv\n")), qPrintable(err));  // no temporary file left
}

namespace {

// The names that stand for a file in a folder: itself, a symbolic link and
// a hard link to it.
QString nameFor(const QTemporaryDir &dir, const QString &file, const QString &how)
{
    if (how == QLatin1String("same name"))
        return file;
    const QString other = dir.filePath(QStringLiteral("other.morv"));
    // The symbolic link holds the path of the file, while the hard link is a second directory
    // entry for the same inode. Hard links cannot cross file systems, so both names are in the
    // same folder.
    const bool made = how == QLatin1String("symbolic link") ? QFile::link(file, other)
                                                             : ::link(QFile::encodeName(file).constData(),
                                                                      QFile::encodeName(other).constData()) == 0;
    // An empty string says that the link could not be made; callers check for it before they run
    // the tool.
    return made ? other : QString();
}

} // namespace

void TestDataTool::inputIsNeverItsOwnOutput_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("how");
    const QList<QStringList> commands = {{QStringLiteral("geojson")}, {QStringLiteral("ics")},
                                         {QStringLiteral("csv")}, {QStringLiteral("csv"), QStringLiteral("--units")},
                                         {QStringLiteral("export")}};
    // Five commands by three names give 15 rows, with names such as "csv --units, hard link".
    for (const QStringList &command : commands)
        for (const char *how : {"same name", "symbolic link", "hard link"})
            QTest::addRow("%s, %s", qPrintable(command.join(u' ')), how) << command << QString::fromLatin1(how);
}

void TestDataTool::inputIsNeverItsOwnOutput()
{
    QFETCH(QStringList, command);
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString city = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(QFile::copy(data("example.morv"), city));
    const QByteArray before = get(city);
    const QString output = nameFor(dir, city, how);
    QVERIFY(!output.isEmpty());
    QStringList args = command;
    // The file names go between the command and its options: "csv --units" becomes "csv", city,
    // output, "--units".
    args.insert(1, city);
    args.insert(2, output);
    const Run r = run(args);
    QCOMPARE(r.status, 2);
    // Comparing paths would not be enough: a hard link has a path of its own that resolves to
    // nothing else, and only device and inode show that it is the same file.
    QVERIFY2(r.err.contains(QStringLiteral("is the input file itself")), qPrintable(r.err));
    QCOMPARE(get(city), before);
    QCOMPARE(QFileInfo(output).isSymLink(), how == QLatin1String("symbolic link"));
}

void TestDataTool::resaveRewritesInPlace_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"same name", "symbolic link", "hard link"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

// The documented way to bring a file into the normal form.
void TestDataTool::resaveRewritesInPlace()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString city = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(QFile::copy(data("edge_input.morv"), city));
    // QFile::copy carries the permissions over, and the test data may be read-only; the owner
    // needs write permission on a file that is to be rewritten.
    QVERIFY(QFile::setPermissions(city, QFile::ReadOwner | QFile::WriteOwner));
    const QString output = nameFor(dir, city, how);
    QVERIFY(!output.isEmpty());
    const Run r = run({QStringLiteral("resave"), city, output});
    QCOMPARE(r.status, 0);
    QCOMPARE(get(output), get(data("edge_expected.morv")));
    // With a hard link only the output name is sure to have the new content. Replacing a file by
    // renaming another over it gives that name a new inode, and the other name keeps the old one.
    if (how != QLatin1String("hard link"))
        QCOMPARE(get(city), get(data("edge_expected.morv")));
    // The symbolic link must survive: the new content belongs in the file it points to, not in a
    // file put in the link's place.
    QCOMPARE(QFileInfo(output).isSymLink(), how == QLatin1String("symbolic link"));
}

void TestDataTool::lostOutputIsAnError_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")};
    QTest::newRow("command help") << QStringList{QStringLiteral("check"), QStringLiteral("--help")};
    QTest::newRow("check") << QStringList{QStringLiteral("check"), data("example.morv")};
    QTest::newRow("measure") << QStringList{QStringLiteral("measure"), data("example.morv")};
    QTest::newRow("geojson") << QStringList{QStringLiteral("geojson"), data("example.morv")};
    // A lone "-" stands for standard output, so this row must fail just as the one without an
    // output name does.
    QTest::newRow("geojson -") << QStringList{QStringLiteral("geojson"), data("example.morv"), QStringLiteral("-")};
}

// Output that is lost is work not done.
void TestDataTool::lostOutputIsAnError()
{
    QFETCH(QStringList, args);
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("this system has no /dev/full to write into");
    QProcess p;
    // /dev/full opens normally and refuses each write with "No space left on device". As output is
    // often buffered, the error may show only at the final flush, so a tool that ignores that
    // result would exit with 0. Standard error is still captured.
    p.setStandardOutputFile(QStringLiteral("/dev/full"), QIODevice::Append);
    p.start(QStringLiteral(MORAVEL_DATA_TOOL), args);
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(err.contains(QStringLiteral("cannot write")), qPrintable(err));
}

// A regular file the system fails to read (here with an I/O error, and one
// whose size does not hold what it gives) cannot be read: status 2, as for a
// file that cannot be opened. Status 1 is for content that does not load.
void TestDataTool::readErrorIsNotALoadFailure()
{
    // "self" is whichever process opens the path, here the tool. Both count as regular files and
    // so pass the type check: mem fails when read at address 0, and status reports a size of 0 yet
    // gives text.
    for (const char *path : {"/proc/self/mem", "/proc/self/status"}) {
        if (!QFileInfo(QString::fromLatin1(path)).isFile())
            QSKIP("this system has no /proc files");
        const Run r = run({QStringLiteral("check"), QString::fromLatin1(path)});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("cannot be read")), qPrintable(r.err));
    }
}

// Only the start of a long bad value is printed, and its length.
void TestDataTool::longValueIsQuotedByItsStart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.morv"));
    // The value is 900000 sevens and one x, 900001 characters, and the x keeps it from being a
    // number. The message must quote the first 64, all sevens.
    QVERIFY(writeNative(QFile::encodeName(path),
                        "<Urbexa>\r\n<object>\r\n<objx>" + QByteArray(900000, '7') + "x</objx>\r\n"));
    const Run r = run({QStringLiteral("check"), path});
    QCOMPARE(r.status, 1);
    // The bound catches a value that is printed in full anywhere else in the message, and
    // left(600) keeps a failing test from flooding the log with it.
    QVERIFY2(r.err.size() < 400, qPrintable(r.err.left(600)));
    QVERIFY2(r.err.contains(QStringLiteral("\"%1…\" (900001 characters)").arg(QString(64, u'7'))), qPrintable(r.err));
}

void TestDataTool::interruptedInPlaceWriteIsSaid_data()
{
    QTest::addColumn<QStringList>("args");  // "city" is the marked file
    QTest::newRow("check") << QStringList{"check", "city"};
    QTest::newRow("resave") << QStringList{"resave", "city", "out.morv"};
    // Here the marked file is the output and the input loads well, so the refusal has to come from
    // looking at the output before writing it.
    QTest::newRow("resave over it") << QStringList{"resave", "good.morv", "city"};
    QTest::newRow("export") << QStringList{"export", "city", "out.morv"};
    QTest::newRow("export over it") << QStringList{"export", "good.morv", "city"};
    QTest::newRow("geojson") << QStringList{"geojson", "city", "out.json"};
    QTest::newRow("csv") << QStringList{"csv", "city"};
    QTest::newRow("ics") << QStringList{"ics", "city", "out.ics"};
}

// A file whose in-place write was killed part-way may be part new and part
// old: nothing reads it or writes over it, and the copy kept of its
// previous version is named.
void TestDataTool::interruptedInPlaceWriteIsSaid()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    // The copy of the previous version is looked for under this folder, so it must be set before
    // the interrupted save is made. The tool inherits it, and the user's own state folder stays
    // out of the test.
    qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());
    const QString city = dir.filePath(QStringLiteral("city.morv"));
    QVERIFY(moravel::test::put(city, get(data("example.morv"))));
    QVERIFY(QFile::copy(data("example.morv"), dir.filePath(QStringLiteral("good.morv"))));
    QVERIFY(moravel::test::leaveInterruptedSave(city, moravel::test::city("Another city"), 60));
    // Taken after the interruption, so that the comparison at the end shows whether the tool
    // touched the half-written file.
    const QByteArray spliced = get(city);
    // The rows are made before the temporary folder exists, so they hold short names. "city"
    // becomes the marked file, a word with a dot a path in the folder, and a command such as
    // "check" stays as it is.
    for (QString &a : args) {
        if (a == QLatin1String("city"))
            a = city;
        else if (a.contains(u'.'))
            a = dir.filePath(a);
    }
    const Run r = run(args);
    const QStringList copies = QDir(dir.filePath(QStringLiteral("state/moravel/inplace"))).entryList({"*.morv"});
    // Put back before the checks, because a failed QCOMPARE or QVERIFY returns at once and would
    // leave the setting to the rows and tests that follow.
    qputenv("XDG_STATE_HOME", oldState);
    QCOMPARE(r.status, 1);
    // Exactly one copy: the tool must neither remove the one that was kept nor add another.
    QCOMPARE(copies.size(), 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("moravel-data: Writing \"%1\" in place was interrupted").arg(city)), qPrintable(r.err));
    QVERIFY2(r.err.contains(copies[0]), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QCOMPARE(get(city), spliced);
    // A row uses at most one of these names and the others are absent anyway, so one loop serves
    // all rows. Commands that print instead are covered by the empty standard output above.
    for (const char *name : {"out.morv", "out.json", "out.ics"})
        QVERIFY(!QFile::exists(dir.filePath(QLatin1String(name))));
}

QTEST_GUILESS_MAIN(TestDataTool)
#include "tst_datatool.moc"
