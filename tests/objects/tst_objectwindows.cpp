// SPDX-License-Identifier: GPL-3.0-or-later
#include "cityfixture.h"

#include "document/datareader.h"
#include "document/datawriter.h"
#include "objects/frmobjtypes.h"
#include "objects/frmunit.h"
#include "objects/frmunits.h"
#include "objects/newobject.h"
#include "objects/objectsui.h"
#include "objects/objprop.h"
#include "support/listrows.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace moravel;
using moravel::test::rows;
using Kind = ScriptedPlatform::Kind;

namespace {

// Returns the captions as the actions store them, so an ampersand in a type name comes back
// doubled.
QStringList entries(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

// Lists the entries of the drop-down only. Text typed into an editable box is not among them.
QStringList comboItems(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The texts a window shows: its caption, labels, buttons, check boxes, frames
// and menus (each menu as "Menu>Entry").
QStringList textsOf(QWidget *w)
{
    QStringList texts{w->windowTitle()};
    // The search goes through all levels of child widgets. The tests below form one chain, so a
    // widget is counted once at most, and labels or buttons without text, such as the picture
    // previews, add nothing.
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (auto *l = qobject_cast<QLabel *>(c); l && !l->text().isEmpty())
            texts << l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(c); b && !b->text().isEmpty())
            texts << b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(c))
            texts << g->title();
        else if (auto *bar = qobject_cast<QMenuBar *>(c))
            for (QAction *m : bar->actions())
                for (QAction *e : m->menu()->actions())
                    texts << m->text() + ">" + e->text();
    }
    return texts;
}

// The folder must exist already. A failed check in here marks the test as failed but returns only
// from this helper, so the caller carries on.
void savePicture(const QString &path, QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, format));
}

// The application folder with real pictures: the icons (PNG data under GIF
// names, as the loader goes by content), thumbnails and photographs.
struct Windows
{
    // The order is needed: ui is built from the city, the platform and the main window, so it
    // comes after them and is destroyed before them.
    CityFixture city;
    ScriptedPlatform platform;
    QMainWindow main;
    ObjectsUi ui{city.data, platform, city.icons, &main};

    // What the test does with each dialog when it comes up modally.
    std::function<void(ObjProp &)> onProperties;
    std::function<void(frmUnits &)> onUnits;
    std::function<void(frmUnit &)> onUnit;
    std::function<void(NewObject &)> onType;
    // The captions in the order in which the dialogs came up, including those opened from within
    // another dialog.
    QStringList shown;

    Windows()
    {
        const QDir app(city.data.AppFolder);
        // The folders have to be there before the pictures are saved, as saving an image does not
        // create them.
        for (const char *folder : {"icons", "images", "thumbnails"})
            app.mkpath(folder);
        savePicture(city.iconPath("shop.gif"), QSize(30, 20), "PNG");
        savePicture(city.iconPath("bank.gif"), QSize(32, 32), "PNG");
        savePicture(city.iconPath("market.ico"), QSize(16, 16), "PNG");
        city.icons.sizes.insert(city.iconPath("market.ico"), QSize(16, 16));
        savePicture(city.data.AppFolder + "/thumbnails/front.jpg", QSize(40, 30), "JPEG");
        savePicture(city.data.AppFolder + "/images/hall.jpg", QSize(40, 30), "JPEG");
        // Takes the place of the dialog's own loop. The dialog is already visible at this point,
        // so a callback can tell a refused OK from an accepted one by isVisible(). A dialog
        // without a callback is just recorded. The handler is entered again when a callback opens
        // a further dialog. A failed check inside a callback leaves only that callback, and the
        // test goes on behind it.
        ui.modalRunner().setHandler([this](QDialog &d) {
            shown << d.windowTitle();
            if (auto *p = qobject_cast<ObjProp *>(&d); p && onProperties)
                onProperties(*p);
            else if (auto *l = qobject_cast<frmUnits *>(&d); l && onUnits)
                onUnits(*l);
            else if (auto *u = qobject_cast<frmUnit *>(&d); u && onUnit)
                onUnit(*u);
            else if (auto *t = qobject_cast<NewObject *>(&d); t && onType)
                onType(*t);
        });
    }

    // Chooses the type in a "Create Object" menu and presses on the map.
    bool place(QMenu *createMenu, const QString &type, QPointF at)
    {
        // Compares the action's data and not its caption, as the caption of a type with an
        // ampersand is not its plain name.
        for (QAction *a : createMenu->actions())
            if (a->data().toString() == type)
                a->trigger();
        // The dialog runs inside this press, so the callback has finished by the time the result
        // comes back. The result tells whether the press was taken.
        return ui.placeMode().press(Qt::LeftButton, Qt::NoModifier, at);
    }
};

} // namespace

// Runs the object windows as a user would, without a real map view. A test sets callbacks in
// Windows that fill in and close each dialog, starts a command through a menu, the editor or the
// type list, and then compares the document, the fake icon set and the calls recorded by the
// scripted platform. As the callbacks run inside the command, their checks come before those
// written below it. The tests with a data function run once for each row.
class TestObjectWindows : public QObject
{
    Q_OBJECT
private slots:
    void createThroughTheDialog();
    void createCancelledByClose();
    void titleRules();
    void descriptionOnOneLine();
    void photographs();
    void photographsDroppedByClose();
    void browseRelatedFile();
    void anotherTypeChosen();
    void thumbnailPreview();
    void previewsFollowChoices();
    void unitsFromTheDialog();
    void unitAddThenClose();
    void unitShowTakesLastMatch();
    void unitRemove();
    void unitTitleRequired();
    void dialogsOnTopWhenActive();
    void captions_data();
    void captions();
    void createMenusFollowTypes();
    void iconPopUpEntries_data();
    void iconPopUpEntries();
    void popUpUnitsAndEvent();
    void menusWhileMoving();
    void noActiveObject_data();
    void noActiveObject();
    void typeListChecks();
    void typeListShowHideAll();
    void typeListNewEditDelete();
    void typeDialogIconList();
    void typesCommand();
    void typeListAfterLoad();
    void realModalLoop();
    void propertiesKeys_data();
    void propertiesKeys();
    void descriptionTabMovesOn();
    void typeDialogKeys_data();
    void typeDialogKeys();
    void unitKeys_data();
    void unitKeys();
    void unitListEnterShows();
    void captionsFitTheirWindows_data();
    void captionsFitTheirWindows();
    void typeDialogPreviewAndIconBox();
    void unreadableTextsRefused_data();
    void unreadableTextsRefused();
};

void TestObjectWindows::createThroughTheDialog()
{
    Windows w;
    w.onProperties = [&](ObjProp &p) {
        QCOMPARE(p.windowTitle(), QStringLiteral("Object Properties"));
        QCOMPARE(p.tagBox()->currentText(), QStringLiteral("Shop"));
        QCOMPARE(comboItems(p.tagBox()), (QStringList{"Shop", "Bank"}));
        QVERIFY(!p.iconPreview()->pixmap().isNull());
        QCOMPARE(p.titleBox()->text(), QString());
        QCOMPARE(p.imagesList()->count(), 0);
        QVERIFY(p.thumbnailPreview()->pixmap().isNull());
        // Units cannot be entered for an object that is not confirmed yet; the button is enabled
        // once OK has stored it.
        QVERIFY(!p.unitsButton()->isEnabled());
        // The box offers what lies in the thumbnails folder, where the set-up put this one
        // picture.
        QCOMPARE(comboItems(p.thumbnailBox()), QStringList{"front.jpg"});
        // The new icon is on the map while the dialog is open.
        QVERIFY(w.city.icons.icons.contains(1));
        p.titleBox()->setText(QStringLiteral("Corner shop"));
        p.contactsBox()->setText(QStringLiteral("555-0100"));
        p.specialBox()->setChecked(true);
        p.okClicked();
        QVERIFY(!p.isVisible());
    };

    QVERIFY(w.place(w.ui.menus().mapCreateMenu(), "Shop", QPointF(200, 150)));

    QCOMPARE(w.shown, QStringList{"Object Properties"});
    QCOMPARE(w.city.data.ObjectCount, 1);
    const CityObject &o = w.city.data.Objects[1];
    QCOMPARE(o.text, QStringLiteral("Corner shop"));
    QCOMPARE(o.tag, QStringLiteral("Shop"));
    QCOMPARE(o.tel, QStringLiteral("555-0100"));
    QCOMPARE(o.special, true);
    // The press is the centre and the shop icon is 30 x 20, so the corner is 200 - 15 = 185 and
    // 150 - 10 = 140.
    QCOMPARE(o.objx, 185.0f);
    QCOMPARE(o.objy, 140.0f);
    QCOMPARE(w.city.data.ActiveObject, 1);
    QCOMPARE(w.city.data.Saved, false);
    QVERIFY(w.ui.objProp()->unitsButton()->isEnabled());
    // One press places one object: the mode has ended without any further command.
    QVERIFY(!w.ui.editor().isPlacing());
}

