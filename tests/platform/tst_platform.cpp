// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qtplatform.h"
#include "support/scriptedplatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace moravel;
using Answer = Platform::Answer;
using Buttons = Platform::Buttons;
using Icon = Platform::Icon;
using Kind = ScriptedPlatform::Kind;

namespace {

// Acts on the next modal dialog once it is up (dialogs run their own loop).
void whenModal(std::function<void(QWidget *)> act)
{
    // The timer fires only inside an event loop, so call this just before the blocking call that
    // opens the dialog. It has no parent and lives until it finds a modal widget: if none opens,
    // it keeps polling every 10 ms and acts on whichever modal dialog comes up later.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // act is captured by value because whenModal() returns before the first tick. Locals that act
    // itself holds by reference stay valid, since the test function is still blocked in the dialog
    // call.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            // Stopped before act runs, so a nested event loop inside act cannot trigger it a
            // second time. deleteLater() is needed because the timer is still delivering its own
            // signal here.
            timer->stop();
            timer->deleteLater();
            act(w);
            // A failed check inside act must not leave the dialog waiting.
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
                dialog->reject();
        }
    });
    timer->start();
}

} // namespace

// The first group drives QtPlatform with real Qt dialogs, which whenModal() answers from inside
// their own loops; the scripted group checks that ScriptedPlatform gives queued answers, falls
// back to defaults and records each call. Qt Test runs the slots in this order and calls a slot
// ending in _data first, to supply the rows for its namesake. Each test builds its own platform,
// so no state passes between them.
class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
    void saveDialogSetUp();
    void openDialogSetUp();
    void saveDialogAppendsSuffix_data();
    void saveDialogAppendsSuffix();
    void saveDialogCancelled();
    void colourDialog();
    void colourConversion_data();
    void colourConversion();
    void messageBox();
    void printerDialogFailure();
    void shellUrl_data();
    void shellUrl();
    void shellWithNothingToOpen();
    void keepOnTop();
    void keptOnTopBeforeShownStillOpensOverItsOwner();

    void scriptedAnswersInOrder();
    void scriptedDefaults();
    void scriptedSaveSuffix();
    void scriptedColour();
    void scriptedShellResults();
    void scriptedClock();
};

void TestPlatform::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // A description that already shows its pattern is not given a second one.
    QTest::newRow("data file") << "Moravel Data Files (*.morv)|*.morv" << QStringList{"Moravel Data Files (*.morv)"};
    QTest::newRow("no pattern in description") << "XML Files|*.xml" << QStringList{"XML Files (*.xml)"};
    // Semicolons become spaces, which is how Qt separates the patterns inside one filter.
    QTest::newRow("several patterns")
        << "Picture Files|*.jpg;*.jpeg;*.gif;*.bmp" << QStringList{"Picture Files (*.jpg *.jpeg *.gif *.bmp)"};
    // Descriptions and patterns alternate between the bars: four pieces make two entries, in the
    // same order.
    QTest::newRow("two filters") << "Text|*.txt|All Files|*.*" << QStringList{"Text (*.txt)", "All Files (*.*)"};
    // With no pattern to pair with, the description gets "*", so it matches every file.
    QTest::newRow("missing pattern") << "Anything" << QStringList{"Anything (*)"};
    // Empty input gives no entries at all, not one "(*)" entry.
    QTest::newRow("empty") << "" << QStringList{};
}

void TestPlatform::filters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(QtPlatform::qtFilters(filter), expected);
}

