#include "FrmCalBrix.h"

#include "BrixGraphWidget.h"
#include "FrmSeedPointCalc.h"
#include "FrmStartingPoint.h"
#include "PointGrid.h"
#include "calibration/BrixCurve.h"
#include "calibration/BrixPoints.h"
#include "calibration/CalibrationNotebook.h"
#include "calibration/CalibrationNumbers.h"
#include "link/Clock.h"
#include "link/Link.h"
#include "link/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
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

constexpr int TickMs = 2000;
constexpr int RowsPerPage = 10;
// 12025 x 8160 twips at 15 twips to a pixel.
constexpr QSize WindowSize(802, 544);
const QColor DarkBlue(0, 0, 192);

bool allZero(const BrixCoefficients& k) { return k == BrixCoefficients{}; }

}  // namespace

FrmCalBrix::FrmCalBrix(Link& link, const TextSource& texts, Messages& messages, CalibrationWindowSetup setup, QWidget* parent)
    : CalibrationWindow(TickMs, parent), link_(link), texts_(texts), messages_(messages), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("FrmCalBrix"));
    stored_ = new StoredCalibrations(CalibrationKind::Brix, link_, texts_, messages_,
                                     {[this](CalibrationRecord& r) { collectRecord(r); },
                                      [this](const CalibrationRecord& r) { loadRecord(r); },
                                      [this](bool enabled) { setControlsEnabled(enabled); }},
                                     this);
    stored_->setReport({setup_.fileDialogs, setup_.reportFolder, setup_.programText, setup_.language});
    connect(stored_, &StoredCalibrations::listFilled, this, &FrmCalBrix::listFilled);
    connect(stored_, &StoredCalibrations::recordShown, this, &FrmCalBrix::recordShown);
    connect(stored_, &StoredCalibrations::created, this, [this] {
        current_ = DefaultBrixStart();
        drawCurves(current_);
    });
    connect(stored_, &StoredCalibrations::deleted, this, [this] {
        for (GridRow& r : rows_) {
            r.probe->clear();
            r.newProbe->clear();
        }
    });
    build();
    applyTexts();
    resize(WindowSize);
}

// ---- building

void FrmCalBrix::build()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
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
            static_cast<PointRow&>(r) = MakePointRow(i, 50);
            r.probe = Named(new QLineEdit, Indexed("ProbeBrix", i));
            r.newProbe = Named(new QLineEdit, Indexed("NewProbeBrix", i));
            for (QLineEdit* shown : {r.probe, r.newProbe}) {
                shown->setReadOnly(true);
                shown->setFocusPolicy(Qt::NoFocus);
            }
            const std::array<QWidget*, 7> cells{r.date, r.unscaled, r.lab, r.probe, r.newProbe, r.residual, r.include};
            for (int c = 0; c < 7; ++c)
                g->addWidget(cells[size_t(c)], k + 1, c + 1);
            for (QLineEdit* box : {r.date, r.unscaled, r.lab})
                box->installEventFilter(this);
            connect(r.unscaled, &QLineEdit::textEdited, this, [this, i] { unscaledEdited(i, false); });
            connect(r.lab, &QLineEdit::textEdited, this, [this, i] { labEdited(i, false); });
            connect(r.include, &QCheckBox::clicked, this, [this, i] { tickClicked(i); });
        }
        for (int c = 1; c <= 5; ++c)
            g->setColumnStretch(c, c == 1 ? 3 : 2);
        FrameCal[size_t(page)] = box;
        v->addWidget(box);
    }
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
    bottom->addWidget(stored_->CmdNP);
    bottom->addWidget(stored_->CmdSave);
    bottom->addStretch(1);
    bottom->addWidget(CmdMoistureCalc);
    v->addLayout(bottom);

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
        g->addWidget(new QLabel(QString::fromLatin1(captions[i])), 2 + i / 2, 2 * (i % 2));
        presentLabels_[size_t(i)] = Named(new QLabel, QString::fromLatin1(names[i]));
        presentLabels_[size_t(i)]->setMinimumWidth(64);
        g->addWidget(presentLabels_[size_t(i)], 2 + i / 2, 2 * (i % 2) + 1);
    }
    g->addWidget(Named(new QLabel, QStringLiteral("LblFilteredUS")), 4, 0, 1, 2);
    LblFiltUS = Named(new QLabel, QStringLiteral("LblFiltUS"));
    g->addWidget(LblFiltUS, 4, 2, 1, 2);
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
    g->setRowStretch(0, 1);
    g->setColumnStretch(1, 1);
    return box;
}

