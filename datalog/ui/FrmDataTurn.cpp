// The data window's acquisition turn: the rows' header facts read at opening, the ticked
// readings handed to each pass of the trend timer, and what a pass leaves to show. The flow
// of a pass is DataWindowState's.

#include "FrmData.h"

#include "link/Link.h"
#include "link/ValueFormat.h"
#include "sensor/SensorModel.h"

#include <QCheckBox>
#include <QLabel>

namespace dunmere {

void FrmData::readHeaderFacts()
{
    headerFacts_.clear();
    const QList<int>& rows = acquisition_.rows();
    for (int i = 0; i < rows.size(); ++i) {
        const SensorRecord& record = ctx_.sensors.SensorTable[rows[i]];
        LblSensor[i]->setText(QString::number(rows[i]) + QStringLiteral("  ") + record.Name);
        QPalette palette = LblSensor[i]->palette();
        palette.setColor(QPalette::WindowText, ColourTable()[i]);
        LblSensor[i]->setPalette(palette);
        LblSensorValue[i]->setPalette(palette);
        LblSensor[i]->show();
        if (ctx_.link.state().ProgramClosing)
            continue;
        // Up to five reads of three tries each per sensor: the user sees which one is read.
        LblLog->setText(QStringLiteral("%1 - %2 %3  %4 (%5/%6)")
                            .arg(t("LangWorking"), t("LangSensor"))
                            .arg(rows[i])
                            .arg(record.Name)
                            .arg(i + 1)
                            .arg(rows.size()));
        headerFacts_ << ReadHeaderFacts(ctx_.link, rows[i], record, HasSecondChannel(record.TypeCode), ctx_.texts);
    }
    LblLog->clear();
}

void FrmData::syncTicked()
{
    for (int k = 0; k < ReadingCount; ++k)
        acquisition_.ticked[k] = CheckReading[k]->isChecked();
    acquisition_.graphedReading = readingAtPosition(GraphChoice);
}

void FrmData::onTrendTimer()
{
    trendTimer_.stop();
    if (!drawTimer_.isActive() && !state_.exited)
        drawTimer_.start();
    syncTicked();
    const DataPassReport pass = state_.pass(this, [this] { requestExit(); });
    if (pass.turnRan) {
        showRowLabels();
        showLogTime();
    }
    if (pass.flush)
        showFlushOutcome(*pass.flush);
    if (pass.leave) {
        if (finishLog()) {
            state_.running = false;
            ExitDataForm();
            return;
        }
        // The user kept the log: the window stays, and so does the close request's undoing.
        state_.exitDeclined();
        if (mainWindow_)
            mainWindow_->hide();
        show();
        trendTimer_.start(state_.nextPassMs());
        return;
    }
    if (pass.nextPassMs >= 0)
        trendTimer_.start(pass.nextPassMs);
}

void FrmData::showRowLabels()
{
    for (int i = 0; i < int(acquisition_.rows().size()); ++i) {
        const TrendRowLabel& label = acquisition_.label(i);
        LblSensorValue[i]->setText(label.value);
        LblSensorValue[i]->setVisible(label.valueVisible && !label.value.isEmpty());
        LblSensor[i]->setVisible(label.nameVisible);
    }
}

void FrmData::showLogTime()
{
    if (log_.Logging)
        LblLogTime->setText(acquisition_.logTimeText());
}

}  // namespace dunmere
