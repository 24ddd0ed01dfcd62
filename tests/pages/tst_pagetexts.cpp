// The language texts on the pages' controls, the edition's layout of the coefficient row, and
// the demonstration values. The texts' loading is the language module's and tested there.

#include "PagesFixture.h"

#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

class TstPageTexts : public QObject {
    Q_OBJECT
private slots:
    void composedCaptions_data();
    void composedCaptions();
    void outputRangeLabelsFollowTheEdition();
    void openOutputTestKeepsItsExitCaption();
    void brixEditionLayout();
    void demonstrationValues();
};

// Each row pairs a control with the caption it should carry after applyTexts. The expected
// captions are key names joined by what the pages add between them: a space and a slash in the
// frame's caption, a no-break space (U+00A0) before the "-" suffix. A fixed caption such as "Brix"
// passes through unchanged.
void TstPageTexts::composedCaptions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::newRow("frame with slash") << "FrameInput" << "LangDigital LangInput/LangOutput";
    QTest::newRow("label with suffix") << "LblSlewMinus" << "LangSlew\u00A0-";
    QTest::newRow("fixed text") << "LblBrix" << "Brix";
    // The control indexed 6 carries the text keyed 7, so for this label the control's index and
    // the key's number differ by one.
    QTest::newRow("status label") << "LblStatus_6" << "LangStatus7";
    QTest::newRow("indexed button") << "CmdLogOut_1" << "LangLogOut";
    QTest::newRow("check box") << "chkDisableCalib" << "LangDisableCalibrationPage";
}

void TstPageTexts::composedCaptions()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    // Each test builds its own fixture, so an edition or an open output test set in one test does
    // not carry into another.
    PagesFixture f;
    f.core.applyTexts();
    QCOMPARE(f.model().text(control), caption);
}

// The first applyTexts gives the "%" unit. After setEditionType(1), applyTexts is called again
// before both range labels are checked for the Brix unit.
void TstPageTexts::outputRangeLabelsFollowTheEdition()
{
    PagesFixture f;
    f.core.applyTexts();
    QCOMPARE(f.model().text(QStringLiteral("LblOutHigh")), QStringLiteral("LangHigh %"));
    f.core.setEditionType(1);
    f.core.applyTexts();
    QCOMPARE(f.model().text(QStringLiteral("LblOutHigh")), QStringLiteral("LangHigh Brix"));
    QCOMPARE(f.model().text(QStringLiteral("LblOutLow")), QStringLiteral("LangLow Brix"));
}

void TstPageTexts::openOutputTestKeepsItsExitCaption()
{
    PagesFixture f;
    f.core.applyTexts();
    // The button is enabled before the click. The check is that applying the texts again while the
    // output test is open leaves "LangExit" on the button rather than its usual caption.
    f.model().setEnabled(QStringLiteral("CmdOutputTest"), true);
    f.core.buttonClicked(QStringLiteral("CmdOutputTest"));
    f.core.applyTexts();
    QCOMPARE(f.model().text(QStringLiteral("CmdOutputTest")), QStringLiteral("LangExit"));
}

// No applyTexts here: the edition change alone hides the moisture coefficient boxes and their
// labels, shows the Brix box and retitles two labels.
void TstPageTexts::brixEditionLayout()
{
    PagesFixture f;
    f.core.setEditionType(1);
    for (const char* name : {"TextMA", "TextMB", "TextMC", "TextMSSD", "LblM", "QuiLabel1"})
        QVERIFY2(!f.model().visible(QString::fromLatin1(name)), name);
    QVERIFY(f.model().visible(QStringLiteral("TextBrixA")));
    QCOMPARE(f.model().text(QStringLiteral("LblSSDCal")), QStringLiteral("D"));
    QCOMPARE(f.model().text(QStringLiteral("LblValidMoisture")), QStringLiteral("Brix"));
}

// B and Brix D are shown with four decimals and C with one. The output variable list holds six
// items with the first chosen, and both the configuration write and the output test stay disabled.
void TstPageTexts::demonstrationValues()
{
    PagesFixture f;
    f.core.applyTexts();
    f.core.showDemonstrationValues();
    QCOMPARE(f.model().text(QStringLiteral("TextMB")), QStringLiteral("0.2857"));
    QCOMPARE(f.model().text(QStringLiteral("TextMC")), QStringLiteral("-4.0"));
    QCOMPARE(f.model().text(QStringLiteral("TextBrixD")), QStringLiteral("-2.5000"));
    QCOMPARE(f.model().text(QStringLiteral("LblChecksum")), QStringLiteral("abc123"));
    QCOMPARE(f.model().index(QStringLiteral("ListOPVar1")), 0);
    QCOMPARE(f.model().itemCount(QStringLiteral("ListOPVar1")), 6);
    QVERIFY(!f.model().enabled(QStringLiteral("CmdConfigWrite")));
    QVERIFY(!f.model().enabled(QStringLiteral("CmdOutputTest")));
}

QTEST_GUILESS_MAIN(TstPageTexts)
#include "tst_pagetexts.moc"
