// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafileguard.h"

#include "citydata.h"
#include "datafilelock.h"
#include "documentcommands.h"
#include "recovery.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>

namespace moravel {

namespace {
using Answer = Platform::Answer;
using Buttons = Platform::Buttons;
using Icon = Platform::Icon;
} // namespace

// Decides whether this window may write the document's data file, and whether a recovery file may
// be kept for it. prepare() tries the lock and asks the user when another window has it, and
// bind() then makes the outcome the document's own. stamp() notes the file's size and time, which
// mayReplaceChangedFile() compares before a save. The read-only state set along the way also turns
// off the writing and removal of recovery files.
DataFileGuard::DataFileGuard(CityData &doc, Platform &platform, std::function<bool()> holdsPartialFile,
                             QObject *parent)
    : QObject(parent), m_doc(doc), m_platform(platform), m_holdsPartialFile(std::move(holdsPartialFile))
{
}

DataFileGuard::~DataFileGuard() = default;

bool DataFileGuard::sameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // A canonical path resolves links but is empty for a file that does not exist. In that case
    // the cleaned absolute paths are compared, with links left as they are.
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

bool DataFileGuard::holds(const QString &file) const
{
    return m_lock && m_lock->isLocked() && sameFile(m_lock->dataFile(), file);
}

DataFileGuard::Claim DataFileGuard::prepare(const QString &file)
{
    Claim claim;
    // Checked first, since a second lock on the same file would fail against this window's own and
    // be reported as another window's.
    if (holds(file)) {
        claim.held = true;
        return claim;
    }
    claim.lock = std::make_unique<DataFileLock>(file);
    switch (claim.lock->tryLock()) {
    case DataFileLock::Result::Locked:
    case DataFileLock::Result::Unavailable:  // no state folder: open it unguarded
        return claim;
    case DataFileLock::Result::HeldElsewhere:
        break;
    }
    // The holder is read before reset() destroys the lock object that can tell it.
    const QString holder = claim.lock->holder();
    claim.lock.reset();
    const QString text = QStringLiteral("%1 is open in another window%2.\n\nOpen it read-only? Auto Save stays off, "
                                        "and Save asks for another file.")
                             .arg(QDir::toNativeSeparators(file),
                                  holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder));
    if (m_platform.message(text, Buttons::YesNo, Icon::Exclamation, DocumentCommands::appTitle, Answer::Yes)
        == Answer::Yes)
        claim.readOnly = true;
    else
        claim.declined = true;
    return claim;
}

void DataFileGuard::bind(Claim claim)
{
    // A held claim carries no lock, so moving it in would drop the one this window has. A declined
    // claim leaves the former file's lock and state alone.
    if (claim.held || claim.declined)
        return;
    // The assignment destroys the previous lock object, which releases its file. A read-only claim
    // brings none, so m_lock is then null.
    m_lock = std::move(claim.lock);
    m_readOnly = claim.readOnly;
}

bool DataFileGuard::claim(const QString &file)
{
    Claim claim = prepare(file);
    if (claim.declined)
        return false;
    bind(std::move(claim));
    return true;
}

bool DataFileGuard::heldElsewhere(const QString &file, Claim *claim)
{
    *claim = {};
    if (holds(file)) {
        claim->held = true;
        return false;
    }
    claim->lock = std::make_unique<DataFileLock>(file);
    // Unlike prepare(), this asks the user nothing. A lock that is unavailable counts as not held.
    return claim->lock->tryLock() == DataFileLock::Result::HeldElsewhere;
}

void DataFileGuard::openReadOnly()
{
    m_lock.reset();
    m_readOnly = true;
}

DataFileGuard::FileStamp DataFileGuard::stampOf(const QString &file)
{
    const QFileInfo info(file);
    // A missing file gives the default stamp: two absences compare equal, while a file that has
    // appeared or vanished since differs.
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

void DataFileGuard::stamp()
{
    m_stampedFile = m_doc.DataFile;
    m_stamp = stampOf(m_doc.DataFile);
}

// Another program (or window) may have written the file since this one
// read or saved it: replacing it then loses that work without a word.
bool DataFileGuard::mayReplaceChangedFile()
{
    // The stamp speaks only for the file it was taken from, so under another name there is nothing
    // to compare. A file stamped at 2048 bytes and now 2050 leads to the question.
    if (!sameFile(m_stampedFile, m_doc.DataFile) || stampOf(m_doc.DataFile) == m_stamp)
        return true;
    const QString text = QStringLiteral("%1 was changed by another program after it was opened here.\n\n"
                                        "Replace it with this document? No saves it under another name.")
                             .arg(QDir::toNativeSeparators(m_doc.DataFile));
    return m_platform.message(text, Buttons::YesNo, Icon::Exclamation, DocumentCommands::appTitle, Answer::No)
           == Answer::Yes;
}

bool DataFileGuard::recoveryWanted() const
{
    // With Auto Save on, changes go to the data file itself.
    return !m_readOnly && !m_doc.Saved && !m_doc.AutoSave && !m_doc.DataFile.isEmpty();
}

QString DataFileGuard::recoveryFile() const
{
    return Recovery::fileFor(m_doc.DataFile);
}

bool DataFileGuard::recoveryReplaceable() const
{
    return m_recoveryOurs || !m_holdsPartialFile();
}

void DataFileGuard::recoveryWritten(const QString &dataFile)
{
    // A recovery written for another data file says nothing about the one beside the current
    // document.
    if (sameFile(dataFile, m_doc.DataFile))
        m_recoveryOurs = true;
}

void DataFileGuard::discardRecovery(const QString &dataFile)
{
    if (m_readOnly)
        return;
    // A write still running could otherwise create the file again after its removal.
    emit recoveryEnding();
    Recovery::remove(Recovery::fileFor(dataFile));
    m_recoveryOurs = false;
}

} // namespace moravel
