#pragma once
// The bus traffic kept for showing: the latest frames up to a bound, so that a session of
// hours does not grow memory, and their saving as text.

#include "BusMonitor.h"
#include "Messages.h"

#include <QList>
#include <deque>

namespace dunmere {

class TrafficLog {
public:
    static constexpr qsizetype DefaultCapacity = 5000;
    explicit TrafficLog(qsizetype capacity = DefaultCapacity) : capacity_(capacity) {}

    // When full, the oldest frame makes room for it.
    void append(const BusFrame& frame);
    [[nodiscard]] bool full() const { return size() >= capacity_; }
    void dropOldest() { frames_.pop_front(); }
    void clear() { frames_.clear(); }
    [[nodiscard]] qsizetype size() const { return qsizetype(frames_.size()); }
    [[nodiscard]] qsizetype capacity() const { return capacity_; }
    [[nodiscard]] const BusFrame& at(qsizetype i) const { return frames_[size_t(i)]; }

private:
    qsizetype capacity_;
    std::deque<BusFrame> frames_;
};

// Writes the frames as text lines (one per frame, as --trace prints them), replacing the file
// only once it is whole. False with the system's reason.
[[nodiscard]] bool SaveTraffic(const QString& path, const QList<BusFrame>& frames, const TextSource& texts, QString& error);

}  // namespace dunmere
