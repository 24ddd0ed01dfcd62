#pragma once
// The traffic view's rows: the latest frames of the bus, one per row, in the columns of
// frameFields, a fault's row tinted. Bounded by its TrafficLog.

#include "link/TrafficLog.h"

#include <QAbstractTableModel>

namespace dunmere {

class TrafficModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Direction, Address, FrameCode, Text, Fault, Columns };

    explicit TrafficModel(const TextSource& texts, qsizetype capacity = TrafficLog::DefaultCapacity, QObject* parent = nullptr);

    void append(const BusFrame& frame);
    void clear();
    [[nodiscard]] const BusFrame& frame(int row) const { return log_.at(row); }
    [[nodiscard]] qsizetype capacity() const { return log_.capacity(); }
    // The captions changed language.
    void retranslate();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TextSource& texts_;
    TrafficLog log_;
};

}  // namespace dunmere
