// SPDX-License-Identifier: GPL-3.0-or-later
// Every option and command the programs' --help lists is in their manual
// page, so that the page cannot fall behind the program.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QString helpOf(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page's text with roff's escapes for the minus sign, fonts and quotes
// taken out, so that "\fB\-\-due\fR" reads "--due".
QString pageText(const QString &name)
{
    QFile file(QStringLiteral(MORAVEL_MAN_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    text.remove(QRegularExpression(QStringLiteral("\\\\\\(\\S\\S")));
    return text;
}

// "-h", "--help", "--now" as they stand in a help text.
QStringList optionsIn(const QString &help)
{
    QStringList options;
    static const QRegularExpression option(QStringLiteral("(?:^|[\\s\\[|,(])(--?[a-z][a-z-]*)"));
    for (auto it = option.globalMatch(help); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!options.contains(name))
            options << name;
    }
    return options;
}

bool hasWord(const QString &text, const QString &word)
{
    return text.contains(
        QRegularExpression(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(QRegularExpression::escape(word))));
}

} // namespace

class TestManPages : public QObject
{
    Q_OBJECT
private slots:
    void programOptions();
    void dataToolOptions();
    void dataToolCommands();
};

void TestManPages::programOptions()
{
    const QString help = helpOf(QStringLiteral(MORAVEL_PROGRAM), {"--help"});
    const QStringList options = optionsIn(help);
    QVERIFY2(options.contains("--help") && options.contains("--version"), qPrintable(help));
    const QString page = pageText(QStringLiteral("moravel.1"));
    QVERIFY(!page.isEmpty());
    for (const QString &option : options)
        QVERIFY2(hasWord(page, option), qPrintable(option + " is not in moravel.1"));
}

void TestManPages::dataToolOptions()
{
    const QString tool = QStringLiteral(MORAVEL_DATA_TOOL);
    const QString help = helpOf(tool, {"--help"});
    QString all = help;
    // Each command's own help may name options the list leaves out.
    static const QRegularExpression command(QStringLiteral("^  ([a-z]+) [A-Z]"), QRegularExpression::MultilineOption);
    for (auto it = command.globalMatch(help); it.hasNext();)
        all += helpOf(tool, {it.next().captured(1), "--help"});
    const QStringList options = optionsIn(all);
    QVERIFY2(options.contains("--version") && options.contains("--units"), qPrintable(options.join(' ')));
    const QString page = pageText(QStringLiteral("moravel-data.1"));
    QVERIFY(!page.isEmpty());
    for (const QString &option : options)
        QVERIFY2(hasWord(page, option), qPrintable(option + " is not in moravel-data.1"));
}

void TestManPages::dataToolCommands()
{
    const QString help = helpOf(QStringLiteral(MORAVEL_DATA_TOOL), {"--help"});
    static const QRegularExpression command(QStringLiteral("^  ([a-z]+) [A-Z]"), QRegularExpression::MultilineOption);
    QStringList commands;
    for (auto it = command.globalMatch(help); it.hasNext();)
        commands << it.next().captured(1);
    QVERIFY2(commands.contains("check") && commands.contains("csv"), qPrintable(help));
    const QString page = pageText(QStringLiteral("moravel-data.1"));
    // Each command is an item of its own: ".TP" and then its name in bold.
    for (const QString &name : commands)
        QVERIFY2(page.contains(QRegularExpression(QStringLiteral("\\n\\.TP\\n\\.BI? %1[ \\n]").arg(name))),
                 qPrintable(name + " has no item in moravel-data.1"));
}

QTEST_GUILESS_MAIN(TestManPages)
#include "tst_manpages.moc"
