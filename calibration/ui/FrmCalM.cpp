/*
 * Runs the moisture calibration window: two pages of ten point rows, the sensor frame with its
 * filtered and averaged unscaled values, and a graph of the fit. The StoredCalibrations object is
 * built first and given three callbacks, so the store fills the grid through loadRecord, reads it
 * back through collectRecord and switches the controls through setControlsEnabled. open() has to
 * succeed before the timer ticks: it opens the store, fills the sensor list and asks for the first
 * calibration read. Every sensor exchange, including a sensor change and a write that onWrite only
 * queues, happens in tick() through state_, and applyTick shows what it reports. recompute()
 * refits the grid, shows the fit and saves the record whenever a report asks for it.
 */
#include "FrmCalM.h"

#include "FrmMoisture.h"
#include "MoistureGraphWidget.h"
#include "PointGrid.h"
#include "SensorWriteScope.h"
#include "calibration/CalibrationNotebook.h"
#include "calibration/CalibrationReport.h"
#include "calibration/MoistureFit.h"
#include "link/Link.h"
#include "link/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace dunmere {

namespace {

constexpr int TickMs = 1000;
// Two pages of ten: grid row i sits on page i / 10 as line i % 10, so rows_ has to hold at least
// twenty rows.
constexpr int RowsPerPage = 10;
// 12025 x 8160 twips at 15 twips to a pixel.
constexpr QSize WindowSize(802, 544);

// The averaging label's colour while averaging or showing the average; Hold shows red instead.
const QColor Green(0, 128, 0);

}  // namespace

FrmCalM::FrmCalM(Link& link, const TextSource& texts, Messages& messages, Setup setup, QWidget* parent)
    : CalibrationWindow(TickMs, parent), link_(link), texts_(texts), messages_(messages), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("FrmCalM"));
    // The store comes first because the frame built below puts its list, pages and buttons into
    // this window's layout; its three callbacks let it collect, load and enable through this
    // window.
    stored_ = new StoredCalibrations(CalibrationKind::Moisture, link_, texts_, messages_,
                                     {[this](CalibrationRecord& r) { collectRecord(r); },
                                      [this](const CalibrationRecord& r) { loadRecord(r); },
                                      [this](bool enabled) { setControlsEnabled(enabled); }},
                                     this);
    stored_->setReport({setup_.fileDialogs, setup_.reportFolder, setup_.programText, setup_.language});
    connect(stored_, &StoredCalibrations::listFilled, this, &FrmCalM::listFilled);
    // build() has to come before applyTexts(), which finds the labels by their object names.
    build();
    applyTexts();
    resize(WindowSize);
}

// ---- building

void FrmCalM::build()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The grid frame takes five parts of the width to the right-hand column's four.
    layout->addWidget(buildCalibrationFrame(), 5);
    auto* right = new QVBoxLayout;
    right->addWidget(buildSensorFrame());
    LblMatStatus = Named(new QLabel, QStringLiteral("LblMatStatus"));
    LblMatStatus->setWordWrap(true);
    LblMatStatus->setMinimumHeight(34);
    right->addWidget(LblMatStatus);
    right->addWidget(buildGraph(), 1);
    layout->addLayout(right, 4);
}

