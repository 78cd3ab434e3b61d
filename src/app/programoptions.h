// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace moravel {

// The program's own command line: --help, --version, and otherwise the
// data file to open, kept as typed (the start-up decides what it names).
// Anything else that looks like an option is wrong use; a file whose name
// begins with "-" follows "--".
class ProgramOptions
{
public:
    enum class Action { Run, Help, Version, WrongUse };

    // The arguments with the program first, as QCoreApplication::arguments()
    // gives them once Qt has taken out its own options.
    explicit ProgramOptions(const QStringList &arguments);

    Action action() const { return m_action; }
    // The data file part: the arguments after the options, joined by blanks.
    QString commandLine() const { return m_commandLine; }
    // What to print (help and version on standard output, the problem on
    // standard error) and the exit status; nullopt for Run.
    std::optional<int> answer() const;

    // --help, --version and wrong use, answered from the raw argv before a
    // window system is needed; nullopt to start the program, or when one of
    // Qt's own options is there, which QApplication takes out first.
    static std::optional<int> answerEarly(int argc, char **argv);

    static constexpr int kWrongUse = 2;

private:
    Action m_action = Action::Run;
    QString m_commandLine;
    QString m_text;
};

} // namespace moravel
