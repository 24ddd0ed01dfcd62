// The Brix calibration window itself: its frames and controls, opening and leaving. The
// sensor's side (the tick, the sensor list, the write), the fit and its graph, and the point
// grid with the record it shows each have a file of their own (FrmCalBrixSensor,
// FrmCalBrixFit, FrmCalBrixGrid).

#include "FrmCalBrix.h"

#include "BrixGraphWidget.h"
#include "FrmSeedPointCalc.h"
#include "FrmStartingPoint.h"
#include "PointGrid.h"
#include "calibration/BrixPoints.h"
#include "link/Link.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace dunmere {

namespace {

// The interval of the base window's tick timer.
constexpr int TickMs = 2000;
// Twenty rows on two pages: row i sits at page i / 10, line i % 10.
constexpr int RowsPerPage = 10;
// 12025 x 8160 twips at 15 twips to a pixel.
constexpr QSize WindowSize(802, 544);
// The present curve's colour, used here for its legend entry.
const QColor DarkBlue(0, 0, 192);

}  // namespace

FrmCalBrix::FrmCalBrix(Link& link, const TextSource& texts, Messages& messages, CalibrationWindowSetup setup, QWidget* parent)
    : CalibrationWindow(TickMs, parent), link_(link), texts_(texts), messages_(messages), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("FrmCalBrix"));
    // Created before build, because the frame adds its list, pages and buttons. The three
    // callbacks collect the grid into a record, load a record into the grid and enable or disable
    // the controls.
    stored_ = new StoredCalibrations(CalibrationKind::Brix, link_, texts_, messages_,
                                     {[this](CalibrationRecord& r) { collectRecord(r); },
                                      [this](const CalibrationRecord& r) { loadRecord(r); },
                                      [this](bool enabled) { setControlsEnabled(enabled); }},
                                     this);
    stored_->setReport({setup_.fileDialogs, setup_.reportFolder, setup_.programText, setup_.language});
    connect(stored_, &StoredCalibrations::listFilled, this, &FrmCalBrix::listFilled);
    connect(stored_, &StoredCalibrations::recordShown, this, &FrmCalBrix::recordShown);
    // A new record starts the curve again from the default coefficients and redraws it.
    connect(stored_, &StoredCalibrations::created, this, [this] {
        current_ = DefaultBrixStart();
        drawCurves(current_);
    });
    // On deletion only the read-only probe columns are cleared here.
    connect(stored_, &StoredCalibrations::deleted, this, [this] {
        for (GridRow& r : rows_) {
            r.probe->clear();
            r.newProbe->clear();
        }
    });
    // applyTexts finds labels by object name and uses the members build sets, so build must come
    // first.
    build();
    applyTexts();
    resize(WindowSize);
}

// ---- building

void FrmCalBrix::build()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The calibration frame and the right-hand column share the width 11 to 9.
    layout->addWidget(buildCalibrationFrame(), 11);
    auto* right = new QVBoxLayout;
    right->addWidget(buildSensorFrame());
    right->addWidget(buildGraph(), 1);
    layout->addLayout(right, 9);
}