void FrmCalBrix::applyTexts()
{
    auto t = [this](const char* key) { return texts_.text(QString::fromLatin1(key)); };
    auto set = [this](const char* name, const QString& text) {
        for (QLabel* l : findChildren<QLabel*>(QString::fromLatin1(name)))
            l->setText(text);
    };
    findChild<QGroupBox*>(QStringLiteral("FrameCalibration"))->setTitle(t("LangCalibration"));
    stored_->applyTexts();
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
    if (!stored_->open(setup_.storePath))
        return false;
    limits_ = BrixLimits{};
    setWindowTitle(QStringLiteral("Dunmere - ") + texts_.text(QStringLiteral("LangBrix")) + u' '
                   + texts_.text(QStringLiteral("LangCalibration")));
    state_.noSensor = setup_.noSensor || setup_.sensors.isEmpty();
    if (state_.noSensor) {
        FrameSensor->setEnabled(false);
    } else {
        state_.address = FillSensorList(*ListSensor, *LblAddress, setup_);
    }
    stored_->fillCalList(false);
    if (const auto boxes = CoefficientsFromTexts(coefficientBoxes()))
        current_ = working_ = *boxes;
    else
        current_ = DefaultBrixStart();
    state_.firstReadPending = true;
    if (!link_.state().ProgramClosing)
        show();
    state_.opened = true;
    updateTimer().start();
    return true;
}

bool FrmCalBrix::closeRequested() { return state_.closeRequested(); }

void FrmCalBrix::closeHelpers()
{
    if (startingPoint_)
        startingPoint_->close();
    if (seedPointCalc_)
        seedPointCalc_->close();
}

void FrmCalBrix::beforeLeaving() { stored_->saveCurrent(); }

bool FrmCalBrix::sensorKnown() const { return !state_.noSensor; }

// ---- the timer

bool FrmCalBrix::tick()
{
    if (pendingSensorEntry_ >= 0 && !state_.noSensor) {
        const int entry = std::exchange(pendingSensorEntry_, -1);
        state_.sensorChanged(setup_.sensors[entry].address);
        ListSensor->setEnabled(true);
    }
    const BrixTickReport report = state_.tick(link_, texts_, !stored_->firstCalibration());
    applyTick(report);
    // A program that is closing sends nothing more: the window leaves for it to end.
    return report.leave || link_.state().ProgramClosing;
}

void FrmCalBrix::applyTick(const BrixTickReport& report)
{
    if (report.presentLabels) {
        for (size_t i = 0; i < 4; ++i)
            presentLabels_[i]->setText((*report.presentLabels)[i]);
        // The blue curve and the present column follow what the sensor now holds.
        present_ = {};
        if (!report.firstRead) {
            for (int i = 0; i < CalibrationRowCount; ++i)
                fillBrixColumns(i);
        }
    }
    if (report.firstRead)
        firstRead();
    if (report.filteredUnscaled)
        LblFiltUS->setText(*report.filteredUnscaled);
    if (report.write) {
        // A confirmed write shows in the re-read labels; a refused or unconfirmed one is said.
        if (report.write->outcome != CalibrationWriteOutcome::Written && !link_.state().ProgramClosing)
            messages_.show(report.write->message, MessageButtons::Ok);
        setControlsEnabled(true);
    }
    if (report.recompute)
        recompute();
}

void FrmCalBrix::firstRead()
{
    drawCurves(allZero(working_) ? current_ : working_);
    const QString invalid = texts_.text(QStringLiteral("LangInvalid"));
    for (int i = 0; i < CalibrationRowCount; ++i) {
        GridRow& r = rows_[size_t(i)];
        if (HasWrongSeparator(r.unscaled->text())) {
            MarkText(r.unscaled, TextMark::Invalid, invalid);
            r.include->setChecked(false);
            continue;
        }
        fillBrixColumns(i);
    }
}

