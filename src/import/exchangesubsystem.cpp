// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangesubsystem.h"

#include "calendarimport.h"
#include "csvtable.h"
#include "importdialog.h"
#include "objectimport.h"

#include "document/citydata.h"
#include "document/documentcommands.h"
#include "document/safewrite.h"
#include "export/csvexport.h"
#include "export/geojsonexport.h"
#include "export/icsexport.h"
#include "platform/platform.h"
#include "platform/shell.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace moravel {

namespace {

// Moves city records between the open document and files of other programs, from the File menu and
// from files dropped on the main window. An export asks for a path, has a writer produce the
// format and reports the count in the status bar. An import reads the file, works out a plan
// without touching the document, lets the user confirm it, and then applies, commits and announces
// it in that order. Dropped files are sorted by extension and join the same import paths. attach()
// has to come first, since the menus, the event filter and the shell pointer used by the rest are
// set there.
const QString kCsvFilter = QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*");
const QString kIcsFilter = QStringLiteral("iCalendar files (*.ics)|*.ics|All files (*.*)|*.*");

enum class Dropped { None, DataFile, Table, Calendar };

// Goes by the name alone and does not open the file. The suffix is what follows the last dot, in
// lower case, so "plan.v2.CSV" is a Table.
Dropped kindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("morv"))
        return Dropped::DataFile;
    if (suffix == QLatin1String("csv"))
        return Dropped::Table;
    if (suffix == QLatin1String("ics"))
        return Dropped::Calendar;
    return Dropped::None;
}

// Keeps the dropped paths that kindOf() knows and leaves out the others, so a mixed drop still
// goes through with its usable files. An empty list tells eventFilter() to leave the drag alone.
QStringList localFiles(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile() && kindOf(url.toLocalFile()) != Dropped::None)
            paths.append(url.toLocalFile());
    }
    return paths;
}

// Objects without hasIcon are passed over, and so are their units. Three objects with it, holding
// 2, 0 and 4 units, give 3, or 6 when `units` is set.
int countOf(const CityData &doc, bool units)
{
    int rows = 0;
    for (int n = 1; n <= doc.Objects.upper(); ++n) {
        const CityObject &o = doc.Objects[n];
        if (o.hasIcon)
            rows += units ? CityData::UnitCount(o) : 1;
    }
    return rows;
}

// Passes what is written on to `target`, counting a token in it: the
// features of a GeoJSON stream as they go by, without holding the file.
class CountingDevice : public QIODevice
{
public:
    // The target is held by reference and must outlive this device, which opens at once because
    // QIODevice refuses writes while closed.
    CountingDevice(QIODevice &target, QByteArray token) : m_target(target), m_token(std::move(token))
    {
        open(QIODevice::WriteOnly);
    }
    qsizetype count() const { return m_count; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // The end of the last piece goes in front, so a token split between
        // two writes is counted too.
        const QByteArrayView piece(data, qsizetype(size));
        // Finds the tokens that lie whole inside this piece; those that began in an earlier write
        // are left to the joint below.
        m_count += piece.count(m_token);
        if (!m_tail.isEmpty()) {
            // Both halves are shorter than the token, so a match here must cross the boundary and
            // is not counted twice. With the token `"Feature"`, a write ending in `"Fea` followed
            // by one starting with `ture"` gives one match.
            const QByteArray joint = m_tail + piece.first(qMin(piece.size(), m_token.size() - 1)).toByteArray();
            m_count += joint.count(m_token);
        }
        const qsizetype keep = m_token.size() - 1;
        // A piece shorter than `keep` is added to the old tail instead of replacing it, so a token
        // spread over three or more small writes is still found.
        m_tail = piece.size() >= keep ? piece.last(keep).toByteArray() : (m_tail + piece.toByteArray()).right(keep);
        return m_target.write(data, size);
    }

private:
    QIODevice &m_target;
    QByteArray m_token;
    QByteArray m_tail;
    qsizetype m_count = 0;
};

} // namespace

// The document, platform and commands are kept as references, so they must outlive this object.
ExchangeSubsystem::ExchangeSubsystem(CityData &doc, Platform &platform, DocumentCommands &commands, QObject *parent)
    : QObject(parent), m_doc(doc), m_platform(platform), m_commands(commands)
{
}

ExchangeSubsystem::~ExchangeSubsystem() = default;