QWidget* FrmCalBrix::buildCalibrationFrame()
{
    auto* frame = Named(new QGroupBox, QStringLiteral("FrameCalibration"));
    auto* v = new QVBoxLayout(frame);
    stored_->addListTo(*v);

    for (int page = 0; page < 2; ++page) {
        auto* box = Named(new QGroupBox, Indexed("FrameCal", page));
        auto* g = new QGridLayout(box);
        g->setVerticalSpacing(1);
        g->setHorizontalSpacing(3);
        g->setAlignment(Qt::AlignTop);
        // Column heads take columns 1 to 5; column 0 holds the row numbers and column 6 the
        // residual head.
        const char* const heads[] = {"LblPointsNote", "LblPointsUS", "LblPointsLab", "LblPointsProbe", "LblPointsNewProbe"};
        for (int c = 0; c < 5; ++c) {
            auto* head = Named(new QLabel, QString::fromLatin1(heads[c]));
            head->setWordWrap(true);
            // Three words in a narrow column ("Current Probe Brix") take three lines.
            head->setMinimumHeight(3 * head->fontMetrics().lineSpacing());
            g->addWidget(head, 0, c + 1, Qt::AlignBottom);
        }
        g->addWidget(Named(new QLabel(QStringLiteral("±")), QStringLiteral("LblPointsResidual")), 0, 6, Qt::AlignBottom);
        for (int k = 0; k < RowsPerPage; ++k) {
            const int i = page * RowsPerPage + k;
            GridRow& r = rows_[size_t(i)];
            g->addWidget(new QLabel(QString::number(i + 1)), k + 1, 0);
            // Fills the PointRow part of this GridRow; the probe boxes are added below.
            static_cast<PointRow&>(r) = MakePointRow(i, 50);
            r.probe = Named(new QLineEdit, Indexed("ProbeBrix", i));
            r.newProbe = Named(new QLineEdit, Indexed("NewProbeBrix", i));
            for (QLineEdit* shown : {r.probe, r.newProbe}) {
                shown->setReadOnly(true);
                // Display-only: not editable, and tabbing skips them.
                shown->setFocusPolicy(Qt::NoFocus);
            }
            // Columns 1 to 7: note, unscaled, lab, present probe, new probe, residual, tick.
            const std::array<QWidget*, 7> cells{r.date, r.unscaled, r.lab, r.probe, r.newProbe, r.residual, r.include};
            for (int c = 0; c < 7; ++c)
                g->addWidget(cells[size_t(c)], k + 1, c + 1);
            for (QLineEdit* box : {r.date, r.unscaled, r.lab})
                box->installEventFilter(this);
            // i is captured by value, so each handler reports its own row.
            connect(r.unscaled, &QLineEdit::textEdited, this, [this, i] { unscaledEdited(i, false); });
            connect(r.lab, &QLineEdit::textEdited, this, [this, i] { labEdited(i, false); });
            connect(r.include, &QCheckBox::clicked, this, [this, i] { tickClicked(i); });
        }
        for (int c = 1; c <= 5; ++c)
            g->setColumnStretch(c, c == 1 ? 3 : 2);
        FrameCal[size_t(page)] = box;
        v->addWidget(box);
    }
    // The pages are passed on only once both exist.
    stored_->setPages(FrameCal[0], FrameCal[1]);
    v->addStretch(1);

    auto* coefficients = new QGridLayout;
    const char* const names[] = {"lblCalA", "lblCalB", "lblCalC", "lblCalcD"};
    const char* const letters[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        coefficients->addWidget(new QLabel(QString::fromLatin1(letters[i])), 0, 2 * i, Qt::AlignRight);
        auto* box = Named(new QLineEdit, QString::fromLatin1(names[i]));
        box->setReadOnly(true);
        box->setMaxLength(255);
        box->installEventFilter(this);
        // textChanged, unlike textEdited, also fires on setText, so coefficients loaded from a
        // record are noticed as well.
        connect(box, &QLineEdit::textChanged, this, &FrmCalBrix::coefficientBoxChanged);
        coefficients->addWidget(box, 0, 2 * i + 1);
        coefficientBoxes_[size_t(i)] = box;
    }
    v->addLayout(coefficients);

    auto* fit = new QHBoxLayout;
    fit->addWidget(Named(new QLabel, QStringLiteral("LblError")));
    LblErrorValue = Named(new QLabel, QStringLiteral("LblErrorValue"));
    LblErrorValue->setFrameShape(QFrame::Panel);
    LblErrorValue->setFrameShadow(QFrame::Sunken);
    LblErrorValue->setMinimumWidth(64);
    fit->addWidget(LblErrorValue);
    fit->addStretch(1);
    BtnBestFit = Named(new QPushButton, QStringLiteral("BtnBestFit"));
    fit->addWidget(BtnBestFit);
    LblCalProgress = Named(new QLabel, QStringLiteral("LblCalProgress"));
    // The progress label and bar start hidden.
    LblCalProgress->hide();
    fit->addWidget(LblCalProgress);
    PgsBrCaltime = Named(new QProgressBar, QStringLiteral("PgsBrCaltime"));
    PgsBrCaltime->setRange(0, 100);
    PgsBrCaltime->setMaximumWidth(120);
    PgsBrCaltime->hide();
    fit->addWidget(PgsBrCaltime);
    v->addLayout(fit);

    auto* bottom = new QHBoxLayout;
    CmdMoistureCalc = Named(new QPushButton, QStringLiteral("CmdMoistureCalc"));
    // The new and save buttons belong to the stored-calibrations part but sit on this row.
    bottom->addWidget(stored_->CmdNP);
    bottom->addWidget(stored_->CmdSave);
    bottom->addStretch(1);
    bottom->addWidget(CmdMoistureCalc);
    v->addLayout(bottom);

    // Best fit opens the starting-point window; the other button opens the seed-point calculator.
    connect(BtnBestFit, &QPushButton::clicked, this, &FrmCalBrix::openStartingPoint);
    connect(CmdMoistureCalc, &QPushButton::clicked, this, &FrmCalBrix::openSeedPointCalc);
    return frame;
}