void FrmCalBrix::fillBrixColumns(int row)
{
    GridRow& r = rows_[size_t(row)];
    const BrixColumns columns = BrixColumnsForRow(r.unscaled->text(), presentLabels(), working_);
    r.probe->setText(columns.present);
    r.newProbe->setText(columns.working);
}

// ---- the fit

CalibrationRows FrmCalBrix::gridRows() const { return RowsOf(rows_); }

void FrmCalBrix::recompute()
{
    const BrixPointSet set = CollectBrixPoints(gridRows(), state_.currentRow);
    const QString invalid = texts_.text(QStringLiteral("LangInvalid"));
    for (int i = 0; i < CalibrationRowCount; ++i) {
        GridRow& r = rows_[size_t(i)];
        const BrixRowVerdict& v = set.verdicts[size_t(i)];
        if (v.unticked)
            r.include->setChecked(false);
        MarkText(r.lab, v.lab, invalid);
        MarkText(r.unscaled, v.unscaled, invalid);
    }
    const CalibrationRows rows = gridRows();
    const CalibrationNotebook book = BrixNotebook(rows, current_);
    for (int i = 0; i < CalibrationRowCount; ++i)
        ShowResidual(rows_[size_t(i)], book.entryForRow(i), i == book.worstRow, texts_.text(QStringLiteral("LangBrix")));
    drawCurves(current_);
    LblErrorValue->setText(ShowBrixError(BrixSquaredError(rows, current_)));
    stored_->saveCurrent();
}

void FrmCalBrix::drawCurves(const BrixCoefficients& given)
{
    if (present_.A == 0) {
        if (const auto labels = CoefficientsFromTexts(presentLabels()))
            present_ = *labels;
    }
    const BrixCoefficients crossing = CoefficientsFromTexts(coefficientBoxes()).value_or(DefaultBrixStart());
    BrixGraph graph;
    if (present_.A != 0)
        graph.present = TraceBrixCurve(present_, present_);
    graph.fresh = TraceBrixCurve(given, crossing);
    // The points as the grid holds them now, the one that stands out against the current set.
    const CalibrationRows rows = gridRows();
    graph.points = CollectBrixPoints(rows, state_.currentRow).points;
    graph.worstRow = BrixNotebook(rows, current_).worstRow;
    PictureCal->show(graph);
}

// ---- the store

void FrmCalBrix::listFilled(bool firstCalibration)
{
    if (firstCalibration) {
        PictureCal->clear();
        BtnBestFit->hide();
        stored_->CmdNP->hide();
        return;
    }
    BtnBestFit->setVisible(!state_.searching);
    stored_->CmdNP->show();
}

void FrmCalBrix::loadRecord(const CalibrationRecord& record)
{
    const std::array<QString, 4> values{record.aValue, record.bValue, record.cValue, record.ssd};
    for (size_t i = 0; i < 4; ++i)
        coefficientBoxes_[i]->setText(values[i]);
    LblErrorValue->setText(record.error);
    for (int i = 0; i < CalibrationRowCount; ++i) {
        ShowRow(rows_[size_t(i)], record.rows[size_t(i)], setup_.calibrationLock);
        fillBrixColumns(i);
    }
    state_.currentRow = -1;
}

void FrmCalBrix::recordShown()
{
    const BrixTexts boxes = coefficientBoxes();
    const bool allText = std::all_of(boxes.begin(), boxes.end(), [](const QString& t) { return !t.isEmpty(); });
    const auto values = CoefficientsFromTexts(boxes);
    if (allText && values) {
        current_ = working_ = *values;
    } else {
        // The error figure and the red curve are of this record, never of the one before.
        current_ = DefaultBrixStart();
    }
    drawCurves(current_);
}

void FrmCalBrix::collectRecord(CalibrationRecord& r) const
{
    r.aValue = coefficientBoxes_[0]->text();
    r.bValue = coefficientBoxes_[1]->text();
    r.cValue = coefficientBoxes_[2]->text();
    r.ssd = coefficientBoxes_[3]->text();
    r.error = LblErrorValue->text();
    r.rows = gridRows();
}

