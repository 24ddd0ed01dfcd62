// The Brix calibration window's point grid and coefficient boxes: the record of the store
// they show and collect, the two Brix columns of each row, and what an entry or a tick box
// does as the user edits.

#include "FrmCalBrix.h"

#include "BrixGraphWidget.h"
#include "PointGrid.h"
#include "calibration/BrixPoints.h"
#include "calibration/CalibrationNumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dunmere {

// ---- the store's record

void FrmCalBrix::listFilled(bool firstCalibration)
{
    // When the store reports a first calibration there is nothing to fit or step through, so the
    // graph is cleared and the best-fit and CmdNP buttons are hidden. Otherwise the best-fit
    // button comes back only while no search runs, because search() hides it and shows it again
    // itself when it ends.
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
    // The boxes take the record's texts as stored, unparsed; the fourth box takes the record's SSD
    // field.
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
    // Emptiness is checked apart from the parse: all four boxes must hold text and parse before
    // both sets take them. Otherwise only current_ falls back to the default and working_ keeps
    // its last value, so boxes reading 1.5, 2, empty, 0.3 draw the red curve from
    // DefaultBrixStart().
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
    // The record keeps the boxes' texts as shown, not the parsed sets, so a box holding a
    // non-number is saved as typed; this mirrors loadRecord field for field.
    r.aValue = coefficientBoxes_[0]->text();
    r.bValue = coefficientBoxes_[1]->text();
    r.cValue = coefficientBoxes_[2]->text();
    r.ssd = coefficientBoxes_[3]->text();
    r.error = LblErrorValue->text();
    r.rows = gridRows();
}

void FrmCalBrix::setControlsEnabled(bool enabled)
{
    // Every listed control is set first, and then, on enabling, a first calibration turns delete,
    // CmdNP and save back off, so the two steps must stay in this order.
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

BrixTexts FrmCalBrix::coefficientBoxes() const
{
    return {coefficientBoxes_[0]->text(), coefficientBoxes_[1]->text(), coefficientBoxes_[2]->text(),
            coefficientBoxes_[3]->text()};
}

void FrmCalBrix::coefficientBoxChanged()
{
    // If any box fails to parse, working_, the Brix columns and the graph keep the last set that
    // did parse.
    const auto values = CoefficientsFromTexts(coefficientBoxes());
    if (!values)
        return;
    working_ = *values;
    for (int i = 0; i < CalibrationRowCount; ++i)
        fillBrixColumns(i);
    drawCurves(working_);
}

void FrmCalBrix::fillBrixColumns(int row)
{
    GridRow& r = rows_[size_t(row)];
    // The present column comes from the present labels and the new column from working_, both
    // against this row's unscaled text.
    const BrixColumns columns = BrixColumnsForRow(r.unscaled->text(), presentLabels(), working_);
    r.probe->setText(columns.present);
    r.newProbe->setText(columns.working);
}

void FrmCalBrix::unscaledEdited(int row, bool leaving)
{
    GridRow& r = rows_[size_t(row)];
    const QString text = r.unscaled->text();
    // An empty entry is let through; a non-empty unacceptable one is marked red and unticked, and
    // it returns with both Brix columns blank instead of refilling them.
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
    // While typing, a bad entry stays ticked unless its separator is wrong; leaving the box with
    // it unticks the row.
    if (HasWrongSeparator(text) || leaving)
        r.include->setChecked(false);
}

void FrmCalBrix::tickClicked(int row)
{
    GridRow& r = rows_[size_t(row)];
    // A tick stands only when both the unscaled and the lab entries pass BrixEntryAcceptable;
    // either way the clicked row becomes the current one.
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
        // Focus out runs the same checks as editing, with leaving set, so a bad lab entry is
        // unticked only now; the date box gets no check.
        if (out) {
            if (box == r.unscaled)
                unscaledEdited(i, true);
            else if (box == r.lab)
                labEdited(i, true);
            break;
        }
        // Focus in makes the row current and clears a red mark from the unscaled or lab box, while
        // the date box keeps its colour.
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
        // Only the box losing focus gets its default, so with two bad boxes the set still fails to
        // parse until the second one is left too.
        for (size_t k = 0; k < 4; ++k) {
            if (watched == coefficientBoxes_[k])
                coefficientBoxes_[k]->setText(NumberText(defaults[k]));
        }
    }
    return CalibrationWindow::eventFilter(watched, event);
}

}  // namespace dunmere
