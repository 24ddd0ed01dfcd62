/*
 * Parses numbers in either decimal-separator style.
 */
#include "TypedValue.h"

#include <QLocale>
#include <cmath>

namespace dunmere {

QString Pointed(const QString& text)
{
    QString out = text.trimmed();
    return out.replace(u',', u'.');
}

std::optional<double> NumberOf(const QString& text)
{
    bool ok = false;
    // Using the C locale after Pointed makes "1,5" and "1.5" both read as 1.5.
    const double value = QLocale::c().toDouble(Pointed(text), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace dunmere
