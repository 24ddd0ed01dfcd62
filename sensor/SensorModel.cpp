/*
 * Holds the Sensor page's state: the sensor table, the address boxes, the display rows and the
 * selected row. Ticking or unticking a box adds or removes a row through CheckBoxClicked.
 * sensorRows_ runs parallel to rows_, with -1 for an empty row, and its extra seventh entry stays
 * -1. Rows in use are kept packed from row 0. Each change goes out through changedRow or
 * changedBox to the report, if one is set.
 */
#include "SensorModel.h"

namespace dunmere {

// Every row starts empty, including the spare seventh entry.
SensorModel::SensorModel() { sensorRows_.fill(NoAddress); }

const SensorRecord& SensorModel::selectedRecord() const
{
    static const SensorRecord none;
    const int address = selectedAddress();
    // An empty selected row (-1), or any address off the bus, gives a static default record.
    return address >= FirstBusAddress && address <= LastBusAddress ? SensorTable[address] : none;
}

int SensorModel::rowOf(int address) const
{
    // rowOf(NoAddress) finds the first empty row.
    for (int r = 0; r < RowCount; ++r)
        if (sensorRows_[r] == address)
            return r;
    return -1;
}

void SensorModel::changedRow(int r)
{
    if (report_)
        report_->rowChanged(r);
}

void SensorModel::changedBox(int box)
{
    if (report_)
        report_->boxChanged(box);
}

void SensorModel::clearRow(int r)
{
    rows_[r] = DisplayRow{};
    sensorRows_[r] = NoAddress;
}

void SensorModel::RemoveSensorInfo()
{
    // Demonstration mode fills row 0 without a sensor behind it.
    for (int r = 0; r < RowCount; ++r) {
        // The demonstration row has no address, so NoSensorFound alone tells whether row 0 needs
        // clearing.
        if (sensorRows_[r] != NoAddress || (r == 0 && NoSensorFound)) {
            clearRow(r);
            changedRow(r);
        }
    }
    rowCount_ = 0;
    ClearSensorTable(SensorTable);
    for (int b = 0; b < BoxCount; ++b)
        setBox(b, false, true);
}

void SensorModel::setBox(int box, bool ticked, bool enabled)
{
    // at() checks the box index and throws when it is out of range.
    boxes_.at(box) = AddressBox{ticked, enabled};
    changedBox(box);
}

void SensorModel::CheckBoxClicked(int box, bool ticked)
{
    if (box < 0 || box >= BoxCount)
        return;
    // No changedBox is sent here, because the page already shows the click.
    boxes_[box].ticked = ticked;
    if (ticked)
        addRow(box);
    else
        removeRow(box + 1);
}

void SensorModel::addRow(int box)
{
    const int address = box + 1;
    // When all six rows are full, the box that was just ticked is unticked again.
    if (rowCount_ == RowCount) {
        // Six rows are all there is: the seventh box unticks itself.
        setBox(box, false, boxes_[box].enabled);
        return;
    }
    // An address that is already shown is not added a second time.
    if (rowOf(address) >= 0)
        return;
    // Rows are packed and fewer than six are in use, so a free row always exists.
    const int r = rowOf(NoAddress);
    fillRow(r, address);
    ++rowCount_;
    if (rowCount_ == 1 && report_)
        report_->rowsInUse(true);
}

void SensorModel::fillRow(int r, int address)
{
    const SensorRecord& record = SensorTable[address];
    sensorRows_[r] = address;
    DisplayRow& row = rows_[r];
    row.listItem = address - 1;
    row.name = record.Name;
    row.caption = record.Identity;
    row.frameVisible = true;
    row.optionVisible = true;
    changedRow(r);
}

void SensorModel::removeRow(int address)
{
    const int r = rowOf(address);
    if (r < 0)
        return;
    const int selectedBefore = selectedRow_;
    const bool wasSelected = rows_[r].optionSet;
    clearRow(r);
    if (wasSelected) {
        // The mark moves to the first other visible row before the shift. If row 0 was selected
        // and removed, row 1 gets the mark, moves up to row 0, and selectedRow_ drops to 0. With
        // no other row, the mark stays nowhere.
        for (int f = 0; f < RowCount; ++f) {
            if (rows_[f].optionVisible) {
                drawSelection(f);
                break;
            }
        }
    }
    --rowCount_;
    // Later rows move up, the selected row's mark with them; SelectedRow follows it so the
    // operations keep talking to the sensor whose row shows the mark.
    for (int i = r; i < RowCount - 1; ++i) {
        rows_[i] = rows_[i + 1];
        sensorRows_[i] = sensorRows_[i + 1];
    }
    // After the shift the last row would duplicate the row above it, so it is cleared.
    clearRow(RowCount - 1);
    if (selectedRow_ > r)
        --selectedRow_;
    for (int i = r; i < RowCount; ++i)
        changedRow(i);
    if (rowCount_ == 0 && report_)
        report_->rowsInUse(false);
    const bool selectionMoved = selectedRow_ != selectedBefore || wasSelected;
    // The pages are adapted only while rows remain and the selected sensor's row actually changed.
    if (selectionMoved && rowCount_ > 0 && report_)
        report_->adaptPages();
}

void SensorModel::drawSelection(int r)
{
    if (r < 0 || r >= RowCount)
        return;
    // The old row is unmarked only when it differs from the new one and is marked.
    if (r != selectedRow_ && rows_[selectedRow_].optionSet) {
        rows_[selectedRow_].optionSet = false;
        changedRow(selectedRow_);
    }
    selectedRow_ = r;
    if (!rows_[r].optionSet) {
        rows_[r].optionSet = true;
        changedRow(r);
    }
}

void SensorModel::SelectRow(int r)
{
    // Hidden (empty) rows cannot be selected.
    if (r < 0 || r >= RowCount || !rows_[r].optionVisible)
        return;
    drawSelection(r);
    if (report_)
        report_->adaptPages();
}

// No changedRow is sent, because the page already shows what the user typed.
void SensorModel::setRowName(int r, const QString& name) { rows_.at(r).name = name; }

void SensorModel::setRowListItem(int r, int item)
{
    // An item outside 0 to 15 is ignored.
    if (item < 0 || item > LastListItem)
        return;
    rows_.at(r).listItem = item;
    changedRow(r);
}

void SensorModel::setReadings(int r, const LiveReading& values)
{
    DisplayRow& row = rows_.at(r);
    row.reading = values.reading;
    row.temp = values.temp;
    row.readingFailed = values.readingFailed;
    row.tempFailed = values.tempFailed;
    changedRow(r);
}

void SensorModel::ShowDemonstrationRow()
{
    DisplayRow& row = rows_[0];
    row.listItem = LastListItem;
    row.name = QStringLiteral("DEMO");
    row.reading = QStringLiteral("XX.X");
    row.temp = QStringLiteral("XX.X");
    row.caption = QStringLiteral("DEMO");
    row.frameVisible = true;
    row.optionVisible = true;
    row.optionSet = true;
    // The demonstration row is selected, but rowCount_ stays 0 and no address is recorded for it.
    selectedRow_ = 0;
    changedRow(0);
}

void SensorModel::moveRecord(int r, int oldAddress, int newAddress, const QString& name)
{
    // The record is copied to the new slot with its new address and name, and the old slot is
    // reset.
    SensorRecord moved = SensorTable[oldAddress];
    moved.FoundAddress = newAddress;
    moved.Name = name;
    SensorTable[newAddress] = moved;
    SensorTable[oldAddress] = SensorRecord{};
    sensorRows_.at(r) = newAddress;
    rows_[r].listItem = newAddress - 1;
    rows_[r].name = name;
    changedRow(r);
    // The boxes are set without running the handler, so no row is added or removed here.
    setBox(oldAddress - 1, false, false);
    setBox(newAddress - 1, true, true);
    // Every operation on the selected sensor must follow it to its new address.
    if (r == selectedRow_ && report_)
        report_->adaptPages();
}

}  // namespace dunmere