// The object is put on the map before its dialog opens, so a cancel has to take it back: the
// count, the record, the icon and the Saved flag must all be as they were before the press.
void TestObjectWindows::createCancelledByClose()
{
    Windows w;
    w.onProperties = [](ObjProp &p) {
        p.titleBox()->setText(QStringLiteral("Never"));
        p.closeClicked();
    };
    QVERIFY(w.place(w.ui.menus().createMenu(), "Bank", QPointF(100, 100)));
    QCOMPARE(w.city.data.ObjectCount, 0);
    // The record itself must equal a blank one, so that nothing typed into the dialog is left
    // behind in it.
    QCOMPARE(w.city.data.Objects[1], CityObject());
    QVERIFY(w.city.icons.icons.isEmpty());
    QCOMPARE(w.city.data.Saved, true);

    // The close box cancels too.
    w.onProperties = [](ObjProp &p) {
        p.titleBox()->setText(QStringLiteral("Never"));
        p.close();
    };
    QVERIFY(w.place(w.ui.menus().createMenu(), "Bank", QPointF(100, 100)));
    QCOMPARE(w.city.data.ObjectCount, 0);
}

void TestObjectWindows::titleRules()
{
    Windows w;
    w.city.addObject("Post office", "Bank");
    const int edited = w.city.addObject("Bakery", "Shop");
    w.onProperties = [&](ObjProp &p) {
        p.titleBox()->clear();
        p.okClicked();
        QVERIFY(p.isVisible());
        // Titles are compared without case, so this clashes with the Post office, which is another
        // object.
        p.titleBox()->setText(QStringLiteral("post office"));
        p.okClicked();
        QVERIFY(p.isVisible());
        // The object's own title in other letters is not a duplicate, as the object being edited
        // is left out of the comparison.
        p.titleBox()->setText(QStringLiteral("BAKERY"));
        p.okClicked();
        QVERIFY(!p.isVisible());
    };
    // The command works on the active object, while ObjProperties takes the number directly.
    w.city.data.ActiveObject = edited;
    w.ui.editor().propertiesCommand();

    const auto calls = w.platform.calls(Kind::Message);
    // Two refusals give two messages; the accepted title adds none.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].text, QStringLiteral("Please enter title for the object!"));
    QCOMPARE(calls[0].title, QStringLiteral("Moravel: adding new object"));
    QCOMPARE(calls[1].text, QStringLiteral("Object with such title already exists!"));
    QCOMPARE(w.city.data.Objects[edited].text, QStringLiteral("BAKERY"));
}

void TestObjectWindows::descriptionOnOneLine()
{
    Windows w;
    const int n = w.city.addObject("Bakery", "Shop");
    w.onProperties = [](ObjProp &p) {
        p.descriptionBox()->setPlainText(QStringLiteral("Fresh bread\nevery day\nfrom six"));
        p.okClicked();
    };
    w.ui.editor().ObjProperties(n);
    // The line breaks are taken out and nothing is put in their place, so the words on either side
    // run together.
    QCOMPARE(w.city.data.Objects[n].desc, QStringLiteral("Fresh breadevery dayfrom six"));
}

