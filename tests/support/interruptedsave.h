// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The state a kill part-way through an in-place save leaves, made without a
// kill: the file new for its first `newHead` bytes of `content` and old
// after, its previous content kept in the state folder and the marker
// naming it there. False when the writer kept no copy.
namespace moravel::test {

bool leaveInterruptedSave(const QString &path, const QByteArray &content, qsizetype newHead);

} // namespace moravel::test
