// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citydata.h"
#include "dataline.h"
#include "loadresult.h"
#include "namekey.h"
#include "fileformat.h"
#include "parsepipeline.h"
#include "textcodec.h"

#include <QHash>
#include <QString>

#include <limits>
#include <optional>
#include <span>

namespace moravel {

// One pass over a data file's lines, filling the document's records; holds
// the reader's local counters. DataReader makes one for each read.
//
// Each kind of record has its element names (its key rows) and one apply
// function that fills the record from one line of it. They are listed
// together in kRecordKinds, so a new kind of record is one function and its
// rows.
class RecordReader
{
public:
    RecordReader(CityData &doc, LoadResult &result) : m_doc(doc), m_result(result), m_keys(keys())
    {
        m_untitled = m_doc.Objects.upper();
    }

    // The whole content at once.
    bool run(const QByteArray &content);
    // The content of a regular file of the given size, read a buffer at a
    // time; false with the reason in the result.
    bool runFile(int fd, qint64 size);

private:
    struct RecordKind
    {
        std::span<const KeyRow> rows;
        bool (RecordReader::*apply)(quint8 field);
    };
    static const RecordKind kRecordKinds[];
    // The element names of every kind of record.
    static const KeyTable &keys();
    // The line groups that give a corner, of routes and of regions; each
    // has its function in applyPoints.
    static std::span<const ParsePipeline::PointGroup> pointGroups();
    // The corners of runs.groups groups of the given kind at once, as
    // their lines one by one would fill them; false, with nothing changed,
    // when the lines must be applied one by one (to fail as they do).
    bool applyPoints(ParsePipeline::PointRun &run);
    bool applyRun(ParsePipeline::PointRun &run, int linesBefore);

    // The lines of data. Unless atEnd, a last line that may go on in the
    // next block is left: *consumed tells how far the lines went.
    bool lines(const char *data, qsizetype size, bool atEnd, qsizetype *consumed);
    // Wide text, converted to UTF-8 and read whole; the first bytes are in
    // buffer.
    bool runWide(int fd, qint64 size, QByteArray &buffer, qsizetype filled, qsizetype skip, TextCodec::Form form);
    // The file's code page or UTF-8 lines, parsed on other threads a few
    // blocks ahead of the records they fill; the first bytes are in buffer.
    // Nothing, and buffer as it was, when no thread could be started.
    std::optional<bool> pipeline(int fd, qint64 size, QByteArray &buffer, qsizetype filled, qint64 total,
                                 qsizetype skip, bool atEnd);
    bool finish(qint64 totalBytes);
    void setWide(TextCodec::Form form);
    bool unreadable(const QString &why);
    bool invalidText(int lineNumber);
    bool lineTooLong(int lineNumber);
    bool line(const char *p, qsizetype len);
    // Makes the line the current one (with its value decoded already, when
    // text is given) and applies it to its record.
    bool applyLine(const DataLine &parsed, QString *text = nullptr);
    // The current line's value, into the field of the record its key names.
    bool applyField(RecordKey key)
    {
        if (key.field == RecordKey::kLayout)
            return true;
        return (this->*kRecordKinds[key.record].apply)(key.field);
    }

    // One for each kind of record, beside its key rows.
    bool applyCity(quint8 field);
    bool applyTypes(quint8 field);
    bool applyOptions(quint8 field);
    bool applyObjects(quint8 field);
    bool applyUnits(quint8 field);
    bool applyDots(quint8 field);
    bool applyStreets(quint8 field);
    bool applyEvents(quint8 field);
    bool applyRegions(quint8 field);
    bool applyRoutes(quint8 field);
    bool applyObjectTitle(CityObject *o);
    bool applyRouteCorner(Route *r);

    int typeIndex(const QString &name);

    const QString &value()
    {
        if (!m_valueDecoded) {
            m_value = TextCodec::decode(m_valueBytes, m_valueSize, m_encoding);
            m_valueDecoded = true;
        }
        return m_value;
    }
    double num() const { return m_numberRead ? m_number : fileformat::number(m_valueBytes, m_valueSize); }
    fileformat::ConvertError locale(double *out);

