// The firmware container reader: which image it picks for a part number, what it refuses
// (no signature, a broken index, an image number the file does not hold, a file cut short),
// and the block command and reply rules. The transfer itself is tested on the simulated bus.

#include "FirmwareFiles.h"
#include "firmware/FirmwareContainer.h"

#include <QBuffer>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

// Registering Outcome as a metatype lets it serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(FirmwareImage::Outcome)

class TstFirmwareContainer : public QObject {
    Q_OBJECT
private slots:
    void locatesTheImageForThePartNumber_data();
    void locatesTheImageForThePartNumber();
    void indexNamesTheImageAndItsVersion_data();
    void indexNamesTheImageAndItsVersion();
    void partNumberFollowsTheBrixEditionRule_data();
    void partNumberFollowsTheBrixEditionRule();
    void blockCommandIsTheDocumentedBytes();
    void leadingNumberOfABlockReply_data();
    void leadingNumberOfABlockReply();
};

void TstFirmwareContainer::locatesTheImageForThePartNumber_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("part");
    QTest::addColumn<FirmwareImage::Outcome>("outcome");
    QTest::addColumn<int>("number");

    using O = FirmwareImage::Outcome;
    const QByteArray three = firmwareContainer(ThreeImageIndex, threeImages());
    // This is the offset of image 2's first byte: "QX" (2), the 51-byte index, its 2 separator
    // bytes, then image 1 with its separator (65538), so 2 + 51 + 2 + 65538 = 65593.
    const qint64 image2 = 2 + ThreeImageIndex.size() + 2 + 65538;
    QTest::newRow("image 2 of three") << three << "QX0089" << O::Found << 2;
    QTest::newRow("first image") << three << "QX0077" << O::Found << 1;
    QTest::newRow("last image") << three << "QX0070" << O::Found << 3;
    // A missing separator after the final image is still accepted, because all 65536 image bytes
    // are present.
    QTest::newRow("last image without its separator") << three.left(three.size() - 2) << "QX0070" << O::Found << 3;
    // Only the first two bytes change, yet the reader rejects the file as not a container at all
    // rather than searching its index.
    QTest::newRow("no signature") << ("QY" + three.mid(2)) << "QX0089" << O::NotAContainer << 0;
    QTest::newRow("empty file") << QByteArray() << "QX0089" << O::NotAContainer << 0;
    QTest::newRow("part not in the index") << three << "QX0045" << O::NoImage << 0;
    QTest::newRow("no part number") << three << "" << O::NoImage << 0;
    // The signature is present but no '@' appears anywhere in the 70000 trailing bytes, so the
    // index never ends and the outcome is NoImage, not NotAContainer.
    QTest::newRow("index without @") << QByteArray("QX=QX0089 rev B#01") + QByteArray(70000, 'x') << "QX0089"
                                     << O::NoImage << 0;
    QTest::newRow("image number 00") << firmwareContainer("=QX0089#00@", threeImages()) << "QX0089" << O::NoImage << 0;
    QTest::newRow("image number not a number")
        << firmwareContainer("=QX0089#0A@", threeImages()) << "QX0089" << O::NoImage << 0;
    QTest::newRow("no # after the entry") << firmwareContainer("=QX0089 rev B@", threeImages()) << "QX0089"
                                          << O::NoImage << 0;
    // The index names image 4 of a file holding three, so the number is still reported even though
    // no image is found.
    QTest::newRow("image number beyond the file")
        << firmwareContainer("=QX0089#04@", threeImages()) << "QX0089" << O::NoImage << 4;
    QTest::newRow("cut short in image 2") << three.left(image2 + 1000) << "QX0089" << O::Incomplete << 2;
    // Stopping at image2 + 65535 leaves image 2 exactly one byte short, so the check must require
    // the full 65536 bytes.
    QTest::newRow("cut one byte short of image 2") << three.left(image2 + 65535) << "QX0089" << O::Incomplete << 2;
}

void TstFirmwareContainer::locatesTheImageForThePartNumber()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, part);
    QFETCH(FirmwareImage::Outcome, outcome);
    QFETCH(int, number);

    // QBuffer reads the test's own QByteArray, and the buffer's position afterwards shows where
    // the reader left the device.
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const FirmwareImage image = LocateFirmwareImage(buffer, part);
    QCOMPARE(image.outcome, outcome);
    // A file rejected as not a container carries no image number to check.
    if (outcome == FirmwareImage::Outcome::NotAContainer)
        return;
    QCOMPARE(image.number, number);
    // Only a found image leaves the device positioned, so any other outcome stops before the
    // content check.
    if (outcome != FirmwareImage::Outcome::Found)
        return;
    // The device stands on the image's first byte.
    QCOMPARE(buffer.read(128), threeImages().at(number - 1).left(128));
}