void TestObjectWindows::photographs()
{
    Windows w;
    QTemporaryDir elsewhere;
    savePicture(elsewhere.filePath("tower.jpg"), QSize(10, 10), "JPEG");
    // Another picture under a name that the images folder already holds. Its size differs, so its
    // bytes differ from the file that must survive.
    savePicture(elsewhere.filePath("hall.jpg"), QSize(99, 99), "JPEG");
    // Reads the existing photograph before the dialog runs, to be compared with the file
    // afterwards.
    const QByteArray kept = [&] {
        QFile f(w.city.data.AppFolder + "/images/hall.jpg");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const int n = w.city.addObject("Bakery", "Shop");
    // A name in the list needs no file behind it: nothing here creates old.jpg, and the dialog
    // lists it all the same.
    w.city.data.Objects[n].images = QStringList{"old.jpg"};
    w.onProperties = [&](ObjProp &p) {
        QCOMPARE(rows(p.imagesList()), QStringList{"old.jpg"});
        // Three choices give two new entries, as a name already in the list is not added again.
        for (const char *name : {"tower.jpg", "tower.jpg", "hall.jpg"}) {
            // Each addImage asks for one file, so one answer is queued ahead of each call.
            w.platform.queueOpenFile(elsewhere.filePath(name));
            p.addImage();
        }
        QCOMPARE(rows(p.imagesList()), (QStringList{"old.jpg", "tower.jpg", "hall.jpg"}));
        p.imagesList()->setCurrentRow(0);
        p.deleteImage();
        QCOMPARE(rows(p.imagesList()), (QStringList{"tower.jpg", "hall.jpg"}));
        // Deleting leaves the following entry chosen on the same row. Below, the last entry is
        // deleted and the row above it is chosen instead.
        QCOMPARE(p.imagesList()->currentRow(), 0);
        p.imagesList()->setCurrentRow(1);
        p.deleteImage();
        QCOMPARE(p.imagesList()->currentRow(), 0);
        // The name was removed from the list just before, so it can be added again although its
        // file was in the folder all along.
        w.platform.queueOpenFile(elsewhere.filePath("hall.jpg"));
        p.addImage();
        p.okClicked();
    };
    w.ui.editor().ObjProperties(n);

    QCOMPARE(w.city.data.Objects[n].images, (QStringList{"tower.jpg", "hall.jpg"}));
    QVERIFY(QFile::exists(w.city.data.AppFolder + "/images/tower.jpg"));
    QFile f(w.city.data.AppFolder + "/images/hall.jpg");
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The photograph already in the folder won over the chosen one of the same name; only the name
    // was taken into the object.
    QCOMPARE(f.readAll(), kept);
    const auto asked = w.platform.calls(Kind::OpenFile);
    // Three files in the loop and one after the deletions.
    QCOMPARE(asked.size(), 4);
    QCOMPARE(asked[0].filter, QStringLiteral("JPG files|*.jpg|GIF files|*.gif"));
    QCOMPARE(asked[0].title, QStringLiteral("Adding images related with Bakery"));
    QCOMPARE(w.platform.initialFolder(), w.city.data.AppFolder + "/images/");
}

// The file is copied when it is added and not when the dialog is confirmed. Closing therefore
// drops the name from the object but leaves the copy in the images folder, and the document still
// counts as saved.
void TestObjectWindows::photographsDroppedByClose()
{
    Windows w;
    QTemporaryDir elsewhere;
    savePicture(elsewhere.filePath("tower.jpg"), QSize(10, 10), "JPEG");
    const int n = w.city.addObject("Bakery", "Shop");
    w.onProperties = [&](ObjProp &p) {
        w.platform.queueOpenFile(elsewhere.filePath("tower.jpg"));
        p.addImage();
        p.closeClicked();
    };
    w.ui.editor().ObjProperties(n);
    QCOMPARE(w.city.data.Objects[n].images, QStringList());
    QVERIFY(QFile::exists(w.city.data.AppFolder + "/images/tower.jpg"));
    QCOMPARE(w.city.data.Saved, true);
}

void TestObjectWindows::browseRelatedFile()
{
    Windows w;
    const int n = w.city.addObject("Bakery", "Shop");
    w.city.data.Objects[n].html = QStringLiteral("http://old.example.org");
    w.onProperties = [&](ObjProp &p) {
        p.browse();  // cancelled: the link stays
        QCOMPARE(p.relatedBox()->text(), QStringLiteral("http://old.example.org"));
        // A file below the application folder is kept without that folder's path, which leaves
        // /docs/menu.pdf. The next one lies elsewhere and keeps its full path. Neither file
        // exists, so the dialog does not ask for that.
        w.platform.queueOpenFile(w.city.data.AppFolder + "/docs/menu.pdf");
        p.browse();
        QCOMPARE(p.relatedBox()->text(), QStringLiteral("/docs/menu.pdf"));
        w.platform.queueOpenFile(QStringLiteral("/srv/menu.pdf"));
        p.browse();
        QCOMPARE(p.relatedBox()->text(), QStringLiteral("/srv/menu.pdf"));
        p.okClicked();
    };
    w.ui.editor().ObjProperties(n);
    QCOMPARE(w.city.data.Objects[n].html, QStringLiteral("/srv/menu.pdf"));
    const auto asked = w.platform.calls(Kind::OpenFile);
    QCOMPARE(asked[0].filter, QStringLiteral("All Files (*.*)|*.*"));
    QCOMPARE(asked[0].title, QStringLiteral("Related File"));
}

void TestObjectWindows::anotherTypeChosen()
{
    Windows w;
    const int n = w.city.addObject("Bakery", "Shop");
    w.onProperties = [](ObjProp &p) {
        p.tagBox()->setCurrentIndex(1);
        // Setting the index from code does not emit the signal of a user's choice, so the slot is
        // called directly. Index 1 is Bank, the second type.
        p.tagChosen(1);
        p.okClicked();
    };
    w.ui.editor().ObjProperties(n);
    QCOMPARE(w.city.data.Objects[n].tag, QStringLiteral("Bank"));
    QCOMPARE(w.city.icons.icons[n].picture, w.city.iconPath("bank.gif"));
}

void TestObjectWindows::thumbnailPreview()
{
    Windows w;
    const int with = w.city.addObject("Bakery", "Shop");
    w.city.data.Objects[with].thum = QStringLiteral("front.jpg");
    const int without = w.city.addObject("Kiosk", "Shop");
    bool hadPreview = false;
    w.onProperties = [&](ObjProp &p) {
        hadPreview = !p.thumbnailPreview()->pixmap().isNull();
        // The callback serves both objects, so the expected name is read from whichever one is
        // active.
        QCOMPARE(p.thumbnailBox()->currentText(), w.city.data.Objects[w.city.data.ActiveObject].thum);
        p.closeClicked();
    };
    w.city.data.ActiveObject = with;
    w.ui.editor().propertiesCommand();
    QVERIFY(hadPreview);
    // The object without a thumbnail comes second on purpose: a preview left over from the first
    // would be found here.
    w.city.data.ActiveObject = without;
    w.ui.editor().propertiesCommand();
    QVERIFY(!hadPreview);
}

void TestObjectWindows::previewsFollowChoices()
{
    Windows w;
    const int n = w.city.addObject("Bakery", "Shop");
    // The empty first entry is an image name with no picture behind it, and the second names a
    // real file.
    w.city.data.Objects[n].images = QStringList{"", "hall.jpg"};
    // One entry for each look at the preview: on opening, after the empty entry, and after the
    // photograph.
    QList<bool> previews;
    w.onProperties = [&](ObjProp &p) {
        const auto shown = [&] { previews << !p.thumbnailPreview()->pixmap().isNull(); };
        shown();
        // An empty entry shows nothing; a photograph shows in the same preview.
        p.imagesList()->setCurrentRow(0);
        p.imageChosen();
        shown();
        QListWidget *list = p.imagesList();
        // A real click on the second row, so the way from the mouse to the preview is covered as
        // well as the slot called above.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        shown();
        // The key changes with the pixmap's content, so an equal key later means that the preview
        // was not replaced.
        const qint64 photo = p.thumbnailPreview()->pixmap().cacheKey();

        // Typing a thumbnail name changes nothing until it is chosen.
        p.thumbnailBox()->setEditText(QStringLiteral("front.jpg"));
        QCOMPARE(p.thumbnailPreview()->pixmap().cacheKey(), photo);
        // Emits the signal that a choice from the drop-down would give, which setEditText does
        // not.
        emit p.thumbnailBox()->activated(p.thumbnailBox()->findText(QStringLiteral("front.jpg")));
        QVERIFY(p.thumbnailPreview()->pixmap().cacheKey() != photo);
        p.okClicked();
    };
    w.ui.editor().ObjProperties(n);
    QCOMPARE(previews, (QList<bool>{false, false, true}));
    QCOMPARE(w.city.data.Objects[n].thum, QStringLiteral("front.jpg"));
}

// Three dialogs are nested here: the properties open the unit list, and the list opens the unit.
// Each call returns only when the inner dialog is done, so the list can be checked straight after
// addClicked.
void TestObjectWindows::unitsFromTheDialog()
{
    Windows w;
    const int n = w.city.addObject("Business centre", "Bank");
    w.onProperties = [](ObjProp &p) {
        QVERIFY(p.unitsButton()->isEnabled());
        p.unitsClicked();
        p.closeClicked();
    };
    w.onUnits = [&](frmUnits &l) {
        // The list has to know which object it belongs to, since it was opened from that object's
        // dialog and not by number.
        QCOMPARE(l.Index(), n);
        l.addClicked();
        QCOMPARE(rows(l.list()), QStringList{"Reception"});
        l.closeClicked();
    };
    w.onUnit = [](frmUnit &u) {
        QCOMPARE(u.titleBox()->text(), QString());
        u.titleBox()->setText(QStringLiteral("Reception"));
        u.apptBox()->setText(QStringLiteral("Ground floor"));
        u.telBox()->setText(QStringLiteral("555-1"));
        u.emailBox()->setText(QStringLiteral("desk@example.org"));
        u.faxBox()->setText(QStringLiteral("555-2"));
        u.saveClicked();
        QVERIFY(!u.isVisible());
    };
    w.ui.editor().ObjProperties(n);

    QCOMPARE(w.shown, (QStringList{"Object Properties", "Units", "Unit Properties"}));
    const Unit &unit = w.city.data.Objects[n].units[1];
    QCOMPARE(unit.u_title, QStringLiteral("Reception"));
    QCOMPARE(unit.u_appt, QStringLiteral("Ground floor"));
    QCOMPARE(unit.u_fax, QStringLiteral("555-2"));
    // Closing the properties dialog does not undo the saved unit.
    QCOMPARE(w.city.data.Saved, false);
}

// Add makes the blank unit first and opens its dialog afterwards, so closing that dialog leaves an
// untitled unit in the list. This does not count as a change to the document, and the unit is gone
// after a save and a load.
void TestObjectWindows::unitAddThenClose()
{
    Windows w;
    const int n = w.city.addObject("Business centre", "Bank");
    w.onUnits = [](frmUnits &l) {
        l.addClicked();
        // One row with an empty caption: the blank unit is listed even though nothing was entered.
        QCOMPARE(rows(l.list()), QStringList{""});
    };
    w.onUnit = [](frmUnit &u) { u.closeClicked(); };
    w.ui.showUnits(n);
    QCOMPARE(CityData::UnitCount(w.city.data.Objects[n]), 1);
    QCOMPARE(w.city.data.Saved, true);

    QVERIFY(w.city.data.SaveData(false).ok());
    QVERIFY(w.city.data.LoadData().ok);
    // The object is read back as number 1, with no units left.
    QCOMPARE(CityData::UnitCount(w.city.data.Objects[1]), 0);
}

// The list finds a unit by its title, without regard to case. With two titles that differ only in
// case the later unit is the one shown, whichever row is chosen.
void TestObjectWindows::unitShowTakesLastMatch()
{
    Windows w;
    const int n = w.city.addObject("Business centre", "Bank");
    OneBased<Unit> &units = w.city.data.Objects[n].units;
    units.resize(2);
    units[1].u_title = QStringLiteral("Reception");
    units[1].u_tel = QStringLiteral("first");
    units[2].u_title = QStringLiteral("reception");
    units[2].u_tel = QStringLiteral("second");
    QStringList shownTel;
    w.onUnits = [](frmUnits &l) {
        for (int r : {0, 1}) {
            l.list()->setCurrentRow(r);
            l.showClicked();
        }
        QListWidget *list = l.list();
        const QPoint at = list->visualItemRect(list->item(0)).center();
        // A click comes before the double-click, as with a real mouse. The click alone opens
        // nothing, or there would be a fourth telephone in the result.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    w.onUnit = [&](frmUnit &u) {
        shownTel << u.telBox()->text();
        u.closeClicked();
    };
    w.ui.showUnits(n);
    // Two entries come from Show on rows 0 and 1, and the third from the double-click on row 0.
    QCOMPARE(shownTel, (QStringList{"second", "second", "second"}));
}

void TestObjectWindows::unitRemove()
{
    Windows w;
    const int n = w.city.addObject("Business centre", "Bank");
    OneBased<Unit> &units = w.city.data.Objects[n].units;
    units.resize(3);
    units[1].u_title = QStringLiteral("A");
    units[2].u_title = QStringLiteral("B");
    units[3].u_title = QStringLiteral("C");
    w.onUnits = [](frmUnits &l) {
        l.removeClicked();  // nothing current
        QCOMPARE(l.list()->count(), 3);
        // Row 1 is unit 2, since rows count from 0 and units from 1.
        l.list()->setCurrentRow(1);
        l.removeClicked();
        QCOMPARE(rows(l.list()), (QStringList{"A", "C"}));
    };
    w.ui.showUnits(n);
    QCOMPARE(CityData::UnitCount(w.city.data.Objects[n]), 2);
    // C was unit 3 and has moved down, so the numbers of the units behind a removed one change.
    QCOMPARE(w.city.data.Objects[n].units[2].u_title, QStringLiteral("C"));
    QCOMPARE(w.city.data.Saved, false);
    QVERIFY(w.platform.messages().isEmpty());
}

void TestObjectWindows::unitTitleRequired()
{
    Windows w;
    const int n = w.city.addObject("Business centre", "Bank");
    w.onUnits = [](frmUnits &l) { l.addClicked(); };
    w.onUnit = [](frmUnit &u) {
        // Blanks alone are refused like an empty title, and the dialog stays open for another try.
        u.titleBox()->setText(QStringLiteral("   "));
        u.saveClicked();
        QVERIFY(u.isVisible());
        u.titleBox()->setText(QStringLiteral(" Desk "));
        u.saveClicked();
        QVERIFY(!u.isVisible());
    };
    w.ui.showUnits(n);
    QCOMPARE(w.platform.messages(), QStringList{"Enter title for the unit!"});
    // Trimming serves only to test for an empty title; an accepted one is stored with its blanks.
    QCOMPARE(w.city.data.Objects[n].units[1].u_title, QStringLiteral(" Desk "));
}

void TestObjectWindows::dialogsOnTopWhenActive()
{
    Windows w;
    const int n = w.city.addObject("Business centre", "Bank");
    QList<QWidget *> raised;
    // Gives the dialog an activation event directly, so the test does not depend on a window
    // manager. The dialog is noted only if exactly one new call followed, for this very window and
    // asking to keep it on top.
    const auto activate = [&](QDialog &d) {
        const int before = int(w.platform.calls(Kind::KeepOnTop).size());
        QEvent activation(QEvent::WindowActivate);
        // sendEvent returns after the event has been handled, so the calls can be counted at once.
        QCoreApplication::sendEvent(&d, &activation);
        const auto calls = w.platform.calls(Kind::KeepOnTop);
        if (calls.size() == before + 1 && calls.last().window == &d && calls.last().onTop)
            raised << &d;
    };
    w.onProperties = [&](ObjProp &p) {
        activate(p);
        p.unitsClicked();
        p.closeClicked();
    };
    w.onUnits = [&](frmUnits &l) {
        activate(l);
        l.addClicked();
    };
    w.onUnit = [&](frmUnit &u) { activate(u); };
    w.ui.editor().ObjProperties(n);
    QCOMPARE(w.shown, (QStringList{"Object Properties", "Units", "Unit Properties"}));
    // One for each of the three nested dialogs; a dialog that made no call, or more than one,
    // would be missing here.
    QCOMPARE(raised.size(), 3);
}

// Each row lists every text of one window. They are compared letter for letter, so a blank at the
// end belongs to the text, and menu entries carry the name of their menu in front.
void TestObjectWindows::captions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("properties")
        << "ObjProp"
        << QStringList{"Object Properties", "Tag", "Title", "Description", "Contacts", "UNITS",
                       "Related URL / File", "browse", "Images", "delete", "Add...", "Thumnbnail ",
                       "This object is special", "OK", "Close"};
    QTest::newRow("unit list") << "frmUnits" << QStringList{"Units", "Add", "Show", "Remove", "Close"};
    QTest::newRow("unit") << "frmUnit"
                          << QStringList{"Unit Properties", "Unit title", "Appartment / Section", "Telephones",
                                         "E-mails", "Faxes", "Save", "Close"};
    QTest::newRow("type list") << "frmObjTypes"
                               << QStringList{"Object Types", "Type>New", "Type>Edit", "Type>Delete",
                                              "View>Show All", "View>Hide All"};
    QTest::newRow("type dialog") << "NewObject" << QStringList{"Object Type", "Tag", "Ok", "Cancel"};
}

