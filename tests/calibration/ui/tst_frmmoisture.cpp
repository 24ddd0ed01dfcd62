// The moisture calculator as a user drives it, opened from the moisture calibration window:
// 25.0, the "X >" and "X =" messages before any division, a negative result with its sign and
// a warning, an empty box, the result cleared after a refused entry, a decimal comma,
// and the picture of the four steps drawn across the top. Not covered: the picture's details.

#include "CalibrationFixture.h"
#include "PagesFixture.h"
#include "calibration/ui/FrmCalM.h"
#include "link/NumberRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

class TestFrmMoisture : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void calculates_data();
    void calculates();
    void refusedEntryClearsTheResult();

private:
    void enter(const QString& x, const QString& y, const QString& z);
    // Looks the label up by object name on every call; findChild returns null when no child has
    // that name, so the calculator must have a label called LblMoisture.
    QString result() const { return calculator_->findChild<QLabel*>(QStringLiteral("LblMoisture"))->text(); }

    // Replaced in each init; assigning a new scope destroys the previous one only after the new
    // one has been built.
    std::unique_ptr<VirtualClockScope> clock_;
    // A fresh folder for each test, so no test sees a store file left by another; QTemporaryDir
    // removes it with its contents when destroyed.
    std::unique_ptr<QTemporaryDir> dir_;
    Link link_;
    KeyTexts texts_;
    RecordingMessages messages_;
    std::unique_ptr<FrmCalM> window_;
    // Not owned: it points at a child of window_ and is valid only while window_ lives, because
    // the calculator is destroyed with its calibration window.
    QWidget* calculator_ = nullptr;
};

// Runs before every test slot and every data row. It builds a calibration window with no sensor
// over a store in a new temporary folder, opens the calculator with its button, and checks the
// title, the picture's size, a white pixel at (5, 5) and at least one pure red pixel.
void TestFrmMoisture::init()
{
    // The test object lives through all the slots, so messages from an earlier row would otherwise
    // still be here for calculates to compare.
    messages_.shown.clear();
    clock_ = std::make_unique<VirtualClockScope>();
    dir_ = std::make_unique<QTemporaryDir>();
    FrmCalM::Setup setup;
    setup.noSensor = true;
    setup.storePath = dir_->filePath(QStringLiteral("calibdb.mdb"));
    window_ = std::make_unique<FrmCalM>(link_, texts_, messages_, setup);
    // The button below is only clicked once open has succeeded; a failing QVERIFY returns from
    // init, and the slot then counts as failed.
    QVERIFY(window_->open());
    QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("CmdMoistureCalc")), Qt::LeftButton);
    calculator_ = window_->findChild<QWidget*>(QStringLiteral("FrmMoisture"));
    QVERIFY(calculator_);
    // The picture is grabbed below, so the calculator must be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(calculator_));
    QCOMPARE(calculator_->windowTitle(), QStringLiteral("Dunmere - LangMoisture LangCalculator"));
    QWidget* picture = calculator_->findChild<QWidget*>(QStringLiteral("PictureWeighing"));
    QVERIFY(picture);
    QCOMPARE(picture->size(), QSize(628, 159));
    const QImage image = picture->grab().toImage();
    QVERIFY(image.pixelColor(5, 5) == QColor(Qt::white));
    bool red = false;
    // Both loop conditions test red, so the scan stops at the first pure red pixel.
    for (int x = 0; x < image.width() && !red; ++x)
        for (int y = 0; y < image.height() && !red; ++y)
            red = image.pixelColor(x, y) == QColor(Qt::red);
    QVERIFY2(red, "the red arrows at the scales' displays");
}

void TestFrmMoisture::cleanup()
{
    window_.reset();
    // Undoes a row that turned the decimal comma on, so later rows and tests start with a decimal
    // point.
    SetDecimalComma(false);
}

// The three boxes are filled in the order TextA, TextB, TextC. Each is cleared and then typed into
// key by key, as a user would type, and then Calculate is clicked.
void TestFrmMoisture::enter(const QString& x, const QString& y, const QString& z)
{
    for (auto [name, text] : {std::pair{"TextA", x}, std::pair{"TextB", y}, std::pair{"TextC", z}}) {
        auto* box = calculator_->findChild<QLineEdit*>(QString::fromLatin1(name));
        box->clear();
        QTest::keyClicks(box, text);
    }
    QTest::mouseClick(calculator_->findChild<QPushButton*>(QStringLiteral("CmdCalculate")), Qt::LeftButton);
}

void TestFrmMoisture::calculates_data()
{
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QStringList>("weights");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    // The expected results fit (Y − Z) / (Z − X) × 100: for 10, 20 and 18 that is 2 / 8 × 100 =
    // 25.0; for 10, 18 and 19 it is −1 / 9 × 100 = −11.1; and with commas, 0,25 / 0,75 × 100 =
    // 33,3.
    QTest::newRow("25.0") << false << QStringList{"10", "20", "18"} << "25.0" << "";
    QTest::newRow("Y equal to X") << false << QStringList{"10", "10", "12"} << "" << "LangError: X = Y";
    QTest::newRow("Y below X") << false << QStringList{"10", "9", "12"} << "" << "LangError: X > Y";
    QTest::newRow("Z equal to X: no division") << false << QStringList{"10", "20", "10"} << "" << "LangError: X = Z";
    QTest::newRow("Z below X") << false << QStringList{"10", "20", "9"} << "" << "LangError: X > Z";
    QTest::newRow("dried heavier than wet: negative, with a word") << false << QStringList{"10", "18", "19"} << "-11.1"
                                                                   << "CalDriedHeavierThanWet";
    QTest::newRow("empty X") << false << QStringList{"", "20", "18"} << "" << "LangInvalid X";
    QTest::newRow("not a number in Z") << false << QStringList{"10", "20", "z"} << "" << "LangInvalid Z";
    QTest::newRow("decimal comma") << true << QStringList{"0,5", "1,5", "1,25"} << "33,3" << "";
}

void TestFrmMoisture::calculates()
{
    QFETCH(bool, comma);
    QFETCH(QStringList, weights);
    QFETCH(QString, result);
    QFETCH(QString, message);
    SetDecimalComma(comma);
    enter(weights[0], weights[1], weights[2]);
    QCOMPARE(this->result(), result);
    // A null QString and "" compare equal, so an empty message column passes when nothing has been
    // shown.
    QCOMPARE(messages_.shown.isEmpty() ? QString() : messages_.shown.last(), message);
}

void TestFrmMoisture::refusedEntryClearsTheResult()
{
    // A good entry first, so there is a result for the refused entry to clear.
    enter("10", "20", "18");
    QCOMPARE(result(), QStringLiteral("25.0"));
    enter("10", "9", "18");
    QCOMPARE(messages_.shown.last(), QStringLiteral("LangError: X > Y"));
    QCOMPARE(result(), QString());
    // The calculator goes with its calibration window.
    QPointer<QWidget> calculator = calculator_;
    window_.reset();
    QVERIFY(!calculator);
}

QTEST_MAIN(TestFrmMoisture)
#include "tst_frmmoisture.moc"
