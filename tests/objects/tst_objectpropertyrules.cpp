// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/objectlink.h"
#include "objects/objectpropertyrules.h"

#include "document/citydata.h"
#include "support/scriptedplatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace moravel;
using Photo = ObjectPropertyRules::PhotoResult;

namespace {

// QVERIFY only leaves this helper, so a file that can't be opened marks the test as failed while
// the caller runs on. Parent folders are not created; a test has to make them first. The content
// reaches the disk when f is destroyed on return.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that can't be opened reads as an empty array, the same as an empty file. The tests
// compare with non-empty text, so a missing file still fails them.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Slots with a "_data" partner run once per row of its table, the others once. Every test builds
// its own city data or temporary folders, so rows and tests share no state and may run in any
// order.
class TestObjectPropertyRules : public QObject
{
    Q_OBJECT
private slots:
    void titleCheck_data();
    void titleCheck();
    void lineBreaks_data();
    void lineBreaks();
    void storedDescription_data();
    void storedDescription();
    void addPhotograph();
    void addPhotographKeepsExistingFile();
    void addPhotographFailedCopy();
    void addPhotographNothingChosen_data();
    void addPhotographNothingChosen();
    void relatedLink_data();
    void relatedLink();
    void linkTarget_data();
    void linkTarget();
};

void TestObjectPropertyRules::titleCheck_data()
{
    QTest::addColumn<QString>("title");
    // Number of the object being edited, whose own title doesn't count as taken. Objects count
    // from 1, so 0 means a new object and every title in the city counts.
    QTest::addColumn<int>("except");
    // An empty message means the title is accepted; titleCheck() derives the expected return value
    // from it.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("messageTitle");

    const QString enter = QStringLiteral("Please enter title for the object!");
    const QString adding = QStringLiteral("Moravel: adding new object");
    const QString exists = QStringLiteral("Object with such title already exists!");
    QTest::newRow("empty") << "" << 1 << enter << adding;
    QTest::newRow("blank") << "   " << 1 << enter << adding;
    QTest::newRow("another's in other case") << "post office" << 1 << exists << "";
    // The typed title is compared without its outer blanks and without regard to case, so " Post
    // Office " meets object 2, "Post office".
    QTest::newRow("another's with blanks") << " Post Office " << 1 << exists << "";
    QTest::newRow("its own") << "Bakery" << 1 << "" << "";
    QTest::newRow("its own in other case") << "BAKERY" << 1 << "" << "";
    QTest::newRow("new object, taken") << "Bakery" << 0 << exists << "";
    QTest::newRow("new object, free") << "Kiosk" << 0 << "" << "";
    QTest::newRow("deleted object's title") << "Old mill" << 0 << "" << "";
}

void TestObjectPropertyRules::titleCheck()
{
    QFETCH(QString, title);
    QFETCH(int, except);
    QFETCH(QString, message);
    QFETCH(QString, messageTitle);
    CityData data;
    // Slots 0 to 2: slot 0 gets no title because object numbers start at 1.
    data.Objects.resize(3);
    data.Objects[1].text = QStringLiteral("Bakery");
    data.Objects[2].text = QStringLiteral("Post office");
    ScriptedPlatform platform;

    QCOMPARE(ObjectPropertyRules::checkTitle(data, platform, title, except), message.isEmpty());

    const auto calls = platform.calls(ScriptedPlatform::Kind::Message);
    // A refusal shows exactly one message and an accepted title none. QCOMPARE leaves the test
    // when it fails, so calls[0] below is read only when there is a call.
    QCOMPARE(calls.size(), message.isEmpty() ? 0 : 1);
    if (!calls.isEmpty()) {
        QCOMPARE(calls[0].text, message);
        QCOMPARE(calls[0].title, messageTitle);
    }
}

void TestObjectPropertyRules::lineBreaks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // A break is dropped, not turned into a blank, so the words on either side run together:
    // "daily" and "from" become "dailyfrom". CR and LF go separately too, as the lone CR row
    // shows.
    QTest::newRow("three lines, CR LF") << "Open daily\r\nfrom 9\r\nto 5" << "Open dailyfrom 9to 5";
    QTest::newRow("three lines, LF") << "Open daily\nfrom 9\nto 5" << "Open dailyfrom 9to 5";
    QTest::newRow("lone CR") << "a\rb" << "ab";
    QTest::newRow("blank lines") << "a\n\n\nb" << "ab";
    // Only breaks are touched; the outer blanks stay, so nothing may trim the text on the way.
    QTest::newRow("one line") << "  as typed  " << "  as typed  ";
}