// Finds each expected text in the window and then compares the totals, so a missing text and an
// additional one both fail.
void TestObjectWindows::captions()
{
    QFETCH(QString, window);
    QFETCH(QStringList, texts);
    Windows w;
    QWidget *shown = nullptr;
    if (window == "ObjProp")
        shown = w.ui.objProp();
    else if (window == "frmUnits")
        shown = w.ui.unitList();
    else if (window == "frmUnit")
        shown = w.ui.unitList()->unitDialog();
    else if (window == "frmObjTypes")
        shown = w.ui.createTypesWindow();
    else
        shown = w.ui.createTypesWindow()->typeDialog();
    const QStringList found = textsOf(shown);
    for (const QString &text : texts)
        QVERIFY2(found.contains(text), qPrintable(text));
    // On failure this prints all the texts found, which shows the one that is too many.
    QVERIFY2(found.size() == texts.size(), qPrintable(found.join(" | ")));

    if (window == "frmUnit") {
        const auto labels = shown->findChildren<QLabel *>();
        // Bold is expected on exactly one label: the comparison also fails if any other label is
        // bold.
        for (QLabel *l : labels)
            QCOMPARE(l->font().bold(), l->text() == "Unit title");
    }
    if (window == "ObjProp") {
        // The cast holds because this name made the branch above take the properties dialog.
        auto *p = static_cast<ObjProp *>(shown);
        QVERIFY(p->unitsButton()->font().bold());
        QCOMPARE(p->iconPreview()->size(), QSize(32, 32));
        QVERIFY(p->tagBox()->isEditable());
        QVERIFY(p->thumbnailBox()->isEditable());
        QVERIFY(p->thumbnailPreview()->hasScaledContents());
    }
}

void TestObjectWindows::createMenusFollowTypes()
{
    Windows w;
    QCOMPARE(entries(w.ui.menus().createMenu()), (QStringList{"Shop", "Bank"}));
    QCOMPARE(entries(w.ui.menus().mapCreateMenu()), (QStringList{"Shop", "Bank"}));
    QCOMPARE(entries(w.ui.menus().objectMenu()),
             (QStringList{"Move", "Delete", "Properties", "Show Images", "Create Object"}));
    QCOMPARE(entries(w.ui.menus().iconPopUp()),
             (QStringList{"Units", "View Images", "URL/File", "Set New Event", "Move", "Delete", "Properties"}));

    // A change made through the rules reaches both menus by itself. Qt takes a single ampersand in
    // a caption as the mark of a shortcut key, so the name is shown with two.
    w.ui.typeRules().NewType(QStringLiteral("Bed & Breakfast"), QStringLiteral("market.ico"));
    QCOMPARE(entries(w.ui.menus().createMenu()), (QStringList{"Shop", "Bank", "Bed && Breakfast"}));
    QCOMPARE(entries(w.ui.menus().mapCreateMenu()), (QStringList{"Shop", "Bank", "Bed && Breakfast"}));
    w.ui.typeRules().DeleteType(1);
    QCOMPARE(entries(w.ui.menus().mapCreateMenu()), (QStringList{"Bank", "Bed && Breakfast"}));

    // After a load the main window rebuilds them.
    w.city.data.ObjectTypes.reset(0);
    // The types were changed in the document directly, which tells the menus nothing, so they have
    // to be rebuilt by this call.
    w.ui.menus().updateObjList();
    QVERIFY(w.ui.menus().createMenu()->actions().isEmpty());

    w.ui.typeRules().NewType(QStringLiteral("Bed & Breakfast"), QStringLiteral("market.ico"));
    w.ui.menus().createMenu()->actions().first()->trigger();
    // The type handed on is the plain name with one ampersand; the doubled form belongs to the
    // caption only.
    QCOMPARE(w.ui.editor().placeType(), QStringLiteral("Bed & Breakfast"));
}

