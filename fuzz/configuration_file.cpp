// A saved sensor configuration file as a user may bring it back from anywhere: the reader, which
// finds every value by its label and checks it against its kind. Beyond not crashing: every value
// taken is one its kind allows, and a file taken as whole, written out again from its values and
// read back, reads as the same values and writes out as the same bytes.
// Links: dunmere_configfile dunmere_language dunmere_link dunmere_sensor
//
// Input: the file's bytes as they would be on disk.

#include "FuzzInput.h"
#include "configfile/ConfigurationCompare.h"
#include "configfile/ConfigurationFile.h"
#include "configfile/ConfigurationLines.h"
#include "configfile/ConfigurationValues.h"

#include <cstdlib>

using namespace dunmere;

namespace {

// Each key reads back as its own name, in every language, as the tests' texts do.
class KeyTexts final : public TextSource {
public:
    QString text(const QString& key) const override { return key; }
};

const KeyTexts texts;
const TextsOfLanguage textsOf = [](int) -> const TextSource* { return &texts; };

QByteArray written(const ConfigurationFileData& file)
{
    SensorValues values;
    values.values = file.values;
    values.brixCoefficients = file.brixCoefficients;
    values.coefficientSection = file.values.contains(0) || file.values.contains(1) || file.values.contains(2)
                                || file.values.contains(3);
    const SavedSensor sensor{1, file.identity, QString(), QString(), 0};
    return EncodeConfigurationFile(ConfigurationHeader(texts, sensor, QString()) + ConfigurationBody(values, texts, QString()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const ReadOutcome read = ReadConfigurationFile(in.rest(), textsOf);
    if (!read.ok)
        return 0;
    for (auto it = read.data.values.cbegin(); it != read.data.values.cend(); ++it) {
        const FileValue& v = FileValueById(it.key());
        if (it->present() && IsCoded(v.coding) && v.coding != ValueCoding::Smoothing
            && !Codes(v.coding).contains(it->text.toInt()))
            std::abort();
        if (it->present() && !IsCoded(v.coding) && !NumberOf(it->text))
            std::abort();
    }
    const QByteArray once = written(read.data);
    const ReadOutcome again = ReadConfigurationFile(once, textsOf);
    if (!again.ok || again.data.values.keys() != read.data.values.keys())
        std::abort();
    if (written(again.data) != once)
        std::abort();
    return 0;
}
