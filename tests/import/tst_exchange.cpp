// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export, File > Import and dropped files in the assembled program:
// the file dialogs scripted, the import dialog driven through its boxes.
#include "app/composition.h"
#include "app/mainwindow.h"
#include "document/citydata.h"
#include "document/datawriter.h"
#include "document/documentcommands.h"
#include "document/safewrite.h"
#include "export/csvexport.h"
#include "export/geojsonexport.h"
#include "export/icsexport.h"
#include "import/exchangesubsystem.h"
#include "import/importdialog.h"
#include "mapview/iconlayer.h"
#include "mapview/mapscene.h"
#include "mapview/mapview.h"
#include "support/scriptedplatform.h"
#include "support/testcity.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace moravel;
using namespace moravel::test;

namespace {

// Finds a menu entry by its exact text, including the trailing dots of entries such as "Objects as
// CSV...". Gives null if there is none.
QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

} // namespace

// Each test, and each data row, runs in a newly built program: init() assembles it, start() loads
// a city into it, and cleanup() takes it down.
class TestExchange : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exportEntries_data();
    void exportEntries();
    void exportFailureKeepsTheFile();
    void exportProposesTheCityTitle();
    void importDialogOk();
    void importDialogCancel();
    void importDialogMapping();
    void importEvents_data();
    void importEvents();
    void droppedFiles();

private:
    // Starts the program on the given data file; tests call it before they touch a menu.
    void start(const QByteArray &file);
    QString path(const QString &name) const { return m_dir->filePath(name); }
    ExchangeSubsystem &exchange() const { return *m_composition->find<ExchangeSubsystem>(); }
    // Null both when the File menu has no such entry and when the entry opens no submenu.
    QMenu *fileSubmenu(const QString &title) const
    {
        QAction *a = entry(m_main->fileMenu(), title);
        return a ? a->menu() : nullptr;
    }

    // The order of these members matters: the window is built on references to the document and
    // the platform, so they are declared before it and destroyed after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CityData> m_doc;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<Main> m_main;
    // Set by init() for each test; nothing in this class deletes it.
    Composition *m_composition = nullptr;
};

// Builds from the bottom up, because the window takes references to the document and the platform,
// and the composition takes all three.
void TestExchange::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_doc = std::make_unique<CityData>();
    m_platform = std::make_unique<ScriptedPlatform>();
    m_main = std::make_unique<Main>(*m_doc, *m_platform);
    m_composition = new Composition(*m_doc, *m_platform, *m_main);
}

void TestExchange::cleanup()
{
    // The simulated write failure is static and would outlive the test, so it is switched off here
    // even when a test ends early at a failed check.
    SafeWrite::simulate({});
    // The window goes first, while the document and platform it refers to still exist.
    m_main.reset();
    m_platform.reset();
    m_doc.reset();
    m_dir.reset();
}

void TestExchange::start(const QByteArray &file)
{
    // The program opens default.morv from its application folder, so the test city is stored under
    // that name and the temporary folder is passed as appFolder.
    QVERIFY(put(path("default.morv"), file));
    Main::Launch launch;
    launch.appFolder = m_dir->path();
    m_main->startUp(launch);
    // Forgets the calls made during start-up, so that later counts of dialogs and messages cover
    // only what the test itself does.
    m_platform->clear();
}

void TestExchange::exportEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("extension");
    // The status text stops before the extension; exportEntries() adds it, giving for example "2
    // features written to out.geojson".
    QTest::addColumn<QString>("status");

    QTest::newRow("GeoJSON") << "City as GeoJSON..." << "geojson" << "2 features written to out";
    QTest::newRow("iCalendar") << "Events as iCalendar..." << "ics" << "0 events written to out";
    QTest::newRow("objects") << "Objects as CSV..." << "csv" << "2 objects written to out";
    QTest::newRow("units") << "Units of the Objects as CSV..." << "csv" << "0 units written to out";
}

