/*
 * Builds the History window's widgets in code, fills them from the HistoryStore for the current
 * identity, and runs comparisons and restores through HistorySensorAccess. reload is the central
 * refresh: it re-reads changes and snapshots, rebuilds the sensor and parameter lists, then calls
 * fillChanges and fillSnapshots. The filling_ flag is set while lists are rebuilt, so the handlers
 * connected in build do not refilter or switch sensor part way through. Two stored configurations
 * are compared locally; a comparison with the sensor or a restore runs inside runOnSelectedSensor,
 * with a WindowReport driving the progress bar.
 */
#include "FrmHistory.h"

#include "history/HistoryStore.h"
#include "history/HistoryTexts.h"
#include "history/SnapshotRestore.h"
#include "history/SnapshotValues.h"
#include "link/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dunmere {

namespace {

// The reading's progress on the window's bar, shown while it runs, and the values a restore
// would change in the window's table while the user is asked.
class WindowReport final : public TransferReport {
public:
    // show_ may be empty: compare passes {} so difference notices are dropped there and the result
    // is shown after the run.
    WindowReport(QProgressBar* bar, std::function<void(const QList<ValueDifference>&)> show)
        : bar_(bar), show_(std::move(show))
    {
    }
    // The percent goes straight to the bar, whose range build sets to 0 to 100.
    void progress(int percent) override { bar_->setValue(percent); }
    void differences(const QList<ValueDifference>& differences) override
    {
        if (show_)
            show_(differences);
    }

private:
    QProgressBar* bar_;
    std::function<void(const QList<ValueDifference>&)> show_;
};

// Converted to local time before formatting, so stored times show in the user's zone.
QString localTime(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Read-only tables with single whole-row selection; the parent widget owns each one, and setRow
// fills the cells.
QTableWidget* makeTable(const QString& name, int columns, QWidget* parent)
{
    auto* table = new QTableWidget(0, columns, parent);
    table->setObjectName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// One new item per cell, left to right from column 0; the table takes ownership of each item.
void setRow(QTableWidget* table, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        table->setItem(row, c, new QTableWidgetItem(cells[c]));
}

}  // namespace

// build has to run before applyTexts, which sets texts on the widgets build creates. Nothing is
// filled until showSensor or reload is called.
FrmHistory::FrmHistory(HistoryStore& store, const TextSource& texts, Messages& messages, HistorySensorAccess& access,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store), texts_(texts), messages_(messages), access_(access)
{
    setObjectName(QStringLiteral("FrmHistory"));
    resize(900, 560);
    build();
    applyTexts();
}

// The key is taken as Latin-1 and looked up through HistoryText in the window's texts.
QString FrmHistory::t(const char* key) const
{
    return HistoryText(texts_, QString::fromLatin1(key));
}

// The answer is discarded, since the message offers only an OK button.
void FrmHistory::message(const QString& text) { (void)messages_.show(text, MessageButtons::Ok); }

void FrmHistory::build()
{
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    listSensor_ = new QComboBox(this);
    listSensor_->setObjectName(QStringLiteral("ListSensor"));
    listSensor_->setMinimumWidth(140);
    lblSensor_ = new QLabel(this);
    lblSensor_->setObjectName(QStringLiteral("LblSensor"));
    lblSensor_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    head->addWidget(listSensor_);
    head->addWidget(lblSensor_, 1);
    layout->addLayout(head);
    // Picking another sensor shows its history; ignored while the list is rebuilt, because clear
    // and addItem also emit currentIndexChanged.
    connect(listSensor_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!filling_ && index >= 0)
            showSensor(listSensor_->itemData(index).toString());
    });

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("TabHistory"));
    layout->addWidget(tabs_, 1);

    auto* changes = new QWidget(tabs_);
    auto* changesLayout = new QVBoxLayout(changes);
    auto* filter = new QHBoxLayout;
    listParameter_ = new QComboBox(changes);
    listParameter_->setObjectName(QStringLiteral("ListParameter"));
    listParameter_->setMinimumWidth(220);
    lblFrom_ = new QLabel(changes);
    lblTo_ = new QLabel(changes);
    dateFrom_ = new QDateEdit(changes);
    dateFrom_->setObjectName(QStringLiteral("DateFrom"));
    dateTo_ = new QDateEdit(changes);
    dateTo_->setObjectName(QStringLiteral("DateTo"));
    // A change to either date refilters the changes table, except while reload sets the dates.
    for (QDateEdit* date : {dateFrom_, dateTo_}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        connect(date, &QDateEdit::dateChanged, this, [this] {
            if (!filling_)
                fillChanges();
        });
    }
    connect(listParameter_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            fillChanges();
    });
    filter->addWidget(listParameter_);
    filter->addSpacing(16);
    filter->addWidget(lblFrom_);
    filter->addWidget(dateFrom_);
    filter->addWidget(lblTo_);
    filter->addWidget(dateTo_);
    filter->addStretch(1);
    changesLayout->addLayout(filter);
    // Eight columns, matching the eight header labels applyTexts sets.
    tableChanges_ = makeTable(QStringLiteral("TableChanges"), 8, changes);
    changesLayout->addWidget(tableChanges_, 1);
    tabs_->addTab(changes, QString());

    auto* configurations = new QWidget(tabs_);
    auto* grid = new QGridLayout(configurations);
    tableSnapshots_ = makeTable(QStringLiteral("TableSnapshots"), 4, configurations);
    grid->addWidget(tableSnapshots_, 0, 0, 1, 4);
    listCompareA_ = new QComboBox(configurations);
    listCompareA_->setObjectName(QStringLiteral("ListCompareA"));
    listCompareB_ = new QComboBox(configurations);
    listCompareB_->setObjectName(QStringLiteral("ListCompareB"));
    cmdCompare_ = new QPushButton(configurations);
    cmdCompare_->setObjectName(QStringLiteral("CmdCompare"));
    cmdRestore_ = new QPushButton(configurations);
    cmdRestore_->setObjectName(QStringLiteral("CmdRestore"));
    grid->addWidget(listCompareA_, 1, 0);
    grid->addWidget(listCompareB_, 1, 1);
    grid->addWidget(cmdCompare_, 1, 2);
    grid->addWidget(cmdRestore_, 1, 3);
    lblDifferences_ = new QLabel(configurations);
    lblDifferences_->setObjectName(QStringLiteral("LblDifferences"));
    lblDifferences_->setWordWrap(true);
    grid->addWidget(lblDifferences_, 2, 0, 1, 3);
    progress_ = new QProgressBar(configurations);
    progress_->setObjectName(QStringLiteral("RestoreProgress"));
    progress_->setRange(0, 100);
    // Hidden until a comparison with the sensor or a restore runs.
    progress_->hide();
    grid->addWidget(progress_, 2, 3);
    tableDifferences_ = makeTable(QStringLiteral("TableDifferences"), 3, configurations);
    grid->addWidget(tableDifferences_, 3, 0, 1, 4);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    tabs_->addTab(configurations, QString());
    // Choosing a configuration in the list makes it the one compared and restored.
    connect(tableSnapshots_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_ && row >= 0)
            listCompareA_->setCurrentIndex(row);
    });
    connect(cmdCompare_, &QPushButton::clicked, this, &FrmHistory::compare);
    connect(cmdRestore_, &QPushButton::clicked, this, &FrmHistory::restore);
}