void TestObjectWindows::iconPopUpEntries_data()
{
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("viewImages");
    QTest::addColumn<bool>("url");

    QTest::newRow("neither") << QStringList() << "" << false << false;
    // A link made of blanks counts as no link.
    QTest::newRow("blank link") << QStringList() << "   " << false << false;
    QTest::newRow("images") << QStringList{"hall.jpg"} << "" << true << false;
    QTest::newRow("link") << QStringList() << "http://example.org" << false << true;
    QTest::newRow("both") << QStringList{"hall.jpg"} << "\\docs\\a.pdf" << true << true;
}

void TestObjectWindows::iconPopUpEntries()
{
    QFETCH(QStringList, images);
    QFETCH(QString, link);
    QFETCH(bool, viewImages);
    QFETCH(bool, url);
    Windows w;
    w.city.addObject("Bakery", "Shop");
    // The object under test is number 2, so an entry that always took the first object would be
    // found out.
    const int n = w.city.addObject("Post office", "Bank");
    w.city.data.Objects[n].images = images;
    w.city.data.Objects[n].html = link;

    // Opening the pop-up also makes its object active and highlights its icon, and the entries act
    // on that object.
    QVERIFY(w.ui.menus().popUpIcon(n, QPoint(50, 50)));

    QCOMPARE(w.city.data.ActiveObject, n);
    QCOMPARE(w.city.icons.highlighted, n);
    QVERIFY(w.ui.menus().iconPopUp()->isVisible());
    QCOMPARE(w.ui.menus().mnViewImages->isEnabled(), viewImages);
    QCOMPARE(w.ui.menus().mnURL->isEnabled(), url);
    // These entries are enabled in every row, whatever images or link the object has.
    for (QAction *a : {w.ui.menus().mnUnits, w.ui.menus().mnSetNewEvent, w.ui.menus().mnMoveObject,
                       w.ui.menus().mnDeleteObject, w.ui.menus().mnPropeties})
        QVERIFY(a->isEnabled());
    w.ui.menus().iconPopUp()->hide();
}

void TestObjectWindows::popUpUnitsAndEvent()
{
    Windows w;
    const int n = w.city.addObject("Post office", "Bank");
    w.city.data.Objects[n].images = QStringList{"hall.jpg"};
    // Events and images are handled outside these windows, so they leave as signals that carry the
    // object's number. The spies have to be in place before the entries are triggered.
    QSignalSpy event(&w.ui.menus(), &ObjectMenus::newEventRequested);
    QSignalSpy images(&w.ui.editor(), &ObjectEditor::showImagesRequested);
    int unitsOf = 0;
    w.onUnits = [&](frmUnits &l) { unitsOf = l.Index(); };
    // Sets the entries up for the object without a position on the screen, which is enough here as
    // they are triggered from code.
    QVERIFY(w.ui.menus().prepareIconPopUp(n));

    w.ui.menus().mnUnits->trigger();
    w.ui.menus().mnSetNewEvent->trigger();
    w.ui.menus().mnViewImages->trigger();

    QCOMPARE(unitsOf, n);
    QCOMPARE(w.shown, QStringList{"Units"});
    QCOMPARE(event.size(), 1);
    QCOMPARE(event[0][0].toInt(), n);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0][0].toInt(), n);
}

// While an object is being moved, the Object menu and the pop-up are both out of use, so no second
// command can start in the middle of it. The press that puts the object down brings them back.
void TestObjectWindows::menusWhileMoving()
{
    Windows w;
    w.city.data.ActiveObject = w.city.addObject("Bakery", "Shop");
    w.ui.menus().mnMoveObj->trigger();
    QVERIFY(w.ui.editor().isMoving());
    // The entry that opens the menu is checked, as that is where a user would see it disabled.
    QVERIFY(!w.ui.menus().objectMenu()->menuAction()->isEnabled());
    QVERIFY(!w.ui.menus().iconPopUp()->isEnabled());
    // The refusal is reported by the result, and nothing must have appeared on the screen.
    QVERIFY(!w.ui.menus().popUpIcon(1, QPoint(10, 10)));
    QVERIFY(!w.ui.menus().iconPopUp()->isVisible());

    QVERIFY(w.ui.moveMode().press(Qt::LeftButton, Qt::NoModifier, QPointF(300, 300)));
    QVERIFY(w.ui.menus().objectMenu()->menuAction()->isEnabled());
    QVERIFY(w.ui.menus().iconPopUp()->isEnabled());
}

void TestObjectWindows::noActiveObject_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("Move") << "Move";
    QTest::newRow("Delete") << "Delete";
    QTest::newRow("Properties") << "Properties";
    QTest::newRow("Show Images") << "Show Images";
}

void TestObjectWindows::noActiveObject()
{
    QFETCH(QString, entry);
    Windows w;
    // Adding the object does not make it active, so there is one on the map and still none to work
    // on.
    w.city.addObject("Bakery", "Shop");
    for (QAction *a : w.ui.menus().objectMenu()->actions())
        if (a->text() == entry)
            a->trigger();
    // Exactly one message, and neither a dialog nor a move has begun.
    QCOMPARE(w.platform.messages(), QStringList{"No active object. Select one by click"});
    QVERIFY(w.shown.isEmpty());
    QVERIFY(!w.ui.editor().isMoving());
}

void TestObjectWindows::typeListChecks()
{
    Windows w;
    w.city.data.ObjectTypes[2].ObjVisible = false;
    w.city.data.ActiveObject = w.city.addObject("Bakery", "Shop");
    w.ui.typesAction()->trigger();
    frmObjTypes *list = w.ui.typesWindow();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("Object Types"));
    QCOMPARE(rows(list->list()), (QStringList{"Shop", "Bank"}));
    QCOMPARE(list->list()->item(0)->checkState(), Qt::Checked);
    QCOMPARE(list->list()->item(1)->checkState(), Qt::Unchecked);

    list->list()->setCurrentRow(0);
    // Changing the mark from code has the same effect as a click on it: type 1 is hidden, the
    // active object is cleared and the map is redrawn once. The document still counts as saved.
    list->list()->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(w.city.data.ObjectTypes[1].ObjVisible, false);
    QCOMPARE(w.city.data.ActiveObject, 0);
    QCOMPARE(w.city.icons.redraws, 1);
    QCOMPARE(w.city.data.Saved, true);
}

