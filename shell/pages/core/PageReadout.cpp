/*
 * Runs the pages against a sensor with no windows. The constructor registers the page controls and
 * records the edition and address. identify() then asks the sensor who it is, applies the language
 * texts and adapts the pages to its type. Callers then run page procedures on ctx() and read the
 * results back through configurationValues() or diagnosticsValues(). Each value carries the
 * control's own caption and its group's caption.
 */
#include "PageReadout.h"

#include "PageCaptions.h"
#include "PageControls.h"
#include "PageTexts.h"
#include "SelectedSensor.h"
#include "SensorTypeAdaptation.h"
#include "sensor/SensorBus.h"
#include "sensor/SensorRecord.h"

namespace dunmere {

namespace {

// The colour the Diagnostics page gives a status flag that is set.
constexpr int SetFlagColour = 0;

}  // namespace

// ctx_ is built on model_, which is declared before it, so the model exists by the time the
// context takes it.
PageReadout::PageReadout(Link& link, const TextSource& texts, Messages& messages, int editionType, int address)
    : link_(link), ctx_(model_, link, texts, &messages)
{
    // Registers the controls first, since the edition and address set below and every later text
    // or visibility change act on them.
    AddPageControls(model_);
    ctx_.editionType = editionType;
    ctx_.sensor.address = address;
}

bool PageReadout::identify()
{
    const int address = ctx_.sensor.address;
    // Only FailureText counts as no answer; any other reply, even an odd one, is taken as an
    // identity.
    const QString id = link_.SendCommand(address, SensorBus::IdentificationCommand());
    if (id == FailureText)
        return false;
    SensorRecord record;
    record.Identity = IdentityOf(id);
    record.Name = NameOf(id);
    // The firmware text is read as a parameter and parsed into the record before the record is
    // turned into the page's sensor.
    record.FirmwareText = link_.ReadParameter(address, 50);
    ParseFirmwareText(record);
    ctx_.sensor = PageSensorOf(record, address, false);
    // Texts are applied before the type adaptation, so whatever the adaptation sets last is what
    // the pages show.
    ApplyPageTexts(ctx_);
    AdaptPagesToSensorType(ctx_);
    return true;
}

PageValue PageReadout::value(const QString& name) const
{
    // The flag part is left empty, so an ordinary value never reads as a status flag.
    return {name, CaptionOf(model_, name), GroupCaptionOf(model_, name), model_.text(name), {}};
}

PageValue PageReadout::flag(const QString& name) const
{
    PageValue v = value(name);
    // Only the colour SetFlagColour counts as set; any other colour gives false. The flag still
    // has a value then, unlike in value().
    v.set = model_.colour(name) == SetFlagColour;
    return v;
}

QList<PageValue> PageReadout::shownValues(std::initializer_list<const char*> names) const
{
    QList<PageValue> values;
    for (const char* name : names) {
        // Hidden controls are skipped without a gap, and the rest keep the order the caller gave.
        if (model_.visible(QString::fromLatin1(name)))
            values << value(QString::fromLatin1(name));
    }
    return values;
}

QList<PageValue> PageReadout::configurationValues() const
{
    // The name line comes first whether or not it shows; the boxes and lists after it follow the
    // order of PageControls().
    QList<PageValue> values{value(QStringLiteral("LblNameConfig"))};
    for (const PageControl& c : PageControls()) {
        const QString name = QString::fromLatin1(c.name);
        if (c.page == 1 && (c.kind == ControlKind::Text || c.kind == ControlKind::List) && model_.visible(name))
            values << value(name);
    }
    return values;
}

QList<PageValue> PageReadout::diagnosticsValues() const
{
    QList<PageValue> values =
        shownValues({"LblNameDiag", "LblElecTemp", "LblResTemp", "LblMatTemp", "LblUncompFreq", "LblUncompAmp"});
    // The status flags are added whether they show or not, each with its set state.
    for (const char* status : {"LblStatus_0", "LblStatus_3", "LblStatus_6", "LblStatus_4", "LblStatus_5"})
        values << flag(QString::fromLatin1(status));
    values << shownValues({"LblMinTemp", "LblMaxTemp", "LblDiagLowFreq", "LblDiagLowAmp", "LblDiagHighFreq",
                           "LblDiagHighAmp", "lblSensorType", "LblElecFreqCoeff", "LblResFreqCoeff", "LblMatFreqCoeff",
                           "LblElecAmpCoeff", "LblResAmpCoeff", "LblMatAmpCoeff", "LblVersionNumber", "LblChecksum"});
    // The group's visibility gates the mode controls, and then each control's own visibility
    // decides whether it is listed.
    if (model_.visible(QStringLiteral("FrameMeasurementMode")))
        values << shownValues({"cbAdvMeasurementMode", "cbAdvMeasurementMode2", "lblMeasurementWarning"});
    // The averaging mode is chosen by whether the control is enabled, not by whether it is
    // visible.
    if (model_.enabled(QStringLiteral("CBAveragingMode")))
        values << value(QStringLiteral("CBAveragingMode"));
    if (model_.visible(QStringLiteral("FrameCorraneArmType")))
        values << value(QStringLiteral("cbCorraneArmType"));
    return values;
}

}  // namespace dunmere