QWidget* FrmCalM::buildCalibrationFrame()
{
    auto* frame = Named(new QGroupBox, QStringLiteral("FrameCalibration"));
    auto* v = new QVBoxLayout(frame);
    stored_->addListTo(*v);

    for (int page = 0; page < 2; ++page) {
        auto* box = Named(new QGroupBox, Indexed("FrameCal", page));
        auto* g = new QGridLayout(box);
        g->setVerticalSpacing(1);
        g->setAlignment(Qt::AlignTop);
        g->addWidget(Named(new QLabel, QStringLiteral("LblPointsNote")), 0, 1);
        g->addWidget(Named(new QLabel, QStringLiteral("LblPointsUS")), 0, 2);
        g->addWidget(Named(new QLabel, QStringLiteral("LblPointsMoisture")), 0, 3);
        g->addWidget(Named(new QLabel(QStringLiteral("±")), QStringLiteral("LblPointsResidual")), 0, 4);
        for (int k = 0; k < RowsPerPage; ++k) {
            const int i = page * RowsPerPage + k;
            GridRow& r = rows_[size_t(i)];
            g->addWidget(new QLabel(QString::number(i + 1)), k + 1, 0);
            r = MakePointRow(i, 255);
            g->addWidget(r.date, k + 1, 1);
            g->addWidget(r.unscaled, k + 1, 2);
            g->addWidget(r.lab, k + 1, 3);
            g->addWidget(r.residual, k + 1, 4);
            g->addWidget(r.include, k + 1, 5);
            for (QLineEdit* box : {r.date, r.unscaled, r.lab}) {
                box->installEventFilter(this);
                // textEdited fires only for the user's typing, not for setText, so loading a
                // record never moves the current row; focus-in is handled in eventFilter.
                connect(box, &QLineEdit::textEdited, this, [this, i] { makeCurrentRow(i); });
            }
            // Like textEdited, clicked comes only from the user, not from setChecked.
            connect(r.include, &QCheckBox::clicked, this, [this, i] { makeCurrentRow(i); });
        }
        g->setColumnStretch(1, 3);
        g->setColumnStretch(2, 2);
        g->setColumnStretch(3, 2);
        FrameCal[size_t(page)] = box;
        v->addWidget(box);
    }
    // Handed over only once both pages exist.
    stored_->setPages(FrameCal[0], FrameCal[1]);

    v->addStretch(1);
    auto* results = new QGridLayout;
    results->addWidget(new QLabel(QStringLiteral("B")), 0, 0);
    LblCalB = Named(new QLabel, QStringLiteral("LblCalB"));
    LblCalB->setFrameShape(QFrame::Panel);
    LblCalB->setFrameShadow(QFrame::Sunken);
    LblCalB->setMinimumWidth(64);
    results->addWidget(LblCalB, 0, 1);
    results->addWidget(new QLabel(QStringLiteral("C")), 0, 2);
    LblCalC = Named(new QLabel, QStringLiteral("LblCalC"));
    LblCalC->setFrameShape(QFrame::Panel);
    LblCalC->setFrameShadow(QFrame::Sunken);
    LblCalC->setMinimumWidth(64);
    results->addWidget(LblCalC, 0, 3);
    results->addWidget(new QLabel(QStringLiteral("SSD%")), 0, 4);
    // Unlike B and C, which are the fit's output, the SSD figure is typed in and stored with the
    // record.
    TextCurrentSSD = Named(new QLineEdit, QStringLiteral("TextCurrentSSD"));
    TextCurrentSSD->setMaxLength(255);
    results->addWidget(TextCurrentSSD, 0, 5);
    CmdWrite = Named(new QPushButton, QStringLiteral("CmdWrite"));
    CmdWrite->setToolTip(QStringLiteral("Write calibration to sensor"));
    results->addWidget(CmdWrite, 0, 6);
    v->addLayout(results);

    auto* bottom = new QHBoxLayout;
    CmdMoistureCalc = Named(new QPushButton, QStringLiteral("CmdMoistureCalc"));
    CheckRules = Named(new QCheckBox, QStringLiteral("CheckRules"));
    // Adding the store's CmdNP and CmdSave here places them in this window's bottom row.
    bottom->addWidget(stored_->CmdNP);
    bottom->addWidget(stored_->CmdSave);
    bottom->addWidget(CmdMoistureCalc);
    bottom->addStretch(1);
    bottom->addWidget(CheckRules);
    v->addLayout(bottom);

    connect(CmdWrite, &QPushButton::clicked, this, &FrmCalM::onWrite);
    connect(CheckRules, &QCheckBox::toggled, this, &FrmCalM::onRulesToggled);
    connect(CmdMoistureCalc, &QPushButton::clicked, this, [this] {
        // A window of this one: it closes when this window goes.
        if (!calculator_) {
            // Built once and then reused, so later clicks only show and raise it; it starts at
            // this window's position.
            calculator_ = new FrmMoisture(texts_, messages_, this);
            calculator_->move(pos());
        }
        calculator_->show();
        calculator_->raise();
    });
    return frame;
}

