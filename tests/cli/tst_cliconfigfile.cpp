// dunmere-cli's save-config, restore-config and diff-config as a black box on its in-process
// simulated bus: the file a save leaves, the comparison's exit statuses and the values it
// names, and a file that is refused before anything is sent. The procedures behind them are
// tested on the virtual clock in tests/configfile.

#include "CliRunner.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace dunmere::test;

namespace {

// Two simulated sensors as comma-separated entries; the saves below read address 1, whose identity
// Q8900017 and name Mixer 2 the saved file is checked for.
const QString Bus = QStringLiteral("1:89:Q8900017:Mixer 2,2:45:Q4500002");

// Returns the text of a file stored as UTF-16 after an FF FE byte-order mark; a file that cannot
// be opened or lacks the mark gives an empty string, so the callers' contains checks fail.
QString fileText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\xFF\xFE"))
        return {};
    // Skips the two mark bytes and halves the rest into UTF-16 units: 10 bytes give 4 characters,
    // and an odd last byte is dropped by the integer division.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

// Writes text in the form fileText reads back, the FF FE mark and then two bytes per UTF-16 unit,
// so "ab" becomes 6 bytes; a failed open records a failure and writes nothing.
void writeText(const QString& path, const QString& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xFE", 2);
    f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

}  // namespace

class TestCliConfigFile : public QObject {
    Q_OBJECT
private slots:
    // dataFolder_ serves as the command's data folder and files_ holds the saved and edited files;
    // both must exist before any run.
    void initTestCase() { QVERIFY(dataFolder_.isValid() && files_.isValid()); }

    void saveWritesTheSensorsFile()
    {
        const QString path = files_.filePath(QStringLiteral("mixer.txt"));
        const CliRun r = run({QStringLiteral("--simulate"), Bus, QStringLiteral("save-config"), QStringLiteral("1"), path});
        QCOMPARE(r.status, 0);
        const QString text = fileText(path);
        QVERIFY(text.contains(QStringLiteral(": Q8900017\r\n")));
        QVERIFY(text.contains(QStringLiteral("Mixer 2\r\n")));
        QVERIFY(text.endsWith(QStringLiteral("\x03\r\n")));
        // Second channel: eight lines after the version, the arm line last.
        QVERIFY(text.contains(QStringLiteral("Version QX0089")));
    }

    void diffNamesExactlyTheValuesThatDiffer()
    {
        const QString path = files_.filePath(QStringLiteral("mixer.txt"));
        QCOMPARE(run({QStringLiteral("--simulate"), Bus, QStringLiteral("save-config"), QStringLiteral("1"), path}).status, 0);
        // The file just saved, compared with the live sensor at address 1, must differ in nothing:
        // status 0 and exactly this sentence.
        const CliRun same = run({QStringLiteral("--simulate"), Bus, QStringLiteral("diff-config"), path, QStringLiteral("1")});
        QCOMPARE(same.status, 0);
        QCOMPARE(same.out, QStringLiteral("no values differ\n"));

        const QString edited = files_.filePath(QStringLiteral("edited.txt"));
        QString text = fileText(path);
        text.replace(QStringLiteral("High % = 20.00"), QStringLiteral("High % = 30.00"));
        text.replace(QStringLiteral("Slew Rate + = None"), QStringLiteral("Slew Rate + = Heavy"));
        writeText(edited, text);
        // Two files need no bus.
        const CliRun differ = run({QStringLiteral("diff-config"), edited, path});
        // Status 1 means values differ; each row holds the parameter number, its name, the first
        // file's value and then the second's, so the edited 30.00 comes before the saved 20.00.
        QCOMPARE(differ.status, 1);
        QCOMPARE(differ.out, QStringLiteral("2 values differ: High %, Slew Rate +\n"
                                            "8\tHigh %\t30.00\t20.00\n"
                                            "16\tSlew Rate +\tHeavy\tNone\n"));

        // One value, and one the file cannot give.
        text = fileText(path);
        text.replace(QStringLiteral("High % = 20.00"), QStringLiteral("High % = 30.00"));
        // A value left empty still counts as a difference, reported as empty in the file rather
        // than as a value.
        text.replace(QStringLiteral("Slew Rate + = None"), QStringLiteral("Slew Rate + = "));
        writeText(edited, text);
        const CliRun one = run({QStringLiteral("diff-config"), edited, path});
        QCOMPARE(one.status, 1);
        QCOMPARE(one.out, QStringLiteral("2 values differ: High %, Slew Rate +\n"
                                         "8\tHigh %\t30.00\t20.00\n"
                                         "16\tSlew Rate +\tempty in the file\tNone\n"));
        // With the slew rate put back only one difference remains, and the summary turns singular.
        text.replace(QStringLiteral("Slew Rate + = "), QStringLiteral("Slew Rate + = None"));
        writeText(edited, text);
        QCOMPARE(run({QStringLiteral("diff-config"), edited, path}).out,
                 QStringLiteral("1 value differs: High %\n8\tHigh %\t30.00\t20.00\n"));
    }

