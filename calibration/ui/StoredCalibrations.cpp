/*
 * Drives the calibration-list controls. open() reaches the store, first bringing over a Jet file
 * from the earlier edition. fillCalList() lists the calibrations and either selects one or enters
 * the first-calibration state. Every step that leaves the current record first calls
 * saveCurrent(): selecting another, adding a new one, and the report. saveCurrent() collects the
 * window's fields through Host and writes only when they differ from current_. Deleting clears
 * current_ before the removal, so the deleted record is never saved back.
 */
#include "StoredCalibrations.h"

#include "PointGrid.h"
#include "calibration/CalibrationReport.h"
#include "calibration/EarlierEditionStore.h"
#include "link/FileDialogs.h"
#include "link/Link.h"
#include "link/Messages.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dunmere {

StoredCalibrations::StoredCalibrations(CalibrationKind kind, Link& link, const TextSource& texts, Messages& messages,
                                       Host host, QObject* parent)
    : QObject(parent), link_(link), texts_(texts), messages_(messages), host_(std::move(host)), store_(kind)
{
    ListCal = Named(new QComboBox, QStringLiteral("ListCal"));
    ListCal->setMinimumWidth(140);
    CmdNew = Named(new QPushButton, QStringLiteral("CmdNew"));
    CmdDeleteCal = Named(new QPushButton, QStringLiteral("CmdDeleteCal"));
    CmdDeleteCal->setToolTip(QStringLiteral("Delete this Calibration"));

    FrameNew = Named(new QGroupBox, QStringLiteral("FrameNew"));
    auto* n = new QHBoxLayout(FrameNew);
    TextNew = Named(new QLineEdit, QStringLiteral("TextNew"));
    // The name can be no longer than the first store column of this kind.
    TextNew->setMaxLength(StoreColumns(kind).first().size);
    CmdNewOK = Named(new QPushButton(QStringLiteral("OK")), QStringLiteral("CmdNewOK"));
    CmdNewCancel = Named(new QPushButton, QStringLiteral("CmdNewCancel"));
    n->addWidget(TextNew, 1);
    n->addWidget(CmdNewOK);
    n->addWidget(CmdNewCancel);
    FrameNew->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // It stays hidden until onNew or the first-calibration state shows it.
    FrameNew->hide();

    CmdNP = Named(new QPushButton(QStringLiteral(">>")), QStringLiteral("CmdNP"));
    CmdNP->setToolTip(QStringLiteral("View next 10 data sets"));
    CmdSave = Named(new QPushButton, QStringLiteral("CmdSave"));

    // activated fires only when the user picks an entry, not on setCurrentIndex, so fillCalList
    // calls select itself.
    connect(ListCal, &QComboBox::activated, this, &StoredCalibrations::select);
    connect(CmdNew, &QPushButton::clicked, this, &StoredCalibrations::onNew);
    connect(CmdNewOK, &QPushButton::clicked, this, &StoredCalibrations::onNewOk);
    connect(TextNew, &QLineEdit::returnPressed, this, &StoredCalibrations::onNewOk);
    connect(CmdNewCancel, &QPushButton::clicked, this, &StoredCalibrations::onNewCancel);
    connect(CmdDeleteCal, &QPushButton::clicked, this, &StoredCalibrations::onDelete);
    connect(CmdSave, &QPushButton::clicked, this, &StoredCalibrations::onReport);
    // Shows page 1 when page 0 is visible, otherwise page 0; with no pages set, it only resets the
    // caption.
    connect(CmdNP, &QPushButton::clicked, this, [this] { showPage(pages_[0] && pages_[0]->isVisible() ? 1 : 0); });
}

void StoredCalibrations::setPages(QGroupBox* first, QGroupBox* second)
{
    pages_ = {first, second};
    showPage(0);
}

