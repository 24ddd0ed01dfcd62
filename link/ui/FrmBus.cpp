/*
 * Builds and feeds the Bus window: a table of per-address counters with a bus-wide line and a
 * Reset button, a label of hints, and a traffic table. The link monitor's frameSeen signal feeds
 * frames into a TrafficModel, which the view reads through a proxy that filters the Address
 * column. A ClockTimer firing every RefreshMs redraws the counters and hints from the monitor's
 * current counts. applyTexts sets every caption, sizes the columns and refreshes. Saving writes
 * only the rows the address filter lets through.
 */
#include "FrmBus.h"

#include "TrafficModel.h"

#include "link/BusHints.h"
#include "link/ClockTimer.h"
#include "link/DataFolder.h"
#include "link/FileDialogs.h"
#include "link/FrameLine.h"
#include "link/Link.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dunmere {

namespace {

// Gives the button only its parent and object name; its caption is set later, in applyTexts.
QPushButton* button(const char* name, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

// Members are built in their declaration order. The boxes must come before the widgets parented to
// them: counters_, busWide_ and reset_ go into frameCounters_, and the traffic controls go into
// frameTraffic_.
FrmBus::FrmBus(Link& link, const TextSource& texts, FileDialogs& dialogs, Messages& messages, QWidget* parent)
    : QWidget(parent, Qt::Window),
      link_(link),
      texts_(texts),
      dialogs_(dialogs),
      messages_(messages),
      refresh_(new ClockTimer(this)),
      frameCounters_(new QGroupBox(this)),
      counters_(new QTableWidget(frameCounters_)),
      busWide_(new QLabel(frameCounters_)),
      reset_(button("CmdReset", frameCounters_)),
      frameHints_(new QGroupBox(this)),
      hints_(new QLabel(frameHints_)),
      frameTraffic_(new QGroupBox(this)),
      pause_(button("CmdPause", frameTraffic_)),
      filterCaption_(new QLabel(frameTraffic_)),
      filter_(new QComboBox(frameTraffic_)),
      clear_(button("CmdClear", frameTraffic_)),
      save_(button("CmdSave", frameTraffic_)),
      model_(new TrafficModel(texts, TrafficLog::DefaultCapacity, this)),
      filtered_(new QSortFilterProxyModel(this)),
      view_(new QTableView(frameTraffic_))
{
    setObjectName(QStringLiteral("FrmBus"));
    // Closing the window destroys it and every child, so nothing may use a pointer to it after the
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    frameCounters_->setObjectName(QStringLiteral("FrameCounters"));
    frameHints_->setObjectName(QStringLiteral("FrameHints"));
    frameTraffic_->setObjectName(QStringLiteral("FrameTraffic"));
    counters_->setObjectName(QStringLiteral("GridCounters"));
    busWide_->setObjectName(QStringLiteral("lblBusWide"));
    hints_->setObjectName(QStringLiteral("lblHints"));
    filterCaption_->setObjectName(QStringLiteral("lblFilter"));
    filter_->setObjectName(QStringLiteral("ListFilter"));
    view_->setObjectName(QStringLiteral("GridTraffic"));

    counters_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    counters_->setSelectionMode(QAbstractItemView::NoSelection);
    counters_->verticalHeader()->hide();
    // Both tables share this row height, so their rows look the same.
    const int rowHeight = fontMetrics().height() + 4;
    counters_->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Long captions wrap onto a second line rather than widen the table past the screen.
    counters_->horizontalHeader()->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    // Makes room for two lines of caption plus a margin, to match the word wrap set above.
    counters_->horizontalHeader()->setFixedHeight(2 * fontMetrics().height() + 10);
    // Keeps at least six counter rows visible. With a font height of 14, rowHeight is 18 and the
    // header is 38, so the minimum is 38 + 108 + 4 = 150 px.
    counters_->setMinimumHeight(counters_->horizontalHeader()->height() + 6 * rowHeight + 4);
    hints_->setWordWrap(true);
    hints_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* counterBox = new QVBoxLayout(frameCounters_);
    counterBox->addWidget(counters_);
    auto* counterFoot = new QHBoxLayout;
    counterFoot->addWidget(busWide_, 1);
    counterFoot->addWidget(reset_);
    counterBox->addLayout(counterFoot);
    (new QVBoxLayout(frameHints_))->addWidget(hints_);

    pause_->setCheckable(true);
    filter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // This first item has no data, so onFilterChosen receives an invalid QVariant for it and turns
    // the filter off. applyTexts gives it its caption.
    filter_->addItem(QString());  // all addresses
    // Items 1 to 17 carry the addresses 0 to 16 as their data.
    for (int a = 0; a <= 16; ++a)
        filter_->addItem(QString::number(a), a);
    filtered_->setSourceModel(model_);
    filtered_->setFilterKeyColumn(TrafficModel::Address);
    view_->setModel(filtered_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(rowHeight);
    view_->horizontalHeader()->setSectionResizeMode(TrafficModel::Text, QHeaderView::Stretch);
    view_->setWordWrap(false);
    view_->setMinimumHeight(260);
    auto* tools = new QHBoxLayout;
    tools->addWidget(pause_);
    tools->addSpacing(12);
    tools->addWidget(filterCaption_);
    tools->addWidget(filter_);
    tools->addStretch(1);
    tools->addWidget(clear_);
    tools->addWidget(save_);
    auto* trafficBox = new QVBoxLayout(frameTraffic_);
    trafficBox->addLayout(tools);
    trafficBox->addWidget(view_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameCounters_);
    layout->addWidget(frameHints_);
    layout->addWidget(frameTraffic_, 1);
    resize(1060, 760);

    // Frames reach the window only through this signal. Those seen before the window existed are
    // not shown.
    connect(&link_.monitor(), &BusMonitor::frameSeen, this, &FrmBus::onFrame);
    // Clears the monitor's counts and redraws at once, without waiting for the next timer tick.
    connect(reset_, &QPushButton::clicked, this, [this] {
        link_.monitor().reset();
        refreshCounters();
    });
    // Clear empties only the traffic list; the counters stay as they are.
    connect(clear_, &QPushButton::clicked, model_, &TrafficModel::clear);
    connect(save_, &QPushButton::clicked, this, &FrmBus::saveTraffic);
    connect(filter_, &QComboBox::currentIndexChanged, this, &FrmBus::onFilterChosen);
    connect(refresh_, &ClockTimer::timeout, this, &FrmBus::refreshCounters);
    // Sets the counter table's column count from the captions before the first fill, since
    // applyTexts itself calls refreshCounters.
    applyTexts();
    refresh_->setInterval(RefreshMs);
    refresh_->start();
}

FrmBus::~FrmBus() = default;

QString FrmBus::text(const char* key) const { return texts_.text(QString::fromLatin1(key)); }

void FrmBus::applyTexts()
{
    setWindowTitle(text("LangBusWindow"));
    frameCounters_->setTitle(text("LangBusCounters"));
    frameHints_->setTitle(text("LangBusHints"));
    frameTraffic_->setTitle(text("LangBusTraffic"));
    // The language files give this word as a caption ("Reset:"); on a button it stands alone.
    QString reset = text("Langreset").trimmed();
    // For example, "Reset:" becomes "Reset", while "Reset" stays as it is.
    if (reset.endsWith(QLatin1Char(':')))
        reset.chop(1);
    reset_->setText(reset);
    pause_->setText(text("LangBusPause"));
    filterCaption_->setText(text("LangAddress"));
    // Index 0 is the empty "all addresses" item added in the constructor.
    filter_->setItemText(0, text("LangBusAll"));
    clear_->setText(text("LangBusClear"));
    save_->setText(text("LangDownload"));
    // The column count follows the number of captions. CounterValues must return its values in the
    // same order.
    const QStringList captions = CounterCaptions(texts_);
    counters_->setColumnCount(int(captions.size()));
    counters_->setHorizontalHeaderLabels(captions);
    model_->retranslate();
    sizeColumns();
    refreshCounters();
}

void FrmBus::sizeColumns()
{
    const QFontMetrics fm = fontMetrics();
    auto fit = [&](const QString& text) { return fm.horizontalAdvance(text) + 16; };
    // A counter's column holds a large number, half its caption (the caption wraps) and its
    // longest word; the round trip's holds three times.
    const QStringList captions = CounterCaptions(texts_);
    for (int c = 0; c < captions.size(); ++c) {
        // The last column is the round trip and is sized for three numbers; each other column is
        // sized for a seven-digit number. Each width is the largest of that sample, half the
        // caption plus 12 and the caption's longest word. A caption measuring 200 px gives fit
        // 216, so half plus 12 is 120.
        const QString widest = c == captions.size() - 1 ? QStringLiteral("8888 / 8888 / 8888") : QStringLiteral("8888888");
        int width = qMax(fit(widest), fit(captions[c]) / 2 + 12);
        for (const QString& word : captions[c].split(QLatin1Char(' ')))
            width = qMax(width, fit(word));
        counters_->setColumnWidth(c, width);
    }
    // The traffic's fixed columns as wide as their widest content; the text takes the rest.
    const QString direction = model_->headerData(TrafficModel::Direction, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString address = model_->headerData(TrafficModel::Address, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString code = model_->headerData(TrafficModel::FrameCode, Qt::Horizontal, Qt::DisplayRole).toString();
    int fault = fit(model_->headerData(TrafficModel::Fault, Qt::Horizontal, Qt::DisplayRole).toString());
    // Steps through the Mark values from Retry to Noise by their integer values, so the Fault
    // column fits the longest mark text.
    for (int m = int(BusFrame::Mark::Retry); m <= int(BusFrame::Mark::Noise); ++m)
        fault = qMax(fault, fit(markText(BusFrame::Mark(m), texts_)));
    view_->setColumnWidth(TrafficModel::Time, fit(QStringLiteral("88:88:88.888")));
    view_->setColumnWidth(TrafficModel::Direction, fit(direction));
    view_->setColumnWidth(TrafficModel::Address, fit(address));
    view_->setColumnWidth(TrafficModel::FrameCode, fit(code));
    view_->setColumnWidth(TrafficModel::Fault, fault);
    // Every counter column in view without scrolling, as far as the screen allows.
    const int wanted = counters_->horizontalHeader()->length() + 2 * counters_->frameWidth()
        + counters_->verticalScrollBar()->sizeHint().width() + 48;
    const QScreen* screen = this->screen();
    // With no screen known, room equals wanted, so the width is not capped.
    const int room = screen ? screen->availableGeometry().width() : wanted;
    // Only ever widens the window, so a window the user has made wider is not shrunk.
    if (width() < wanted)
        resize(qMin(wanted, room), height());
}

void FrmBus::refreshCounters()
{
    const BusCounters& c = link_.monitor().counters();
    QList<int> shown;
    // Only addresses with some count get a row, so a row number is not an address. Counts at
    // addresses 0 and 5 give two rows, and shown maps each row to its address.
    for (int a = 0; a < BusCounters::Addresses; ++a) {
        if (c.address[size_t(a)].any())
            shown.append(a);
    }
    // Rows beyond the new count are removed. Existing items are reused, and a new cell gets its
    // right alignment once, when it is created.
    counters_->setRowCount(int(shown.size()));
    for (int row = 0; row < shown.size(); ++row) {
        const QStringList values = CounterValues(shown[row], c.address[size_t(shown[row])]);
        for (int col = 0; col < values.size(); ++col) {
            QTableWidgetItem* item = counters_->item(row, col);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                counters_->setItem(row, col, item);
            }
            item->setText(values[col]);
        }
    }
    // These two figures cover the whole bus, not any single address.
    busWide_->setText(QStringLiteral("%1: %2    %3: %4")
                          .arg(text("LangBusUnasked"))
                          .arg(c.unaskedBytes)
                          .arg(text("LangBusOtherMasterCommands"))
                          .arg(c.otherMasterCommands));
    QStringList lines;
    for (const BusHint& hint : BusHints(c, texts_))
        lines << hint.text;
    // Each hint goes on its own line; with no hints, the text for having none is shown instead.
    hints_->setText(lines.isEmpty() ? text("LangBusNoHints") : lines.join(QLatin1Char('\n')));
}

int FrmBus::shownFrames() const { return filtered_->rowCount(); }

void FrmBus::onFrame(const BusFrame& frame)
{
    // Frames that arrive while paused are thrown away, not buffered, so they do not appear after
    // unpausing.
    if (pause_->isChecked())
        return;
    // Follows the newest frame unless the user has scrolled back to read.
    QScrollBar* bar = view_->verticalScrollBar();
    // Checked before the append, because the append moves the scroll bar's maximum.
    const bool atEnd = bar->value() >= bar->maximum();
    model_->append(frame);
    if (atEnd)
        view_->scrollToBottom();
}

void FrmBus::onFilterChosen(int index)
{
    const QVariant address = filter_->itemData(index);
    // The pattern is anchored so that 1 does not also match 10 to 16. The "all" item has no data,
    // so it gets an empty pattern and every row shows.
    filtered_->setFilterRegularExpression(address.isValid() ? QStringLiteral("^%1$").arg(address.toInt()) : QString());
}

void FrmBus::saveTraffic()
{
    // A cancelled dialog returns an empty path, and nothing is written.
    const QString path = dialogs_.saveFile(DocumentsFolder(), QStringLiteral("traffic.txt"), QStringLiteral("(*.txt)|*.txt"));
    if (path.isEmpty())
        return;
    QList<BusFrame> frames;
    frames.reserve(filtered_->rowCount());
    // Each proxy row is mapped to its source row, so the file holds the same frames, in the same
    // order, as the filtered view.
    for (int row = 0; row < filtered_->rowCount(); ++row)
        frames.append(model_->frame(filtered_->mapToSource(filtered_->index(row, 0)).row()));
    QString error;
    if (!SaveTraffic(path, frames, texts_, error))
        messages_.show(text("LangBusSaveFailed").arg(error), MessageButtons::Ok);
}

}  // namespace dunmere
