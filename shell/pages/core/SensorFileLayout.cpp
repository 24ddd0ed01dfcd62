#include "SensorFileLayout.h"

#include "PageControls.h"
#include "PageTexts.h"
#include "SelectedSensor.h"
#include "SensorTypeAdaptation.h"
#include "link/Link.h"
#include "link/ValueFormat.h"
#include "sensor/SensorBus.h"
#include "sensor/SensorRecord.h"

namespace dunmere {

namespace {

// Whether one of the outputs is on Brix, which is what the Configuration page shows the Brix
// coefficient row for after reading the sensor.
bool outputOnBrix(Link& link, int address, int typeCode)
{
    constexpr int brixCode = 7;
    if (ParseIndex(link.ReadParameter(address, 6), 12) == brixCode)
        return true;
    return HasSecondOutput(typeCode) && ParseIndex(link.ReadParameter(address, 29), 12) == brixCode;
}

}  // namespace

std::optional<SavedSensor> IdentifySensorForFile(Link& link, int address)
{
    // Silence or "?" identifies nothing: never a sensor called "?", nor one of version "?",
    // whose file would lack every line of its type.
    const QString id = link.SendCommand(address, SensorBus::IdentificationCommand());
    if (!WriteAcknowledged(id))
        return std::nullopt;
    SensorRecord record;
    record.FirmwareText = link.ReadParameter(address, 50);
    if (!WriteAcknowledged(record.FirmwareText))
        return std::nullopt;
    ParseFirmwareText(record);
    return SavedSensor{address, IdentityOf(id), NameOf(id), record.FirmwareText, record.TypeCode};
}

SensorLayout SensorLayoutOf(Link& link, const TextSource& texts, Messages* messages, int editionType,
                            const SavedSensor& sensor)
{
    const bool outputBrix = outputOnBrix(link, sensor.address, sensor.typeCode);
    // The pages' type adaptation for the one sensor.
    ControlModel model;
    PagesContext ctx(model, link, texts, messages);
    AddPageControls(model);
    ctx.editionType = editionType;
    SensorRecord record;
    record.Identity = sensor.identity;
    record.Name = sensor.name;
    record.FirmwareText = sensor.firmwareText;
    ParseFirmwareText(record);
    ctx.sensor = PageSensorOf(record, sensor.address, false);
    ApplyPageTexts(ctx);
    AdaptPagesToSensorType(ctx);
    return {ctx.type.BrixSelected || outputBrix, model.itemCount(QStringLiteral("ListSmoothTime")) == 7};
}

}  // namespace dunmere
