/*
 * Builds the members in declaration order: hold_ is made first and handed to writing_, which
 * writes to the sensor under that hold.
 */
#include "SensorWriteScope.h"

#include "link/Messages.h"

namespace dunmere {

namespace {

QString sensorLine(const TextSource& texts, int address, const QString& name)
{
    // Address 12 and name " Probe " give the LangAddress text, " 12", five spaces and "Probe".
    return texts.text(QStringLiteral("LangAddress")) + QLatin1Char(' ') + QString::number(address) + QStringLiteral("     ")
           + name.trimmed();
}

}  // namespace

SensorWriteScope::SensorWriteScope(Link& link, const TextSource& texts, Messages& messages, int address,
                                   const QString& sensorName)
    : hold_(InputHold::Kind::Procedure),
      writing_(hold_, link, texts, &messages, sensorLine(texts, address, sensorName), WritingProcedure::Leaves::Values,
               WritingProcedure::Stops::Procedure)
{
}

}  // namespace dunmere