QWidget* FrmCalM::buildSensorFrame()
{
    FrameSensor = Named(new QGroupBox, QStringLiteral("FrameSensor"));
    auto* g = new QGridLayout(FrameSensor);
    ListSensor = Named(new QComboBox, QStringLiteral("ListSensor"));
    LblAddress = Named(new QLabel, QStringLiteral("LblAddress"));
    g->addWidget(ListSensor, 0, 0, 1, 3);
    g->addWidget(LblAddress, 0, 3);
    LblCurrentB = Named(new QLabel, QStringLiteral("LblCurrentB"));
    LblCurrentC = Named(new QLabel, QStringLiteral("LblCurrentC"));
    LblCurrentSSD = Named(new QLabel, QStringLiteral("LblCurrentSSD"));
    g->addWidget(new QLabel(QStringLiteral("B =")), 1, 0);
    g->addWidget(LblCurrentB, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("C =")), 1, 2);
    g->addWidget(LblCurrentC, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("SSD%")), 2, 0);
    g->addWidget(LblCurrentSSD, 2, 1);
    g->addWidget(Named(new QLabel, QStringLiteral("LblFilteredUS")), 3, 0, 1, 2);
    TextFiltUS = Named(new QLineEdit, QStringLiteral("TextFiltUS"));
    // Read-only: both figures come from the tick report's unscaled pair, the filtered one first.
    TextFiltUS->setReadOnly(true);
    g->addWidget(TextFiltUS, 3, 2, 1, 2);
    g->addWidget(Named(new QLabel, QStringLiteral("LblAvgUS")), 4, 0, 1, 2);
    TextAvgUS = Named(new QLineEdit, QStringLiteral("TextAvgUS"));
    TextAvgUS->setReadOnly(true);
    g->addWidget(TextAvgUS, 4, 2, 1, 2);
    CmdAvg = Named(new QPushButton, QStringLiteral("CmdAvg"));
    LblAvgHold = Named(new QLabel, QStringLiteral("LblAvgHold"));
    g->addWidget(CmdAvg, 5, 0, 1, 3);
    g->addWidget(LblAvgHold, 5, 3);
    connect(CmdAvg, &QPushButton::clicked, this, &FrmCalM::onAveraging);
    // activated is emitted for the user's choice only, not for changes made to the list in code.
    connect(ListSensor, &QComboBox::activated, this, &FrmCalM::onSensorChosen);
    return FrameSensor;
}

QWidget* FrmCalM::buildGraph()
{
    auto* box = new QWidget;
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    lbMFS = Named(new QLabel, QStringLiteral("lbMFS"));
    // The top of the moisture axis; showFit replaces its text with the fit's full scale.
    g->addWidget(lbMFS, 0, 0, Qt::AlignTop | Qt::AlignRight);
    g->addWidget(Named(new QLabel(QStringLiteral("0%")), QStringLiteral("Label62")), 1, 0, Qt::AlignBottom | Qt::AlignRight);
    PictureCal = new MoistureGraphWidget;
    PictureCal->setMinimumSize(240, 180);
    g->addWidget(PictureCal, 0, 1, 2, 2);
    g->addWidget(Named(new QLabel(QStringLiteral("0")), QStringLiteral("Label63")), 2, 1, Qt::AlignLeft);
    g->addWidget(Named(new QLabel(QStringLiteral("100")), QStringLiteral("lbUSFS")), 2, 2, Qt::AlignRight);
    g->addWidget(Named(new QLabel, QStringLiteral("LblGraphUS")), 3, 1, 1, 2, Qt::AlignHCenter);
    g->addWidget(Named(new QLabel, QStringLiteral("LblGraphMoisture")), 0, 3, Qt::AlignTop);
    auto* legend = new QVBoxLayout;
    // The three rule lines are kept in ruleLegend_ so onRulesToggled can hide them together; the
    // best-fit line always stays.
    auto legendLine = [&](const char* name, const QColor& colour, bool rule) {
        QLabel* label = LegendLabel(name, colour);
        legend->addWidget(label);
        if (rule)
            ruleLegend_.append(label);
    };
    legendLine("LblBestFit", Qt::red, false);
    legendLine("LblDefCal", QColor(0, 0, 192), true);
    legendLine("LblFineCal", QColor(255, 0, 255), true);
    legendLine("LblCal", Qt::black, true);
    g->addLayout(legend, 4, 1, 1, 3);
    g->setRowStretch(0, 1);
    g->setColumnStretch(1, 1);
    return box;
}