void TestObjectPropertyRules::lineBreaks()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(ObjectPropertyRules::withoutLineBreaks(typed), stored);
}

void TestObjectPropertyRules::storedDescription_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    QTest::newRow("pasted tab") << "Open\tdaily" << "Open daily";
    // The breaks vanish and each tab becomes a blank: without CR and LF the text is a, tab, b,
    // tab, c, which gives "a b c". Turning breaks into blanks as well would leave two between the
    // letters.
    QTest::newRow("tabs and lines") << "a\t\r\nb\n\tc" << "a b c";
    // Tabs are replaced one for one, so a run of them is not collapsed.
    QTest::newRow("two tabs") << "a\t\tb" << "a  b";
    QTest::newRow("neither") << "  as typed  " << "  as typed  ";
}

void TestObjectPropertyRules::storedDescription()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(ObjectPropertyRules::storedDescription(typed), stored);
}

void TestObjectPropertyRules::addPhotograph()
{
    QTemporaryDir app;
    QTemporaryDir elsewhere;
    // The images folder has to exist beforehand: addPhotograph() doesn't create it, which is what
    // addPhotographFailedCopy() relies on.
    QVERIFY(QDir(app.path()).mkpath("images"));
    writeFile(elsewhere.filePath("tower.jpg"), "tower");
    QStringList images{"front.jpg"};

    QCOMPARE(ObjectPropertyRules::addPhotograph(app.path(), elsewhere.filePath("tower.jpg"), images), Photo::Added);
    // The list holds bare file names, not paths, and a new one goes at the end.
    QCOMPARE(images, (QStringList{"front.jpg", "tower.jpg"}));
    QCOMPARE(readFile(app.path() + "/images/tower.jpg"), QByteArray("tower"));

    // The same photograph twice is listed once.
    QCOMPARE(ObjectPropertyRules::addPhotograph(app.path(), elsewhere.filePath("tower.jpg"), images),
             Photo::AlreadyListed);
    QCOMPARE(images, (QStringList{"front.jpg", "tower.jpg"}));

    // A file already in the images folder is taken as it is.
    QStringList other;
    QCOMPARE(ObjectPropertyRules::addPhotograph(app.path(), app.path() + "/images/tower.jpg", other), Photo::Added);
    QCOMPARE(other, QStringList{"tower.jpg"});
}

void TestObjectPropertyRules::addPhotographKeepsExistingFile()
{
    QTemporaryDir app;
    QTemporaryDir elsewhere;
    QVERIFY(QDir(app.path()).mkpath("images"));
    // Same name but different content, so that the last check can tell which of the two files
    // survived.
    writeFile(app.path() + "/images/tower.jpg", "the one in the folder");
    writeFile(elsewhere.filePath("tower.jpg"), "another tower");
    QStringList images;

    // The result is Added although the folder's file is not overwritten: the name was new to the
    // list, and that decides the result. The entry then stands for the file that was already
    // there.
    QCOMPARE(ObjectPropertyRules::addPhotograph(app.path(), elsewhere.filePath("tower.jpg"), images), Photo::Added);
    QCOMPARE(images, QStringList{"tower.jpg"});
    QCOMPARE(readFile(app.path() + "/images/tower.jpg"), QByteArray("the one in the folder"));
}

void TestObjectPropertyRules::addPhotographFailedCopy()
{
    QTemporaryDir app;  // no images folder
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath("tower.jpg"), "tower");
    QStringList images{"front.jpg"};
    QCOMPARE(ObjectPropertyRules::addPhotograph(app.path(), elsewhere.filePath("tower.jpg"), images),
             Photo::CopyFailed);
    // A failed copy leaves the list as it was, so the name may be added only once the file is in
    // place; otherwise the object would list a photograph that doesn't exist.
    QCOMPARE(images, QStringList{"front.jpg"});
    QVERIFY(!QFile::exists(app.path() + "/images/tower.jpg"));
}

void TestObjectPropertyRules::addPhotographNothingChosen_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("cancelled") << "";
    QTest::newRow("blank") << "  ";
    QTest::newRow("missing file") << "/no/such/tower.jpg";
    // An existing path is not enough: it has to be a file, and a folder counts as nothing chosen.
    QTest::newRow("a folder") << "/tmp";
}

