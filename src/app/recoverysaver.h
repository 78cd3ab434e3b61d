// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <thread>

namespace moravel {

class CityData;
class DocumentCommands;

// Keeps the recovery file of the open document up to date: a short while
// after the last change (the timer restarts at each one, so typing and
// dragging write nothing), it takes a snapshot of the document on the main
// thread and writes it on a thread of its own. DocumentCommands says when a
// recovery is wanted and when one goes away; owned by the main window.
class RecoverySaver : public QObject
{
    Q_OBJECT
public:
    RecoverySaver(CityData &doc, DocumentCommands &commands, QObject *parent = nullptr);
    ~RecoverySaver() override;

    // The quiet time after a change before the recovery is written.
    static constexpr int kDelayMs = 2000;
    void setDelay(int ms) { m_timer.setInterval(ms); }

    // Writes now, as the timer would; false when nothing is wanted or a
    // write is still under way (it writes again when that one ends).
    bool writeNow();
    // Waits for a write under way, and writes nothing until the next change.
    void stop();

signals:
    // A write ended (on the main thread); `error` says why it failed.
    void written(const QString &recoveryFile, bool ok, const QString &error);

private:
    void finished(quint64 generation, const QString &dataFile, const QString &recoveryFile, bool ok,
                  const QString &error);
    void join();

    CityData &m_doc;
    DocumentCommands &m_commands;
    QTimer m_timer;
    std::thread m_worker;
    bool m_again = false;  // a change came while the worker was writing
    quint64 m_generation = 0;
};

} // namespace moravel
