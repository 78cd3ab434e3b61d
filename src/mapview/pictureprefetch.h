// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>
#include <thread>

namespace moravel {

// The map picture a start-up is about to show, decoded on a worker thread
// while the splash waits and the data file is read. The canvas takes it
// when it asks for that same file, unchanged since; a request for any other
// file reads as usual and lets the decoded picture go. One picture, taken
// once. Made by the program's start-up, which outlives the canvas using it.
class PicturePrefetch
{
public:
    PicturePrefetch() = default;
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch &) = delete;
    PicturePrefetch &operator=(const PicturePrefetch &) = delete;

    // Starts decoding `fileName`, as the canvas would read it; an empty
    // name or a file that is not there starts nothing.
    void start(const QString &fileName);
    bool started() const { return m_worker.joinable() || m_done; }

    // Waits for the decode. The picture when `fileName` is the file started
    // and it has not changed since: null when it was no picture. Nothing
    // when another file is asked for; the decoded picture is dropped then.
    std::optional<QImage> take(const QString &fileName);
    // Waits and lets a picture nobody asked for go.
    void drop() { take(QString()); }

private:
    struct Stamp
    {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &fileName);
    void finish();

    QString m_file;
    Stamp m_stamp;
    QImage m_picture;
    std::thread m_worker;
    bool m_done = false;
};

} // namespace moravel