void TestObjectWindows::typeListShowHideAll()
{
    Windows w;
    w.city.data.ActiveObject = w.city.addObject("Bakery", "Shop");
    w.ui.typesAction()->trigger();
    frmObjTypes *list = w.ui.typesWindow();
    // A row is chosen first, so that hideAll can be seen to take the choice away.
    list->list()->setCurrentRow(1);

    list->hideAll();
    QCOMPARE(list->list()->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(list->list()->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(list->list()->currentRow(), -1);
    QCOMPARE(w.city.data.ObjectTypes[1].ObjVisible, false);
    QCOMPARE(w.city.data.ObjectTypes[2].ObjVisible, false);
    list->showAll();
    QCOMPARE(list->list()->item(1)->checkState(), Qt::Checked);
    QCOMPARE(w.city.data.ObjectTypes[2].ObjVisible, true);

    // One redraw for hideAll and one for showAll. Setting the marks of the rows must not count as
    // further changes, or there would be more.
    QCOMPARE(w.city.icons.redraws, 2);
    // The active object stays, although its type was hidden in between; taking off a single mark
    // would have cleared it.
    QCOMPARE(w.city.data.ActiveObject, 1);
    QCOMPARE(w.city.data.Saved, true);
    QCOMPARE(w.city.data.saveEnabled(), false);
}

void TestObjectWindows::typeListNewEditDelete()
{
    Windows w;
    w.city.addObject("Bakery", "Shop");
    w.ui.typesAction()->trigger();
    frmObjTypes *list = w.ui.typesWindow();

    w.onType = [](NewObject &t) {
        QCOMPARE(t.windowTitle(), QStringLiteral("Object Type"));
        QCOMPARE(t.nameBox()->text(), QString());
        // The value 0 stands for a new type. When an existing one is edited below, it is that
        // type's number, 1 for the first row.
        QCOMPARE(t.eInd(), 0);
        t.nameBox()->setText(QStringLiteral("Shop"));
        t.iconBox()->setEditText(QStringLiteral("market.ico"));
        t.okClicked();
        QVERIFY(t.isVisible());
        // The blanks are trimmed before the name is stored, so the list shows Market.
        t.nameBox()->setText(QStringLiteral(" Market "));
        t.okClicked();
        QVERIFY(!t.isVisible());
    };
    list->newType();
    QCOMPARE(w.platform.messages(), QStringList{"Type already exists! Try other tag"});
    QCOMPARE(rows(list->list()), (QStringList{"Shop", "Bank", "Market"}));
    QCOMPARE(w.city.data.ObjectTypes[3].ObjIcon, QStringLiteral("market.ico"));
    QCOMPARE(entries(w.ui.menus().createMenu()), (QStringList{"Shop", "Bank", "Market"}));

    list->list()->setCurrentRow(0);
    w.onType = [](NewObject &t) {
        QCOMPARE(t.nameBox()->text(), QStringLiteral("Shop"));
        QCOMPARE(t.iconBox()->currentText(), QStringLiteral("shop.gif"));
        QVERIFY(!t.preview()->pixmap().isNull());
        QCOMPARE(t.eInd(), 1);
        t.nameBox()->setText(QStringLiteral("Shops"));
        t.okClicked();
    };
    list->editType();
    // The object's tag follows the new name, which keeps the object with its type.
    QCOMPARE(w.city.data.Objects[1].tag, QStringLiteral("Shops"));
    QCOMPARE(rows(list->list()), (QStringList{"Shops", "Bank", "Market"}));
    QCOMPARE(entries(w.ui.menus().mapCreateMenu()), (QStringList{"Shops", "Bank", "Market"}));

    // Cancelled: nothing changes.
    w.onType = [](NewObject &t) {
        t.nameBox()->setText(QStringLiteral("Other"));
        t.cancelClicked();
    };
    list->editType();
    QCOMPARE(w.city.data.ObjectTypes[1].ObjName, QStringLiteral("Shops"));

    // Forgets the message about the duplicate, so that the next comparison sees only the refused
    // deletion.
    w.platform.clear();
    list->list()->setCurrentRow(0);
    // Refused because the Bakery still has this type. Bank, in the next row, has no objects and
    // can go.
    list->deleteType();
    QCOMPARE(w.platform.messages(), QStringList{"Please delete all objects of this type first!"});
    QCOMPARE(list->list()->count(), 3);
    list->list()->setCurrentRow(1);
    list->deleteType();
    QCOMPARE(rows(list->list()), (QStringList{"Shops", "Market"}));
}

void TestObjectWindows::typeDialogIconList()
{
    Windows w;
    w.ui.typesAction()->trigger();
    NewObject *dialog = w.ui.typesWindow()->typeDialog();
    // The entries are kept as a copy, to be compared after the folder has changed.
    const QStringList icons = comboItems(dialog->iconBox());
    QCOMPARE(icons.size(), 3);
    QCOMPARE(icons.last(), QStringLiteral("market.ico"));
    // Nothing is said about the order of the two gif files, only that both are there and that the
    // ico file comes last.
    QVERIFY(icons.contains("shop.gif") && icons.contains("bank.gif"));

    // Choosing an entry loads its preview; typing does not.
    dialog->prepare(QString(), QString(), 0);
    QVERIFY(dialog->preview()->pixmap().isNull());
    dialog->iconBox()->setEditText(QStringLiteral("bank.gif"));
    QVERIFY(dialog->preview()->pixmap().isNull());
    // Stands for a choice from the drop-down, which is what loads the picture.
    emit dialog->iconBox()->activated(icons.indexOf("bank.gif"));
    QVERIFY(!dialog->preview()->pixmap().isNull());

    // The list is read when the dialog is made: "Ok" and "Cancel" keep it,
    // the close box makes the next use read the folder again.
    savePicture(w.city.iconPath("kiosk.gif"), QSize(16, 16), "PNG");
    // The dialog is shown again before each way of closing it, as a hidden one has nothing to
    // close.
    dialog->show();
    dialog->cancelClicked();
    dialog->prepare(QString(), QString(), 0);
    // The new kiosk.gif is in the folder by now but must not be listed yet.
    QCOMPARE(comboItems(dialog->iconBox()), icons);
    dialog->show();
    dialog->close();
    // The close box counts as a cancel, so the caller must not take over what was typed.
    QVERIFY(dialog->CancelError());
    dialog->prepare(QString(), QString(), 0);
    QVERIFY(comboItems(dialog->iconBox()).contains("kiosk.gif"));
}

void TestObjectWindows::typesCommand()
{
    Windows w;
    QAction *types = w.ui.typesAction();
    QCOMPARE(types->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    types->trigger();
    QVERIFY(types->isChecked());
    QVERIFY(w.ui.typesWindow()->isVisible());
    // Showing the window asks the platform once to keep it on top.
    QCOMPARE(w.platform.calls(Kind::KeepOnTop).size(), 1);
    types->trigger();
    QVERIFY(!types->isChecked());
    QVERIFY(!w.ui.typesWindow()->isVisible());

    types->trigger();
    // The window can also be closed by its own box, and the menu entry has to lose its mark then
    // too.
    w.ui.typesWindow()->close();
    QVERIFY(!types->isChecked());
    // The window goes only after events have been processed, so this waits for it instead of
    // checking at once.
    QTRY_VERIFY(!w.ui.typesWindow());

    // Ignored while an object is being moved.
    w.city.data.ActiveObject = w.city.addObject("Bakery", "Shop");
    w.ui.editor().StartMoveObject();
    // Triggering an entry that can be checked flips its mark, so a refused command also has to
    // take the mark back.
    types->trigger();
    QVERIFY(!types->isChecked());
    QVERIFY(!w.ui.typesWindow());
}

void TestObjectWindows::typeListAfterLoad()
{
    Windows w;
    // The main window makes the list before the data file is read.
    w.city.data.ObjectTypes.reset(0);
    // The window is made but not shown. The same pointer is used to the end, so the command
    // further down must show this window and not make another.
    frmObjTypes *list = w.ui.createTypesWindow();
    QCOMPARE(list->list()->count(), 0);

    ObjectType market;
    market.ObjName = QStringLiteral("Market");
    market.ObjIcon = QStringLiteral("market.ico");
    market.ObjVisible = false;
    w.city.data.ObjectTypes.append(market);
    // The same type is appended twice and the second record is then changed; the first stays as it
    // was, as the list holds copies.
    w.city.data.ObjectTypes.append(market);
    w.city.data.ObjectTypes[2].ObjName = QStringLiteral("Bank");
    w.city.data.ObjectTypes[2].ObjVisible = true;
    w.ui.menus().updateObjList();  // as after every read of a data file

    w.ui.typesAction()->trigger();
    QCOMPARE(rows(list->list()), (QStringList{"Market", "Bank"}));
    QCOMPARE(list->list()->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(list->list()->item(1)->checkState(), Qt::Checked);
    // Refilling is not a change of a check mark.
    QCOMPARE(w.city.icons.redraws, 0);
    // The hidden type must still be hidden: filling the list must not write marks back into the
    // document.
    QCOMPARE(w.city.data.ObjectTypes[1].ObjVisible, false);
}

void TestObjectWindows::realModalLoop()
{
    Windows w;
    // Without a handler the runner uses the dialog's own loop, so ObjProperties returns only once
    // the dialog is closed.
    w.ui.modalRunner().setHandler(nullptr);
    const int n = w.city.addObject("Bakery", "Shop");
    ObjProp *dialog = w.ui.objProp();
    // Once the dialog's own loop runs: Escape first (a cancel that keeps the
    // dialog for the next use), then a second showing confirmed by OK.
    QTimer::singleShot(0, dialog, [dialog] {
        QVERIFY(dialog->isVisible());
        dialog->titleBox()->setText(QStringLiteral("Never"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // The timer set above fires in the loop that this call starts. Set afterwards it would come
    // too late, and the call would not return.
    w.ui.editor().ObjProperties(n);
    QCOMPARE(w.city.data.Objects[n].text, QStringLiteral("Bakery"));
    QVERIFY(!dialog->isVisible());

    QTimer::singleShot(0, dialog, [dialog] {
        dialog->titleBox()->setText(QStringLiteral("Bakery and Cafe"));
        dialog->okClicked();
    });
    w.ui.editor().ObjProperties(n);
    // The same dialog served both showings, so Escape did not discard it.
    QCOMPARE(w.ui.objProp(), dialog);
    QCOMPARE(w.city.data.Objects[n].text, QStringLiteral("Bakery and Cafe"));
}

// Enter confirms from nearly every field. The two exceptions, a focused button and the
// description, use the key themselves and leave the dialog open. Escape cancels from either field
// tried.
void TestObjectWindows::propertiesKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("open");  // the dialog after the key

    QTest::newRow("Enter in Title") << "title" << int(Qt::Key_Return) << true << false;
    QTest::newRow("Enter in Tag") << "tag" << int(Qt::Key_Return) << true << false;
    QTest::newRow("keypad Enter in Contacts") << "contacts" << int(Qt::Key_Enter) << true << false;
    QTest::newRow("Enter in the link") << "related" << int(Qt::Key_Return) << true << false;
    QTest::newRow("Enter in Images") << "images" << int(Qt::Key_Return) << true << false;
    QTest::newRow("Enter in the thumbnail box") << "thumbnail" << int(Qt::Key_Return) << true << false;
    QTest::newRow("Enter on the special box") << "special" << int(Qt::Key_Return) << true << false;
    QTest::newRow("Enter on browse presses browse") << "browse" << int(Qt::Key_Return) << false << true;
    QTest::newRow("Enter in Description is a new line") << "description" << int(Qt::Key_Return) << false << true;
    QTest::newRow("Escape in Title") << "title" << int(Qt::Key_Escape) << false << false;
    QTest::newRow("Escape in Description") << "description" << int(Qt::Key_Escape) << false << false;
}

void TestObjectWindows::propertiesKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, stored);
    QFETCH(bool, open);
    Windows w;
    const int n = w.city.addObject("Bakery", "Shop");
    w.city.data.Objects[n].images = QStringList{"hall.jpg"};
    bool openAfterKey = false;
    w.onProperties = [&](ObjProp &p) {
        // Changes the title first, so that the stored title tells afterwards whether the key
        // confirmed or cancelled.
        p.titleBox()->setText(QStringLiteral("Bakery and Cafe"));
        QWidget *target = nullptr;
        if (focus == "title")
            target = p.titleBox();
        else if (focus == "tag")
            target = p.tagBox();
        else if (focus == "contacts")
            target = p.contactsBox();
        else if (focus == "related")
            target = p.relatedBox();
        else if (focus == "images")
            target = p.imagesList();
        else if (focus == "thumbnail")
            target = p.thumbnailBox();
        else if (focus == "special")
            target = p.specialBox();
        else if (focus == "description")
            target = p.descriptionBox();
        else
            for (QPushButton *b : p.findChildren<QPushButton *>())
                if (b->text() == focus)
                    target = b;
        // Stops a row whose name fits no field; without a target the lines below would work on a
        // null pointer.
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        openAfterKey = p.isVisible();
        // The rows that leave the dialog open are ended with Close, so their change of title is
        // not stored.
        if (openAfterKey)
            p.closeClicked();
    };
    w.ui.editor().ObjProperties(n);
    QCOMPARE(openAfterKey, open);
    QCOMPARE(w.city.data.Objects[n].text == QStringLiteral("Bakery and Cafe"), stored);
    // Asked for a file exactly once when browse has the focus, and never in the other rows.
    QCOMPARE(w.platform.calls(Kind::OpenFile).size(), focus == "browse" ? 1 : 0);
}

// The description is a text box of several lines, where Tab would normally be typed into the text.
// Here it has to move on to Contacts, and with Shift back to Title, leaving the text alone.
void TestObjectWindows::descriptionTabMovesOn()
{
    Windows w;
    const int n = w.city.addObject("Bakery", "Shop");
    w.city.data.Objects[n].desc = QStringLiteral("Fresh bread");
    QWidget *afterTab = nullptr;
    QWidget *afterBacktab = nullptr;
    w.onProperties = [&](ObjProp &p) {
        p.activateWindow();
        // The application reports a focused widget only while one of its windows is active, so the
        // test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(&p));
        QPlainTextEdit *description = p.descriptionBox();
        description->setFocus();
        description->moveCursor(QTextCursor::End);
        QTest::keyClick(description, Qt::Key_Tab);
        afterTab = QApplication::focusWidget();
        description->setFocus();
        QTest::keyClick(description, Qt::Key_Tab, Qt::ShiftModifier);
        afterBacktab = QApplication::focusWidget();
        // Neither key may have put a tab character into the text.
        QCOMPARE(description->toPlainText(), QStringLiteral("Fresh bread"));
        p.okClicked();
    };
    w.ui.editor().ObjProperties(n);
    QCOMPARE(afterTab, w.ui.objProp()->contactsBox());
    QCOMPARE(afterBacktab, w.ui.objProp()->titleBox());
    QCOMPARE(w.city.data.Objects[n].desc, QStringLiteral("Fresh bread"));
}

void TestObjectWindows::typeDialogKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("created");
    QTest::newRow("Enter in the name") << "name" << int(Qt::Key_Return) << true;
    QTest::newRow("Enter in the icon box") << "icon" << int(Qt::Key_Return) << true;
    QTest::newRow("Escape in the name") << "name" << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape in the icon box") << "icon" << int(Qt::Key_Escape) << false;
}

void TestObjectWindows::typeDialogKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, created);
    Windows w;
    w.ui.typesAction()->trigger();
    // Starts as true, so the test fails if the callback never ran.
    bool openAfterKey = true;
    w.onType = [&](NewObject &t) {
        t.nameBox()->setText(QStringLiteral("Kiosk"));
        t.iconBox()->setEditText(QStringLiteral("market.ico"));
        // The two boxes are of different classes, so one of them is cast to give the expression a
        // common type.
        QWidget *target = focus == "name" ? static_cast<QWidget *>(t.nameBox()) : t.iconBox();
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        openAfterKey = t.isVisible();
    };
    w.ui.typesWindow()->newType();
    QVERIFY(!openAfterKey);
    QCOMPARE(rows(w.ui.typesWindow()->list()),
             created ? (QStringList{"Shop", "Bank", "Kiosk"}) : (QStringList{"Shop", "Bank"}));
    // The flag that a caller goes by has to agree with the list: set after Escape, clear after
    // Enter.
    QCOMPARE(w.ui.typesWindow()->typeDialog()->CancelError(), !created);
}

void TestObjectWindows::unitKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Enter in the title") << "title" << int(Qt::Key_Return) << true;
    QTest::newRow("Enter in E-mails") << "email" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter in Faxes") << "fax" << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape in E-mails") << "email" << int(Qt::Key_Escape) << false;
}