// Also called from reload, so a change of language reaches the window. Tab indices 0 and 1 follow
// the order of addTab in build.
void FrmHistory::applyTexts()
{
    setWindowTitle(t("HistoryTitle"));
    tabs_->setTabText(0, t("HistoryChanges"));
    tabs_->setTabText(1, t("HistorySnapshots"));
    lblFrom_->setText(t("HistoryFrom"));
    lblTo_->setText(t("HistoryTo"));
    cmdCompare_->setText(t("HistoryCompare"));
    cmdRestore_->setText(t("HistoryRestore"));
    tableChanges_->setHorizontalHeaderLabels({t("HistoryTime"), t("HistoryUser"), t("HistoryParameter"),
                                              t("HistoryBefore"), t("HistorySent"), t("HistoryOutcome"),
                                              t("HistoryReply"), t("HistoryProcedure")});
    tableSnapshots_->setHorizontalHeaderLabels(
        {t("HistoryTime"), t("HistoryProcedure"), t("LangFirmware"), t("HistoryValues")});
    // showDifferences later replaces the third column's label with the caption of whatever was
    // compared against.
    tableDifferences_->setHorizontalHeaderLabels({t("HistoryParameter"), t("HistoryStored"), t("HistoryWithSensor")});
}

void FrmHistory::showSensor(const QString& identity)
{
    // The identity is set first because reload reads everything for it.
    identity_ = identity;
    reload();
}