// Triggers one export entry, compares the file with what the exporter returns for the same
// document, then triggers it again with the dialog cancelled.
void TestExchange::exportEntries()
{
    QFETCH(QString, text);
    QFETCH(QString, extension);
    QFETCH(QString, status);
    start(city("Export", {"Mill", "Bakery"}));
    QMenu *menu = fileSubmenu("Export");
    QVERIFY(menu);
    QAction *action = entry(menu, text);
    QVERIFY(action);

    const QString out = path("out." + extension);
    // The answer must be queued before the trigger, because the dialog is asked for and answered
    // while trigger() runs.
    m_platform->queueSaveFile(out);
    action->trigger();
    const QList<ScriptedPlatform::Call> dialogs = m_platform->calls(ScriptedPlatform::Kind::SaveFile);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].extension, extension);
    QVERIFY(dialogs[0].filter.contains("*." + extension));
    QVERIFY(dialogs[0].proposed.startsWith("Export"));

    // The two csv rows share an extension, so the entry's text tells them apart. The iCalendar
    // writer is handed a time, which comes from the scripted platform's clock in UTC and not from
    // the system's.
    const QByteArray expected = extension == "geojson" ? GeoJsonExport::write(*m_doc)
                                : extension == "ics"   ? IcsExport::write(*m_doc, m_platform->now().toUTC())
                                : text.startsWith("Units") ? CsvExport::units(*m_doc)
                                                           : CsvExport::objects(*m_doc);
    QCOMPARE(get(out), expected);
    QCOMPARE(m_main->status()->text(), status + "." + extension);
    // A successful export reports in the status line only, with no message box.
    QCOMPARE(m_platform->messages(), QStringList());

    // Cancelling the dialog writes nothing.
    QVERIFY(QFile::remove(out));
    // No second file name is queued, which the scripted platform treats as a cancelled dialog. The
    // earlier file was removed first, so its absence shows that nothing was written.
    action->trigger();
    QVERIFY(!QFile::exists(out));
}

// An export that fails on a full disk must leave the file already at that path as it was and tell
// the user so in one message.
void TestExchange::exportFailureKeepsTheFile()
{
    start(city("Export", {"Mill"}));
    const QString out = path("objects.csv");
    QVERIFY(put(out, "old"));
    // The temporary file can still be created; it is the writing that fails.
    SafeWrite::simulate({.noTemporaryFile = false, .fullDisk = true});
    m_platform->queueSaveFile(out);
    entry(fileSubmenu("Export"), "Objects as CSV...")->trigger();
    SafeWrite::simulate({});
    QCOMPARE(get(out), QByteArray("old"));
    const QStringList messages = m_platform->messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(out) && messages[0].contains("previous file is left"), qPrintable(messages[0]));
}

// A slash in the title would send the proposed name into a folder.
void TestExchange::exportProposesTheCityTitle()
{
    start(city("North/South", {"Mill"}));
    entry(fileSubmenu("Export"), "Units of the Objects as CSV...")->trigger();
    const QList<ScriptedPlatform::Call> dialogs = m_platform->calls(ScriptedPlatform::Kind::SaveFile);
    // No answer is queued, so the dialog is cancelled; what it proposed is recorded all the same.
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].proposed, QString("North-South units.csv"));
}