void TestObjectWindows::unitKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, saved);
    Windows w;
    const int n = w.city.addObject("Business centre", "Bank");
    bool openAfterKey = true;
    w.onUnits = [](frmUnits &l) { l.addClicked(); };
    w.onUnit = [&](frmUnit &u) {
        u.titleBox()->setText(QStringLiteral("Reception"));
        u.emailBox()->setText(QStringLiteral("desk@example.org"));
        // Faxes is the remaining case, so a misspelt name in a row would end up there unnoticed.
        QWidget *target = focus == "title" ? u.titleBox() : focus == "email" ? u.emailBox() : u.faxBox();
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        openAfterKey = u.isVisible();
    };
    w.ui.showUnits(n);
    QVERIFY(!openAfterKey);
    // After Escape the unit is still there, as Add made it before the dialog opened, but its
    // e-mail field is empty.
    QCOMPARE(w.city.data.Objects[n].units[1].u_email, saved ? QStringLiteral("desk@example.org") : QString());
}

void TestObjectWindows::unitListEnterShows()
{
    Windows w;
    const int n = w.city.addObject("Business centre", "Bank");
    OneBased<Unit> &units = w.city.data.Objects[n].units;
    units.resize(2);
    units[1].u_title = QStringLiteral("Reception");
    units[2].u_title = QStringLiteral("Archive");
    units[2].u_tel = QStringLiteral("555-2");
    QStringList shownTel;
    bool listOpen = false;
    w.onUnits = [&](frmUnits &l) {
        l.list()->setFocus();
        QTest::keyClick(l.list(), Qt::Key_Return);  // nothing chosen yet: nothing
        // Row 1 is unit 2, the Archive, whose telephone is the only one filled in.
        l.list()->setCurrentRow(1);
        QTest::keyClick(l.list(), Qt::Key_Return);
        listOpen = l.isVisible();
        // Escape closes the list; Enter before it had only opened the unit.
        QTest::keyClick(l.list(), Qt::Key_Escape);
    };
    w.onUnit = [&](frmUnit &u) {
        shownTel << u.telBox()->text();
        u.closeClicked();
    };
    w.ui.showUnits(n);
    // A single entry shows that the first Enter, with nothing chosen, opened no unit.
    QCOMPARE(shownTel, QStringList{"555-2"});
    QVERIFY(listOpen);  // Enter showed the unit; the list stays for the next one
    QVERIFY(!w.ui.unitList()->isVisible());
}

