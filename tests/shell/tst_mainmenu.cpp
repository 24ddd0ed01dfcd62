// The menu bar: items built in their order from the languages, the usable ports and the
// adapter list; tick marks from the state; a rebuild keeping a disabled communications menu
// disabled; the click keys and what they ask for; the adapter tick following its adapter.
// What the clicks then do in the main window is covered with the main window.

#include "shell/MainMenu.h"
#include "shell/core/MenuKeys.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>

using namespace dunmere;
using Kind = MenuCommand::Kind;

namespace {

// Checks the menu bar that MainMenu builds and the two free functions beside it: ParseMenuKey,
// which turns a click key into a command kind and number, and ReindexCurrentAdapter, which finds
// the current adapter's new position in a changed list. Each test builds a fresh Fixture, then
// calls build with the given contents and ticks and reads the result back through childKeys, item,
// itemEnabled and the clicked signal. Captures from the text source come back as the key in angle
// brackets. Captures taken from the contents themselves, such as language names, port numbers and
// adapter keys, come back as given.
class KeyTexts final : public TextSource {
public:
    // Wrapping the key makes a looked-up caption such as "<LangSlow>" easy to tell apart from text
    // copied from the contents.
    QString text(const QString& key) const override { return QStringLiteral("<") + key + QStringLiteral(">"); }
};

// The members are constructed in the order they are declared, so texts and bar already exist when
// menu is given them.
struct Fixture {
    KeyTexts texts;
    QMenuBar bar;
    MainMenu menu{&bar, texts};

    // Returns the checked children of a parent in their childKeys order, so a comparison also
    // checks which item comes first.
    QStringList tickedKeys(const QString& parent) const
    {
        QStringList keys;
        for (const QString& key : menu.childKeys(parent)) {
            if (menu.item(key)->isChecked())
                keys << key;
        }
        return keys;
    }
};

// Only the listed ports are marked available. With ports {1, 4}, the menu gets COM1 and COM4 and
// nothing in between.
MenuContents contents(QStringList languages, std::initializer_list<int> ports, QStringList adapters = {})
{
    MenuContents c;
    c.languageNames = std::move(languages);
    for (int p : ports)
        c.portAvailable[p] = true;
    c.adapterKeys = std::move(adapters);
    return c;
}

}  // namespace

class TstMainMenu : public QObject {
    Q_OBJECT
private slots:
    void itemsInTheirOrder()
    {
        Fixture f;
        MenuTicks ticks;
        // The language tick is a zero-based index, but the keys count from 1: index 2 ticks
        // mnuLanguage3.
        ticks.language = 2;
        f.menu.build(contents({"English", "Deutsch", "Nederlands"}, {1, 4}, {"10.0.0.5:10001"}), ticks);
        QStringList top;
        for (QAction* a : f.bar.actions())
            top << a->objectName();
        QCOMPARE(top, (QStringList{"mnuLanguage", "mnuCommunications", "mnuHelp", "mnuSearchSpeed", "mnuHistory", "mnuReport"}));
        QCOMPARE(f.menu.childKeys("mnuLanguage"), (QStringList{"mnuLanguage1", "mnuLanguage2", "mnuLanguage3"}));
        QCOMPARE(f.menu.item("mnuLanguage3")->text(), QStringLiteral("Nederlands"));
        QCOMPARE(f.tickedKeys("mnuLanguage"), QStringList{"mnuLanguage3"});
        QCOMPARE(f.menu.childKeys("mnuCommunications"), (QStringList{"mnuComPort", "mnuTCPIP", "mnuBusHealth"}));
        // Port items are keyed and captioned by the port number, not by their position: the second
        // item is mnuComPortCom4.
        QCOMPARE(f.menu.childKeys("mnuComPort"), (QStringList{"mnuComPortCom1", "mnuComPortCom4"}));
        QCOMPARE(f.menu.item("mnuComPortCom4")->text(), QStringLiteral("COM4"));
        // Adapter items follow the three fixed items and are numbered from 1 in list order.
        QCOMPARE(f.menu.childKeys("mnuTCPIP"), (QStringList{"mnuAddTCPIP", "mnuSearchEA", "mnuEditEA", "mnuIP1"}));
        QCOMPARE(f.menu.item("mnuIP1")->text(), QStringLiteral("10.0.0.5:10001"));
        QCOMPARE(f.menu.childKeys("mnuSearchSpeed"),
                 (QStringList{"mnuSearchSpeedFast", "mnuSearchSpeedMedium", "mnuSearchSpeedSlow"}));
        QCOMPARE(f.menu.item("mnuSearchSpeedSlow")->text(), QStringLiteral("<LangSlow>"));
    }

