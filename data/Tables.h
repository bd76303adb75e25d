/*
 * Holds the five table names and their field names as UTF-16 literals, which Schema turns into
 * QStrings for its column lists, indexes and SQL. Code that looks up tables or fields by name must
 * use these exact spellings, since Schema matches table names case-sensitively everywhere except
 * canonicalTable. The catalogue group covers all three catalogue tables, though POST omits Issn.
 */
#pragma once

#include <QString>

// Table and field names of the database file.
namespace Tables {

inline constexpr const char16_t *Post = u"POST";
inline constexpr const char16_t *NoPost = u"NOPOST";
inline constexpr const char16_t *PostForeign = u"POSTFOREIGN";
// Unlike the other four table names this one is mixed case, so exact comparisons with an
// upper-case spelling fail.
inline constexpr const char16_t *Order = u"tOrder";
inline constexpr const char16_t *Customer = u"KH";

namespace F {
// catalogue
inline constexpr const char16_t *Code = u"报刊代号";
inline constexpr const char16_t *Name = u"报刊名称";
inline constexpr const char16_t *Place = u"出版地";
inline constexpr const char16_t *Category = u"分类";
inline constexpr const char16_t *PublishDate = u"出版日期";
inline constexpr const char16_t *UnitPrice = u"单价";
inline constexpr const char16_t *MonthPrice = u"月价";
inline constexpr const char16_t *YearPrice = u"全年价";
inline constexpr const char16_t *Remarks = u"备注";
inline constexpr const char16_t *Frequency = u"刊期";
inline constexpr const char16_t *Kind = u"报刊种类";
inline constexpr const char16_t *SerialNo = u"国内统一刊号";
inline constexpr const char16_t *Issn = u"ISSN";
// order
inline constexpr const char16_t *Copies = u"份数";
inline constexpr const char16_t *Type = u"报刊类型";
inline constexpr const char16_t *Period = u"订期";
inline constexpr const char16_t *Amount = u"金额";
// customer
inline constexpr const char16_t *CustName = u"客户名称";
inline constexpr const char16_t *Address = u"地址";
inline constexpr const char16_t *Phone = u"电话";
}

} // namespace Tables