void TestPlatform::saveDialogSetUp()
{
    QTemporaryDir dir;
    QtPlatform platform;
    QFileDialog dialog;
    // The dialog is only configured, never run, so its settings can be read back without an event
    // loop.
    platform.prepareFileDialog(dialog, "Moravel Data Files (*.morv)|*.morv", "Open Data File", true);
    QCOMPARE(dialog.windowTitle(), QString("Open Data File"));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog.defaultSuffix(), QString("morv"));
    QCOMPARE(dialog.nameFilters(), QStringList{"Moravel Data Files (*.morv)"});
    // No initial folder: the current directory.
    QCOMPARE(dialog.directory().absolutePath(), QDir::current().absolutePath());

    // The folder is kept in the platform and applies to dialogs prepared from now on. A second
    // dialog is used so that nothing set on the first can satisfy the checks.
    platform.setInitialFolder(dir.path());
    QFileDialog second;
    platform.prepareFileDialog(second, "XML Files|*.xml", "Export Data File", true);
    QCOMPARE(second.directory().absolutePath(), QDir(dir.path()).absolutePath());
    // The suffix does not follow the filter: it is morv even though this dialog lists *.xml.
    QCOMPARE(second.defaultSuffix(), QString("morv"));  // for every caller
}

void TestPlatform::openDialogSetUp()
{
    QtPlatform platform;
    QFileDialog dialog;
    // The last argument chooses the mode: false opens, true saves.
    platform.prepareFileDialog(dialog, "XML Files|*.xml", "Open", false);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog.defaultSuffix(), QString());
}

void TestPlatform::saveDialogAppendsSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no extension") << "city" << "city.morv";
    // The suffix is added only to a name without an extension, so another extension is kept.
    QTest::newRow("own extension") << "city.xml" << "city.xml";
}

void TestPlatform::saveDialogAppendsSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // The fresh folder holds no file of that name, so accepting cannot raise an overwrite
    // question, which would be a second modal dialog.
    QTemporaryDir dir;
    QtPlatform platform;
    platform.setInitialFolder(dir.path());
    QString title;
    // Armed before ChooseSaveFile(), which does not return until the dialog has closed.
    whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        // A failed QVERIFY leaves only this lambda. The test goes on after whenModal() has
        // rejected the dialog, and the comparisons below then fail too.
        QVERIFY(dialog);
        title = dialog->windowTitle();
        // selectFile() leaves a focused name box alone, so type into it.
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        // The box is found by the object name it has in Qt's own file dialog.
        QVERIFY(name);
        name->setText(typed);
        // QFileDialog makes accept() protected; through the QDialog base it is public and still
        // reaches the override.
        static_cast<QDialog *>(dialog)->accept();
    });
    const QString chosen = platform.ChooseSaveFile("Moravel Data Files (*.morv)|*.morv", "Save it");
    QCOMPARE(title, QString("Save it"));
    // The result is a full path inside the initial folder, not the typed text.
    QCOMPARE(chosen, QDir(dir.path()).filePath(expected));
}

void TestPlatform::saveDialogCancelled()
{
    QtPlatform platform;
    whenModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    // QCOMPARE takes null and empty strings as equal, so this settles only that a cancelled dialog
    // gives no name.
    QCOMPARE(platform.ChooseSaveFile("XML Files|*.xml", "Export Data File"), QString());
}

void TestPlatform::colourDialog()
{
    QtPlatform platform;
    // Red is in the low byte and blue in the high one: 200, 230, 180 pack to 0xB4E6C8. This is the
    // colour before any dialog has run.
    QCOMPARE(platform.chosenColour(), 200 | (230 << 8) | (180 << 16));
    QColor shown;
    whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<QColorDialog *>(w);
        QVERIFY(dialog);
        // Read before it is changed, to see which colour the dialog opened with.
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    QVERIFY(platform.ChooseColour());
    QCOMPARE(shown, QColor(200, 230, 180));
    QCOMPARE(platform.chosenColour(), 10 | (20 << 8) | (30 << 16));

    whenModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    QVERIFY(!platform.ChooseColour());
    // Cancelling does not keep the last choice: 0x1E140A becomes 0. A caller that needs the old
    // colour must save it before the call.
    QCOMPARE(platform.chosenColour(), 0);
}

