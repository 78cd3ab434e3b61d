// SPDX-License-Identifier: GPL-3.0-or-later
#include "programoptions.h"

#include "moravel/version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace moravel {

namespace {

// Help and version are plain options here, so parsing only records them; ProgramOptions asks for
// them by these same members and decides what is printed and when the program ends. A single dash
// starts a whole name, so -hv is one unknown option "hv", not -h with -v.
struct Parser
{
    QCommandLineParser p;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this text and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Print the version and exit.")};

    Parser()
    {
        p.setApplicationDescription(QStringLiteral(
            "Shows a city as an interactive map and keeps an editable information base about it\n"
            "in one data file. Without FILE, or when no file exists at FILE, the application\n"
            "folder's default.morv is opened."));
        // "-style" rather than "-s -t -y ...", as Qt's own options read.
        p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        p.addOption(help);
        p.addOption(version);
        p.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The data file to open."),
                                QStringLiteral("[FILE]"));
    }
};

// The options QGuiApplication and QApplication take out of the arguments
// (with one dash or two): while one of them is there, only Qt can say what
// the rest is.
bool mayBeQtOption(const QString &argument)
{
    static const QStringList names = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),          QStringLiteral("qmljsdebugger"),      QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),     QStringLiteral("qwindowtitle"),       QStringLiteral("reverse"),
        QStringLiteral("session"),         QStringLiteral("display"),            QStringLiteral("geometry"),
        QStringLiteral("name"),            QStringLiteral("title"),              QStringLiteral("visual"),
        QStringLiteral("ncols"),           QStringLiteral("cmap"),               QStringLiteral("nograb"),
        QStringLiteral("dograb"),          QStringLiteral("sync"),               QStringLiteral("style"),
        QStringLiteral("stylesheet"),      QStringLiteral("widgetcount"),        QStringLiteral("testability"),
    };
    if (!argument.startsWith(QLatin1Char('-')))
        return false;
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    // Without '=' indexOf gives -1, and left(-1) keeps the whole name. So "--style=fusion" becomes
    // "style=fusion" and then "style", while "-style" is "style" already.
    name = name.left(name.indexOf(QLatin1Char('=')));
    return names.contains(name);
}

// Ends in a newline because answer() writes with fputs, which adds none.
QString versionLine()
{
    return QStringLiteral("%1 %2\n").arg(QLatin1String(product::kCommand), QLatin1String(product::kVersion));
}

} // namespace

ProgramOptions::ProgramOptions(const QStringList &arguments)
{
    Parser parser;
    // parse() reports a mistake through its result and errorText(), where process() would print
    // and exit by itself. A mistake wins over --help, and --help over --version.
    if (!parser.p.parse(arguments)) {
        m_action = Action::WrongUse;
        const QString program = arguments.isEmpty() ? QLatin1String(product::kCommand)
                                                    : QFileInfo(arguments.first()).fileName();
        // Both values go in with one arg() call, so a "%1" typed by the user and quoted in the
        // error text is not replaced in turn.
        m_text = QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(program, parser.p.errorText());
    } else if (parser.p.isSet(parser.help)) {
        m_action = Action::Help;
        m_text = parser.p.helpText();
    } else if (parser.p.isSet(parser.version)) {
        m_action = Action::Version;
        m_text = versionLine();
    } else {
        // Several words are joined again with single spaces: my city.morv, given unquoted, becomes
        // "my city.morv". Without a FILE the result is empty.
        m_commandLine = parser.p.positionalArguments().join(QLatin1Char(' '));
    }
}

// Gives the exit code after printing the text, or nullopt when there is nothing to answer and the
// program should go on.
std::optional<int> ProgramOptions::answer() const
{
    switch (m_action) {
    case Action::Run:
        return std::nullopt;
    case Action::WrongUse:
        std::fputs(m_text.toLocal8Bit().constData(), stderr);
        return kWrongUse;
    case Action::Help:
    case Action::Version:
        std::fputs(m_text.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return 0;
    }
    return std::nullopt;
}

// Tries the arguments before any application object exists, so help, version and mistakes are
// answered without starting the GUI. The result nullopt means either a normal run or a mistake
// that may only be one of Qt's own options.
std::optional<int> ProgramOptions::answerEarly(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const ProgramOptions early(arguments);
    if (early.action() == Action::Run)
        return std::nullopt;
    if (early.action() == Action::WrongUse) {
        // After "--" everything is positional, so the search stops there; it starts at 1 to pass
        // over the program name. In prog -x -- -style only -x is looked at, and the mistake is
        // reported here.
        const qsizetype end = arguments.indexOf(QStringLiteral("--"));
        for (qsizetype i = 1; i < (end < 0 ? arguments.size() : end); ++i)
            if (mayBeQtOption(arguments[i]))
                return std::nullopt;
    }
    // The help text names the program from the application's arguments.
    QCoreApplication app(argc, argv);
    // Parsed afresh, since the text in early was made before app existed.
    return ProgramOptions(QCoreApplication::arguments()).answer();
}

} // namespace moravel