// Takes one table through the whole import: the guessed columns, the summary, the document after
// OK, the map icons, the status line and the undo step.
void TestExchange::importDialogOk()
{
    start(city("Import", {"Mill"}));
    // Four cases in order: Kiosk is new, the first Mill clashes with the city's Mill and becomes
    // Mill_copy, the second Mill finds both titles taken, and Barn is not a known type. The header
    // is row 1, so the refusals name rows 4 and 5.
    QVERIFY(put(path("in.csv"), "title,type,x,y,description\r\nKiosk,school,300,400,\"News, papers\"\r\n"
                                "Mill,School,310,410,\r\nMill,School,320,420,\r\nHut,Barn,5,6,\r\n"));
    m_platform->queueOpenFile(path("in.csv"));
    QString summary;
    int previewRows = -1;
    // Plays the user: it is called with the dialog while the import waits for it, so the boxes
    // must be read here and results kept in outer variables.
    exchange().modal().setHandler([&](QDialog &d) {
        auto &dialog = static_cast<ImportDialog &>(d);
        previewRows = dialog.preview()->rowCount();
        // A box shows the column's number, counted from 1, and its header. The table has no column
        // for the link, so that box stays at "(none)".
        QCOMPARE(dialog.fieldBox(ObjectImport::Title)->currentText(), QString("1: title"));
        QCOMPARE(dialog.fieldBox(ObjectImport::Description)->currentText(), QString("5: description"));
        QCOMPARE(dialog.fieldBox(ObjectImport::Link)->currentText(), QString("(none)"));
        summary = dialog.summary()->toPlainText();
        QVERIFY(dialog.okButton()->isEnabled());
        dialog.okButton()->click();
    });
    const QByteArray before = DataWriter::serialize(*m_doc, false);
    // Must be off beforehand, or the later check that the import enables saving would prove
    // nothing.
    QVERIFY(!m_doc->saveEnabled());
    entry(fileSubmenu("Import"), "Objects from CSV...")->trigger();

    // The preview also shows the rows that will be refused. The starting value of -1 would remain
    // if no dialog had opened.
    QCOMPARE(previewRows, 4);
    QCOMPARE(summary, QString("2 object(s) and 0 unit(s) will be added; 1 title(s) in use get \"_copy\"; 2 refused:\n"
                              "Row 4: the titles \"Mill\" and \"Mill_copy\" are in use.\n"
                              "Row 5: there is no object type \"Barn\"."));
    // One object before plus two added. Objects are numbered from 1, so Mill stays 1 and the new
    // ones are 2 and 3, in table order.
    QCOMPARE(m_doc->ObjectCount, 3);
    QCOMPARE(m_doc->Objects[2].text, QString("Kiosk"));
    // The table says "school"; the type is matched without regard to case and stored in the city's
    // own spelling.
    QCOMPARE(m_doc->Objects[2].tag, QString("School"));
    QCOMPARE(m_doc->Objects[2].desc, QString("News, papers"));
    QCOMPARE(m_doc->Objects[3].text, QString("Mill_copy"));
    // Committed as any change: the document is modified, and the icons are
    // on the map.
    QVERIFY(m_doc->saveEnabled());
    QVERIFY(DataWriter::serialize(*m_doc, false) != before);
    const IconLayer &icons = m_composition->mapView().scene().icons();
    QVERIFY(icons.exists(2));
    QVERIFY(icons.exists(3));
    QCOMPARE(icons.icon(3).tooltip, QString("Mill_copy"));
    QCOMPARE(m_main->status()->text(), QString("2 objects and 0 units added, 2 refused"));
    // The whole import is one step, and undoing it gives the city back.
    QCOMPARE(m_doc->history().undoName(), QString("Import Objects"));
    QVERIFY(m_doc->Undo());
    QCOMPARE(DataWriter::serialize(*m_doc, false), before);
}

void TestExchange::importDialogCancel()
{
    start(city("Import", {"Mill"}));
    QVERIFY(put(path("in.csv"), "title,type,x,y\r\nKiosk,School,300,400\r\n"));
    bool shown = false;
    exchange().modal().setHandler([&](QDialog &d) {
        shown = true;
        d.reject();
    });
    const QByteArray before = DataWriter::serialize(*m_doc, false);
    m_platform->queueOpenFile(path("in.csv"));
    entry(fileSubmenu("Import"), "Objects from CSV...")->trigger();
    // Without this check, an import that never opened its dialog would also leave the city
    // unchanged and pass.
    QVERIFY(shown);
    QCOMPARE(DataWriter::serialize(*m_doc, false), before);
    QCOMPARE(m_doc->ObjectCount, 1);
    QVERIFY(!m_doc->saveEnabled());
}

// A table with other headers: nothing is guessed, the boxes say where.
void TestExchange::importDialogMapping()
{
    start(city("Import", {"Mill"}));
    QVERIFY(put(path("in.csv"), "Naam,Soort,Links,Boven\r\nKiosk,School,300,400\r\n"));
    QVERIFY(put(path("units.csv"), "object_title,u_title\r\nKiosk,Newsagent\r\n"));
    QStringList summaries;
    exchange().modal().setHandler([&](QDialog &d) {
        auto &dialog = static_cast<ImportDialog &>(d);
        summaries << dialog.summary()->toPlainText();
        // While the summary counts nothing to add, OK stays disabled.
        QVERIFY(!dialog.okButton()->isEnabled());
        // Item 0 of each box is "(none)", so item n is column n of the table: 1 is Naam, 4 is
        // Boven.
        const QList<std::pair<ObjectImport::Field, int>> choices = {
            {ObjectImport::Title, 1}, {ObjectImport::Type, 2}, {ObjectImport::X, 3}, {ObjectImport::Y, 4}};
        for (const auto &[field, item] : choices)
            dialog.fieldBox(field)->setCurrentIndex(item);
        // The units button asks for its own file, so a second answer is queued just before the
        // click.
        m_platform->queueOpenFile(path("units.csv"));
        dialog.unitsButton()->click();
        summaries << dialog.summary()->toPlainText();
        dialog.okButton()->click();
    });
    m_platform->queueOpenFile(path("in.csv"));
    exchange().importObjects();
    // The handler adds one summary before the choices and one after, so two entries show that it
    // ran once and to its end.
    QCOMPARE(summaries.size(), 2);
    // With no column chosen for the title, the only row counts as untitled. Only the start of the
    // text is compared.
    QVERIFY2(summaries[0].startsWith("0 object(s) and 0 unit(s) will be added; 1 refused:\nRow 2: the object has no title."),
             qPrintable(summaries[0]));
    QCOMPARE(summaries[1], QString("1 object(s) and 1 unit(s) will be added; 0 refused."));
    QCOMPARE(m_doc->ObjectCount, 2);
    // Units are numbered from 1, like objects. The unit reaches an object that exists only because
    // of the same import.
    QCOMPARE(m_doc->Objects[2].units[1].u_title, QString("Newsagent"));
}

