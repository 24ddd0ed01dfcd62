/*
 * Reads the simulator's console commands and applies them to a SimBus and its sensors, returning
 * the text to print. execute splits a line into words and dispatches on the lower-cased first
 * word; each sensor handler finds its sensor through sensorOf and checks its arguments before
 * changing anything, returning a message otherwise. Fault specs go through applyFaultSpec, which
 * reads the present set, adds the named fault and writes the set back, so faults accumulate until
 * "none" clears them. describe turns a set back into the same names, so list shows what a later
 * fault command would have to type.
 */
#include "SimConsole.h"

#include "SimBus.h"

#include <QRegularExpression>
#include <QStringList>

namespace dunmere::sim {

namespace {

// An empty set reads "none"; e.g. silence with 200 ms latency reads "silence,latency=200".
QString describe(const FaultSet& f)
{
    QStringList names;
    if (f.silence) names << QStringLiteral("silence");
    if (f.latencyMs) names << QStringLiteral("latency=%1").arg(f.latencyMs);
    if (f.noiseBeforeStx) names << QStringLiteral("noise");
    if (f.wrongChecksum) names << QStringLiteral("checksum");
    if (f.bitFlip) names << QStringLiteral("flip");
    if (f.doubleBitFlip) names << QStringLiteral("flip2");
    if (f.droppedByte) names << QStringLiteral("drop");
    if (f.secondStx) names << QStringLiteral("stx");
    if (f.lateReply) names << QStringLiteral("late");
    if (f.secondMaster) names << QStringLiteral("master");
    if (f.closeMidReply) names << QStringLiteral("close");
    if (f.refuse) names << QStringLiteral("refuse");
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(','));
}

}  // namespace

bool applyFaultSpec(SimBus& bus, const QString& spec, QString& error)
{
    // E.g. "silence, 3:flip" gives a bus-wide "silence" and "flip" on sensor 3. Items are applied
    // one by one, so those before a failing item stay in effect.
    for (const QString& rawItem : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = rawItem.trimmed();
        int address = 0;
        QString name = item;
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        // A colon at position 0 is not taken as an address prefix; the whole item is then passed
        // on as the name.
        if (colon > 0) {
            bool ok = false;
            address = item.left(colon).toInt(&ok);
            if (!ok || address < 1 || address > 16) {
                error = QStringLiteral("\"%1\": the address must be 1 to 16").arg(item);
                return false;
            }
            name = item.mid(colon + 1);
        }
        // Starting from the present set is what makes names add up instead of replacing each
        // other.
        FaultSet faults = address ? bus.sensorFaults(address) : bus.busFaults();
        if (!parseFault(name, faults, error))
            return false;
        // Checked after parsing, so a per-sensor set never holds the second master.
        if (address && faults.secondMaster) {
            error = QStringLiteral("\"%1\": a second master is on the whole line, not on one sensor").arg(item);
            return false;
        }
        // setBusFaults also starts or stops the chatter task.
        if (!address)
            bus.setBusFaults(faults);
        else if (!bus.setSensorFaults(address, faults)) {
            error = QStringLiteral("no sensor at address %1").arg(address);
            return false;
        }
    }
    return true;
}

QString SimConsole::help()
{
    // %1 is filled with the fault names parseFault knows.
    return QStringLiteral(
        "list                         sensors and faults\n"
        "fault [ADDR:]NAME[,...]      switch a fault on (none clears); names: %1\n"
        "material ADDR UNSCALED       the material in front of a sensor (0 air ... 100 water)\n"
        "input ADDR on|off            the average/hold digital input\n"
        "block ADDR N 0|1|10|11|silence|? [TIMES] how firmware block N is answered\n"
        "autocal ADDR ok|fail [MS]    outcome and length of the automatic calibration\n"
        "flags ADDR 0010000000        status flags (parameter 69)\n"
        "quit                         stop the simulator")
        .arg(faultNames());
}

QString SimConsole::execute(const QString& line)
{
    // simplified() collapses whitespace runs, so splitting on single spaces gives clean words.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    // Only the command is lower-cased; arguments keep their case, so "ON" is not accepted by
    // input.
    const QString command = words.first().toLower();
    if (command == u"help")
        return help();
    if (command == u"list")
        return list();
    if (command == u"fault") {
        QString error;
        // The words are joined with nothing between, so "fault 3:flip, silence" becomes
        // "3:flip,silence". The error text stays empty only when the address or name is missing.
        if (words.size() < 2 || !applyFaultSpec(bus_, words.mid(1).join(QString()), error))
            return error.isEmpty() ? QStringLiteral("fault needs [ADDR:]NAME") : error;
        // On success the full list is shown, so the new state is visible at once.
        return list();
    }
    if (command == u"material")
        return material(words);
    if (command == u"input")
        return input(words);
    if (command == u"block")
        return block(words);
    if (command == u"autocal")
        return autoCalibration(words);
    if (command == u"flags")
        return flags(words);
    return QStringLiteral("unknown command \"%1\"; try help").arg(words.first());
}

