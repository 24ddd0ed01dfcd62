#pragma once
// The adapter list: a grid of the known adapters, deleting one, and resetting one's address
// (the adapter is asked for its hardware address, told to take an automatic address, and
// found again by a search). While the adapter is asked, the window says from which local
// address and offers Cancel. Closing writes the list to the store and has the main window
// rebuild its menus and reconnect.

#include "EthernetContext.h"

#include "ethernet/AdapterDiscovery.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace dunmere {

class FrmEditEthernetAdapters final : public QWidget, public DiscoveryReport {
    Q_OBJECT
public:
    FrmEditEthernetAdapters(const EthernetContext& context, QWidget* parent);
    ~FrmEditEthernetAdapters() override;

    void FillAdapterGrid();

    [[nodiscard]] QTableWidget* grdEAList() const { return grid_; }
    [[nodiscard]] QPushButton* cmdDeleteEA() const { return delete_; }
    [[nodiscard]] QPushButton* cmdResetIP() const { return reset_; }
    [[nodiscard]] QLabel* lblResetProgress() const { return resetLabel_; }
    [[nodiscard]] QPushButton* cmdCancelReset() const { return cancelReset_; }

    // DiscoveryReport, while the adapter to reset is asked for its hardware address
    void askingFrom(const QString& local, int position, int count) override;
    [[nodiscard]] bool cancelRequested() const override { return resetCancelled_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyTexts();
    [[nodiscard]] int selectedRow() const;  // 1-based; 0 for none
    [[nodiscard]] QString selectedKey() const;
    void removeEntry(const QString& key);
    void onSelectionChanged();
    [[nodiscard]] bool ask(const char* key, int row);
    void onDelete();
    void onReset();
    [[nodiscard]] HardwareQuery askHardwareAddress(const QString& address);

    const EthernetContext& ctx_;
    QTableWidget* grid_;
    QPushButton* delete_;
    QPushButton* reset_;
    QWidget* resetBox_;
    QLabel* resetLabel_;
    QProgressBar* resetBar_;
    QPushButton* cancelReset_;
    QString resetAddress_;  // the adapter being asked
    bool resetCancelled_ = false;
    bool unloaded_ = false;
};

}  // namespace dunmere