void StoredCalibrations::addListTo(QVBoxLayout& layout)
{
    auto* top = new QHBoxLayout;
    top->addWidget(ListCal, 1);
    top->addWidget(CmdNew);
    top->addWidget(CmdDeleteCal);
    layout.addLayout(top);
    layout.addWidget(FrameNew);
}

void StoredCalibrations::applyTexts()
{
    auto t = [this](const char* key) { return texts_.text(QString::fromLatin1(key)); };
    CmdNew->setText(t("CalNewCalibration"));  // "New" agrees with the noun in every language
    CmdDeleteCal->setText(t("LangDelete"));
    FrameNew->setTitle(t("LangNew"));
    CmdNewCancel->setText(t("LangCancel"));
    CmdSave->setText(t("LangMatCal") + QStringLiteral("…"));
}

bool StoredCalibrations::open(const QString& path)
{
    // A Jet file that is not brought over is never opened.
    if (IsJetFile(path) && !bringOverEarlierStore(path))
        return false;
    const CalibrationStore::OpenResult opened = store_.open(path);
    // Every other open result counts as success.
    if (opened == CalibrationStore::OpenResult::Missing || opened == CalibrationStore::OpenResult::NotAStore) {
        message(texts_.text(QStringLiteral("LangCalib")));
        return false;
    }
    return true;
}

bool StoredCalibrations::bringOverEarlierStore(const QString& path)
{
    // While the program is closing, the user is not asked, and the earlier store is not taken.
    if (link_.state().ProgramClosing)
        return false;
    // With no export program, the user is only told about the earlier store.
    if (MdbExportProgram().isEmpty()) {
        message(EarlierStoreMessage(path, store_.kind(), texts_));
        return false;
    }
    if (!messages_.show(BringOverQuestion(path, texts_), MessageButtons::YesNo))
        return false;
    const BroughtOver result = BringOverEarlierStore(path, store_.kind(), texts_);
    message(BroughtOverMessage(result, texts_));
    // The result message is shown whether or not the bring-over failed.
    return !result.failed;
}

void StoredCalibrations::fillCalList(bool selectLast)
{
    // showPage(0) resets CmdNP to ">>" and hides page 2; page 1 is then hidden as well, until
    // select shows it again.
    showPage(0);
    if (pages_[0])
        pages_[0]->hide();
    CmdDeleteCal->setEnabled(false);
    ListCal->clear();
    list_ = FillCalList(store_, selectLast);
    ListCal->addItems(list_.names);
    // With current_ empty, the saveCurrent inside select writes nothing; the fields still hold the
    // old list's record.
    current_.reset();
    if (list_.firstCalibration()) {
        CmdNP->setEnabled(false);
        CmdSave->setEnabled(false);
        FrameNew->show();
        // In the first-calibration state there is nothing to go back to, so cancel is disabled.
        CmdNewCancel->setEnabled(false);
        TextNew->setFocus();
        emit listFilled(true);
        return;
    }
    ListCal->setCurrentIndex(list_.current);
    // setCurrentIndex emits no activated, so the record is loaded here.
    select(list_.current);
    CmdNP->setEnabled(true);
    CmdDeleteCal->setEnabled(true);
    CmdSave->setEnabled(true);
    FrameNew->hide();
    emit listFilled(false);
}

void StoredCalibrations::select(int index)
{
    // Out-of-range indexes, such as -1 for an empty list, are ignored.
    if (index < 0 || index >= list_.names.size())
        return;
    // The shown record is saved before the fields are overwritten.
    saveCurrent();
    host_.setControlsEnabled(false);
    showPage(0);
    // When no record comes back, current_ and the fields stay as they were, but recordShown is
    // still emitted.
    if (const auto record = store_.record(list_.names[index])) {
        current_ = record;
        host_.show(*record);
    }
    host_.setControlsEnabled(true);
    emit recordShown();
}