void FrmCalM::applyTexts()
{
    auto t = [this](const char* key) { return texts_.text(QString::fromLatin1(key)); };
    // A label that is not found is passed over.
    auto set = [this](const char* name, const QString& text) {
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setText(text);
    };
    setWindowTitle(QStringLiteral("Dunmere - ") + t("LangMatCal"));
    findChild<QGroupBox*>(QStringLiteral("FrameCalibration"))->setTitle(t("LangCalibration"));
    stored_->applyTexts();
    CmdWrite->setText(t("LangWrite"));
    CmdMoistureCalc->setText(t("LangMoisture") + u' ' + t("LangCalculator"));
    CheckRules->setText(t("LangEnable") + u' ' + t("LangRules"));
    // Each page has its own header labels under the same names, so all of them are set.
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("LblPointsNote")))
        l->setText(t("LangNote"));
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("LblPointsUS")))
        l->setText(t("LangUnscaled"));
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("LblPointsMoisture")))
        l->setText(t("LangMoisture") + u'%');
    FrameCal[0]->setTitle(QStringLiteral("1 - 10"));
    FrameCal[1]->setTitle(QStringLiteral("11 - 20"));
    FrameSensor->setTitle(t("LangSensor"));
    set("LblFilteredUS", t("LangFiltered") + u' ' + t("LangUnscaled"));
    set("LblAvgUS", t("LangAvg") + u' ' + t("LangUnscaled"));
    // The same wording that onAveraging sets after each click.
    CmdAvg->setText((state_.averagingOn ? t("LangStop") : t("LangStart")) + u' ' + t("LangRemoteAvg"));
    set("LblGraphUS", t("LangUnscaled"));
    set("LblGraphMoisture", t("LangMoisture"));
    set("LblBestFit", QStringLiteral("— ") + t("LangLinearBestFit"));
    set("LblDefCal", QStringLiteral("··· ") + t("LangDefault") + u' ' + t("LangCalibration"));
    set("LblFineCal", QStringLiteral("··· ") + t("LangFineSand") + u' ' + t("LangCalibration"));
    set("LblCal", QStringLiteral("··· ") + t("LangCalibration") + u' ' + t("LangLimit"));
    // Shown until the first fit supplies its full scale.
    lbMFS->setText(QStringLiteral("10%"));
}

// ---- opening and leaving

bool FrmCalM::open()
{
    // Nothing else runs when the store cannot be opened; the caller gets false.
    if (!stored_->open(setup_.storePath))
        return false;
    // An empty sensor list counts as no sensor, which disables the whole sensor frame and the
    // write button.
    state_.noSensor = setup_.noSensor || setup_.sensors.isEmpty();
    if (state_.noSensor) {
        FrameSensor->setEnabled(false);
        CmdWrite->setEnabled(false);
    } else {
        // initialising stays set while the list is filled and until the first reads below are
        // done, so onSensorChosen ignores any choice made in between.
        state_.initialising = true;
        state_.address = FillSensorList(*ListSensor, *LblAddress, setup_);
    }
    // Rules start ticked; loadRecord sets the box from each record it shows.
    CheckRules->setChecked(true);
    stored_->fillCalList(false);
    // On screen before the first exchange: a silent sensor keeps the window waiting, not away.
    if (!link_.state().ProgramClosing)
        show();
    if (!state_.noSensor) {
        // Read here, before the timer runs, because the averaging button is shown and enabled only
        // for a sensor that does not average digitally.
        state_.digitalAveraging = ReadDigitalAveraging(link_, state_.address);
        CmdAvg->setVisible(!state_.digitalAveraging);
        CmdAvg->setEnabled(!state_.digitalAveraging);
        // The first tick then reads the sensor's calibration.
        state_.readCalibrationRequest = true;
        state_.initialising = false;
    }
    state_.opened = true;
    // Started last, once opened is set and the store and the sensor list are ready.
    updateTimer().start();
    return true;
}

bool FrmCalM::closeRequested() { return state_.closeRequested(); }

void FrmCalM::closeHelpers()
{
    if (calculator_)
        calculator_->close();
}

// Leaving saves the record on show, as each recompute also does.
void FrmCalM::beforeLeaving() { stored_->saveCurrent(); }

bool FrmCalM::sensorKnown() const { return !state_.noSensor; }

// ---- the timer

bool FrmCalM::tick()
{
    // A sensor chosen in the list is switched over here because sensorChanged talks to the sensor;
    // the list stays disabled meanwhile and the averaging button follows the new sensor's mode.
    if (pendingSensorEntry_ >= 0 && !state_.noSensor) {
        const int entry = pendingSensorEntry_;
        pendingSensorEntry_ = -1;
        ListSensor->setEnabled(false);
        LblAvgHold->clear();
        state_.sensorChanged(link_, setup_.sensors[entry].address);
        CmdAvg->setVisible(!state_.digitalAveraging);
        CmdAvg->setEnabled(!state_.digitalAveraging);
        ListSensor->setEnabled(true);
    }
    // Taken before the tick so the wait cursor is restored exactly when it was set, whatever the
    // tick does with the request.
    const bool writing = state_.writeRequest.has_value();
    std::optional<SensorWriteScope> writeScope;
    if (writing) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        writeScope.emplace(link_, texts_, messages_, state_.address, ListSensor->currentText());
    }
    MoistureTickReport report = state_.tick(link_, texts_, !stored_->firstCalibration());
    // When the write scope reports that it stopped, the write's message is dropped so applyTick
    // shows nothing for it.
    if (writeScope && writeScope->stopped() && report.write)
        report.write->message.clear();
    // The scope ends before applyTick, so any message box comes after it.
    writeScope.reset();
    if (writing)
        QApplication::restoreOverrideCursor();
    applyTick(report);
    // A program that is closing sends nothing more: the window leaves for it to end.
    return report.leave || link_.state().ProgramClosing;
}

