// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

namespace moravel {

// A growable array numbered from 1 to upper(), as the city's records are
// numbered for the user and in the data file. Slot 0 is always present in
// storage: for most arrays it is unused, for the event array it is the
// never-saved element 0.
template <typename T>
class OneBased
{
public:
    OneBased() : m_items(1) {}

    int upper() const { return int(m_items.size()) - 1; }
    bool has(int i) const { return i >= 1 && i <= upper(); }

    T &operator[](int i) { return m_items[i]; }
    const T &operator[](int i) const { return m_items.at(i); }

    // Keeps the first records, as growing or shrinking an array in place does.
    void resize(int upper)
    {
        // Growing by one record, as a reader does line by line, takes the
        // short inline path of an append.
        if (upper == this->upper() + 1)
            m_items.emplaceBack();
        else
            m_items.resize(qMax(0, upper) + 1);
    }
    // Drops everything and leaves `upper` empty records.
    void reset(int upper)
    {
        m_items.clear();
        m_items.resize(qMax(0, upper) + 1);
    }
    // Room for records 1..upper without moving them again; keeps them all.
    void reserve(int upper) { m_items.reserve(qMax(0, upper) + 1); }
    int capacity() const { return int(m_items.capacity()) - 1; }
    void append(const T &value) { m_items.append(value); }
    void removeAt(int i) { m_items.removeAt(i); }
    void insert(int i, const T &value) { m_items.insert(i, value); }

    // Both hold the same storage (a copy not yet written to): equal without
    // looking at the records.
    bool sharesStorage(const OneBased &other) const { return m_items.constData() == other.m_items.constData(); }
    // Bytes of the array's own storage, not of what its records point to.
    qint64 storageBytes() const { return qint64(m_items.capacity()) * qint64(sizeof(T)); }

    bool operator==(const OneBased &other) const = default;

private:
    QList<T> m_items;
};

} // namespace moravel
