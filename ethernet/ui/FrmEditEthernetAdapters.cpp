/*
 * A window that lists the adapters in a four-column table and lets the user delete one or reset
 * its address. The table is rebuilt from the shared list on each activation and after each action,
 * and table rows map to 1-based list positions. A reset first asks the adapter for its hardware
 * address through AdapterDiscovery, with an input hold keeping other clicks off the shared search
 * socket. It then resets the address, drops the entry and runs the search window. Closing saves
 * the list once and tells the host.
 */
#include "FrmEditEthernetAdapters.h"

#include "AdapterDatabaseError.h"
#include "FrmIPSearchActive.h"

#include "ethernet/AdapterDiscovery.h"
#include "ethernet/EthernetAdapter.h"
#include "link/DebugLog.h"
#include "link/InputHold.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dunmere {

FrmEditEthernetAdapters::FrmEditEthernetAdapters(const EthernetContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ctx_(context),
      grid_(new QTableWidget(this)),
      delete_(new QPushButton(this)),
      reset_(new QPushButton(this)),
      resetBox_(new QWidget(this)),
      resetLabel_(new QLabel(resetBox_)),
      resetBar_(new QProgressBar(resetBox_)),
      cancelReset_(new QPushButton(resetBox_))
{
    setObjectName(QStringLiteral("FrmEditEthernetAdapters"));
    // Deleted on close, so closeEvent is the one place the list is saved.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Edit Ethernet Adapters"));
    grid_->setObjectName(QStringLiteral("grdEAList"));
    delete_->setObjectName(QStringLiteral("cmdDeleteEA"));
    reset_->setObjectName(QStringLiteral("cmdResetIP"));
    resetLabel_->setObjectName(QStringLiteral("lblResetProgress"));
    resetBar_->setObjectName(QStringLiteral("resetProgress"));
    cancelReset_->setObjectName(QStringLiteral("cmdCancelReset"));
    grid_->setColumnCount(4);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    delete_->setEnabled(false);
    reset_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    // Shown while the adapter to reset is asked: up to 15 s for each local address.
    auto* progress = new QVBoxLayout(resetBox_);
    progress->setContentsMargins(0, 0, 0, 0);
    resetLabel_->setWordWrap(true);
    progress->addWidget(resetLabel_);
    auto* waiting = new QHBoxLayout;
    // A range of 0-0 turns the bar into a busy indicator, since the wait has no known length.
    resetBar_->setRange(0, 0);
    resetBar_->setTextVisible(false);
    waiting->addWidget(resetBar_, 1);
    waiting->addWidget(cancelReset_);
    progress->addLayout(waiting);
    resetBox_->hide();
    layout->addWidget(resetBox_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(delete_);
    buttons->addWidget(reset_);
    buttons->addStretch();
    layout->addLayout(buttons);

    applyTexts();
    resize(560, 300);
    CentreOver(*this, context.host.mainWindow());
    connect(grid_, &QTableWidget::itemSelectionChanged, this, &FrmEditEthernetAdapters::onSelectionChanged);
    connect(delete_, &QPushButton::clicked, this, &FrmEditEthernetAdapters::onDelete);
    connect(reset_, &QPushButton::clicked, this, &FrmEditEthernetAdapters::onReset);
    // Cancel only sets the flag; askHardwareAddress clears it before each query.
    connect(cancelReset_, &QPushButton::clicked, this, [this] { resetCancelled_ = true; });
    FillAdapterGrid();
}

FrmEditEthernetAdapters::~FrmEditEthernetAdapters() = default;

void FrmEditEthernetAdapters::applyTexts()
{
    delete_->setText(ctx_.tr("LangDelete") + QLatin1Char(' ') + ctx_.tr("LangEthernetAdapter"));
    reset_->setText(ctx_.tr("Langreset") + QLatin1Char(' ') + ctx_.tr("LangEthernetAdapter"));
    cancelReset_->setText(ctx_.tr("LangCancel"));
    grid_->setHorizontalHeaderLabels(
        {ctx_.tr("LangIPAddress"), ctx_.tr("LangPortNumber"), ctx_.tr("LangLocalIP"), ctx_.tr("LangType")});
}

bool FrmEditEthernetAdapters::event(QEvent* event)
{
    // Each activation refills the table, so changes made through other windows show up here.
    if (event->type() == QEvent::WindowActivate)
        FillAdapterGrid();
    return QWidget::event(event);
}

void FrmEditEthernetAdapters::FillAdapterGrid()
{
    // The selection is cleared first so the emptied table keeps no stale selected row.
    grid_->clearSelection();
    grid_->setRowCount(0);
    grid_->setRowCount(ctx_.list.Count());
    int row = 0;
    for (const EthernetAdapter& adapter : ctx_.list) {
        // The column order matches the headers set in applyTexts.
        const QString cells[] = {adapter.strIPAddress, QString::number(adapter.lPortNumber), adapter.strLocalIPAddress,
                                 ctx_.tr(adapter.bAutomaticallyFound ? "LangAutomatic" : "LangManual")};
        for (int column = 0; column < 4; ++column)
            grid_->setItem(row, column, new QTableWidgetItem(cells[column]));
        ++row;
    }
    grid_->resizeColumnsToContents();
    // The buttons follow the selection, which the refill has emptied.
    onSelectionChanged();
}

int FrmEditEthernetAdapters::selectedRow() const
{
    const QList<QTableWidgetItem*> selected = grid_->selectedItems();
    // Selection is single-row, so the first selected cell gives the row; adding 1 gives the list
    // position, and 0 means none.
    return selected.isEmpty() ? 0 : selected.first()->row() + 1;
}

void FrmEditEthernetAdapters::onSelectionChanged()
{
    const bool any = selectedRow() != 0;
    delete_->setEnabled(any);
    reset_->setEnabled(any);
}

bool FrmEditEthernetAdapters::ask(const char* key, int row)
{
    // With no message window, or while the program closes, the answer counts as No, so nothing is
    // deleted or reset.
    if (!ctx_.messages || ctx_.closing)
        return false;
    // The question names the address shown in the row's first column.
    const QString address = grid_->item(row - 1, 0)->text();
    return ctx_.messages->show(ctx_.tr(key) + QLatin1Char(' ') + address + QLatin1Char('?'), MessageButtons::YesNo);
}

QString FrmEditEthernetAdapters::selectedKey() const
{
    const EthernetAdapter* adapter = ctx_.list.Item(selectedRow());
    return adapter ? adapter->Key : QString();
}

void FrmEditEthernetAdapters::removeEntry(const QString& key)
{
    // By its key: the rows may have moved while the question or the adapter was waited for.
    if (const int position = ctx_.list.PositionOf(key))
        ctx_.list.Remove(position);
}

void FrmEditEthernetAdapters::onDelete()
{
    const int row = selectedRow();
    if (row == 0)
        return;
    // The key is taken before the question, because the list may change while the answer is
    // awaited.
    const QString key = selectedKey();
    if (ask("LangDoYouWishToDeleteAdapter", row))
        removeEntry(key);
    // Refilled whatever the answer, so the table matches the list again.
    FillAdapterGrid();
}

void FrmEditEthernetAdapters::onReset()
{
    const int row = selectedRow();
    if (row == 0)
        return;
    const QString key = selectedKey();
    // The address is read from the table before any waiting, while the row still matches.
    const QString address = grid_->item(row - 1, 0)->text();
    if (ask("LangDoYouWishToResetAdapter", row)) {
        // The adapter is waited for up to 15 s per local address: no click but Cancel may use
        // the socket meanwhile, and a close of this window cancels the query and is served
        // once the reset is over.
        InputHold hold(InputHold::Kind::Procedure, {cancelReset_});
        // Only a close of this window counts; it turns into a cancel of the running query.
        hold.setOnClose([this](QObject* closed) {
            if (closed == this)
                resetCancelled_ = true;
        });
        const HardwareQuery query = askHardwareAddress(address);
        // An empty hardware address means no adapter answered, or the query failed or was
        // cancelled.
        if (!query.mac.isEmpty()) {
            DebugLog(QStringLiteral("Resetting the address of ") + address + QStringLiteral(", hardware address ") + query.mac, 15);
            AdapterDiscovery discovery(ctx_.searchSocket, ctx_.list, ctx_.databasePath);
            discovery.ResetAdapterAddress(query.mac);
            // The entry is removed by the key taken before the question, then the search window is
            // run over this one.
            removeEntry(key);
            FrmIPSearchActive::run(ctx_, this);
        } else if (!query.failed && !query.cancelled && ctx_.messages && !ctx_.closing) {
            ctx_.messages->show(ctx_.tr("EthernetResetNoAnswer").arg(address), MessageButtons::Ok);
        }
    }
    FillAdapterGrid();
}

HardwareQuery FrmEditEthernetAdapters::askHardwareAddress(const QString& address)
{
    // askingFrom reads resetAddress_ when discovery reports which local address it is asking from.
    resetAddress_ = address;
    resetCancelled_ = false;
    // Both buttons stay off during the query; onSelectionChanged turns them back on afterwards.
    delete_->setEnabled(false);
    reset_->setEnabled(false);
    resetBox_->show();
    AdapterDiscovery discovery(ctx_.searchSocket, ctx_.list, ctx_.databasePath);
    // Progress reports come back to this window through askingFrom.
    discovery.setReport(this);
    discovery.setMessages(ctx_.messages, &ctx_.texts, &ctx_.closing);
    const HardwareQuery query = discovery.QueryAdapterMac(address);
    resetBox_->hide();
    onSelectionChanged();
    return query;
}

void FrmEditEthernetAdapters::askingFrom(const QString& local, int position, int count)
{
    // For example, position 2 of 3 fills the placeholders in order: the adapter's address, the
    // local address, 2, then 3.
    resetLabel_->setText(ctx_.tr("EthernetResetAsking").arg(resetAddress_, local).arg(position).arg(count));
}

void FrmEditEthernetAdapters::closeEvent(QCloseEvent* event)
{
    // unloaded_ makes the save and the host's notice happen once, even when several close events
    // arrive.
    if (!unloaded_) {
        unloaded_ = true;
        QString error;
        // A failed save keeps the list in memory for the rest of the run and tells the user.
        if (!ctx_.list.SaveToDB(ctx_.databasePath, &error))
            ShowAdapterListNotSaved(ctx_, error);
        ctx_.host.adapterListClosed();
    }
    // The close is always accepted, whether or not the save worked.
    event->accept();
}

}  // namespace dunmere
