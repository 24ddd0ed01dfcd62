// The Brix calibration window's fit: the residuals and the average error of the grid's
// points, the two curves of the graph, and the best-fit search from the chosen starting point
// with its progress.

#include "FrmCalBrix.h"

#include "BrixGraphWidget.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace dunmere {

// ---- the fit and the graph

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

// ---- the best fit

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

}  // namespace dunmere
