#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// A statement in the engine's SQL with the values bound to its placeholders, in the
// form Query::setSql and Query::setParameters take them.
struct SqlStatement
{
    QStringList lines;
    QVariantList parameters;
};

// How a search keyword has to meet a field's text.
enum class KeywordMatch {
    Whole, // the whole text, capitals and small letters alike
    Contains, // anywhere in the text, every character taken literally
};

// The rows of `statement` whose `field` meets `keyword`. The keyword is always a bound
// value, never part of the SQL text; the field is written into the statement as it is
// given, so callers pass only names from a fixed list. An empty keyword adds no
// condition: every row of the statement.
SqlStatement keywordSearch(
    const QString &statement, const QString &field, const QString &keyword, KeywordMatch match);