void TestPlatform::colourConversion_data()
{
    QTest::addColumn<qint32>("bgr");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red") << qint32(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("blue") << qint32(0xFF0000) << QColor(0, 0, 255);
    // Three different bytes show any mix-up of channels: 0x10 is blue, 0x20 green and 0x30 red.
    QTest::newRow("mixed") << qint32(0x102030) << QColor(0x30, 0x20, 0x10);
}

void TestPlatform::colourConversion()
{
    QFETCH(qint32, bgr);
    QFETCH(QColor, colour);
    // Both directions are checked on each row, so the two functions must be exact inverses for
    // these values.
    QCOMPARE(QtPlatform::colourFromBgr(bgr), colour);
    QCOMPARE(QtPlatform::bgrFromColour(colour), bgr);
}

void TestPlatform::messageBox()
{
    QWidget owner;
    QtPlatform platform(&owner);
    QString title, text;
    // These start values differ from the expected ones, so the comparisons fail if the handler
    // never ran.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    bool onTop = false;
    QMessageBox::StandardButtons buttons;
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        modality = box->windowModality();
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        buttons = box->standardButtons();
        // A click on the button itself, because the answer depends on which button was pressed,
        // not just on the box closing.
        box->button(QMessageBox::No)->click();
    });
    const Answer answer =
        platform.message("Do you want to save changes?", Buttons::YesNoCancel, Icon::Critical, "Moravel");
    QCOMPARE(answer, Answer::No);
    QCOMPARE(title, QString("Moravel"));
    QCOMPARE(text, QString("Do you want to save changes?"));
    QCOMPARE(icon, QMessageBox::Critical);
    // Application modal even though the box has an owner: the program's other windows are blocked
    // too.
    QCOMPARE(modality, Qt::ApplicationModal);
    QVERIFY(onTop);
    // The whole set is compared, so an extra button fails as well as a missing one.
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

void TestPlatform::printerDialogFailure()
{
    QtPlatform platform;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        title = box->windowTitle();
        icon = box->icon();
        box->accept();
    });
    // A null argument takes the failure path: the warning box comes up first, and false is
    // returned once it closes.
    QVERIFY(!platform.ChoosePrinter(nullptr));
    // The two leading spaces are part of the caption.
    QCOMPARE(title, QString("  Common Dialog Error"));
    QCOMPARE(icon, QMessageBox::Warning);
}

void TestPlatform::shellUrl_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("web") << "https://example.org/a?b=1" << QUrl("https://example.org/a?b=1");
    QTest::newRow("mail") << "mailto:someone@example.org" << QUrl("mailto:someone@example.org");
    QTest::newRow("absolute file") << "/tmp/a b.html" << QUrl::fromLocalFile("/tmp/a b.html");
    // Relative paths are resolved against the current directory, so the expected URL is worked out
    // at run time.
    QTest::newRow("relative file") << "docs/x.html" << QUrl::fromLocalFile(QDir::current().absoluteFilePath("docs/x.html"));
    // Parsed as a URL, "C:" would be a scheme named c; it has to be taken as a file path. Using
    // absoluteFilePath() for the expected value suits systems with and without drive letters.
    QTest::newRow("drive letter") << "C:/x.html" << QUrl::fromLocalFile(QDir::current().absoluteFilePath("C:/x.html"));
    // Blanks alone count as empty and give an empty QUrl, not the current directory.
    QTest::newRow("empty") << "  " << QUrl();
}

void TestPlatform::shellUrl()
{
    QFETCH(QString, target);
    QFETCH(QUrl, url);
    QCOMPARE(QtPlatform::shellUrl(target), url);
}

void TestPlatform::shellWithNothingToOpen()
{
    // Nothing reaches the desktop, and the caller hears that nothing opened.
    QtPlatform platform;
    QVERIFY(!platform.OpenWithShell(QString()));
    QVERIFY(!platform.OpenWithShell("   "));
}