    void ticks_data()
    {
        QTest::addColumn<bool>("comOpen");
        QTest::addColumn<bool>("ipMode");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QStringList>("ticked");
        // A speed ticks an item only on an exact match: 400 ticks Fast and 2000 ticks Slow, while
        // 700 ticks nothing.
        QTest::newRow("COM4, fast") << true << false << 400 << QStringList{"mnuComPortCom4", "mnuSearchSpeedFast"};
        QTest::newRow("adapter 2, slow") << false << true << 2000 << QStringList{"mnuIP2", "mnuSearchSpeedSlow"};
        QTest::newRow("700 ticks no speed") << false << false << 700 << QStringList{};
    }
    void ticks()
    {
        QFETCH(bool, comOpen);
        QFETCH(bool, ipMode);
        QFETCH(int, speed);
        QFETCH(QStringList, ticked);
        Fixture f;
        // The fields are filled by position. With comOpen set, port 4 ticks mnuComPortCom4. With
        // ipMode set, adapter 2 ticks mnuIP2. With both flags false, neither menu gets a tick.
        MenuTicks t{0, comOpen, 4, ipMode, 2, speed};
        f.menu.build(contents({"English"}, {1, 4}, {"a:1", "b:2"}), t);
        // The joined order is the port ticks, then the adapter ticks, then the speed tick, which
        // matches the order of each row's expected list.
        QStringList all = f.tickedKeys("mnuComPort") + f.tickedKeys("mnuTCPIP") + f.tickedKeys("mnuSearchSpeed");
        QCOMPARE(all, ticked);
    }

    void rebuildKeepsDisabledCommunicationsMenu()
    {
        Fixture f;
        f.menu.build(contents({"English"}, {1}), {});
        QVERIFY(f.menu.itemEnabled("mnuCommunications"));
        f.menu.setItemEnabled("mnuCommunications", false);
        f.menu.setItemEnabled("mnuLanguage", false);
        // Building again resets mnuLanguage to enabled but keeps mnuCommunications disabled.
        f.menu.build(contents({"English"}, {1}), {});
        QVERIFY(!f.menu.itemEnabled("mnuCommunications"));
        QVERIFY(f.menu.itemEnabled("mnuLanguage"));
    }

    void clicksReportTheirKey()
    {
        Fixture f;
        f.menu.build(contents({"English", "Deutsch"}, {2}), {});
        QStringList clicked;
        // Any item reports its own key, whether it is a top-level item, a language item or a port
        // item.
        connect(&f.menu, &MainMenu::clicked, this, [&](const QString& key) { clicked << key; });
        f.menu.item("mnuLanguage2")->trigger();
        f.menu.item("mnuComPortCom2")->trigger();
        f.menu.item("mnuHelp")->trigger();
        QCOMPARE(clicked, (QStringList{"mnuLanguage2", "mnuComPortCom2", "mnuHelp"}));
    }

    void parseKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("number");
        // The language number comes back zero-based (3 gives 2), the port number as written (12),
        // and the adapter number one-based (2). A parent key, or a key with no digits after its
        // prefix such as "mnuIPx", gives None with 0.
        QTest::newRow("language 3") << "mnuLanguage3" << int(Kind::Language) << 2;
        QTest::newRow("language parent") << "mnuLanguage" << int(Kind::None) << 0;
        QTest::newRow("COM12") << "mnuComPortCom12" << int(Kind::ComPort) << 12;
        QTest::newRow("port parent") << "mnuComPort" << int(Kind::None) << 0;
        QTest::newRow("adapter 2") << "mnuIP2" << int(Kind::Adapter) << 2;
        QTest::newRow("search adapters") << "mnuSearchEA" << int(Kind::SearchAdapters) << 0;
        QTest::newRow("edit adapters") << "mnuEditEA" << int(Kind::EditAdapters) << 0;
        QTest::newRow("add adapter") << "mnuAddTCPIP" << int(Kind::AddAdapter) << 0;
        QTest::newRow("tcp parent") << "mnuTCPIP" << int(Kind::None) << 0;
        QTest::newRow("help") << "mnuHelp" << int(Kind::Help) << 0;
        QTest::newRow("bus window") << "mnuBusHealth" << int(Kind::BusHealth) << 0;
        // The speed items give a tick count rather than a position: Medium gives 1000.
        QTest::newRow("medium") << "mnuSearchSpeedMedium" << int(Kind::SearchSpeed) << 1000;
        QTest::newRow("speed parent") << "mnuSearchSpeed" << int(Kind::None) << 0;
        QTest::newRow("junk number") << "mnuIPx" << int(Kind::None) << 0;
    }
    void parseKeys()
    {
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(int, number);
        const MenuCommand command = ParseMenuKey(key);
        QCOMPARE(int(command.kind), kind);
        QCOMPARE(command.number, number);
    }

    void adapterTickFollowsItsAdapter_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("expected");
        const QString last = QStringLiteral("10.0.0.7:10001");
        // The result is the one-based position of the key in the new list. A key that was third
        // and is now second gives 2. A missing key, a current of 0 or an empty list gives 0. When
        // the key appears twice, the later position wins (3), even though current was 1.
        QTest::newRow("moved up after a removal") << QStringList{"10.0.0.2:10001", last} << 3 << 2;
        QTest::newRow("gone") << QStringList{"10.0.0.2:10001"} << 2 << 0;
        QTest::newRow("two alike: the later") << QStringList{last, "x:1", last} << 1 << 3;
        QTest::newRow("none in use") << QStringList{last} << 0 << 0;
        QTest::newRow("empty list") << QStringList{} << 1 << 0;
    }
    void adapterTickFollowsItsAdapter()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, current);
        QFETCH(int, expected);
        QCOMPARE(ReindexCurrentAdapter(keys, QStringLiteral("10.0.0.7:10001"), current), expected);
    }
};

QTEST_MAIN(TstMainMenu)
#include "tst_mainmenu.moc"
