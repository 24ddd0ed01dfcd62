/*
 * Presents a bounded log of bus frames as a six-column table. append removes the oldest row before
 * adding at the end, sending matching remove and insert signals to any proxy or view. Cells are
 * built on demand from frameFields in the current language. retranslate announces that the headers
 * and the Fault column have changed.
 */
#include "TrafficModel.h"

#include "link/FrameLine.h"

#include <QBrush>
#include <QColor>

namespace dunmere {

TrafficModel::TrafficModel(const TextSource& texts, qsizetype capacity, QObject* parent)
    : QAbstractTableModel(parent), texts_(texts), log_(capacity)
{
}

void TrafficModel::append(const BusFrame& frame)
{
    // Removes the oldest frame first so the new row's index is correct. With a capacity of 3 and a
    // full log, row 0 is removed, the size becomes 2, and the new frame goes in at row 2.
    if (log_.full()) {
        beginRemoveRows({}, 0, 0);
        log_.dropOldest();
        endRemoveRows();
    }
    const int row = int(log_.size());
    beginInsertRows({}, row, row);
    log_.append(frame);
    endInsertRows();
}

void TrafficModel::clear()
{
    beginResetModel();
    log_.clear();
    endResetModel();
}

void TrafficModel::retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, Columns - 1);
    // With an empty log, index(-1, Fault) would be invalid, so the cell signal is skipped.
    if (log_.size() > 0)
        emit dataChanged(index(0, Fault), index(int(log_.size()) - 1, Fault));
}

int TrafficModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(log_.size()); }

int TrafficModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant TrafficModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= log_.size())
        return {};
    const BusFrame& f = log_.at(index.row());
    // The tint is applied to every column of a faulty row, before the role check.
    if (role == Qt::BackgroundRole && f.mark != BusFrame::Mark::None)
        return QBrush(QColor(255, 228, 225));
    if (role != Qt::DisplayRole)
        return {};
    // The filter reads this column for every row: no decoding for it.
    if (index.column() == Address)
        return f.address >= 0 ? QString::number(f.address) : QStringLiteral("-");
    const FrameFields fields = frameFields(f, texts_);
    switch (index.column()) {
    case Time: return fields.time;
    case Direction: return fields.direction;
    case FrameCode: return fields.frameCode;
    case Text: return fields.text;
    case Fault: return fields.mark;
    default: return {};
    }
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The keys must follow the Column enum's order. A section outside 0 to Columns-1 gets an empty
    // QVariant.
    static const char* const keys[] = {"LangTime", "LangBusDirection", "LangAddress", "LangBusFrameCode", "LangBusText", "LangBusFault"};
    return section >= 0 && section < Columns ? texts_.text(QString::fromLatin1(keys[section])) : QVariant();
}

}  // namespace dunmere