QWidget* FrmCalBrix::buildSensorFrame()
{
    FrameSensor = Named(new QGroupBox, QStringLiteral("FrameSensor"));
    auto* g = new QGridLayout(FrameSensor);
    ListSensor = Named(new QComboBox, QStringLiteral("ListSensor"));
    LblAddress = Named(new QLabel, QStringLiteral("LblAddress"));
    g->addWidget(ListSensor, 0, 0, 1, 3);
    g->addWidget(LblAddress, 0, 3);
    g->addWidget(Named(new QLabel, QStringLiteral("LblCurrentCalibration")), 1, 0, 1, 4);
    const char* const names[] = {"LblCurrentA", "LblCurrentB", "LblCurrentC", "LblCurrentSSD"};
    const char* const captions[] = {"A =", "B =", "C =", "D ="};
    for (int i = 0; i < 4; ++i) {
        // Two pairs per row: for D (i = 3) the caption goes to row 3, column 2 and its label to
        // column 3.
        g->addWidget(new QLabel(QString::fromLatin1(captions[i])), 2 + i / 2, 2 * (i % 2));
        presentLabels_[size_t(i)] = Named(new QLabel, QString::fromLatin1(names[i]));
        presentLabels_[size_t(i)]->setMinimumWidth(64);
        g->addWidget(presentLabels_[size_t(i)], 2 + i / 2, 2 * (i % 2) + 1);
    }
    g->addWidget(Named(new QLabel, QStringLiteral("LblFilteredUS")), 4, 0, 1, 2);
    LblFiltUS = Named(new QLabel, QStringLiteral("LblFiltUS"));
    g->addWidget(LblFiltUS, 4, 2, 1, 2);
    // activated fires only on a user's choice, not on setCurrentIndex in FillSensorList.
    connect(ListSensor, &QComboBox::activated, this, &FrmCalBrix::onSensorChosen);
    return FrameSensor;
}

