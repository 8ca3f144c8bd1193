#pragma once

#include "model/point.h"
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class LineReader;

// How one kind of record of the project file is read and written. Each field is declared once:
// where it stands on the line, how its text is parsed, how it is formatted and which member of
// the record it fills; the reader and the writer both go through that declaration, so they
// cannot drift apart. The option lines that may follow the record ("the option lines after a
// record belong to it") are hooks of the record's format, one to read the line and one to write
// it, so that a new option is one more hook.
template <typename R> struct RecordFormat
{
    // What reading a field needs besides its text.
    struct Context
    {
        QStringList& log;
        // Names the record in the messages that have a "%1".
        QString subject;
        // The sets read before: a cross section names its set by its position among them.
        int sets = 0;

        QString message(const QString& problem) const
        {
            return problem.contains(QLatin1String("%1")) ? problem.arg(subject) : problem;
        }
    };

    // The texts of a field, from where it starts on the line: a text the line does not have
    // reads as an empty one.
    struct Texts
    {
        const QStringList& f;
        int at;

        const QString& operator[](int k) const
        {
            static const QString none;
            return at + k < f.size() ? f[at + k] : none;
        }
    };

    struct Field
    {
        using Read = std::function<bool(const Texts& text, R& record, Context& context)>;
        using Write = std::function<void(const R& record, QStringList& out)>;

        Field(int width, Read read, Write write, QString problem = QString(),
            QStringList R::*problemlog = nullptr, bool required = false)
            : width(width)
            , read(std::move(read))
            , write(std::move(write))
            , problem(std::move(problem))
            , problemlog(problemlog)
            , required(required)
        {
        }

        // How many fields of the line it takes (a centre: three).
        int width;
        // Reads the field's texts into the record; false when they do not read, the member then
        // holding the field's default. Messages of its own go to the context's log.
        Read read;
        // Appends the field's texts.
        Write write;
        // Logged when the field does not read ("%1": the context's subject); empty: nothing.
        QString problem;
        // Where that message goes, when not to the log of the line (a cloud's messages that
        // must follow those of its point file).
        QStringList R::*problemlog;
        // Whether the record cannot be read without this field: reading stops at it.
        bool required;
    };

    // One line: its keyword and its fields in order.
    struct Line
    {
        QString keyword;
        std::vector<Field> fields;

        // The number of texts after the keyword.
        int width() const
        {
            int n = 0;
            for (const Field& field : fields)
                n += field.width;
            return n;
        }

        // Reads f (the keyword first) into record. False when a required field does not read,
        // or, when strict, any field: then every field is still read, so that each problem is
        // logged.
        bool read(const QStringList& f, R& record, Context& context, bool strict = false) const
        {
            int at = 1;
            bool all = true;
            for (const Field& field : fields) {
                const Texts text { f, at };
                at += field.width;
                if (field.read(text, record, context))
                    continue;
                if (!field.problem.isEmpty())
                    (field.problemlog ? record.*field.problemlog : context.log)
                        << context.message(field.problem);
                if (field.required)
                    return false;
                all = all && !strict;
            }
            return all;
        }

        QString write(const R& record) const
        {
            QStringList out { keyword };
            for (const Field& field : fields)
                field.write(record, out);
            return out.join(QLatin1Char('\t'));
        }
    };

    // A line after the record that belongs to it: "PolygonPrismStrike<tab>from<tab>to" after a
    // prism.
    struct Option
    {
        QString keyword;
        // Reads the line (its texts, the keyword first) into the record before it; false when it
        // does not read, after saying so in the log.
        std::function<bool(const QStringList& f, R& record, QStringList& log)> read;
        // The line the record needs, or an empty text when it needs none: a record without the
        // option is written as it was before the option existed.
        std::function<QString(const R& record)> write;
        // Logged for the line when no record of this kind comes before it; empty: nothing.
        QString orphan;
    };

    // The option made from the description of its line, read whole or not at all: exact says
    // whether it must have just its fields; check what the values read must satisfy; needed
    // whether a record is written with it; problem the message when it does not read, if any.
    static Option lineOption(Line line, bool exact, std::function<bool(const R&)> check,
        std::function<bool(const R&)> needed, std::function<QString(const R&)> problem,
        QString orphan = QString())
    {
        for (Field& field : line.fields)
            field.required = true;
        Option option;
        option.keyword = line.keyword;
        option.read
            = [line, exact, check, problem](const QStringList& f, R& record, QStringList& log) {
                  R trial = record;
                  Context context { log, QString(), 0 };
                  if ((!exact || f.size() == line.width() + 1) && line.read(f, trial, context)
                      && (!check || check(trial))) {
                      record = std::move(trial);
                      return true;
                  }
                  if (problem)
                      log << problem(record);
                  return false;
              };
        option.write = [line, needed](const R& record) {
            return needed(record) ? line.write(record) : QString();
        };
        option.orphan = std::move(orphan);
        return option;
    }

    Line line;
    // Whether the line must have exactly its fields; a line that need not reads what it has.
    bool exact = true;
    // Whether a field that does not read keeps the whole record out, rather than leaving the
    // field its default: a record whose values are not all known is kept unread, not taken with
    // a value it did not have.
    bool strict = false;
    // Logged when the line has another number of fields.
    QString countproblem;
    // The subject of the messages about the record, from its texts.
    std::function<QString(const QStringList& f)> subject;
    // The lines that are part of the record after its own (a prism's vertices): read from the
    // file right after the record's line, written right after it. Reading gives false when a
    // line of them keeps the record out.
    std::function<bool(LineReader& in, R& record, Context& context)> readtail;
    std::function<void(const R& record, QStringList& lines)> writetail;
    // A problem with the values read that keeps the record out ("%1": the subject), or an empty
    // text.
    std::function<QString(const R& record)> check;
    // In the order they are written.
    std::vector<Option> options;
    // The option lines of a record name it: they start with this and go on, as
    // "ObservationSetBestFit" after "ObservationSet". One that this version does not know is
    // still the record's and is kept with it.
    QString optionprefix;

    enum class Reading { Read, WrongCount, Refused };

    // Reads the record's line f (the keyword first) and the lines that are part of it: the
    // count message and WrongCount for a line of another number of fields, Refused when a
    // required field (any field, when strict), a line of its tail or the check keeps the record
    // out. The tail is read even then, so that its lines go with the record. sets: those read
    // before it.
    Reading read(const QStringList& f, LineReader& in, R& record, QStringList& log, int sets) const
    {
        if (exact && f.size() != line.width() + 1) {
            log << countproblem;
            return Reading::WrongCount;
        }
        Context context { log, subject ? subject(f) : QString(), sets };
        bool taken = line.read(f, record, context, strict);
        if (readtail)
            taken = readtail(in, record, context) && taken;
        if (!taken)
            return Reading::Refused;
        if (check) {
            const QString problem = check(record);
            if (!problem.isEmpty()) {
                log << context.message(problem);
                return Reading::Refused;
            }
        }
        return Reading::Read;
    }

    // The record's line, the lines that are part of it and the option lines it needs; true
    // when it needs any option line.
    bool write(const R& record, QStringList& lines) const
    {
        lines << line.write(record);
        if (writetail)
            writetail(record, lines);
        bool any = false;
        for (const Option& option : options) {
            const QString text = option.write(record);
            if (!text.isEmpty())
                lines << text;
            any = any || !text.isEmpty();
        }
        return any;
    }

    const Option* option(const QString& keyword) const
    {
        for (const Option& o : options) {
            if (o.keyword == keyword)
                return &o;
        }
        return nullptr;
    }

    // Whether a line with this keyword is an option line of the record, known or not.
    bool isOption(const QString& keyword) const
    {
        return option(keyword)
            || (!optionprefix.isEmpty() && keyword.size() > optionprefix.size()
                && keyword.startsWith(optionprefix));
    }

    // The texts of fields, shared by every record.

    // A finite number in C-locale notation; "nan" and "inf" would poison every sum downstream.
    static bool parseNumber(const QString& text, double& value)
    {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return false;
        value = v;
        return true;
    }

    static bool parseInteger(const QString& text, int& value)
    {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (ok)
            value = v;
        return ok;
    }

    // Values keep twelve significant digits: a UTM northing to the millimetre. A number of six
    // digits or fewer is written as the six-digit format of earlier versions wrote it.
    static QString formatNumber(double v) { return QString::number(v, 'g', 12); }

    static QString formatFlag(bool b)
    {
        return b ? QStringLiteral("true") : QStringLiteral("false");
    }

    // A tab or a line break inside a name or a path would split its record; a blank keeps it
    // whole.
    static QString formatText(QString text)
    {
        for (QChar& c : text) {
            if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                c = QLatin1Char(' ');
        }
        return text;
    }

    // The kinds of field most records have.

    // The field, which the record cannot be read without.
    static Field required(Field field)
    {
        field.required = true;
        return field;
    }

    // "true" is true; anything else is false, without a message.
    template <typename M> static Field flag(M member)
    {
        return { 1,
            [member](const Texts& t, R& r, Context&) {
                r.*member = t[0] == QLatin1String("true");
                return true;
            },
            [member](const R& r, QStringList& out) { out << formatFlag(r.*member); } };
    }

    // A number; one that does not read leaves the member 0 (a strict record is not taken).
    template <typename M>
    static Field number(M member, const QString& problem, QStringList R::*log = nullptr)
    {
        return { 1,
            [member](const Texts& t, R& r, Context&) {
                double v = 0;
                const bool ok = parseNumber(t[0], v);
                r.*member = v;
                return ok;
            },
            [member](const R& r, QStringList& out) { out << formatNumber(r.*member); }, problem,
            log };
    }

    // A number that does not read is none; none is written as an empty text.
    template <typename M> static Field optionalNumber(M member, const QString& problem)
    {
        return { 1,
            [member](const Texts& t, R& r, Context&) {
                double v = 0;
                if (!parseNumber(t[0], v)) {
                    r.*member = std::nullopt;
                    return false;
                }
                r.*member = v;
                return true;
            },
            [member](const R& r, QStringList& out) {
                out << ((r.*member) ? formatNumber(*(r.*member)) : QString());
            },
            problem };
    }

    // A point of three numbers, set from all three, or left at the origin when one does not read
    // (a strict record is not taken).
    template <typename M>
    static Field point(M member, const QString& problem, QStringList R::*log = nullptr)
    {
        return { 3,
            [member](const Texts& t, R& r, Context&) {
                double x = 0, y = 0, z = 0;
                const bool ok
                    = parseNumber(t[0], x) && parseNumber(t[1], y) && parseNumber(t[2], z);
                r.*member = ok ? Point(x, y, z) : Point(0, 0, 0);
                return ok;
            },
            [member](const R& r, QStringList& out) {
                const Point& p = r.*member;
                out << formatNumber(p.x) << formatNumber(p.y) << formatNumber(p.z);
            },
            problem, log };
    }

    // A unit as the file stores it: one of the two values of its Units enum. Any other integer
    // would be read as a wrong conversion, or shown as no entry by the unit boxes; it leaves the
    // member as it was.
    template <typename M> static Field unit(M member, const QString& problem, bool required = false)
    {
        return { 1,
            [member](const Texts& t, R& r, Context&) {
                int v = 0;
                if (!parseInteger(t[0], v) || v < 0 || v > 1)
                    return false;
                r.*member = v;
                return true;
            },
            [member](const R& r, QStringList& out) { out << QString::number(r.*member); }, problem,
            nullptr, required };
    }

    // Written as it is, but with blanks for tabs and line breaks.
    template <typename M> static Field text(M member)
    {
        return { 1,
            [member](const Texts& t, R& r, Context&) {
                r.*member = t[0];
                return true;
            },
            [member](const R& r, QStringList& out) { out << formatText(r.*member); } };
    }

    // A whole number that, when it does not read, leaves the member as it was, silently.
    template <typename M> static Field integer(M member)
    {
        return { 1,
            [member](const Texts& t, R& r, Context&) { return parseInteger(t[0], r.*member); },
            [member](const R& r, QStringList& out) { out << QString::number(r.*member); } };
    }
};
