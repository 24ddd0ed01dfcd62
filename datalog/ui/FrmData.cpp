// The window itself: its controls, opening and leaving. The acquisition turn, the graph and
// the logging each have a file of their own (FrmDataTurn, FrmDataGraph, FrmDataLogging).

#include "FrmData.h"

#include "TrendView.h"

#include "link/ExchangeGuard.h"
#include "link/Link.h"
#include "link/ValueFormat.h"
#include "sensor/FixedPoint.h"
#include "sensor/SensorModel.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dunmere {

namespace {

// The window's size, given in twips and converted through Twips() in build; the pixel positions of
// the controls in build assume this size.
constexpr int WidthTwips = 10785;
constexpr int HeightTwips = 8160;
// The draw timer repaints the graph once a second. The log timer fires once a minute, and
// state_.logTimerTick decides whether that tick flushes the log.
constexpr int DrawIntervalMs = 1000;
constexpr int LogIntervalMs = 60000;

// Gives each control of an array its own object name, such as "LblSensor_2" for index 2.
QString indexed(const char* name, int i) { return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i); }

// Sets the object name and returns the same pointer, so creating, naming and storing a control fit
// in one expression; W keeps the exact widget type, so no cast is needed.
template <class W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

}  // namespace

// The members are built in their declaration order (ctx_, log_, acquisition_, state_). Each one
// takes the one before it, so moving a declaration would hand an unbuilt object to the next
// constructor.
FrmData::FrmData(DataWindowContext context, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ctx_(context),
      log_(ctx_.texts, &ctx_.messages),
      acquisition_(ctx_.link, log_),
      state_(ctx_.guard, log_, acquisition_)
{
    setObjectName(QStringLiteral("FrmData"));
    drawTimer_.setObjectName(QStringLiteral("Draw_Timer"));
    trendTimer_.setObjectName(QStringLiteral("TrendTimer"));
    logTimer_.setObjectName(QStringLiteral("LogTimer"));
    // Only the intervals are set here. open() starts the trend and draw timers, and the log timer
    // runs only while a log is open.
    drawTimer_.setInterval(DrawIntervalMs);
    trendTimer_.setInterval(DataWindowState::RawPassMs);
    logTimer_.setInterval(LogIntervalMs);
    // Once an exit has been asked the window is hidden, and the draw ticks no longer redraw.
    connect(&drawTimer_, &ClockTimer::timeout, this, [this] {
        if (!state_.exitRequested)
            UpdateGraph();
    });
    connect(&trendTimer_, &ClockTimer::timeout, this, &FrmData::onTrendTimer);
    connect(&logTimer_, &ClockTimer::timeout, this, &FrmData::onLogTimer);
    // The colour table is filled only when its first entry is still invalid, so a window opened
    // later reuses the same colours.
    if (!ColourTable()[0].isValid())
        FillColourTable();
    build();
}

// The timers are stopped before the members go, so no tick reaches a window that is being
// destroyed.
FrmData::~FrmData()
{
    drawTimer_.stop();
    trendTimer_.stop();
    logTimer_.stop();
}

QString FrmData::t(const char* key) const { return ctx_.texts.text(QString::fromLatin1(key)); }

// ---- the window's controls

void FrmData::build()
{
    // Lays the controls out in fixed pixels around the graph rectangle (70, 34, 470 x 282). Their
    // texts come later, from applyTexts during open.
    resize(Twips(WidthTwips), Twips(HeightTwips));
    const int graphLeft = 70, graphTop = 34, graphWidth = 470, graphHeight = 282;
    TrendBox = named(new TrendView(this), QStringLiteral("TrendBox"));
    TrendBox->setGeometry(graphLeft, graphTop, graphWidth, graphHeight);
    // The pointer label shows the seconds with no decimals and the value with two, and it is
    // cleared when the pointer leaves the graph.
    connect(TrendBox, &TrendView::pointerReading, this, [this](double seconds, double value) {
        LblPointer->setText(t("LangTime") + QStringLiteral(": ") + FormatDecimals(seconds, 0) + QLatin1Char(' ')
                            + t("LangSeconds") + QStringLiteral("    ") + FormatDecimals(value, 2));
    });
    connect(TrendBox, &TrendView::pointerLeft, this, [this] { LblPointer->clear(); });

    // The boxes start at 50 and -5, the same values as scaleTop_, scaleBottom_ and TrendScale's
    // defaults, so the first GetScale agrees with its fallback.
    TextScaleMax = named(new QLineEdit(QStringLiteral("50"), this), QStringLiteral("TextScaleMax"));
    TextScaleMax->setGeometry(8, graphTop - 2, 54, 24);
    TextScaleMin = named(new QLineEdit(QStringLiteral("-5"), this), QStringLiteral("TextScaleMin"));
    TextScaleMin->setGeometry(8, graphTop + graphHeight - 22, 54, 24);
    LblTrendInt = named(new QLabel(this), QStringLiteral("LblTrendInt"));
    LblTrendInt->setGeometry(4, graphTop + graphHeight / 2 - 24, 64, 20);
    // LblInterval gets the number of value units between grid lines on each UpdateGraph.
    LblInterval = named(new QLabel(this), QStringLiteral("LblInterval"));
    LblInterval->setGeometry(8, graphTop + graphHeight / 2 - 2, 54, 20);

    const int timeTop = graphTop + graphHeight + 4;
    // The time labels start at 0 and 100, and UpdateGraph replaces them with the values from
    // TimeLabels.
    LblTime1 = named(new QLabel(QStringLiteral("0"), this), QStringLiteral("LblTime1"));
    LblTime1->setGeometry(graphLeft, timeTop, 80, 20);
    LblTime = named(new QLabel(this), QStringLiteral("LblTime"));
    LblTime->setGeometry(graphLeft + graphWidth / 2 - 110, timeTop, 220, 20);
    LblTime->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    LblTime2 = named(new QLabel(QStringLiteral("100"), this), QStringLiteral("LblTime2"));
    LblTime2->setGeometry(graphLeft + graphWidth - 80, timeTop, 80, 20);
    LblTime2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblPointer = named(new QLabel(this), QStringLiteral("LblPointer"));
    LblPointer->setGeometry(graphLeft, timeTop + 22, graphWidth, 20);

    const int right = 552, rightWidth = 160;
    ListGraph = named(new QComboBox(this), QStringLiteral("ListGraph"));
    ListGraph->setGeometry(right, graphTop - 2, rightWidth, 26);
    connect(ListGraph, &QComboBox::activated, this, &FrmData::onListGraph);
    CmdPause = named(new QPushButton(this), QStringLiteral("CmdPause"));
    CmdPause->setCheckable(true);
    CmdPause->setGeometry(right, graphTop + 28, rightWidth, 26);
    // While the button is held down, UpdateGraph returns at once. Releasing it redraws straight
    // away instead of waiting up to a second for the draw timer.
    connect(CmdPause, &QPushButton::toggled, this, [this](bool on) {
        paused_ = on;
        if (!on)
            UpdateGraph();
    });
    // One name label and one value label per trend row, hidden until showRowLabels decides which
    // appear. TrendStore::Rows must not exceed the six entries of both arrays.
    for (int i = 0; i < TrendStore::Rows; ++i) {
        const int top = graphTop + 62 + i * 38;
        LblSensor[i] = named(new QLabel(this), indexed("LblSensor", i));
        LblSensor[i]->setGeometry(right, top, rightWidth, 18);
        LblSensor[i]->hide();
        LblSensorValue[i] = named(new QLabel(this), indexed("LblSensorValue", i));
        LblSensorValue[i]->setGeometry(right + 12, top + 18, rightWidth - 12, 18);
        QFont bold = LblSensorValue[i]->font();
        bold.setBold(true);
        LblSensorValue[i]->setFont(bold);
        LblSensorValue[i]->hide();
    }
    ListLogRate = named(new QComboBox(this), QStringLiteral("ListLogRate"));
    ListLogRate->setGeometry(right, timeTop - 2, rightWidth, 26);
    connect(ListLogRate, &QComboBox::activated, this, &FrmData::onListLogRate);
    CmdExportCsv = named(new QPushButton(this), QStringLiteral("CmdExportCsv"));
    CmdExportCsv->setGeometry(right, timeTop + 28, rightWidth, 26);
    connect(CmdExportCsv, &QPushButton::clicked, this, &FrmData::exportCsv);

    FrameLogging = named(new QGroupBox(this), QStringLiteral("FrameLogging"));
    // The logging frame takes the window below y 372, using width() and height(), which are valid
    // only after the resize above.
    FrameLogging->setGeometry(8, 372, width() - 16, height() - 380);
    for (int k = 0; k < ReadingCount; ++k) {
        CheckReading[k] = named(new QCheckBox(FrameLogging), indexed("CheckReading", k));
        CheckReading[k]->setGeometry(10 + (k / 4) * 232, 22 + (k % 4) * 24, 228, 22);
        connect(CheckReading[k], &QCheckBox::clicked, this, [this, k] { onCheckReading(k); });
    }
    // Reading 0 starts ticked. onCheckReading keeps it ticked in every log that is not a raw one.
    CheckReading[0]->setChecked(true);
    LblLog = named(new QLabel(FrameLogging), QStringLiteral("LblLog"));
    LblLog->setGeometry(10, 124, 300, 20);
    LblLogTime = named(new QLabel(FrameLogging), QStringLiteral("LblLogTime"));
    LblLogTime->setGeometry(316, 124, 200, 20);
    CmdLog = named(new QPushButton(FrameLogging), QStringLiteral("CmdLog"));
    CmdLog->setGeometry(FrameLogging->width() - 130, 118, 120, 30);
    connect(CmdLog, &QPushButton::clicked, this, &FrmData::onCmdLog);
}

void FrmData::applyTexts()
{
    setWindowTitle(t("LangTrend") + QLatin1Char(' ') + t("LangGraph") + QStringLiteral(" & ") + t("LangLogging"));
    LblTrendInt->setText(t("LangInterval"));
    LblTime->setText(t("LangTime") + QStringLiteral(" (") + t("LangSeconds") + QLatin1Char(')'));
    FrameLogging->setTitle(t("LangLogging"));
    CmdLog->setText(t("LangStart"));
    CmdPause->setText(t("LangHold"));
    CmdExportCsv->setText(t("LangData") + QStringLiteral(" CSV"));

    // ReadingNames gives an empty name for a reading that is not offered. offered_ maps each
    // ListGraph position to a reading number, and readingAtPosition relies on this mapping.
    readingNames_ = ReadingNames(ctx_.texts, ctx_.brixAvailable, ctx_.secondChannel);
    offered_ = OfferedReadings(readingNames_);
    // filling_ stays set while the list is refilled, so onListGraph, if it is reached, asks no
    // question.
    filling_ = true;
    ListGraph->clear();
    for (int reading : offered_)
        ListGraph->addItem(readingNames_[reading]);
    ListGraph->setCurrentIndex(0);
    filling_ = false;
    // A reading that is not offered is hidden and unticked, so syncTicked can never pass it to the
    // acquisition.
    for (int k = 0; k < ReadingCount; ++k) {
        const bool offered = !readingNames_[k].isEmpty();
        CheckReading[k]->setText(readingNames_[k]);
        CheckReading[k]->setVisible(offered);
        if (!offered)
            CheckReading[k]->setChecked(false);
    }
}

void FrmData::open(QWidget* mainWindow)
{
    // While opening_ is set, askClearTrend answers yes without asking.
    opening_ = true;
    mainWindow_ = mainWindow;
    if (mainWindow)
        move(mainWindow->geometry().topLeft());
    QList<int> rows;
    for (int r = 0; r < ctx_.sensors.SensorRowCount(); ++r)
        rows << ctx_.sensors.SensorRows(r);
    // The acquisition needs its rows before fillRateList, which chooses the first rate from the
    // number of rows.
    acquisition_.setRows(rows, ctx_.sensors.SelectedRow());
    acquisition_.setBrixAvailable(ctx_.brixAvailable);
    applyTexts();
    // Shown while the sensors are read, so the user sees what takes the time. A close asked
    // meanwhile is served once the window runs.
    if (!ctx_.link.state().ProgramClosing)
        show();
    {
        // The wait cursor is restored inside the block, so it is gone before the guard's scope
        // ends.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ExchangeGuard::Scope busy(ctx_.guard);
        readHeaderFacts();
        QApplication::restoreOverrideCursor();
    }
    fillRateList();

    if (mainWindow)
        mainWindow->hide();
    // Starting from the first list entry with both raw readings disabled; they are enabled only by
    // choosing a raw reading in ListGraph.
    state_.start();
    GraphChoice = 0;
    CheckReading[RawReading1]->setEnabled(false);
    CheckReading[RawReading2]->setEnabled(false);
    // Brings the acquisition's ticked readings in line with the boxes before the first turn.
    syncTicked();
    LblTime1->setText(QStringLiteral("0"));
    LblTime2->setText(QStringLiteral("100"));
    LblLogTime->clear();
    opening_ = false;

    // A close asked while the sensors were read has already hidden the window through requestExit,
    // so it is not shown again then.
    if (!ctx_.link.state().ProgramClosing && !state_.exitRequested)
        show();
    // What changed while the sensors were read and the main window went (the cleared
    // "Working" line, the filled rate list) was left unpainted on X until something covered
    // the window: the whole window is drawn once more now that it is settled.
    update();
    // The timers start last, after state_.start() and the lists, so the first pass sees the window
    // settled.
    trendTimer_.start();
    drawTimer_.start();
}

// ---- leaving

void FrmData::closeEvent(QCloseEvent* event)
{
    // Only a window that has run ExitDataForm really closes. Any earlier close is turned into an
    // exit request that the state object serves.
    if (state_.exited) {
        event->accept();
        return;
    }
    event->ignore();
    requestExit();
}

void FrmData::requestExit()
{
    // A repeated request does nothing. The main window comes back at once, unless the program is
    // closing.
    if (!state_.requestExit())
        return;
    hide();
    if (mainWindow_ && !ctx_.link.state().ProgramClosing)
        mainWindow_->show();
    // With no turn running, the trend timer fires at once, so the exit is served without waiting
    // for the next pass.
    if (!state_.turnInProgress() && state_.running)
        trendTimer_.start(0);
}

void FrmData::unload()
{
    // The exited flag makes a second call do nothing. Clearing running first stops further passes.
    if (state_.exited)
        return;
    state_.running = false;
    ExitDataForm();
}

void FrmData::ExitDataForm()
{
    // The log is closed first, while the window and its lines still exist. Then every timer stops,
    // so no tick follows the exited signal.
    closeLogAtExit();
    trendTimer_.stop();
    drawTimer_.stop();
    logTimer_.stop();
    state_.exited = true;
    state_.exitRequested = false;
    hide();
    emit exited();
    // deleteLater defers the deletion to the event loop, so a caller still on the stack returns
    // through a live object.
    deleteLater();
}

}  // namespace dunmere