void TestObjectWindows::captionsFitTheirWindows_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("properties") << "ObjProp";
    QTest::newRow("unit list") << "frmUnits";
    QTest::newRow("unit") << "frmUnit";
    QTest::newRow("type dialog") << "NewObject";
}

void TestObjectWindows::captionsFitTheirWindows()
{
    QFETCH(QString, window);
    Windows w;
    QWidget *shown = nullptr;
    if (window == "ObjProp")
        shown = w.ui.objProp();
    else if (window == "frmUnits")
        shown = w.ui.unitList();
    else if (window == "frmUnit")
        shown = w.ui.unitList()->unitDialog();
    else
        shown = w.ui.createTypesWindow()->typeDialog();
    // The layout gives the widgets their real widths only when the window is shown, so this has to
    // come before the measuring.
    shown->show();
    // The caption in a bold title font, with room for the title bar's icon
    // and three buttons and their spacing: on a desktop with a 14-pixel font
    // these took 118 pixels, and 188 cut "Unit Properties".
    QFont bold = shown->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The 118 pixels grow with the font height. Multiplying before dividing keeps the whole-number
    // arithmetic exact enough: a height of 17 gives 118 * 17 / 14 = 143, whereas 17 / 14 on its
    // own would be cut to 1.
    QVERIFY2(shown->width() >= metrics.horizontalAdvance(shown->windowTitle()) + 118 * metrics.height() / 14,
             qPrintable(QString::number(shown->width())));
    // Every label shows its whole text.
    for (QLabel *label : shown->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    if (window == "frmUnit") {
        auto *unit = static_cast<frmUnit *>(shown);
        const QString address = QStringLiteral("firstname.lastname@organisation.example");
        // The e-mail field has to hold an address of ordinary length without scrolling, measured
        // in the field's own font.
        QVERIFY(unit->emailBox()->width() >= unit->emailBox()->fontMetrics().horizontalAdvance(address));
    }
}

void TestObjectWindows::typeDialogPreviewAndIconBox()
{
    Windows w;
    NewObject *dialog = w.ui.createTypesWindow()->typeDialog();
    QLabel *preview = dialog->preview();
    QCOMPARE(preview->frameShape(), QFrame::Box);
    QCOMPARE(preview->contentsRect().size(), QSize(32, 32));  // the picture's place inside the frame
    // The drop-down says what it is for while it is empty.
    dialog->prepare(QString(), QString(), 0);
    // An empty box has to explain itself by a hint in the field and by a tool tip, while its
    // actual text stays empty so that it is not taken for an icon name.
    QVERIFY(!dialog->iconBox()->lineEdit()->placeholderText().isEmpty());
    QVERIFY(!dialog->iconBox()->toolTip().isEmpty());
    QCOMPARE(dialog->iconBox()->currentText(), QString());

    // A 32 x 32 icon fills the place inside the frame unscaled.
    savePicture(w.city.iconPath("big.gif"), QSize(32, 32), "PNG");
    dialog->prepare(QStringLiteral("Big"), QStringLiteral("big.gif"), 0);
    // Compared with the contents size above, this shows that the frame takes nothing away from the
    // picture.
    QCOMPARE(preview->pixmap().size(), QSize(32, 32));
}

// A text the data file would not give back is refused where it is typed,
// naming the field: the dialog stays open and the document is as it was.
void TestObjectWindows::unreadableTextsRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("object title") << "title" << "Arts & Crafts"
                                  << "An object title cannot hold \"&\" or \"</text>\".";
    QTest::newRow("object tag") << "tag" << "Shop</tag>" << "An object's tag cannot hold \"</tag>\".";
    QTest::newRow("object description")
        << "description" << "Paper & Glue" << "An object description cannot hold \"&\" or \"</desc>\".";
    QTest::newRow("contacts") << "contacts" << "21</tel>34" << "An object's contacts cannot hold \"</tel>\".";
    QTest::newRow("related file") << "related" << "a</html>" << "A related URL or file cannot hold \"</html>\".";
    QTest::newRow("thumbnail") << "thumbnail" << "x</thum>.jpg" << "A thumbnail name cannot hold \"</thum>\".";
    QTest::newRow("unit title") << "unit title" << "Desk</u_title>" << "A unit title cannot hold \"</u_title>\".";
    QTest::newRow("unit section") << "unit section" << "2</u_appt>" << "A unit's section cannot hold \"</u_appt>\".";
    QTest::newRow("unit telephones") << "unit tel" << "1</u_tel>" << "A unit's telephones cannot hold \"</u_tel>\".";
    QTest::newRow("unit e-mails") << "unit email" << "a@b</u_email>"
                                  << "A unit's e-mails cannot hold \"</u_email>\".";
    QTest::newRow("unit faxes") << "unit fax" << "3</u_fax>" << "A unit's faxes cannot hold \"</u_fax>\".";
    // The equals sign is refused in a type name as well, so the message names both although the
    // row tries only the closing tag.
    QTest::newRow("type name") << "type name" << "Kiosk</ObjectType>"
                               << "A type name cannot hold \"=\" or \"</ObjectType>\".";
}

// One function covers three dialogs. The callbacks for all of them are set, and the name of the
// box decides which command is started and which field receives the text. Each callback tries to
// confirm, notes whether the dialog stayed open and then cancels it.
void TestObjectWindows::unreadableTextsRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Windows w;
    const int n = w.city.addObject("Business centre", "Bank");
    // A unit with a title is needed beforehand, so that the list has a row whose unit can be shown
    // and edited.
    w.city.data.Objects[n].units.resize(1);
    w.city.data.Objects[n].units[1].u_title = QStringLiteral("Desk");
    // Copies of all objects and types, units included, taken before any dialog opens, so the
    // comparison at the end covers every field.
    const auto objects = w.city.data.Objects;
    const auto types = w.city.data.ObjectTypes;
    bool stayedOpen = false;
    w.onProperties = [&](ObjProp &p) {
        // For the description row this chain falls through to the thumbnail field, but that
        // pointer is not used then.
        QLineEdit *line = box == "title" ? p.titleBox()
                        : box == "tag" ? p.tagBox()->lineEdit()
                        : box == "contacts" ? p.contactsBox()
                        : box == "related" ? p.relatedBox()
                                           : p.thumbnailBox()->lineEdit();
        if (box == "description")
            p.descriptionBox()->setPlainText(text);
        else
            line->setText(text);
        p.okClicked();
        stayedOpen = p.isVisible();
        p.closeClicked();
    };
    w.onUnits = [](frmUnits &l) {
        l.list()->setCurrentRow(0);
        l.showClicked();
    };
    w.onUnit = [&](frmUnit &u) {
        QLineEdit *line = box == "unit title" ? u.titleBox()
                        : box == "unit section" ? u.apptBox()
                        : box == "unit tel" ? u.telBox()
                        : box == "unit email" ? u.emailBox()
                                              : u.faxBox();
        line->setText(text);
        u.saveClicked();
        stayedOpen = u.isVisible();
        u.closeClicked();
    };
    w.onType = [&](NewObject &t) {
        t.nameBox()->setText(text);
        // The icon is a valid one, so only the name can be the reason for the refusal.
        t.iconBox()->setEditText(QStringLiteral("market.ico"));
        t.okClicked();
        stayedOpen = t.isVisible();
        t.cancelClicked();
    };
    // The unit boxes are told apart by the beginning of their names, so a new box of the unit
    // dialog needs a name that starts the same way.
    if (box.startsWith("unit"))
        w.ui.showUnits(n);
    else if (box == "type name") {
        w.ui.typesAction()->trigger();
        w.ui.typesWindow()->newType();
    }
    else
        w.ui.editor().ObjProperties(n);
    QVERIFY(stayedOpen);
    // Exactly one message, which names the field and the text it cannot hold.
    QCOMPARE(w.platform.messages(), QStringList{message});
    QVERIFY(w.city.data.Objects == objects);
    QVERIFY(w.city.data.ObjectTypes == types);
}

QTEST_MAIN(TestObjectWindows)
#include "tst_objectwindows.moc"