void TestPlatform::keepOnTop()
{
    QWidget owner;
    owner.show();
    QtPlatform platform(&owner);
    auto *tool = new QWidget;  // the owner takes it over
    tool->move(40, 50);
    tool->show();
    platform.KeepOnTop(tool, true);
    QCOMPARE(tool->parentWidget(), &owner);
    // A widget given a parent becomes an embedded child unless its flags make it a window.
    QVERIFY(tool->isWindow());
    QVERIFY(tool->windowFlags().testFlag(Qt::Tool));
    // Qt hides a widget when its parent or window flags change, so KeepOnTop() has to show it
    // again, and at its old position.
    QVERIFY(tool->isVisible());
    QCOMPARE(tool->pos(), QPoint(40, 50));

    platform.KeepOnTop(&owner, true);  // the main window itself is left alone
    QVERIFY(!owner.windowFlags().testFlag(Qt::Tool));
}

void TestPlatform::keptOnTopBeforeShownStillOpensOverItsOwner()
{
    // A dialog made to float before it is first shown has no place yet: it
    // must still open over its owner, not pinned to the screen's corner.
    QWidget owner;
    owner.setGeometry(300, 200, 600, 400);
    owner.show();
    QtPlatform platform(&owner);
    QDialog dialog(&owner);
    dialog.resize(200, 100);
    // Called before the first show(), when the dialog has a size but no position.
    platform.KeepOnTop(&dialog, true);
    QVERIFY(dialog.windowFlags().testFlag(Qt::Tool));
    // Qt sets WA_Moved once a widget has been positioned explicitly, and QDialog centres itself
    // over its parent on showing only while it is unset.
    QVERIFY(!dialog.testAttribute(Qt::WA_Moved));
    dialog.show();
    // The owner's centre is (599, 399), so the dialog's centre must fall in the 40-pixel square
    // starting at (579, 379). The slack allows for window frames.
    QVERIFY(QRect(owner.geometry().center() - QPoint(20, 20), QSize(40, 40)).contains(dialog.geometry().center()));
}

void TestPlatform::scriptedAnswersInOrder()
{
    ScriptedPlatform p;
    // Answers are matched by kind and keep their order within it: the file is asked for before the
    // second message, although No was queued ahead of it.
    p.queueAnswer(Answer::Yes);
    p.queueAnswer(Answer::No);
    p.queueOpenFile("/a.morv");
    p.queueInput("typed");
    QCOMPARE(p.pendingAnswers(), 4);

    QCOMPARE(p.message("first", Buttons::YesNo, Icon::Critical, "T1"), Answer::Yes);
    QCOMPARE(p.ChooseOpenFile("F|*.f", "Open it"), QString("/a.morv"));
    QCOMPARE(p.message("second", Buttons::YesNoCancel), Answer::No);
    QCOMPARE(p.inputBox("Name?", "Ask", "old"), QString("typed"));
    // Nothing is queued for this call, yet it is recorded: four answers, five calls.
    p.OpenWithShell("https://example.org");
    QCOMPARE(p.pendingAnswers(), 0);

    const auto &calls = p.calls();
    QCOMPARE(calls.size(), 5);
    QCOMPARE(calls[0].kind, Kind::Message);
    QCOMPARE(calls[0].text, QString("first"));
    QCOMPARE(calls[0].title, QString("T1"));
    QCOMPARE(calls[0].buttons, Buttons::YesNo);
    QCOMPARE(calls[0].icon, Icon::Critical);
    // scripted tells a queued answer from a default one.
    QVERIFY(calls[0].scripted);
    QCOMPARE(calls[1].kind, Kind::OpenFile);
    QCOMPARE(calls[1].filter, QString("F|*.f"));
    QCOMPARE(calls[1].title, QString("Open it"));
    QCOMPARE(calls[2].buttons, Buttons::YesNoCancel);
    QCOMPARE(calls[3].kind, Kind::Input);
    // For an input box the log holds the prompt and the offered text, not the reply.
    QCOMPARE(calls[3].text, QString("Name?"));
    QCOMPARE(calls[3].defaultText, QString("old"));
    QCOMPARE(calls[4].kind, Kind::OpenWithShell);
    QCOMPARE(calls[4].text, QString("https://example.org"));
    // The parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(p.messages(), (QStringList{"first", "second"}));
    QCOMPARE(p.calls(Kind::Message).size(), 2);

    p.clear();
    QVERIFY(p.calls().isEmpty());
}