void FrmHistory::reload()
{
    applyTexts();
    fillSensorList();
    const auto seen = store_.sensor(identity_);
    // The first arg fills %1 to %4, the next %5, the last %6 and %7. Without a record in the store
    // the label shows the none text.
    lblSensor_->setText(seen ? QStringLiteral("%1   %2   %3   %4 %5   %6 %7")
                                   .arg(seen->identity, seen->name, seen->firmware, t("LangAddress"))
                                   .arg(seen->address)
                                   .arg(seen->bus, localTime(seen->lastSeen))
                             : t("HistoryNone"));
    changes_ = store_.changes(identity_);
    snapshots_ = store_.snapshots(identity_);
    // Covers clearing and refilling the parameter list and setting the dates, so fillChanges runs
    // once, at the end.
    filling_ = true;
    // The chosen caption is saved before clear; it is chosen again if it still exists, otherwise
    // index 0, all parameters.
    const QString chosen = listParameter_->currentData().toString();
    listParameter_->clear();
    listParameter_->addItem(t("HistoryAllParameters"), QString());
    QStringList captions;
    // Captions are de-duplicated, then sorted; each item's data is the caption itself, which
    // fillChanges compares with parameterText.
    for (const ChangeRow& c : changes_) {
        if (!captions.contains(parameterText(c)))
            captions << parameterText(c);
    }
    captions.sort();
    for (const QString& caption : captions)
        listParameter_->addItem(caption, caption);
    listParameter_->setCurrentIndex(qMax(0, listParameter_->findData(chosen)));
    const QDate today = QDate::currentDate();
    // The from date is the local date of the list's last change and the to date is today; with no
    // changes both are today. Each reload resets the range.
    dateFrom_->setDate(changes_.isEmpty() ? today : changes_.last().time.toLocalTime().date());
    dateTo_->setDate(today);
    filling_ = false;
    fillChanges();
    fillSnapshots();
}

// Item data is the identity; the label adds the name when there is one.
void FrmHistory::fillSensorList()
{
    filling_ = true;
    listSensor_->clear();
    for (const SeenSensor& seen : store_.sensors())
        listSensor_->addItem(seen.name.isEmpty() ? seen.identity : seen.identity + QStringLiteral("  ") + seen.name,
                             seen.identity);
    // A current identity the store does not list is added, so it stays selectable. With an empty
    // identity findData gives -1 and nothing is selected.
    if (listSensor_->findData(identity_) < 0 && !identity_.isEmpty())
        listSensor_->addItem(identity_, identity_);
    listSensor_->setCurrentIndex(listSensor_->findData(identity_));
    filling_ = false;
}

QString FrmHistory::parameterText(const ChangeRow& change) const
{
    // A parameter's caption in the language in use, whatever language recorded it.
    if (change.parameter > 0)
        return QStringLiteral("%1  %2").arg(change.parameter).arg(ParameterCaption(change.parameter, texts_)).trimmed();
    // Rows without a parameter number keep the caption they were recorded with. A numbered one
    // gives, for example, "12  Caption", trimmed to "12" when the caption is empty.
    return change.caption;
}

// The range spans whole local days, from 00:00 of the from date to 23:59:59.999 of the to date. An
// empty caption, the all parameters item, turns the parameter filter off.
void FrmHistory::fillChanges()
{
    const QString caption = listParameter_->currentData().toString();
    const QDateTime from(dateFrom_->date(), QTime(0, 0));
    const QDateTime to(dateTo_->date(), QTime(23, 59, 59, 999));
    tableChanges_->setRowCount(0);
    for (const ChangeRow& c : changes_) {
        const QDateTime local = c.time.toLocalTime();
        // Times are compared in local time, the same zone the date editors show.
        if ((!caption.isEmpty() && parameterText(c) != caption) || local < from || local > to)
            continue;
        const int row = tableChanges_->rowCount();
        tableChanges_->insertRow(row);
        const QString parameter = parameterText(c);
        setRow(tableChanges_, row,
               {localTime(c.time), c.user, parameter, c.before, c.sent, ReplyStateText(c.state, texts_), c.reply,
                ProcedureText(c.procedure, texts_)});
    }
    tableChanges_->resizeColumnsToContents();
}

