/*
 * Lets the user move a seed point from the sensor's present Brix coefficients to new ones, and
 * write the new ones. The constructor fills both frames from the Values it copies. Editing the
 * seed entry revalidates it and enables or disables the buttons. Calculate parses both coefficient
 * sets, runs SeedPointCalc and shows the new seed point. Write asks the user and emits
 * writeConfirmed with the stored texts, then closes.
 */
#include "FrmSeedPointCalc.h"

#include "CalibrationWindow.h"
#include "FrmStartingPoint.h"
#include "PointGrid.h"
#include "calibration/BrixPoints.h"
#include "calibration/CalibrationNumbers.h"
#include "calibration/SeedPoint.h"
#include "link/Messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dunmere {

namespace {

// 6390 x 3420 twips at 15 twips to a pixel.
constexpr QSize WindowSize(426, 228);

// Routes a new label with the given text through Named with its object name, so each label is made
// in one call.
QLabel* namedLabel(const QString& name, const QString& text = {}) { return Named(new QLabel(text), name); }

}  // namespace

// The parent Brix window plus Qt::Dialog and WindowModal makes this a dialog that blocks input to
// the Brix window only.
FrmSeedPointCalc::FrmSeedPointCalc(const TextSource& texts, Messages& messages, const Values& values, QWidget* brixWindow)
    : QWidget(brixWindow, Qt::Dialog), texts_(texts), messages_(messages), values_(values)
{
    setObjectName(QStringLiteral("FrmSeedPointCalc"));
    setWindowModality(Qt::WindowModal);
    auto t = [&texts](const char* key) { return texts.text(QString::fromLatin1(key)); };
    setWindowTitle(t("LangSeedPointCalculator"));
    const char* const letters[] = {"A", "B", "C", "D"};

    auto* layout = new QVBoxLayout(this);
    auto* frames = new QHBoxLayout;
    auto* existing = new QGroupBox(t("LangExistingSettings"));
    existing->setObjectName(QStringLiteral("FrameExistingCoeffs"));
    auto* e = new QGridLayout(existing);
    e->addWidget(namedLabel(QStringLiteral("LblCurrentSeedpoint"), t("LangCurrentSeedPoint")), 0, 0, 1, 2);
    TextCurrentSeedPoint = new QLineEdit(QStringLiteral("80.0"));
    TextCurrentSeedPoint->setObjectName(QStringLiteral("TextCurrentSeedPoint"));
    // The textChanged connection is made later, so setting this default does not run seedChanged.
    // Until the user edits the entry, both buttons keep their initial enabled states.
    TextCurrentSeedPoint->setText(WithSystemSeparator(QStringLiteral("80.0")));
    e->addWidget(TextCurrentSeedPoint, 1, 0, 1, 2);
    e->addWidget(namedLabel(QStringLiteral("LblExistingCoeffs"), t("LangExistingCoefficients")), 2, 0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        e->addWidget(new QLabel(QString::fromLatin1(letters[i]) + QStringLiteral(" =")), 3 + i, 0);
        e->addWidget(namedLabel(QStringLiteral("LblExistingCoeff") + QString::fromLatin1(letters[i]), values.existing[size_t(i)]),
                     3 + i, 1);
    }
    frames->addWidget(existing);

    auto* fresh = new QGroupBox(t("LangNewSettings"));
    fresh->setObjectName(QStringLiteral("FrameNewCoeffs"));
    auto* n = new QGridLayout(fresh);
    n->addWidget(namedLabel(QStringLiteral("LblNewSeedpoint_1"), t("LangNewSeedPoint")), 0, 0);
    newSeedPoint_ = namedLabel(QStringLiteral("LblNewSeedpoint_0"));
    newSeedPoint_->setFrameShape(QFrame::Panel);
    newSeedPoint_->setFrameShadow(QFrame::Sunken);
    n->addWidget(newSeedPoint_, 1, 0, 1, 2);
    n->addWidget(namedLabel(QStringLiteral("LblNewCoeffs"), t("LangNewCoefficients")), 2, 0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // A coefficient that does not parse shows as an empty label. One that does is rounded to 4
        // decimals, e.g. 1.234567 shows as 1.2346.
        const double value = CalibrationValue(values.fresh[size_t(i)], &ok);
        n->addWidget(new QLabel(QString::fromLatin1(letters[i]) + QStringLiteral(" =")), 3 + i, 0);
        newCoeffs_[size_t(i)] = namedLabel(QStringLiteral("LblNewCoeff") + QString::fromLatin1(letters[i]),
                                           ok ? FormatFixed(value, 4) : QString());
        n->addWidget(newCoeffs_[size_t(i)], 3 + i, 1);
    }
    frames->addWidget(fresh);
    layout->addLayout(frames);

    auto* buttons = new QHBoxLayout;
    BtnSeedPointCalc = new QPushButton(t("LangCalculate") + u' ' + t("LangNewSeedPoint"));
    BtnSeedPointCalc->setObjectName(QStringLiteral("BtnSeedPointCalc"));
    auto* cancel = new QPushButton(t("LangCancelExit"));
    cancel->setObjectName(QStringLiteral("BtnCancelExit"));
    Write_Button = new QPushButton(t("LangWrite") + u' ' + t("LangNewCoefficients"));
    Write_Button->setObjectName(QStringLiteral("Write_Button"));
    // This is the same no-sensor rule that seedChanged applies, so the Write button starts in the
    // state an acceptable seed would give.
    Write_Button->setEnabled(!values.noSensor);
    buttons->addWidget(BtnSeedPointCalc);
    buttons->addWidget(cancel);
    buttons->addWidget(Write_Button);
    layout->addLayout(buttons);

    connect(TextCurrentSeedPoint, &QLineEdit::textChanged, this, &FrmSeedPointCalc::seedChanged);
    connect(BtnSeedPointCalc, &QPushButton::clicked, this, &FrmSeedPointCalc::calculate);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(Write_Button, &QPushButton::clicked, this, &FrmSeedPointCalc::onWrite);
    // expandedTo keeps the window at least the size its contents need when translated texts are
    // longer than the fixed size allows.
    resize(WindowSize.expandedTo(sizeHint()));
    // Placement comes after sizing because PlaceOverBrixWindow offsets by this window's own width
    // and height.
    PlaceOverBrixWindow(*this, *brixWindow);
}