// The question has the same wording in both rows; only the answer decides whether the event is
// added.
void TestExchange::importEvents_data()
{
    QTest::addColumn<Platform::Answer>("answer");
    QTest::addColumn<int>("events");
    QTest::newRow("yes") << Platform::Answer::Yes << 1;
    QTest::newRow("no") << Platform::Answer::No << 0;
}

void TestExchange::importEvents()
{
    QFETCH(Platform::Answer, answer);
    QFETCH(int, events);
    start(city("Import", {"Mill"}));
    // The place is written "mill" to show that it is matched to the object Mill without regard to
    // case. The RRULE makes the event a repeating one, which is taken once, at its first date.
    QVERIFY(put(path("in.ics"), "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Fair\r\nDTSTART:20261222T100000\r\n"
                                "LOCATION:mill\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
    m_platform->queueOpenFile(path("in.ics"));
    m_platform->queueAnswer(answer);
    entry(fileSubmenu("Import"), "Events from iCalendar...")->trigger();
    QCOMPARE(m_platform->messages(),
             QStringList{"1 event(s) will be added, 1 of them repeating (taken as their first date); 0 refused.\n\n"
                         "Add them?"});
    QCOMPARE(m_doc->EventCount, events);
    // Answering No must leave the document unmodified, not just without the event.
    QCOMPARE(m_doc->saveEnabled(), events > 0);
    if (events)
        QCOMPARE(m_doc->Events[1].e_place, QString("Mill"));
}

// A data file opens as File > Open does, its save question first; a table
// starts its import. The drop reaches the window as an event.
void TestExchange::droppedFiles()
{
    start(city("First", {"Mill"}));
    QVERIFY(put(path("in.csv"), "title,type,x,y\r\nKiosk,School,300,400\r\n"));
    QVERIFY(put(path("second.morv"), city("Second", {"Bakery"})));
    bool shown = false;
    exchange().modal().setHandler([&](QDialog &d) {
        shown = true;
        static_cast<ImportDialog &>(d).okButton()->click();
    });

    // Sends the enter event and then the drop, as a real drag does. The events only point to the
    // mime data, so it has to live until both are handled; processEvents() then lets work the
    // window has deferred run before the caller checks.
    auto drop = [&](const QString &file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_main.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_main.get(), &event);
        QVERIFY(event.isAccepted());
        QCoreApplication::processEvents();
    };
    drop(path("in.csv"));
    QVERIFY(shown);
    QCOMPARE(m_doc->ObjectCount, 2);

    // The import left the document modified: the save question comes first,
    // and Cancel keeps the city.
    m_platform->queueAnswer(Platform::Answer::Cancel);
    drop(path("second.morv"));
    QCOMPARE(m_platform->calls(ScriptedPlatform::Kind::Message).size(), 1);
    QCOMPARE(m_doc->CityTitle, QString("First"));
    // No discards the imported Kiosk, after which the second city is opened.
    m_platform->queueAnswer(Platform::Answer::No);
    drop(path("second.morv"));
    QCOMPARE(m_doc->CityTitle, QString("Second"));

    // Other files are not taken.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(path("notes.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // The event starts out ignored, so it can only end as accepted if the window accepts it.
    enter.ignore();
    QCoreApplication::sendEvent(m_main.get(), &enter);
    QVERIFY(!enter.isAccepted());
}

// The tests build real windows and dialogs, so they need the full application object and not the
// one without a GUI.
QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