void FrmHistory::fillSnapshots()
{
    // The lists hold snapshot ids: the choices stay on the same configurations when one is added.
    const QVariant chosenA = listCompareA_->currentData();
    const QVariant chosenB = listCompareB_->currentData();
    filling_ = true;
    tableSnapshots_->setRowCount(snapshots_.size());
    listCompareA_->clear();
    listCompareB_->clear();
    // The first B entry, the sensor now, carries id 0. When chosenSnapshot finds no snapshot with
    // the B list's id, compare reads the sensor instead.
    listCompareB_->addItem(t("HistoryWithSensor"), qint64(0));
    for (int i = 0; i < snapshots_.size(); ++i) {
        const Snapshot& s = snapshots_[i];
        setRow(tableSnapshots_, i,
               {localTime(s.taken), ProcedureText(s.procedure, texts_), s.firmware, QString::number(s.values.size())});
        const QString caption = localTime(s.taken) + QStringLiteral("  ") + ProcedureText(s.procedure, texts_);
        listCompareA_->addItem(caption, s.id);
        listCompareB_->addItem(caption, s.id);
    }
    // qMax falls back to the first entry when the earlier choice is gone.
    listCompareA_->setCurrentIndex(qMax(0, listCompareA_->findData(chosenA)));
    // The table row follows list A; filling_ keeps the currentCellChanged handler from setting the
    // list again.
    tableSnapshots_->setCurrentCell(listCompareA_->currentIndex(), 0);
    listCompareB_->setCurrentIndex(qMax(0, listCompareB_->findData(chosenB)));
    tableSnapshots_->resizeColumnsToContents();
    // Differences shown earlier are cleared because they may no longer match the lists.
    tableDifferences_->setRowCount(0);
    lblDifferences_->clear();
    // Both buttons stay disabled without snapshots; since reload ends here, this is also what
    // enables them again after a run.
    cmdCompare_->setEnabled(!snapshots_.isEmpty());
    cmdRestore_->setEnabled(!snapshots_.isEmpty());
    filling_ = false;
}

// Returns a pointer into snapshots_, which the next reload replaces; nullptr when no snapshot has
// the list's id.
const Snapshot* FrmHistory::chosenSnapshot(const QComboBox* list) const
{
    const qint64 id = list->currentData().toLongLong();
    for (const Snapshot& s : snapshots_) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

// The third column's header names what the stored values were compared with.
void FrmHistory::showDifferences(const QList<ValueDifference>& differences, const QString& otherCaption)
{
    tableDifferences_->setHorizontalHeaderLabels({t("HistoryParameter"), t("HistoryStored"), otherCaption});
    tableDifferences_->setRowCount(differences.size());
    for (int i = 0; i < differences.size(); ++i) {
        const ValueDifference& d = differences[i];
        setRow(tableDifferences_, i, {QStringLiteral("%1  %2").arg(d.parameter).arg(d.label), d.restored, d.present});
    }
    tableDifferences_->resizeColumnsToContents();
    lblDifferences_->setText(differences.isEmpty() ? t("HistoryNoDifference") : DifferenceSummary(differences, texts_));
}

void FrmHistory::compare()
{
    const Snapshot* a = chosenSnapshot(listCompareA_);
    if (!a)
        return;
    // Two stored configurations: compared locally, with no sensor exchange.
    if (const Snapshot* b = chosenSnapshot(listCompareB_)) {
        showDifferences(CompareSnapshots(*a, *b, false, texts_), listCompareB_->currentText());
        return;
    }
    std::optional<QList<ValueDifference>> differences;
    // A copy, so the work does not depend on snapshots_, which reload replaces.
    const Snapshot chosen = *a;
    cmdCompare_->setEnabled(false);
    cmdRestore_->setEnabled(false);
    progress_->setValue(0);
    progress_->show();
    WindowReport report(progress_, {});
    // When ran is false the work never ran and differences stays empty; both that and a reading
    // that failed end in the communication error message.
    const bool ran = access_.runOnSelectedSensor([&](Link& link, const SelectedSensor& sensor) {
        TransferEnvironment env{link, texts_, sensor.language, {}, &messages_, &report};
        differences = CompareWithSensor(env, chosen, sensor.check, sensor.brixRow);
    });
    progress_->hide();
    // reload clears the differences table through fillSnapshots, so the result is shown only after
    // it.
    reload();
    if (!ran || !differences) {
        message(t("LangCommsError"));
        return;
    }
    showDifferences(*differences, t("HistoryWithSensor"));
}

// The chosen snapshot is copied, and the buttons disabled, the same way as in compare.
void FrmHistory::restore()
{
    const Snapshot* a = chosenSnapshot(listCompareA_);
    if (!a)
        return;
    const Snapshot chosen = *a;
    cmdRestore_->setEnabled(false);
    cmdCompare_->setEnabled(false);
    progress_->setValue(0);
    progress_->show();
    // This callback shows the differences while the run is still going, before the user confirms;
    // the reload afterwards clears them.
    WindowReport report(progress_, [this](const QList<ValueDifference>& differences) {
        showDifferences(differences, t("HistoryWithSensor"));
    });
    // The comparison, the confirmation, the writes and the message that sums them up are the
    // configuration restore's own.
    const bool ran = access_.runOnSelectedSensor([&](Link& link, const SelectedSensor& sensor) {
        TransferEnvironment env{link, texts_, sensor.language, {}, &messages_, &report};
        (void)RestoreSnapshot(env, chosen, sensor.check, sensor.brixRow, sensor.locked);
    });
    progress_->hide();
    reload();
    if (!ran)
        message(t("LangCommsError"));
}

}  // namespace dunmere
