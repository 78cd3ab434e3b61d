// SPDX-License-Identifier: GPL-3.0-or-later
// The command lines of the program and the data tool: help, version, wrong
// use, and the data file part passed on as typed.
#include "app/programoptions.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace moravel;
using Action = ProgramOptions::Action;

namespace {

// Checks command-line handling at two levels: ProgramOptions is given argument lists inside the
// test process, and the built program and data tool are started as children whose exit status and
// output are compared. run() starts a child in the surroundings that environment() composes, and a
// Run carries its answer back. The temporary home is shared by the cases, so files that one child
// leaves in it are still there for the next. initTestCase() prepares the runtime folder before the
// first child starts.
struct Run
{
    // Stays -1 when there is no regular exit code. A child's own codes are not negative on this
    // platform, so the two cannot be confused.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a built program in a home of its own; a program that does not end
// (the window opened) is killed and counts as -1.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(15000)) {
        p.kill();
        // Waits for the killed child to be gone before its QProcess object is destroyed.
        p.waitForFinished(15000);
        return {};
    }
    // The exit code has no meaning after a crash, so a crash is reported as -1, like a timeout.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void programAnswers_data();
    void programAnswers();
    void answersNeedNoDisplay();
    void dataTool_data();
    void dataTool();

private:
    QProcessEnvironment environment(bool display) const;

    QTemporaryDir m_home;
};

// Qt wants the runtime folder to belong to the user alone and warns on standard error otherwise.
// Such a warning would break programAnswers(), which compares standard error byte for byte.
void TestCommandLine::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(QDir().mkpath(m_home.filePath("runtime")));
    QVERIFY(QFile::setPermissions(m_home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Starts from the real environment, so that PATH and library settings stay, and then points the
// home and XDG folders into m_home. The fixed locale keeps the messages in the language the tests
// expect.
QProcessEnvironment TestCommandLine::environment(bool display) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home.filePath("home"));
    env.insert("XDG_DATA_HOME", m_home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", m_home.filePath("runtime"));
    env.insert("LC_ALL", "C.UTF-8");
    if (display) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        // No window system at all: a start that needs one fails.
        env.insert("QT_QPA_PLATFORM", "xcb");
        // The xcb plugin would still find a running X server through an inherited DISPLAY, so
        // naming the plugin is not enough and the variables are removed as well.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
    }
    return env;
}

// The first string is the program name. The remaining words are joined with one blank, so "my" and
// "city.morv" give "my city.morv". An answer other than Run leaves the command line empty, even
// when a file was named before --help.
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("commandLine");
    const int run = int(Action::Run);
    QTest::newRow("nothing") << QStringList{"moravel"} << run << "";
    QTest::newRow("a file") << QStringList{"moravel", "/tmp/city.morv"} << run << "/tmp/city.morv";
    QTest::newRow("typed with blanks") << QStringList{"moravel", "my", "city.morv"} << run << "my city.morv";
    QTest::newRow("quoted stays quoted") << QStringList{"moravel", "\"a b.morv\""} << run << "\"a b.morv\"";
    QTest::newRow("a dash file after --") << QStringList{"moravel", "--", "-x.morv"} << run << "-x.morv";
    QTest::newRow("--help after --") << QStringList{"moravel", "--", "--help"} << run << "--help";
    QTest::newRow("--help") << QStringList{"moravel", "--help"} << int(Action::Help) << "";
    QTest::newRow("-h") << QStringList{"moravel", "-h"} << int(Action::Help) << "";
    QTest::newRow("--version") << QStringList{"moravel", "--version"} << int(Action::Version) << "";
    QTest::newRow("-v") << QStringList{"moravel", "-v"} << int(Action::Version) << "";
    QTest::newRow("help after a file") << QStringList{"moravel", "city.morv", "--help"} << int(Action::Help) << "";
    QTest::newRow("unknown long") << QStringList{"moravel", "--open"} << int(Action::WrongUse) << "";
    // The same kind of name is accepted after "--" in a row above. Without it, the leading dash
    // makes it an option.
    QTest::newRow("unknown short") << QStringList{"moravel", "-x.morv"} << int(Action::WrongUse) << "";
    QTest::newRow("version with a value") << QStringList{"moravel", "--version=2"} << int(Action::WrongUse) << "";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, commandLine);
    const ProgramOptions options(arguments);
    // Compared as int because the data column is an int, which needs no registration of the enum
    // with Qt Test.
    QCOMPARE(int(options.action()), action);
    QCOMPARE(options.commandLine(), commandLine);
}

