// SPDX-License-Identifier: GPL-3.0-or-later
#include "recoverysaver.h"

#include "document/citydata.h"
#include "document/datawriter.h"
#include "document/documentcommands.h"
#include "document/recovery.h"

namespace moravel {

// Each modification restarts one single-shot timer, whose timeout calls writeNow(). That takes the
// snapshot on the calling thread and hands it to m_worker, which serializes and writes it, then
// posts finished() back as a queued call. There the thread is joined, the guard told of a success
// and written() emitted. m_generation ties each result to its write, so that stop() can disown
// one.
RecoverySaver::RecoverySaver(CityData &doc, DocumentCommands &commands, QObject *parent)
    : QObject(parent), m_doc(doc), m_commands(commands)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &RecoverySaver::writeNow);
    connect(&doc, &CityData::modified, &m_timer, qOverload<>(&QTimer::start));
    connect(&commands.guard(), &DataFileGuard::recoveryEnding, this, &RecoverySaver::stop);
}

RecoverySaver::~RecoverySaver()
{
    join();
}

void RecoverySaver::join()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool RecoverySaver::writeNow()
{
    if (!m_commands.guard().recoveryWanted())
        return false;
    if (m_worker.joinable()) {
        // Assigning to m_worker while it is still joinable would terminate the program, so the
        // request is only noted here and finished() restarts the timer for it.
        m_again = true;
        return false;
    }
    const QString recoveryFile = m_commands.guard().recoveryFile();
    if (recoveryFile.isEmpty())
        return false;
    // The windows put their state into the options first, as for a save.
    emit m_doc.aboutToWrite();
    std::shared_ptr<CityData> snapshot = Recovery::snapshot(m_doc);
    const bool replaceable = m_commands.guard().recoveryReplaceable();
    const QString dataFile = m_doc.DataFile;
    const quint64 generation = ++m_generation;
    m_worker = std::thread([this, generation, snapshot, recoveryFile, replaceable, dataFile] {
        Recovery::detach(*snapshot);
        QString tooLong, error;
        const QByteArray bytes = DataWriter::serialize(*snapshot, false, &tooLong);
        bool ok = false;
        if (!tooLong.isEmpty())
            error = tooLong;
        else
            ok = Recovery::write(recoveryFile, bytes, replaceable, &error);
        // Reported on the main thread; dropped when the saver is gone.
        QMetaObject::invokeMethod(
            this, [=, this] { finished(generation, dataFile, recoveryFile, ok, error); },
            Qt::QueuedConnection);
    });
    return true;
}

void RecoverySaver::finished(quint64 generation, const QString &dataFile, const QString &recoveryFile, bool ok,
                             const QString &error)
{
    // A write that stop() waited for is over and forgotten.
    if (generation != m_generation)
        return;
    // Posting this call is the worker's last step, so the wait is short; it also frees m_worker
    // before a slot of written() can call writeNow() again.
    join();
    if (ok)
        m_commands.guard().recoveryWritten(dataFile);
    emit written(recoveryFile, ok, error);
    if (m_again) {
        m_again = false;
        m_timer.start();
    }
}

void RecoverySaver::stop()
{
    m_timer.stop();
    m_again = false;
    // With write 5 under way this makes 6, so the finished(5) left in the event queue returns
    // without telling the guard or emitting written().
    ++m_generation;
    join();
}

} // namespace moravel
