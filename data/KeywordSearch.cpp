/*
 * Appends a where clause to a statement text and binds the keyword as its only value, either as a
 * LIKE pattern with escaped wildcards or as an exact match that ignores case.
 */
#include "data/KeywordSearch.h"

namespace {
// LIKE would read '%' and '_' in a keyword as wildcards; escaped, they and the escape
// character itself stand for themselves.
constexpr char16_t Escape = u'\\';

// Wraps the escaped keyword in wildcards: 50%_off becomes %50\%\_off%.
QString literalPattern(const QString &keyword)
{
    QString pattern;
    pattern.reserve(keyword.size() + 2);
    pattern += u'%';
    for (const QChar c : keyword) {
        if (c == Escape || c == u'%' || c == u'_')
            pattern += Escape;
        pattern += c;
    }
    pattern += u'%';
    return pattern;
}
} // namespace

SqlStatement keywordSearch(
    const QString &statement, const QString &field, const QString &keyword, KeywordMatch match)
{
    SqlStatement result { { statement }, {} };
    if (keyword.isEmpty())
        return result;
    switch (match) {
    case KeywordMatch::Contains:
        result.lines << QStringLiteral(" where ") + field + QStringLiteral(" like ? escape '\\'");
        result.parameters << literalPattern(keyword);
        break;
    case KeywordMatch::Whole:
        result.lines << QStringLiteral(" where ") + field + QStringLiteral(" = ? collate nocase");
        result.parameters << keyword;
        break;
    }
    return result;
}