void FrmCalM::applyTick(const MoistureTickReport& report)
{
    auto t = [this](const char* key) { return texts_.text(QString::fromLatin1(key)); };
    // Averaging and Avg share the green colour and differ only in their text; Unchanged leaves the
    // label as it was.
    switch (report.averagingLabel) {
    case AveragingLabel::Unchanged: break;
    case AveragingLabel::Averaging:
    case AveragingLabel::Avg:
        LblAvgHold->setText(report.averagingLabel == AveragingLabel::Averaging ? t("LangAveraging") : t("LangAvg"));
        SetTextColour(LblAvgHold, Green);
        break;
    case AveragingLabel::Hold:
        LblAvgHold->setText(t("LangHold"));
        SetTextColour(LblAvgHold, Qt::red);
        break;
    }
    if (report.enableSensorList)
        ListSensor->setEnabled(true);
    if (report.unscaled) {
        TextFiltUS->setText(report.unscaled->first);
        TextAvgUS->setText(report.unscaled->second);
    }
    if (report.sensorCalibration) {
        LblCurrentB->setText(report.sensorCalibration->B);
        LblCurrentC->setText(report.sensorCalibration->C);
        LblCurrentSSD->setText(report.sensorCalibration->SSD);
    }
    // The controls that onWrite disabled come back once a write outcome is reported; its message
    // is shown unless it is empty or the program is closing.
    if (report.write) {
        if (!link_.state().ProgramClosing && !report.write->message.isEmpty())
            messages_.show(report.write->message, MessageButtons::Ok);
        setControlsEnabled(true);
    }
    if (report.recompute)
        recompute();
}

// ---- the fit

CalibrationRows FrmCalM::gridRows() const { return RowsOf(rows_); }

void FrmCalM::recompute()
{
    // The fit takes the current row and the rules box, and every refit also saves the record.
    const MoistureFit fit = FitMoistureCalibration(gridRows(), state_.currentRow, CheckRules->isChecked());
    showFit(fit);
    stored_->saveCurrent();
}

void FrmCalM::showFit(const MoistureFit& fit)
{
    const QString invalid = texts_.text(QStringLiteral("LangInvalid"));
    const CalibrationNotebook book = MoistureNotebook(fit);
    for (int i = 0; i < CalibrationRowCount; ++i) {
        GridRow& r = rows_[size_t(i)];
        const MoistureRowVerdict& v = fit.verdicts[size_t(i)];
        // A verdict may untick a row but never ticks one.
        if (v.unticked)
            r.include->setChecked(false);
        MarkText(r.unscaled, v.unscaled, invalid);
        MarkText(r.lab, v.lab, invalid);
        ShowResidual(r, book.entryForRow(i), i == book.worstRow, texts_.text(QStringLiteral("LangMoisture")));
    }
    LblCalB->setText(fit.bText());
    LblCalC->setText(fit.cText());
    LblMatStatus->setText(MoistureFitMessage(fit.result, texts_));
    // The write button is touched only when the fit gives a verdict on it and a sensor is present;
    // otherwise it keeps its state.
    if (fit.writeEnabled && !state_.noSensor)
        CmdWrite->setEnabled(*fit.writeEnabled);
    // The graph's top label follows the fit's full scale, so a full scale of 25 shows 25%.
    lbMFS->setText(QString::number(fit.points.fullScale) + u'%');
    PictureCal->show(fit, book.worstRow);
}

// ---- the store

void FrmCalM::listFilled(bool firstCalibration)
{
    LblMatStatus->clear();
    if (firstCalibration)
        PictureCal->clear();
    // Write stays off for a first calibration or without a sensor.
    CmdWrite->setEnabled(!firstCalibration && !state_.noSensor);
}

