/*
 * Reads the first sheet of an .xlsx workbook row by row from its zip archive through libzip,
 * unpacking the sheet only as it is read. Private opens the archive and follows the package
 * relationships to the workbook part. From the workbook it takes the first sheet and the 1904
 * flag, then reads shared strings and cell styles whole into memory, and only then opens a
 * streaming XML reader on the sheet, which every next call continues. Each call turns one <row>
 * into a Row of Cells: text, number, boolean, error, date or a formula without a value. Every
 * archive entry is read through a device that stops past a byte limit, and every failure throws
 * ToolError naming the workbook file.
 */
#include "tools/XlsxReader.h"

#include "tools/DbTool.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QTime>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>

using DbTool::ToolError;

// The limits are in bytes, and the messages show them in MB by shifting right by 20, so 1 << 30
// reads as 1024 MB and 256 << 20 as 256 MB; the sheet gets the larger limit, and every other part
// (relationships, workbook, shared strings, styles) gets partLimit.
qint64 XlsxReader::sheetLimit = qint64(1) << 30;
qint64 XlsxReader::partLimit = qint64(256) << 20;

namespace {

// zip_open reports failure as a bare code; the code is wrapped in a zip_error_t to get its
// message, and that struct must be finalised after the text is copied.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// One entry of the archive, unpacked as it is read. It stops with an error past its
// limit, whatever size the archive claims for it.
class ZipEntryDevice : public QIODevice
{
public:
    // Takes ownership of the open entry and closes it in the destructor. It is opened unbuffered,
    // so no read-ahead happens and each read reaches readData and the byte count at once.
    ZipEntryDevice(zip_file_t *file, const QString &name, qint64 limit)
        : m_file(file)
        , m_name(name)
        , m_limit(limit)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~ZipEntryDevice() override { zip_fclose(m_file); }
    // A zip entry can only be unpacked forward, so the device cannot seek.
    bool isSequential() const override { return true; }
    // Why reading stopped early; empty when it did not.
    QString problem() const { return m_problem; }

protected:
    // After the first failure every later read fails too, and the XML reader then stops with an
    // error that partFailed explains from problem(). The limit is checked after each chunk, so an
    // entry whose header claims a small size still stops once it really unpacks past the limit. A
    // return of 0 is the end of the entry.
    qint64 readData(char *data, qint64 max) override
    {
        if (!m_problem.isEmpty())
            return -1;
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(max));
        if (n < 0) {
            m_problem = QStringLiteral("%1 cannot be unpacked: %2")
                            .arg(m_name,
                                QString::fromUtf8(zip_error_strerror(zip_file_get_error(m_file))));
            return -1;
        }
        m_read += n;
        if (m_read > m_limit) {
            m_problem = QStringLiteral("%1 unpacks to more than %2 MB; not read")
                            .arg(m_name)
                            .arg(m_limit >> 20);
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    QString m_name;
    qint64 m_limit;
    qint64 m_read = 0;
    QString m_problem;
};

// The part a relationship points at: a target is relative to the folder of the part
// that holds the relationship, unless it starts with a slash.
QString resolvePart(const QString &from, const QString &target)
{
    QStringList parts;
    if (!target.startsWith(u'/'))
        parts
            = from.section(u'/', 0, -2, QString::SectionSkipEmpty).split(u'/', Qt::SkipEmptyParts);
    for (const QString &p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(u'/');
}

// Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part has no slash
// (lastIndexOf is -1), so it gives "_rels/.rels", the relationships of the package itself.
QString relsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1)
        + QStringLiteral(".rels");
}

enum class DateKind { None, Date, Time, DateTime };

// What a number format shows of a number: the built-in formats by their ids (14 to 22
// everywhere; 27 to 36 and 50 to 58 are the dates and times of Chinese, Japanese and
// Korean Excel), a format of the file's own by the letters of its first section.
DateKind dateKindOf(int id, const QString &code)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54)
        || id == 57 || id == 58)
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55
        || id == 56)
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    if (code.isEmpty())
        return DateKind::None;
    // Quoted texts, escaped and padding characters, colours and conditions say
    // nothing of what is shown; [h], [mm] and [ss] are elapsed times.
    QString letters;
    // Only the first section, the one for positive numbers, decides the kind.
    const QString first = code.section(u';', 0, 0);
    for (qsizetype i = 0; i < first.size(); ++i) {
        const QChar ch = first[i];
        if (ch == u'"') {
            const qsizetype end = first.indexOf(u'"', i + 1);
            i = end < 0 ? first.size() : end;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            // The escaped or padding character after one of these is skipped, so that a literal
            // letter such as \d is not read as a day.
            ++i;
        } else if (ch == u'[') {
            const qsizetype end = first.indexOf(u']', i + 1);
            const QString inside = first.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (!inside.isEmpty() && std::all_of(inside.begin(), inside.end(), [](QChar c) {
                    return c == u'h' || c == u'm' || c == u's';
                }))
                letters += u'h';
            i = end < 0 ? first.size() : end;
        } else {
            letters += ch.toLower();
        }
    }
    // The letters are already in lower case here, so "AM/PM" is removed as well; its m would
    // otherwise count as a month in a format that has no h.
    letters.remove(QStringLiteral("am/pm")).remove(QStringLiteral("a/p"));
    const bool time = letters.contains(u'h') || letters.contains(u's');
    const bool date
        = letters.contains(u'y') || letters.contains(u'd') || (letters.contains(u'm') && !time);
    return date && time ? DateKind::DateTime
        : date          ? DateKind::Date
        : time          ? DateKind::Time
                        : DateKind::None;
}

