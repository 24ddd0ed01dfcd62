#pragma once
// Finding and driving the controls of a calibration window by their names, as the window
// tests do: boxes, ticks and buttons of the point grid, typed and clicked like a user.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace dunmere::test {

class WindowDriver {
public:
    virtual ~WindowDriver() = default;

    template <class T>
    T* get(const QString& name, QWidget* in = nullptr) const
    {
        T* w = (in ? in : root())->findChild<T*>(name);
        if (!w)
            qWarning("no widget %s", qPrintable(name));
        return w;
    }
    QLineEdit* box(const char* name, int row) const { return get<QLineEdit>(QString::fromLatin1(name) + u'_' + QString::number(row)); }
    QCheckBox* tick(int row) const { return get<QCheckBox>(QStringLiteral("CalCheck_") + QString::number(row)); }
    QString label(const char* name) const { return get<QLabel>(QString::fromLatin1(name))->text(); }
    void click(const char* name, QWidget* in = nullptr) const
    {
        QTest::mouseClick(get<QPushButton>(QString::fromLatin1(name), in), Qt::LeftButton);
    }
    // The point typed into a row and the row ticked.
    void typePoint(int row, const QString& unscaled, const QString& lab) const
    {
        box("TextCalUS", row)->setFocus();
        QTest::keyClicks(box("TextCalUS", row), unscaled);
        QTest::keyClicks(box("TextCalM", row), lab);
        QTest::mouseClick(tick(row), Qt::LeftButton, {}, QPoint(4, tick(row)->height() / 2));
    }
    void createCalibration(const QString& name) const
    {
        QTest::keyClicks(get<QLineEdit>(QStringLiteral("TextNew")), name);
        click("CmdNewOK");
    }

protected:
    [[nodiscard]] virtual QWidget* root() const = 0;
};

}  // namespace dunmere::test
