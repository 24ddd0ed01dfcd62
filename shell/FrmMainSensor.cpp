// The main window's side of the Sensor page: its buttons and lists, the search, the rows as
// the sensor model keeps them, and the live readings of each tick.

#include "FrmMain.h"

#include "FrmMessages.h"
#include "SensorPage.h"
#include "shell/pages/core/PageControls.h"
#include "shell/pages/core/PagesCore.h"
#include "shell/pages/core/SelectedSensor.h"

#include "language/LanguageTexts.h"
#include "link/DebugLog.h"
#include "link/Link.h"
#include "link/Settings.h"
#include "pagoline/core/Pagoline.h"
#include "sensor/LiveReadings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace dunmere {

// Each row's lambdas capture r, so a name typed or an address chosen in page row r goes to model
// row r.
void FrmMain::connectSensorPage()
{
    connect(sensorPage_, &SensorPage::searchClicked, this, &FrmMain::onSearchClicked);
    connect(sensorPage_, &SensorPage::addressOkClicked, this, &FrmMain::onAddressOkClicked);
    connect(sensorPage_, &SensorPage::trendClicked, this, &FrmMain::onTrendClicked);
    connect(sensorPage_, &SensorPage::checkBoxClicked, this, &FrmMain::onBoxClicked);
    connect(sensorPage_, &SensorPage::rowOptionClicked, this, &FrmMain::onRowOptionClicked);
    connect(sensorPage_, &SensorPage::valueListChosen, this,
            [this](int index) { onValueListChosen(QStringLiteral("ListValue"), index); });
    connect(sensorPage_, &SensorPage::tempListChosen, this,
            [this](int index) { onValueListChosen(QStringLiteral("ListTemp"), index); });
    for (int r = 0; r < SensorPage::RowCount; ++r) {
        const SensorPage::Row& row = sensorPage_->row(r);
        connect(row.TextName, &QLineEdit::textEdited, this, [this, r](const QString& name) { sensorModel_.setRowName(r, name); });
        connect(row.ListAddress, &QComboBox::activated, this, [this, r](int item) { sensorModel_.setRowListItem(r, item); });
    }
}

// ---- the user's actions

void FrmMain::onSearchClicked()
{
    // In IP mode a search needs an open transport. Otherwise the user is told to connect first,
    // and the Search button stays enabled.
    if (link_.state().IPMode && (!link_.transport() || !link_.transport()->isOpen())) {
        messages_->show(texts_.text(QStringLiteral("LangEstablishEAConnection")), MessageButtons::Ok);
        return;
    }
    // The search itself runs in the task timer's tick through ReinitRequest. The button stays
    // disabled until the model or the search re-enables it.
    sensorPage_->CmdSearch()->setEnabled(false);
    requests_.ReinitRequest = true;
    wakeTaskTimer();
}

// Only the row is stored here. sensorPageTick performs the address change on the next tick.
void FrmMain::onAddressOkClicked(int row) { requests_.AddressChangeRow = row; }

void FrmMain::onTrendClicked()
{
    // Hidden until the data window exits; openDataWindow's exit handler shows it again.
    sensorPage_->CmdTrend()->hide();
    requests_.TrendRequest = true;
}

// A tick or another exchange is waiting: a change of rows or selection now would reach the
// sensors (the pages adapt to the selected one) from inside that wait, so it waits too.
void FrmMain::onBoxClicked(int box, bool ticked)
{
    if (guard_.busy()) {
        // Clicks are queued in order and replayed by runDeferredSensorClicks once the exchange
        // ends.
        deferredBoxClicks_.append({box, ticked});
        return;
    }
    sensorModel_.CheckBoxClicked(box, ticked);
}

void FrmMain::onRowOptionClicked(int row)
{
    // The option button is drawn by the model, not by the click.
    rowChanged(row);
    if (guard_.busy()) {
        // Only the latest deferred selection is kept; an earlier pending row is overwritten.
        deferredRowSelection_ = row;
        return;
    }
    sensorModel_.SelectRow(row);
}

