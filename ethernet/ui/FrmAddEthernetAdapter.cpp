/*
 * A fixed-size dialog that takes an address and a port for an adapter typed in by hand and adds it
 * to the shared list. OK checks both fields, saves a copy of the list with the new entry, then
 * reads the list back from the store so it matches the rows on disk. Cancel closes without
 * changing anything.
 */
#include "FrmAddEthernetAdapter.h"

#include "AdapterDatabaseError.h"

#include "ethernet/EthernetAdapter.h"
#include "ethernet/EthernetFunctions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dunmere {

FrmAddEthernetAdapter::FrmAddEthernetAdapter(const EthernetContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      ctx_(context),
      lblIPAddress_(new QLabel(context.tr("LangRemoteIPAddress"), this)),
      lblRemotePort_(new QLabel(context.tr("LangRemotePort"), this)),
      tbIPAddress_(new QLineEdit(this)),
      tbPort_(new QLineEdit(this)),
      btnOK_(new QPushButton(context.tr("LangOK"), this)),
      btnCancel_(new QPushButton(context.tr("LangCancel"), this))
{
    setObjectName(QStringLiteral("frmAddEthernetAdapter"));
    setWindowTitle(context.tr("LangAddEthernetAdapter"));
    lblIPAddress_->setObjectName(QStringLiteral("lblIPAddress"));
    lblRemotePort_->setObjectName(QStringLiteral("lblRemotePort"));
    tbIPAddress_->setObjectName(QStringLiteral("tbIPAddress"));
    tbPort_->setObjectName(QStringLiteral("tbPort"));
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    // Wide enough for the longest dotted address, plus 16 pixels for the box's frame.
    tbIPAddress_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000")) + 16);
    btnOK_->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblIPAddress_, 0, 0);
    grid->addWidget(tbIPAddress_, 0, 1);
    grid->addWidget(lblRemotePort_, 1, 0);
    grid->addWidget(tbPort_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // An empty fixed-width row makes the layout at least as wide as the title needs, so the title
    // is not cut short. The margins are taken off because the spacer sits inside them.
    grid->addItem(new QSpacerItem(TitleBarWidth(*this) - grid->contentsMargins().left() - grid->contentsMargins().right(), 0,
                                  QSizePolicy::Fixed, QSizePolicy::Fixed),
                  3, 0, 1, 2);
    // The dialog takes its size from the layout and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK_, &QPushButton::clicked, this, &FrmAddEthernetAdapter::onOk);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmAddEthernetAdapter::onOk()
{
    const auto address = AdapterAddressText(tbIPAddress_->text());
    const auto port = ParseAdapterPort(tbPort_->text());
    // A bad address and a bad port get the same message, and the dialog stays open for another
    // try.
    if (!address || !port) {
        ctx_.message("LangIncorrectIPAddressFormat");
        return;
    }
    // Working on a copy leaves ctx_.list unchanged until the outcome is known.
    EthernetAdapters changed = ctx_.list;
    changed.Add(false, -1, *port, *address, *address, QStringLiteral("0.0.0.0"), AdapterKey(*address, *port));
    QString error;
    if (!changed.SaveToDB(ctx_.databasePath, &error)) {
        // The adapter serves until the program ends all the same.
        ctx_.list = changed;
        ShowAdapterListNotSaved(ctx_, error);
    } else if (!ctx_.list.LoadFromDB(ctx_.databasePath, &error)) {
        // When the read-back fails, the copy is used, so the new adapter is still in the list.
        ctx_.list = changed;
        ShowAdapterDatabaseError(this, error, ctx_.closing);
    }
    // The dialog closes as accepted in all three outcomes.
    accept();
}

}  // namespace dunmere
