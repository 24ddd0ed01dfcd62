#pragma once
// The Bus window: what went wrong on the wire per address, refreshed once a second, with the
// hints the counters point at; and the traffic, each frame sent and heard with its fault
// marked, to pause, filter by address, clear and save as text. It only shows what the link
// counts and tells; opening or closing it changes no exchange.

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;

namespace dunmere {

class ClockTimer;
class FileDialogs;
class Link;
class Messages;
class TextSource;
class TrafficModel;
struct BusFrame;

class FrmBus final : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshMs = 1000;

    FrmBus(Link& link, const TextSource& texts, FileDialogs& dialogs, Messages& messages, QWidget* parent = nullptr);
    ~FrmBus() override;

    // The captions in the current language.
    void applyTexts();
    // The counters and hints as they stand now.
    void refreshCounters();

    [[nodiscard]] const TrafficModel& traffic() const { return *model_; }
    // Rows the traffic view shows (after the address filter).
    [[nodiscard]] int shownFrames() const;

private:
    void sizeColumns();
    void onFrame(const BusFrame& frame);
    void onFilterChosen(int index);
    void saveTraffic();
    [[nodiscard]] QString text(const char* key) const;

    Link& link_;
    const TextSource& texts_;
    FileDialogs& dialogs_;
    Messages& messages_;
    ClockTimer* refresh_;
    QGroupBox* frameCounters_;
    QTableWidget* counters_;
    QLabel* busWide_;
    QPushButton* reset_;
    QGroupBox* frameHints_;
    QLabel* hints_;
    QGroupBox* frameTraffic_;
    QPushButton* pause_;
    QLabel* filterCaption_;
    QComboBox* filter_;
    QPushButton* clear_;
    QPushButton* save_;
    TrafficModel* model_;
    QSortFilterProxyModel* filtered_;
    QTableView* view_;
};

}  // namespace dunmere