void StoredCalibrations::saveCurrent()
{
    if (!current_)
        return;
    // The copy is filled and compared with current_, so an unchanged record causes no write.
    CalibrationRecord r = *current_;
    host_.collect(r);
    if (r == *current_)
        return;
    if (store_.save(r, texts_).done())
        current_ = r;
}

void StoredCalibrations::showPage(int page)
{
    // Pages not yet set are skipped.
    for (int i = 0; i < 2; ++i) {
        if (pages_[size_t(i)])
            pages_[size_t(i)]->setVisible(page == i);
    }
    CmdNP->setText(page == 0 ? QStringLiteral(">>") : QStringLiteral("<<"));
}

void StoredCalibrations::onNew()
{
    TextNew->clear();
    FrameNew->show();
    CmdNewCancel->setEnabled(true);
    TextNew->setFocus();
}

void StoredCalibrations::onNewCancel()
{
    TextNew->clear();
    FrameNew->hide();
}

void StoredCalibrations::onNewOk()
{
    // Pressing OK enables cancel again, even when the name is empty or the add fails.
    CmdNewCancel->setEnabled(true);
    const QString name = TextNew->text();
    // An empty name is ignored and the frame stays open.
    if (name.isEmpty())
        return;
    // Saved here because fillCalList clears current_ without saving.
    saveCurrent();
    const CalibrationStore::Outcome outcome = store_.add(name, texts_);
    if (!outcome.done()) {
        // A failed add with no message is silent.
        if (!outcome.message.isEmpty())
            message(outcome.message);
        return;
    }
    TextNew->clear();
    FrameNew->hide();
    // With selectLast true, the last listed calibration is made current.
    fillCalList(true);
    emit created();
}

void StoredCalibrations::onDelete()
{
    const int index = ListCal->currentIndex();
    if (index < 0 || index >= list_.names.size())
        return;
    // The question reads as the LangDelete and LangCalibration texts followed by "?".
    const QString question = texts_.text(QStringLiteral("LangDelete")) + u' ' + texts_.text(QStringLiteral("LangCalibration")) + u'?';
    if (!messages_.show(question, MessageButtons::YesNo))
        return;
    host_.setControlsEnabled(false);
    // Cleared first, so the saveCurrent in fillCalList's select cannot write the deleted record
    // back.
    current_.reset();
    const CalibrationStore::Outcome outcome = store_.remove(list_.names[index], texts_);
    // The list is refilled whatever the removal's outcome.
    if (!outcome.message.isEmpty())
        message(outcome.message);
    // Emitted before the refill, while no record is current.
    emit deleted();
    fillCalList(false);
    host_.setControlsEnabled(true);
    if (list_.firstCalibration()) {
        CmdDeleteCal->setEnabled(false);
        CmdNP->setEnabled(false);
    }
}

void StoredCalibrations::onReport()
{
    // Disabled while the dialog and the export run, so a second click cannot start another report.
    CmdSave->setEnabled(false);
    saveCurrent();
    const QString proposed = QStringLiteral("Dunmere-") + texts_.text(QStringLiteral("LangMatCal"));
    // Without dialogs the file name is empty: nothing is written, and the button is enabled again.
    const QString file = report_.dialogs ? report_.dialogs->saveFile(report_.folder, proposed, QStringLiteral("(*.txt)|*.txt"))
                                         : QString();
    if (!file.isEmpty()) {
        // The program's own dialogs list *.txt: a name typed without it gets it.
        const QString path = QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".txt") : file;
        const ExportOutcome outcome = ExportCalibrations(store_, path, texts_, report_.language, report_.programText);
        if (outcome.code != ExportOutcome::Code::Written)
            message(outcome.message);
    }
    CmdSave->setEnabled(true);
}

void StoredCalibrations::message(const QString& text)
{
    // Every message from this class is dropped while the program is closing.
    if (!link_.state().ProgramClosing)
        messages_.show(text, MessageButtons::Ok);
}

}  // namespace dunmere