void FrmMain::runDeferredSensorClicks()
{
    // The queue is taken and emptied in one step, so each queued click is replayed once.
    const auto boxes = std::exchange(deferredBoxClicks_, {});
    for (const auto& [box, ticked] : boxes)
        sensorModel_.CheckBoxClicked(box, ticked);
    // -1 means no pending selection. A row whose option button is no longer visible, for example
    // after the rows changed, is not selected.
    if (const int row = std::exchange(deferredRowSelection_, -1); row >= 0 && sensorModel_.row(row).optionVisible)
        sensorModel_.SelectRow(row);
}

void FrmMain::onValueListChosen(const QString& key, int index)
{
    // A negative index, meaning no item chosen, is not saved. Otherwise the index is written under
    // Settings, using the key ListValue or ListTemp.
    if (index >= 0)
        WriteSetting(QStringLiteral("Settings"), key, QString::number(index), configPath_);
}

// ---- search and tick

void FrmMain::runSensorSearch()
{
    // The probe timeout is set from searchProbeMs_ before each search, so a menu change takes
    // effect on the next search.
    sensorBus_.setProbeTimeout(searchProbeMs_);
    sensorBus_.SensorSearch();
}

void FrmMain::sensorPageTick()
{
    // A pending address change runs before the readings, with Search and the tabs disabled during
    // UpdateSensorAddr. Resetting to NoRow afterwards makes it run once per click.
    if (requests_.AddressChangeRow != TaskRequests::NoRow) {
        sensorPage_->CmdSearch()->setEnabled(false);
        mainTab_->setEnabled(false);
        sensorBus_.UpdateSensorAddr(requests_.AddressChangeRow);
        mainTab_->setEnabled(true);
        sensorPage_->CmdSearch()->setEnabled(true);
        requests_.AddressChangeRow = TaskRequests::NoRow;
    }
    DebugLog(QStringLiteral("Task Timer Reading Sensors"), 17);
    // The readings follow the entries now chosen in ListValue and ListTemp, with the second
    // channel if the type has one.
    ReadSensors(link_, sensorModel_, sensorPage_->ListValue()->currentIndex(), sensorPage_->ListTemp()->currentIndex(),
                secondChannel());
    DebugLog(QStringLiteral("Task Timer Finished Reading Sensors"), 17);
}

int FrmMain::currentTypeCode() const { return pages_->typeState().CurrentTypeCode; }
bool FrmMain::secondChannel() const { return pages_->typeState().SecondChannel; }
bool FrmMain::brixAvailable() const { return pages_->typeState().BrixAvailable; }

void FrmMain::reselectRowAddresses()
{
    // The refilled lists show "1"; each row shows its own address again, so an update after
    // a rename never moves the sensor to address 1.
    for (int r = 0; r < SensorModel::RowCount; ++r)
        rowChanged(r);
}

// ---- what the sensor model reports

void FrmMain::boxChanged(int box)
{
    // Copies the model's ticked and enabled state of box onto its page check box.
    const SensorModel::AddressBox& state = sensorModel_.box(box);
    QCheckBox* check = sensorPage_->CheckAddr(box);
    check->setChecked(state.ticked);
    check->setEnabled(state.enabled);
}

void FrmMain::rowChanged(int r)
{
    const SensorModel::DisplayRow& state = sensorModel_.row(r);
    const SensorPage::Row& row = sensorPage_->row(r);
    row.FrameSensor->setTitle(state.caption);
    row.ListAddress->setCurrentIndex(state.listItem);
    // The text is replaced only when it differs, so a name the user is typing keeps its caret.
    // setText does not emit textEdited, so this does not feed back into setRowName.
    if (row.TextName->text() != state.name)
        row.TextName->setText(state.name);
    sensorPage_->ShowReadings(r, state.reading, state.readingFailed, state.temp, state.tempFailed);
    row.FrameSensor->setVisible(state.frameVisible);
    row.OptSensor->setVisible(state.optionVisible);
    sensorPage_->SelectSensorBox(r, state.optionSet);
}

