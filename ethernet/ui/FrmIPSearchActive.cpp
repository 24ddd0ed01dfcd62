#include "FrmIPSearchActive.h"

#include "AdapterDatabaseError.h"

#include "ethernet/AdapterSocket.h"
#include "link/InputHold.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace dunmere {

FrmIPSearchActive::FrmIPSearchActive(const EthernetContext& context, QWidget* listWindow)
    : QDialog(context.host.mainWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(context),
      listWindow_(listWindow),
      messagelabel_(new QLabel(this)),
      messagelabel2_(new QLabel(this)),
      busy_(new QProgressBar(this)),
      messagebutton_(new QPushButton(this))
{
    setObjectName(QStringLiteral("FrmIPSearchActive"));
    setWindowTitle(QStringLiteral("Searching Networks"));
    messagelabel_->setObjectName(QStringLiteral("messagelabel"));
    messagelabel2_->setObjectName(QStringLiteral("messagelabel2"));
    messagebutton_->setObjectName(QStringLiteral("messagebutton"));
    messagelabel_->setWordWrap(true);
    messagelabel_->setMinimumWidth(360);
    // Room for the longest address line, so the label does not grow the window as it changes.
    messagelabel2_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Checking IP Address 255.255.255.255")) + 8);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messagelabel_);
    layout->addWidget(messagelabel2_);
    // Each address takes up to 15 s without an answer: the bar runs so the wait shows as one.
    busy_->setObjectName(QStringLiteral("searchProgress"));
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    layout->addWidget(busy_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(messagebutton_);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(messagebutton_, &QPushButton::clicked, this, [this] { bButtonPressed = true; });
}

void FrmIPSearchActive::searchStarted()
{
    messagelabel_->setText(ctx_.tr("LangEthernetSearchPleaseWait"));
    messagebutton_->setText(ctx_.tr("LangCancel"));
    QWidget* main = ctx_.host.mainWindow();
    CentreOver(*this, main);
    show();
    if (main)
        main->hide();
    if (listWindow_)
        listWindow_->hide();
    QCoreApplication::processEvents();
}

void FrmIPSearchActive::checkingAddress(const QString& line) { messagelabel2_->setText(line); }

void FrmIPSearchActive::searchEnded()
{
    if (QWidget* main = ctx_.host.mainWindow())
        main->show();
    if (listWindow_)
        listWindow_->show();
    hide();
}

void FrmIPSearchActive::reject()
{
    // Esc cancels the search; the search hides the window when it ends.
    bButtonPressed = true;
}

void FrmIPSearchActive::closeEvent(QCloseEvent* event)
{
    // The close box cancels, as the button does; the search closes the window when it ends.
    bButtonPressed = true;
    event->ignore();
}

SearchOutcome FrmIPSearchActive::run(const EthernetContext& context, QWidget* listWindow)
{
    FrmIPSearchActive window(context, listWindow);
    // While the search waits only its Cancel acts; the close box and Esc cancel too.
    InputHold hold(InputHold::Kind::Procedure, {window.messagebutton_});
    hold.setOnClose([&window](QObject* closed) {
        if (closed == &window)
            window.bButtonPressed = true;
    });
    AdapterDiscovery discovery(context.searchSocket, context.list, context.databasePath);
    discovery.setReport(&window);
    discovery.setMessages(context.messages, &context.texts, &context.closing);
    const SearchOutcome outcome = discovery.SearchAdapters();
    if (outcome.found > 0 && context.messages && !context.closing)
        context.messages->show(context.tr("EthernetSearchFound").arg(outcome.found).arg(outcome.added), MessageButtons::Ok);
    if (!outcome.failed && !outcome.saved)
        ShowAdapterListNotSaved(context, outcome.saveError);
    return outcome;
}

}  // namespace dunmere
