// The main window's part of the sensor history: the store opened at start-up and installed on
// the link, the History button on the Sensor page and the menu item, and the History window's
// access to the selected sensor.

#include "FrmMain.h"

#include "FrmMessages.h"
#include "MainMenu.h"
#include "SensorPage.h"

#include "shell/pages/core/AccessLevels.h"
#include "shell/pages/core/ConfigurationFilePage.h"
#include "shell/pages/core/PagesCore.h"

#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "history/HistoryTexts.h"
#include "language/LanguageTexts.h"
#include "link/DataFolder.h"
#include "link/Link.h"

#include <QPushButton>
#include <QTimer>

namespace dunmere {

void FrmMain::openHistory()
{
    // Reported when the window can take it, never inside an exchange.
    auto report = [this](const HistoryProblem& problem) {
        const QString text = HistoryProblemText(problem, texts_);
        QTimer::singleShot(0, this, [this, text] {
            if (!link_.state().ProgramClosing)
                messages_->show(text, MessageButtons::Ok);
        });
    };
    history_ = std::make_unique<HistoryStore>(DataFolder() + QStringLiteral("history.db"), report);
    (void)history_->open();
    recorder_ = std::make_unique<HistoryRecorder>(*history_, &texts_, [this] { return busText(); });
    SetLinkObserver(link_, recorder_.get());

    QPushButton* search = sensorPage_->CmdSearch();
    auto* button = new QPushButton(sensorPage_);
    button->setObjectName(QStringLiteral("CmdHistory"));
    button->setGeometry(search->geometry().right() + 12, search->geometry().top(), search->width(), search->height());
    button->show();
    const auto caption = [this, button] { button->setText(texts_.text(QStringLiteral("HistoryButton"))); };
    caption();
    connect(&texts_, &LanguageTexts::textsLoaded, button, caption);
    connect(button, &QPushButton::clicked, this, &FrmMain::openHistoryWindow);
}

QString FrmMain::busText() const
{
    if (link_.state().IPMode)
        return QStringLiteral("%1:%2").arg(switch_.state().RemoteHostText).arg(switch_.state().RemotePortValue);
    if (simulated_ && link_.transport() == simulated_)
        return QStringLiteral("simulated");
    return QStringLiteral("COM%1").arg(switch_.state().CurrentComPort);
}

void FrmMain::openHistoryWindow()
{
    if (!history_)
        return;
    const QString identity = sensorModel_.SensorTable[sensorModel_.CurrentAddress].Identity;
    if (!historyWindow_) {
        HistorySensorAccess& access = *this;
        historyWindow_ = new FrmHistory(*history_, texts_, *messages_, access, this);
        historyWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    historyWindow_->showSensor(identity);
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
}

bool FrmMain::runOnSelectedSensor(const std::function<void(Link&, const SelectedSensor&)>& work)
{
    if (guard_.busy() || noSensorFound() || exited_)
        return false;
    // The pages follow the selection: their record of the sensor and its type's choices.
    PagesContext& ctx = pages_->context();
    const SelectedSensor sensor{RestoreCheckOf(ctx), ctx.type.BrixSelected, pages_->accessLevels().configurationLocked(),
                                texts_.language()};
    const bool running = taskTimer_.isActive();
    taskTimer_.stop();
    {
        const ExchangeGuard::Scope scope(guard_);
        work(link_, sensor);
    }
    if (running && !exited_)
        taskTimer_.start();
    return true;
}

}  // namespace dunmere