void FrmSeedPointCalc::seedChanged()
{
    // The plain value decides, whichever separator was typed: the calculation rewrites it.
    const bool ok = SeedPointAcceptable(WithSystemSeparator(TextCurrentSeedPoint->text()));
    SetTextColour(TextCurrentSeedPoint, ok ? palette().color(QPalette::Text) : QColor(Qt::red));
    BtnSeedPointCalc->setEnabled(ok);
    Write_Button->setEnabled(ok && !values_.noSensor);
}

void FrmSeedPointCalc::calculate()
{
    // The new set is read back from the labels, so the calculation uses the 4-decimal rounded
    // values, while onWrite sends the unrounded texts. A set that fails to parse is replaced by
    // default coefficients only for the call, and that result is then blanked below.
    const auto existing = CoefficientsFromTexts(values_.existing);
    const auto fresh = CoefficientsFromTexts({newCoeffs_[0]->text(), newCoeffs_[1]->text(), newCoeffs_[2]->text(),
                                              newCoeffs_[3]->text()});
    const SeedPointResult r = SeedPointCalc(TextCurrentSeedPoint->text(), existing.value_or(BrixCoefficients{}),
                                            fresh.value_or(BrixCoefficients{}));
    // Comparing first leaves the entry alone when nothing changed. A changed text goes through
    // textChanged to seedChanged, which rechecks the rewritten value.
    if (r.seedText != TextCurrentSeedPoint->text())
        TextCurrentSeedPoint->setText(r.seedText);
    // Without both sets of coefficients there is nothing to move the seed point between.
    newSeedPoint_->setText(r.ok && existing && fresh ? r.newSeedText : QString());
}

void FrmSeedPointCalc::onWrite()
{
    // The coefficients this window shows (at full precision) are what goes to the sensor, not
    // whatever the Brix window holds by the time a tick writes.
    if (messages_.show(WriteSensorQuestion(texts_, values_.sensorName), MessageButtons::OkCancel))
        emit writeConfirmed(values_.fresh);
    // The window closes whether the question was confirmed or cancelled.
    close();
}

}  // namespace dunmere
