#pragma once
// Language texts for the firmware tests: keys read back as their names, and the upgrade's
// texts with arguments show them after the name ("FirmwareConfirm QX0089 v1.13|2|...").

#include "link/Messages.h"

#include <QStringList>

namespace dunmere::test {

class FirmwareTexts final : public TextSource {
public:
    QString text(const QString& key) const override
    {
        static const QStringList withArguments{"FirmwareConfirm", "FirmwareReadingBefore", "FirmwareReadingAfter",
                                               "FirmwareVersionDiffers", "FirmwareSensorChanged"};
        return withArguments.contains(key) ? key + QStringLiteral(" %1|%2|%3|%4") : key;
    }
};

}  // namespace dunmere::test
