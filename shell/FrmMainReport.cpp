// The main window's part of the service report: the menu item, and the sensors found by the
// last search read into the report while the task timer stands still.

#include "FrmMain.h"

#include "FrmMessages.h"

#include "calibration/CalibrationStore.h"
#include "language/LanguageTexts.h"
#include "link/DataFolder.h"
#include "link/Link.h"
#include "shell/report/FrmReport.h"

namespace dunmere {

void FrmMain::makeServiceReport()
{
    QList<int> addresses;
    for (int a = FirstBusAddress; a <= LastBusAddress; ++a) {
        if (sensorModel_.SensorTable[a].FoundAddress != 0)
            addresses << a;
    }
    if (addresses.isEmpty()) {
        messages_->show(texts_.text(QStringLiteral("ReportNoBus")), MessageButtons::Ok);
        return;
    }
    FileDialogs& dialogs = reportDialogs_ ? *reportDialogs_ : *fileDialogs_;
    (void)runOnSelectedSensor([&](Link&, const SelectedSensor&) {
        ReportEnvironment env{link_,
                              texts_,
                              texts_.language(),
                              editionType_,
                              messages_,
                              busText(),
                              CalibrationStorePath(CalibrationKind::Moisture),
                              CalibrationStorePath(CalibrationKind::Brix),
                              history_.get(),
                              sessionStart_,
                              QDateTime::currentDateTime()};
        (void)FrmReport::run(this, env, addresses, dialogs, DocumentsFolder(), *messages_);
    });
}

}  // namespace dunmere
