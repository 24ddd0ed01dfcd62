#pragma once
// The History window of a sensor: the changes the program sent to it, newest first, filtered by
// parameter and time; the configurations read from it; the differences between two of them or
// between one and the sensor now; and the restore of one, with the same comparison and
// confirmation as a configuration file's restore. It shows and collects; the reading and
// writing run through the main window, on the sensor selected there.

#include "configfile/ConfigurationTransfer.h"
#include "history/HistoryRows.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace dunmere {

class HistoryStore;
class Link;
class Messages;
class TextSource;

// The sensor selected in the main window, as a comparison and a restore need it.
struct SelectedSensor {
    RestoreCheck check;     // its record (address, identity, type) and its smoothing choice
    bool brixRow = false;   // the pages show the Brix coefficient row
    bool locked = false;    // the Configuration page's lock holds
    int language = 0;       // the number of the language in use
};

class HistorySensorAccess {
public:
    virtual ~HistorySensorAccess() = default;
    // Runs work on the sensor selected now while no other exchange runs. False (work not run)
    // when no sensor is selected or the link is busy.
    virtual bool runOnSelectedSensor(const std::function<void(Link& link, const SelectedSensor& sensor)>& work) = 0;
};

class FrmHistory final : public QWidget {
    Q_OBJECT
public:
    FrmHistory(HistoryStore& store, const TextSource& texts, Messages& messages, HistorySensorAccess& access,
               QWidget* parent = nullptr);

    // Shows the history of the sensor with this identity (the one selected when opened).
    void showSensor(const QString& identity);
    [[nodiscard]] QString identity() const { return identity_; }
    // Reads the store again (after a change was recorded, or the language changed).
    void reload();

private:
    void build();
    void applyTexts();
    void fillSensorList();
    void fillChanges();
    void fillSnapshots();
    void compare();
    void restore();
    void showDifferences(const QList<ValueDifference>& differences, const QString& otherCaption);
    [[nodiscard]] const Snapshot* chosenSnapshot(const QComboBox* list) const;
    // The changes table's parameter cell, and what the filter by parameter chooses from.
    [[nodiscard]] QString parameterText(const ChangeRow& change) const;
    [[nodiscard]] QString t(const char* key) const;
    void message(const QString& text);

    HistoryStore& store_;
    const TextSource& texts_;
    Messages& messages_;
    HistorySensorAccess& access_;
    QString identity_;
    QList<ChangeRow> changes_;
    QList<Snapshot> snapshots_;
    bool filling_ = false;

    QComboBox* listSensor_ = nullptr;
    QLabel* lblSensor_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QComboBox* listParameter_ = nullptr;
    QLabel* lblFrom_ = nullptr;
    QLabel* lblTo_ = nullptr;
    QDateEdit* dateFrom_ = nullptr;
    QDateEdit* dateTo_ = nullptr;
    QTableWidget* tableChanges_ = nullptr;
    QTableWidget* tableSnapshots_ = nullptr;
    QComboBox* listCompareA_ = nullptr;
    QComboBox* listCompareB_ = nullptr;
    QPushButton* cmdCompare_ = nullptr;
    QPushButton* cmdRestore_ = nullptr;
    QLabel* lblDifferences_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTableWidget* tableDifferences_ = nullptr;
};

}  // namespace dunmere