// The menus are children of the shell's window, which deletes them. Call this before any export,
// import or drop, since those use m_shell without a null check.
void ExchangeSubsystem::attach(Shell &shell)
{
    m_shell = &shell;
    m_exportMenu = new QMenu(QStringLiteral("Export"), shell.window());
    m_exportMenu->addAction(QStringLiteral("City as GeoJSON..."), this, [this] { exportCity(Export::GeoJson); });
    m_exportMenu->addAction(QStringLiteral("Events as iCalendar..."), this, [this] { exportCity(Export::Calendar); });
    m_exportMenu->addAction(QStringLiteral("Objects as CSV..."), this, [this] { exportCity(Export::Objects); });
    m_exportMenu->addAction(QStringLiteral("Units of the Objects as CSV..."), this,
                            [this] { exportCity(Export::Units); });
    m_importMenu = new QMenu(QStringLiteral("Import"), shell.window());
    m_importMenu->addAction(QStringLiteral("Objects from CSV..."), this, &ExchangeSubsystem::importObjects);
    m_importMenu->addAction(QStringLiteral("Events from iCalendar..."), this, &ExchangeSubsystem::importEvents);
    shell.addMenuAction(MenuPlace::FileCommands, m_exportMenu->menuAction());
    shell.addMenuAction(MenuPlace::FileCommands, m_importMenu->menuAction());

    // Drops reach the window wherever no child takes them.
    shell.window()->setAcceptDrops(true);
    shell.window()->installEventFilter(this);
}

