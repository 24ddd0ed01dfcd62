/*
 * Offers the three starting points of the Brix best-fit search as radio buttons, with the first
 * selected. The best-fit button emits chosen with whichever option is checked at the moment of the
 * click. Cancel just closes. The file also holds PlaceOverBrixWindow, which both this dialog and
 * the seed-point calculator use to position themselves.
 */
#include "FrmStartingPoint.h"

#include "link/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dunmere {

FrmStartingPoint::FrmStartingPoint(const TextSource& texts, QWidget* brixWindow) : QWidget(brixWindow, Qt::Dialog)
{
    setObjectName(QStringLiteral("FrmStartingPoint"));
    setWindowTitle(QStringLiteral("Starting Coefficients"));
    setWindowModality(Qt::WindowModal);
    auto t = [&texts](const char* key) { return texts.text(QString::fromLatin1(key)); };
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(t("LangChooseCoeffs"));
    frame->setObjectName(QStringLiteral("FrameStartingPoint"));
    auto* v = new QVBoxLayout(frame);
    const char* const captions[] = {"LangDefStart", "LangExistStart", "LangPrevStart"};
    // The index i becomes both the object-name suffix and, through option(), the StartingOption
    // value. The captions must therefore follow the enum's order.
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(t(captions[i]));
        option->setObjectName(QStringLiteral("UseCoefficients_") + QString::number(i));
        v->addWidget(option);
        options_[size_t(i)] = option;
    }
    options_[0]->setChecked(true);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnCalBestFit = new QPushButton(t("LangCalBestFit"));
    BtnCalBestFit->setObjectName(QStringLiteral("BtnCalBestFit"));
    buttons->addWidget(BtnCalBestFit);
    auto* cancel = new QPushButton(t("LangCancel"));
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(BtnCalBestFit, &QPushButton::clicked, this, [this] { emit chosen(option()); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // The dialog is sized to its contents first, and then widened to at least 300 pixels if it
    // came out narrower.
    adjustSize();
    setMinimumWidth(300);
    resize(qMax(width(), 300), height());
    PlaceOverBrixWindow(*this, *brixWindow);
}

StartingOption FrmStartingPoint::option() const
{
    for (int i = 0; i < 3; ++i) {
        if (options_[size_t(i)]->isChecked())
            return StartingOption(i);
    }
    // If no button is checked, the default start is returned.
    return StartingOption::Default;
}

void PlaceOverBrixWindow(QWidget& window, const QWidget& brixWindow)
{
    const QRect frame = brixWindow.frameGeometry();
    // For example, with the Brix frame at (100, 50) and this window 300 by 120, the window moves
    // to (250, 110).
    window.move(frame.left() + window.width() / 2, frame.top() + window.height() / 2);
}

}  // namespace dunmere