void FrmCalBrix::setControlsEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(stored_->CmdNew), static_cast<QWidget*>(stored_->CmdDeleteCal),
                       static_cast<QWidget*>(stored_->CmdNP), static_cast<QWidget*>(stored_->ListCal),
                       static_cast<QWidget*>(stored_->CmdSave), static_cast<QWidget*>(ListSensor),
                       static_cast<QWidget*>(BtnBestFit), static_cast<QWidget*>(CmdMoistureCalc)})
        w->setEnabled(enabled);
    if (enabled && stored_->firstCalibration()) {
        stored_->CmdDeleteCal->setEnabled(false);
        stored_->CmdNP->setEnabled(false);
        stored_->CmdSave->setEnabled(false);
    }
}

// ---- the coefficient boxes and the rows

BrixTexts FrmCalBrix::presentLabels() const
{
    return {presentLabels_[0]->text(), presentLabels_[1]->text(), presentLabels_[2]->text(), presentLabels_[3]->text()};
}

BrixTexts FrmCalBrix::coefficientBoxes() const
{
    return {coefficientBoxes_[0]->text(), coefficientBoxes_[1]->text(), coefficientBoxes_[2]->text(),
            coefficientBoxes_[3]->text()};
}

QString FrmCalBrix::chosenSensorName() const
{
    return state_.noSensor ? QString() : ListSensor->currentText();
}

void FrmCalBrix::coefficientBoxChanged()
{
    const auto values = CoefficientsFromTexts(coefficientBoxes());
    if (!values)
        return;
    working_ = *values;
    for (int i = 0; i < CalibrationRowCount; ++i)
        fillBrixColumns(i);
    drawCurves(working_);
}

void FrmCalBrix::unscaledEdited(int row, bool leaving)
{
    GridRow& r = rows_[size_t(row)];
    const QString text = r.unscaled->text();
    if (!text.isEmpty() && !BrixEntryAcceptable(text)) {
        SetTextColour(r.unscaled, Qt::red);
        r.include->setChecked(false);
        r.probe->clear();
        r.newProbe->clear();
        return;
    }
    if (!leaving)
        SetTextColour(r.unscaled, Qt::black);
    fillBrixColumns(row);
}

void FrmCalBrix::labEdited(int row, bool leaving)
{
    GridRow& r = rows_[size_t(row)];
    const QString text = r.lab->text();
    if (text.isEmpty() || BrixEntryAcceptable(text)) {
        if (!leaving)
            SetTextColour(r.lab, Qt::black);
        return;
    }
    SetTextColour(r.lab, Qt::red);
    if (HasWrongSeparator(text) || leaving)
        r.include->setChecked(false);
}

void FrmCalBrix::tickClicked(int row)
{
    GridRow& r = rows_[size_t(row)];
    if (r.include->isChecked() && !(BrixEntryAcceptable(r.unscaled->text()) && BrixEntryAcceptable(r.lab->text())))
        r.include->setChecked(false);
    state_.currentRow = row;
}

bool FrmCalBrix::eventFilter(QObject* watched, QEvent* event)
{
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    if (!in && !out)
        return CalibrationWindow::eventFilter(watched, event);
    for (int i = 0; i < CalibrationRowCount; ++i) {
        const GridRow& r = rows_[size_t(i)];
        if (watched != r.date && watched != r.unscaled && watched != r.lab)
            continue;
        auto* box = static_cast<QLineEdit*>(watched);
        if (out) {
            if (box == r.unscaled)
                unscaledEdited(i, true);
            else if (box == r.lab)
                labEdited(i, true);
            break;
        }
        state_.currentRow = i;
        if (box != r.date)
            SetTextColour(box, Qt::black);
        SelectOnEntry(box, box == r.date);
        break;
    }
    // A coefficient box left without four numbers gets its default back (B too: a lone
    // non-number would otherwise keep the working set from following the boxes).
    if (out && !CoefficientsFromTexts(coefficientBoxes())) {
        const BrixCoefficients d = DefaultBrixStart();
        const std::array<double, 4> defaults{d.A, d.B, d.C, d.D};
        for (size_t k = 0; k < 4; ++k) {
            if (watched == coefficientBoxes_[k])
                coefficientBoxes_[k]->setText(NumberText(defaults[k]));
        }
    }
    return CalibrationWindow::eventFilter(watched, event);
}

