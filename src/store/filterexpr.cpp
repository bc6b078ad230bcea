/*
 * Parses the filter expressions of a MemTable into equality terms and tests stored rows against
 * them. FilterParser reads the text once through a single position, m_pos, by recursive descent
 * from expression through operand to comparison. Each comparison resolves its field against the
 * table's fields and pushes one term. The first step that fails makes the whole parse fail, with
 * m_error when a step set one. Terms are joined by AND only, so passesFilter lets a row through
 * just when it meets every term.
 */
#include "store/filterexpr.h"

#include <cstring>

using namespace store_detail;
using Data = MemTable::Data;

namespace {

// Parser of the filter expressions the program builds:
//   expression := operand { AND operand }      (with AND, every operand is parenthesised)
//   operand    := '(' expression ')' | name '=' ( integer | 'quoted text' )
// A quoted text ending in * means "begins with"; '' inside quotes is one quote.
class FilterParser {
public:
    // Keeps a reference to the table's data, so the parser must not outlive it; the text itself is
    // copied.
    FilterParser(const Data& d, const QString& text) : m_d(d), m_s(text) {}

    bool parse(std::vector<Data::FilterTerm>* terms, QString* error)
    {
        skipBlanks();
        if (m_pos == m_s.size())
            return true; // an empty expression lets every row pass
        // After a whole expression only blanks may remain: "A=1 B=2" stops before B and fails with
        // the generic message, since no step set m_error.
        if (!expression(terms) || (skipBlanks(), m_pos != m_s.size())) {
            *error = m_error.isEmpty() ? QStringLiteral("Invalid filter expression: %1").arg(m_s)
                                       : m_error;
            return false;
        }
        return true;
    }

private:
    bool expression(std::vector<Data::FilterTerm>* terms)
    {
        bool parenthesised = false;
        // The AND rule is kept here: "(A=1) AND (B=2)" passes, "(A=1) AND B=2" fails in the loop,
        // and "A=1 AND (B=2)" fails at the return below; a single comparison needs no parentheses.
        if (!operand(terms, &parenthesised))
            return false;
        bool joined = false;
        while (takeAnd()) {
            joined = true;
            bool next = false;
            if (!operand(terms, &next) || !next)
                return false;
        }
        return !joined || parenthesised;
    }

    bool operand(std::vector<Data::FilterTerm>* terms, bool* parenthesised)
    {
        skipBlanks();
        if (peek() == QLatin1Char('(')) {
            ++m_pos;
            if (!expression(terms))
                return false;
            skipBlanks();
            if (peek() != QLatin1Char(')'))
                return false;
            ++m_pos;
            *parenthesised = true;
            return true;
        }
        *parenthesised = false;
        return comparison(terms);
    }

    bool comparison(std::vector<Data::FilterTerm>* terms)
    {
        const QString name = identifier();
        if (name.isEmpty())
            return false;
        skipBlanks();
        if (peek() != QLatin1Char('='))
            return false;
        ++m_pos;
        skipBlanks();
        Data::FilterTerm term;
        term.field = -1;
        // Field names match case-insensitively and the first match wins, as in
        // MemTable::fieldIndex.
        for (size_t i = 0; i < m_d.fields.size(); ++i) {
            if (m_d.fields[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                term.field = int(i);
                break;
            }
        }
        if (term.field < 0) {
            m_error = fieldNotFound(name);
            return false;
        }
        // A quoted value fits only a Text field and an integer only an Integer one, so Boolean and
        // Float fields cannot be filtered on.
        const ValueClass cls = m_d.classes[size_t(term.field)];
        if (peek() == QLatin1Char('\'')) {
            QString text;
            bool prefix = false;
            if (!quoted(&text, &prefix))
                return false;
            if (cls != ValueClass::Text)
                return typeMismatch(name);
            term.isText = true;
            // Kept as UTF-8 because passesFilter compares these bytes with the stored text.
            term.text = text.toUtf8();
            term.prefix = prefix;
        } else {
            bool ok = false;
            const qint64 number = integer(&ok);
            if (!ok)
                return false;
            if (cls != ValueClass::Integer)
                return typeMismatch(name);
            term.number = number;
        }
        terms->push_back(std::move(term));
        return true;
    }

    bool typeMismatch(const QString& name)
    {
        m_error = QStringLiteral("Type mismatch in filter expression for field '%1'").arg(name);
        return false;
    }

    QString identifier()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_s.size()) {
            const QChar c = m_s.at(m_pos);
            // Only ASCII letters and underscores, with digits after the first character; a name
            // that starts with a digit gives an empty result and the comparison fails.
            const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                                (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                                c == QLatin1Char('_');
            const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (!letter && !(digit && m_pos > start))
                break;
            ++m_pos;
        }
        return m_s.mid(start, m_pos - start);
    }