void FrmCalM::loadRecord(const CalibrationRecord& record)
{
    LblCalB->setText(record.bValue);
    LblCalC->setText(record.cValue);
    TextCurrentSSD->setText(record.ssd);
    // setChecked emits toggled when the value changes, so the rule legend follows the record.
    CheckRules->setChecked(record.rules);
    for (size_t i = 0; i < rows_.size(); ++i)
        ShowRow(rows_[i], record.rows[i], setup_.calibrationLock);
    // No row of a freshly loaded record counts as the current one.
    state_.currentRow = -1;
}

void FrmCalM::collectRecord(CalibrationRecord& r) const
{
    // B and C are saved as the fit labels show them, mirroring loadRecord.
    r.bValue = LblCalB->text();
    r.cValue = LblCalC->text();
    r.ssd = TextCurrentSSD->text();
    r.rules = CheckRules->isChecked();
    r.rows = gridRows();
}

void FrmCalM::setControlsEnabled(bool enabled)
{
    // While averaging runs, the sensor list stays off even when the other controls are enabled.
    for (QWidget* w : {static_cast<QWidget*>(CmdAvg), static_cast<QWidget*>(stored_->CmdNew),
                       static_cast<QWidget*>(stored_->CmdDeleteCal), static_cast<QWidget*>(stored_->CmdNP),
                       static_cast<QWidget*>(stored_->ListCal), static_cast<QWidget*>(ListSensor)})
        w->setEnabled(enabled);
    // While averaging runs the sensor stays the same.
    if (enabled && state_.averagingOn)
        ListSensor->setEnabled(false);
    // Write needs all of these: enabling, a sensor, not a first calibration, and non-empty B and
    // C. Enabling while LblCalB is empty still leaves it off.
    CmdWrite->setEnabled(enabled && !state_.noSensor && !stored_->firstCalibration() && !LblCalB->text().isEmpty() && !LblCalC->text().isEmpty());
}

// ---- the sensor

void FrmCalM::onWrite()
{
    const int entry = ListSensor->currentIndex();
    const QString name = entry >= 0 ? ListSensor->itemText(entry) : QString();
    // Cancel at either question leaves nothing queued and the controls as they were.
    if (!messages_.show(WriteSensorQuestion(texts_, name), MessageButtons::OkCancel))
        return;
    // Without the rules nothing refuses a level or falling line: the user says so twice.
    if (!CheckRules->isChecked() && LevelOrFallingSlope(LblCalB->text())
        && !messages_.show(LevelOrFallingQuestion(LblCalB->text(), texts_), MessageButtons::OkCancel))
        return;
    // What is on show when the user says OK is what goes to the sensor; nothing read later
    // replaces it.
    state_.writeRequest = MoistureWriteValues{LblCalB->text(), LblCalC->text(), TextCurrentSSD->text()};
    // The controls stay disabled until a tick reports the write's outcome.
    setControlsEnabled(false);
}

void FrmCalM::onAveraging()
{
    // This method only ever disables the sensor list; turning averaging off does not enable it
    // here.
    state_.averagingClicked();
    auto t = [this](const char* key) { return texts_.text(QString::fromLatin1(key)); };
    CmdAvg->setText((state_.averagingOn ? t("LangStop") : t("LangStart")) + u' ' + t("LangRemoteAvg"));
    if (state_.averagingOn)
        ListSensor->setEnabled(false);
}

void FrmCalM::onSensorChosen(int entry)
{
    // Choices made while open() is still initialising, and entries outside the sensor list, are
    // ignored.
    if (state_.initialising || entry < 0 || entry >= setup_.sensors.size())
        return;
    // The averaging-mode check talks to the sensor: it waits for the next tick.
    pendingSensorEntry_ = entry;
    LblAddress->setText(QString::number(setup_.sensors[entry].address));
    ListSensor->setEnabled(false);
}

void FrmCalM::onRulesToggled(bool on)
{
    // Only the three rule lines of the legend are shown or hidden.
    for (QWidget* w : ruleLegend_)
        w->setVisible(on);
}

void FrmCalM::makeCurrentRow(int row) { state_.currentRow = row; }

bool FrmCalM::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus-in is acted on: it makes the row current and selects its text, telling
    // SelectOnEntry whether it is the date box. The event is never consumed here.
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < CalibrationRowCount; ++i) {
            const GridRow& r = rows_[size_t(i)];
            if (watched != r.date && watched != r.unscaled && watched != r.lab)
                continue;
            makeCurrentRow(i);
            SelectOnEntry(static_cast<QLineEdit*>(watched), watched == r.date);
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace dunmere