void FrmMain::rowsInUse(bool any)
{
    sensorPage_->CmdTrend()->setVisible(any);
    sensorPage_->ListValue()->setVisible(any);
    sensorPage_->ListTemp()->setVisible(any);
    // With no row left no page may work on a sensor, the Advanced page included.
    setPagesEnabled(any, any, any);
}

// Tab indices 1, 2 and 3 are the Configuration, Diagnostics and Advanced pages built in
// buildPages.
void FrmMain::setPagesEnabled(bool configuration, bool diagnostics, bool advanced)
{
    mainTab_->setTabEnabled(1, configuration);
    mainTab_->setTabEnabled(2, diagnostics);
    mainTab_->setTabEnabled(3, advanced);
}

void FrmMain::adaptPages()
{
    const PageSensor sensor = SelectedPageSensor(sensorModel_);
    // The requests raised for the sensor selected before must not reach another one.
    if (sensor.address != adaptedAddress_)
        pages_->dropSensorRequests();
    // The address is remembered even when it is below 1. For example, selecting 3, then nothing,
    // then 3 again drops the requests at both changes.
    adaptedAddress_ = sensor.address;
    // An address below 1 means no selected sensor, so the pages are left as they are.
    if (sensor.address < 1)
        return;
    sensorModel_.CurrentAddress = sensor.address;
    // The wait cursor covers the pages' adaptation to the sensor's type, and is restored right
    // after it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pages_->setSelectedSensor(sensor);
    pages_->adaptToSensorType();
    QApplication::restoreOverrideCursor();
}

void FrmMain::searchStarted()
{
    // searchFinished restores this cursor. The two must come in pairs, or the wait cursor stays.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setPagesEnabled(false, false, false);
}

void FrmMain::sensorsFound()
{
    pages_->setDemonstration(false);
    // These controls are enabled only with real sensors; demonstration mode does not enable them.
    pages_->model().setEnabled({"CmdConfigWrite", "CmdOutputTest", "cmdWater", "cmdAir", "cmdFactoryUpdate", "CmdUpgrade",
                    "CmdCoeffUpdate", "FrameAutoCal"},
                   true);
    const SensorPage::Row& row = sensorPage_->row(0);
    // Row 0's address controls come back here because ShowDemonstrationValues disabled them.
    row.CmdAddrOK->setEnabled(true);
    row.ListAddress->setEnabled(true);
}

void FrmMain::demonstrationMode() { ShowDemonstrationValues(); }

void FrmMain::searchProbing(int address)
{
    // While address 7 is probed, the status reads the search text, ": ", the address text, then "
    // 7 / " and LastBusAddress.
    showStatus(texts_.text(QStringLiteral("LangSearch")) + QStringLiteral(": ") + texts_.text(QStringLiteral("LangAddress"))
               + QStringLiteral(" %1 / %2").arg(address).arg(LastBusAddress));
}

void FrmMain::searchFinished()
{
    QApplication::restoreOverrideCursor();
    showConnectedVia();
}

void FrmMain::ShowDemonstrationValues()
{
    // The model fills one demonstration row, and all three pages are enabled for it. The address
    // change and Trend stay disabled, since there is no sensor to reach.
    sensorModel_.ShowDemonstrationRow();
    sensorPage_->ListValue()->show();
    sensorPage_->ListTemp()->show();
    setPagesEnabled(true, true, true);
    const SensorPage::Row& row = sensorPage_->row(0);
    row.CmdAddrOK->setEnabled(false);
    row.ListAddress->setEnabled(false);
    sensorPage_->CmdTrend()->setEnabled(false);
    pages_->setDemonstration(true);
    pages_->showDemonstrationValues();
}

}  // namespace dunmere
