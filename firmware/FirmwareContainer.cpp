/*
 * Finds one firmware image in a container file, and builds and parses the texts used to send it.
 * As the code reads it, the container is "QX" followed by an index text up to an "@" holding
 * entries "=<six-character part number> free text #NN". After the index come a two-byte separator,
 * then images of FirmwareImageSize bytes, each followed by a two-byte separator.
 * LocateFirmwareImage finds the part's entry, takes NN as the image number and computes where that
 * image starts. FirmwarePartNumber gives the part number to look up, FirmwareBlockCommand builds
 * one block's command, and LeadingNumber reads a numeric reply.
 */
#include "FirmwareContainer.h"

#include <QIODevice>
#include <QRegularExpression>

namespace dunmere {

namespace {

constexpr int PartNumberLength = 6;
constexpr int SeparatorSize = 2;
// One image plus the separator after it.
constexpr qint64 ImageStride = FirmwareImageSize + SeparatorSize;
const QString BrixSensorPart = QStringLiteral("QX0063");
const QString BrixImagePart = QStringLiteral("QX0070");

// The index text up to and including "@"; nothing when the device ends first or the index
// runs past its limit.
std::optional<QByteArray> readIndex(QIODevice& device)
{
    QByteArray index;
    char c = 0;
    // Reads one byte at a time. It stops at "@", which is kept, or gives nothing at device end or
    // at FirmwareIndexLimit bytes.
    while (index.size() < FirmwareIndexLimit && device.getChar(&c)) {
        index += c;
        if (c == '@')
            return index;
    }
    return std::nullopt;
}

// The two digits after the first "#" that follows the entry at `entry`; 0 when they are not
// a number from 01 to 99.
int imageNumberAfter(const QByteArray& index, qsizetype entry)
{
    const qsizetype hash = index.indexOf('#', entry);
    // Two characters must follow "#", which needs hash + 2 to be within the index.
    if (hash < 0 || hash + 2 >= index.size())
        return 0;
    const char high = index.at(hash + 1);
    const char low = index.at(hash + 2);
    if (high < '0' || high > '9' || low < '0' || low > '9')
        return 0;
    // "#07" gives 7; "#00" gives 0, which the caller treats as no image.
    return (high - '0') * 10 + (low - '0');
}

// The entry's characters between the part number and its "#": free text that may name a
// version ("v1.13", "rev B").
QString entryText(const QByteArray& index, qsizetype afterPart)
{
    const qsizetype hash = index.indexOf('#', afterPart);
    // "=QX0063 rev B v1.13 #03" gives "rev B v1.13", with spaces collapsed.
    return QString::fromLatin1(index.mid(afterPart, hash < 0 ? -1 : hash - afterPart)).simplified();
}

QString versionIn(const QString& text)
{
    // Takes the first digits-dot-digits run: "rev B v1.13" gives "1.13", and text without one
    // gives an empty string.
    static const QRegularExpression dotted(QStringLiteral("\\d+\\.\\d+"));
    return dotted.match(text).captured(0);
}

}  // namespace

QString FirmwarePartNumber(const QString& firmwareText, int editionType)
{
    if (firmwareText.size() < PartNumberLength)
        return {};
    const QString part = firmwareText.left(PartNumberLength);
    // For edition type 1, the part BrixSensorPart is looked up as BrixImagePart; text shorter than
    // six characters gives no part number.
    return editionType == 1 && part == BrixSensorPart ? BrixImagePart : part;
}

FirmwareImage LocateFirmwareImage(QIODevice& device, const QString& partNumber)
{
    FirmwareImage image;
    // Without the "QX" mark the image keeps its default outcome; every later failure reports
    // NoImage.
    if (!device.seek(0) || device.read(2) != "QX")
        return image;
    image.outcome = FirmwareImage::Outcome::NoImage;
    const auto index = readIndex(device);
    if (!index || partNumber.size() != PartNumberLength)
        return image;
    const QByteArray key = '=' + partNumber.toLatin1();
    const qsizetype entry = index->indexOf(key);
    if (entry < 0)
        return image;
    image.number = imageNumberAfter(*index, entry + key.size());
    if (image.number == 0)
        return image;
    const QString further = entryText(*index, entry + key.size());
    image.label = further.isEmpty() ? partNumber : partNumber + QLatin1Char(' ') + further;
    image.version = versionIn(further);
    // 2 covers "QX", and the index size includes its "@". For example, with a 40-byte index, image
    // 3 starts at 44 + 2 × ImageStride.
    const qint64 firstImage = 2 + index->size() + SeparatorSize;
    image.offset = firstImage + (image.number - 1) * ImageStride;
    const qint64 size = device.size();
    if (image.offset >= size)
        return image;
    // A last image without its trailing separator is still whole.
    if (image.offset + FirmwareImageSize > size || !device.seek(image.offset)) {
        image.outcome = FirmwareImage::Outcome::Incomplete;
        return image;
    }
    image.outcome = FirmwareImage::Outcome::Found;
    return image;
}

QByteArray FirmwareBlockCommand(int block, const QByteArray& data)
{
    QByteArray command;
    command.reserve(8 + FirmwareBlockSize);
    command += 'P';
    command += char(18);
    // The command is "P", byte 18, the block number padded to five digits, a comma, then the data:
    // block 42 gives "00042". Those eight header bytes are the 8 in the reserve.
    command += QByteArray::number(block).rightJustified(5, '0');
    command += ',';
    command += data;
    return command;
}

std::optional<double> LeadingNumber(const QString& reply)
{
    // Optional leading space, sign, digits and fraction: "  -12.5 V" gives -12.5; "abc" and ".5"
    // give nothing.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+(\\.\\d*)?"));
    const auto match = number.match(reply);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(0).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

}  // namespace dunmere