// The expected output is searched for within standard output, while the expected error text must
// match in full. The --help row can therefore give a short fragment.
void TestCommandLine::programAnswers_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QByteArray("moravel 1.5.0\n") << QByteArray();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << QByteArray("moravel 1.5.0\n") << QByteArray();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << QByteArray("[options] [FILE]") << QByteArray();
    QTest::newRow("unknown option") << QStringList{"--no-such-option"} << 2 << QByteArray()
                                    << QByteArray("moravel: Unknown option 'no-such-option'.\nTry 'moravel --help'.\n");
    // "-style" and "fusion" belong to Qt and must be taken for neither a wrong option nor a file.
    // The next row uses the spelling with "=" and shows that an unknown option after it is still
    // reported.
    QTest::newRow("Qt's own option, then --version")
        << QStringList{"-style", "fusion", "--version"} << 0 << QByteArray("moravel 1.5.0\n") << QByteArray();
    QTest::newRow("Qt's own option, then an unknown one")
        << QStringList{"-style=fusion", "--bogus"} << 2 << QByteArray()
        << QByteArray("moravel: Unknown option 'bogus'.\nTry 'moravel --help'.\n");
}

void TestCommandLine::programAnswers()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Run r = run(QStringLiteral(MORAVEL_PROGRAM), args, environment(true));
    QCOMPARE(r.status, status);
    // An empty array is contained in whatever is printed, so the expectation of no output needs a
    // comparison of its own.
    if (out.isEmpty())
        QCOMPARE(r.out, QByteArray());
    else
        QVERIFY2(r.out.contains(out), r.out.constData());
    QCOMPARE(r.err, err);
    // An answer is all it does: the program did not register itself anywhere.
    QVERIFY(QDir(m_home.filePath("data")).isEmpty());
    QVERIFY(QDir(m_home.filePath("config")).isEmpty());
}

void TestCommandLine::answersNeedNoDisplay()
{
    const QList<std::pair<const char *, int>> cases = {{"--help", 0}, {"--version", 0}, {"--no-such-option", 2}};
    for (const auto &[option, status] : cases) {
        const Run r = run(QStringLiteral(MORAVEL_PROGRAM), {QString::fromLatin1(option)}, environment(false));
        QVERIFY2(r.status == status, qPrintable(QString("%1: %2").arg(option, QString::fromLocal8Bit(r.err))));
        // Help and version may answer on one stream and wrong use on the other, so text on either
        // will do.
        QVERIFY(!r.out.isEmpty() || !r.err.isEmpty());
    }
}

void TestCommandLine::dataTool_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QByteArray("moravel 1.5.0\n");
    // The line break and the two blanks in front tie the match to the start of a line in the
    // option list. A mention of --version within a sentence does not count.
    QTest::newRow("listed in --help") << QStringList{"--help"} << 0 << QByteArray("\n  --version ");
}

void TestCommandLine::dataTool()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    const Run r = run(QStringLiteral(MORAVEL_DATA_TOOL), args, environment(false));
    QCOMPARE(r.status, status);
    // An expectation that ends in a line break is the whole output, such as the version line. One
    // that does not, such as the --help fragment, is searched for.
    if (out.endsWith('\n'))
        QCOMPARE(r.out, out);
    else
        QVERIFY2(r.out.contains(out), r.out.constData());
}

// The programs under test are child processes, so the test itself runs without a GUI application
// object.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