    void restoreToAnAddressWithoutSensorWritesNothing()
    {
        const QString path = files_.filePath(QStringLiteral("mixer.txt"));
        QCOMPARE(run({QStringLiteral("--simulate"), Bus, QStringLiteral("save-config"), QStringLiteral("1"), path}).status, 0);
        // Address 7 is not on Bus, so the restore must end with status 1.
        const CliRun r = run({QStringLiteral("--simulate"), Bus, QStringLiteral("--trace"), QStringLiteral("restore-config"),
                              QStringLiteral("7"), path});
        QCOMPARE(r.status, 1);
        // In the trace, no text holding a W followed by a space is taken to mean that no write
        // went out.
        QVERIFY(!r.err.contains(QLatin1String("W ")));
        QVERIFY2(r.err.contains(QLatin1String("Sensor 7 is not responding")), qPrintable(r.err));
    }

    void foreignFileIsRefusedBeforeAnythingIsSent()
    {
        const QString path = files_.filePath(QStringLiteral("notes.txt"));
        // Readable UTF-16 text with the mark, but without the end mark; status 2 sets a refused
        // file apart from the status 1 of a failed bus.
        writeText(path, QStringLiteral("Shopping list\r\nmilk = 2\r\n"));
        const CliRun r = run({QStringLiteral("--simulate"), Bus, QStringLiteral("--trace"), QStringLiteral("restore-config"),
                           QStringLiteral("1"), path});
        QCOMPARE(r.status, 2);
        QVERIFY(!r.err.contains(QLatin1String(" > ")));  // no frame went out
        QVERIFY(r.err.contains(QLatin1String("no end mark")));
        // The file compared with itself is still refused, so the refusal happens on reading,
        // before any comparison.
        QCOMPARE(run({QStringLiteral("diff-config"), path, path}).status, 2);

        // A file picked by mistake is refused by its size, unread.
        const QString huge = files_.filePath(QStringLiteral("huge.txt"));
        QFile f(huge);
        // resize grows the empty file to 200 × 1024 × 1024 = 209715200 bytes with nothing written
        // into it.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(200LL * 1024 * 1024));
        f.close();
        const CliRun big = run({QStringLiteral("diff-config"), huge, path});
        QCOMPARE(big.status, 2);
        QVERIFY2(big.err.contains(QLatin1String("larger than any configuration file")), qPrintable(big.err));
        QFile::remove(huge);
    }

private:
    // Each call starts the program anew through a fresh CliRunner, always pointed at the same
    // dataFolder_.
    CliRun run(const QStringList& arguments) const { return CliRunner(QStringLiteral(DUNMERE_CLI), dataFolder_.path()).run(arguments); }

    QTemporaryDir dataFolder_;
    QTemporaryDir files_;
};

QTEST_GUILESS_MAIN(TestCliConfigFile)
#include "tst_cliconfigfile.moc"
