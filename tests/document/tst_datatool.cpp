// The moravel-data command line: counts, canonical rewrites, failures and
// usage errors with their exit codes.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(MORAVEL_DATA_TOOL), args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString data(const char *name)
{
    return QStringLiteral(MORAVEL_TEST_DATA "/") + QLatin1String(name);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstDataTool : public QObject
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
};

void TstDataTool::checkPrintsCounts()
{
    const Run r = run({QStringLiteral("check"), data("example.morv")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("types=2 objects=1 dots=2 streets=1 regions=1 routes=1 events=1\n"));
}

void TstDataTool::checkNamesTheFailingLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.morv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<Urbexa>\r\n<Matrix>\r\n<dot>\r\n<dx>5</dx>\r\n");
    f.close();
    const Run r = run({QStringLiteral("check"), path});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Line 4")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("dx")), qPrintable(r.err));
}

void TstDataTool::resaveIsCanonical()
{
    QTemporaryDir dir;
    for (const char *name : {"example.morv", "edge_expected.morv"}) {
        const QString out = dir.filePath(QString::fromLatin1(name));
        QCOMPARE(run({QStringLiteral("resave"), data(name), out}).status, 0);
        if (QByteArray(name) == "example.morv")
            QCOMPARE(readAll(out), readAll(data(name)));
    }
    // A rewritten file rewrites to itself.
    const QString once = dir.filePath(QStringLiteral("once.morv"));
    const QString twice = dir.filePath(QStringLiteral("twice.morv"));
    QCOMPARE(run({QStringLiteral("resave"), data("example.morv"), once}).status, 0);
    QCOMPARE(run({QStringLiteral("resave"), once, twice}).status, 0);
    QCOMPARE(readAll(twice), readAll(once));
}

void TstDataTool::resaveTakesAppliedValues()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.morv"));
    QCOMPARE(run({QStringLiteral("resave"), data("edge_input.morv"), out}).status, 0);
    QCOMPARE(readAll(out), readAll(data("edge_expected.morv")));
    const QByteArray text = readAll(out);
    QVERIFY(text.contains("<option>p_strechicons=1</option>"));
    QVERIFY(text.contains("<option>p_backpicture=/maps/custom.png</option>"));
}

void TstDataTool::exportQuotesPhotographs()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    QCOMPARE(run({QStringLiteral("export"), data("example.morv"), out}).status, 0);
    QByteArray expected = readAll(data("example.morv"));
    expected.replace("<s1>corner.jpg</s1>", "<s1>'corner.jpg'</s1>");
    QCOMPARE(readAll(out), expected);
}

void TstDataTool::failedLoadWritesNothing()
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.morv"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<street>x[1{2}</street>\r\n");
    f.close();
    const QString out = dir.filePath(QStringLiteral("out.morv"));
    QCOMPARE(run({QStringLiteral("resave"), bad, out}).status, 1);
    QVERIFY(!QFile::exists(out));
}

void TstDataTool::usageErrors_data()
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
    QTest::newRow("unwritable output") << QStringList{QStringLiteral("resave"), data("example.morv"), QStringLiteral("/nonexistent/out.morv")} << 2;
}

void TstDataTool::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    const Run r = run(args);
    QCOMPARE(r.status, status);
    if (status == 0)
        QVERIFY(r.out.contains(QStringLiteral("Usage: moravel-data")));
    else
        QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TstDataTool)
#include "tst_datatool.moc"