QString SimConsole::list() const
{
    QStringList lines;
    lines << QStringLiteral("line faults: %1").arg(describe(bus_.busFaults()));
    for (VirtualSensor* s : bus_.sensors()) {
        lines << QStringLiteral("%1: type %2, %3 \"%4\", %5, faults: %6")
                     .arg(s->address())
                     .arg(s->typeCode())
                     .arg(QString::fromLatin1(s->identity()), QString::fromLatin1(s->name()),
                          QString::fromLatin1(s->firmwareText()), describe(bus_.sensorFaults(s->address())));
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// `needed` counts the command word too. A non-number address reads as 0, which matches no sensor
// since addSensor refuses it, and gives the "no sensor" message.
VirtualSensor* sensorOf(SimBus& bus, const QStringList& words, int needed, QString& error)
{
    if (words.size() < needed) {
        error = QStringLiteral("%1: too few words; try help").arg(words.first());
        return nullptr;
    }
    VirtualSensor* sensor = bus.sensorAt(words[1].toInt());
    if (!sensor)
        error = QStringLiteral("no sensor at address %1").arg(words[1]);
    return sensor;
}

}  // namespace

QString SimConsole::material(const QStringList& words)
{
    QString error;
    VirtualSensor* s = sensorOf(bus_, words, 3, error);
    bool ok = false;
    // The value is parsed only when a sensor was found; the accepted range, -20 to 120, is wider
    // than help's 0 to 100.
    const double value = s ? words[2].toDouble(&ok) : 0;
    if (!s || !ok || value < -20 || value > 120)
        return s ? QStringLiteral("the unscaled value must be a number from -20 to 120") : error;
    s->updateLive();
    s->setMaterial(value);
    return QStringLiteral("sensor %1: material %2").arg(s->address()).arg(value);
}

QString SimConsole::input(const QStringList& words)
{
    QString error;
    VirtualSensor* s = sensorOf(bus_, words, 3, error);
    if (!s || (words[2] != u"on" && words[2] != u"off"))
        return s ? QStringLiteral("input ADDR on|off") : error;
    s->setAveragingInput(words[2] == u"on");
    return QStringLiteral("sensor %1: input %2").arg(s->address()).arg(words[2]);
}

QString SimConsole::block(const QStringList& words)
{
    QString error;
    VirtualSensor* s = sensorOf(bus_, words, 4, error);
    if (!s)
        return error;
    bool ok = false;
    const int number = words[2].toInt(&ok);
    if (!ok || number < 0 || number >= FirmwareReceiver::BlockCount)
        return QStringLiteral("the block number must be 0 to 511");
    const auto answer = FirmwareReceiver::parseBlockAnswer(words[3]);
    if (!answer)
        return QStringLiteral("a block is answered 0, 1, 10, 11, silence or ?");
    // TIMES is optional; a missing, zero, negative or non-numeric count is passed as -1.
    const int times = words.size() > 4 ? words[4].toInt() : -1;
    s->firmware().setBlockAnswer(number, *answer, times > 0 ? times : -1);
    return QStringLiteral("sensor %1: block %2 answered %3").arg(s->address()).arg(number).arg(words[3].toLower());
}

QString SimConsole::autoCalibration(const QStringList& words)
{
    QString error;
    VirtualSensor* s = sensorOf(bus_, words, 3, error);
    if (!s || (words[2] != u"ok" && words[2] != u"fail"))
        return s ? QStringLiteral("autocal ADDR ok|fail [MS]") : error;
    s->autoCalibration().setSucceeds(words[2] == u"ok");
    // The duration changes only for a positive number; otherwise the previous duration stays.
    if (words.size() > 3 && words[3].toLongLong() > 0)
        s->autoCalibration().setDurationMs(words[3].toLongLong());
    return QStringLiteral("sensor %1: automatic calibration will %2").arg(s->address()).arg(words[2] == u"ok" ? "succeed" : "fail");
}

QString SimConsole::flags(const QStringList& words)
{
    QString error;
    VirtualSensor* s = sensorOf(bus_, words, 3, error);
    const QString f = s ? words[2] : QString();
    // An empty string passes: only length and the characters 0 and 1 are checked.
    if (!s || f.size() > 32 || f.contains(QRegularExpression(QStringLiteral("[^01]"))))
        return s ? QStringLiteral("flags are up to 32 characters 0 and 1") : error;
    s->setStatusFlags(f.toLatin1());
    return QStringLiteral("sensor %1: flags %2").arg(s->address()).arg(f);
}

}  // namespace dunmere::sim
