/*
 * Runs the service report. run() asks for the PDF path and opens a FrmReport. ReadBusReport then
 * reports progress through readingSensor() and polls cancelled() between steps. After that the PDF
 * is written and the outcome shown through messages. The Cancel button, the dialog's reject() and
 * the input hold's close request all do the same thing: they set cancelled_, and the reading stops
 * at its next poll. The file-level pointer lets current() reach the window while it exists.
 */
#include "FrmReport.h"

#include "link/FileDialogs.h"
#include "link/InputHold.h"
#include "link/Link.h"
#include "link/Messages.h"
#include "shell/report/core/ReportPdf.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace dunmere {

namespace {

// A QPointer becomes null once its window is destroyed, so current() returns null after run()
// returns.
QPointer<FrmReport> shown;

}  // namespace

FrmReport* FrmReport::current() { return shown; }

FrmReport::FrmReport(QWidget* parent, const TextSource& texts)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      texts_(texts),
      label_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(this))
{
    setObjectName(QStringLiteral("FrmReport"));
    setWindowTitle(texts.text(QStringLiteral("ReportTitle")));
    label_->setObjectName(QStringLiteral("LblReportSensor"));
    bar_->setObjectName(QStringLiteral("ProgressReport"));
    cancel_->setObjectName(QStringLiteral("CmdReportCancel"));
    cancel_->setText(texts.text(QStringLiteral("LangCancel")));
    // Room for the longest line of progress, so the window does not grow as it changes.
    label_->setMinimumWidth(fontMetrics().horizontalAdvance(
                                texts.text(QStringLiteral("ReportReading")).arg(16).arg(16).arg(16))
                            + 16);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    // The click only sets the flag. The reading notices it at its next check, not at once.
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    shown = this;
}

FrmReport::~FrmReport() = default;

void FrmReport::readingSensor(int index, int count, int address)
{
    // The text shows a one-based position (index 0 of 3 reads as 1 and 3). The bar is set to
    // index, so it counts the sensors already finished.
    label_->setText(texts_.text(QStringLiteral("ReportReading")).arg(index + 1).arg(count).arg(address));
    bar_->setRange(0, count);
    bar_->setValue(index);
}

FrmReport::Outcome FrmReport::run(QWidget* parent, ReportEnvironment& env, const QList<int>& addresses,
                                  FileDialogs& dialogs, const QString& folder, Messages& messages)
{
    const TextSource& texts = env.texts;
    dialogs.setTitle(texts.text(QStringLiteral("ReportTitle")));
    const QString path = dialogs.saveFile(folder, texts.text(QStringLiteral("ReportTitle")) + QStringLiteral(".pdf"),
                                          QStringLiteral("(*.pdf)|*.pdf"));
    // The title is cleared so that later dialogs do not inherit the report's title.
    dialogs.setTitle({});
    // An empty path means no file was chosen. No window opens and nothing is read.
    if (path.isEmpty())
        return Outcome::NoFile;

    FrmReport window(parent, texts);
    std::optional<BusReport> report;
    {
        // Only Cancel stays usable while the hold lasts. The hold ends with this block, before the
        // window hides and the outcome messages appear.
        InputHold hold(InputHold::Kind::Procedure, {window.cancel_});
        hold.setOnClose([&window](QObject*) { window.cancelled_ = true; });
        window.show();
        // The first sensor is named before reading starts. With an empty list, value(0) gives 0
        // and the count is 0.
        window.readingSensor(0, int(addresses.size()), addresses.value(0));
        report = ReadBusReport(env, addresses, window);
        // Only a complete reading fills the bar and switches the label to the writing text.
        if (report) {
            window.label_->setText(texts.text(QStringLiteral("ReportWriting")));
            window.bar_->setValue(int(addresses.size()));
        }
    }
    window.hide();
    if (!report) {
        // No cancellation message is shown when the stop came from the program closing.
        if (!env.link.state().ProgramClosing)
            messages.show(texts.text(QStringLiteral("ReportCancelled")), MessageButtons::Ok);
        return Outcome::Cancelled;
    }
    // The page size follows the system locale.
    const PdfOutcome written = WriteReportPdf(*report, texts, env.language, path, ReportPageSize(QLocale::system()));
    if (!written.written) {
        messages.show(texts.text(QStringLiteral("ReportFileError")).arg(path, written.error), MessageButtons::Ok);
        return Outcome::Failed;
    }
    messages.show(texts.text(QStringLiteral("ReportSaved")).arg(QFileInfo(path).fileName()), MessageButtons::Ok);
    return Outcome::Written;
}

}  // namespace dunmere