    bool fail(LoadResult::Failure failure, const QString &detail = QString());
    // The start of a text for a message, without decoding the rest of it.
    QString quoted(const char *bytes, qsizetype size, qsizetype *length) const;
    static QString quoted(const QString &text, qsizetype *length);
    bool convert(fileformat::ConvertError e)
    {
        if (e == fileformat::ConvertError::TypeMismatch)
            return fail(LoadResult::TypeMismatch);
        if (e == fileformat::ConvertError::OutOfRange)
            return fail(LoadResult::OutOfRange);
        return true;
    }
    bool before(const char *record) { return fail(LoadResult::FieldBeforeRecord, QString::fromLatin1(record)); }
    bool count(int *counter, const char *what);

    CityObject *currentObject() { return m_doc.Objects.has(m_doc.ObjectCount) ? &m_doc.Objects[m_doc.ObjectCount] : nullptr; }
    Unit *currentUnit()
    {
        CityObject *o = currentObject();
        return o && o->units.has(m_unit) ? &o->units[m_unit] : nullptr;
    }
    MatrixDot *currentDot() { return m_doc.Matrix.has(m_dots) ? &m_doc.Matrix[m_dots] : nullptr; }
    Route *currentRoute() { return m_doc.Routes.has(m_doc.RouteCount) ? &m_doc.Routes[m_doc.RouteCount] : nullptr; }

    bool single(float *field) { return convert(fileformat::toSingle(num(), field)); }
    // The value as a whole number: read ahead when the line was parsed
    // ahead and the number is plain, else from its bytes.
    fileformat::ConvertError int16Value(qint16 *out)
    {
        return m_plainWhole ? inRange(m_whole, out) : fileformat::int16Of(m_valueBytes, m_valueSize, out);
    }
    fileformat::ConvertError int32Value(qint32 *out)
    {
        return m_plainWhole ? inRange(m_whole, out) : fileformat::int32Of(m_valueBytes, m_valueSize, out);
    }
    template <typename Int>
    static fileformat::ConvertError inRange(qint64 v, Int *out)
    {
        if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
            return fileformat::ConvertError::OutOfRange;
        *out = Int(v);
        return fileformat::ConvertError::None;
    }

    CityData &m_doc;
    LoadResult &m_result;
    const KeyTable &m_keys;
    TextCodec::Encoding m_encoding = TextCodec::Cp1251;
    // The current line's element name and value as bytes; decoded only when
    // a field needs the text.
    const char *m_tagBytes = nullptr;
    qsizetype m_tagSize = 0;
    const char *m_valueBytes = nullptr;
    qsizetype m_valueSize = 0;
    QString m_value;
    bool m_valueDecoded = false;
    QString *m_valueKey = nullptr;  // the value's name key, when made ahead
    // The value read ahead: as a number, and as a plain whole number.
    bool m_numberRead = false;
    bool m_plainWhole = false;
    double m_number = 0;
    qint64 m_whole = 0;
    int m_lineNumber = 0;
    int m_unit = 0;
    int m_dots = 0;
    int m_streets = 0;
    int m_routeCorner = 0;
    int m_lastRouteCorners = 1;  // corners of the route before the current one
    int m_regionCorner = 0;
    int m_lastRegionCorners = 1;
    int m_type = 0;
    Region m_region;  // the working region, kept from one region to the next
    bool m_regionOpen = false;  // a <Region> line came since the last </Region>
    bool m_formatLine = false;  // some line so far belongs to the data file format
    bool m_checkUtf8 = false;   // the text claims to be UTF-8 (or was made so)
    const char *m_textName = "UTF-8";  // what the text claims to be, for a refusal
    // How many objects hold each normalised title; most objects are new and
    // untitled at first, so the empty title has its own counter.
    QHash<QString, int> m_titles;
    int m_untitled = 0;
    int &titleCount(const QString &normal) { return normal.isEmpty() ? m_untitled : m_titles[normal]; }
    // Normalised type name -> the first type of that name, built from the
    // types present at the start and kept up to date by this load.
    QHash<QString, int> m_types;
    bool m_typesIndexed = false;
};

} // namespace moravel
