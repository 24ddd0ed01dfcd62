/*
 * Shows help in a fixed-size window with a read-only, wrapping text box. The window opens with the
 * main window's left edge, a little below its top. load shows the window first, unless the program
 * is closing, and then fills the box from a text file. The file is decoded by the encoding its
 * start reveals, or as UTF-16LE.
 */
#include "FrmHelp.h"

#include "widgets/Twips.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStringDecoder>

namespace dunmere {

namespace {

constexpr int WidthTwips = 10760;
constexpr int HeightTwips = 7760;
constexpr int BelowMainTopTwips = 400;

}  // namespace

FrmHelp::FrmHelp(const QString& helpFilePath, const QString& helpText, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              | Qt::MSWindowsFixedSizeDialogHint),
      path_(helpFilePath),
      text_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("FrmHelp"));
    // The window deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // The caption bar shows the title; any script the language uses shows there as well.
    setWindowTitle(QStringLiteral("Dunmere - ") + helpText);
    setFixedSize(Twips(WidthTwips), Twips(HeightTwips));
    if (mainWindow) {
        const QPoint corner = mainWindow->frameGeometry().topLeft();
        // The window sits at the main frame's left edge, 400 twips lower.
        move(corner.x(), corner.y() + Twips(BelowMainTopTwips));
    }
    text_->setObjectName(QStringLiteral("TextHelp"));
    text_->setGeometry(Twips(120), Twips(120), Twips(10455), Twips(7095));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void FrmHelp::load(bool programClosing)
{
    // While the program is closing the text is still loaded, but the window is not shown.
    if (!programClosing) {
        show();
        // Pending events run so the window appears before the file is read.
        QCoreApplication::processEvents();
    }
    text_->setPlainText(ReadUnicodeTextFile(path_));
}

QString FrmHelp::ReadUnicodeTextFile(const QString& path, bool* ok)
{
    if (ok)
        *ok = false;
    QFile file(path);
    // A file that cannot be opened gives empty text, with ok left false.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    auto encoding = QStringConverter::encodingForData(bytes);
    // When the data reveals no encoding, UTF-16LE is assumed.
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf16LE), QStringDecoder::Flag::Default);
    QString text = decoder(bytes);
    // A leading U+FEFF left in the decoded text is dropped so it does not show.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (ok)
        *ok = true;
    return text;
}

}  // namespace dunmere
