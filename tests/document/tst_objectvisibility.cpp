// SPDX-License-Identifier: GPL-3.0-or-later
// What the types say about a tag's icon, asked of the one rule and of the
// document's per-tag question, which must give the same answer.
#include "document/citydata.h"
#include "document/namekey.h"
#include "document/objectvisibility.h"
#include "support/testcity.h"

#include <QTest>

#include <optional>

using namespace moravel;

Q_DECLARE_METATYPE(std::optional<bool>)

class TestObjectVisibility : public QObject
{
    Q_OBJECT
private slots:
    void typeVisibility_data();
    void typeVisibility();
};

void TestObjectVisibility::typeVisibility_data()
{
    QTest::addColumn<QStringList>("types");  // name, then "+" shown or "-" hidden
    QTest::addColumn<QString>("tag");
    QTest::addColumn<std::optional<bool>>("visible");
    const QStringList office{"Office+", "Bank-"};
    QTest::newRow("shown type") << office << "Office" << std::optional<bool>(true);
    QTest::newRow("hidden type") << office << "Bank" << std::optional<bool>(false);
    QTest::newRow("no such type") << office << "Mill" << std::optional<bool>();
    QTest::newRow("no types") << QStringList{} << "Office" << std::optional<bool>();
    QTest::newRow("empty tag") << office << "" << std::optional<bool>();
    QTest::newRow("tag trimmed, any case") << office << "  bANK " << std::optional<bool>(false);
    QTest::newRow("type name trimmed, any case") << QStringList{" oFFice +"} << "Office" << std::optional<bool>(true);
    QTest::newRow("last of a name hides") << QStringList{"Office+", "OFFICE -"} << "office" << std::optional<bool>(false);
    QTest::newRow("last of a name shows") << QStringList{"Office-", "Bank-", "office+"} << "Office"
                                          << std::optional<bool>(true);
}

void TestObjectVisibility::typeVisibility()
{
    QFETCH(QStringList, types);
    QFETCH(QString, tag);
    QFETCH(std::optional<bool>, visible);
    CityData doc;
    for (const QString &t : types)
        test::addType(doc, t.chopped(1), "icon.gif", t.endsWith(u'+'));
    QCOMPARE(ObjectVisibility(doc).typeVisibility(nameKey(tag)), visible);
    // A tag of no type leaves its icon hidden.
    QCOMPARE(doc.iconVisibleByType(tag), visible.value_or(false));
}

QTEST_MAIN(TestObjectVisibility)
#include "tst_objectvisibility.moc"