QWidget* FrmCalBrix::buildGraph()
{
    auto* box = new QWidget;
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    // Unscaled 110 at the top down to 0, Brix 50 to 110 along the bottom, each label spread
    // evenly as the grid lines are.
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    // Twelve labels with eleven stretches between them match the graph's eleven divisions; the
    // seven Brix labels below have six.
    for (int u = 110; u >= 0; u -= 10) {
        auto* label = new QLabel(QString::number(u));
        label->setFont(small);
        left->addWidget(label, 0, Qt::AlignRight);
        if (u > 0)
            left->addStretch(1);
    }
    g->addLayout(left, 0, 0);
    PictureCal = new BrixGraphWidget;
    PictureCal->setMinimumSize(240, 180);
    g->addWidget(PictureCal, 0, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    for (int b = 50; b <= 110; b += 10) {
        auto* label = new QLabel(QString::number(b));
        label->setFont(small);
        bottom->addWidget(label);
        if (b < 110)
            bottom->addStretch(1);
    }
    g->addLayout(bottom, 1, 1);
    auto* unscaledTitle = Named(new QLabel, QStringLiteral("LblGraphUS"));
    g->addWidget(unscaledTitle, 0, 2, Qt::AlignTop | Qt::AlignLeft);
    g->addWidget(Named(new QLabel, QStringLiteral("LblGraphBrix")), 2, 1, Qt::AlignHCenter);
    auto* legend = new QHBoxLayout;
    legend->addWidget(LegendLabel("LblDefCal", DarkBlue));
    legend->addWidget(LegendLabel("LblBestFit", Qt::red));
    legend->addStretch(1);
    g->addLayout(legend, 3, 1);
    // Spare room goes to the graph's row and column.
    g->setRowStretch(0, 1);
    g->setColumnStretch(1, 1);
    return box;
}

void FrmCalBrix::applyTexts()
{
    // set reaches every QLabel of that object name, since findChildren returns them all.
    auto t = [this](const char* key) { return texts_.text(QString::fromLatin1(key)); };
    auto set = [this](const char* name, const QString& text) {
        for (QLabel* l : findChildren<QLabel*>(QString::fromLatin1(name)))
            l->setText(text);
    };
    findChild<QGroupBox*>(QStringLiteral("FrameCalibration"))->setTitle(t("LangCalibration"));
    stored_->applyTexts();
    // The page titles are fixed and not translated.
    FrameCal[0]->setTitle(QStringLiteral("1 - 10"));
    FrameCal[1]->setTitle(QStringLiteral("11 - 20"));
    set("LblPointsNote", t("LangNote"));
    set("LblPointsUS", t("LangFiltered") + u' ' + t("LangUnscaled"));
    set("LblPointsLab", t("LangLab") + u' ' + t("LangBrix"));
    set("LblPointsProbe", t("LangCurrent") + u' ' + t("LangProbe") + u' ' + t("LangBrix"));
    set("LblPointsNewProbe", t("LangNew") + u' ' + t("LangProbe") + u' ' + t("LangBrix"));
    set("LblError", QStringLiteral("Average Error:"));
    BtnBestFit->setText(t("LangCalBestFit"));
    LblCalProgress->setText(t("LangSolving"));
    CmdMoistureCalc->setText(t("LangSeedPointCalculator"));
    FrameSensor->setTitle(t("LangSensor"));
    set("LblCurrentCalibration", t("LangCurrentCalibration"));
    set("LblFilteredUS", t("LangFiltered") + u' ' + t("LangUnscaled"));
    set("LblDefCal", QStringLiteral("— ") + t("LangCurrentCalibration"));
    set("LblBestFit", QStringLiteral("— ") + t("LangBestFit"));
    set("LblGraphUS", QStringLiteral("↑ ") + t("LangUnscaled"));
    set("LblGraphBrix", t("LangBrix") + QStringLiteral(" →"));
}

// ---- opening and leaving

bool FrmCalBrix::open()
{
    // A store that cannot be opened leaves the window unshown and its timer stopped.
    if (!stored_->open(setup_.storePath))
        return false;
    // The limits start from their defaults at each opening.
    limits_ = BrixLimits{};
    setWindowTitle(QStringLiteral("Dunmere - ") + texts_.text(QStringLiteral("LangBrix")) + u' '
                   + texts_.text(QStringLiteral("LangCalibration")));
    // An empty sensor list also counts as no sensor, so FillSensorList never sees an empty list.
    state_.noSensor = setup_.noSensor || setup_.sensors.isEmpty();
    if (state_.noSensor) {
        FrameSensor->setEnabled(false);
    } else {
        state_.address = FillSensorList(*ListSensor, *LblAddress, setup_);
    }
    stored_->fillCalList(false);
    // When the coefficient boxes parse, current and working both take them; otherwise current
    // takes the default and working keeps its value.
    if (const auto boxes = CoefficientsFromTexts(coefficientBoxes()))
        current_ = working_ = *boxes;
    else
        current_ = DefaultBrixStart();
    // The tick handles the first read.
    state_.firstReadPending = true;
    // While the program is closing the window stays hidden but is still opened and timed, so its
    // next tick can leave.
    if (!link_.state().ProgramClosing)
        show();
    state_.opened = true;
    updateTimer().start();
    return true;
}

bool FrmCalBrix::closeRequested() { return state_.closeRequested(); }

void FrmCalBrix::closeHelpers()
{
    // Each helper window that exists is closed with this window.
    if (startingPoint_)
        startingPoint_->close();
    if (seedPointCalc_)
        seedPointCalc_->close();
}

// The current record is saved before leaving.
void FrmCalBrix::beforeLeaving() { stored_->saveCurrent(); }

// In no-sensor mode the left signal reports no sensor.
bool FrmCalBrix::sensorKnown() const { return !state_.noSensor; }

}  // namespace dunmere
