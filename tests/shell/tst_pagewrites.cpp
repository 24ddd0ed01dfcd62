// The Configuration and Advanced pages' writes as a user makes them in the shown window, with
// the shipped English texts: values the page refuses before anything is sent, values the sensor
// refuses, and the summary that ends each write; the question before the factory references
// are replaced; the note on a locked page; the Brix coefficients following the output list.

#include "MainWindowFixture.h"

#include "language/ShippedData.h"
#include "link/Settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// A main window on the shipped config.ini, with the simulated sensors given.
struct ShippedWindow : MainWindowFixture {
    // Drives the Configuration and Advanced pages of a shown main window through its own boxes,
    // buttons and list, on a copy of the shipped config.ini, against simulated sensors.
    // ShippedWindow loads the window and advances the clock one second. Each test then opens a
    // page, types and clicks as a user does, and waits on the simulated clock until the clicked
    // button is enabled again. The checks read three things: the frames the bus received, the raw
    // values that sensor 4 holds, and the messages the window said. The summary text is split at
    // carriage returns so its lines can be compared one by one.
    explicit ShippedWindow(const QString& sensors, const QByteArray& disableConfig = "0")
        : MainWindowFixture(QByteArray(), sensors, false)
    {
        QFile::copy(QDir(ShippedDataFolder()).filePath(QStringLiteral("config.ini")), configPath());
        // The copy is made owner-writable so that WriteSetting can change DisableConfig in it
        // before load reads it.
        QFile::setPermissions(configPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        WriteSetting(QStringLiteral("Settings"), QStringLiteral("DisableConfig"), QString::fromLatin1(disableConfig),
                     configPath());
        main.load();
        main.show();
        clock.clock.advance(1000);
    }

    // The Configuration page, read from the selected sensor and ready to write.
    bool openConfiguration()
    {
        clickTab(main, 1);
        // The write button becomes enabled once the page has read the sensor. The wait gives up
        // after 20 s of simulated time.
        return clock.clock.runUntil([this] { return find<QPushButton>("CmdConfigWrite")->isEnabled(); }, 20'000);
    }

    void type(const char* box, const QString& text)
    {
        auto* edit = find<QLineEdit>(QString::fromLatin1(box));
        edit->setFocus();
        // Selecting all and pressing Backspace empties the box by keystrokes, so an empty text
        // leaves the box empty.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Clicks a button whose work the task timer does, and waits until it is done.
    bool clickAndWait(const char* button)
    {
        auto* b = find<QPushButton>(QString::fromLatin1(button));
        // Clearing the messages and the received frames first makes the checks see only this
        // click. The button is enabled again once the work is done.
        messages.clear();
        bus.clearReceived();
        QTest::mouseClick(b, Qt::LeftButton);
        return clock.clock.runUntil([b] { return b->isEnabled(); }, 60'000);
    }

    // The full access level, on the Advanced page.
    void openAdvanced()
    {
        clickTab(main, 2);
        clock.clock.advance(3000);
        for (const int key : {7, 1, 4, 0})  // 8 2 5 1
            QTest::mouseClick(find<QPushButton>(QStringLiteral("Key_%1").arg(key)), Qt::LeftButton);
        clickTab(main, 3);
        // The page's full refresh empties the boxes of new values: type after it.
        clock.clock.runUntil([this] { return !main.requests().FullRefreshRequest; }, 20'000);
        clock.clock.advance(1000);
    }

    // The raw text that sensor 4 holds for a parameter number.
    [[nodiscard]] QByteArray held(int parameter) { return bus.sensorAt(4)->parameters().value(parameter); }
};

}  // namespace

class TstPageWrites : public QObject {
    Q_OBJECT
private slots:
    void writeEndsWithWhatItDid_data();
    void writeEndsWithWhatItDid();
    void valueTheSensorRefusesIsNamed();
    void cleanWriteSaysWritten();
    void factoryReferencesAskFirst();
    void lockedPageSaysSo();
    void brixCoefficientsFollowTheOutputList();
};

void TstPageWrites::writeEndsWithWhatItDid_data()
{
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("refusal");
    // The command prefixes end in a space, so "W2 " never matches a "W21" frame.
    QTest::newRow("not a number") << QByteArray("TextMB") << "abc" << QByteArray("W2 ") << 2
                                  << "Moisture B: \"abc\" is not a number";
    QTest::newRow("empty") << QByteArray("TextIOLow") << "" << QByteArray("W7 ") << 7 << "Output Low %: empty";
    QTest::newRow("more than a sensor holds")
        << QByteArray("TextMB") << "1e30" << QByteArray("W2 ") << 2
        << "Moisture B: 1e30 is more than a sensor holds (at most 999999.9999)";
    QTest::newRow("outside the output span") << QByteArray("TextIOHigh") << "99999" << QByteArray("W8 ") << 8
                                             << "Output High %: 99999 is outside 0.00 to 100.00";
    QTest::newRow("negative output span") << QByteArray("TextIOLow") << "-5" << QByteArray("W7 ") << 7
                                          << "Output Low %: -5 is outside 0.00 to 100.00";
}

void TstPageWrites::writeEndsWithWhatItDid()
{
    QFETCH(QByteArray, box);
    QFETCH(QString, typed);
    QFETCH(QByteArray, command);
    QFETCH(int, parameter);
    QFETCH(QString, refusal);
    ShippedWindow f(QStringLiteral("4:45"));
    QVERIFY(f.openConfiguration());
    const QByteArray before = f.held(parameter);
    f.type(box.constData(), typed);
    // A second, valid box is changed too, so the test shows that the rest of the write still goes
    // out.
    f.type("TextMC", QStringLiteral("-3.5"));
    QVERIFY(f.clickAndWait("CmdConfigWrite"));

    // Nothing of the refused value went out; the rest did.
    QVERIFY(framesStartingWith(f.bus, command).isEmpty());
    QCOMPARE(f.held(parameter), before);
    // The page sends -3.5 with two decimals, and the sensor stores it with four.
    QCOMPARE(framesStartingWith(f.bus, "W3 "), QList<QByteArray>{"W3 -3.50"});
    QCOMPARE(f.held(3), QByteArray("-3.5000"));
    QCOMPARE(f.messages.size(), 1);
    const QStringList lines = f.messages.first().split(QLatin1Char('\r'));
    QVERIFY2(lines.contains(QStringLiteral("Sensor Configuration: 16 of 17 values written.")), qPrintable(lines.join('|')));
    const int heading = int(lines.indexOf(QStringLiteral("Not sent, refused by this program:")));
    QVERIFY(heading > 0);
    // The refused value is indented under its heading, which is never the first line.
    QCOMPARE(lines.value(heading + 1).trimmed(), refusal);
    QVERIFY(!f.messages.first().contains(QStringLiteral("Configuration Written")));
}

void TstPageWrites::valueTheSensorRefusesIsNamed()
{
    ShippedWindow f(QStringLiteral("4:45"));
    QVERIFY(f.openConfiguration());
    // The firmware no longer takes the high limit.
    f.bus.sensorAt(4)->parameters().remove(21);
    QVERIFY(f.clickAndWait("CmdConfigWrite"));
    QCOMPARE(framesStartingWith(f.bus, "W21 ").size(), 1);
    const QStringList lines = f.messages.value(0).split(QLatin1Char('\r'));
    QCOMPARE(lines, (QStringList{"Sensor Configuration: 16 of 17 values written.", "Refused by the sensor, not written:",
                                 "    Moisture % - High Limit"}));
}

void TstPageWrites::cleanWriteSaysWritten()
{
    ShippedWindow f(QStringLiteral("4:45"));
    QVERIFY(f.openConfiguration());
    f.type("TextIOHigh", QStringLiteral("100"));
    QVERIFY(f.clickAndWait("CmdConfigWrite"));
    // When nothing is refused, the summary is a single line.
    QCOMPARE(f.messages, QStringList{QStringLiteral("Sensor Configuration Written")});
    QCOMPARE(f.held(8), QByteArray("100.00"));
}

void TstPageWrites::factoryReferencesAskFirst()
{
    ShippedWindow f(QStringLiteral("4:45"));
    f.openAdvanced();
    QCOMPARE(f.find<QLabel>("lblAdvLowFreq")->text(), QStringLiteral("720.00"));
    f.type("TextWaterFreq", QStringLiteral("731.5"));

    // Cancel: nothing is sent, the button is there for another try.
    f.nextAnswer = FrmMessages::Answer::No;
    QVERIFY(f.clickAndWait("cmdFactoryUpdate"));
    QCOMPARE(f.messages.size(), 1);
    // The question names only the changed reference, showing its old and new value.
    QVERIFY(f.messages.first().contains(QStringLiteral("Water Frequency: 720.00 \u2192 731.5")));
    QVERIFY(!f.messages.first().contains(QStringLiteral("Air")));
    f.clock.clock.advance(3000);
    // After a No, neither a write frame nor an "A1" frame is sent, even 3 s later.
    QVERIFY(framesStartingWith(f.bus, "W").isEmpty());
    QVERIFY(framesStartingWith(f.bus, "A1").isEmpty());
    QCOMPARE(f.held(10), QByteArray("720.00"));

    // OK: written, stored, and said so.
    f.nextAnswer = FrmMessages::Answer::Yes;
    QVERIFY(f.clickAndWait("cmdFactoryUpdate"));
    f.clock.clock.advance(3000);
    // After a Yes, the single write frame carries the new value with two decimals.
    QCOMPARE(framesStartingWith(f.bus, "W"), QList<QByteArray>{"W10 731.50"});
    QCOMPARE(f.held(10), QByteArray("731.50"));
    QCOMPARE(f.messages.last(), QStringLiteral("Sensor Water/Air Written"));
}

void TstPageWrites::lockedPageSaysSo()
{
    // Each pass builds a fresh window. The note's text is checked in both passes, even where the
    // note is hidden.
    for (const QByteArray locked : {"1", "0"}) {
        ShippedWindow f(QStringLiteral("4:45"), locked);
        clickTab(f.main, 1);
        f.clock.clock.advance(5000);
        auto* note = f.find<QLabel>("LblConfigLocked");
        QCOMPARE(note->isVisible(), locked == "1");
        QCOMPARE(f.find<QPushButton>("CmdConfigWrite")->isVisible(), locked == "0");
        QCOMPARE(note->text(), QStringLiteral("Changes are locked: nothing is written to the sensor."));
    }
}

void TstPageWrites::brixCoefficientsFollowTheOutputList()
{
    ShippedWindow f(QStringLiteral("4:70"));
    QVERIFY(f.openConfiguration());
    auto* brixA = f.find<QLineEdit>("TextBrixA");
    auto* moistureB = f.find<QLineEdit>("TextMB");
    QVERIFY(!brixA->isVisible());
    QVERIFY(moistureB->isVisible());

    auto* list = f.find<QComboBox>("ListOPVar1");
    // Setting the index one above the item and pressing Down chooses it by keystroke, as a user
    // does, rather than by setting the index directly.
    auto pick = [&](const QString& item) {
        list->setFocus();
        list->setCurrentIndex(list->findText(item) - 1);
        QTest::keyClick(list, Qt::Key_Down);  // chooses it as a user does
        QCOMPARE(list->currentText(), item);
    };
    pick(QStringLiteral("Brix"));
    QVERIFY(brixA->isVisible());
    QVERIFY(!moistureB->isVisible());
    // With Brix chosen, the Brix coefficient boxes replace the moisture ones and show the values
    // that the sensor read gave.
    QCOMPARE(brixA->text(), QStringLiteral("101.00"));
    QCOMPARE(f.find<QLabel>("LblSSDCal")->text(), QStringLiteral("D"));

    // Choosing a moisture output brings the moisture boxes back.
    pick(QStringLiteral("Average Moisture %"));
    QVERIFY(!brixA->isVisible());
    QVERIFY(moistureB->isVisible());
}

QTEST_MAIN(TstPageWrites)
#include "tst_pagewrites.moc"
