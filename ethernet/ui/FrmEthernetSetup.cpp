/*
 * Reads the network settings of the adapter in use through AdapterSetup and writes new ones. The
 * constructor builds the window with the mode choices and Write disabled; load() reads the
 * configuration and enables them only when the read works. onSet writes through setup_ while a
 * progress bar runs. Automatic addressing then closes the dialog with searchWanted set. A fixed
 * address is instead followed: the adapter is read again there, its list entry is replaced, the
 * menus are rebuilt and the connection is reopened. setupIdle_ is false while a write is under
 * way, and both closeEvent and reject refuse to close the dialog until it is true again.
 */
#include "FrmEthernetSetup.h"

#include "AdapterDatabaseError.h"

#include "link/DebugLog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dunmere {

// setup_ takes socket_ by reference, so socket_ must stay declared before setup_ for it to be
// constructed first.
FrmEthernetSetup::FrmEthernetSetup(const EthernetContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      ctx_(context),
      setup_(socket_, context.host.adapterInUse()),
      frCurrentSettings_(new QGroupBox(context.tr("LangExistingSettings"), this)),
      FrNewSettings_(new QGroupBox(context.tr("LangNewSettings"), this)),
      pbSet_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmEthernetSetup"));
    setWindowTitle(context.tr("LangEthernetTCPIPSetup"));
    // The setup reports its messages through the context, and watches the context's closing flag.
    setup_.setMessages(context.messages, &context.texts, &context.closing);
    frCurrentSettings_->setObjectName(QStringLiteral("frCurrentSettings"));
    FrNewSettings_->setObjectName(QStringLiteral("FrNewSettings"));

    // Existing settings
    lblDHCPSetting_ = label("lblDHCPSetting");
    lblCurrentIP_ = label("lblCurrentIP");
    lblCurrentPort_ = label("lblCurrentPort");
    lblCurrentGateway_ = label("lblCurrentGateway");
    auto* current = new QGridLayout(frCurrentSettings_);
    // The mode line spans both columns, above the three caption/value pairs.
    current->addWidget(lblDHCPSetting_, 0, 0, 1, 2);
    current->addWidget(label("lblCurrentIPLabel", context.tr("LangIPAddress")), 1, 0);
    current->addWidget(lblCurrentIP_, 1, 1);
    current->addWidget(label("lblCurrentPortLabel", context.tr("LangPortNumber")), 2, 0);
    current->addWidget(lblCurrentPort_, 2, 1);
    current->addWidget(label("lblCurrentGatewayLabel", context.tr("LangGateway")), 3, 0);
    current->addWidget(lblCurrentGateway_, 3, 1);
    current->setColumnStretch(1, 1);

    // New settings
    rbDHCP_ = new QRadioButton(context.tr("LangAutoIPAddress"), FrNewSettings_);
    rbFixedIP_ = new QRadioButton(context.tr("LangFixedIPAddress"), FrNewSettings_);
    tbFixedIPAddress_ = new QLineEdit(FrNewSettings_);
    lblPortNumber_ = label("lblPortNumber", context.tr("LangPortNumber"));
    tbPortNumber_ = new QLineEdit(FrNewSettings_);
    lblGateway_ = label("lblGateway", context.tr("LangGateway"));
    tbGateway_ = new QLineEdit(FrNewSettings_);
    btnSet_ = new QPushButton(context.tr("LangWrite"), FrNewSettings_);
    rbDHCP_->setObjectName(QStringLiteral("rbDHCP"));
    rbFixedIP_->setObjectName(QStringLiteral("rbFixedIP"));
    tbFixedIPAddress_->setObjectName(QStringLiteral("tbFixedIPAddress"));
    tbPortNumber_->setObjectName(QStringLiteral("tbPortNumber"));
    tbGateway_->setObjectName(QStringLiteral("tbGateway"));
    btnSet_->setObjectName(QStringLiteral("btnSet"));
    // Wide enough for an address written with leading zeros.
    tbFixedIPAddress_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000")) + 16);
    auto* fresh = new QGridLayout(FrNewSettings_);
    fresh->addWidget(rbDHCP_, 0, 0, 1, 2);
    fresh->addWidget(rbFixedIP_, 1, 0);
    fresh->addWidget(tbFixedIPAddress_, 1, 1);
    fresh->addWidget(lblPortNumber_, 2, 0);
    fresh->addWidget(tbPortNumber_, 2, 1);
    fresh->addWidget(lblGateway_, 3, 0);
    fresh->addWidget(tbGateway_, 3, 1);
    fresh->addWidget(btnSet_, 4, 1, Qt::AlignRight);

    pbSet_->setObjectName(QStringLiteral("pbSet"));
    // The write callback reports a percentage from 0 to 100.
    pbSet_->setRange(0, 100);
    pbSet_->setTextVisible(false);
    // Hidden, yet keeping its room, so the window does not change size while it shows.
    QSizePolicy keep = pbSet_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    pbSet_->setSizePolicy(keep);
    pbSet_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frCurrentSettings_);
    layout->addWidget(FrNewSettings_);
    layout->addWidget(pbSet_);
    // The spacer sets a minimum width: TitleBarWidth less the layout's side margins.
    layout->addItem(new QSpacerItem(TitleBarWidth(*this) - layout->contentsMargins().left() - layout->contentsMargins().right(),
                                    0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // These stay disabled until a read succeeds; ShowCurrentSettings is what enables them.
    rbDHCP_->setEnabled(false);
    rbFixedIP_->setEnabled(false);
    btnSet_->setEnabled(false);
    connect(rbDHCP_, &QRadioButton::clicked, this, &FrmEthernetSetup::onDhcp);
    connect(rbFixedIP_, &QRadioButton::clicked, this, &FrmEthernetSetup::onFixed);
    connect(btnSet_, &QPushButton::clicked, this, &FrmEthernetSetup::onSet);
}

QLabel* FrmEthernetSetup::label(const char* name, const QString& text)
{
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

void FrmEthernetSetup::load()
{
    // Clears the failure flag, so it reflects only this read.
    setup_.ConfigReadFailed = false;
    if (setup_.GetCurrentConfiguration()) {
        // The boxes start from what was read in either mode: an adapter on automatic
        // addressing can be written again, or given a fixed address, without retyping.
        fillEmptyBoxes();
        (setup_.DhcpMode ? rbDHCP_ : rbFixedIP_)->setChecked(true);
        // The read mode goes in the current-settings frame; ShowCurrentSettings fills the rest and
        // enables the controls.
        showRead();
        ShowCurrentSettings();
    } else {
        // With nothing read, the new-settings group stays disabled, yet the window may still be
        // closed.
        FrNewSettings_->setEnabled(false);
        setupIdle_ = true;
    }
}

void FrmEthernetSetup::showRead()
{
    lblDHCPSetting_->setText(ctx_.tr(setup_.DhcpMode ? "LangAutoIPAddress" : "LangFixedIPAddress"));
}

void FrmEthernetSetup::ShowCurrentSettings()
{
    lblCurrentIP_->setText(setup_.AdapterAddress);
    lblCurrentPort_->setText(QString::number(setup_.CurrentPort));
    lblCurrentGateway_->setText(setup_.CurrentGateway);
    // The address and gateway can be edited only in fixed mode; the port can be edited in both
    // modes.
    const bool fixed = !setup_.DhcpMode;
    tbFixedIPAddress_->setEnabled(fixed);
    tbGateway_->setEnabled(fixed);
    lblGateway_->setEnabled(fixed);
    for (QWidget* w : std::initializer_list<QWidget*>{lblPortNumber_, tbPortNumber_, rbFixedIP_, rbDHCP_, btnSet_})
        w->setEnabled(true);
    setupIdle_ = true;
}

void FrmEthernetSetup::onDhcp()
{
    // Only the mode to be written changes; the mode line keeps showing what was read, since
    // showRead is not called here.
    setup_.DhcpMode = true;
    ShowCurrentSettings();
}

void FrmEthernetSetup::onFixed()
{
    setup_.DhcpMode = false;
    // The boxes are filled before they are enabled, so switching to fixed mode never shows empty
    // fields when values were read.
    fillEmptyBoxes();
    ShowCurrentSettings();
}

void FrmEthernetSetup::fillEmptyBoxes()
{
    // Only empty boxes are filled, so typed values survive switching modes.
    if (tbFixedIPAddress_->text().isEmpty())
        tbFixedIPAddress_->setText(setup_.AdapterAddress);
    if (tbPortNumber_->text().isEmpty())
        tbPortNumber_->setText(QString::number(setup_.CurrentPort));
    if (tbGateway_->text().isEmpty())
        tbGateway_->setText(setup_.CurrentGateway);
}

void FrmEthernetSetup::onSet()
{
    // While the write runs, the group is disabled, and close and Esc are refused.
    FrNewSettings_->setEnabled(false);
    setupIdle_ = false;
    // The mode is taken before the write, and it decides the branch that follows a successful
    // write.
    const bool automatic = rbDHCP_->isChecked();
    const NewAdapterSettings input{automatic, tbFixedIPAddress_->text().trimmed(), tbGateway_->text().trimmed(),
                                   tbPortNumber_->text()};
    // The bar appears on the first progress report and is hidden again whatever the result.
    const AdapterSetup::WriteResult result = setup_.write(input, [this](int percent) {
        if (!pbSet_->isVisible())
            pbSet_->show();
        pbSet_->setValue(percent);
    });
    pbSet_->hide();
    switch (result) {
    // Refused input, or a failed read, leaves the adapter unchanged, so editing can resume.
    case AdapterSetup::WriteResult::InputRefused:
    case AdapterSetup::WriteResult::CannotRead:
        FrNewSettings_->setEnabled(true);
        ShowCurrentSettings();
        return;
    // The group stays disabled, but the window may be closed.
    case AdapterSetup::WriteResult::Failed:
        // Until the window is opened again: what the adapter holds now is not known.
        setupIdle_ = true;
        return;
    case AdapterSetup::WriteResult::Written:
        break;
    }
    // The dialog closes accepted; the caller sees searchWanted() and searches for the adapter's
    // new address.
    if (automatic) {
        DebugLog(QStringLiteral("Adapter ") + setup_.AdapterAddress + QStringLiteral(" set to automatic addressing"), 15);
        setupIdle_ = true;
        searchWanted_ = true;
        accept();
        return;
    }
    // The port is taken again from the box, trimmed, as it was written.
    fixedAddressWritten(quint16(tbPortNumber_->text().trimmed().toUInt()));
}

void FrmEthernetSetup::fixedAddressWritten(quint16 writtenPort)
{
    // The box shows the address as it was written (no leading zeros), as the list will.
    tbFixedIPAddress_->setText(setup_.NewAddress);
    // Later reads go to the new address.
    setup_.moveTo(setup_.NewAddress);
    // Should the adapter not answer at its new address, its entry still gets the port it was
    // given, not the one it had.
    setup_.CurrentPort = writtenPort;
    // If the adapter answers at its new address, the mode line is refreshed; otherwise the labels
    // keep setup_'s values, with the written port.
    if (setup_.GetCurrentConfiguration())
        showRead();
    FrNewSettings_->setEnabled(true);
    ShowCurrentSettings();
    QString error;
    // ReplaceAdapterEntry gives the list position used to reconnect, and fills error if the list
    // could not be saved. Menus are rebuilt and the connection reopened before any error is shown.
    const int position = ReplaceAdapterEntry(ctx_.list, ctx_.host.currentAdapter(), setup_.AdapterAddress,
                                             setup_.CurrentPort, setup_.localAddress, ctx_.databasePath, &error);
    ctx_.host.rebuildMenus();
    ctx_.host.connectToAdapter(position);
    if (!error.isEmpty())
        ShowAdapterListNotSaved(ctx_, error);
    ShowCurrentSettings();
}

void FrmEthernetSetup::closeEvent(QCloseEvent* event)
{
    // The adapter is taking over its new settings: the window stays until it has.
    if (!setupIdle_) {
        // Ignoring the event keeps the window open during the write.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FrmEthernetSetup::reject()
{
    // Esc follows the same rule as the close box: it is ignored while a write is under way.
    if (setupIdle_)
        QDialog::reject();
}

}  // namespace dunmere