void TestObjectPropertyRules::addPhotographNothingChosen()
{
    QFETCH(QString, chosen);
    QTemporaryDir app;
    QVERIFY(QDir(app.path()).mkpath("images"));
    QStringList images;
    // Cancelling and choosing something unusable give the same result, and neither the list nor
    // the folder may change.
    QCOMPARE(ObjectPropertyRules::addPhotograph(app.path(), chosen, images), Photo::NotChosen);
    QVERIFY(images.isEmpty());
    QVERIFY(QDir(app.path() + "/images").isEmpty());
}

void TestObjectPropertyRules::relatedLink_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored");

    // The application folder is cut off and the separator after it kept: "/opt/city/docs/plan.pdf"
    // is stored as "/docs/plan.pdf". A path outside the folder is stored whole.
    QTest::newRow("inside") << "/opt/city/docs/plan.pdf" << "/docs/plan.pdf";
    QTest::newRow("directly inside") << "/opt/city/plan.pdf" << "/plan.pdf";
    QTest::newRow("elsewhere") << "/home/u/plan.pdf" << "/home/u/plan.pdf";
    // The match has to end at a separator. Comparing the start alone would accept "/opt/city2" and
    // store "2/plan.pdf".
    QTest::newRow("sibling folder with the same start") << "/opt/city2/plan.pdf" << "/opt/city2/plan.pdf";
    // Folder names are compared with regard to case, so "/opt/City" is a different folder.
    QTest::newRow("other case") << "/opt/City/plan.pdf" << "/opt/City/plan.pdf";
}

void TestObjectPropertyRules::relatedLink()
{
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    QCOMPARE(ObjectPropertyRules::relatedLink(QStringLiteral("/opt/city"), chosen), stored);
}

void TestObjectPropertyRules::linkTarget_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");  // "@" stands for the application folder, "%" for the other folder

    QTest::newRow("blank") << "  " << "";
    QTest::newRow("absolute file") << "%/menu.txt" << "%/menu.txt";
    QTest::newRow("absolute file, blanks") << " %/menu.txt " << "%/menu.txt";
    QTest::newRow("relative, backslashes") << "\\docs\\plan.txt" << "@/docs/plan.txt";
    // A leading separator doesn't make a link absolute here: "/docs/plan.txt" is found below the
    // application folder, which is the form relatedLink() stores.
    QTest::newRow("relative, slashes") << "/docs/plan.txt" << "@/docs/plan.txt";
    QTest::newRow("relative, no leading separator") << "docs\\plan.txt" << "@/docs/plan.txt";
    // An empty target means there is nothing to open. A local link gives a target only when it
    // leads to an existing file, so a missing file and a folder both end up empty.
    QTest::newRow("relative, missing") << "\\docs\\gone.txt" << "";
    QTest::newRow("relative folder") << "\\docs" << "";
    QTest::newRow("http") << "http://example.org/x" << "http://example.org/x";
    QTest::newRow("https, blanks") << "  https://example.org " << "https://example.org";
    QTest::newRow("www") << "www.example.org" << "http://www.example.org";
    QTest::newRow("mail") << "mailto:info@example.org" << "mailto:info@example.org";
    QTest::newRow("other scheme") << "javascript:alert(1)" << "";
    // Refused although it names a local path: local files are reached by plain paths, not through
    // a scheme.
    QTest::newRow("file scheme") << "file:///etc/passwd" << "";
    QTest::newRow("plain words") << "see the desk" << "";
}

void TestObjectPropertyRules::linkTarget()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QTemporaryDir app;
    QTemporaryDir other;
    QVERIFY(QDir(app.path()).mkpath("docs"));
    writeFile(app.path() + "/docs/plan.txt", "plan");
    writeFile(other.filePath("menu.txt"), "menu");
    // The temporary folders have new names on each run, so the table can only use markers. Link
    // and target both pass through here and get the same folders; s is a copy, so the fetched
    // strings stay unchanged.
    const auto expand = [&](QString s) {
        return s.replace('@', app.path()).replace('%', other.path());
    };
    QCOMPARE(ObjectLink::target(app.path(), expand(link)), expand(target));
}

QTEST_GUILESS_MAIN(TestObjectPropertyRules)
#include "tst_objectpropertyrules.moc"
