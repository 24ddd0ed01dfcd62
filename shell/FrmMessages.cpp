/*
 * Shows a modal message box with either a single OK button or a pair of buttons (Yes/No or
 * OK/Cancel), and returns the user's answer to the caller. ask fills the label and buttons and
 * sizes the dialog to the text. runModal then shows it and waits in a nested loop until it is
 * hidden or the program closes. The button slots set yes_ or no_ and hide the dialog, and ask
 * turns those flags into an Answer before clearing them. When provider_ is set, it answers instead
 * of the user by clicking the matching button. Each text shown is appended to shown_.
 */
#include "FrmMessages.h"

#include "widgets/Twips.h"

#include "link/Clock.h"
#include "link/InputHold.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <limits>

namespace dunmere {

namespace {

constexpr int WidthTwips = 5355;
constexpr int HeightTwips = 1650;

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // With autoDefault off, a button that gets focus does not become the default; only prepare
    // makes OK the default.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar without close buttons. The
// dialog starts in its single-OK form.
FrmMessages::FrmMessages(const LinkState& link, const TextSource& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      link_(link),
      texts_(texts),
      label_(new QLabel(this)),
      okButton_(makeButton(QStringLiteral("messagebutton"), QStringLiteral("OK"), this)),
      firstButton_(makeButton(QStringLiteral("QuiButton1"), QStringLiteral("YES"), this)),
      secondButton_(makeButton(QStringLiteral("QuiButton2"), QStringLiteral("NO"), this))
{
    setObjectName(QStringLiteral("FrmMessages"));
    setWindowTitle(QStringLiteral("Dunmere"));
    setModal(true);
    label_->setObjectName(QStringLiteral("messagelabel"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    fitToText();
    firstButton_->hide();
    secondButton_->hide();

    connect(okButton_, &QPushButton::clicked, this, &FrmMessages::onOk);
    connect(firstButton_, &QPushButton::clicked, this, &FrmMessages::onFirst);
    connect(secondButton_, &QPushButton::clicked, this, &FrmMessages::onSecond);
}

bool FrmMessages::show(const QString& text, MessageButtons buttons)
{
    const auto answer = ask(text, buttons);
    // Ok and Yes give true; No, Cancel or no answer at all give false.
    return answer == Answer::Ok || answer == Answer::Yes;
}

std::optional<FrmMessages::Answer> FrmMessages::ask(const QString& text, MessageButtons buttons)
{
    // Nothing is shown while the program closes, and the caller gets no answer.
    if (link_.ProgramClosing)
        return std::nullopt;
    prepare(text, buttons);
    runModal(text, buttons);
    std::optional<Answer> answer;
    // A single-OK box always answers Ok, even when closing ended the wait. A two-button box
    // answered by neither button gives nullopt. With OK/Cancel, the first button counts as Yes.
    if (buttons == MessageButtons::Ok)
        answer = Answer::Ok;
    else if (yes_)
        answer = Answer::Yes;
    else if (no_)
        answer = Answer::No;
    // Cleared so the flags of this answer cannot carry over to the next question.
    clearAnswers();
    return answer;
}

void FrmMessages::clearAnswers()
{
    yes_ = false;
    no_ = false;
}

QString FrmMessages::caption(const char* key, const char* designCaption) const
{
    // Before any language is loaded (the settings file is missing) a button still says what it does.
    const QString text = texts_.text(QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromLatin1(designCaption) : text;
}

void FrmMessages::prepare(const QString& text, MessageButtons buttons)
{
    // A carriage return is the callers' line break.
    QString shownText = text;
    // \r\n is replaced before a lone \r, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    shownText.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    label_->setText(shownText);
    fitToText();
    // The text is recorded as the caller gave it, before its line breaks were changed.
    shown_ << text;
    if (buttons == MessageButtons::Ok) {
        okButton_->setText(caption("LangOK", "OK"));
        // Hides the pair of buttons left from an earlier two-button question.
        backToOkForm();
        okButton_->setDefault(true);
        return;
    }
    const bool yesNo = buttons == MessageButtons::YesNo;
    firstButton_->setText(yesNo ? caption("LangYes", "YES") : caption("LangOK", "OK"));
    secondButton_->setText(yesNo ? caption("LangNo", "NO") : caption("LangCancel", "Cancel"));
    okButton_->hide();
    firstButton_->show();
    secondButton_->show();
}

void FrmMessages::fitToText()
{
    // The documented size, taller when the text needs more lines, so no line is cut off.
    constexpr int Margin = 14, ButtonWidth = 88, ButtonHeight = 28, MinimumLabelHeight = 40;
    const int w = Twips(WidthTwips);
    // The label is at least 40 px high. The dialog is at least label height plus 70, so a 100 px
    // label needs 170 px.
    const int labelHeight = qMax(MinimumLabelHeight, label_->heightForWidth(w - 24));
    const int h = qMax(Twips(HeightTwips), Margin + labelHeight + Margin + ButtonHeight + Margin);
    setFixedSize(w, h);
    label_->setGeometry(12, Margin, w - 24, labelHeight);
    // All buttons share the bottom row. For a width of 400: OK starts at 156, the first of the
    // pair at 104 and the second at 208, leaving 16 px between them.
    const int by = h - ButtonHeight - Margin;
    okButton_->setGeometry((w - ButtonWidth) / 2, by, ButtonWidth, ButtonHeight);
    firstButton_->setGeometry(w / 2 - ButtonWidth - 8, by, ButtonWidth, ButtonHeight);
    secondButton_->setGeometry(w / 2 + 8, by, ButtonWidth, ButtonHeight);
}

void FrmMessages::runModal(const QString& text, MessageButtons buttons)
{
    // The dialog is centred on its owner only when the owner is visible; otherwise it keeps its
    // position.
    if (auto* owner = parentWidget(); owner && owner->isVisible()) {
        const QRect frame = owner->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::show();
    raise();
    // With a provider the answer is clicked at once and there is no wait; the clicked slot hides
    // the dialog.
    if (provider_) {
        switch (provider_(text, buttons)) {
        // An Ok answer on a two-button form clicks the first button.
        case Answer::Ok: (buttons == MessageButtons::Ok ? okButton_ : firstButton_)->click(); break;
        case Answer::Yes: firstButton_->click(); break;
        case Answer::No: secondButton_->click(); break;
        }
        return;
    }
    // The nested loop keeps the other windows' timers and events running while the user reads;
    // of the input, only this window's counts. Closing the program ends the wait as if OK had
    // been pressed.
    const InputHold answer(InputHold::Kind::Answer, {this});
    // The deadline is so far away that the wait ends only on hiding or on program close.
    Clock::current().waitUntil([this] { return !isVisible() || link_.ProgramClosing; },
                               std::numeric_limits<qint64>::max() / 2);
    // When closing ended the wait, the dialog is still visible and is hidden here.
    if (isVisible())
        hide();
}

// Ignoring close keeps the dialog up until one of its buttons answers.
void FrmMessages::closeEvent(QCloseEvent* event) { event->ignore(); }

void FrmMessages::onOk() { hide(); }

void FrmMessages::onFirst()
{
    yes_ = true;
    // Returning to the OK form readies the dialog for a following single-OK message.
    backToOkForm();
    hide();
}

void FrmMessages::onSecond()
{
    no_ = true;
    backToOkForm();
    hide();
}

void FrmMessages::backToOkForm()
{
    okButton_->show();
    firstButton_->hide();
    secondButton_->hide();
}

}  // namespace dunmere