void TestPlatform::scriptedDefaults()
{
    ScriptedPlatform p;
    // With nothing queued, a message gives the most cautious answer its buttons allow, so an
    // unprepared question is never answered Yes.
    QCOMPARE(p.message("ok box"), Answer::Ok);
    QCOMPARE(p.message("yes no", Buttons::YesNo), Answer::No);
    QCOMPARE(p.message("yes no cancel", Buttons::YesNoCancel), Answer::Cancel);
    QCOMPARE(p.ChooseOpenFile("", ""), QString());
    QCOMPARE(p.ChooseSaveFile("", ""), QString());
    QVERIFY(!p.ChoosePrinter(nullptr));
    // isNull() is stricter than the comparisons above, which an empty string would also pass.
    QVERIFY(p.inputBox("prompt", "title").isNull());
    QCOMPARE(p.calls().size(), 7);
    for (const auto &call : p.calls())
        QVERIFY(!call.scripted);
}

void TestPlatform::scriptedShellResults()
{
    ScriptedPlatform p;
    p.queueShellResult(false);
    QCOMPARE(p.pendingAnswers(), 1);
    QVERIFY(!p.OpenWithShell("first"));
    QVERIFY(p.OpenWithShell("second"));  // nothing queued: the desktop opened it
    QCOMPARE(p.pendingAnswers(), 0);
    // Indexes in this list count calls of the one kind only.
    const auto calls = p.calls(Kind::OpenWithShell);
    QCOMPARE(calls.size(), 2);
    QVERIFY(calls[0].scripted);
    QVERIFY(!calls[1].scripted);
    QCOMPARE(calls[1].text, QString("second"));
}

void TestPlatform::scriptedSaveSuffix()
{
    ScriptedPlatform p;
    p.queueSaveFile("/tmp/x/city");
    p.queueSaveFile("/tmp/x/city.xml");
    // The same suffix rule as the real save dialog, applied to a queued full path.
    QCOMPARE(p.ChooseSaveFile("", ""), QString("/tmp/x/city.morv"));
    QCOMPARE(p.ChooseSaveFile("", ""), QString("/tmp/x/city.xml"));
}

void TestPlatform::scriptedColour()
{
    ScriptedPlatform p;
    QCOMPARE(p.chosenColour(), 200 | (230 << 8) | (180 << 16));
    // A cancel takes its own place in the colour queue, so picks and cancels can be mixed in
    // order.
    p.queueColour(0x123456);
    p.queueColourCancel();
    QVERIFY(p.ChooseColour());
    QCOMPARE(p.chosenColour(), 0x123456);
    // Set to something other than 0 so that the reset by the cancelled call can be seen.
    p.setChosenColour(77);
    QVERIFY(!p.ChooseColour());
    QCOMPARE(p.chosenColour(), 0);
    p.setChosenColour(77);
    QVERIFY(!p.ChooseColour());  // nothing queued: cancelled
    QCOMPARE(p.chosenColour(), 0);
}

void TestPlatform::scriptedClock()
{
    ScriptedPlatform p;
    const QDateTime start(QDate(2024, 1, 1), QTime(12, 0));
    // The clock starts at a fixed moment and moves only when told to, so results do not depend on
    // the real time.
    QCOMPARE(p.now(), start);
    p.advance(90);
    QCOMPARE(p.now(), start.addSecs(90));
    // setNow() replaces the time outright and may go backwards; the 90 seconds are not carried
    // over.
    p.setNow(QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)));
    QCOMPARE(p.now(), QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)));
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
