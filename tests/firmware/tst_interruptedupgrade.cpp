// The firmware upgrade cut at every one of its exchanges, on the virtual clock: the sensor falls
// silent from exchange k, answers "?" at exchange k, or the program closes while exchange k is
// under way. The user confirmed and chose to write the old configuration back. After each run
// every parameter holds its old value or, where the new firmware reset it, the reset value
// with the outcome saying it was not written back (or that the new firmware is unconfirmed);
// and what the outcome says the sensor is left with (nothing sent, incomplete firmware,
// unconfirmed, the new firmware) is what it has.

#include "ExchangeCuts.h"
#include "FirmwareFiles.h"
#include "FirmwareTexts.h"
#include "ScriptedTransport.h"
#include "VirtualClockFixture.h"
#include "firmware/FirmwareContainer.h"
#include "firmware/FirmwareUpgrade.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "sensor/SensorRecord.h"
#include "sim/SimBus.h"

#include <QSet>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

constexpr int Address = 1;
const QByteArray OldFirmware = "QX0089 v1.12";
const QByteArray NewFirmware = "QX0089 v1.13";
// Settings of the plant that the new firmware puts back to factory values.
const QList<int> ResetByUpgrade{7, 14};

// Every parameter number a sensor can hold.
QMap<int, QByteArray> parametersOf(sim::ParameterStore store)
{
    QMap<int, QByteArray> values;
    for (int number = 0; number < 100; ++number)
        values.insert(number, store.value(number));
    return values;
}

// What the user chose: to upgrade, and to have the old configuration written back.
class Confirming final : public UpgradeReport {
public:
    void status(const QString& text) override { last = text; }
    bool confirm(const QString&) override { return true; }
    bool askRestore(const QList<ConfigurationChange>&) override { return true; }
    QString last;
};

// One sensor on a line that counts the program's frames and interrupts at one of them.
struct CutUpgrade {
    VirtualClockScope clock;
    sim::SimBus bus;
    ScriptedTransport transport;
    Link link;
    FirmwareTexts texts;
    Confirming report;
    FirmwareUpgrade upgrade{link, texts, report};
    sim::VirtualSensor* sensor = nullptr;
    int exchanges = 0;

    CutUpgrade(Cut cut, int at)
    {
        sim::SensorSetup setup;
        setup.address = Address;
        setup.firmwareText = OldFirmware;
        sensor = bus.addSensor(setup);
        sensor->parameters().set(7, "3.25");
        sensor->parameters().set(14, "4");
        sensor->parameters().store();
        sensor->setUpgradeResets(ResetByUpgrade);
        link.setTransport(&transport);
        transport.setResponder([this, cut, at](const QByteArray& frame) -> QByteArray {
            const int k = exchanges++;
            frame::FrameReceiver heard(frame::FrameReceiver::Mode::Binary);
            for (const char byte : frame) {
                if (heard.feed(byte))
                    break;
            }
            if (!heard.valid() || (cut == Cut::Silent && k >= at))
                return {};
            // Commands carry address + 64; the receiver counts from the reply offset of 96.
            const int address = heard.address() + 32;
            if (cut == Cut::Question && k == at)
                return frame::encodeReply(address, sensor->frameCode(), "?");
            const auto reply = bus.handleFrame(address, heard.frameCode(), heard.payload());
            // The sensor has taken the command; the program closes before its reply is read.
            if (cut == Cut::Close && k == at)
                link.blockForClosing();
            return reply ? reply->bytes : QByteArray();
        });
    }

    UpgradeResult run(const QString& file, SensorRecord& record)
    {
        record.FirmwareText = QString::fromLatin1(OldFirmware);
        ParseFirmwareText(record);
        return upgrade.SelectFirmwareImage(file, record, Address, 0);
    }
};

}  // namespace