// A day number as text, the way a catalogue keeps dates: 2024-03-15, 08:30,
// 2024-03-15 08:30:15. Empty for a number no date can be.
QString dateText(double serial, DateKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return QString();
    qint64 days = qint64(std::floor(serial));
    // A fraction just under a whole day can round to 86400 seconds; that is carried into the next
    // day, so the time never shows as 24:00.
    qint64 seconds = std::llround((serial - double(days)) * 86400);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // Excel's 1900 system counts a 29 February 1900 that never was: days before it
    // count from one day later.
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, days < 61 ? 31 : 30);
    const QDate d = base.addDays(days);
    const QTime t = QTime(0, 0).addSecs(int(seconds));
    const QString time
        = t.toString(t.second() ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
    switch (kind) {
    case DateKind::Date:
        return d.toString(Qt::ISODate);
    case DateKind::Time:
        return time;
    case DateKind::DateTime:
        return d.toString(Qt::ISODate) + u' ' + time;
    case DateKind::None:
        break;
    }
    return QString();
}

// The column of a cell reference, -1 when it has none: "C5" is 2.
int columnOf(QStringView ref)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t c = QChar(ref[i]).toUpper().unicode();
        if (c < u'A' || c > u'Z' || i >= 3)
            return -1;
        column = column * 26 + (c - u'A' + 1);
    }
    return i == 0 ? -1 : column - 1;
}

} // namespace

class XlsxReader::Private
{
public:
    explicit Private(const QString &file)
        : m_file(file)
    {
        int error = 0;
        // The path is passed in the local 8-bit encoding. ZIP_RDONLY opens the archive for reading
        // only, and a file that is not a zip archive gets its own plain message rather than
        // libzip's text.
        m_zip = zip_open(file.toLocal8Bit().constData(), ZIP_RDONLY, &error);
        if (!m_zip)
            throw ToolError(QStringLiteral("%1: not an .xlsx workbook (%2)")
                                .arg(file,
                                    error == ZIP_ER_NOZIP ? QStringLiteral("not a zip archive")
                                                          : zipErrorText(error)));
    }
    // The body runs before the members are destroyed, so the XML reader (which points at the
    // device) and the device (whose entry belongs to m_zip) are released first. Otherwise
    // zip_fclose would run after zip_discard. zip_discard closes without writing anything back.
    ~Private()
    {
        m_sheet.reset();
        m_sheetDevice.reset();
        if (m_zip)
            zip_discard(m_zip);
    }

