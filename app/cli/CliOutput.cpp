/*
 * Carries out a command's output: readable lines and replies go straight to standard output,
 * flushed, while JSON values collect in one document that starts with "command" and is printed
 * once by finish. Each printing call first clears the progress line. Errors and messages always
 * reach standard error; errors are also kept and joined with "; " into "error". forParent switches
 * to JSON and keeps readable lines for "lines".
 */
#include "CliOutput.h"

#include <QJsonDocument>
#include <cstdio>

namespace dunmere::cli {

namespace {

void writeLine(const QByteArray& bytes)
{
    // Flushing after every line makes it visible at once, even through a pipe.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

CliOutput::CliOutput(Options::Output style, const QString& command) : style_(style)
{
    document_.insert(QStringLiteral("command"), command);
}

void CliOutput::line(const QString& text) const
{
    progress_.clear();
    // A worker keeps its lines, and finish puts them in "lines" instead of printing them.
    if (forParent_)
        parentLines_ << text;
    else if (!json())
        writeLine(text.toLocal8Bit());
}

void CliOutput::forParent()
{
    // Lines printed before this call have already gone to standard output.
    style_ = Options::Output::Json;
    forParent_ = true;
    progress_.forParent();
}

// Replies are bytes; they go out as they came.
void CliOutput::reply(const QString& reply) const
{
    progress_.clear();
    // Latin-1 turns each character into exactly one byte.
    if (!json())
        writeLine(reply.toLatin1());
}

void CliOutput::set(const QString& key, const QJsonValue& value) { document_.insert(key, value); }

void CliOutput::append(const QString& key, const QJsonValue& value)
{
    // A missing key gives an empty array, so the first append creates the member.
    QJsonArray array = document_.value(key).toArray();
    array.append(value);
    document_.insert(key, array);
}

void CliOutput::record(const QJsonObject& object) const
{
    progress_.clear();
    writeLine(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void CliOutput::error(const QString& text)
{
    progress_.clear();
    std::fprintf(stderr, "dunmere-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    errors_.append(text);
}

void CliOutput::message(const QString& text)
{
    progress_.clear();
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    if (json())
        append(QStringLiteral("messages"), text);
}

QString CliOutput::lastMessage() const
{
    const QJsonArray messages = document_.value(QStringLiteral("messages")).toArray();
    return messages.isEmpty() ? QString() : messages.last().toString();
}

void CliOutput::finish(bool streamed)
{
    progress_.clear();
    // finished_ keeps a second call from printing again.
    if (!json() || finished_)
        return;
    finished_ = true;
    const QJsonValue error = errors_.isEmpty() ? QJsonValue() : QJsonValue(errors_.join(QStringLiteral("; ")));
    // For a stream, the records have already been written, so only an error line such as
    // {"command":"watch","error":"a; b"} follows.
    if (streamed) {
        if (!errors_.isEmpty())
            record(QJsonObject{{QStringLiteral("command"), document_.value(QStringLiteral("command"))},
                               {QStringLiteral("error"), error}});
        return;
    }
    if (!errors_.isEmpty())
        document_.insert(QStringLiteral("error"), error);
    if (forParent_)
        document_.insert(QStringLiteral("lines"), QJsonArray::fromStringList(parentLines_));
    // trimmed drops the newline that Indented leaves at the end, because writeLine adds its own.
    writeLine(QJsonDocument(document_).toJson(QJsonDocument::Indented).trimmed());
}

}  // namespace dunmere::cli