    qint64 integer(bool* ok)
    {
        const qsizetype start = m_pos;
        if (peek() == QLatin1Char('-'))
            ++m_pos;
        // QChar::isDigit also accepts digits of other scripts, hence the ASCII check. A minus is
        // allowed but no plus; a lone "-", no digits at all, or a number beyond 64 bits makes
        // toLongLong fail.
        while (m_pos < m_s.size() && m_s.at(m_pos).isDigit() && m_s.at(m_pos).unicode() < 0x80)
            ++m_pos;
        return m_s.mid(start, m_pos - start).toLongLong(ok);
    }

    bool quoted(QString* text, bool* prefix)
    {
        ++m_pos; // opening quote
        // A * just before the closing quote marks a prefix and is dropped: 'ab*' gives ab as a
        // prefix, and '*' an empty prefix that any non-null text meets. An escaped quote clears
        // the mark, so 'a*''' gives the text a*' with no prefix.
        bool lastWasStar = false;
        while (m_pos < m_s.size()) {
            const QChar c = m_s.at(m_pos++);
            if (c == QLatin1Char('\'')) {
                if (peek() == QLatin1Char('\'')) {
                    ++m_pos;
                    text->append(c);
                    lastWasStar = false;
                    continue;
                }
                if (lastWasStar) {
                    text->chop(1);
                    *prefix = true;
                }
                return true;
            }
            text->append(c);
            lastWasStar = c == QLatin1Char('*');
        }
        return false; // no closing quote
    }

    bool takeAnd()
    {
        skipBlanks();
        // Any case counts, but only when a blank, '(' or the end follows, so "(A=1) ANDX" is not
        // read as an AND.
        if (m_s.mid(m_pos, 3).compare(QLatin1String("AND"), Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = m_pos + 3;
        if (after < m_s.size() && !m_s.at(after).isSpace() && m_s.at(after) != QLatin1Char('('))
            return false;
        m_pos = after;
        return true;
    }

    QChar peek() const { return m_pos < m_s.size() ? m_s.at(m_pos) : QChar(); }
    void skipBlanks()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }

    const Data& m_d;
    const QString m_s;
    qsizetype m_pos = 0;
    QString m_error;
};

} // namespace

// Terms pushed before a failure stay in *terms; MemTable::setFilter parses into a fresh vector and
// keeps its old filter when this returns false.
bool store_detail::parseFilter(const Data& d, const QString& expression,
                               std::vector<Data::FilterTerm>* terms, QString* error)
{
    FilterParser parser(d, expression);
    return parser.parse(terms, error);
}

bool store_detail::passesFilter(const Data& d, quint32 slot)
{
    for (const Data::FilterTerm& t : d.filterTerms) {
        if (d.rows.isNull(slot, t.field))
            return false;
        const quint64 cell = d.rows.cell(slot, t.field);
        if (t.isText) {
            // A prefix term needs at least as many bytes as its text, an exact term just as many;
            // then the first want bytes must match. E.g. the term ab* against abc: 3 is at least
            // 2, and ab matches.
            const auto len = qsizetype(textLength(cell));
            const qsizetype want = t.text.size();
            if (t.prefix ? len < want : len != want)
                return false;
            if (want && std::memcmp(d.rows.textData(cell), t.text.constData(), size_t(want)) != 0)
                return false;
        } else if (qint64(cell) != t.number) {
            return false;
        }
    }
    return true;
}