    // An entry of the archive, or null when there is none by that name.
    std::unique_ptr<ZipEntryDevice> entry(const QString &name, qint64 limit)
    {
        // Entry names are matched without regard to letter case, so a relationship target spelled
        // differently from the entry name still finds it.
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return nullptr;
        zip_stat_t st;
        zip_stat_init(&st);
        // The size the archive claims is checked only to refuse early. When no size is known, or
        // the claim is false, the device's own count still enforces the limit while reading.
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
            && st.size > zip_uint64_t(limit))
            throw ToolError(QStringLiteral("%1: %2 unpacks to more than %3 MB; not read")
                                .arg(m_file, name)
                                .arg(limit >> 20));
        zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f)
            throw ToolError(QStringLiteral("%1: %2 cannot be unpacked: %3")
                                .arg(m_file, name, QString::fromUtf8(zip_strerror(m_zip))));
        return std::make_unique<ZipEntryDevice>(f, name, limit);
    }

    // Fails with what went wrong in a part: the unpacking first, since a part cut
    // short also reads as bad XML.
    [[noreturn]] void partFailed(
        const QString &name, const QXmlStreamReader &xml, const ZipEntryDevice &device) const
    {
        if (!device.problem().isEmpty())
            throw ToolError(QStringLiteral("%1: %2").arg(m_file, device.problem()));
        throw ToolError(QStringLiteral("%1: %2 is not well-formed XML (line %3: %4)")
                            .arg(m_file, name)
                            .arg(xml.lineNumber())
                            .arg(xml.errorString()));
    }

    // Calls each(xml) at every start element of a whole part.
    template <typename Each> void readPart(const QString &name, bool required, Each each)
    {
        // An optional part that is absent simply calls each never. A callback may read past the
        // element it was given (inlineText does), and the loop continues from wherever the
        // callback stopped.
        auto device = entry(name, XlsxReader::partLimit);
        if (!device) {
            if (required)
                throw ToolError(
                    QStringLiteral("%1: not an .xlsx workbook (it has no %2)").arg(m_file, name));
            return;
        }
        QXmlStreamReader xml(device.get());
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement)
                each(xml);
        if (xml.hasError())
            partFailed(name, xml, *device);
    }

    // Relationship ids and types to the parts they point at.
    struct Relationship
    {
        QString id, type, target;
    };
    // External targets are skipped because they point outside the archive, and each target is
    // resolved against the part that holds the relationship. With an empty part, this reads the
    // package's own relationships.
    QList<Relationship> relationships(const QString &part, bool required)
    {
        QList<Relationship> list;
        readPart(relsOf(part), required, [&](QXmlStreamReader &xml) {
            if (xml.name() != QLatin1String("Relationship")
                || xml.attributes().value(QLatin1String("TargetMode")) == QLatin1String("External"))
                return;
            const auto a = xml.attributes();
            list << Relationship { a.value(QLatin1String("Id")).toString(),
                a.value(QLatin1String("Type")).toString(),
                resolvePart(part, a.value(QLatin1String("Target")).toString()) };
        });
        return list;
    }

    // The order matters. Shared strings and styles must be fully read before the sheet is opened,
    // because each cell names them by index. The sheet device and reader are then kept open for
    // nextRow. When the package relationships are absent or name no workbook, the usual path is
    // used; when several name one, the last is taken.
    void openWorkbook()
    {
        // The package says where its workbook is; most put it at xl/workbook.xml.
        QString workbook;
        for (const Relationship &r : relationships(QString(), false))
            if (r.type.endsWith(QLatin1String("/officeDocument")))
                workbook = r.target;
        if (workbook.isEmpty())
            workbook = QStringLiteral("xl/workbook.xml");

        QString firstSheetId;
        readPart(workbook, true, [&](QXmlStreamReader &xml) {
            // Only the first <sheet> element is taken; later sheets are never read.
            if (xml.name() == QLatin1String("sheet") && firstSheetId.isEmpty()) {
                m_sheetName = xml.attributes().value(QLatin1String("name")).toString();
                // The id is the one attribute of its name in the relationships'
                // namespace, whatever prefix the file gives it.
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        firstSheetId = a.value().toString();
            } else if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            }
        });
        if (firstSheetId.isEmpty())
            throw ToolError(QStringLiteral("%1: the workbook has no sheet").arg(m_file));

        QString sheet, sharedStrings, styles;
        // The sheet is matched by id first, so the sheet's own relationship is never taken for
        // shared strings or styles. When two relationships have the same type, the last one wins.
        for (const Relationship &r : relationships(workbook, true)) {
            if (r.id == firstSheetId)
                sheet = r.target;
            else if (r.type.endsWith(QLatin1String("/sharedStrings")))
                sharedStrings = r.target;
            else if (r.type.endsWith(QLatin1String("/styles")))
                styles = r.target;
        }
        if (sheet.isEmpty())
            throw ToolError(QStringLiteral("%1: the workbook names no part for its sheet '%2'")
                                .arg(m_file, m_sheetName));
        if (!sharedStrings.isEmpty())
            readSharedStrings(sharedStrings);
        if (!styles.isEmpty())
            readStyles(styles);

        m_sheetPart = sheet;
        m_sheetDevice = entry(sheet, XlsxReader::sheetLimit);
        if (!m_sheetDevice)
            throw ToolError(QStringLiteral("%1: the workbook's sheet '%2' is missing (%3)")
                                .arg(m_file, m_sheetName, sheet));
        m_sheet = std::make_unique<QXmlStreamReader>(m_sheetDevice.get());
    }

    // The texts of <t> elements inside the current element, runs of rich text joined;
    // phonetic guides (<rPh>) are no part of the text.
    static QString inlineText(QXmlStreamReader &xml)
    {
        QString text;
        const QString end = xml.name().toString();
        int phonetic = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t") && phonetic == 0)
                    text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QLatin1String("rPh"))
                    --phonetic;
                else if (xml.name() == end)
                    break;
            }
        }
        return text;
    }

    // The position of each <si> in m_strings is the number that a cell of type "s" refers to.
    void readSharedStrings(const QString &name)
    {
        readPart(name, false, [&](QXmlStreamReader &xml) {
            if (xml.name() == QLatin1String("si"))
                m_strings << inlineText(xml);
        });
    }

    // Only <xf> elements inside <cellXfs> count, and their position is a cell's s attribute. The
    // <xf> elements of <cellStyleXfs> and <dxfs> are excluded by clearing the flag there. A format
    // id with no <numFmt> of its own looks up an empty code, so only the built-in ids can make it
    // a date.
    void readStyles(const QString &name)
    {
        QHash<int, QString> codes;
        bool inCellXfs = false;
        QList<int> formats;
        readPart(name, false, [&](QXmlStreamReader &xml) {
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                    a.value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (xml.name() == QLatin1String("cellStyleXfs")
                || xml.name() == QLatin1String("dxfs")) {
                inCellXfs = false;
            } else if (xml.name() == QLatin1String("xf") && inCellXfs) {
                formats << a.value(QLatin1String("numFmtId")).toInt();
            }
        });
        for (int id : std::as_const(formats))
            m_dateKinds << int(dateKindOf(id, codes.value(id)));
    }

    // A row without r is numbered one past the last. Numbers must rise strictly: a duplicate, a
    // lower number, or an r that is not a number (toInt gives 0) throws, since m_lastRow starts at
    // 0. Gaps are allowed and show in row.number. At the end of the sheet this returns false, and
    // a malformed sheet throws through partFailed.
    bool nextRow(Row &row)
    {
        QXmlStreamReader &xml = *m_sheet;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() != QLatin1String("row"))
                continue;
            const auto r = xml.attributes().value(QLatin1String("r"));
            row.number = r.isEmpty() ? m_lastRow + 1 : r.toInt();
            if (row.number <= m_lastRow)
                throw ToolError(
                    QStringLiteral("%1: the sheet's rows are out of order (row %2 after row %3)")
                        .arg(m_file)
                        .arg(row.number)
                        .arg(m_lastRow));
            m_lastRow = row.number;
            row.cells.clear();
            readCells(xml, row);
            if (xml.hasError())
                break;
            return true;
        }
        if (xml.hasError())
            partFailed(m_sheetPart, xml, *m_sheetDevice);
        return false;
    }

    // A cell without r takes the next column; with r, its column must not go back. Example: after
    // B2, a cell with no r is column 2 (C), and a cell "A2" throws. A cell with no s attribute
    // uses style 0. When a cell has several <v> or <is> elements, the last one wins.
    void readCells(QXmlStreamReader &xml, Row &row)
    {
        int nextColumn = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("row"))
                return;
            if (token != QXmlStreamReader::StartElement || xml.name() != QLatin1String("c"))
                continue;
            const auto a = xml.attributes();
            Cell cell;
            const auto ref = a.value(QLatin1String("r"));
            cell.column = ref.isEmpty() ? nextColumn : columnOf(ref);
            if (cell.column < 0 || cell.column < nextColumn)
                throw ToolError(QStringLiteral("%1: row %2: a cell reference '%3' out of place")
                                    .arg(m_file)
                                    .arg(row.number)
                                    .arg(ref.toString()));
            nextColumn = cell.column + 1;
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            bool hasValue = false, hasFormula = false;
            QString value;
            while (!xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c"))
                    break;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    value = inlineText(xml);
                    hasValue = true;
                } else if (xml.name() == QLatin1String("f")) {
                    hasFormula = true;
                    xml.skipCurrentElement();
                }
            }
            if (xml.hasError())
                return;
            // Some writers leave an empty <v/> where a formula's result would go.
            const bool textType = type == QLatin1String("s") || type == QLatin1String("str")
                || type == QLatin1String("inlineStr");
            // A blank value counts as no value only for non-text types, so a shared string or
            // inline text that is blank is still kept.
            if (hasValue && !textType && value.trimmed().isEmpty())
                hasValue = false;
            if (!hasValue) {
                // An empty cell that only carries a style is no cell to the catalogue.
                if (!hasFormula)
                    continue;
                // A formula with no saved result is kept as NoValue, so that its row is not
                // mistaken for blank.
                cell.kind = Cell::Kind::NoValue;
            } else {
                fillCell(cell, type, style, value, row.number);
            }
            row.cells << cell;
        }
    }

    // An attribute t of "n", an absent t, or any type not tested here is read as a number. Error
    // cells are stored with their code and left for the caller to refuse. A number whose style
    // shows a date but which is outside the range dateText accepts stays a Number. A Date made
    // from a number still keeps that number.
    void fillCell(Cell &cell, const QString &type, int style, const QString &value, int rowNumber)
    {
        auto bad = [&](const QString &why) {
            // The cell is named in the form the sheet shows: column 2 of row 5 gives "C5".
            return ToolError(QStringLiteral("%1: row %2, cell %3: %4")
                                 .arg(m_file)
                                 .arg(rowNumber)
                                 .arg(columnName(cell.column) + QString::number(rowNumber), why));
        };
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= m_strings.size())
                throw bad(QStringLiteral("no shared string %1").arg(value));
            cell.kind = Cell::Kind::Text;
            cell.text = m_strings.at(index);
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
            cell.kind = Cell::Kind::Text;
            cell.text = value;
        } else if (type == QLatin1String("b")) {
            cell.kind = Cell::Kind::Boolean;
            cell.number = value.trimmed() == QLatin1String("1") ? 1 : 0;
        } else if (type == QLatin1String("e")) {
            cell.kind = Cell::Kind::Error;
            cell.text = value.trimmed();
        } else if (type == QLatin1String("d")) {
            // A date written as ISO text, as some writers do.
            const QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (!when.isValid())
                throw bad(QStringLiteral("'%1' is no date").arg(value));
            cell.kind = Cell::Kind::Date;
            // A time of exactly midnight is taken to mean a plain date, so "2024-03-15T00:00:00"
            // becomes "2024-03-15"; any other time keeps its seconds.
            cell.text = when.time() == QTime(0, 0)
                ? when.date().toString(Qt::ISODate)
                : when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        } else {
            bool ok = false;
            cell.number = value.trimmed().toDouble(&ok);
            if (!ok)
                throw bad(QStringLiteral("'%1' is not a number").arg(value));
            cell.kind = Cell::Kind::Number;
            // A style index outside the cellXfs list, including any index when the workbook has no
            // styles part, means no date.
            const auto kind = DateKind(m_dateKinds.value(style, int(DateKind::None)));
            if (kind != DateKind::None) {
                cell.text = dateText(cell.number, kind, m_date1904);
                if (!cell.text.isEmpty())
                    cell.kind = Cell::Kind::Date;
            }
        }
    }

    QString m_file;
    zip_t *m_zip = nullptr;
    QString m_sheetName, m_sheetPart;
    bool m_date1904 = false;
    QStringList m_strings;
    QList<int> m_dateKinds; // per cell style
    std::unique_ptr<ZipEntryDevice> m_sheetDevice;
    std::unique_ptr<QXmlStreamReader> m_sheet;
    // The number of the last row returned, 0 before the first; nextRow compares each new row with
    // it.
    int m_lastRow = 0;
};

// The whole workbook setup runs here, so a bad archive, workbook, strings or styles part throws
// before any row is read.
XlsxReader::XlsxReader(const QString &file)
    : d(std::make_unique<Private>(file))
{
    d->openWorkbook();
}

XlsxReader::~XlsxReader() = default;

// Each call continues the same sheet reader, so rows come in sheet order and only once.
bool XlsxReader::next(Row &row)
{
    return d->nextRow(row);
}

QString XlsxReader::sheetName() const
{
    return d->m_sheetName;
}

// Counts in base 26 with no zero digit, the inverse of columnOf: 0 gives "A", 25 gives "Z", and 26
// gives "AA" (c = 27 puts 'A', then c = 1 puts another 'A'). A negative column gives an empty
// name.
QString XlsxReader::columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}