void ExchangeSubsystem::exportCity(Export kind)
{
    struct Form
    {
        const char *filter;
        const char *title;
        const char *extension;
        const char *suffix;  // of the proposed name
    };
    static const Form forms[] = {
        {"GeoJSON files (*.geojson)|*.geojson|All files (*.*)|*.*", "Export City as GeoJSON", "geojson", ""},
        {"iCalendar files (*.ics)|*.ics|All files (*.*)|*.*", "Export Events as iCalendar", "ics", ""},
        {"CSV files (*.csv)|*.csv|All files (*.*)|*.*", "Export Objects as CSV", "csv", ""},
        {"CSV files (*.csv)|*.csv|All files (*.*)|*.*", "Export Units as CSV", "csv", " units"},
    };
    // The enum value is the index, so the rows of `forms` must stay in the order of Export.
    const Form &form = forms[int(kind)];
    // The city's title names the file; a slash in it would name a folder.
    QString name = m_doc.CityTitle.trimmed();
    name.replace(u'/', u'-');
    name.replace(u'\\', u'-');
    if (name.isEmpty())
        name = QStringLiteral("city");
    // A title of "North/South" proposes "North-South.csv" for the objects and "North-South
    // units.csv" for the units, so the two tables do not propose the same name.
    const QString proposed = name + QLatin1String(form.suffix) + u'.' + QLatin1String(form.extension);
    const QString path = m_platform.ChooseSaveFile(QLatin1String(form.filter), QLatin1String(form.title), proposed,
                                                   QLatin1String(form.extension));
    if (path.isEmpty())
        return;

    QByteArray bytes;
    QString counted;
    SafeWrite::Error error;
    bool written = false;
    switch (kind) {
    case Export::GeoJson: {
        // Streamed as the data tool writes it: the largest city's GeoJSON is
        // larger than its data file, and is never held whole.
        qsizetype features = 0;
        written = SafeWrite::write(path, [&](QIODevice &device, QString *) {
            // The closing quote is part of the token, which keeps "FeatureCollection" out of the
            // count.
            CountingDevice counting(device, QByteArrayLiteral("\"Feature\""));
            const bool done = GeoJsonExport::write(m_doc, counting);
            features = counting.count();
            return done;
        }, &error);
        counted = QStringLiteral("%1 features").arg(features);
        break;
    }
    case Export::Calendar:
        bytes = IcsExport::write(m_doc, m_platform.now().toUTC());
        counted = QStringLiteral("%1 events").arg(bytes.count("BEGIN:VEVENT\r\n"));
        break;
    case Export::Objects:
        bytes = CsvExport::objects(m_doc);
        counted = QStringLiteral("%1 objects").arg(countOf(m_doc, false));
        break;
    case Export::Units:
        bytes = CsvExport::units(m_doc);
        counted = QStringLiteral("%1 units").arg(countOf(m_doc, true));
        break;
    }
    // GeoJSON has been written in its case above; a second write here would replace it with the
    // empty `bytes`.
    if (kind != Export::GeoJson)
        written = SafeWrite::write(path, bytes, &error);
    if (!written) {
        // The comfort about the previous file is given only when there is one: the error must not
        // report it lost, and a file must stand at the path. A failed first export gets the bare
        // error.
        const bool kept = !error.previousLost && QFileInfo::exists(path);
        m_platform.message(error.message + (kept ? QStringLiteral(" The previous file is left as it was.") : QString()),
                           Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    // Both values go in with one arg() call, so a "%1" or "%2" within the file name stays as it
    // is.
    m_shell->setStatusText(QStringLiteral("%1 written to %2").arg(counted, QFileInfo(path).fileName()));
}

// Tells the user itself when the file cannot be opened, and leaves `bytes` untouched, so callers
// just return on false.
bool ExchangeSubsystem::readFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_platform.message(QStringLiteral("Cannot read \"%1\": %2.").arg(path, file.errorString()),
                           Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return false;
    }
    *bytes = file.readAll();
    return true;
}

void ExchangeSubsystem::importObjects()
{
    const QString path = m_platform.ChooseOpenFile(kCsvFilter, QStringLiteral("Import Objects from CSV"));
    if (!path.isEmpty())
        importObjectsFrom(path);
}

// Shared by the menu and by drops. Cancelling the dialog leaves the document as it was.
void ExchangeSubsystem::importObjectsFrom(const QString &path)
{
    QByteArray bytes;
    if (!readFile(path, &bytes))
        return;
    ImportDialog dialog(m_doc, m_platform, path, CsvTable::read(bytes), m_shell->window());
    m_modal.run(dialog);
    if (dialog.result() != QDialog::Accepted)
        return;
    // A reference into the dialog, which lives on the stack until this method ends; it must not be
    // used beyond that.
    const ObjectImport::Plan &plan = dialog.plan();
    // A plan may hold units and no new objects, so both are checked. With neither, nothing is
    // committed and no empty change is made.
    if (plan.objects.isEmpty() && plan.summary.units == 0)
        return;
    ObjectImport::apply(m_doc, plan);
    m_doc.CommitChange(QStringLiteral("Import Objects"));
    // Sent after the commit, so listeners that read the document find the finished change.
    emit recordsAdded();
    m_shell->setStatusText(QStringLiteral("%1 objects and %2 units added, %3 refused")
                               .arg(plan.summary.objects)
                               .arg(plan.summary.units)
                               .arg(plan.summary.refused()));
}

void ExchangeSubsystem::importEvents()
{
    const QString path = m_platform.ChooseOpenFile(kIcsFilter, QStringLiteral("Import Events from iCalendar"));
    if (!path.isEmpty())
        importEventsFrom(path);
}

void ExchangeSubsystem::importEventsFrom(const QString &path)
{
    QByteArray bytes;
    if (!readFile(path, &bytes))
        return;
    const CalendarImport::Plan plan = CalendarImport::plan(m_doc, bytes);
    // With nothing to add there is no question to ask: the summary, with its refusals, is shown as
    // a plain message.
    if (plan.events.isEmpty()) {
        m_platform.message(plan.summary.text(), Platform::Buttons::Ok, Platform::Icon::Exclamation,
                           QStringLiteral("Import Events"));
        return;
    }
    // Any answer but Yes drops the plan, and the document has not been touched yet.
    if (m_platform.message(plan.summary.text() + QStringLiteral("\n\nAdd them?"), Platform::Buttons::YesNo,
                           Platform::Icon::Question, QStringLiteral("Import Events"))
        != Platform::Answer::Yes)
        return;
    CalendarImport::apply(m_doc, plan);
    m_doc.CommitChange(QStringLiteral("Import Events"));
    emit recordsAdded();
    m_shell->setStatusText(QStringLiteral("%1 events added, %2 refused").arg(plan.events.size()).arg(plan.summary.refused()));
}

// Takes the paths in order and stops at the first data file: of a.csv, b.morv and c.ics, the table
// is imported, the city opened and the calendar skipped. True means that a path was of a known
// kind, even if its import was cancelled or could not be read.
bool ExchangeSubsystem::openDropped(const QStringList &paths)
{
    bool taken = false;
    for (const QString &path : paths) {
        switch (kindOf(path)) {
        case Dropped::DataFile:
            m_commands.OpenFile(path);
            // The document is another one now: what else was dropped
            // belonged to the one that is gone.
            return true;
        case Dropped::Table: importObjectsFrom(path); taken = true; break;
        case Dropped::Calendar: importEventsFrom(path); taken = true; break;
        case Dropped::None: break;
        }
    }
    return taken;
}

bool ExchangeSubsystem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!localFiles(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        // The paths are copied out now, because the mime data belongs to the drag and may be gone
        // when the queued call runs.
        const QStringList paths = localFiles(drop->mimeData());
        if (!paths.isEmpty()) {
            drop->acceptProposedAction();
            // The drag's source waits for the drop to end: the dialogs come
            // after it.
            QMetaObject::invokeMethod(this, [this, paths] { openDropped(paths); }, Qt::QueuedConnection);
            return true;
        }
    }
    // Drags without a usable file, and all other events, go on to the window as usual.
    return QObject::eventFilter(watched, event);
}

} // namespace moravel