void TstFirmwareContainer::indexNamesTheImageAndItsVersion_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("version");
    QTest::newRow("a version") << QByteArray("=QX0077 v2.11#01=QX0089 v1.13#02@") << "QX0089 v1.13" << "1.13";
    // Runs of spaces collapse and the trailing space is dropped in the label, while the version is
    // taken after an uppercase V as well as a lowercase one.
    QTest::newRow("a version among other words") << QByteArray("=QX0089  V1.14 2026-03 #02@") << "QX0089 V1.14 2026-03"
                                                 << "1.14";
    // An index entry without a v-number gives an empty version, not a failure.
    QTest::newRow("no version") << QByteArray("=QX0089 rev B#02@") << "QX0089 rev B" << "";
    QTest::newRow("the part number alone") << QByteArray("=QX0089#02@") << "QX0089" << "";
}

void TstFirmwareContainer::indexNamesTheImageAndItsVersion()
{
    QFETCH(QByteArray, index);
    QFETCH(QString, label);
    QFETCH(QString, version);
    QByteArray file = firmwareContainer(index, threeImages());
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const FirmwareImage image = LocateFirmwareImage(buffer, QStringLiteral("QX0089"));
    QCOMPARE(image.outcome, FirmwareImage::Outcome::Found);
    QCOMPARE(image.label, label);
    QCOMPARE(image.version, version);
}

void TstFirmwareContainer::partNumberFollowsTheBrixEditionRule_data()
{
    QTest::addColumn<QString>("firmwareText");
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("part");
    QTest::newRow("standard") << "QX0089 v1.12" << 0 << "QX0089";
    // The rule applies only to part QX0063 in edition 1, which maps it to the QX0070 image; the
    // neighbouring rows show that other parts and edition 0 keep their own number.
    QTest::newRow("QX0063 in the Brix edition") << "QX0063 v1.00" << 1 << "QX0070";
    QTest::newRow("QX0063 in the standard edition") << "QX0063 v1.00" << 0 << "QX0063";
    QTest::newRow("other part in the Brix edition") << "QX0077 v2.10" << 1 << "QX0077";
    // A reply of "-99" instead of firmware text yields an empty part number.
    QTest::newRow("no firmware text") << "-99" << 0 << "";
}

void TstFirmwareContainer::partNumberFollowsTheBrixEditionRule()
{
    QFETCH(QString, firmwareText);
    QFETCH(int, edition);
    QFETCH(QString, part);
    QCOMPARE(FirmwarePartNumber(firmwareText, edition), part);
}

void TstFirmwareContainer::blockCommandIsTheDocumentedBytes()
{
    QByteArray data(128, '\0');
    for (int i = 0; i < 128; ++i)
        data[i] = char(255 - i);
    const QByteArray first = FirmwareBlockCommand(0, data);
    QCOMPARE(first.size(), 136);
    // The header is 'P', byte 18, the block number as five zero-padded ASCII digits, and a comma,
    // so 8 header bytes plus 128 data bytes give 136.
    QCOMPARE(first.left(8), QByteArray("\x50\x12\x30\x30\x30\x30\x30\x2c", 8));
    QCOMPARE(first.mid(8), data);
    // Block 511 becomes "00511", the highest block of a 65536-byte image sent in 128-byte pieces.
    QCOMPARE(FirmwareBlockCommand(511, data).left(8), QByteArray("\x50\x12\x30\x30\x35\x31\x31\x2c", 8));
}

void TstFirmwareContainer::leadingNumberOfABlockReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("hasNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("accepted") << "0" << true << 0.0;
    QTest::newRow("verify error") << "10" << true << 10.0;
    // Whitespace before the number is skipped, and text after it is ignored, as the next row
    // shows.
    QTest::newRow("leading blank") << " 11" << true << 11.0;
    QTest::newRow("number and text") << "0 ok" << true << 0.0;
    QTest::newRow("time-out") << "-99" << true << -99.0;
    // Single-character replies such as "?" and "!" carry no number, so the caller must tell them
    // apart from numeric replies itself.
    QTest::newRow("not recognised") << "?" << false << 0.0;
    QTest::newRow("done") << "!" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void TstFirmwareContainer::leadingNumberOfABlockReply()
{
    QFETCH(QString, reply);
    QFETCH(bool, hasNumber);
    QFETCH(double, value);
    const auto number = LeadingNumber(reply);
    QCOMPARE(number.has_value(), hasNumber);
    if (hasNumber)
        QCOMPARE(*number, value);
}

QTEST_GUILESS_MAIN(TstFirmwareContainer)
#include "tst_firmwarecontainer.moc"
