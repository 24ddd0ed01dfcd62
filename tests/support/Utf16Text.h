#pragma once
// UTF-16LE as the program's files hold it, written out and read back by hand so a test never
// checks the code under test with itself.

#include <QByteArray>
#include <QString>

namespace dunmere::test {

// The bytes of text, low byte first, no byte-order mark.
inline QByteArray Utf16le(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// The text of a file's bytes, every byte-order mark (one per appended block) left out.
inline QString FromUtf16le(const QByteArray& bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(ushort(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8));
    return text.remove(QChar(0xFEFF));
}

}  // namespace dunmere::test