void FrmCalBrix::onSensorChosen(int entry)
{
    if (entry < 0 || entry >= setup_.sensors.size())
        return;
    // The next tick reads the new sensor's calibration.
    pendingSensorEntry_ = entry;
    LblAddress->setText(QString::number(setup_.sensors[entry].address));
    ListSensor->setEnabled(false);
}

// ---- the best fit and the seed point

void FrmCalBrix::openStartingPoint()
{
    if (state_.searching)
        return;
    if (!startingPoint_) {
        startingPoint_ = new FrmStartingPoint(texts_, this);
        startingPoint_->setAttribute(Qt::WA_DeleteOnClose);
        connect(startingPoint_, &FrmStartingPoint::chosen, this, [this](StartingOption option) { (void)runBestFit(option); });
    }
    startingPoint_->show();
    startingPoint_->raise();
}

bool FrmCalBrix::runBestFit(StartingOption option)
{
    if (state_.searching)
        return false;
    const StartingPoint start = StartingCoefficients(option, presentLabels(), working_, texts_);
    if (!start.start) {
        if (!link_.state().ProgramClosing)
            messages_.show(start.refusal, MessageButtons::Ok);
        return false;
    }
    if (startingPoint_)
        startingPoint_->close();
    search(*start.start);
    return true;
}

void FrmCalBrix::search(const BrixCoefficients& start)
{
    // Both timers stay stopped for the whole search (the main one is while this window is
    // open); the window stays responsive through the progress callback.
    state_.searching = true;
    updateTimer().stop();
    setControlsEnabled(false);
    BtnBestFit->hide();
    LblCalProgress->show();
    PgsBrCaltime->setValue(0);
    PgsBrCaltime->show();
    present_ = current_;
    const BrixFitResult result = BrixBestFit(gridRows(), start, limits_, [this](int percent) {
        if (percent < 100)
            PgsBrCaltime->setValue(percent);
        RunPendingEvents();
        return state_.searchMayGoOn(link_.state().ProgramClosing);
    });
    PgsBrCaltime->setValue(0);
    PgsBrCaltime->hide();
    LblCalProgress->hide();
    BtnBestFit->show();
    state_.searching = false;
    setControlsEnabled(true);
    // A search cut short by a close keeps the calibration as it was saved.
    if (!result.stopped) {
        current_ = result.coefficients;
        const std::array<double, 4> values{current_.A, current_.B, current_.C, current_.D};
        for (size_t i = 0; i < 4; ++i)
            coefficientBoxes_[i]->setText(FormatFixed(values[i], 4));
        for (GridRow& r : rows_) {
            bool ok = false;
            const double u = CalibrationValue(r.unscaled->text(), &ok);
            r.newProbe->setText(ok ? FormatFixed(BrixModel(u, current_), 2) : QString());
        }
        // The residuals, the graph and the record follow at once.
        recompute();
    }
    if (!hasLeft())
        updateTimer().start();
}

void FrmCalBrix::openSeedPointCalc()
{
    if (seedPointCalc_)
        seedPointCalc_->close();
    const FrmSeedPointCalc::Values values{presentLabels(), coefficientBoxes(), state_.noSensor, chosenSensorName()};
    seedPointCalc_ = new FrmSeedPointCalc(texts_, messages_, values, this);
    seedPointCalc_->setAttribute(Qt::WA_DeleteOnClose);
    connect(seedPointCalc_, &FrmSeedPointCalc::writeConfirmed, this, &FrmCalBrix::writeConfirmed);
    seedPointCalc_->show();
    seedPointCalc_->raise();
}

void FrmCalBrix::writeConfirmed(const BrixTexts& shown)
{
    if (state_.noSensor)
        return;
    setControlsEnabled(false);
    state_.requestWrite(shown);
}

}  // namespace dunmere
