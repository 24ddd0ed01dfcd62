// The data window's graph: its scale boxes, the time and grid labels, the curves of the
// graphed reading, and the choice of that reading (a raw one changes what is sampled).

#include "FrmData.h"

#include "TrendView.h"

#include "link/Messages.h"
#include "link/ValueFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace dunmere {

const TrendPicture& FrmData::picture() const { return TrendBox->picture(); }

void FrmData::UpdateGraph()
{
    // The drawing flag keeps a nested call from building a second picture while one is being
    // built.
    if (paused_ || state_.drawing)
        return;
    state_.drawing = true;
    // The previous scale is the fallback when a box cannot be read. The limited text is written
    // back only when it differs, so typing 300 in the top box turns it into 200.
    const TrendScale scale = GetScale(TextScaleMax->text(), TextScaleMin->text(), scaleTop_, scaleBottom_);
    scaleTop_ = scale.top;
    scaleBottom_ = scale.bottom;
    if (TextScaleMax->text() != scale.topText)
        TextScaleMax->setText(scale.topText);
    if (TextScaleMin->text() != scale.bottomText)
        TextScaleMin->setText(scale.bottomText);

    TrendPicture picture;
    picture.scale = scale;
    picture.frameColour = ColourTable()[5];
    const int interval = GridInterval(scale.range());
    LblInterval->setText(QString::number(interval));
    picture.gridLines = GridLines(scale.range(), interval);
    picture.gridValues = GridValues(scale, interval);
    // For example, 250 s elapsed with a 100 s window gives the labels 150 and 250. With 40 s
    // elapsed they stay at 0 and 100.
    const auto [left, right] = TimeLabels(acquisition_.elapsedSeconds(), acquisition_.windowLength());
    picture.timeLeft = left;
    picture.timeRight = right;
    LblTime1->setText(QString::number(left));
    LblTime2->setText(QString::number(right));

    const int graphed = readingAtPosition(GraphChoice);
    // A raw reading draws one curve from store 2 for RawReading2, otherwise from store 1, in the
    // selected row's colour. Normal readings draw one curve per row, each row in its own colour.
    if (IsRawReading(graphed)) {
        const RawStore& store = acquisition_.raw(graphed == RawReading2 ? 2 : 1);
        const QColor colour = ColourTable()[acquisition_.selectedRow()];
        QList<QPoint> marks;
        picture.curves.append({colour, CurveSegments([&](int s) { return store.at(s); }, RawStore::Samples,
                                                     store.writePosition(), trendgraph::RawStep, scale, &marks)});
        picture.topMarks.append({colour, marks});
    } else {
        const TrendStore& store = acquisition_.trend();
        for (int row = 0; row < int(acquisition_.rows().size()); ++row) {
            QList<QPoint> marks;
            picture.curves.append(
                {ColourTable()[row],
                 CurveSegments([&](int s) { return TrendStore::valueOf(store.cell(row, graphed, s)); }, TrendStore::Samples,
                               store.writePosition(), trendgraph::NormalStep, scale, &marks)});
            picture.topMarks.append({ColourTable()[row], marks});
        }
    }
    // The drawing flag is cleared only after the view has taken the picture.
    TrendBox->setPicture(std::move(picture));
    state_.drawing = false;
}

// A position outside offered_ falls back to reading 0.
int FrmData::readingAtPosition(int position) const { return offered_.value(position, 0); }

bool FrmData::askClearTrend()
{
    // While the window opens, the answer is yes without a question.
    if (opening_)
        return true;
    return ctx_.messages.show(t("LangClearTrend"), MessageButtons::YesNo);
}

void FrmData::onListGraph(int position)
{
    if (filling_)
        return;
    // Both are read before GraphChoice changes, so the switch between raw and normal is known.
    // returnToChoice puts the list back without asking a question.
    const bool raw = IsRawReading(readingAtPosition(position));
    const bool wasRaw = IsRawReading(readingAtPosition(GraphChoice));
    auto returnToChoice = [this] {
        filling_ = true;
        ListGraph->setCurrentIndex(GraphChoice);
        filling_ = false;
    };
    if (raw) {
        ListLogRate->setEnabled(false);
        if (askClearTrend()) {
            // Raw sampling starts now, not when the last normal interval would have ended.
            state_.restartTrend();
            GraphChoice = position;
            for (QCheckBox* box : CheckReading)
                box->setEnabled(false);
            // setChecked does not emit clicked, so onCheckReading is called by hand to apply its
            // own unticking.
            CheckReading[0]->setChecked(false);
            const int chosen = readingAtPosition(position);
            const int other = chosen == RawReading1 ? RawReading2 : RawReading1;
            CheckReading[chosen]->setEnabled(true);
            CheckReading[chosen]->setChecked(true);
            onCheckReading(chosen);
            CheckReading[other]->setEnabled(false);
            CheckReading[other]->setChecked(false);
        } else {
            returnToChoice();
            ListLogRate->setEnabled(!wasRaw);
        }
    } else if (wasRaw) {
        ListLogRate->setEnabled(true);
        if (askClearTrend()) {
            state_.restartTrend();
            GraphChoice = position;
            // Back to normal sampling: readings 0 to BrixReading are usable again, reading 0 is
            // ticked, and both raw readings are locked and unticked.
            for (int k = 0; k <= BrixReading; ++k)
                CheckReading[k]->setEnabled(true);
            CheckReading[0]->setChecked(true);
            for (int k : {RawReading1, RawReading2}) {
                CheckReading[k]->setEnabled(false);
                CheckReading[k]->setChecked(false);
            }
        } else {
            returnToChoice();
            ListLogRate->setEnabled(false);
        }
    } else {
        // A switch between normal readings keeps the samples, so nothing is asked or cleared.
        GraphChoice = position;
    }
    // The ticked set and the row labels change only between turns.
    if (!state_.turnInProgress()) {
        syncTicked();
        acquisition_.RelabelRows();
        showRowLabels();
    }
    if (state_.passMayStartNow())
        trendTimer_.start(0);
    UpdateGraph();
}

}  // namespace dunmere