class TstInterruptedUpgrade : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void everyParameterOldOrResetAndTheOutcomeAsItWas()
    {
        const QString file = writeFile(dir_, QStringLiteral("sensors.fw"), firmwareContainer(ThreeImageIndex, threeImages()));
        QMap<int, QByteArray> before;
        int total = 0;
        {
            CutUpgrade whole(Cut::None, 0);
            before = parametersOf(whole.sensor->parameters());
            SensorRecord record;
            const UpgradeResult result = whole.run(file, record);
            QVERIFY2(result.succeeded, qPrintable(result.resultText));
            QVERIFY(result.restored);
            QCOMPARE(whole.sensor->firmwareText(), NewFirmware);
            QCOMPARE(parametersOf(whole.sensor->parameters()), before);
            total = whole.exchanges;
        }
        // The reading before, 512 blocks, the restart, the read-back, the reading after and
        // the writes back.
        QVERIFY(total > 34 + 512 + 3 + 34);

        QSet<FirmwareLeft> outcomes;
        for (const Cut cut : EveryCut) {
            for (int k = 0; k < total; ++k) {
                const QString where = cutAt(cut, k);
                CutUpgrade u(cut, k);
                SensorRecord record;
                const UpgradeResult result = u.run(file, record);
                const QByteArray firmwareNow = u.sensor->firmwareText();
                const QString& status = u.report.last;
                outcomes.insert(result.firmware);

                // What the outcome says the sensor has is what it has.
                QCOMPARE(result.succeeded, result.firmware == FirmwareLeft::New);
                switch (result.firmware) {
                case FirmwareLeft::New:
                    QVERIFY2(firmwareNow == NewFirmware && record.FirmwareText == QString::fromLatin1(NewFirmware),
                             qPrintable(where));
                    QVERIFY2(!status.contains(QStringLiteral("\n")), qPrintable(where + QStringLiteral(": ") + status));
                    break;
                case FirmwareLeft::Unchanged:
                    QVERIFY2(firmwareNow == OldFirmware && u.sensor->firmware().blocksReceived() == 0, qPrintable(where));
                    QVERIFY2(status.endsWith(QStringLiteral("\nFirmwareNothingSent")), qPrintable(where));
                    break;
                case FirmwareLeft::Incomplete:
                    QVERIFY2(firmwareNow == OldFirmware, qPrintable(where));
                    QVERIFY2(status.endsWith(QStringLiteral("\nFirmwareIncomplete")), qPrintable(where));
                    break;
                case FirmwareLeft::Unconfirmed:
                    // Every block reached it: it restarted into the new firmware or waits to.
                    QVERIFY2(firmwareNow == NewFirmware || u.sensor->firmware().blocksReceived() == FirmwareBlockCount,
                             qPrintable(where));
                    QVERIFY2(status.endsWith(QStringLiteral("\nFirmwareUnconfirmed")), qPrintable(where));
                    break;
                }
                QVERIFY2(record.FirmwareText == QString::fromLatin1(result.succeeded ? NewFirmware : OldFirmware),
                         qPrintable(where));
                QVERIFY2(result.checksum != QLatin1String("-99") && result.checksum != QLatin1String("?"), qPrintable(where));
                QVERIFY2(!result.versionDiffers, qPrintable(where));

                // Every parameter holds its old value, or the new firmware's reset value where
                // the outcome says the old one was not written back.
                const QMap<int, QByteArray> after = parametersOf(u.sensor->parameters());
                bool allOld = true;
                for (auto it = before.cbegin(); it != before.cend(); ++it) {
                    const QByteArray now = after.value(it.key());
                    if (now == *it)
                        continue;
                    allOld = false;
                    const bool newFirmware = (result.succeeded && !result.restored) || result.firmware == FirmwareLeft::Unconfirmed;
                    QVERIFY2(newFirmware && ResetByUpgrade.contains(it.key()),
                             qPrintable(where + QStringLiteral(": parameter %1 holds %2").arg(it.key()).arg(now)));
                }
                if (result.restored) {
                    QVERIFY2(allOld, qPrintable(where));
                    // Stored too: a restart keeps them.
                    sim::ParameterStore stored = u.sensor->parameters();
                    stored.reloadStored();
                    QVERIFY2(parametersOf(stored) == before, qPrintable(where));
                }

                // A sensor that fell silent or a program that closed never ends as an upgrade
                // without a word: something it reports is amiss.
                if (cut != Cut::Question) {
                    QVERIFY2(!result.succeeded || result.configurationIncomplete || !result.restored
                                 || result.checksum.isEmpty(),
                             qPrintable(where));
                }
                if (cut == Cut::Close && !result.succeeded)
                    QVERIFY2(status.startsWith(QStringLiteral("LangUpgrade LangCancelled")), qPrintable(where + status));
            }
        }
        // The cuts reached every outcome there is.
        QCOMPARE(outcomes.size(), 4);
    }
};

QTEST_GUILESS_MAIN(TstInterruptedUpgrade)
#include "tst_interruptedupgrade.moc"
